/*
 * Drives a streaming JSON parse of a backup's text, keeping a stack of frames (the top object, the
 * collections object, one collection) to know what each event belongs to. The header members that
 * captureTarget names and, when collecting, each document object go to a JsonValueBuilder until it
 * is complete, and finishCapture then stores them. Everything else is skipped by counting its
 * nesting in m_skipDepth. Collections are recorded in file order with the ids seen in them, and
 * finish turns those id sets into counts once the parse ends.
 */
#include "services/backup/backup_reader.h"

#include <algorithm>

// Both overloads pass this object to the parser as its event handler, so the result and the header
// and collection fields come from the same pass.
bool BackupReader::parse(const char* begin, const char* end) { return finish(Json::sax_parse(begin, end, this)); }

bool BackupReader::parse(std::istream& stream) { return finish(Json::sax_parse(stream, this)); }

bool BackupReader::finish(bool parsed) {
    // Counts come from the id sets, so an id repeated in one collection counts once; e.g. ids a,
    // b, a give a count of 2.
    for (auto& collection : collections) collection.count = qint64(collection.ids.size());
    // False when the parser failed, when an event returned false, or when no object opened at the
    // top.
    return parsed && m_topIsObject;
}

bool BackupReader::key(Json::string_t& k) {
    // While a value is being captured its keys belong to it, and inside skipped parts they are
    // dropped, so m_key holds the latest key at a tracked level.
    if (m_capture) m_capture->key(k);
    else if (m_skipDepth == 0) m_key = std::move(k);
    return true;
}

// Only called in the top frame, so a "format" key inside a collection is never taken as the header
// member.
BackupReader::Target BackupReader::captureTarget() const {
    if (m_key == "format") return Target::format;
    if (m_key == "formatVersion") return Target::formatVersion;
    if (m_key == "appVersion") return Target::appVersion;
    if (m_key == "createdAt") return Target::createdAt;
    return Target::none;
}

bool BackupReader::value(Json&& v) {
    if (m_capture) {
        m_capture->value(std::move(v));
        if (m_capture->complete()) finishCapture();
        return true;
    }
    if (m_skipDepth > 0) return true;
    if (m_frames.empty()) return false;  // the top value is not an object
    switch (m_frames.back()) {
    case Frame::top:
        // The builder is fed this single value and finished straight away, so a scalar header
        // member is stored the same way as an object one.
        if (const Target target = captureTarget(); target != Target::none) {
            m_target = target;
            m_capture.emplace();
            m_capture->value(std::move(v));
            finishCapture();
        } else if (m_key == "collections") {
            // A scalar "collections" drops what an earlier "collections" member gave.
            collections.clear();
            collectionsKind = CollectionsKind::notObject;
        }
        break;
    case Frame::collections:
        // A scalar where a collection's object belongs is still listed, as a collection whose
        // isObject is false.
        beginCollection(false);
        break;
    case Frame::collection:
        documentNotAnObject();
        break;
    }
    return true;
}

bool BackupReader::open(bool isObject) {
    // Depth is counted before any other branch, so the limit also covers captured and skipped
    // parts; returning false stops the parse.
    if (++m_depth > maxDepth) return false;
    if (m_capture) return m_capture->open(isObject);
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return true;
    }
    if (m_frames.empty()) {
        // The first container opened is the top one; an array there fails the parse.
        if (!isObject) return false;
        m_topIsObject = true;
        m_frames.push_back(Frame::top);
        return true;
    }
    switch (m_frames.back()) {
    case Frame::top:
        if (const Target target = captureTarget(); target != Target::none) {
            m_target = target;
            m_capture.emplace();
            // An object or array header member is built by the capture until its matching close
            // completes it.
            m_capture->open(isObject);
        } else if (m_key == "collections") {
            collections.clear();
            collectionsKind = isObject ? CollectionsKind::object : CollectionsKind::notObject;
            if (isObject) m_frames.push_back(Frame::collections);
            else m_skipDepth = 1;
        } else {
            // Any other top-level member, documentCount included, is skipped whole; the counts are
            // taken from the documents themselves.
            m_skipDepth = 1;
        }
        break;
    case Frame::collections:
        beginCollection(isObject);
        if (isObject) m_frames.push_back(Frame::collection);
        else m_skipDepth = 1;
        break;
    case Frame::collection:
        // When counting, each document is recorded by id only and its body skipped, whatever its
        // kind, so no document value is built.
        if (m_mode == Mode::countDocuments) {
            countDocument();
            m_skipDepth = 1;
        } else if (isObject) {
            m_target = Target::document;
            // The document's id, for finishCapture to file the value under.
            m_captureKey = m_key;
            m_capture.emplace();
            m_capture->open(isObject);
        } else {
            documentNotAnObject();
            m_skipDepth = 1;
        }
        break;
    }
    return true;
}

bool BackupReader::close(bool isObject) {
    --m_depth;
    if (m_capture) {
        m_capture->close(isObject);
        // The value is stored only at the close that completes it; inner closes just feed the
        // builder.
        if (m_capture->complete()) finishCapture();
        return true;
    }
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    // Not capturing and not skipping, so this close ends the current frame.
    m_frames.pop_back();
    return true;
}

void BackupReader::finishCapture() {
    Json value = m_capture->take();
    m_capture.reset();
    switch (m_target) {
    case Target::format: format = std::move(value); break;
    case Target::formatVersion: formatVersion = std::move(value); break;
    case Target::appVersion: appVersion = std::move(value); break;
    case Target::createdAt: createdAt = std::move(value); break;
    case Target::document: {
        Collection& collection = collections[m_collection];
        // An id seen again in the same collection keeps its first position but takes the later
        // value; e.g. a:1, b:2, a:3 gives docs a:3, b:2.
        const auto [known, added] = collection.ids.emplace(m_captureKey, collection.docs.size());
        if (added) collection.docs.push_back({fromStd(m_captureKey), std::move(value)});
        else collection.docs[known->second].data = std::move(value);
        break;
    }
    case Target::none: break;
    }
    m_target = Target::none;
}

void BackupReader::beginCollection(bool isObject) {
    const QString name = fromStd(m_key);
    const auto known = std::find_if(collections.begin(), collections.end(),
                                    [&](const Collection& c) { return c.name == name; });
    if (known != collections.end()) {
        // A collection given twice: the later one replaces the earlier in its place.
        *known = Collection{name, isObject, 0, {}, {}};
        m_collection = size_t(known - collections.begin());
    } else {
        collections.push_back(Collection{name, isObject, 0, {}, {}});
        m_collection = collections.size() - 1;
    }
}

// The stored position is 0 because no documents are kept in this mode; only the set of ids
// matters.
void BackupReader::countDocument() { collections[m_collection].ids.emplace(m_key, 0); }

void BackupReader::documentNotAnObject() {
    if (m_mode == Mode::countDocuments) countDocument();
    else if (!notAnObject) notAnObject.emplace(collections[m_collection].name, fromStd(m_key));
}
