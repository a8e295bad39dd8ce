#include "ui/layout/sidebar_item.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int rowHeight = 40;
constexpr int radius = 8;
constexpr int iconSide = 20;
constexpr int padding = 12;
constexpr int iconToLabel = 12;
const QColor unselectedIcon(0x75, 0x75, 0x75);
const QColor unselectedLabel(0x42, 0x42, 0x42);
}  // namespace

SidebarItem::SidebarItem(QString iconName, const QString& label, Kind kind, QWidget* parent)
    : QAbstractButton(parent), m_iconName(std::move(iconName)), m_kind(kind) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarItem::setIconName(const QString& iconName) {
    m_iconName = iconName;
    update();
}

void SidebarItem::setSelected(bool selected) {
    m_selected = selected;
    update();
}

QSize SidebarItem::sizeHint() const { return {200, rowHeight}; }

void SidebarItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);

    QColor background = Qt::transparent;
    if (m_selected) {
        background = primary;
        background.setAlphaF(0.08);
    } else if (isDown() || underMouse() || hasFocus()) {
        background = palette().color(QPalette::WindowText);
        background.setAlphaF(isDown() ? 0.10 : 0.05);
    }
    if (background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, background);
    }

    // The fixed greys are for a light surface; on the dark one they would
    // all but vanish, so the dark theme takes its own muted text colour.
    const bool dark = AppTheme::currentMode() == ThemeMode::dark;
    const QColor muted = QColor::fromRgb(AppTheme::current().onSurfaceVariant);
    QColor iconColor = dark ? muted : unselectedIcon;
    QColor labelColor = dark ? muted : unselectedLabel;
    QFont labelFont = font();
    labelFont.setPointSizeF(14 * 0.75);
    if (m_kind == Kind::themeSwitch) {
        iconColor = labelColor = palette().color(QPalette::WindowText);
        labelFont.setWeight(QFont::DemiBold);
    } else if (m_selected) {
        iconColor = labelColor = primary;
        labelFont.setWeight(QFont::Bold);
    } else {
        labelFont.setWeight(QFont::Medium);
    }

    const QRect iconRect(padding, (height() - iconSide) / 2, iconSide, iconSide);
    MaterialIcon::icon(m_iconName, iconColor).paint(&painter, iconRect);

    painter.setFont(labelFont);
    painter.setPen(labelColor);
    const int labelLeft = iconRect.right() + 1 + iconToLabel;
    const QRect labelRect(labelLeft, 0, width() - labelLeft - padding, height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}
