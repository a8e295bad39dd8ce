#pragma once
// Checks a picked logo before it is copied: the file must decode as an image
// no larger than maxLogoSide on either side, so the profile never points at a
// logo that shows as an empty circle.
#include <QString>
#include <optional>

inline constexpr int maxLogoSide = 4096;

// Why the file cannot serve as the logo, or none when it can.
std::optional<QString> logoProblem(const QString& path);
