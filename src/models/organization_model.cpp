/*
 * Converts the organisation profile between its stored map and the record. fromMap reads each
 * field through the jsonread helpers and reads the directors one list element at a time. toMap
 * writes everything back in a fixed key order. copyWith gives a copy that differs only in the
 * logo.
 */
#include "models/organization_model.h"

#include "models/app_error.h"
#include "models/json_read.h"

DirectorModel DirectorModel::fromMap(const Json& map) {
    jsonread::requireMap(map, QStringLiteral("A director"));
    DirectorModel d;
    d.name = jsonread::text(map, "name");
    d.role = jsonread::text(map, "role");
    d.photoUrl = jsonread::optionalText(map, "photoUrl");
    return d;
}

Json DirectorModel::toMap() const {
    Json m = Json::object();
    m["name"] = toStd(name);
    m["role"] = toStd(role);
    m["photoUrl"] = jsonread::optionalText(photoUrl);
    return m;
}

// The id comes from the caller, not from the map, even though toMap writes an "id" key.
OrganizationModel OrganizationModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, QStringLiteral("The record"));
    OrganizationModel o;
    o.id = id;
    o.name = jsonread::text(map, "name");
    o.address = jsonread::text(map, "address");
    o.field = jsonread::text(map, "field");
    o.email = jsonread::text(map, "email");
    o.phone = jsonread::text(map, "phone");
    o.website = jsonread::text(map, "website");
    o.logoUrl = jsonread::optionalText(map, "logoUrl");
    // A missing directors list leaves the list empty; each element is read under the label
    // "director 1", "director 2" and so on, counted by ++n.
    if (const Json* directors = jsonread::list(map, "directors")) {
        int n = 0;
        for (const Json& item : *directors)
            o.directors << jsonread::element(QStringLiteral("director %1").arg(++n), item,
                                             [](const Json& m) { return DirectorModel::fromMap(m); });
    }
    o.orgCode = jsonread::text(map, "orgCode");
    return o;
}

Json OrganizationModel::toMap() const {
    Json m = Json::object();
    m["id"] = toStd(id);
    m["name"] = toStd(name);
    m["address"] = toStd(address);
    m["field"] = toStd(field);
    m["email"] = toStd(email);
    m["phone"] = toStd(phone);
    m["website"] = toStd(website);
    m["logoUrl"] = jsonread::optionalText(logoUrl);
    Json list = Json::array();
    for (const DirectorModel& d : directors) list.push_back(d.toMap());
    m["directors"] = std::move(list);
    m["orgCode"] = toStd(orgCode);
    return m;
}

OrganizationModel OrganizationModel::copyWith(const std::optional<QString>& newLogoUrl) const {
    OrganizationModel o = *this;
    // Passing an empty optional clears the logo; every other field is copied unchanged.
    o.logoUrl = newLogoUrl;
    return o;
}
