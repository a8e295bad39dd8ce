#pragma once
// One JSON type for the whole program: ordered objects keep the key order of
// stored documents and backups, and whole numbers stay apart from reals
// (2 vs 2.0 decides whether a client is readable; hours are written as 40.0).
#include <nlohmann/json.hpp>
#include <QString>

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }
