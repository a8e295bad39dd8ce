/*
 * Edits the organization's profile. A stream from DataService fills the form once, and the screen
 * then works on local state until save. m_base holds the profile as last loaded or saved plus any
 * uploaded logo, m_storedLogo holds the logo the stored profile names, and m_directors holds the
 * edited director list; edited() lays the line edits over m_base. A logo upload changes only
 * m_base.logoUrl, so it counts as a change until save writes the profile and removes the replaced
 * file. m_busy, m_filled and m_streamFailed together choose the loading, error or form page.
 */
#include "ui/screens/organization_profile/organization_profile_screen.h"

#include "services/data/data_service.h"
#include "ui/layout/organization_header.h"
#include "ui/screens/organization_profile/add_director_dialog.h"
#include "ui/screens/organization_profile/logo_image.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/when_done.h"
#include "ui/widgets/icon_label.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <tuple>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Uses Qt's own dialog rather than the platform one. The filter limits the choice by file name
// only; logoProblem later checks the contents.
QString pickImageFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose Logo"), QString(),
                                        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Compares in order, field by field, so the same directors in another order count as modified.
bool sameDirectors(const QList<DirectorModel>& a, const QList<DirectorModel>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].role != b[i].role || a[i].photoUrl != b[i].photoUrl) return false;
    return true;
}

}  // namespace

OrganizationProfileScreen::OrganizationProfileScreen(DataService& data, QWidget* parent)
    : QWidget(parent), m_data(data), m_pickImage(pickImageFile) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new AppBar(QStringLiteral("Organization Profile"), false, this);
    auto* saveButton = iconButton(QStringLiteral("save"), QStringLiteral("Save"), bar);
    saveButton->setShortcut(QKeySequence::Save);
    connect(saveButton, &QToolButton::clicked, this, &OrganizationProfileScreen::save);
    bar->addAction(saveButton);
    layout->addWidget(bar);

    // Pages are added in the order loading, error, form; showPage and page() turn Page values
    // straight into these indexes.
    m_pages = new QStackedWidget(this);
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    auto* error = plainLabel(QStringLiteral("Error loading profile"));
    error->setAlignment(Qt::AlignCenter);
    error->setAccessibleName(error->text());
    m_pages->addWidget(error);
    m_pages->addWidget(buildForm());
    layout->addWidget(m_pages, 1);

    // Subscribed last, once the form exists, because an event may fill the widgets built above.
    m_subscription = m_data.getOrganizationStream(
        this, [this](const Result<OrganizationModel>& event) { applyEvent(event); });
}

OrganizationProfileScreen::~OrganizationProfileScreen() = default;

QWidget* OrganizationProfileScreen::buildForm() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // The logo with its edit button over the lower right of the circle.
    auto* logoHost = new QWidget(body);
    m_avatar = new OrganizationAvatar(50, logoHost);
    m_avatar->setAccessibleName(QStringLiteral("Organization logo"));
    // The host gets its fixed size before the button is moved, since the move reads its width and
    // height to place the 32-pixel button in the bottom-right corner.
    logoHost->setFixedSize(m_avatar->size());
    auto* changeLogo = iconButton(QStringLiteral("edit"), QStringLiteral("Change Logo"), logoHost);
    changeLogo->setProperty("role", "filledButton");
    changeLogo->setIcon(MaterialIcon::icon(QStringLiteral("edit"), QPalette::HighlightedText));
    changeLogo->setIconSize(QSize(16, 16));
    changeLogo->setFixedSize(32, 32);
    changeLogo->move(logoHost->width() - 32, logoHost->height() - 32);
    connect(changeLogo, &QToolButton::clicked, this, &OrganizationProfileScreen::chooseLogo);
    column->addWidget(logoHost, 0, Qt::AlignHCenter);

    column->addWidget(buildCodeCard());

    // Wraps a new line edit in a FormField and appends it to the column in call order. The pair
    // lets the name keep its FormField for the required-name message.
    auto addField = [&](const QString& label) {
        auto* edit = new QLineEdit(body);
        auto* field = new FormField(label, edit, {}, body);
        column->addWidget(field);
        return std::pair{field, edit};
    };
    column->addWidget(new SectionHeader(QStringLiteral("General Details"), nullptr, body));
    std::tie(m_nameField, m_name) = addField(QStringLiteral("Organization Name"));
    m_field = addField(QStringLiteral("Field (e.g. Healthcare)")).second;
    m_address = addField(QStringLiteral("Address")).second;
    column->addWidget(new SectionHeader(QStringLiteral("Contact Information"), nullptr, body));
    m_email = addField(QStringLiteral("Email")).second;
    m_phone = addField(QStringLiteral("Phone")).second;
    m_website = addField(QStringLiteral("Website")).second;

    auto* addDirectorButton = iconButton(QStringLiteral("add_circle"), QStringLiteral("Add Director"), body);
    connect(addDirectorButton, &QToolButton::clicked, this, [this] {
        AddDirectorDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted) addDirector(dialog.director());
    });
    column->addWidget(new SectionHeader(QStringLiteral("Directors"), addDirectorButton, body));
    m_directorList = new QVBoxLayout;
    m_directorList->setSpacing(8);
    column->addLayout(m_directorList);
    column->addStretch();

    scroll->setWidget(body);
    return scroll;
}

QWidget* OrganizationProfileScreen::buildCodeCard() {
    auto* card = new Card;
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new IconLabel(QStringLiteral("badge"), QPalette::Highlight, 28, card);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* title = plainLabel(QStringLiteral("Staff Portal Organization Code"), card);
    title->setProperty("textStyle", "titleMedium");
    texts->addWidget(title);
    m_code = plainLabel({}, card);
    m_code->setObjectName(QStringLiteral("organizationCode"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_code);
    row->addLayout(texts, 1);
    m_copyCode = iconButton(QStringLiteral("content_copy"), QStringLiteral("Copy code"), card);
    connect(m_copyCode, &QToolButton::clicked, this, [this] {
        // Copies m_base.orgCode rather than the label text, so the placeholder text is never
        // copied.
        QApplication::clipboard()->setText(m_base.orgCode);
        MessageBar::show(this, QStringLiteral("Code copied."));
    });
    row->addWidget(m_copyCode);
    card->contentLayout()->addLayout(row);
    return card;
}

// Only the first good event fills the form, so later ones do not overwrite edits in progress. A
// failure at any time shows the error page, and a later success shows the form again.
void OrganizationProfileScreen::applyEvent(const Result<OrganizationModel>& event) {
    m_streamFailed = !event.ok();
    if (event.ok() && !m_filled) fill(event.value());
    showPage();
}

void OrganizationProfileScreen::fill(const OrganizationModel& profile) {
    // m_storedLogo starts equal to m_base.logoUrl, so an untouched profile is not modified.
    m_filled = true;
    m_base = profile;
    m_storedLogo = profile.logoUrl;
    m_directors = profile.directors;
    m_name->setText(profile.name);
    m_address->setText(profile.address);
    m_field->setText(profile.field);
    m_email->setText(profile.email);
    m_phone->setText(profile.phone);
    m_website->setText(profile.website);
    showLogo();
    showCode();
    rebuildDirectors();
}

OrganizationProfileScreen::Page OrganizationProfileScreen::page() const {
    return Page(m_pages->currentIndex());
}

// Busy comes first, then an unfilled form waits on loading until the first event. A failed stream
// shows the error page even after the form was filled.
void OrganizationProfileScreen::showPage() {
    if (m_busy || (!m_filled && !m_streamFailed)) m_pages->setCurrentIndex(int(Page::loading));
    else if (m_streamFailed) m_pages->setCurrentIndex(int(Page::error));
    else m_pages->setCurrentIndex(int(Page::form));
}

void OrganizationProfileScreen::setBusy(bool busy) {
    m_busy = busy;
    showPage();
}

void OrganizationProfileScreen::showLogo() {
    // An unset logo and an empty one both show the business icon.
    if (m_base.logoUrl && !m_base.logoUrl->isEmpty()) m_avatar->showLogo(*m_base.logoUrl);
    else m_avatar->showBusinessIcon();
}

void OrganizationProfileScreen::showCode() {
    const bool hasCode = !m_base.orgCode.isEmpty();
    m_code->setText(hasCode ? m_base.orgCode : QStringLiteral("Not yet generated"));
    m_code->setAccessibleName(m_code->text());
    // A label styled only by the application's sheet gets back the font it had when first
    // polished whenever the theme changes; with a sheet of its own it keeps the font set here.
    m_code->setProperty("textStyle", hasCode ? QVariant() : QVariant(QStringLiteral("muted")));
    m_code->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: %1;").arg(hasCode ? 700 : 400));
    QFont font = m_code->font();
    // Absolute spacing of 2 pixels spreads the code's characters; the placeholder gets none.
    font.setLetterSpacing(QFont::AbsoluteSpacing, hasCode ? 2 : 0);
    m_code->setFont(font);
    // Hidden while there is no code to copy.
    m_copyCode->setVisible(hasCode);
}

void OrganizationProfileScreen::rebuildDirectors() {
    // Deletes every card before rebuilding; the loop ends when takeAt returns null on the empty
    // layout.
    while (QLayoutItem* item = m_directorList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_directors.size(); ++i) {
        const DirectorModel& director = m_directors[i];
        auto* card = new Card;
        card->setAccessibleName(QStringLiteral("%1, %2").arg(director.name, director.role));
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new InitialBadge(director.name, 40, card));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plainLabel(director.name, card);
        name->setProperty("textStyle", "titleMedium");
        texts->addWidget(name);
        auto* role = plainLabel(director.role, card);
        role->setProperty("textStyle", "muted");
        texts->addWidget(role);
        row->addLayout(texts, 1);
        auto* remove = iconButton(QStringLiteral("delete"), QStringLiteral("Remove %1").arg(director.name), card);
        remove->setIcon(MaterialIcon::icon(QStringLiteral("delete"), QColor::fromRgba(AppTheme::current().error)));
        // Each button captures its position i. Cards are rebuilt on every add or remove, so
        // positions match the list, and removeDirector checks the range as well.
        connect(remove, &QToolButton::clicked, this, [this, i] { removeDirector(i); });
        row->addWidget(remove);
        card->contentLayout()->addLayout(row);
        m_directorList->addWidget(card);
    }
}

void OrganizationProfileScreen::addDirector(const DirectorModel& director) {
    m_directors.append(director);
    rebuildDirectors();
}

void OrganizationProfileScreen::removeDirector(int index) {
    if (index < 0 || index >= m_directors.size()) return;
    m_directors.removeAt(index);
    rebuildDirectors();
}

// Starts from m_base, so fields without an editor, such as the code and the logo, pass through
// unchanged.
OrganizationModel OrganizationProfileScreen::edited() const {
    OrganizationModel profile = m_base;
    profile.name = m_name->text();
    profile.address = m_address->text();
    profile.field = m_field->text();
    profile.email = m_email->text();
    profile.phone = m_phone->text();
    profile.website = m_website->text();
    profile.directors = m_directors;
    return profile;
}

// Before the first fill, nothing counts as changed. The logo is checked by comparing m_base with
// m_storedLogo, because edited() copies the logo from m_base. For example, uploading a logo sets
// only m_base.logoUrl, so the profile stays modified until save stores it.
bool OrganizationProfileScreen::isModified() const {
    if (!m_filled) return false;
    const OrganizationModel now = edited();
    return m_base.logoUrl != m_storedLogo || now.name != m_base.name || now.address != m_base.address ||
           now.field != m_base.field || now.email != m_base.email || now.phone != m_base.phone ||
           now.website != m_base.website || !sameDirectors(now.directors, m_base.directors);
}

// Returns true to let the user leave: at once when nothing changed, otherwise only if they choose
// Discard.
bool OrganizationProfileScreen::confirmLeave() {
    return !isModified() ||
           ConfirmDialog::ask(this, QStringLiteral("Discard changes?"),
                              QStringLiteral("The organization profile has changes that are not saved."),
                              QStringLiteral("Discard"), true);
}

// An empty path means the picker was cancelled. A file problem is reported without ever going
// busy.
void OrganizationProfileScreen::chooseLogo() {
    if (m_busy || !m_filled) return;
    const QString picked = m_pickImage(this);
    if (picked.isEmpty()) return;
    if (const std::optional<QString> problem = logoProblem(picked)) {
        MessageBar::show(this, QStringLiteral("Error uploading logo: ") + *problem, MessageKind::error);
        return;
    }
    setBusy(true);
    whenDone(
        m_data.uploadOrganizationLogo(picked), this,
        [this](const QString& copy) {
            m_base.logoUrl = copy;
            showLogo();
            setBusy(false);
        },
        [this](const QString& error) {
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Error uploading logo: ") + error, MessageKind::error);
        });
}

// Only the name is required; its message is cleared on each attempt that passes.
void OrganizationProfileScreen::save() {
    if (m_busy || !m_filled) return;
    if (m_name->text().isEmpty()) {
        m_nameField->setMessage(QStringLiteral("Name is required"));
        m_name->setFocus();
        return;
    }
    m_nameField->setMessage({});
    // Captured now and copied into the continuation, which makes it the new m_base that isModified
    // compares against.
    const OrganizationModel profile = edited();
    setBusy(true);
    whenDone(
        m_data.updateOrganization(profile), this,
        [this, profile] {
            // The logo the stored profile named before this save, read before m_storedLogo is
            // updated.
            const std::optional<QString> replaced = m_storedLogo;
            m_base = profile;
            m_storedLogo = profile.logoUrl;
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Profile Saved!"), MessageKind::success);
            // The profile no longer names the old file; a removal that fails
            // leaves an unused file and nothing else.
            if (replaced && replaced != profile.logoUrl) m_data.removeOrganizationLogo(*replaced);
        },
        [this](const QString& error) {
            // On failure, m_base is untouched, so the form still counts as modified.
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Error saving: ") + error, MessageKind::error);
        });
}
