#pragma once
// The screen shown instead of the main window when the boot fails. It has
// no actions: the user reads, copies the error and quits.
#include <QString>
#include <QWidget>

class StartupFailed : public QWidget {
    Q_OBJECT
public:
    // QSettings key of the support address shown to the user.
    static inline const QString supportAddressSetting = QStringLiteral("support_email");
    static inline const QString defaultSupportAddress = QStringLiteral("support@penderak.example");

    explicit StartupFailed(const QString& error, QWidget* parent = nullptr);

    static QString supportAddress();
    static QString explanation(const QString& supportAddress);
};
