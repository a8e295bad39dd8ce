#pragma once
// A compact, toggleable label for filters and choices. A selected chip shows
// a check mark in front of its label unless it has an icon of its own.
#include <QPushButton>

class Chip : public QPushButton {
    Q_OBJECT
public:
    explicit Chip(const QString& label, const QString& iconName = {}, QWidget* parent = nullptr);

private:
    void updateIcon();
    QString m_iconName;
};
