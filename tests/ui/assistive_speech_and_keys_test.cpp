// What a screen reader hears of the shared controls (names, values,
// descriptions, roles, states) and what the keyboard does with them.
#include "support/dialog_answer.h"
#include "support/live_accessibility.h"
#include "support/test_support.h"
#include "ui/screens/rota/shift_pattern_dialog.h"
#include "ui/widgets/assistive_controls.h"
#include "ui/widgets/date_button.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/enter_activation.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_dialog.h"
#include "ui/widgets/record_fields.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Looks up the accessibility interface a screen reader would query for the object.
QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
// Turns the spoken text into std::string so a failing comparison prints it readably.
std::string spoken(QObject* object, QAccessible::Text t) { return accessible(object)->text(t).toStdString(); }

class AssistiveSpeechAndKeys : public ::testing::Test {
protected:
    // Runs once for the suite, so the assistive controls and Enter activation are in place
    // app-wide for every test here.
    static void SetUpTestSuite() {
        installAssistiveControls();
        installEnterActivation(*qApp);
    }
};

TEST_F(AssistiveSpeechAndKeys, ADateButtonIsNamedByItsLabelAndDescribedByTheDateItShows) {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    QPushButton* expiry = outlinedDateButton(QStringLiteral("event_busy"), &form);
    // The control takes its spoken name from the label the FormField sets beside it.
    column->addWidget(new FormField(QStringLiteral("Expiry Date"), expiry));
    auto* birth = new DateField(QStringLiteral("cake"));
    column->addWidget(new FormField(QStringLiteral("Date of Birth"), birth));

    // The description follows whatever text the button shows, so it changes with each setText.
    expiry->setText(QStringLiteral("Not Set (Indefinite)"));
    EXPECT_EQ(spoken(expiry, QAccessible::Name), "Expiry Date");
    EXPECT_EQ(spoken(expiry, QAccessible::Description), "Not Set (Indefinite)");
    expiry->setText(QStringLiteral("31/12/2026"));
    EXPECT_EQ(spoken(expiry, QAccessible::Description), "31/12/2026");
    // 4 March 1990 is described as "04/03/1990", day first.
    birth->setDate(QDate(1990, 3, 4));
    EXPECT_EQ(spoken(birth, QAccessible::Name), "Date of Birth");
    EXPECT_EQ(spoken(birth, QAccessible::Description), "04/03/1990");
    EXPECT_EQ(accessible(birth)->role(), QAccessible::Button);

    // A button whose name is what it shows says it once.
    QPushButton save(QStringLiteral("&Save"));
    // The mnemonic ampersand is dropped from the name, and since the name already equals what is
    // shown, the description stays empty.
    EXPECT_EQ(spoken(&save, QAccessible::Name), "Save");
    EXPECT_EQ(spoken(&save, QAccessible::Description), "");
}

TEST_F(AssistiveSpeechAndKeys, ADropDownIsNamedByItsLabelWithItsChoiceAsItsValue) {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* place = new ChoiceBox;
    place->setChoices({QStringLiteral("Leicester"), QStringLiteral("Northampton")}, QStringLiteral("Leicester"));
    column->addWidget(new FormField(QStringLiteral("Place of Service (Deployment)"), place));
    EXPECT_EQ(spoken(place, QAccessible::Name), "Place of Service (Deployment)");
    EXPECT_EQ(spoken(place, QAccessible::Value), "Leicester");
    EXPECT_EQ(accessible(place)->role(), QAccessible::ComboBox);
    // Its list is in the tree, where screen readers look for the chosen entry.
    ASSERT_EQ(accessible(place)->childCount(), 1);
    EXPECT_EQ(accessible(place)->child(0)->object(), static_cast<QObject*>(place->view()));
    EXPECT_EQ(accessible(place)->indexOfChild(accessible(place->view())), 0);

    // Labelled only by a label it is the buddy of.
    QWidget row;
    auto* line = new QVBoxLayout(&row);
    auto* label = new QLabel(QStringLiteral("Staff"));
    auto* filter = new QComboBox;
    filter->addItem(QStringLiteral("All Staff"));
    label->setBuddy(filter);
    line->addWidget(label);
    line->addWidget(filter);
    EXPECT_EQ(spoken(filter, QAccessible::Name), "Staff");
    EXPECT_EQ(spoken(filter, QAccessible::Value), "All Staff");
}

TEST_F(AssistiveSpeechAndKeys, AnEntryOfAnOpenDropDownPressedFromTheTreeIsChosenWhereKeysOnlyMoveTheHighlight) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* sort = new QComboBox;
    sort->setAccessibleName(QStringLiteral("Sort staff by"));
    sort->addItems({QStringLiteral("Name A–Z"), QStringLiteral("Recently added"), QStringLiteral("Stored order")});
    column->addWidget(sort);
    window.show();
    QStringList activated;
    QObject::connect(sort, &QComboBox::textActivated, [&](const QString& text) { activated << text; });

    // showMenuAction opens the popup list the way a screen reader would.
    accessible(sort)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(spinUntil([&] { return sort->view()->isVisible(); }));
    // The keys move the highlight; the entry is chosen only with Enter.
    QTest::keyClick(sort->view(), Qt::Key_Down);
    spinFor(50);
    EXPECT_TRUE(sort->view()->isVisible());
    EXPECT_EQ(sort->currentIndex(), 0);

    // The screen reader's action on the entry (the toolkit gives it only a selection toggle).
    QAccessibleInterface* list = accessible(sort)->child(0);
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* stored = list->child(2);
    ASSERT_EQ(stored->text(QAccessible::Name), QStringLiteral("Stored order"));
    ASSERT_TRUE(stored->actionInterface());
    // The first action the entry offers, whatever it is named, has to choose the entry, close the
    // popup and emit textActivated exactly once.
    stored->actionInterface()->doAction(stored->actionInterface()->actionNames().value(0));
    ASSERT_TRUE(spinUntil([&] { return !sort->view()->isVisible(); }));
    EXPECT_EQ(sort->currentIndex(), 2);
    EXPECT_EQ(activated, QStringList{QStringLiteral("Stored order")});
}

TEST_F(AssistiveSpeechAndKeys, AButtonsOpenMenuIsItsChildAndASelectionBoxIsCheckable) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* add = new QToolButton;
    add->setAccessibleName(QStringLiteral("Add Group"));
    auto* menu = new QMenu(add);
    menu->addAction(QStringLiteral("Night team"));
    add->setMenu(menu);
    add->setPopupMode(QToolButton::InstantPopup);
    auto* box = new QCheckBox(QStringLiteral("Ann"));
    column->addWidget(add);
    column->addWidget(box);
    window.show();

    // While the menu is closed the button reports no children.
    EXPECT_EQ(accessible(add)->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(accessible(add)->childCount(), 0);
    // Pressed, as a robot or a screen reader presses it, it opens its menu,
    // which runs its own loop; looked at and closed from inside that loop.
    int children = 0;
    QObject* child = nullptr;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!menu->isVisible()) return;
        look.stop();
        children = accessible(add)->childCount();
        child = children ? accessible(add)->child(0)->object() : nullptr;
        menu->hide();
    });
    look.start();
    // The button offers showMenu first and press second.
    EXPECT_EQ(accessible(add)->actionInterface()->actionNames().mid(0, 2),
              QStringList({QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}));
    accessible(add)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The timer stops itself once it has seen the menu, which marks the look as done.
    ASSERT_TRUE(spinUntil([&] { return !look.isActive(); }));
    EXPECT_EQ(children, 1);
    EXPECT_EQ(child, menu);

    EXPECT_TRUE(accessible(box)->state().checkable);
    EXPECT_FALSE(accessible(box)->state().checked);
    EXPECT_EQ(accessible(box)->role(), QAccessible::CheckBox);
}

TEST_F(AssistiveSpeechAndKeys, EnterPressesTheFocusedButtonWhereSpaceDoes) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* push = new QPushButton(QStringLiteral("Refresh"));
    auto* tool = new QToolButton;
    tool->setAccessibleName(QStringLiteral("Help"));
    auto* box = new QCheckBox(QStringLiteral("Include weekends"));
    for (QWidget* w : std::initializer_list<QWidget*>{push, tool, box}) {
        // StrongFocus lets the tool button and check box take keyboard focus as well as the push
        // button.
        w->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(w);
    }
    window.show();

    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{push, tool}) {
        SCOPED_TRACE(button->accessibleName().isEmpty() ? button->text().toStdString()
                                                        : button->accessibleName().toStdString());
        int clicks = 0;
        auto connection = QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        button->setFocus();
        // Both Return and keypad Enter must each give exactly one click.
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_TRUE(spinUntil([&] { return clicks == 1; }));
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(spinUntil([&] { return clicks == 2; }));
        // Disconnecting keeps the next button's presses from counting against this button's lambda
        // and its clicks counter.
        QObject::disconnect(connection);
    }
    // A check box keeps Space; Enter is left for the dialog's default button.
    box->setFocus();
    // Return on a check box must leave it unchecked.
    QTest::keyClick(box, Qt::Key_Return);
    spinFor(150);
    EXPECT_FALSE(box->isChecked());
}

// A minimal RecordDialog whose validation always passes and whose write finishes at once, so only
// the close and discard behaviour is under test.
class PlainRecordDialog : public RecordDialog {
public:
    PlainRecordDialog() : RecordDialog(QStringLiteral("New Employee"), QStringLiteral("Save"), 400) {
        name = new QLineEdit(this);
        formLayout()->addWidget(new FormField(QStringLiteral("Name"), name));
        // Edits to the name field mark the dialog as modified.
        watchForChanges(name);
    }
    QLineEdit* name;

protected:
    bool validate() override { return true; }
    QFuture<void> write() override { return QtFuture::makeReadyFuture(); }
};

TEST_F(AssistiveSpeechAndKeys, EscapeAsksBeforeThrowingAwayChangesAndClosesAnUnchangedDialogAtOnce) {
    {
        PlainRecordDialog dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    PlainRecordDialog dialog;
    dialog.show();
    QTest::keyClicks(dialog.name, QStringLiteral("Ann"));
    ASSERT_TRUE(dialog.isModified());
    // Once modified, the title gains a trailing " *".
    EXPECT_EQ(dialog.windowTitle(), "New Employee *");

    QString asked;
    // Answers the next question with Cancel and captures its text in asked.
    answerNextDialogWith(QStringLiteral("Cancel"), &asked);
    // After Cancel the dialog stays open with the typed text kept.
    QTest::keyClick(dialog.name, Qt::Key_Escape);
    EXPECT_TRUE(asked.contains(QStringLiteral("Discard changes?"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("New Employee has changes that are not saved.")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.name->text(), "Ann");

    // Discard closes the dialog as rejected.
    answerNextDialogWith(QStringLiteral("Discard"));
    QTest::keyClick(dialog.name, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(AssistiveSpeechAndKeys, ADateIsTypedDayFirstAndTheCalendarsArrowsAreNamed) {
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2020, 1, 1), QDate(2030, 12, 31), QStringLiteral("Expiry Date"));
    dialog.show();
    // Makes the dialog the active window so the setFocus calls in the loop take effect.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.dateEdit()->text(), "15/12/2026");
    EXPECT_EQ(dialog.dateEdit()->accessibleName(), "Date");
    // Tabbing into the field selects its first part, the day, as a person arrives there.
    // Typed with or without the separators, whether or not a part moved on by itself.
    const std::pair<QString, QDate> typed[] = {{"31/01/2027", QDate(2027, 1, 31)},
                                               {"31012027", QDate(2027, 1, 31)},
                                               {"5/3/2027", QDate(2027, 3, 5)},
                                               {"1/12/2028", QDate(2028, 12, 1)}};
    // Focus goes to the calendar and then back by Tab each round, so typing starts again at the
    // day part; "5/3/2027" reads as 5 March, not 3 May.
    for (const auto& [keys, date] : typed) {
        dialog.calendar()->setFocus();
        dialog.dateEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog.dateEdit(), keys);
        EXPECT_EQ(dialog.selectedDate(), date) << keys.toStdString();
        EXPECT_EQ(dialog.calendar()->selectedDate(), date) << keys.toStdString();
    }
    // The calendar's own typed entry reads day first as well.
    EXPECT_EQ(dialog.calendar()->locale().dateFormat(QLocale::ShortFormat), "dd/MM/yyyy");

    QStringList names;
    // Collects the names of the calendar's visible navigation buttons; none of them may be
    // unnamed.
    for (QToolButton* button : dialog.calendar()->findChildren<QToolButton*>())
        if (button->isVisible()) names << accessible(button)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("Previous month")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Next month"));
    EXPECT_FALSE(names.contains(QString()));
}

TEST_F(AssistiveSpeechAndKeys, AnErrorLabelSaysItsError) {
    ShiftPatternDialog dialog;
    dialog.show();
    dialog.nameField()->setText(QStringLiteral("Late"));
    // 25 is past the last hour, so saving shows the error.
    dialog.startField()->setText(QStringLiteral("25:00"));
    dialog.saveButton()->click();
    ASSERT_EQ(dialog.errorText(), "Hours run from 00 to 23");
    QStringList spokenLabels;
    // The error label must speak the error itself rather than a generic word.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisible()) spokenLabels << accessible(label)->text(QAccessible::Name);
    EXPECT_TRUE(spokenLabels.contains("Hours run from 00 to 23")) << spokenLabels.join(", ").toStdString();
    EXPECT_FALSE(spokenLabels.contains("Error"));
}

TEST_F(AssistiveSpeechAndKeys, AMessageBarIsAnAlertThatIsAnnounced) {
    QList<QAccessible::Event> events;
    QObject* alerted = nullptr;
    REQUIRE_LIVE_ACCESSIBILITY();
    // Installing a null handler returns the one in place, which is restored once the bar has been
    // shown.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(nullptr);
    // installUpdateHandler takes a plain function pointer, so a lambda without captures forwards
    // to this static std::function, which can capture the test's locals.
    static std::function<void(QAccessibleEvent*)> record;
    record = [&](QAccessibleEvent* event) {
        events << event->type();
        if (event->type() == QAccessible::Alert) alerted = event->object();
    };
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) { record(event); });

    QWidget window;
    window.resize(600, 400);
    window.show();
    MessageBar* bar = MessageBar::show(&window, QStringLiteral("Draft Saved Successfully!"), MessageKind::success);

    // The previous handler is restored before the checks, so no later event calls record after its
    // captured locals are gone.
    QAccessible::installUpdateHandler(previous);
    // The Alert event must carry the message bar itself as its object.
    EXPECT_EQ(alerted, bar);
    EXPECT_EQ(accessible(bar)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(spoken(bar, QAccessible::Name), "Draft Saved Successfully!");
}

}  // namespace
