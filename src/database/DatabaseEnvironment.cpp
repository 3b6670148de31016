/*
 * Hands the database layer its message interface, session and settings; the interface sits in one
 * static slot that starts with the journal version and is refilled with it on null.
 */
#include "database/DatabaseEnvironment.h"

#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "database/RegTavrinDatabaseSettings.h"

namespace tavrin {

namespace {

class TJournalUserInterface : public TDatabaseUserInterface
{
public:
  void ShowMessage(TDatabaseMessageKind kind, const QString &text) override
  {
    AddToLog(text, kind == TDatabaseMessageKind::Error ? elError : elInfo);
  }
};

std::unique_ptr<TDatabaseUserInterface> &UiSlot()
{
  static std::unique_ptr<TDatabaseUserInterface> slot = std::make_unique<TJournalUserInterface>();
  return slot;
}

} // namespace

TDatabaseUserInterface &DatabaseUI()
{
  return *UiSlot();
}

// The previous interface is destroyed here, so no reference taken from DatabaseUI may be kept
// across this call.
void SetDatabaseUserInterface(std::unique_ptr<TDatabaseUserInterface> ui)
{
  UiSlot() = ui ? std::move(ui) : std::make_unique<TJournalUserInterface>();
}

TTavrinSession &DbSession()
{
  return *TTavrinSession::GetInstance();
}

TRegTavrinDatabaseSettings &DatabaseSettings()
{
  static TRegTavrinDatabaseSettings settings;
  return settings;
}

} // namespace tavrin
