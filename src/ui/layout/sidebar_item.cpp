/*
 * Draws one sidebar row and shapes how assistive technology sees it: a button that paints its own
 * rounded background, icon and elided label. A file-local accessible interface is installed once,
 * through a factory, on the first construction. It presents checkable (navigation) items as page
 * tabs whose selected state follows the button's checked state; non-checkable theme-switch items
 * fall through to the shared button interface. checkStateSet announces selection changes, and
 * paintEvent picks colours from the checked, pressed, hover and focus states and the current
 * theme.
 */
#include "ui/layout/sidebar_item.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/assistive_button.h"
#include "ui/widgets/assistive_controls.h"
#include "ui/widgets/material_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int rowHeight = 40;
constexpr int radius = 8;
constexpr int iconSide = 20;
constexpr int padding = 12;
constexpr int iconToLabel = 12;
// Greys for unselected rows; paintEvent uses them only on the light theme.
const QColor unselectedIcon(0x75, 0x75, 0x75);
const QColor unselectedLabel(0x42, 0x42, 0x42);

class NavigationItemAccessible : public AssistiveButton {
public:
    explicit NavigationItemAccessible(SidebarItem* item) : AssistiveButton(item, QAccessible::PageTab) {}

    // The item is reported as selectable rather than checkable, and selected mirrors checked, as
    // for a tab in a tab bar.
    QAccessible::State state() const override {
        QAccessible::State state = AssistiveButton::state();
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }
    // Press is listed first, followed by the widget's own action names.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
};

// Navigation items get their own interface; the theme switch stays a button.
QAccessibleInterface* navigationItemInterface(const QString& className, QObject* object) {
    // Qt asks this factory about every object; returning null lets the next factory answer. The
    // class-name test ensures that only SidebarItem objects reach the cast.
    if (className != QLatin1String("SidebarItem")) return nullptr;
    auto* item = static_cast<SidebarItem*>(object);
    // Only checkable items get the tab interface, so the theme switch keeps the shared button
    // interface.
    return item->isCheckable() ? new NavigationItemAccessible(item) : nullptr;
}
}  // namespace

// The function-local static evaluates its comma expression only on the first construction. It
// installs the shared controls, then this file's factory, and yields true.
SidebarItem::SidebarItem(QString iconName, const QString& label, Kind kind, QWidget* parent)
    : QAbstractButton(parent), m_iconName(std::move(iconName)), m_kind(kind) {
    // Both before anything that may make the item's accessible interface.
    // The shared button interface first, so this one is asked before it.
    static const bool factoryInstalled =
        (installAssistiveControls(), QAccessible::installFactory(navigationItemInterface), true);
    Q_UNUSED(factoryInstalled);
    // Checkability is also what navigationItemInterface tests when it chooses the tab interface.
    setCheckable(m_kind == Kind::navigation);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// QAbstractButton calls this when the checked state is set. Because the interface reports checked
// as selected, the change is announced as a change to the selected flag.
void SidebarItem::checkStateSet() {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SidebarItem::setIconName(const QString& iconName) {
    m_iconName = iconName;
    update();
}

QSize SidebarItem::sizeHint() const { return {200, rowHeight}; }

void SidebarItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Highlight);

    QColor background = Qt::transparent;
    // Checked takes precedence: a checked row keeps its 8% highlight tint even while it is hovered
    // or pressed.
    if (isChecked()) {
        background = primary;
        background.setAlphaF(0.08);
    } else if (isDown() || underMouse() || hasFocus()) {
        background = palette().color(QPalette::WindowText);
        // Pressed rows get 10% of the text colour; hovered or focused rows get 5%.
        background.setAlphaF(isDown() ? 0.10 : 0.05);
    }
    // A transparent background skips the fill entirely.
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
    // 14 × 0.75 gives a 10.5-point label.
    labelFont.setPointSizeF(14 * 0.75);
    if (m_kind == Kind::themeSwitch) {
        iconColor = labelColor = palette().color(QPalette::WindowText);
        labelFont.setWeight(QFont::DemiBold);
    } else if (isChecked()) {
        iconColor = labelColor = primary;
        labelFont.setWeight(QFont::Bold);
    } else {
        labelFont.setWeight(QFont::Medium);
    }

    // The icon is centred vertically: in a 40-pixel row its top is (40 − 20) / 2 = 10.
    const QRect iconRect(padding, (height() - iconSide) / 2, iconSide, iconSide);
    MaterialIcon::icon(m_iconName, iconColor).paint(&painter, iconRect);

    painter.setFont(labelFont);
    painter.setPen(labelColor);
    // iconRect.right() is 12 + 20 − 1 = 31, so the label starts at 31 + 1 + 12 = 44.
    const int labelLeft = iconRect.right() + 1 + iconToLabel;
    // At the hinted width of 200, the label gets 200 − 44 − 12 = 144 pixels.
    const QRect labelRect(labelLeft, 0, width() - labelLeft - padding, height());
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width()));
}
