/*
 * Builds the help dialog from a topic. It shows a title row, then a scrolling column with a bold
 * heading and a wrapped body for each section, then a button that accepts. The help button builds
 * a new dialog on every click, parented to its window, and the dialog deletes itself when closed.
 */
#include "ui/widgets/app_help.h"

#include "ui/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor helpBlue(0xFF2196F3);

QLabel* sectionBody(const QString& text, QWidget* parent) {
    // Line height 1.4 needs rich text; the body itself is shown as plain text.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height: 140%\">%1</div>")
                       .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setObjectName(QStringLiteral("helpSectionBody"));
    return label;
}
}  // namespace

HelpDialog::HelpDialog(const HelpTopic& topic, QWidget* parent) : QDialog(parent) {
    setWindowTitle(topic.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("help_outline"), helpBlue, 24, devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto* title = new QLabel(topic.title, this);
    title->setObjectName(QStringLiteral("helpTitle"));
    title->setProperty("textStyle", "titleLarge");
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* content = new QWidget;
    content->setFixedWidth(520);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    for (const HelpSection& section : topic.sections) {
        auto* heading = new QLabel(section.heading, content);
        heading->setObjectName(QStringLiteral("helpSectionHeading"));
        heading->setWordWrap(true);
        QFont f = heading->font();
        f.setPixelSize(14);
        f.setBold(true);
        heading->setFont(f);
        sections->addWidget(heading);
        sections->addSpacing(4);
        sections->addWidget(sectionBody(section.body, content));
        sections->addSpacing(14);
    }
    // The final stretch keeps the sections packed at the top when the scroll area is taller than
    // they are.
    sections->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The text sits on the dialog's own surface.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Twelve pixels wider than the fixed 520-wide content; horizontal scrolling is turned off.
    scroll->setMinimumWidth(520 + 12);
    scroll->setMaximumHeight(520);
    // The minimum height follows the content up to 360. A 200-tall topic gets 200, while a
    // 900-tall one starts at 360, can grow to 520, and then scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 360));
    layout->addWidget(scroll, 1);

    auto* gotIt = new QPushButton(QStringLiteral("Got it"), this);
    gotIt->setProperty("role", "textButton");
    // Set as default, so Enter accepts the dialog.
    gotIt->setDefault(true);
    connect(gotIt, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(gotIt, 0, Qt::AlignRight);
}

HelpButton::HelpButton(HelpTopic topic, QWidget* parent) : QToolButton(parent), m_topic(std::move(topic)) {
    setIcon(MaterialIcon::icon(QStringLiteral("help_outline")));
    setIconSize(QSize(24, 24));
    setToolTip(QStringLiteral("Help — %1").arg(m_topic.title));
    // The accessible name is the same "Help — title" text as the tooltip.
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &HelpButton::openDialog);
}

void HelpButton::openDialog() {
    auto* dialog = new HelpDialog(m_topic, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, so dialogOpened fires while it is
    // showing. The pointer is gone once the dialog closes, because it deletes itself on close.
    dialog->open();
    emit dialogOpened(dialog);
}
