/*
 * Records each variable's earlier state before changing it; the destructor restores records newest
 * first, so a name set twice ends at its first saved state.
 */
#pragma once
// Sets or clears environment variables for one test and puts them back after.
#include <QByteArray>
#include <QtGlobal>
#include <vector>

class ScopedEnv {
public:
    void set(const char* name, const QByteArray* value) {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // A null value clears the variable instead of setting it.
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet) qputenv(it->name, it->value);
            else qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};
