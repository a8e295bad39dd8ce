#pragma once
// Before a new person is added under a name already in use (case and spaces
// aside), the manager is asked "A {kind} named {name} already exists. Add
// anyway?". Gives true when no such name is in use or the manager adds anyway.
#include <QString>
#include <QStringList>

class QWidget;

bool addDespiteSameName(QWidget* parent, const QString& kind, const QString& name, const QStringList& namesInUse);
