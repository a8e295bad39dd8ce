#pragma once
// A slot identifier as the manager reads it: "{client} · {day} · {pattern}",
// with " place {k+1}" after the pattern for the second and later place of a shift;
// and a conflict's row, which says who, where and when.
#include "models/models.h"
#include "services/engine/rota_rules_engine.h"

#include <QList>
#include <QString>

QString rotaSlotLabel(const QString& slotId, const QList<ServiceUserModel>& clients,
                      const QList<ShiftPattern>& patterns);

// "{staff} — {client}, {EEE dd MMM} {pattern}: {message}" for a conflict that
// names a slot, "{staff}: {message}" for one that does not.
QString rotaConflictText(const SchedulerWarning& conflict, const QList<ServiceUserModel>& clients,
                         const QList<ShiftPattern>& patterns);
