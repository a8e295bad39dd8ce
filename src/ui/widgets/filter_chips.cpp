/*
 * Rebuilds the row of removable filter chips on each setFilters call and keeps the "Clear filters"
 * button as the last item of the flow. A chip's click runs its filter's remove callback. The clear
 * button only emits clearRequested, leaving the clearing to whoever listens. The widget hides
 * itself while it has no chips, including straight after construction.
 */
#include "ui/widgets/filter_chips.h"

#include "ui/widgets/chip.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/plain_tool_tip.h"

FilterChips::FilterChips(QWidget* parent) : QWidget(parent) {
    m_layout = new FlowLayout(this);
    m_clear = new QPushButton(QStringLiteral("Clear filters"), this);
    m_clear->setProperty("role", "textButton");
    // Not auto-default, so Enter pressed elsewhere in a dialog does not land on it.
    m_clear->setAutoDefault(false);
    m_layout->addWidget(m_clear);
    connect(m_clear, &QPushButton::clicked, this, &FilterChips::clearRequested);
    hide();
}

void FilterChips::setFilters(QList<ActiveFilter> filters) {
    // A chip may be the one whose press changed the filters, so it goes after its click returns.
    for (Chip* chip : std::as_const(m_chips)) {
        m_layout->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    // Taken out and added again after the new chips, so it always ends the flow.
    m_layout->removeWidget(m_clear);
    for (ActiveFilter& filter : filters) {
        auto* chip = new Chip(filter.text, QStringLiteral("close"), this);
        chip->setCheckable(false);
        chip->setAccessibleName(QStringLiteral("Remove filter %1").arg(filter.text));
        chip->setToolTip(plainToolTip(chip->accessibleName()));
        // The callback is moved into the connection; each chip owns the remove function of its own
        // filter.
        connect(chip, &QPushButton::clicked, this, std::move(filter.remove));
        m_layout->addWidget(chip);
        m_chips.append(chip);
    }
    m_layout->addWidget(m_clear);
    setVisible(!m_chips.isEmpty());
}
