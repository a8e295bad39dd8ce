#pragma once
// How a record list shows its records: a labelled "View" drop-down of "Cards"
// (the default) and "Compact" (one line a record). Each list keeps its choice
// in the preferences under its own key ("density/staff"), so a list of
// hundreds opens as the manager left it.
#include <QWidget>

class CardListView;
class QComboBox;

class DensityChoice : public QWidget {
    Q_OBJECT
public:
    // accessibleName says which list it sets ("Show staff as").
    DensityChoice(const QString& settingsKey, const QString& accessibleName, CardListView* view,
                  QWidget* parent = nullptr);

    QComboBox* box() const { return m_box; }

private:
    QString m_key;
    QComboBox* m_box;
};
