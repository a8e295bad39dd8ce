#include "ui/widgets/confirm_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool confirmed;
    bool stillOpen;  // the answer did not close the dialog
};

// Runs `answer` on the modal dialog once it is up and reports what ask() returned.
Outcome askAndAnswer(const std::function<void(ConfirmDialog*)>& answer) {
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
        // An answer that leaves the dialog up would block the test; close it and say so.
        if (dialog->isVisible()) {
            stillOpen = true;
            dialog->done(QDialog::Rejected);
        }
    });
    const bool confirmed = ConfirmDialog::ask(nullptr, QStringLiteral("Delete staff member?"),
                                              QStringLiteral("This cannot be undone."), QStringLiteral("Delete"), true);
    return {confirmed, stillOpen};
}

}  // namespace

TEST(ConfirmDialog, OffersCancelAndTheNamedAction) {
    ConfirmDialog dialog(QStringLiteral("Overwrite draft?"), QStringLiteral("The draft is replaced."),
                         QStringLiteral("Overwrite"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.actionButton()->text(), QStringLiteral("Overwrite"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Overwrite draft?"));
}

TEST(ConfirmDialog, OnlyTheNamedActionConfirms) {
    const struct {
        const char* name;
        std::function<void(ConfirmDialog*)> answer;
        bool expected;
    } cases[] = {
        {"action", [](ConfirmDialog* d) { QTest::mouseClick(d->actionButton(), Qt::LeftButton); }, true},
        {"cancel", [](ConfirmDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"escape", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"window closed", [](ConfirmDialog* d) { d->close(); }, false},
        // Enter answers Cancel: a destructive action is never one key away.
        {"enter", [](ConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = askAndAnswer(c.answer);
        EXPECT_EQ(outcome.confirmed, c.expected) << c.name;
        EXPECT_FALSE(outcome.stillOpen) << c.name;
    }
}
