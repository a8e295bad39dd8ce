/*
 * Shows a modal warning before a restore: a heading with an orange icon, a summary built from the
 * backup's metadata, a bold line about the automatic prior backup, and Cancel and Replace buttons.
 * summaryLines and collectionLabel are static, so the text can be built without a dialog, and the
 * constructor only lays those lines out, the first at body size and the rest smaller. ask creates
 * the dialog, runs it modally and reports whether it was accepted. Cancel is both the default
 * button and the focused widget, so pressing Enter without choosing does not replace anything.
 */
#include "ui/screens/bulk_upload/restore_confirm_dialog.h"

#include "models/date_text.h"
#include "services/store/collections.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One colour, shared by the warning icon and the Replace button's fill.
constexpr QRgb warningOrange = 0xFFEF6C00;

}  // namespace

// Maps a stored collection name to a plural word for people to read; a name missing from the table
// comes back unchanged, so an unknown collection "x" reads as "x".
QString RestoreConfirmDialog::collectionLabel(const QString& collection) {
    // Function-local static: built on the first call and shared by every later call.
    static const QHash<QString, QString> labels = {
        {Collections::employees, QStringLiteral("staff")},
        {Collections::serviceUsers, QStringLiteral("clients")},
        {Collections::rotaDays, QStringLiteral("published rota days")},
        {Collections::rotaDraftDays, QStringLiteral("draft rota days")},
        {Collections::trainings, QStringLiteral("training sessions")},
        {Collections::complianceRecords, QStringLiteral("compliance records")},
        {Collections::timeOffRequests, QStringLiteral("time-off requests")},
        {Collections::priorityConfigs, QStringLiteral("priority settings")},
        {Collections::shiftPatterns, QStringLiteral("shift patterns")},
        {Collections::locations, QStringLiteral("locations")},
        {Collections::teamLeaderAssignments, QStringLiteral("team leader assignments")},
        {Collections::settings, QStringLiteral("organisation settings")},
    };
    return labels.value(collection, collection);
}

QStringList RestoreConfirmDialog::summaryLines(const BackupInfo& info) {
    const QString when = dateText(info.createdAt, QStringLiteral("ddd dd MMM yyyy, HH:mm"));
    // The first line carries the date, the version and the total documentCount; each later line is
    // one collection, so a count of 12 for employees gives "  • 12 × staff".
    QStringList lines{QStringLiteral("This backup was made on %1 by app version %2, and contains %3 records:")
                          .arg(when, info.appVersion, QString::number(info.documentCount))};
    // Lines follow the iteration order of collectionCounts.
    for (const auto& [collection, count] : info.collectionCounts)
        lines << QStringLiteral("  • %1 × %2").arg(QString::number(count), collectionLabel(collection));
    return lines;
}

RestoreConfirmDialog::RestoreConfirmDialog(const BackupInfo& info, QWidget* parent) : QDialog(parent) {
    const QString title = QStringLiteral("Replace all current data?");
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("warning"), QColor::fromRgb(warningOrange), 28,
                                         devicePixelRatioF()));
    heading->addWidget(icon);
    QLabel* titleLabel = wrappedPlainLabel(title);
    titleLabel->setProperty("textStyle", "titleLarge");
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);

    const QStringList lines = summaryLines(info);
    // summaryLines always begins with the heading, so first() always has a line to return.
    column->addWidget(wrappedPlainLabel(lines.first()));
    // Every line after the heading gets the smaller bodySmall style.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QLabel* line = wrappedPlainLabel(lines[i]);
        line->setProperty("textStyle", "bodySmall");
        column->addWidget(line);
    }
    QLabel* warning = wrappedPlainLabel(QStringLiteral("Everything currently in the app will be replaced. Your current data is "
                                                "backed up automatically first, so this can be undone."));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    column->addSpacing(8);
    column->addWidget(warning);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setProperty("role", "textButton");
    // Cancel is the default and Replace opts out of auto-default, so Enter cancels instead of
    // replacing.
    m_cancel->setDefault(true);
    m_replace = new QPushButton(QStringLiteral("Replace my data"));
    m_replace->setAutoDefault(false);
    // The Replace button gets its own stylesheet in warning orange, so it stands apart from the
    // plain text-style Cancel.
    m_replace->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 8px 21px; "
                                            "border-radius: 18px; }")
                                 .arg(QColor::fromRgb(warningOrange).name()));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_replace);
    column->addSpacing(8);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_replace, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel->setFocus();
}

bool RestoreConfirmDialog::ask(QWidget* parent, const BackupInfo& info) {
    // The dialog lives on the stack; exec blocks in a local event loop until a button or Escape
    // closes it.
    RestoreConfirmDialog dialog(info, parent);
    return dialog.exec() == QDialog::Accepted;
}
