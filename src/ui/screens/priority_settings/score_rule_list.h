#pragma once
// The reorderable list of scoring rules: one card per rule with its drag
// handle, position badge, title and description, weight chip and switch.
// A card dragged by its handle lands in the gap where it is dropped;
// Ctrl+Up and Ctrl+Down move the focused card one place.
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

struct ScoreRuleItem {
    QString ruleKey;
    QString title;
    QString description;
    bool enabled = true;
    bool penalty = false;
};

class ScoreRuleCard : public QFrame {
    Q_OBJECT
public:
    ScoreRuleCard(const ScoreRuleItem& item, int position, QWidget* parent = nullptr);
    const QString& ruleKey() const { return m_ruleKey; }
    int position() const { return m_position; }
    QCheckBox* toggle() const { return m_switch; }
    QLabel* badge() const { return m_badge; }
    QLabel* chip() const { return m_chip; }
    QWidget* handle() const { return m_handle; }

signals:
    void moveRequested(int from, int to);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_ruleKey;
    int m_position;
    QWidget* m_handle;
    QLabel* m_badge;
    QLabel* m_chip;
    QCheckBox* m_switch;
    QPoint m_pressAt;
};

class ScoreRuleList : public QWidget {
    Q_OBJECT
public:
    static inline const QString mimeType = QStringLiteral("application/x-cobalune-score-rule");

    explicit ScoreRuleList(QWidget* parent = nullptr);
    // Builds the cards afresh; the card of focusKey takes the focus.
    void setRules(const QList<ScoreRuleItem>& rules, const QString& focusKey = {});
    const QList<ScoreRuleCard*>& cards() const { return m_cards; }
    // The gap (0 .. count) a drop at this point lands in.
    int gapAt(const QPoint& point) const;

signals:
    // Move the rule at `from` into the gap before position `to`.
    void moveRequested(int from, int to);
    void enabledChanged(const QString& ruleKey, bool enabled);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showIndicator(int gap);

    QList<ScoreRuleCard*> m_cards;
    QFrame* m_indicator;
};
