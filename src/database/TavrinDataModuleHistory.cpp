// The main data module's play history and play counts: the functions of database/PlayHistory.h on the calling
// thread's connection.

#include "database/TavrinDataModule.h"

#include "foundation/Journal.h"
#include "database/PlayHistory.h"

namespace tavrin {

// UpdateIPodFields calls this with an offset of 0, as its date needs no shift, and relies on
// getting whole seconds back.
QDateTime TTavrinDataModule::HistoryDateTime(double ADate, int ADateDiff)
{
  return playhistory::DateTimeOf(ADate, ADateDiff);
}

QString TTavrinDataModule::PlayedDateText(const QDateTime &AWhen) { return playhistory::PlayedDateText(AWhen); }

double TTavrinDataModule::DayNumber(const QDateTime &AWhen) { return playhistory::DayNumber(AWhen); }

// Errors are logged and go no further, so a play that cannot be recorded does not stop the caller.
void TTavrinDataModule::AddToHistory(int ADetailID, double ADate, TAdoConnection *ACon)
{
  try {
    TConnectionLease con = CallerConnection(ACon);
    playhistory::Add(*con, ADetailID, ADate);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("AddToHistory: ") + e.Message(), elError);
  }
}

// Lets errors through, unlike AddToHistory: false has to mean that no such play is stored, not
// that the history could not be read.
bool TTavrinDataModule::HistoryExistsForItem(int ADetailID, double ADate, TAdoConnection *ACon)
{
  TConnectionLease con = CallerConnection(ACon);
  return playhistory::Exists(*con, ADetailID, ADate);
}

int TTavrinDataModule::GetPlaycounterForFileByID(int ADetailID)
{
  // A null argument leaves the choice to CallerConnection: the main connection on the main thread,
  // a separate one elsewhere.
  TConnectionLease con = CallerConnection(nullptr);
  return playhistory::PlayCounter(*con, ADetailID);
}

QString TTavrinDataModule::GetLastPlayedForFileByID(int ADetailID)
{
  TConnectionLease con = CallerConnection(nullptr);
  return playhistory::LastPlayedText(*con, ADetailID);
}

QString TTavrinDataModule::GetPlayingHistoryForDetailID(int ADetailID)
{
  // The lease is inside the try as well, so a connection that cannot be opened still ends in a
  // well-formed document.
  try {
    TConnectionLease con = CallerConnection(nullptr);
    return playhistory::HistoryXml(*con, ADetailID);
  } catch (const Exception &e) {
    // No connection: the document without entries, as for a failed query.
    AddToLog(QStringLiteral("GetPlayingHistoryForDetailID: ") + e.Message(), elError);
    return QStringLiteral("<playing-history>\n</playing-history>");
  }
}

void TTavrinDataModule::ClearPlayingHistory(int AID)
{
  TConnectionLease con = CallerConnection(nullptr);
  playhistory::Clear(*con, AID);
}

void TTavrinDataModule::UpdateSubtrackPlaycount(int AParentID, int ASubtrack, TPlaycounterChanger &APC)
{
  // A transaction already open on the main connection ends the method here: nothing is counted and
  // APC is not handed on.
  if (FConnection.InTransaction())
    return;
  TConnectionLease con = CallerConnection(nullptr);
  playhistory::PlaySubtrack(*con, AParentID, ASubtrack, APC);
}

} // namespace tavrin
