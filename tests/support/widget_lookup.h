#pragma once
// Finding widgets the way a screen reader or an outside robot does: by name.
#include <QString>
#include <QWidget>

// The first widget of type T under parent with that accessible name; none
// when there is no such widget.
template <class T>
T* childNamed(QWidget* parent, const QString& accessibleName) {
    for (T* child : parent->findChildren<T*>())
        if (child->accessibleName() == accessibleName) return child;
    return nullptr;
}
