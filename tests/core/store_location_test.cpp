// Which store a run uses, and what of its address may be remembered.
#include "services/platform/store_preference.h"
#include "services/store/store_location.h"

#include "support/scoped_env.h"
#include "support/scoped_settings.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StoreLocation, TheCommandLineWinsThenTheEnvironmentThenTheSavedChoice) {
    const QByteArray fromEnvironment = "postgresql://env@db/rota";
    struct Case {
        const char* name;
        QString given;
        const QByteArray* environment;
        QString saved;
        QString chosen;
    };
    const Case cases[] = {
        {"nothing: the data file", {}, nullptr, {}, {}},
        {"saved", {}, nullptr, "postgresql://saved@db/rota", "postgresql://saved@db/rota"},
        {"environment over saved", {}, &fromEnvironment, "postgresql://saved@db/rota", "postgresql://env@db/rota"},
        {"command line over both", "postgresql://cli@db/rota", &fromEnvironment, "postgresql://saved@db/rota",
         "postgresql://cli@db/rota"},
        // A password that found its way into the preferences is not used from there.
        {"saved with a password", {}, nullptr, "postgresql://sam:secret@db/rota", "postgresql://sam@db/rota"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.set("COBALUNE_STORE", c.environment);
        EXPECT_EQ(StoreLocation::chosen(c.given, c.saved), c.chosen) << c.name;
    }
}

TEST(StoreLocation, PasswordsAreRemovedAndEverythingElseKept) {
    struct Case {
        QString given;
        QString kept;
    };
    const Case cases[] = {
        {"postgresql://sam:s3cr%40t@db.example.org:6432/rota?sslmode=verify-full",
         "postgresql://sam@db.example.org:6432/rota?sslmode=verify-full"},
        {"postgres://sam@db/rota?password=x&sslmode=require", "postgres://sam@db/rota?sslmode=require"},
        {"postgresql://db/rota", "postgresql://db/rota"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreLocation::withoutPassword(c.given), c.kept) << c.given.toStdString();
}

TEST(StoreLocation, AnythingButAServerAddressOrNothingIsRefusedSayingWhatToGive) {
    QTemporaryDir dir;
    EXPECT_EQ(awaitError(StoreLocation::open("mysql://db/rota", dir.path())),
              "\"mysql://db/rota\" is not a database server address. Give one such as "
              "postgresql://user@host/database, or none to use the data file on this computer.");
    EXPECT_FALSE(StoreLocation::isServer("/home/sam/rota.db"));
    EXPECT_TRUE(StoreLocation::isServer("postgres://db/rota"));
}

TEST(StorePreference, TheSavedChoiceNeverHoldsAPassword) {
    ScopedSettings settings;
    EXPECT_EQ(StorePreference::saved(), "");
    StorePreference::save("postgresql://sam:secret@db/rota?sslmode=require");
    EXPECT_EQ(StorePreference::saved(), "postgresql://sam@db/rota?sslmode=require");
    EXPECT_FALSE(QSettings().value("store/location").toString().contains("secret"));
    // One written in by hand is not used either.
    QSettings().setValue("store/location", "postgresql://sam:typed@db/rota");
    EXPECT_EQ(StorePreference::saved(), "postgresql://sam@db/rota");
    StorePreference::save("");
    EXPECT_FALSE(QSettings().contains("store/location"));
}

}  // namespace
