#include "ui/widgets/filter_sheet.h"

#include "ui/widgets/record_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString any = QStringLiteral("Any");
}

FilterSheet::FilterSheet(const QString& title, QList<FilterChoice> filters, QWidget* parent)
    : QDialog(parent), m_filters(std::move(filters)) {
    setWindowTitle(title);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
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
        box->setChoices(choices, m_filters[i].current.value_or(QString()));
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
    connect(clear, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_filters.size(); ++i) {
            m_boxes[i]->setCurrentIndex(0);
            m_filters[i].onChanged(std::nullopt);
        }
    });
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
}
