/*
 * Tests the theme service against a real preferences file. Each test points QSettings at an INI
 * file in its own temporary folder, under fixed organisation and application names, so a fresh
 * ThemeService reads only what that test wrote. The helpers read the stored theme_mode through
 * QSettings or straight from disk, and write it with an explicit sync so a service built
 * afterwards sees it. The tests cover the light default, exact-match parsing of the stored text,
 * the order of notifying and storing on toggle, and a toggle whose write cannot land.
 */
#include "services/platform/theme_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test gets its own preferences file in a temporary folder.
class ThemeServiceTest : public ::testing::Test {
protected:
    // The default format and the application identity are process-wide, so they are saved here and
    // restored in TearDown; otherwise later tests would inherit them. setPath sends user-scope INI
    // files into m_dir, so a plain QSettings() resolves to a file inside the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_savedFormat = QSettings::defaultFormat();
        m_savedOrg = QCoreApplication::organizationName();
        m_savedApp = QCoreApplication::applicationName();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("PenderakTest"));
        QCoreApplication::setApplicationName(QStringLiteral("CobaluneTest"));
    }
    void TearDown() override {
        QSettings::setDefaultFormat(m_savedFormat);
        QCoreApplication::setOrganizationName(m_savedOrg);
        QCoreApplication::setApplicationName(m_savedApp);
    }

    // What a later run would read: the preferences file on disk, not this
    // process's cached view of it.
    QString onDisk() const {
        // QSettings().fileName() gives the path a settings object would use. A missing or
        // unreadable file yields an empty text rather than an error, so a contains() check on it
        // simply fails.
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString stored() const { return QSettings().value(QStringLiteral("theme_mode")).toString(); }
    // sync() flushes to disk at once, so a ThemeService created after this call reads the value
    // instead of depending on when QSettings writes on its own.
    void store(const QString& value) {
        QSettings settings;
        settings.setValue(QStringLiteral("theme_mode"), value);
        settings.sync();
    }

    // QTemporaryDir removes its folder, and the preferences file inside it, when the fixture is
    // destroyed after each test.
    QTemporaryDir m_dir;
    QSettings::Format m_savedFormat{};
    QString m_savedOrg, m_savedApp;
};

TEST_F(ThemeServiceTest, StartsLightAndLoadsLightWhenNothingStored) {
    ThemeService service;
    EXPECT_EQ(service.mode(), ThemeMode::light);
    QSignalSpy spy(&service, &ThemeService::modeChanged);
    // load() must emit modeChanged once even when the mode stays light, so listeners learn the
    // loaded mode without a change.
    service.load().waitForFinished();
    EXPECT_EQ(service.mode(), ThemeMode::light);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ThemeMode>(), ThemeMode::light);
}

// Each case stores its text and builds a new service, so no mode carries over between iterations.
// Only lower-case "dark" with nothing around it gives dark; for example, "dark " with a trailing
// space stays light.
TEST_F(ThemeServiceTest, LoadIsDarkOnlyForTheExactTextDark) {
    const struct {
        const char* storedText;
        ThemeMode expected;
    } cases[] = {
        {"dark", ThemeMode::dark}, {"light", ThemeMode::light}, {"Dark", ThemeMode::light},
        {"DARK", ThemeMode::light}, {"dark ", ThemeMode::light}, {"", ThemeMode::light},
    };
    for (const auto& c : cases) {
        store(QString::fromLatin1(c.storedText));
        ThemeService service;
        service.load().waitForFinished();
        EXPECT_EQ(service.mode(), c.expected) << '"' << c.storedText << '"';
    }
}

TEST_F(ThemeServiceTest, ToggleNotifiesBeforeStoringAndPersists) {
    ThemeService service;
    service.load().waitForFinished();
    QString storedWhenNotified = QStringLiteral("unset");
    // The lambda samples the stored value at the moment modeChanged fires. The "unset" start tells
    // "no signal at all" apart from "a signal that saw an empty value".
    QObject::connect(&service, &ThemeService::modeChanged, [&] { storedWhenNotified = stored(); });

    service.toggle().waitForFinished();
    EXPECT_TRUE(service.isDark());
    EXPECT_EQ(storedWhenNotified, QString()) << "listeners hear of the change before it is written";
    EXPECT_EQ(stored(), QStringLiteral("dark"));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("theme_mode=dark"))) << onDisk().toStdString();

    // A second service reading the same file shows that the toggle outlived the first object.
    ThemeService restarted;
    restarted.load().waitForFinished();
    EXPECT_EQ(restarted.mode(), ThemeMode::dark);

    restarted.toggle().waitForFinished();
    EXPECT_EQ(restarted.mode(), ThemeMode::light);
    EXPECT_EQ(stored(), QStringLiteral("light"));
    EXPECT_TRUE(onDisk().contains(QStringLiteral("theme_mode=light"))) << onDisk().toStdString();
}

TEST_F(ThemeServiceTest, FailedWriteKeepsTheNewModeForTheRun) {
    // A folder where the preferences file belongs: the write cannot succeed.
    ASSERT_TRUE(QDir().mkpath(QSettings().fileName()));
    ThemeService service;
    service.load().waitForFinished();
    QSignalSpy spy(&service, &ThemeService::modeChanged);

    // The toggle's future completes without rethrowing the write failure. Meanwhile the in-memory
    // mode still flips and listeners are told exactly once.
    QFuture<void> done = service.toggle();
    EXPECT_NO_THROW(done.waitForFinished());
    EXPECT_EQ(service.mode(), ThemeMode::dark);
    EXPECT_EQ(spy.count(), 1);
    // The folder is still in place, so the write really could not have replaced it with a file.
    EXPECT_TRUE(QFileInfo(QSettings().fileName()).isDir());
}
