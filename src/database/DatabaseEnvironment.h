#pragma once

// What the database layer takes from the rest of the program: the session and the settings store of core, and
// the one thing it cannot reach from below, the messages shown to the user, behind a small interface that the
// program registers at start-up (tests register a recorder).

#include <QString>

#include <memory>

namespace tavrin {

class TTavrinSession;
class TRegTavrinDatabaseSettings;

// The messages the user sees (error and information boxes).
enum class TDatabaseMessageKind { Error, Information };
class TDatabaseUserInterface
{
public:
  virtual ~TDatabaseUserInterface() = default;
  virtual void ShowMessage(TDatabaseMessageKind kind, const QString &text) = 0;
  // The start-up splash line (or the status bar when there is no splash).
  virtual void UpdateSplashText(const QString &) {}
};

// Without a registered interface, messages go to the journal (errors at error level) so that none is lost.
TDatabaseUserInterface &DatabaseUI();
// Setting nullptr puts the journal back.
void SetDatabaseUserInterface(std::unique_ptr<TDatabaseUserInterface> ui);

// The program's session: the engine of the open database, the parameters workers connect with, the day offset
// and the other values every thread reads.
TTavrinSession &DbSession();
// The database values of the settings store.
TRegTavrinDatabaseSettings &DatabaseSettings();

} // namespace tavrin
