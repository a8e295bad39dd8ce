#pragma once
// Reading the maker's update feed: an RSS document whose items carry the
// released versions, either as a "version" element or a "version" attribute
// (in any namespace) of an element of the item.
#include <QByteArray>
#include <QVersionNumber>
#include <optional>

namespace UpdateFeed {
// Feeds larger than this are refused before parsing.
inline constexpr qsizetype maxFeedBytes = 1024 * 1024;

// The highest version the feed lists, or none when it lists none. Throws
// AppError for a feed that is not well-formed XML, declares a DTD (entities
// are never expanded) or is too large.
std::optional<QVersionNumber> newestVersion(const QByteArray& feed);
}  // namespace UpdateFeed
