// Adding a staff member or a client under a name already in use asks first.
#include "services/data/data_service.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/screens/clients/service_user_dialog.h"
#include "ui/screens/employees/employee_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SameNameTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store};

    // Saves the dialog, answering the question (if one comes) with `answer`;
    // gives the question's text, empty when none was asked. The answerer ends
    // with the call, so it can never answer another test's dialog.
    template <class Dialog>
    QString saveAnswering(Dialog& dialog, const QString& answer) {
        QString asked;
        QTimer answerer;
        answerer.setInterval(10);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!question || question == &dialog) return;
            for (const QLabel* label : question->findChildren<QLabel*>()) asked += label->text() + '\n';
            pressButton(question, answer);
        });
        answerer.start();
        dialog.save();
        spinUntil([&] { return !dialog.isSaving(); });
        return asked;
    }
};

TEST_F(SameNameTest, AStaffMemberUnderANameInUseIsAddedOnlyWhenTheManagerSaysSo) {
    EmployeeDialog keep(data, std::nullopt, {});
    keep.setNamesInUse({"Ann Smith", "Bob"});
    keep.nameField()->setText("ann  smith");
    EXPECT_TRUE(saveAnswering(keep, "Cancel").contains("A staff member named Ann Smith already exists. Add anyway?"));
    EXPECT_TRUE(await(data.fetchEmployees()).isEmpty());
    EXPECT_NE(keep.result(), QDialog::Accepted);

    EmployeeDialog add(data, std::nullopt, {});
    add.setNamesInUse({"Ann Smith"});
    add.nameField()->setText("Ann Smith");
    EXPECT_FALSE(saveAnswering(add, "Add Anyway").isEmpty());
    EXPECT_EQ(await(data.fetchEmployees()).size(), 1);
}

TEST_F(SameNameTest, AClientUnderANameInUseAsksAndANewNameDoesNot) {
    ServiceUserDialog same(data, std::nullopt);
    same.setNamesInUse({"Rose Hall"});
    same.nameField()->setText("ROSE HALL");
    EXPECT_TRUE(saveAnswering(same, "Cancel").contains("A client named Rose Hall already exists. Add anyway?"));
    EXPECT_TRUE(await(data.fetchServiceUsers()).isEmpty());

    ServiceUserDialog other(data, std::nullopt);
    other.setNamesInUse({"Rose Hall"});
    other.nameField()->setText("Rose Hill");
    saveAnswering(other, "Cancel");
    EXPECT_EQ(await(data.fetchServiceUsers()).size(), 1);
}

}  // namespace
