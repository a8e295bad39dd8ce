/*
 * Lists scheduler warnings in a WarningListView, one row per warning. The row title is the
 * warning's subject. The subtitle is the slot's readable label when the warning names a slot,
 * otherwise its message. Choosing a row with a slot accepts the dialog and then re-emits the slot
 * identifier.
 */
#include "ui/screens/rota/scheduler_warnings_dialog.h"

#include "ui/screens/rota/rota_slot_label.h"
#include "ui/screens/rota/warning_list_view.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SchedulerWarningsDialog::SchedulerWarningsDialog(const QList<SchedulerWarning>& warnings,
                                                 const QList<ServiceUserModel>& clients,
                                                 const QList<ShiftPattern>& patterns, QWidget* parent)
    : QDialog(parent), m_list(new WarningListView(QStringLiteral("warning"), this)) {
    setWindowTitle(QStringLiteral("Some Slots Could Not Be Filled"));
    auto* layout = new QVBoxLayout(this);

    auto* hint = new QLabel(QStringLiteral("Tap a slot to highlight it in the grid."), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setProperty("textStyle", "hint");
    layout->addWidget(hint);

    QList<WarningRow> rows;
    rows.reserve(warnings.size());
    for (const auto& w : warnings)
        rows.append({w.subject, w.slotId.isEmpty() ? w.message : rotaSlotLabel(w.slotId, clients, patterns), w.slotId});
    m_list->setRows(std::move(rows));
    m_list->setAccessibleName(windowTitle());
    // As tall as its rows, up to what a dialog can hold; then it scrolls.
    m_list->setMinimumHeight(qMin(int(warnings.size()) * m_list->rowHeight() + 4, 420));
    connect(m_list, &WarningListView::slotChosen, this, [this](const QString& slotId) {
        // Accepting first means the dialog is already closing when the screen reacts to the
        // signal.
        accept();
        emit slotChosen(slotId);
    });
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(ok->text());
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    m_list->setFocus();
}
