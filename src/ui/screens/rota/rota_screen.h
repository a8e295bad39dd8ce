#pragma once
// The rota screen: the app bar (week navigation, history, copy, range, print,
// mode, help, publish, save), the body (staff sidebar, legend, the grid, the
// conflict panel) and the "Auto-Fill" button, over a RotaDocument.
//
// Anything that would reload or leave while the working rota is unsaved asks
// "Discard unsaved changes?" first; the main layout and the window ask
// through LeaveGuard.
#include "ui/layout/app_screen.h"
#include "ui/layout/leave_guard.h"
#include "ui/widgets/app_help.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

class ConflictPanel;
class ErrorRetry;
class FloatingActionButton;
class HelpButton;
class LoadingIndicator;
class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class RotaDocument;
class RotaGridModel;
class RotaGridView;
class RotaSidebar;
struct ShiftPattern;
struct ScheduleResult;

class RotaScreen : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    explicit RotaScreen(const ScreenContext& context, QWidget* parent = nullptr);
    // today fixes the current week (tests).
    RotaScreen(DataService& data, const QDate& today, QWidget* parent = nullptr);

    bool confirmLeave() override;
    static HelpTopic helpTopic();

    RotaDocument* document() const { return m_document; }
    RotaGridModel* gridModel() const { return m_model; }
    RotaGridView* grid() const { return m_grid; }
    QWidget* body() const { return m_body; }
    // Shown instead of the body after a failed load: the failure and "Retry".
    ErrorRetry* loadFailure() const { return m_loadFailure; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QToolButton* previousWeekButton() const { return m_previous; }
    QToolButton* thisWeekButton() const { return m_thisWeek; }
    QToolButton* nextWeekButton() const { return m_next; }
    QToolButton* undoButton() const { return m_undo; }
    QToolButton* redoButton() const { return m_redo; }
    QToolButton* copyButton() const { return m_copy; }
    QToolButton* rangeButton() const { return m_range; }
    QToolButton* printButton() const { return m_print; }
    // "Week" or "Comfortable"; the choice is remembered.
    QComboBox* densityChoice() const { return m_density; }
    QToolButton* liveSegment() const { return m_live; }
    QToolButton* draftSegment() const { return m_draft; }
    QToolButton* publishButton() const { return m_publish; }
    QToolButton* saveButton() const { return m_save; }
    HelpButton* helpButton() const { return m_help; }
    FloatingActionButton* autoFillButton() const { return m_autoFill; }
    RotaSidebar* sidebar() const { return m_sidebar; }
    ConflictPanel* conflictPanel() const { return m_conflictPanel; }
    bool isPrinting() const { return m_printing; }

    // The app bar's actions, as the buttons and shortcuts run them.
    void previousWeek();
    void nextWeek();
    void jumpToThisWeek();
    void pickCustomRange();
    void chooseMode(bool isDraft);
    void save();
    void publish();
    void print();
    void copyLastWeek();
    void autoFill();
    void undo();
    void redo();
    // A tap, Enter or Space on a slot.
    void showCandidatePicker(const QString& slotId);
    // Shows the slot highlighted and scrolls it into view.
    void highlightSlot(const QString& slotId);
    // A slot chosen from a list of findings: highlighted, scrolled to and named in the message bar.
    void showSlot(const QString& slotId);
    // The add (no pattern) and edit dialog, and the delete question; each
    // stores and reloads.
    void editPattern(const std::optional<ShiftPattern>& pattern);
    void deletePattern(const QString& patternId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* buildAppBar();
    QWidget* buildBody();
    void connectPanels();
    void addShortcuts();
    void updateControls();
    void updateTitle();
    void showLoading(bool loading);
    // True when nothing is unsaved or the manager chose to discard it.
    bool confirmDiscard();
    // The staff member's availability grid as a page over the rota.
    void openAvailability(const QString& staffId);
    // Another screen of the window, through the window's navigation.
    void openScreen(AppScreen screen);
    void onAutoFillReady(const ScheduleResult& result);

    DataService& m_data;
    NavigateHandler m_navigate;
    bool m_reloadOnPageClose = false;
    RotaDocument* m_document = nullptr;
    RotaGridModel* m_model = nullptr;
    bool m_printing = false;

    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_thisWeek = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_range = nullptr;
    QToolButton* m_print = nullptr;
    LoadingIndicator* m_printProgress = nullptr;
    QComboBox* m_density = nullptr;
    QToolButton* m_live = nullptr;
    QToolButton* m_draft = nullptr;
    HelpButton* m_help = nullptr;
    QToolButton* m_publish = nullptr;
    QToolButton* m_save = nullptr;
    FloatingActionButton* m_autoFill = nullptr;

    QStackedWidget* m_bodyStack = nullptr;
    QWidget* m_body = nullptr;
    ErrorRetry* m_loadFailure = nullptr;
    QWidget* m_workArea = nullptr;  // the sidebar, legend and grid, above the conflict panel
    RotaGridView* m_grid = nullptr;
    RotaSidebar* m_sidebar = nullptr;
    ConflictPanel* m_conflictPanel = nullptr;
};
