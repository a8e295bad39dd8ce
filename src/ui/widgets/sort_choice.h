#pragma once
// The order of one record list: a labelled drop-down of "Name A–Z" (the
// default), "Recently added" and "Stored order" that sorts the list's proxy.
// Each list keeps its choice in the preferences under its own key
// ("sort/staff"), so it is the same the next time the list is shown.
#include "ui/widgets/record_filter_proxy.h"

#include <QWidget>

class QComboBox;

class SortChoice : public QWidget {
    Q_OBJECT
public:
    // accessibleName says which list it sorts ("Sort staff by").
    SortChoice(const QString& settingsKey, const QString& accessibleName, RecordFilterProxy* proxy,
               QWidget* parent = nullptr);

    QComboBox* box() const { return m_box; }

private:
    QString m_key;
    QComboBox* m_box;
};
