#pragma once
// How screen readers see the candidate picker's list: one list item per
// candidate, named by the staff member, described by the score (and for a
// blocked candidate the reason), disabled when the rules block the
// candidate, as the pointer finds it. Qt's own list rows never report
// disabled, and offer only "Toggle", which selects.
//
// An enabled row offers "Press" (and "Toggle", as the other lists do): either
// emits the view's activated() for that row once the request has been
// answered, so a dialog the choice closes never keeps the reader waiting.
#include <QString>

class QListView;

// Gives the view (made before this call) this accessible interface; the
// view's model says which rows are enabled (Qt::ItemIsEnabled).
void describeCandidatesToAssistiveTechnology(QListView* view);
