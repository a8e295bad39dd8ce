// Service locations: the live list, the add/rename dialog that waits for its
// write, and delete without asking.
#include "services/data/data_service.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/screens/services/location_dialog.h"
#include "ui/screens/services/services_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_list_area.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary store, a DataService over it and a screen that is sized and
// shown, so its list area and views are live.
struct ServicesScreenTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
    ServicesScreen screen{data};

    ServicesScreenTest() {
        screen.resize(600, 500);
        screen.show();
    }
    // Reads each model row's display text in row order, so comparisons check both the contents and
    // their order.
    QStringList names() const {
        QStringList out;
        for (int row = 0; row < screen.model()->rowCount(); ++row) out << screen.model()->index(row).data().toString();
        return out;
    }
    // Reads the "name" field straight from the store rather than the model, dereferencing the
    // lookup, so the record must exist.
    QString storedName(const QString& id) {
        return QString::fromStdString(await(temp.store->getById(Collections::locations, id))->data["name"].get<std::string>());
    }
};

}  // namespace

TEST_F(ServicesScreenTest, AddRenameAndDeleteFollowTheStream) {
    // Fatal mode aborts the test on the first model change that breaks Qt's item-model rules, for
    // every update the stream makes below.
    QAbstractItemModelTester tester(screen.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // An empty store must reach the empty page, not merely an empty model.
    ASSERT_TRUE(spinUntil([&] { return screen.area()->page() == RecordListArea::Page::empty; }));
    EXPECT_EQ(screen.area()->findChild<EmptyState*>()->title(), "No service locations added.");

    LocationDialog add(data, std::nullopt);
    EXPECT_EQ(add.windowTitle(), "New Location");
    EXPECT_EQ(add.saveButton()->text(), "Add");
    add.save();  // an empty name is refused
    // Gives any asynchronous write time to land before checking that nothing was stored.
    spinFor(50);
    EXPECT_TRUE(await(temp.store->getAll(Collections::locations)).isEmpty());
    // Two spaces count as a name: they are accepted and kept unchanged, as the list and the edit
    // dialog show below.
    QTest::keyClicks(add.nameField(), "  ");
    add.save();
    ASSERT_TRUE(spinUntil([&] { return add.result() == QDialog::Accepted; }));
    ASSERT_TRUE(spinUntil([&] { return names() == QStringList{"  "}; }));

    const LocationModel location = screen.model()->record(0);
    LocationDialog rename(data, location);
    EXPECT_EQ(rename.windowTitle(), "Edit Location");
    EXPECT_EQ(rename.nameField()->text(), "  ");
    rename.nameField()->setText("North Hub");
    rename.save();
    ASSERT_TRUE(spinUntil([&] { return names() == QStringList{"North Hub"}; }));
    EXPECT_EQ(storedName(location.id), "North Hub");
    // The stored document holds only the name field, with no other keys.
    EXPECT_EQ(await(temp.store->getById(Collections::locations, location.id))->data, Json::parse(R"({"name":"North Hub"})"));

    // Deleting asks first, naming the location; Cancel keeps it.
    QString asked;
    // The helper answers the next question with Cancel and copies its text into asked.
    answerNextDialogWith(QStringLiteral("Cancel"), &asked);
    emit screen.view()->actionTriggered("Delete", screen.model()->index(0));
    EXPECT_TRUE(asked.contains("Are you sure you want to delete North Hub?")) << asked.toStdString();
    // Waits so that a delete, had Cancel not stopped it, would have shown in the list.
    spinFor(50);
    EXPECT_EQ(names(), QStringList{"North Hub"});
    answerNextDialogWith(QStringLiteral("Delete"));
    emit screen.view()->actionTriggered("Delete", screen.model()->index(0));
    ASSERT_TRUE(spinUntil([&] { return screen.area()->page() == RecordListArea::Page::empty; }));
}

TEST_F(ServicesScreenTest, AFailedWriteKeepsTheDialogOpenAndShowsTheError) {
    await(data.addLocation("Leicester"));
    ASSERT_TRUE(spinUntil([&] { return names() == QStringList{"Leicester"}; }));
    const LocationModel location = screen.model()->record(0);
    // Makes writes of this location's id fail in the database file, so the rename's write is
    // refused.
    failInsertOf(temp.databasePath(), Collections::locations, location.id);

    LocationDialog rename(data, location, &screen);
    rename.show();
    rename.nameField()->setText("Derby");
    rename.save();
    // The error appears asynchronously in a message bar on the dialog itself, prefixed "Error: ".
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(&rename) != nullptr; }));
    EXPECT_EQ(MessageBar::current(&rename)->text(), "Error: Planted failure");
    EXPECT_NE(rename.result(), QDialog::Accepted);
    // The save button is enabled again so the manager can retry, and the list keeps the old name.
    EXPECT_TRUE(rename.saveButton()->isEnabled());
    EXPECT_EQ(names(), QStringList{"Leicester"});
}
