/*
 * Checks the help button and its dialog, and the empty-state panel, by inspecting the widgets they
 * build. Dialog contents are found through object names on labels and through button text.
 * openHelp clicks the button and takes the dialog from the dialogOpened signal. The first test
 * also follows the dialog through closing and its deferred deletion.
 */
#include "ui/widgets/app_help.h"
#include "ui/widgets/empty_state.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Texts of every label with that object name, in the order findChildren returns them.
QStringList labelTexts(QWidget* root, const QString& objectName) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(objectName)) texts << label->text();
    return texts;
}

// The first push button whose text matches exactly, or nullptr when none does.
QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Presses the help button and returns the dialog it opened.
HelpDialog* openHelp(HelpButton& button) {
    // The spy must exist before the click to catch the signal.
    QSignalSpy opened(&button, &HelpButton::dialogOpened);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Anything other than exactly one emission yields nullptr; otherwise the first signal argument
    // is read back as the dialog pointer.
    return opened.count() == 1 ? opened.at(0).at(0).value<HelpDialog*>() : nullptr;
}

}  // namespace

TEST(HelpButton, TooltipNamesTheTopicAndDialogListsEverySection) {
    QWidget window;
    HelpButton button({QStringLiteral("Rota"),
                       {{QStringLiteral("Placing staff"), QStringLiteral("Drag a staff card onto a slot.")},
                        {QStringLiteral("Saving"), QStringLiteral("Save to Drafts & publish <live>.")}}},
                      &window);
    window.show();
    EXPECT_EQ(button.toolTip(), QStringLiteral("Help — Rota"));

    HelpDialog* dialog = openHelp(button);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(labelTexts(dialog, QStringLiteral("helpTitle")), QStringList{QStringLiteral("Rota")});
    EXPECT_EQ(labelTexts(dialog, QStringLiteral("helpSectionHeading")),
              (QStringList{QStringLiteral("Placing staff"), QStringLiteral("Saving")}));
    const QStringList bodies = labelTexts(dialog, QStringLiteral("helpSectionBody"));
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_TRUE(bodies[0].contains(QStringLiteral("Drag a staff card onto a slot.")));
    // Body text is shown as written, not interpreted as markup.
    EXPECT_TRUE(bodies[1].contains(QStringLiteral("&amp; publish &lt;live&gt;.")));
    ASSERT_NE(dialog->findChild<QScrollArea*>(), nullptr);
    // The scrolled content has a fixed width of 520 regardless of the text.
    EXPECT_EQ(dialog->findChild<QScrollArea*>()->widget()->width(), 520);

    // QPointer becomes null once the dialog object is destroyed, which lets the test see the
    // deletion.
    QPointer<HelpDialog> alive(dialog);
    QPushButton* gotIt = buttonWithText(dialog, QStringLiteral("Got it"));
    ASSERT_NE(gotIt, nullptr);
    QTest::mouseClick(gotIt, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // A deferred deletion queued by closing runs only when posted DeferredDelete events are
    // delivered; without this call the pointer would still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the dialog is released once closed";
}

TEST(HelpButton, TopicWithoutSectionsShowsTitleAndGotItOnly) {
    QWidget window;
    HelpButton button({QStringLiteral("Groups"), {}}, &window);
    window.show();
    HelpDialog* dialog = openHelp(button);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelTexts(dialog, QStringLiteral("helpTitle")), QStringList{QStringLiteral("Groups")});
    EXPECT_TRUE(labelTexts(dialog, QStringLiteral("helpSectionHeading")).isEmpty());
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // With no sections the only button is Got it.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Got it"));
    // This test never presses Got it, so it closes the dialog itself.
    dialog->close();
}

TEST(EmptyState, ShowsTitleAndMessageWithTheIcon) {
    const QString message = QStringLiteral(
        "Try widening the date range or clearing the staff/client/shift filters. Only PUBLISHED (live) rotas appear "
        "here.");
    EmptyState state(QStringLiteral("search_off"), QStringLiteral("No assignments found"), message);
    state.resize(600, 400);
    EXPECT_EQ(state.title(), QStringLiteral("No assignments found"));
    EXPECT_EQ(state.message(), message);
    const QList<QLabel*> labels = state.findChildren<QLabel*>();
    // The icon is any label whose pixmap measures 56 by 56 in device-independent size, so the
    // display's scale factor does not affect the check.
    const bool hasIcon = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return !l->pixmap().isNull() && l->pixmap().deviceIndependentSize().toSize() == QSize(56, 56);
    });
    EXPECT_TRUE(hasIcon);
}
