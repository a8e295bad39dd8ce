/*
 * Builds a labelled combo box that switches a CardListView between cards and compact display, and
 * keeps the choice in QSettings under the given key. The stored value is read once in the
 * constructor to set both the box and the view. Each later change sets the view and writes the
 * setting at once. Any stored value other than "compact", including none, means cards.
 */
#include "ui/widgets/density_choice.h"

#include "ui/widgets/card_list_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>

namespace {
const QString compactValue = QStringLiteral("compact");
}

DensityChoice::DensityChoice(const QString& settingsKey, const QString& accessibleName, CardListView* view,
                             QWidget* parent)
    : QWidget(parent), m_key(settingsKey) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("View"), this);
    label->setTextFormat(Qt::PlainText);
    m_box = new QComboBox(this);
    m_box->setAccessibleName(accessibleName);
    label->setBuddy(m_box);
    m_box->addItem(QStringLiteral("Cards"), QStringLiteral("cards"));
    m_box->addItem(QStringLiteral("Compact"), compactValue);
    const bool compact = QSettings().value(m_key).toString() == compactValue;
    m_box->setCurrentIndex(compact ? 1 : 0);
    view->setCompact(compact);
    layout->addWidget(label);
    layout->addWidget(m_box);
    connect(m_box, &QComboBox::currentIndexChanged, this, [this, view](int index) {
        // An index of -1 comes only when the box has no current item; it changes nothing.
        if (index < 0) return;
        const QString value = m_box->itemData(index).toString();
        view->setCompact(value == compactValue);
        QSettings settings;
        settings.setValue(m_key, value);
        // sync writes the value out now instead of leaving it for later.
        settings.sync();
    });
}
