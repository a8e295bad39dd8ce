#pragma once
// The top of the sidebar: the organisation's logo (or a business icon) in a
// round avatar, its name and "Local edition". Fed by the organisation's
// change stream; "Loading..." until the first profile arrives.
#include "models/organization_model.h"
#include "models/result.h"

#include <QImage>
#include <QWidget>
#include <memory>

class DataService;
class QLabel;
class Subscription;

class OrganizationAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarRadius = 24;
    // Its accessible name until an organisation with a name is shown.
    static inline const QString unnamedText = QStringLiteral("Organisation logo");
    enum class Content { businessIcon, logo, backgroundOnly };

    explicit OrganizationAvatar(int radius = sidebarRadius, QWidget* parent = nullptr);
    void showBusinessIcon();
    // Reads the logo off the UI thread; an unreadable file leaves the background alone.
    void showLogo(const QString& path);
    Content content() const { return m_content; }

signals:
    void logoSettled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content m_content = Content::businessIcon;
    QImage m_logo;
    quint64 m_generation = 0;
};

class OrganizationHeader : public QWidget {
    Q_OBJECT
public:
    static inline const QString loadingText = QStringLiteral("Loading...");

    explicit OrganizationHeader(DataService& data, QWidget* parent = nullptr);
    ~OrganizationHeader() override;

    QString shownName() const;
    OrganizationAvatar* avatar() const { return m_avatar; }

    // One event of the organisation's change stream.
    void applyEvent(const Result<OrganizationModel>& event);

private:
    OrganizationAvatar* m_avatar;
    QLabel* m_name;
    std::unique_ptr<Subscription> m_subscription;
};
