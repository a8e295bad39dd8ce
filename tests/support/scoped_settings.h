#pragma once
// Points the preferences store at a temporary folder for one test and puts
// the program's names and format back after, so a test's choices never reach
// the preferences of the person running the tests.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

class ScopedSettings {
public:
    ScopedSettings()
        : m_format(QSettings::defaultFormat()),
          m_org(QCoreApplication::organizationName()),
          m_app(QCoreApplication::applicationName()) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("PenderakTest"));
        QCoreApplication::setApplicationName(QStringLiteral("CobaluneTest"));
    }
    ~ScopedSettings() {
        QSettings::setDefaultFormat(m_format);
        QCoreApplication::setOrganizationName(m_org);
        QCoreApplication::setApplicationName(m_app);
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    QTemporaryDir m_dir;
    QSettings::Format m_format;
    QString m_org, m_app;
};
