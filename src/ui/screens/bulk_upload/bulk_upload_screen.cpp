/*
 * Builds the bulk data page: a scrolling column of action cards for workbook templates and
 * imports, backup export and restore, and deleting all staff or clients. Each card's button starts
 * one asynchronous job from ExcelService, BackupService or DataService. setBusy shows the progress
 * strip and disables every card button until that job's success or failure continuation clears it.
 * File choosers, confirmations and opening a file go through the m_prompts callbacks set in the
 * constructor, never through direct dialog calls. Results and errors are reported with MessageBar.
 */
#include "ui/screens/bulk_upload/bulk_upload_screen.h"

#include "models/app_error.h"
#include "services/backup/backup_service.h"
#include "services/data/data_service.h"
#include "services/platform/app_paths.h"
#include "services/workbook/excel_service.h"
#include "ui/screens/bulk_upload/note_panel.h"
#include "ui/screens/bulk_upload/restore_confirm_dialog.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/screen_bar.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

namespace {

// The action cards' colours, by name: blue, deep purple, indigo, teal, green,
// orange, red and dark red; the warning card and the tip use the error and
// light orange colours.
constexpr QRgb blue = 0xFF1E88E5, deepPurple = 0xFF5E35B1, indigo = 0xFF3949AB, teal = 0xFF00897B,
               green = 0xFF43A047, orange = 0xFFFB8C00, red = 0xFFE53935, darkRed = 0xFFB71C1C,
               tipFill = 0xFFFFF3E0, tipText = 0xFF6D4C41, tipTextDark = 0xFFFFE0B2;

// The rows an import passed over, a line each, the first few only; empty
// when none were.
QString skippedRowsText(const SkippedRows& skipped) {
    // Example: total 7 with 5 listed rows gives a heading line, five bullet lines and a last line
    // "…and 2 more.". A total of 1 uses the singular heading.
    if (skipped.total == 0) return {};
    QStringList lines{skipped.total == 1 ? QStringLiteral("1 row was skipped:")
                                         : QStringLiteral("%1 rows were skipped:").arg(skipped.total)};
    for (const SkippedRow& row : skipped.listed)
        lines << QStringLiteral("• %1 row %2: %3.").arg(row.sheet, QString::number(row.row), row.reason);
    // rest counts rows the total includes but the list leaves out. Nothing is added when every
    // skipped row is listed.
    if (const qsizetype rest = skipped.total - skipped.listed.size(); rest > 0)
        lines << QStringLiteral("…and %1 more.").arg(rest);
    return lines.join(u'\n');
}

// An import's result: what was stored, then what was passed over. A message
// that lists skipped rows stays until it is dismissed, so it can be read.
void showImported(QWidget* screen, const QString& stored, const SkippedRows& skipped, int durationMs) {
    // With nothing skipped, the message lasts durationMs. Otherwise the skipped list is appended
    // on new lines and the message stays until its Dismiss action is used.
    const QString passedOver = skippedRowsText(skipped);
    if (passedOver.isEmpty()) {
        MessageBar::show(screen, stored, MessageKind::success, durationMs);
        return;
    }
    MessageBar::show(screen, stored + u'\n' + passedOver, MessageKind::success, MessageBar::untilDismissed,
                     MessageAction{QStringLiteral("Dismiss"), {}});
}

// Filters for the file dialogs: backups are .json files, imports are .xlsx workbooks.
const QString jsonFilter = QStringLiteral("Backup files (*.json)");
const QString xlsxFilter = QStringLiteral("Excel workbooks (*.xlsx)");

// Help shown by the bar's help button. Its claims about import order, duplicates and automatic
// backups are user text and are not checked in this file.
HelpTopic helpTopic() {
    return {QStringLiteral("Bulk Data Operations"),
            {{QStringLiteral("Recommended flow"),
              QStringLiteral("1. Download the sample template. 2. Replace the example rows with your data (keep the "
                             "headers). 3. Import Full Workbook — sheets are processed in the right order so staff "
                             "names referenced by clients and training resolve correctly.")},
             {QStringLiteral("Formats"),
              QStringLiteral("Dates: yyyy-MM-dd or dd/MM/yyyy. Times: 24-hour HH:mm. Lists (groups, holidays, staff "
                             "names): separate entries with \";\". Important Dates: \"date | Type | Requirement\", "
                             "entries separated by \";\" — see the template's README sheet for examples.")},
             {QStringLiteral("Duplicates"),
              QStringLiteral("Rows whose name already exists in the app are skipped, so importing the same file twice "
                             "is safe.")},
             {QStringLiteral("Backup & Restore — read this one"),
              QStringLiteral("Everything lives on THIS computer. There is no cloud copy, so if the machine is lost, "
                             "stolen or fails, the rota goes with it. The app writes an automatic backup on every "
                             "launch (keeping the last 10), but those sit on the same disk — they save you from a "
                             "mistake, not from losing the computer.\n\nUse Export Backup regularly and keep the file "
                             "somewhere else: a cloud drive, a network share, or a USB stick.")},
             {QStringLiteral("Restoring"),
              QStringLiteral("Restore shows you when the backup was made and what it contains before anything changes, "
                             "then REPLACES all current data with it (it does not merge). Your existing data is backed "
                             "up automatically first, so restoring the wrong file can itself be undone.")},
             {QStringLiteral("Danger zone"),
              QStringLiteral("The delete actions permanently remove ALL staff or ALL clients for this organisation. "
                             "They cannot be undone — export a backup first.")}}};
}

// Labels are plain text, so names or messages with markup characters show literally. textStyle is
// a dynamic property for the program's style sheet to match; here it is "hint" or unset.
QLabel* plainLabel(const QString& text, const char* textStyle = nullptr) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (textStyle) label->setProperty("textStyle", textStyle);
    return label;
}

// An optional colour is applied through a style sheet, as used for the maintenance heading.
QLabel* sectionTitle(const QString& text, std::optional<QRgb> colour = std::nullopt) {
    QLabel* label = plainLabel(text);
    QFont font = label->font();
    font.setPixelSize(20);
    font.setBold(true);
    label->setFont(font);
    if (colour) label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgb(*colour).name()));
    return label;
}

// The tip keeps its light orange in light mode; in dark mode it is a dark
// orange tint of the card colour with light orange text.
NoteColours tipColours(const ColorScheme& scheme) {
    // Light mode uses the fixed tip colours unchanged.
    if (!scheme.dark) return {QColor::fromRgb(tipFill), QColor::fromRgb(tipText)};
    const QColor base = QColor::fromRgb(scheme.surfaceContainerLow);
    const QColor tint = QColor::fromRgb(orange);
    constexpr double share = 0.2;
    // Each channel is 80% card colour and 20% orange. For example, a card channel of 30 and an
    // orange channel of 250 give qRound(24 + 50) = 74.
    const auto mix = [&](int a, int b) { return qRound(a * (1 - share) + b * share); };
    return {QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue())),
            QColor::fromRgb(tipTextDark)};
}

// The warning panel takes the theme's error container pair, so it follows light and dark mode.
NoteColours warningColours(const ColorScheme& scheme) {
    return {QColor::fromRgb(scheme.errorContainer), QColor::fromRgb(scheme.onErrorContainer)};
}

// The extension check ignores case: "backup" becomes "backup.json", and "Backup.JSON" is kept as
// typed.
QString withJsonExtension(const QString& path) {
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".json");
}

}  // namespace

// ExcelService is created per screen over the same data service. The backup service is left unset
// until backups() first needs it.
BulkUploadScreen::BulkUploadScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), m_data(context.data), m_excel(std::make_unique<ExcelService>(context.data)) {
    setObjectName(QStringLiteral("bulkUploadScreen"));
    // Open dialogs start in the documents folder and use Qt's own dialog, not the platform one.
    m_prompts.openFile = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, AppPaths::documentsDirectory(), filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    // Save dialogs start at the proposed path, which already carries the folder and file name.
    m_prompts.saveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, proposed, filter, nullptr, QFileDialog::DontUseNativeDialog);
    };
    // Bulk deletes confirm with destructive styling and a "Delete All" button.
    m_prompts.confirmDelete = [this](const QString& message) {
        return ConfirmDialog::ask(this, QStringLiteral("Confirm Bulk Delete"), message, QStringLiteral("Delete All"),
                                  true);
    };
    // Restore asks through a dialog that shows the inspected backup's details.
    m_prompts.confirmRestore = [this](const BackupInfo& info) { return RestoreConfirmDialog::ask(this, info); };
    // Opening a file hands it to the desktop as a local file URL.
    m_prompts.openExternally = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ScreenBar(QStringLiteral("Bulk Data Operations"));
    bar->addAction(new HelpButton(helpTopic()));
    column->addWidget(bar);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildBody());
    column->addWidget(scroll, 1);
}

BulkUploadScreen::~BulkUploadScreen() = default;

// Cards sit in a column at most 1000 pixels wide inside the scroll area, in rows of two.
QWidget* BulkUploadScreen::buildBody() {
    auto* outer = new QWidget;
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(24, 8, 24, 24);
    auto* body = new QWidget;
    body->setMaximumWidth(1000);
    centre->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QLabel* heading = plainLabel(QStringLiteral("Bulk Management"));
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(plainLabel(QStringLiteral("Upload, download, or clear your database using Excel and tools."), "hint"));

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("busyProgress"));
    m_progress->setAccessibleName(QStringLiteral("Working"));
    // A range of 0 to 0 makes the bar indeterminate, since job progress is not reported.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    QSizePolicy keepSpace = m_progress->sizePolicy();
    // The hidden bar keeps its 4-pixel space, so the cards do not shift when a job starts or ends.
    keepSpace.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepSpace);
    m_progress->hide();
    column->addWidget(m_progress);

    // Each call adds a new row widget with a horizontal layout to the column. actionCard later
    // casts that layout back to QHBoxLayout to place cards in it.
    const auto row = [column] {
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        column->addWidget(line);
        return line;
    };

    column->addWidget(sectionTitle(QStringLiteral("Data Import & Templates")));
    QWidget* first = row();
    connect(actionCard(first, QStringLiteral("download"), QStringLiteral("Step 1: Get Template"),
                       QStringLiteral("Download the sample workbook covering every dataset: Staff (groups, holidays), "
                                      "Clients (regular staff, important dates), Shifts and Training — with a README "
                                      "sheet explaining the formats."),
                       QStringLiteral("Download Sample Template"), blue),
            &QPushButton::clicked, this, &BulkUploadScreen::generateTemplate);
    connect(actionCard(first, QStringLiteral("library_add"), QStringLiteral("Step 2: Import Full Workbook"),
                       QStringLiteral("Import every sheet in one go, in the right order (Shifts → Staff → Clients → "
                                      "Training) so client \"Regular Staff\" and training assignments resolve "
                                      "correctly."),
                       QStringLiteral("Import Full Workbook"), deepPurple),
            &QPushButton::clicked, this, &BulkUploadScreen::importWorkbook);
    QWidget* second = row();
    connect(actionCard(second, QStringLiteral("badge"), QStringLiteral("Import Staff Only"),
                       QStringLiteral("Import just the \"Staff\" sheet: roles, contract details, groups, holidays and "
                                      "credentials."),
                       QStringLiteral("Import Staff"), indigo),
            &QPushButton::clicked, this, &BulkUploadScreen::importStaff);
    connect(actionCard(second, QStringLiteral("accessible"), QStringLiteral("Import Clients Only"),
                       QStringLiteral("Import just the \"Clients\" sheet: staffing needs, groups, regular staff and "
                                      "important dates. Import staff first so names resolve."),
                       QStringLiteral("Import Clients"), teal),
            &QPushButton::clicked, this, &BulkUploadScreen::importClients);

    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Backup & Restore")));
    column->addWidget(new NotePanel(
        QStringLiteral("shield"),
        QStringLiteral("All your data lives on THIS computer only. If it is lost, stolen or fails, the rota goes with "
                       "it. The app backs itself up automatically on every launch, but those copies sit on the same "
                       "disk — export a backup somewhere else (cloud drive, USB stick) regularly."),
        warningColours));
    QWidget* third = row();
    connect(actionCard(third, QStringLiteral("save_alt"), QStringLiteral("Export Backup"),
                       QStringLiteral("Save everything — staff, clients, rotas, availability, training and settings — "
                                      "into one file you choose. Keep it off this machine."),
                       QStringLiteral("Export Backup"), green),
            &QPushButton::clicked, this, &BulkUploadScreen::exportBackup);
    connect(actionCard(third, QStringLiteral("restore"), QStringLiteral("Restore Backup"),
                       QStringLiteral("Replace ALL current data with a backup file. You get to see what the backup "
                                      "holds first, and your current data is saved automatically before it is "
                                      "replaced."),
                       QStringLiteral("Restore Backup"), orange),
            &QPushButton::clicked, this, &BulkUploadScreen::restoreBackup);

    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Database Maintenance"), red));
    QWidget* fourth = row();
    connect(actionCard(fourth, QStringLiteral("person_remove"), QStringLiteral("Clear Staff"),
                       QStringLiteral("Permanently delete all staff records from the database. Use with caution."),
                       QStringLiteral("Delete All Staff"), red),
            &QPushButton::clicked, this, &BulkUploadScreen::deleteAllStaff);
    connect(actionCard(fourth, QStringLiteral("group_remove"), QStringLiteral("Clear Clients"),
                       QStringLiteral("Permanently delete all service user records. This may affect existing rota "
                                      "assignments."),
                       QStringLiteral("Delete All Clients"), darkRed),
            &QPushButton::clicked, this, &BulkUploadScreen::deleteAllClients);
    // The maintenance row gets a third stretch of factor 1 beside its two cards. Its cards are
    // therefore narrower than the two cards in the rows above.
    static_cast<QHBoxLayout*>(fourth->layout())->addStretch(1);

    column->addSpacing(8);
    column->addWidget(new NotePanel(QStringLiteral("lightbulb"),
                                QStringLiteral("Database Maintenance Tip: Always download a template/export of your "
                                               "current data before performing bulk deletes to ensure you have a "
                                               "backup."),
                                tipColours));
    column->addStretch();
    return outer;
}

QPushButton* BulkUploadScreen::actionCard(QWidget* row, const QString& icon, const QString& title,
                                          const QString& description, const QString& buttonLabel, QRgb colour) {
    // One colour drives the icon, its backdrop and the button, both enabled and disabled.
    const QColor tint = QColor::fromRgb(colour);
    auto* card = new Card;
    card->setAccessibleName(title);
    auto* iconBox = new QLabel;
    iconBox->setFixedSize(48, 48);
    iconBox->setAlignment(Qt::AlignCenter);
    QColor light = tint;
    // The backdrop is the colour at 15% opacity. HexArgb keeps that alpha in the style sheet
    // value.
    light.setAlphaF(0.15);
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(light.name(QColor::HexArgb)));
    iconBox->setPixmap(MaterialIcon::pixmap(icon, tint, 28, iconBox->devicePixelRatioF()));
    card->contentLayout()->addWidget(iconBox);
    QLabel* titleLabel = plainLabel(title);
    QFont bold = titleLabel->font();
    bold.setPixelSize(18);
    bold.setBold(true);
    titleLabel->setFont(bold);
    card->contentLayout()->addWidget(titleLabel);
    QLabel* text = plainLabel(description, "hint");
    card->contentLayout()->addWidget(text, 1);
    auto* button = new QPushButton(MaterialIcon::icon(QStringLiteral("bolt"), Qt::white), buttonLabel);
    button->setAccessibleName(buttonLabel);
    button->setAccessibleDescription(description);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                         "padding: 10px; font-weight: 600; } QPushButton:disabled { background: %2; }")
                              .arg(tint.name(), tint.lighter(160).name()));
    card->contentLayout()->addWidget(button);
    // The row's layout must be a QHBoxLayout, which the row lambda in buildBody guarantees.
    static_cast<QHBoxLayout*>(row->layout())->addWidget(card, 1);
    // Registering the button lets setBusy disable it and lets button() find it by label.
    m_buttons.append(button);
    return button;
}

// Finds the first card button whose text equals the label exactly, or nullptr if no button
// matches.
QPushButton* BulkUploadScreen::button(const QString& label) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == label) return b;
    return nullptr;
}

void BulkUploadScreen::setBusy(bool busy) {
    m_busy = busy;
    m_progress->setVisible(busy);
    // Every card button is switched together, so only one job can be started from this page at a
    // time.
    for (QPushButton* b : std::as_const(m_buttons)) b->setEnabled(!busy);
}

BackupService& BulkUploadScreen::backups() {
    if (!m_backups) {
        // The data service holds the store for the whole run, longer than any
        // screen or its jobs, so the backup service only borrows it.
        const std::shared_ptr<LocalStore> borrowed(std::shared_ptr<LocalStore>(), &m_data.store());
        // Built on first use with the program version and the automatic backups folder under the
        // data directory, then reused for the rest of the screen's life.
        m_backups = std::make_unique<BackupService>(borrowed, QString::fromLatin1(AppPaths::appVersion),
                                                    AppPaths::backupsDirectory(AppPaths::dataDirectory()));
    }
    return *m_backups;
}

void BulkUploadScreen::generateTemplate() {
    setBusy(true);
    ExcelService::generateBulkUploadTemplate()
        .then(this,
              [this](const std::optional<QString>& path) {
                  setBusy(false);
                  // An empty result ends quietly once busy is cleared.
                  if (!path) return;
                  const QString written = *path;
                  // The Open action captures copies of the callback and the path, so it does not
                  // reach back into the screen.
                  const auto open = m_prompts.openExternally;
                  MessageBar::show(this, QStringLiteral("Template generated at: %1").arg(written), MessageKind::success,
                                   MessageBar::untilDismissed,
                                   MessageAction{QStringLiteral("Open"), [open, written] { open(written); }});
              })
        .onFailed(this, [this] {
            setBusy(false);
            MessageBar::showError(this, errorMessage(std::current_exception()));
        });
}

void BulkUploadScreen::importWorkbook() {
    const QString path = m_prompts.openFile(QStringLiteral("Import Full Workbook"), xlsxFilter);
    // A cancelled chooser returns an empty path and starts nothing.
    if (path.isEmpty()) return;
    setBusy(true);
    m_excel->importWorkbook(path)
        .then(this,
              [this](const WorkbookImport& result) {
                  setBusy(false);
                  // An import that reports no counts shows no message.
                  if (result.counts.empty()) return;
                  QStringList parts;
                  // Each entry becomes "count label", joined with " · ". For example, counts of 3
                  // and 2 read "3 A · 2 B" for labels A and B.
                  for (const auto& [label, count] : result.counts) parts << QStringLiteral("%1 %2").arg(count).arg(label);
                  showImported(this, QStringLiteral("Workbook imported: %1").arg(parts.join(QStringLiteral(" · "))),
                               result.skipped, 5000);
              })
        .onFailed(this, [this] {
            setBusy(false);
            MessageBar::showError(this, errorMessage(std::current_exception()));
        });
}

void BulkUploadScreen::importStaff() {
    const QString path = m_prompts.openFile(QStringLiteral("Import Staff"), xlsxFilter);
    // The chosen path goes straight to the staff import. The message reports the imported count
    // and any skipped rows.
    setBusy(true);
    m_excel->importEmployees(path)
        .then(this,
              [this](const SheetImport& result) {
                  setBusy(false);
                  showImported(this, QStringLiteral("Successfully imported %1 employees.").arg(result.count),
                               result.skipped, MessageBar::defaultDurationMs);
              })
        .onFailed(this, [this] {
            setBusy(false);
            MessageBar::showError(this, errorMessage(std::current_exception()));
        });
}

void BulkUploadScreen::importClients() {
    const QString path = m_prompts.openFile(QStringLiteral("Import Clients"), xlsxFilter);
    // Same shape as importStaff, for the clients sheet only.
    setBusy(true);
    m_excel->importServiceUsers(path)
        .then(this,
              [this](const SheetImport& result) {
                  setBusy(false);
                  showImported(this, QStringLiteral("Successfully imported %1 clients.").arg(result.count),
                               result.skipped, MessageBar::defaultDurationMs);
              })
        .onFailed(this, [this] {
            setBusy(false);
            MessageBar::showError(this, errorMessage(std::current_exception()));
        });
}

void BulkUploadScreen::exportBackup() {
    // The documents folder, never the automatic backups folder, whose pruning would delete the export.
    const QString proposed = QDir(AppPaths::documentsDirectory())
                                 .filePath(QStringLiteral("rota-backup-%1.json")
                                               .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    const QString chosen = m_prompts.saveFile(QStringLiteral("Save rota backup"), proposed, jsonFilter);
    if (chosen.isEmpty()) return;
    // The extension is added after the dialog, so a name typed without it still writes a .json
    // file.
    const QString path = withJsonExtension(chosen);
    setBusy(true);
    backups()
        .exportToFile(path)
        .then(this,
              [this, path](qint64 count) {
                  setBusy(false);
                  // The message names how many records were written and where.
                  MessageBar::show(this, QStringLiteral("Backed up %1 records to %2").arg(count).arg(path),
                                   MessageKind::success, 6000);
              })
        .onFailed(this, [this] {
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Backup failed: %1").arg(errorMessage(std::current_exception())),
                             MessageKind::error);
        });
}

void BulkUploadScreen::restoreBackup() {
    const QString path = m_prompts.openFile(QStringLiteral("Restore Backup"), jsonFilter);
    if (path.isEmpty()) return;
    setBusy(true);
    // Shared failure handler. It reads std::current_exception, so it is only called from inside an
    // onFailed continuation.
    const auto fail = [this] {
        setBusy(false);
        MessageBar::show(this, QStringLiteral("Restore failed: %1").arg(errorMessage(std::current_exception())),
                         MessageKind::error);
    };
    backups()
        .inspectFile(path)
        .then(this,
              [this, path, fail](const BackupInfo& info) {
                  // Nothing is restored until the user has seen the inspected details and agreed.
                  // Declining only clears busy.
                  if (!m_prompts.confirmRestore(info)) {
                      setBusy(false);
                      return;
                  }
                  // The restore starts only after a successful inspection of the same path. Its
                  // failures go to fail through its own onFailed.
                  backups()
                      .restoreFile(path)
                      .then(this,
                            [this](const BackupInfo& restored) {
                                setBusy(false);
                                MessageBar::show(this,
                                                 QStringLiteral("Restored %1 records. Reopen a screen to see the "
                                                                "restored data.")
                                                     .arg(restored.documentCount),
                                                 MessageKind::success, 6000);
                            })
                      .onFailed(this, fail);
              })
        .onFailed(this,
                  [this](const BackupFormatException& refused) {
                      setBusy(false);
                      MessageBar::show(this, refused.message(), MessageKind::error);
                  })
        .onFailed(this, fail);
}

void BulkUploadScreen::deleteAllStaff() { deleteAll(true); }
void BulkUploadScreen::deleteAllClients() { deleteAll(false); }

void BulkUploadScreen::deleteAll(bool staff) {
    // One function serves both deletes. The flag picks the word used in the prompts, the backup's
    // label and the delete call.
    const QString what = staff ? QStringLiteral("staff") : QStringLiteral("clients");
    if (!m_prompts.confirmDelete(
            QStringLiteral("Are you sure you want to delete ALL %1? This action cannot be undone.").arg(what)))
        return;
    setBusy(true);
    // A restore of this backup undoes the delete; without it nothing is deleted.
    backups()
        .writeAutomaticBackup(staff ? QStringLiteral("before-delete-staff") : QStringLiteral("before-delete-clients"))
        .then(this,
              [this, staff, what](const QString& backup) {
                  (staff ? m_data.deleteAllEmployees() : m_data.deleteAllServiceUsers())
                      .then(this,
                            [this, what, backup] {
                                setBusy(false);
                                // The success message names the backup that was written, so the
                                // user can find the file to restore from.
                                MessageBar::show(this,
                                                 QStringLiteral("Successfully deleted all %1. A backup was saved "
                                                                "first: %2")
                                                     .arg(what, backup),
                                                 MessageKind::error);
                            })
                      .onFailed(this, [this] {
                          setBusy(false);
                          MessageBar::showError(this, errorMessage(std::current_exception()));
                      });
              })
        .onFailed(this, [this, what] {
            setBusy(false);
            MessageBar::show(this,
                             QStringLiteral("Nothing was deleted: the backup before deleting all %1 could not be "
                                            "written (%2).")
                                 .arg(what, errorMessage(std::current_exception())),
                             MessageKind::error);
        });
}
