#pragma once
// A person's name shortened for narrow places: the rota grid's slots and the
// printed wall rota.
#include <QString>

// "Ann Baker" -> "Ann B."; one word stays as it is.
QString rotaShortName(const QString& name);
