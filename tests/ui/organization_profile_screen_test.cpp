// The organisation profile: filled once from the stream, stored only by
// Save, directors, the staff-portal code and the logo that changes nothing
// stored until the profile is saved.
#include "services/data/data_service.h"
#include "support/store_test_support.h"
#include "ui/layout/organization_header.h"
#include "ui/screens/organization_profile/add_director_dialog.h"
#include "ui/screens/organization_profile/organization_profile_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/message_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary store wrapped in a DataService, plus a separate temporary
// directory for the files handed to the logo picker, so picked files and uploaded logos live
// apart.
struct OrganizationProfileTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
    QTemporaryDir pictures;

    // Opens the screen at 800×900 and waits for its form page; EXPECT is used instead of ASSERT
    // because ASSERT cannot appear in a function that returns a value.
    std::unique_ptr<OrganizationProfileScreen> open() {
        auto screen = std::make_unique<OrganizationProfileScreen>(data);
        screen->resize(800, 900);
        screen->show();
        EXPECT_TRUE(spinUntil([&] { return screen->page() == OrganizationProfileScreen::Page::form; }));
        return screen;
    }
    // Looks fields up by accessible name, the label a user hears; a miss records a non-fatal
    // failure and returns nullptr.
    static QLineEdit* field(QWidget& screen, const QString& label) {
        for (auto* edit : screen.findChildren<QLineEdit*>())
            if (edit->accessibleName() == label) return edit;
        ADD_FAILURE() << "no field " << label.toStdString();
        return nullptr;
    }
    static QToolButton* button(QWidget& screen, const QString& name) {
        for (auto* b : screen.findChildren<QToolButton*>())
            if (b->accessibleName() == name) return b;
        ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }
    // Reads the organization document straight from the store, bypassing the screen; with no
    // document it returns a null Json, which tests check with is_null().
    Json stored() {
        const auto doc = await(temp.store->getById(Collections::settings, "organization"));
        return doc ? doc->data : Json();
    }
    // Writes an 8×8 red PNG into the pictures directory and returns its path; reusing a name
    // overwrites the earlier file.
    QString picture(const QString& name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Tests read the store right after this returns, so they rely on the screen leaving the form
    // page while saving and coming back once the save is done.
    void saveAndWait(OrganizationProfileScreen& screen) {
        QTest::mouseClick(button(screen, "Save"), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return screen.page() == OrganizationProfileScreen::Page::form; }));
    }
};

}  // namespace

TEST_F(OrganizationProfileTest, AnEmptyStoreOpensBlankAndSavingWithANameCreatesTheProfile) {
    auto screen = open();
    EXPECT_EQ(screen->findChild<QLabel*>("organizationCode")->text(), "Not yet generated");
    EXPECT_FALSE(button(*screen, "Copy code")->isVisible());
    EXPECT_EQ(field(*screen, "Organization Name")->text(), "");

    // Without a name nothing is stored.
    QTest::mouseClick(button(*screen, "Save"), Qt::LeftButton);
    // Gives a save that should not happen time to reach the store before the store is checked to
    // be empty.
    spinFor(100);
    EXPECT_TRUE(screen->findChild<QLabel*>("fieldMessage")->isVisible());
    EXPECT_EQ(screen->findChild<QLabel*>("fieldMessage")->text(), "Name is required");
    EXPECT_TRUE(stored().is_null());

    QTest::keyClicks(field(*screen, "Organization Name"), "Riverside Care");
    QTest::keyClicks(field(*screen, "Email"), "office@riverside.example");
    // A director with an empty name shows "?" in its initial badge, and is stored with an empty
    // name and a null photoUrl.
    screen->addDirector({"", "Chair", std::nullopt});
    EXPECT_EQ(screen->findChild<InitialBadge*>()->text(), "?");
    EXPECT_TRUE(screen->isModified());
    saveAndWait(*screen);
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Profile Saved!");
    const Json profile = stored();
    EXPECT_EQ(profile["name"], "Riverside Care");
    EXPECT_EQ(profile["email"], "office@riverside.example");
    EXPECT_EQ(profile["directors"], Json::parse(R"([{"name":"","role":"Chair","photoUrl":null}])"));
    EXPECT_TRUE(profile["logoUrl"].is_null());
    EXPECT_FALSE(screen->isModified());
}

// The profile is stored before the screen opens, so the screen's first delivery fills the form
// with it.
TEST_F(OrganizationProfileTest, SavingKeepsTheCodeAndLaterDeliveriesDoNotOverwriteTyping) {
    await(data.updateOrganization(OrganizationModel::fromMap(
        Json::parse(R"({"name":"Old","orgCode":"AB12CD","directors":[{"name":"Dee","role":"CEO"}]})"), "organization")));
    auto screen = open();
    EXPECT_EQ(screen->findChild<QLabel*>("organizationCode")->text(), "AB12CD");
    QTest::mouseClick(button(*screen, "Copy code"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "AB12CD");
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Code copied.");

    field(*screen, "Organization Name")->setText("New name");
    // A second profile is written straight into the store after typing; because the form is filled
    // only once, the typed name must survive this later delivery.
    await(temp.store->put(Collections::settings, "organization", Json::parse(R"({"name":"Elsewhere","orgCode":"ZZ"})")));
    spinFor(100);
    EXPECT_EQ(field(*screen, "Organization Name")->text(), "New name");

    QTest::mouseClick(button(*screen, "Remove Dee"), Qt::LeftButton);
    EXPECT_TRUE(screen->directors().isEmpty());
    saveAndWait(*screen);
    EXPECT_EQ(stored()["name"], "New name");
    // Save writes back the code from the first delivery, AB12CD, not the later ZZ.
    EXPECT_EQ(stored()["orgCode"], "AB12CD");
    EXPECT_EQ(stored()["directors"], Json::array());
}

// Applying a theme restyles widgets; the code label must keep its 16-pixel bold font with letter
// spacing 2 through both a dark and a light switch.
TEST_F(OrganizationProfileTest, TheCodeKeepsItsTypeWhenTheThemeChanges) {
    await(data.updateOrganization(
        OrganizationModel::fromMap(Json::parse(R"({"name":"Oak","orgCode":"AB12CD"})"), "organization")));
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    applyTheme(app, ThemeMode::light);
    auto screen = open();
    const QLabel* code = screen->findChild<QLabel*>("organizationCode");
    ASSERT_EQ(code->text(), "AB12CD");
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        applyTheme(app, mode);
        EXPECT_EQ(code->font().pixelSize(), 16);
        EXPECT_TRUE(code->font().bold());
        EXPECT_EQ(code->font().letterSpacing(), 2);
    }
}

TEST_F(OrganizationProfileTest, AddDirectorNeedsANameAndARole) {
    AddDirectorDialog dialog;
    auto fields = dialog.findChildren<QLineEdit*>();
    // The dialog has exactly two line edits, name first and role second; Add stays disabled until
    // both hold text.
    ASSERT_EQ(fields.size(), 2);
    QTest::keyClicks(fields[0], "Dee");
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    QTest::keyClicks(fields[1], "Director");
    ASSERT_TRUE(dialog.addButton()->isEnabled());
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.director().name, "Dee");
    EXPECT_EQ(dialog.director().role, "Director");
}

// The old logo is uploaded through the service so it lives where uploads are kept; the copy of the
// new pick is then expected in that same directory.
TEST_F(OrganizationProfileTest, APickedLogoIsStoredOnlyBySaveWhichThenRemovesTheOldFile) {
    const QString oldLogo = await(data.uploadOrganizationLogo(picture("old.png")));
    OrganizationModel profile;
    profile.name = "Riverside Care";
    profile.logoUrl = oldLogo;
    await(data.updateOrganization(profile));

    auto screen = open();
    screen->setImagePicker([&](QWidget*) { return picture("new.png"); });
    QTest::mouseClick(button(*screen, "Change Logo"), Qt::LeftButton);
    // Both conditions are awaited because the pick is handled asynchronously: logoUrl must move
    // off the old path and the screen must be back on its form page.
    ASSERT_TRUE(spinUntil([&] { return screen->logoUrl() != oldLogo && screen->page() == OrganizationProfileScreen::Page::form; }));
    const QString copy = *screen->logoUrl();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(oldLogo).absolutePath());
    // Nothing stored yet: the sidebar still reads the old logo.
    EXPECT_EQ(stored()["logoUrl"], toStd(oldLogo));
    EXPECT_TRUE(QFile::exists(oldLogo));

    saveAndWait(*screen);
    EXPECT_EQ(stored()["logoUrl"], toStd(copy));
    // The old file is removed after Save has stored the copy's path, and possibly after Save
    // returns, hence the wait.
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(oldLogo); }));
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(OrganizationProfileTest, AnUnreadableOrOversizedLogoIsRefusedAndTheStoredOneKept) {
    const QString oldLogo = await(data.uploadOrganizationLogo(picture("old.png")));
    OrganizationModel profile;
    profile.name = "Riverside Care";
    profile.logoUrl = oldLogo;
    await(data.updateOrganization(profile));
    // Writes raw bytes under a .png name, so the extension alone cannot make a file readable as an
    // image.
    const auto written = [&](const QString& name, const QByteArray& bytes) {
        QFile file(pictures.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Format_Mono keeps a 9000×1 or 2×4097 file small while one side still exceeds the 4096-pixel
    // limit.
    const auto sized = [&](const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        EXPECT_TRUE(image.save(pictures.filePath(name), "PNG"));
        return pictures.filePath(name);
    };
    QFile good(picture("whole.png"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The first 40 bytes of a valid PNG make a file that starts like an image but cannot be
    // decoded.
    const QByteArray cut = good.readAll().left(40);
    const std::pair<QString, QString> cases[] = {
        {written("notes.png", "just some text"), "Error uploading logo: the file is not an image that can be read"},
        {written("cut.png", cut), "Error uploading logo: the file is not an image that can be read"},
        {sized("wide.png", 9000, 1), "Error uploading logo: the image is 9000 × 1 pixels; choose one of at most 4096 × 4096"},
        {sized("tall.png", 2, 4097), "Error uploading logo: the image is 2 × 4097 pixels; choose one of at most 4096 × 4096"},
    };
    auto screen = open();
    for (const auto& [path, message] : cases) {
        // The init-capture rebinds this case's path so the picker returns it while this loop
        // iteration runs.
        screen->setImagePicker([&path = path](QWidget*) { return path; });
        QTest::mouseClick(button(*screen, "Change Logo"), Qt::LeftButton);
        EXPECT_TRUE(spinUntil([&, &message = message] {
            const MessageBar* bar = MessageBar::current(screen.get());
            return bar && bar->text() == message;
        })) << message.toStdString();
        EXPECT_EQ(screen->logoUrl(), oldLogo);
    }
    // No refused pick marks the screen modified, so the Save that follows writes the old logo
    // again.
    EXPECT_FALSE(screen->isModified());
    saveAndWait(*screen);
    EXPECT_EQ(stored()["logoUrl"], toStd(oldLogo));
    EXPECT_TRUE(QFile::exists(oldLogo));
    // Exactly one file remains beside the old logo's directory entry, so no refused pick left a
    // copy behind.
    EXPECT_EQ(QDir(QFileInfo(oldLogo).absolutePath()).entryList(QDir::Files).size(), 1);

    // An image at the largest size is taken.
    screen->setImagePicker([&](QWidget*) { return sized("edge.png", 4096, 1); });
    QTest::mouseClick(button(*screen, "Change Logo"), Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return screen->logoUrl() != oldLogo; }));
}

// The header reads the stored profile, so after the screen is gone its avatar shows whether
// anything reached the store.
TEST_F(OrganizationProfileTest, LeavingWithAnUnsavedLogoChangesNothingStored) {
    OrganizationModel profile;
    profile.name = "Riverside Care";
    await(data.updateOrganization(profile));
    OrganizationHeader header(data);
    {
        auto screen = open();
        screen->setImagePicker([&](QWidget*) { return picture("new.png"); });
        screen->chooseLogo();
        ASSERT_TRUE(spinUntil([&] { return screen->logoUrl().has_value(); }));
        EXPECT_TRUE(screen->isModified());
        // Leaving asks first; "Discard" lets it go.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* discard = w->findChild<QPushButton*>(); discard && w->isVisible() && w->windowTitle() == "Discard changes?")
                    for (auto* b : w->findChildren<QPushButton*>())
                        if (b->text() == "Discard") b->click();
        });
        EXPECT_TRUE(screen->confirmLeave());
    }
    spinFor(100);
    EXPECT_TRUE(stored()["logoUrl"].is_null());
    // With no stored logo the header's avatar falls back to its business icon.
    EXPECT_EQ(header.avatar()->content(), OrganizationAvatar::Content::businessIcon);
}

TEST_F(OrganizationProfileTest, FailuresAreShownAndKeepTheEdits) {
    auto screen = open();
    screen->setImagePicker([&](QWidget*) {
        QFile text(pictures.filePath("notes.txt"));
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        return text.fileName();
    });
    screen->chooseLogo();
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(screen.get()) != nullptr; }));
    // A .txt file gets the unsupported-type message, unlike the unreadable .png files, which get
    // the unreadable-image message.
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Error uploading logo: unsupported image type");
    EXPECT_FALSE(screen->logoUrl().has_value());

    // Plants a failure on writing the organization document, so Save reports the planted message
    // instead of storing.
    failInsertOf(temp.databasePath(), Collections::settings, "organization");
    field(*screen, "Organization Name")->setText("Riverside Care");
    saveAndWait(*screen);
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(screen.get())->text().startsWith("Error saving"); }));
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Error saving: Planted failure");
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    // The typed name stays in the field after the failed save, so nothing is lost to the error.
    EXPECT_EQ(field(*screen, "Organization Name")->text(), "Riverside Care");
}
