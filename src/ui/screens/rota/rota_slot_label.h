#pragma once
// A slot identifier as the manager reads it: "{client} · {day} · {pattern}",
// with " place {k+1}" after the pattern for the second and later place of a shift.
#include "models/models.h"

#include <QList>
#include <QString>

QString rotaSlotLabel(const QString& slotId, const QList<ServiceUserModel>& clients,
                      const QList<ShiftPattern>& patterns);
