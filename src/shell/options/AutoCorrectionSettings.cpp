/*
 * Hands out and replaces two independent registered owners, one per settings interface, through a
 * function template whose static slot is separate for each type.
 */
#include "shell/options/AutoCorrectionSettings.h"
#include "shell/options/FilenameToTagSettings.h"

namespace tavrin {

namespace {

// The owners of rules the options dialog edits, one slot each.
template <typename T> std::unique_ptr<T> &RegisteredOwner()
{
  static std::unique_ptr<T> owner;
  return owner;
}

} // namespace

IAutoCorrectionSettings *AutoCorrectionSettings() { return RegisteredOwner<IAutoCorrectionSettings>().get(); }

void SetAutoCorrectionSettings(std::unique_ptr<IAutoCorrectionSettings> ASettings)
{
  // The assignment destroys the previous owner, so pointers fetched earlier must not be kept; a
  // null argument empties the slot.
  RegisteredOwner<IAutoCorrectionSettings>() = std::move(ASettings);
}

IFilenameToTagSettings *FilenameToTagSettings() { return RegisteredOwner<IFilenameToTagSettings>().get(); }

void SetFilenameToTagSettings(std::unique_ptr<IFilenameToTagSettings> ASettings)
{
  RegisteredOwner<IFilenameToTagSettings>() = std::move(ASettings);
}

} // namespace tavrin
