/*
 * A labelled combo box that sets a record list's proxy order and writes the choice to QSettings
 * under the given key. The combo's item data holds the stored string, and options() is the single
 * ordered table that maps combo indexes to orders.
 */
#include "ui/widgets/sort_choice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>

namespace {

struct Option {
    RecordOrder order;
    QString label;
    QString stored;  // the preference's value
};

// Order matters: combo indexes are positions in this list, and the first entry is used when no
// stored value matches.
const QList<Option>& options() {
    static const QList<Option> all{{RecordOrder::name, QStringLiteral("Name A–Z"), QStringLiteral("name")},
                                   {RecordOrder::recentlyAdded, QStringLiteral("Recently added"), QStringLiteral("recent")},
                                   {RecordOrder::stored, QStringLiteral("Stored order"), QStringLiteral("stored")}};
    return all;
}

}  // namespace

SortChoice::SortChoice(const QString& settingsKey, const QString& accessibleName, RecordFilterProxy* proxy,
                       QWidget* parent)
    : QWidget(parent), m_key(settingsKey) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Sort by"), this);
    label->setTextFormat(Qt::PlainText);
    m_box = new QComboBox(this);
    m_box->setAccessibleName(accessibleName);
    label->setBuddy(m_box);
    // A missing or unknown preference matches no option, leaving the first item, "Name A–Z",
    // current.
    const QString stored = QSettings().value(m_key).toString();
    for (const Option& option : options()) {
        m_box->addItem(option.label, option.stored);
        // A match selects the item just added, count() - 1.
        if (option.stored == stored) m_box->setCurrentIndex(m_box->count() - 1);
    }
    layout->addWidget(label);
    layout->addWidget(m_box);
    // The handler is connected only after this line, so setting the first order here writes no
    // preference during construction.
    proxy->setOrder(options().at(m_box->currentIndex()).order);
    connect(m_box, &QComboBox::currentIndexChanged, this, [this, proxy](int index) {
        // Index -1 arrives when the combo is emptied, and there is no option to map it to.
        if (index < 0) return;
        proxy->setOrder(options().at(index).order);
        QSettings settings;
        settings.setValue(m_key, options().at(index).stored);
        // sync() writes the choice at once instead of waiting for QSettings to flush later.
        settings.sync();
    });
}
