#pragma once
// A rounded, slightly raised surface that groups related content. Put the
// content in contentLayout().
#include <QFrame>

class QVBoxLayout;

class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_layout; }

private:
    QVBoxLayout* m_layout;
};
