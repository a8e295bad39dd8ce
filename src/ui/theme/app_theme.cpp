/*
 * Builds the program's look from a colour scheme and puts it on the application. scheme derives a
 * light and a dark ColorScheme once from the seed. palette maps scheme roles onto QPalette roles,
 * and styleSheet fills a templated sheet with the same colours. applyTheme records the mode in
 * g_mode, installs ThemeStyle on the first call, lays fading snapshots over visible windows and
 * then sets the palette and sheet. current and currentMode read g_mode, so they follow the last
 * applyTheme.
 */
#include "ui/theme/app_theme.h"

#include "ui/theme/drop_down_arrow.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

// Read by current() and currentMode(); stays light until applyTheme runs.
ThemeMode g_mode = ThemeMode::light;
// The style set by the first applyTheme; the application owns it.
QPointer<ThemeStyle> g_style;

// Gives "#rrggbb"; any alpha in the value is dropped.
QString css(QRgb argb) { return QColor::fromRgb(argb).name(QColor::HexRgb); }

// Alpha goes out as an integer from 0 to 255, so 0.38 gives qRound(96.9) = 97.
QString cssAlpha(QRgb argb, double alpha) {
    const QColor c = QColor::fromRgb(argb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(qRound(alpha * 255));
}

QColor faded(QRgb argb, double alpha) {
    QColor c = QColor::fromRgb(argb);
    c.setAlphaF(float(alpha));
    return c;
}

// Lays a picture of the window as it looked over it and fades the picture out.
void crossFade(QWidget* window) {
    // The label is a child of the window, so it sits above the window's contents and is deleted
    // with it. Its pixmap is grabbed before the new palette and sheet are set, so it shows the old
    // look.
    auto* overlay = new QLabel(window);
    overlay->setPixmap(window->grab());
    overlay->setGeometry(window->rect());
    // Clicks pass through to the restyled widgets below during the fade.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A sheet of its own keeps the label free of any background or frame the application sheet
    // would give it.
    overlay->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(1.0);
    overlay->setGraphicsEffect(effect);
    overlay->show();
    overlay->raise();
    // Parented to the overlay, so both the label and the animation go away when deleteLater runs
    // after the 200 ms fade from 1 to 0.
    auto* fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    fade->start();
}

}  // namespace

namespace AppTheme {

// Function-local statics, so each scheme is computed once on first use, and callers may keep the
// reference.
const ColorScheme& scheme(ThemeMode mode) {
    static const ColorScheme light = ColorScheme::tonalSpot(cobaluneSeedColor, false);
    static const ColorScheme dark = ColorScheme::tonalSpot(cobaluneSeedColor, true);
    return mode == ThemeMode::dark ? dark : light;
}

const ColorScheme& current() { return scheme(g_mode); }
ThemeMode currentMode() { return g_mode; }

QColor cardColor(const ColorScheme& s) { return QColor::fromRgb(s.surfaceContainerLow); }
QColor backgroundColor(const ColorScheme& s) { return QColor::fromRgb(s.surface); }
// onSurface at 60% opacity.
QColor hintColor(const ColorScheme& s) {
    QColor c = QColor::fromRgb(s.onSurface);
    c.setAlphaF(0.6f);
    return c;
}
QColor mutedColor(const ColorScheme& s) { return QColor::fromRgb(s.onSurfaceVariant); }

// Every setColor without a group sets that role in all colour groups. The Disabled overrides come
// after them; in the other order the all-group calls would overwrite them.
QPalette palette(const ColorScheme& s) {
    QPalette p;
    const QColor surface = QColor::fromRgb(s.surface);
    const QColor onSurface = QColor::fromRgb(s.onSurface);
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, QColor::fromRgb(s.surfaceContainerLowest));
    p.setColor(QPalette::AlternateBase, QColor::fromRgb(s.surfaceContainerLow));
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, QColor::fromRgb(s.surfaceContainerHigh));
    p.setColor(QPalette::ButtonText, QColor::fromRgb(s.primary));
    p.setColor(QPalette::BrightText, QColor::fromRgb(s.error));
    p.setColor(QPalette::Highlight, QColor::fromRgb(s.primary));
    p.setColor(QPalette::HighlightedText, QColor::fromRgb(s.onPrimary));
    p.setColor(QPalette::ToolTipBase, QColor::fromRgb(s.inverseSurface));
    p.setColor(QPalette::ToolTipText, QColor::fromRgb(s.inverseOnSurface));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgb(s.onSurfaceVariant));
    p.setColor(QPalette::Link, QColor::fromRgb(s.primary));
    p.setColor(QPalette::LinkVisited, QColor::fromRgb(s.tertiary));
    p.setColor(QPalette::Light, QColor::fromRgb(s.surfaceBright));
    p.setColor(QPalette::Midlight, QColor::fromRgb(s.surfaceContainerHighest));
    p.setColor(QPalette::Mid, QColor::fromRgb(s.outlineVariant));
    p.setColor(QPalette::Dark, QColor::fromRgb(s.outline));
    p.setColor(QPalette::Shadow, QColor::fromRgb(s.shadow));
    // Disabled text uses onSurface at 38% opacity, the same strength as the sheet's "disabled"
    // value.
    QColor disabled = onSurface;
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgb(s.outlineVariant));
    return p;
}

// Keys are substituted as plain text. Focused fields trade 1 px of padding for their 1 px thicker
// border (1 + 6 = 2 + 5), so text does not shift on focus.
QString styleSheet(const ColorScheme& s) {
    // Placeholders keep the sheet readable; each %{name} is one scheme role.
    QString sheet = QStringLiteral(R"(
QToolTip { background: %{inverseSurface}; color: %{inverseOnSurface}; border: none; padding: 4px 8px; border-radius: 4px; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QComboBox {
  background: %{surfaceContainerLowest}; color: %{onSurface}; border: 1px solid %{outline}; border-radius: 4px;
  padding: 6px 8px; selection-background-color: %{primary}; selection-color: %{onPrimary}; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus,
QTimeEdit:focus, QComboBox:focus { border: 2px solid %{primary}; padding: 5px 7px; }
QLineEdit:disabled, QSpinBox:disabled, QDateEdit:disabled, QComboBox:disabled { color: %{disabled}; border-color: %{disabledBorder}; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none; }
QComboBox::down-arrow { image: url("%{dropDownArrow}"); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url("%{dropDownArrowDisabled}"); }
QComboBox QAbstractItemView { background: %{surfaceContainer}; color: %{onSurface}; selection-background-color: %{secondaryContainer}; selection-color: %{onSecondaryContainer}; }
QMenu { background: %{surfaceContainer}; color: %{onSurface}; border: 1px solid %{outlineVariant}; padding: 4px 0; }
QMenu::item { padding: 6px 20px; }
QMenu::item:selected { background: %{hover}; }
QDialog { background: %{surfaceContainerHigh}; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: %{outlineVariant}; border-radius: 4px; min-height: 24px; min-width: 24px; margin: 1px; }
QScrollBar::handle:hover { background: %{outline}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QPushButton { background: transparent; color: %{primary}; border: 1px solid %{outline}; border-radius: 18px; min-height: 20px; padding: 7px 20px; font-weight: 600; }
QPushButton:hover { background: %{hover}; }
QPushButton:pressed { background: %{pressed}; }
QPushButton:disabled { color: %{disabled}; border-color: %{disabledBorder}; }
QPushButton[role="filledButton"] { background: %{primary}; color: %{onPrimary}; border: none; padding: 8px 21px; }
QPushButton[role="filledButton"]:hover { background: %{primaryHover}; }
QPushButton[role="filledButton"]:disabled { background: %{disabledFill}; color: %{disabled}; }
QPushButton[role="textButton"] { border: none; padding: 8px 12px; }
QPushButton[role="dateField"] { background: %{surfaceContainerLowest}; color: %{onSurface}; border: 1px solid %{outline}; border-radius: 4px; min-height: 20px; padding: 6px 8px; text-align: left; font-weight: normal; }
QPushButton[role="dateField"]:focus { border: 2px solid %{primary}; padding: 5px 7px; }
QPushButton[role="dateField"]:hover { border-color: %{onSurface}; }
QPushButton[role="dateField"]:disabled { color: %{disabled}; border-color: %{disabledBorder}; }
QPushButton[role="dangerButton"] { background: %{error}; color: %{onError}; border: none; padding: 8px 21px; }
QPushButton[role="chip"] { background: transparent; color: %{onSurfaceVariant}; border: 1px solid %{outline}; border-radius: 8px; min-height: 18px; padding: 4px 12px; font-weight: 500; }
QPushButton[role="chip"]:checked { background: %{secondaryContainer}; color: %{onSecondaryContainer}; border-color: %{secondaryContainer}; }
QPushButton[role="chip"]:hover { background: %{hover}; }
QPushButton[role="chip"]:checked:hover { background: %{secondaryContainerHover}; }
QPushButton[role="fab"] { background: %{primaryContainer}; color: %{onPrimaryContainer}; border: none; border-radius: 16px; min-height: 24px; padding: 16px 20px; font-weight: 600; }
QPushButton[role="fab"]:hover { background: %{primaryContainerHover}; }
QPushButton[role="fab"]:disabled { background: %{disabledFill}; color: %{disabled}; }
QToolButton { background: transparent; border: none; border-radius: 18px; padding: 6px; color: %{onSurfaceVariant}; }
QToolButton:hover { background: %{hover}; }
QToolButton[role="filledButton"] { background: %{primary}; border-radius: 16px; }
QToolButton[role="filledButton"]:hover { background: %{primaryHover}; }
QFrame[role="card"] { background: %{surfaceContainerLow}; border: 1px solid %{outlineVariant}; border-radius: 12px; }
QWidget[role="sidebar"] { background: %{card}; }
QLabel[role="sectionHeader"] { color: %{primary}; font-size: 14px; font-weight: 600; }
QLabel[textStyle="titleLarge"] { font-size: 22px; }
QLabel[textStyle="titleMedium"] { font-size: 16px; font-weight: 500; }
QLabel[textStyle="bodyMedium"] { font-size: 14px; }
QLabel[textStyle="bodySmall"] { font-size: 12px; }
QLabel[textStyle="muted"] { color: %{onSurfaceVariant}; }
QLabel[textStyle="hint"] { color: %{hint}; }
QCheckBox, QRadioButton { color: %{onSurface}; spacing: 8px; }
QTabBar::tab { background: transparent; color: %{onSurfaceVariant}; padding: 10px 16px; border: none; border-bottom: 2px solid transparent; }
QTabBar::tab:selected { color: %{primary}; border-bottom: 3px solid %{primary}; }
QHeaderView::section { background: %{surfaceContainer}; color: %{onSurfaceVariant}; border: none; border-bottom: 1px solid %{outlineVariant}; padding: 6px 8px; font-weight: 600; }
QTableView, QListView, QTreeView { background: %{surfaceContainerLowest}; alternate-background-color: %{surfaceContainerLow}; gridline-color: %{outlineVariant}; border: 1px solid %{outlineVariant}; border-radius: 8px; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: %{surfaceContainerHigh}; }
QCalendarWidget QToolButton { color: %{onSurface}; font-weight: 600; font-size: 14px; }
QCalendarWidget QAbstractItemView { border: none; border-radius: 0; selection-background-color: %{primary}; selection-color: %{onPrimary}; }
QProgressBar { background: %{surfaceContainerHighest}; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: %{primary}; border-radius: 2px; }
)");
    // One entry per placeholder in the sheet. A placeholder without an entry would stay in the
    // output as literal "%{name}". Hover and disabled values are scheme colours with an alpha, and
    // the hint keeps its alpha through HexArgb. The drop-down arrow entries hold whatever
    // dropDownArrowImage returns, and the sheet puts that inside url("...").
    const struct {
        const char* name;
        QString value;
    } values[] = {
        {"surfaceContainerLowest", css(s.surfaceContainerLowest)},
        {"surfaceContainerHighest", css(s.surfaceContainerHighest)},
        {"surfaceContainerHigh", css(s.surfaceContainerHigh)},
        {"surfaceContainerLow", css(s.surfaceContainerLow)},
        {"surfaceContainer", css(s.surfaceContainer)},
        {"secondaryContainerHover", cssAlpha(s.onSecondaryContainer, 0.16)},
        {"onSecondaryContainer", css(s.onSecondaryContainer)},
        {"secondaryContainer", css(s.secondaryContainer)},
        {"primaryContainerHover", cssAlpha(s.primary, 0.24)},
        {"onPrimaryContainer", css(s.onPrimaryContainer)},
        {"primaryContainer", css(s.primaryContainer)},
        {"primaryHover", cssAlpha(s.primary, 0.88)},
        {"inverseSurface", css(s.inverseSurface)},
        {"inverseOnSurface", css(s.inverseOnSurface)},
        {"onSurfaceVariant", css(s.onSurfaceVariant)},
        {"onSurface", css(s.onSurface)},
        {"outlineVariant", css(s.outlineVariant)},
        {"outline", css(s.outline)},
        {"onPrimary", css(s.onPrimary)},
        {"primary", css(s.primary)},
        {"onError", css(s.onError)},
        {"error", css(s.error)},
        {"disabledBorder", cssAlpha(s.onSurface, 0.12)},
        {"disabledFill", cssAlpha(s.onSurface, 0.12)},
        {"disabled", cssAlpha(s.onSurface, 0.38)},
        {"hover", cssAlpha(s.primary, 0.08)},
        {"pressed", cssAlpha(s.primary, 0.12)},
        {"hint", hintColor(s).name(QColor::HexArgb)},
        {"card", cardColor(s).name(QColor::HexRgb)},
        {"dropDownArrowDisabled", dropDownArrowImage(faded(s.onSurface, 0.38))},
        {"dropDownArrow", dropDownArrowImage(QColor::fromRgb(s.onSurfaceVariant))},
    };
    // The pattern includes the closing brace, so "%{surfaceContainer}" never matches inside
    // "%{surfaceContainerLow}", and the order of entries does not matter.
    for (const auto& v : values)
        sheet.replace(QStringLiteral("%{") + QLatin1String(v.name) + QLatin1Char('}'), v.value);
    return sheet;
}

}  // namespace AppTheme

// Order matters: the overlays must grab each window before the palette and sheet change, or the
// fade would start from the new look.
void applyTheme(QApplication& app, ThemeMode mode) {
    // Set first, so anything that calls current() while the new palette and sheet are applied
    // already sees the new mode.
    g_mode = mode;
    const ColorScheme& s = AppTheme::scheme(mode);
    // The style is created only once. The guarded pointer becomes null if the style is ever
    // destroyed, and a fresh one is then made.
    if (!g_style) {
        g_style = new ThemeStyle;
        app.setStyle(g_style);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // Hidden windows, popups and tooltips get no overlay; they simply show the new look when
        // they next appear.
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip) crossFade(window);
    }
    app.setPalette(AppTheme::palette(s));
    app.setStyleSheet(AppTheme::styleSheet(s));
}
