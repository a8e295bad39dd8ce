#pragma once
// Slot identifier -> value, in the order in which keys were first set.
// Setting an existing key replaces its value in place, as the engine's walks
// over the rota depend on that order.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

template <class V>
class OrderedSlotMap {
public:
    using Entry = std::pair<QString, V>;

    const std::vector<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString& key) const { return m_index.contains(key); }
    void reserve(qsizetype n) {
        m_entries.reserve(size_t(n));
        m_index.reserve(n);
    }

    // The value under key, or nullptr when the key is missing.
    const V* find(const QString& key) const {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_entries[size_t(*it)].second;
    }

    // Sets the key's value; gives the key's position.
    qsizetype set(const QString& key, V value) {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_entries[size_t(*it)].second = std::move(value);
            return *it;
        }
        const qsizetype position = size();
        m_index.insert(key, position);
        m_entries.emplace_back(key, std::move(value));
        return position;
    }

    // Removes the key; the keys after it move up one place.
    bool remove(const QString& key) {
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd()) return false;
        const qsizetype at = *it;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + at);
        for (qsizetype i = at; i < size(); ++i) m_index[m_entries[size_t(i)].first] = i;
        return true;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};
