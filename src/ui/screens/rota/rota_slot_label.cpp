/*
 * Turns slot identifiers and scheduler conflicts into readable text. rota::splitSlot, given the
 * known patterns, splits an identifier into client, day, pattern and position. The client and
 * pattern names are then looked up by linear search, and an unmatched id is shown unchanged.
 */
#include "ui/screens/rota/rota_slot_label.h"

#include "services/engine/rota_slots.h"

#include <QLocale>

namespace {

const QString unknown = QStringLiteral("?");

QString clientPart(const QString& id, const QList<ServiceUserModel>& clients) {
    // The first client with a matching id wins.
    for (const auto& client : clients)
        if (client.id == id) return client.name;
    return id;
}

// Unreadable day texts are shown as they are stored.
QString dayPart(const QString& text) {
    const auto day = rota::readDay(text);
    // The day is shown as a weekday abbreviation, a two-digit day and a month abbreviation, with
    // C-locale English names.
    return day ? QLocale::c().toString(*day, QStringLiteral("ddd dd MMM")) : text;
}

QString patternPart(const QString& id, const QList<ShiftPattern>& patterns) {
    for (const auto& pattern : patterns)
        if (pattern.id == id) return pattern.name;
    return id;
}

}  // namespace

QString rotaSlotLabel(const QString& slotId, const QList<ServiceUserModel>& clients,
                      const QList<ShiftPattern>& patterns) {
    const rota::SlotParts parts = rota::splitSlot(slotId, rota::KnownPatterns(patterns));
    // Without a day part, the whole identifier is tried as a client id, and the day and pattern
    // show as "?".
    const QString client = clientPart(parts.hasDay ? parts.clientId : slotId, clients);
    const QString day = parts.hasDay ? dayPart(parts.day) : unknown;
    const QString pattern = parts.isSlot ? patternPart(parts.patternId, patterns) : unknown;
    QString label = client + QStringLiteral(" · ") + day + QStringLiteral(" · ") + pattern;
    // Position k is place k + 1 of the shift; people count places from 1.
    if (parts.position > 0) label += QStringLiteral(" place %1").arg(parts.position + 1);
    return label;
}

QString rotaConflictText(const SchedulerWarning& conflict, const QList<ServiceUserModel>& clients,
                         const QList<ShiftPattern>& patterns) {
    const rota::SlotParts parts = rota::splitSlot(conflict.slotId, rota::KnownPatterns(patterns));
    // When the identifier is not a full slot, the text is just "{subject}: {message}".
    if (!parts.isSlot) return conflict.subject + QStringLiteral(": ") + conflict.message;
    return conflict.subject + QStringLiteral(" — ") + clientPart(parts.clientId, clients) + QStringLiteral(", ") +
           dayPart(parts.day) + QLatin1Char(' ') + patternPart(parts.patternId, patterns) + QStringLiteral(": ") +
           conflict.message;
}
