#pragma once
// How compliance levels and record types are shown. Colours are ARGB values,
// so that this layer needs no GUI types.
#include "models/models.h"
#include "services/engine/compliance_status.h"

#include <QString>

class ComplianceDisplay {
public:
    static QString levelLabel(ComplianceStatusLevel level);
    static quint32 levelColor(ComplianceStatusLevel level);
    static QString typeLabel(ComplianceRecordType type);

    static constexpr quint32 green = 0xFF4CAF50;
    static constexpr quint32 orange = 0xFFFF9800;
    static constexpr quint32 red = 0xFFF44336;
    static constexpr quint32 grey = 0xFF9E9E9E;
};
