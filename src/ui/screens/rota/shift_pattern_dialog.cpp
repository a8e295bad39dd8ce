#include "ui/screens/rota/shift_pattern_dialog.h"

#include "ui/theme/app_theme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool isDigits(QStringView text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !text.isEmpty();
}

QLineEdit* field(const QString& label, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAccessibleName(label);
    return edit;
}

}  // namespace

bool ShiftPatternDialog::isTimeText(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || text.size() != colon + 3) return false;
    const QStringView hours = QStringView(text).left(colon);
    const QStringView minutes = QStringView(text).mid(colon + 1);
    return isDigits(hours) && isDigits(minutes) && hours.toInt() <= 23 && minutes.toInt() <= 59;
}

ShiftPatternDialog::ShiftPatternDialog(const std::optional<ShiftPattern>& pattern, QWidget* parent)
    : QDialog(parent), m_id(pattern ? pattern->id : QString()),
      m_name(field(QStringLiteral("Name (e.g. AM, PM, Night)"), pattern ? pattern->name : QString(), this)),
      m_start(field(QStringLiteral("Start (HH:MM)"), pattern ? pattern->startTime : QStringLiteral("08:00"), this)),
      m_end(field(QStringLiteral("End (HH:MM)"), pattern ? pattern->endTime : QStringLiteral("20:00"), this)),
      m_error(new QLabel(this)) {
    setWindowTitle(pattern ? QStringLiteral("Edit Shift Pattern") : QStringLiteral("Add Shift"));
    m_name->setPlaceholderText(QStringLiteral("Short code preferred"));

    auto* layout = new QGridLayout(this);
    const auto addField = [&](QLineEdit* edit, int row, int column, int span) {
        auto* label = new QLabel(edit->accessibleName(), this);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(edit);
        layout->addWidget(label, row, column, 1, span);
        layout->addWidget(edit, row + 1, column, 1, span);
    };
    addField(m_name, 0, 0, 2);
    addField(m_start, 2, 0, 1);
    addField(m_end, 2, 1, 1);

    m_error->setTextFormat(Qt::PlainText);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, QColor::fromRgb(AppTheme::current().error));
    m_error->setPalette(errorPalette);
    m_error->hide();
    layout->addWidget(m_error, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    for (QPushButton* button : {cancel, m_save}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    m_save->setDefault(true);
    m_save->setProperty("role", "filledButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &ShiftPatternDialog::save);
    layout->addLayout(buttons, 5, 0, 1, 2);
    setMinimumWidth(360);
}

QString ShiftPatternDialog::errorText() const { return !m_error->isHidden() ? m_error->text() : QString(); }

void ShiftPatternDialog::save() {
    if (m_name->text().isEmpty()) return;
    if (!isTimeText(m_start->text()) || !isTimeText(m_end->text())) {
        m_error->setText(QStringLiteral("Enter times as HH:MM"));
        m_error->show();
        (isTimeText(m_start->text()) ? m_end : m_start)->setFocus();
        return;
    }
    if (m_id.isEmpty()) m_id = QString::number(QDateTime::currentMSecsSinceEpoch());
    accept();
}

ShiftPattern ShiftPatternDialog::pattern() const {
    ShiftPattern p;
    p.id = m_id;
    p.name = m_name->text();
    p.startTime = m_start->text();
    p.endTime = m_end->text();
    p.colorValue = patternColor;
    return p;
}
