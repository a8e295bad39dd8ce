#pragma once
// The heading of a group of fields or cards, with an optional widget (a
// button, a count) at its right end.
#include <QWidget>

class QLabel;

class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QString title() const;

private:
    QLabel* m_title;
};
