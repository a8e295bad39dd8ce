/*
 * Builds a frameless dialog with one ChoiceBox per FilterChoice. Each box offers "Any", whose
 * value is a null string, followed by the filter's values, and every pick goes straight to that
 * filter's onChanged callback rather than waiting for Apply. m_filters and m_boxes are filled in
 * the same order, so index i pairs a box with its filter. When the program shows it over a parent,
 * it sizes itself to that parent, rounds its top corners with a window mask and slides up against
 * the parent's bottom edge. paintEvent adds the drag handle.
 */
#include "ui/widgets/filter_sheet.h"

#include "ui/widgets/record_fields.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Label of the first entry of every box; its value is a null QString, which the activated handler
// turns into std::nullopt.
const QString any = QStringLiteral("Any");
// Material's bottom sheet: at most 640 wide, its drag handle 32 x 4.
constexpr int maxSheetWidth = 640;
constexpr int handleTop = 12;
constexpr int cornerRadius = 16;
}

FilterSheet::FilterSheet(const QString& title, QList<FilterChoice> filters, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_filters(std::move(filters)) {
    setWindowTitle(title);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 32, 24, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    for (int i = 0; i < m_filters.size(); ++i) {
        auto* box = new ChoiceBox(this);
        QList<ChoiceBox::Choice> choices{{any, QString()}};
        for (const QString& value : m_filters[i].values) choices.append({value, value});
        // An unset filter is passed as a null QString, the same value the "Any" entry carries.
        box->setChoices(choices, m_filters[i].current.value_or(QString()));
        // i and box are captured by value. activated fires only on a user's pick, so changes made
        // in code here do not reach onChanged through this path.
        connect(box, &QComboBox::activated, this, [this, i, box] {
            const QString value = box->value().value_or(QString());
            m_filters[i].onChanged(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
        });
        layout->addWidget(new FormField(m_filters[i].label, box, {}, this));
        m_boxes.append(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setProperty("role", "textButton");
    clear->setAutoDefault(false);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setProperty("role", "filledButton");
    apply->setDefault(true);
    buttons->addWidget(clear);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    // Resets each box to "Any" (index 0) and tells each filter, with the dialog left open.
    // setCurrentIndex does not emit activated, so onChanged is called directly.
    connect(clear, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_filters.size(); ++i) {
            m_boxes[i]->setCurrentIndex(0);
            m_filters[i].onChanged(std::nullopt);
        }
    });
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
}

void FilterSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows that come from the window system skip the placing, and without a parent there is no
    // area to fit into.
    if (event->spontaneous() || !parentWidget()) return;
    // Over the screen that opened it, not over the sidebar beside it.
    const QRect area(parentWidget()->mapToGlobal(QPoint(0, 0)), parentWidget()->size());
    // Parent 1000 wide: 968 is clamped down to 640. Parent 300 wide: 268 is raised to the 360
    // minimum.
    const int width = std::clamp(area.width() - 32, minimumWidth(), maxSheetWidth);
    resize(width, sizeHint().height());
    // Top corners rounded by the window's shape, which needs no compositor.
    QPainterPath shape;
    // The rectangle is stretched downwards by the radius, so its lower rounded corners fall
    // outside the window and only the top two stay round.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, cornerRadius), cornerRadius, cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    // x centres the sheet on the parent. y sets the sheet's bottom on the parent's last row, since
    // bottom()+1 is the first row below it, in global coordinates.
    const QPoint resting(area.center().x() - width / 2, area.bottom() + 1 - height());
    // Rises from the bottom edge.
    auto* rise = new QPropertyAnimation(this, "pos", this);
    rise->setDuration(200);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    // Starts with only the top third of the sheet above the parent's bottom edge and slides up to
    // the resting point over 200 ms.
    rise->setStartValue(QPoint(resting.x(), area.bottom() + 1 - height() / 3));
    rise->setEndValue(resting);
    // DeleteWhenStopped frees each animation once it ends, so repeated shows do not pile
    // animations up.
    rise->start(QAbstractAnimation::DeleteWhenStopped);
}

void FilterSheet::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor handle = palette().color(QPalette::PlaceholderText);
    handle.setAlphaF(0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    // A 32 x 4 bar centred across the width, handleTop pixels from the top, with radius 2 so its
    // ends are fully round.
    painter.drawRoundedRect(QRectF(width() / 2.0 - 16, handleTop, 32, 4), 2, 2);
}
