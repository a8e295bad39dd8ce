// The three operations of the data service over "priority_configs".
#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/data/data_service_support.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QSet>
#include <algorithm>

namespace {

// Waits on the store's future, so it is called only from the pool task in fetchPriorityConfigs.
QList<PriorityConfig> readConfigs(LocalStore& store) {
    const DocList docs = store.getAll(Collections::priorityConfigs).result();
    QList<PriorityConfig> configs;
    configs.reserve(docs.size());
    for (const auto& doc : docs) {
        try {
            configs.append(PriorityConfig::fromMap(doc.data, doc.id));
        } catch (const AppError& e) {
            // Only an AppError is rewrapped with the document's id; any other exception passes
            // through unchanged.
            throw AppError(QStringLiteral("Rule setting \"%1\" in %2 cannot be read: %3")
                               .arg(doc.id, Collections::priorityConfigs, e.message()));
        }
    }
    return configs;
}

DocBatch documentsFor(const QList<PriorityConfig>& configs) {
    DocBatch batch;
    batch.reserve(configs.size());
    // Documents are keyed by ruleKey, so one rule maps to one document.
    for (const auto& c : configs) batch.push_back(StoredDoc{c.ruleKey, c.toMap()});
    return batch;
}

}  // namespace

QFuture<void> DataService::_seedRuleCatalog() {
    QList<PriorityConfig> defaults;
    qint64 level = 0;
    for (const auto& rule : SchedulingRuleCatalog::all()) {
        // alwaysOn rules get no setting, and skipping them leaves no gaps: the stored levels run
        // 0, 1, 2 and so on.
        if (rule.alwaysOn) continue;
        defaults.append(PriorityConfig::defaultFor(rule, level++));
    }
    return DataServiceSupport::putRecords<PriorityConfig>(*m_store, Collections::priorityConfigs,
                                                          documentsFor(defaults));
}

QFuture<QList<PriorityConfig>> DataService::fetchPriorityConfigs() {
    // Runs off the calling thread and waits on the store's own futures, so the
    // read, the seeding and the completion happen strictly one after another.
    return QtConcurrent::run([this, store = m_store]() {
        // Seeding happens only when the collection is completely empty.
        if (store->getAll(Collections::priorityConfigs).result().isEmpty()) _seedRuleCatalog().waitForFinished();
        QList<PriorityConfig> configs = readConfigs(*store);

        QSet<QString> present;
        // base ends as the highest stored level, or 0 if none is positive.
        qint64 base = 0;
        for (const auto& c : configs) {
            present.insert(c.ruleKey);
            base = std::max(base, c.level);
        }
        QList<PriorityConfig> missing;
        for (const auto& rule : SchedulingRuleCatalog::all()) {
            if (rule.alwaysOn || present.contains(rule.ruleKey)) continue;
            // Rules missing from the store go below the stored order: with stored levels 0 to 4
            // and two rules missing, they get levels 5 and 6.
            missing.append(PriorityConfig::defaultFor(rule, base + missing.size() + 1));
        }
        if (!missing.isEmpty()) {
            DataServiceSupport::putRecords<PriorityConfig>(*store, Collections::priorityConfigs, documentsFor(missing))
                .waitForFinished();
            // Read back so that the list returned is what the store now holds.
            configs = readConfigs(*store);
        }
        // stable_sort keeps the store's order among settings with equal levels.
        std::stable_sort(configs.begin(), configs.end(),
                         [](const PriorityConfig& a, const PriorityConfig& b) { return a.level < b.level; });
        return configs;
    });
}

QFuture<void> DataService::saveRuleOrder(const QList<PriorityConfig>& configs) {
    DocBatch batch;
    batch.reserve(configs.size());
    for (qsizetype i = 0; i < configs.size(); ++i) {
        const PriorityConfig& c = configs[i];
        PriorityConfig placed = c;
        // The stored level is replaced by the position in the list.
        placed.level = i;
        // Keyed by ruleKey, falling back to id when ruleKey is empty.
        batch.push_back(StoredDoc{c.ruleKey.isEmpty() ? c.id : c.ruleKey, placed.toMap()});
    }
    return DataServiceSupport::putRecords<PriorityConfig>(*m_store, Collections::priorityConfigs, batch);
}
