/*
 * Asks whether to add a person whose name is already in use, and returns true straight away when
 * it is not.
 */
#include "ui/widgets/same_name_question.h"

#include "models/name_match.h"
#include "ui/widgets/confirm_dialog.h"

bool addDespiteSameName(QWidget* parent, const QString& kind, const QString& name, const QStringList& namesInUse) {
    const QString existing = NameMatch::sameNameIn(name, namesInUse);
    // An empty result means no name matched, so no question is asked.
    if (existing.isEmpty()) return true;
    return ConfirmDialog::ask(parent, QStringLiteral("Name Already in Use"),
                              QStringLiteral("A %1 named %2 already exists. Add anyway?").arg(kind, existing),
                              QStringLiteral("Add Anyway"));
}
