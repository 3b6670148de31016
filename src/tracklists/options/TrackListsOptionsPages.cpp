/*
 * Builds the page's control rows and registers them under Views. Rows and page both carry the
 * number 23, so a change to one has to be made in the other.
 */
#include "tracklists/options/TrackListsOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"

namespace tavrin {

namespace {

std::vector<TSettingsControlRow> FileBrowserPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  t.push_back(Text(23, "", "FBExtensionsEdit", "Additional file types to display", "DBE_FBExtensions"));
  // Both folder lists pass the same "\r\n" and folder-list kind; the extensions above are a plain
  // text row.
  t.push_back(Lines(23, "", "FBPathsListBox", "Selected Extra Paths:", "DBE_FBExtraPaths", "\r\n", true, R::FolderList));
  t.push_back(Lines(23, "", "FBExcludedPathsListBox", "Excluded Paths", "DBE_FBExcludePaths", "\r\n", true, R::FolderList));
  t.push_back(Colour(23, "", 6000, "Display files not in library in the following color:", "DBE_FBNotInDBColor"));
  t.push_back(Flag(23, "", "FBCheckDBCheckBox", "Check if files exists in the Database", "DBE_FBPerformDBCheck"));
  return t;
}

} // namespace

void RegisterTrackListsOptionsPages()
{
  // The rows are built anew by this call, before the page is registered.
  RegisterOptionsPage({23, TOptionsGroup::Views, 30, 82, "File Browser", {}, FileBrowserPageRows()});
}

} // namespace tavrin
