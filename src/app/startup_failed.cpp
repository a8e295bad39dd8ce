/*
 * Builds the failure screen shown when the boot fails. It stacks an error icon, a heading, an
 * explanation naming the support address, and the raw error in a fixed-width font, all centred in
 * one column. The support address comes from QSettings when set and not blank, else the built-in
 * default. Both text labels are plain text and selectable, so the user can copy the error.
 */
#include "app/startup_failed.h"

#include "ui/widgets/material_icon.h"

#include <QFontDatabase>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace {
QFont sizedFont(QFont font, double pixels, QFont::Weight weight = QFont::Normal) {
    // Pixels are converted to points at 72/96 = 0.75, so 19 px becomes 14.25 pt and 11 px becomes
    // 8.25 pt.
    font.setPointSizeF(pixels * 0.75);
    font.setWeight(weight);
    return font;
}
}  // namespace

QString StartupFailed::supportAddress() {
    const QString stored = QSettings().value(supportAddressSetting).toString().trimmed();
    // A setting made only of spaces counts as unset.
    return stored.isEmpty() ? defaultSupportAddress : stored;
}

QString StartupFailed::explanation(const QString& supportAddress) {
    return QStringLiteral(
               "Your rota database could not be opened. Your data has not been changed. Restart the app; if this "
               "keeps happening, contact %1 with the detail below.")
        .arg(supportAddress);
}

StartupFailed::StartupFailed(const QString& error, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    // The stretches here and at the end centre the block vertically.
    column->addStretch();

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("startupFailedIcon"));
    icon->setPixmap(
        MaterialIcon::pixmap(QStringLiteral("error_outline"), QColor(0xFF, 0x52, 0x52), 44, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addSpacing(16);

    auto* heading = new QLabel(QStringLiteral("Cobalune couldn't start"));
    heading->setObjectName(QStringLiteral("startupFailedHeading"));
    heading->setFont(sizedFont(font(), 19, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(12);

    auto* text = new QLabel(explanation(supportAddress()));
    text->setObjectName(QStringLiteral("startupFailedExplanation"));
    // Plain text keeps markup in the address or the error from being interpreted.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    column->addSpacing(16);

    auto* detail = new QLabel(error);
    detail->setObjectName(QStringLiteral("startupFailedError"));
    detail->setTextFormat(Qt::PlainText);
    detail->setFont(sizedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    // The error, unlike the explanation, can also be selected from the keyboard.
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(detail);

    column->addStretch();
}
