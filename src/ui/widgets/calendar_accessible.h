#pragma once
// How screen readers see a calendar's days (QCalendarWidget). Qt's own table
// reads its weekday columns as "1" to "7", the weekday names as a first row
// of days, and each day as its bare number. Here the day view ("Days") holds
// one table, named by the month it shows: its columns are headed by the
// weekday names ("Monday"), and each day is a cell named by its full date in
// English ("Tuesday 15 December 2026"), disabled outside the calendar's range.
// "Press" on a day picks it as a click does (selection, then clicked()).
//
// Qt's table view tells of its current and selected day by its own numbering
// of children (with its hidden headers counted); the day view answers those
// numbers with the same day cells.

// Gives every calendar's day view made after this call this interface; the
// first call counts.
void installCalendarAccessibility();
