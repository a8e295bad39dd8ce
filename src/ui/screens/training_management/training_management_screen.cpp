/*
 * Lists training sessions as cards and opens the training dialog for a new, opened or edited
 * session. TrainingListModel turns each TrainingModel into a title, three card lines, an id and an
 * accessible sentence. The screen wires the card view's actions and activation, and the floating
 * button, to showTrainingDialog or confirmDelete. Its model stays filled by a subscription to the
 * data service's training stream. Saving and deleting go through DataService; the list changes
 * only when the stream reports the change.
 */
#include "ui/screens/training_management/training_management_screen.h"

#include "models/date_text.h"
#include "services/data/data_service.h"
#include "ui/screens/training_management/training_dialog.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_then_run.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/record_list_area.h"

#include <QVBoxLayout>

namespace {

const QString editAction = QStringLiteral("Edit");
const QString deleteAction = QStringLiteral("Delete");

const HelpTopic trainingHelp{
    QStringLiteral("Training"),
    {{QStringLiteral("What this screen does"),
      QStringLiteral("Record training sessions and who attends. Assigned staff are BLOCKED from rota shifts for the "
                     "whole training period (single day or range).")}}};

}  // namespace

// A single day gets the full date; a span shows the year only on its end, e.g. 6 to 8 May 2024
// gives "06 May - 08 May 2024". A span crossing a year gives "30 Dec - 02 Jan 2025".
QString trainingDatesText(const TrainingModel& training) {
    if (!training.endDate) return dateText(training.date.date(), QStringLiteral("dd MMM yyyy"));
    return dateText(training.date.date(), QStringLiteral("dd MMM")) + QStringLiteral(" - ") +
           dateText(training.endDate->date(), QStringLiteral("dd MMM yyyy"));
}

// Invalid indexes give an empty QVariant for every role. The three card lines are built before the
// role switch, so the Lines and accessible roles read the same text, e.g. "First Aid, 06 May 2024,
// Hall, Staff Assigned: 3".
QVariant TrainingListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const TrainingModel& training = record(index.row());
    const QStringList lines{trainingDatesText(training), training.location,
                            QStringLiteral("Staff Assigned: %1").arg(training.assignedStaffIds.size())};
    switch (role) {
    case Qt::DisplayRole:
        return training.name;
    case Qt::AccessibleTextRole:
        return QStringList{training.name, lines.join(QStringLiteral(", "))}.join(QStringLiteral(", "));
    case IdRole:
        return training.id;
    case CardRole::Lines:
        return lines;
    case CardRole::AvatarIcon:
        return QStringLiteral("school");
    default:
        return {};
    }
}

TrainingManagementScreen::TrainingManagementScreen(DataService& data, QWidget* parent)
    : QWidget(parent), m_data(data) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("Staff Training Management"), false, this);
    bar->addAction(new HelpButton(trainingHelp, bar));
    layout->addWidget(bar);

    m_model = new TrainingListModel(this);
    m_view = new CardListView(this);
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Training sessions"));
    m_view->setCardActions({{editAction, QStringLiteral("edit")}, {deleteAction, QStringLiteral("delete"), true}});
    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        // Taken by value, so the dialog or delete works on its own copy and not on a row the
        // stream may replace while the modal dialog runs.
        const TrainingModel training = m_model->record(index.row());
        if (action == editAction) showTrainingDialog(training);
        else if (action == deleteAction) confirmDelete(training);
    });
    connect(m_view, &CardListView::cardActivated, this,
            [this](const QModelIndex& index) { showTrainingDialog(m_model->record(index.row())); });
    auto* empty = new EmptyState(QStringLiteral("school"), QStringLiteral("No training sessions scheduled."), {}, this);
    m_area = new RecordListArea(m_model, m_model, m_view, empty, this);
    layout->addWidget(m_area, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("New Training"), this);
    m_view->setEndRoom(add->footprint());
    connect(add, &QPushButton::clicked, this, [this] { showTrainingDialog(); });

    // The model is given a factory rather than a stream. The factory calls streamTrainings with
    // the context and callback the model supplies, and `data` is captured by reference, so the
    // DataService must outlive this model.
    m_model->subscribe([&data](QObject* context, StreamCallback<TrainingModel> onEvent) {
        return data.streamTrainings(context, std::move(onEvent));
    });
}

// With no training the dialog opens as "New Training". exec() blocks until it closes, and the
// dialog lives on the stack only for that time.
void TrainingManagementScreen::showTrainingDialog(const std::optional<TrainingModel>& initialTraining) {
    TrainingDialog dialog(m_data, initialTraining, this);
    dialog.exec();
}

void TrainingManagementScreen::confirmDelete(const TrainingModel& training) {
    // The lambda captures only the id, by value, so deleteTraining still gets it after the card's
    // TrainingModel has gone. The future it returns goes back to confirmThenRun.
    confirmThenRun(this, {QStringLiteral("Delete Training?"),
                          QStringLiteral("This will remove the training record and assignments."),
                          QStringLiteral("Delete"), [this, id = training.id] { return m_data.deleteTraining(id); }, {}});
}
