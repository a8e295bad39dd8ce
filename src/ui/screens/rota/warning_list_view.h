#pragma once
// A list of findings (conflicts, slots the scheduler could not fill): an
// icon, a title and an optional subtitle per row. Rows that name a slot can
// be chosen with a click or Enter, and the view then emits slotChosen.
#include <QList>
#include <QListView>
#include <QString>

struct WarningRow {
    QString title;
    QString subtitle;  // empty: a one-line row
    QString slotId;    // empty: the row names no slot and cannot be chosen
};

class WarningListView : public QListView {
    Q_OBJECT
public:
    // iconName: the row's leading icon, drawn in red; rows with a slot show a locate icon at the right.
    explicit WarningListView(const QString& iconName, QWidget* parent = nullptr);

    void setRows(QList<WarningRow> rows);
    int rowHeight() const;

signals:
    void slotChosen(const QString& slotId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QModelIndex& index);
};
