// The "Data location" dialog: a server address is tried before it is saved,
// and one that does not answer is never remembered.
#include "services/platform/store_preference.h"
#include "ui/layout/data_location_dialog.h"

#include "support/scoped_settings.h"
#include "support/test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Finds a child control of type T by its accessible name, as assistive tools find it. When none
// matches, it records a non-fatal failure and returns nullptr.
template <class T>
T* named(QWidget& dialog, const QString& name) {
    for (T* widget : dialog.findChildren<T*>())
        if (widget->accessibleName() == name) return widget;
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

// Text of the status label, found by its object name "dataLocationStatus".
QString status(QWidget& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("dataLocationStatus"))->text();
}

// An empty location starts on "This computer" with the address field disabled. A postgresql
// address whose host is an empty temporary directory has nothing listening there. Save reports
// that it could not connect at that path, leaves the dialog unaccepted and stores nothing, and
// Test Connection rejects a mysql address.
TEST(DataLocationDialog, AServerThatDoesNotAnswerIsShownAndNotSaved) {
    ScopedSettings settings;
    QTemporaryDir nowhere;
    DataLocationDialog dialog{QString()};
    EXPECT_TRUE(named<QRadioButton>(dialog, "This computer (the data file)")->isChecked());
    EXPECT_FALSE(named<QLineEdit>(dialog, "Server address")->isEnabled());

    named<QRadioButton>(dialog, "A database server shared by several computers")->click();
    named<QLineEdit>(dialog, "Server address")->setText("postgresql://sam@/rota?host=" + nowhere.path());
    named<QPushButton>(dialog, "Save")->click();
    ASSERT_TRUE(spinUntil([&] { return status(dialog).startsWith("Could not connect"); })) << status(dialog).toStdString();
    EXPECT_TRUE(status(dialog).startsWith("Could not connect to the database server at " + nowhere.path()))
        << status(dialog).toStdString();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(StorePreference::saved(), "");

    named<QLineEdit>(dialog, "Server address")->setText("mysql://db/rota");
    named<QPushButton>(dialog, "Test Connection")->click();
    ASSERT_TRUE(spinUntil([&] { return status(dialog).contains("is not a database server address"); }))
        << status(dialog).toStdString();
}

// Starting from a saved server address, choosing "This computer" and pressing Save accepts the
// dialog with an empty location and clears the saved preference.
TEST(DataLocationDialog, GoingBackToThisComputerIsSavedAtOnce) {
    ScopedSettings settings;
    StorePreference::save("postgresql://sam@db/rota");
    DataLocationDialog dialog(StorePreference::saved());
    EXPECT_TRUE(named<QRadioButton>(dialog, "A database server shared by several computers")->isChecked());
    EXPECT_EQ(named<QLineEdit>(dialog, "Server address")->text(), "postgresql://sam@db/rota");

    named<QRadioButton>(dialog, "This computer (the data file)")->click();
    named<QPushButton>(dialog, "Save")->click();
    ASSERT_TRUE(spinUntil([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(dialog.location(), "");
    EXPECT_EQ(StorePreference::saved(), "");
}

}  // namespace
