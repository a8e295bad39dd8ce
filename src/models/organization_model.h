/*
 * Plain value records read from and written to stored maps; the profile holds its directors as a
 * list of DirectorModel, each converted by its own fromMap and toMap.
 */
#pragma once
// The organisation profile (document "organization" of "settings") and its directors.
#include "models/json.h"

#include <QList>
#include <QString>
#include <optional>

struct DirectorModel {
    QString name;
    QString role;
    std::optional<QString> photoUrl;

    static DirectorModel fromMap(const Json& map);
    Json toMap() const;
};

struct OrganizationModel {
    // Default document id; fromMap replaces it with the caller's id.
    QString id = QStringLiteral("organization");
    QString name;
    QString address;
    QString field;
    QString email;
    QString phone;
    QString website;
    std::optional<QString> logoUrl;
    QList<DirectorModel> directors;
    QString orgCode;

    static OrganizationModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
    OrganizationModel copyWith(const std::optional<QString>& newLogoUrl) const;
};
