#pragma once
// The rules that validation and the auto scheduler follow: which blocking
// rules are enforced, the two rest limits, and the order (and so the weight)
// of the scoring rules. Every change is stored at once; a failed store is
// reported and the stored settings are read again, so the screen never shows
// an order the store does not hold.
#include "services/engine/priority_settings.h"
#include "ui/layout/app_screen.h"

#include <QHash>
#include <QWidget>
#include <functional>

class ErrorRetry;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ScoreRuleList;

class PrioritySettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Asks whether to reset; true for "Reset".
    using ResetConfirmation = std::function<bool()>;

    explicit PrioritySettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    void setResetConfirmation(ResetConfirmation confirm) { m_confirmReset = std::move(confirm); }

    bool isLoading() const;
    const PrioritySettings& settings() const { return m_settings; }
    QPushButton* resetButton() const { return m_reset; }
    ErrorRetry* error() const { return m_error; }
    QWidget* currentPage() const;
    QWidget* settingsPage() const { return m_scroll; }
    ScoreRuleList* scoreList() const { return m_scoreList; }
    QCheckBox* blockSwitch(const QString& ruleKey) const;
    QLineEdit* restField(const QString& name) const;

    void resetToDefaults();

private:
    void load();
    void persist();
    void showSettings(const QString& focusKey = {});
    void showScoreRules(const QString& focusKey = {});
    QWidget* blockTile(const PriorityConfig& config);
    QWidget* restParamField(const QString& label, const QString& name);
    void setLoading(bool loading);

    DataService& m_data;
    ResetConfirmation m_confirmReset;
    PrioritySettings m_settings;
    int m_load = 0;

    QPushButton* m_reset = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    ErrorRetry* m_error = nullptr;
    QWidget* m_scroll = nullptr;
    QVBoxLayout* m_blockTiles = nullptr;
    ScoreRuleList* m_scoreList = nullptr;
    QHash<QString, QCheckBox*> m_blockSwitches;
    QHash<QString, QLineEdit*> m_restFields;
};
