#pragma once

// Play history and play counts of tracks: functions over the caller's connection, for a view or a worker that
// holds its own (TTavrinDataModule's history members are these on the calling thread's connection).
// A play's date is a day number with the time as fraction, from which the caller has taken the session's
// DateDiff; it is bound as a date-time cut to whole seconds (the offset added back), so every engine stores and
// compares the same value whatever the locale.

#include <QDateTime>
#include <QString>

namespace tavrin {

class TAdoConnection;
struct TPlaycounterChanger;

namespace playhistory {

// A history row for the play; failures reach the caller.
void Add(TAdoConnection &ACon, int ADetailID, double ADate);
bool Exists(TAdoConnection &ACon, int ADetailID, double ADate);
// 0 for an unknown track.
int PlayCounter(TAdoConnection &ACon, int ADetailID);
// Short date and long time of the locale (no time at midnight); empty when unknown or not after day 0.
QString LastPlayedText(TAdoConnection &ACon, int ADetailID);
// "<playing-history>", an "<entry value=...>" line per play in date order, "</playing-history>".
QString HistoryXml(TAdoConnection &ACon, int ADetailID);
// The track's counter and last-played date reset and its history removed.
void Clear(TAdoConnection &ACon, int ADetailID);
// One play of the parent's subtrack ASubtrack (0-based) now: its counter, last-played date and a history row,
// in one transaction; APC gets the new count, the previous last play and the earliest play.
void PlaySubtrack(TAdoConnection &ACon, int AParentID, int ASubtrack, TPlaycounterChanger &APC);

// The date-time a history day number stands for: the offset added back, cut to whole seconds.
QDateTime DateTimeOf(double ADate, int ADateDiff);
// The day number (time as fraction) of a date-time, the form Add takes.
double DayNumber(const QDateTime &AWhen);
// The display form of a stored date-time (short date, long time unless it is midnight).
QString PlayedDateText(const QDateTime &AWhen);

} // namespace playhistory

} // namespace tavrin
