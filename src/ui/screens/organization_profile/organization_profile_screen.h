#pragma once
// The organisation's profile: name and details, logo, staff-portal code and
// directors. The fields are filled from the first profile of the stream, so
// later deliveries never overwrite what the manager is typing; nothing is
// stored until Save. A picked logo is copied to a new file, which only a
// save makes the profile's logo; the replaced file is removed after that.
#include "models/organization_model.h"
#include "models/result.h"
#include "ui/layout/leave_guard.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DataService;
class FormField;
class OrganizationAvatar;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Subscription;

class OrganizationProfileScreen : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    // Gives the picked file's path, or an empty text when cancelled.
    using ImagePicker = std::function<QString(QWidget* parent)>;
    enum class Page { loading, error, form };

    explicit OrganizationProfileScreen(DataService& data, QWidget* parent = nullptr);
    ~OrganizationProfileScreen() override;

    // Tests replace Qt's file dialog.
    void setImagePicker(ImagePicker picker) { m_pickImage = std::move(picker); }

    bool confirmLeave() override;
    // Fields, directors or logo differ from what is stored.
    bool isModified() const;
    Page page() const;
    // The logo the next save stores.
    std::optional<QString> logoUrl() const { return m_base.logoUrl; }
    const QList<DirectorModel>& directors() const { return m_directors; }

    void chooseLogo();
    void save();
    void addDirector(const DirectorModel& director);
    void removeDirector(int index);

private:
    void applyEvent(const Result<OrganizationModel>& event);
    void fill(const OrganizationModel& profile);
    void setBusy(bool busy);
    void showPage();
    void showLogo();
    void showCode();
    void rebuildDirectors();
    OrganizationModel edited() const;
    QWidget* buildForm();
    QWidget* buildCodeCard();

    DataService& m_data;
    ImagePicker m_pickImage;
    std::unique_ptr<Subscription> m_subscription;

    // The profile as first received, changed since only by a new logo.
    OrganizationModel m_base;
    // The logo file the stored profile names; removed once a save replaces it.
    std::optional<QString> m_storedLogo;
    QList<DirectorModel> m_directors;
    bool m_filled = false;
    bool m_busy = false;
    bool m_streamFailed = false;

    QStackedWidget* m_pages;
    OrganizationAvatar* m_avatar;
    QLabel* m_code;
    QToolButton* m_copyCode;
    FormField* m_nameField;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_field;
    QLineEdit* m_email;
    QLineEdit* m_phone;
    QLineEdit* m_website;
    QVBoxLayout* m_directorList;
};
