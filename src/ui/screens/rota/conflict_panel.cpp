/*
 * Builds the collapsible conflict strip: a checkable header button opens or closes a stacked body
 * whose page is either the warning list or an "All good!" label. setConflicts turns each
 * SchedulerWarning into a row carrying its slot id, picks the page and retitles and recolours the
 * header. The header's checked flag is the only record of whether the panel is open, so
 * setExpanded and the toggled handler keep body visibility and the height cap in step. Slot
 * choices in the list are passed on unchanged as slotChosen.
 */
#include "ui/screens/rota/conflict_panel.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_slot_label.h"
#include "ui/screens/rota/warning_list_view.h"
#include "ui/widgets/material_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ConflictPanel::ConflictPanel(QWidget* parent)
    : QWidget(parent), m_header(new QPushButton(this)), m_body(new QStackedWidget(this)),
      m_list(new WarningListView(QStringLiteral("error"), m_body)) {
    setObjectName(QStringLiteral("conflictPanel"));
    setAttribute(Qt::WA_StyledBackground);
    // The surface colour, set apart from the grid above by a line.
    setStyleSheet(QStringLiteral("#conflictPanel { background: palette(window); border-top: 1px solid palette(mid); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);

    m_header->setCheckable(true);
    m_header->setIconSize(QSize(20, 20));
    layout->addWidget(m_header);

    auto* allGood = new QLabel(QStringLiteral("All good!"), m_body);
    allGood->setTextFormat(Qt::PlainText);
    allGood->setAlignment(Qt::AlignCenter);
    m_list->setAccessibleName(QStringLiteral("Conflicts"));
    m_body->addWidget(m_list);
    m_body->addWidget(allGood);
    m_body->setMinimumHeight(120);
    // Hidden to match the header, which starts unchecked, so the panel opens closed.
    m_body->hide();
    layout->addWidget(m_body);

    connect(m_header, &QPushButton::toggled, this, [this](bool open) {
        m_body->setVisible(open);
        // Closed, the panel is its header alone; a splitter above cannot stretch it.
        setMaximumHeight(open ? QWIDGETSIZE_MAX : minimumSizeHint().height());
    });
    connect(m_list, &WarningListView::slotChosen, this, &ConflictPanel::slotChosen);
    // Fills the header with "No Conflicts" and the "All good!" page before any data arrives, so
    // the closed height below is measured with real text and icon.
    setConflicts({});
    // toggled is not emitted at construction, so the closed cap has to be set here once.
    setMaximumHeight(minimumSizeHint().height());
}

void ConflictPanel::setConflicts(const QList<SchedulerWarning>& conflicts, const QList<ServiceUserModel>& clients,
                                 const QList<ShiftPattern>& patterns) {
    QList<WarningRow> rows;
    rows.reserve(conflicts.size());
    // The slot id goes with each row so that choosing it can report the slot through slotChosen.
    for (const auto& c : conflicts) rows.append({rotaConflictText(c, clients, patterns), {}, c.slotId});
    m_list->setRows(std::move(rows));
    // Page 1 is the "All good!" label, added second; page 0 is the list.
    m_body->setCurrentIndex(conflicts.isEmpty() ? 1 : 0);

    const bool none = conflicts.isEmpty();
    const QColor color = none ? RotaColors::green : RotaColors::darkOrange;
    m_header->setText(none ? QStringLiteral("No Conflicts") : QStringLiteral("%1 Conflicts").arg(conflicts.size()));
    m_header->setAccessibleName(m_header->text());
    m_header->setIcon(none ? MaterialIcon::icon(QStringLiteral("check_circle"), RotaColors::green)
                           : MaterialIcon::icon(QStringLiteral("warning"), RotaColors::orange));
    // Header colour follows the verdict: green with a check icon when empty, dark orange with a
    // warning icon otherwise.
    m_header->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: none; "
                                           "text-align: left; padding: 6px 4px; background: transparent; }")
                                .arg(color.name()));
}

// Open and closed are read from the header button itself; nothing else stores them.
bool ConflictPanel::isExpanded() const { return m_header->isChecked(); }

void ConflictPanel::setExpanded(bool expanded) { m_header->setChecked(expanded); }
