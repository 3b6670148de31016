/*
 * Describes the tag editor's page of the options dialog as a table of rows, each tying a control
 * to a named setting, and registers it together with three links to other pages. The table is
 * built once, at registration, while the links are added by a callback that receives the dialog
 * and layout being built.
 */
#include "tageditor/options/TagEditorOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

namespace {

// The 12 in each row is the number the page is registered under below, so a new row for this page
// needs the same one. Rows come in two kinds: flags under the general caption and colours under
// "Colors".
std::vector<TSettingsControlRow> TagEditorPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  const char *te = " General Settings ";
  // The last argument names the setting as plain text, so the compiler does not notice a
  // misspelling. The prefixes differ from row to row (DTE_, PREFS_, TE_) and cannot be derived
  // from the control's name.
  t.push_back(Flag(12, te, "TESaveID31CheckBox", "Save ID3 v1.1 tag", "DTE_SaveID31"));
  t.push_back(Flag(12, te, "TESaveL32CheckBox", "Save Lyrics3 v2.0 tag", "DTE_SaveL32"));
  t.push_back(Flag(12, te, "TEAutoIncTrackCheckBox", "Auto increase/decrease track number", "DTE_AutoIncTrack"));
  t.push_back(Flag(12, te, "TEAutoTotalTrackCheckBox", "Auto assign total track number", "DTE_AutoTotalTrack"));
  t.push_back(Flag(12, te, "TEAutoOrgFilenameCheckBox", "Auto assign original filename", "DTE_GetOrgFilename"));
  t.push_back(Flag(12, te, "TEAutoPlayCheckBox", "Auto play", "DTE_AutoPlay"));
  t.push_back(Flag(12, te, "TEAutoBPMCheckBox", "Auto calculate BPM", "DTE_AutoBPMActive"));
  t.push_back(Flag(12, te, "TEOnlyUserGenresCheckBox", "Show only user defined genres", "DTE_ShowOnlyUserGenres"));
  t.push_back(Flag(12, te, "TEUseDatabaseDataCheckBox", "Load images and biography from Library", "DTE_LoadDatabaseData"));
  t.push_back(Flag(12, te, "TEUsePreviousDataCheckbox", "Enable Auto-Complete", "DTE_UsePreviousData"));
  t.push_back(Flag(12, te, "SaveTaggingTimeCheckBox", "Save tagging time", "PREFS_SaveTDTG"));
  t.push_back(Flag(12, te, "TEAutoExtractArtistsCheckBox", "Auto extract multiple artists", "DTE_AutoExtractArtists"));
  t.push_back(Flag(12, te, "TEUseGenreInAlbumPaneCheckBox", "Use genre in album information pane", "TE_UseGenreInAlbumPane"));
  t.push_back(Flag(12, te, "TEUsePublisherInAlbumPaneCheckBox", "Use publisher in album information pane",
                   "TE_UsePublisherInAlbumPane"));
  // Colour rows carry a number where flag rows carry a control name; the four here run from 8000
  // to 8003 without a repeat.
  t.push_back(Colour(12, "Colors", 8000, "Locked", "DTE_LockedColor"));
  t.push_back(Colour(12, "Colors", 8001, "Changed", "DTE_ChangedColor"));
  // This is the colour the filename-to-tag host reads when it marks a field it has written.
  t.push_back(Colour(12, "Colors", 8002, "Changed (FN2T)", "DTE_ChangedFN2TColor"));
  t.push_back(Colour(12, "Colors", 8003, "Changed (Download)", "DTE_ChangedDownloadColor"));
  return t;
}

} // namespace

void RegisterTagEditorOptionsPages()
{
  // The callback captures nothing and works only through the APage it is handed, so it can run
  // long after this function has returned. The links appear in the order of the calls.
  RegisterOptionsPage({12, TOptionsGroup::Tools, 0, 86, "Tag Editor", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Filename To Tag settings"), 7);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Auto Correction settings"), 5);
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Sort Order Settings"), 21);
                       }, TagEditorPageRows()});
}

} // namespace tavrin
