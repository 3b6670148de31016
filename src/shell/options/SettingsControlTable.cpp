/*
 * Turns stored settings into the values the options dialog's controls show, and back, driven by
 * one table of rows. MakeRows lists the shell's rows; BuiltControlTable adds those of the
 * registered pages, indexes them by object name and pairs them with their catalogue rows, again
 * whenever the registration count changes. Load passes a row's value through ReadStored and
 * ToControl into a map keyed by object name, and Save takes it back through ToStored and
 * WriteStored. Rows with neither a raw key nor a catalogue row are skipped by both. The built
 * tables are static data used without a lock, so calls must not overlap between threads.
 */
#include "shell/options/SettingsControlTable.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"

#include "core/settings/RegTavrin.h"
#include "foundation/Journal.h"

#include <algorithm>
#include <deque>

namespace tavrin {

namespace {

using K = TControlKind;

// The objects are blank because Named puts each radio button's name in by position. It reads one
// entry here per name passed, so a row must not name more buttons than there are entries.
const std::vector<TControlChoice> kTrayModes = {
    {"", "Taskbar only", 0}, {"", "System tray only", 1}, {"", "Taskbar and system tray", 2}};

// Shared by two List rows. A list is a single control named by its row, so its choices need no
// object names of their own.
const std::vector<TControlChoice> kDoubleClick = {{"", "Analyse MP3 files", 0},
                                                  {"", "Edit tags", 1},
                                                  {"", "Default Enqueing option", 2},
                                                  {"", "Execute Default External Application", 3}};

// Builds the shell's rows from nothing on each call. The first argument of a row is its page id,
// which must match an id in the page list for the row to belong to a listed page. Rows hold bare
// character pointers, so names and captions must be literals or otherwise outlive the table.
std::vector<TSettingsControlRow> MakeRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  // General (0)
  t.push_back(Flag(0, " General ", "StartShowHelpCheckBox", "Show Add Music Wizard on start-up", "PREFS_ShowQuickGuide"));
  t.push_back(Flag(0, " General ", "UseHotkeysCheckBox", "Use hotkeys", "PREFS_UseHotkeys"));
  // A Choice row takes its object name from its first choice, so this one is found and its value
  // kept under "MinimizedTaskbarRadioButton". Putting another button first would change that key.
  t.push_back(Choice(0, " When Minimized, Show Tavrin In ", "", "PREFS_SysTrayModeMinimized",
                     Named({"MinimizedTaskbarRadioButton", "MinimizedSystemTrayRadioButton",
                            "MinimizedTaskbarAndSystemTrayRadioButton"},
                           kTrayModes)));
  t.push_back(Choice(0, " When Visible, Show Tavrin In ", "", "PREFS_SysTrayModeVisible",
                     Named({"TaskbarRadioButton", "SystemTrayRadioButton", "TaskbarAndSystemTrayRadioButton"}, kTrayModes)));
  t.push_back(Flag(0, " Automatic Update Checks ", "CheckForUpdateCheckBox", "Check for program updates automatically",
                   "Updates_AutoCheckForUpdates"));
  // The last argument is the index shown when the stored number matches no choice. A stored 14
  // shows index 0, Weekly, and saving that index writes 7. Without a fallback the index would be
  // -1 and the 14 would stay.
  t.push_back(List(0, " Automatic Update Checks ", "UpdateIntervalComboBox", "Check interval:", "Updates_UpdateInterval",
                   {{"", "Weekly", 7}, {"", "Monthly", 30}}, 0));
  // Sort order (21)
  const char *so = " Sort Order Settings ";
  t.push_back(Flag(21, so, "UseSortOrderCheckBox", "Use Sort Order", "PREFS_UseSortOrder"));
  t.push_back(Flag(21, so, "TEAutoSetSortOrderCheckBox", "Auto set Sort Order", "DTE_AutoSetSort"));
  t.push_back(Text(21, so, "AutoSortWordsEdit", "Words used for Auto Sort Order processing:", "PREFS_AutoSortWordList"));
  t.push_back(Flag(21, so, "WriteDifferingSortOrderCheckBox", "Optimize sort order field(s)", "PREFS_WriteOnlyDifferingSO"));
  // An empty setting name gives the row no catalogue row, so Load and Save pass over it.
  t.push_back(Flag(21, so, "UseXPSortingCheckBox", "Use Windows XP logical sorting", "")); // 0, 1, 2: the dialog's
  t.push_back(Flag(21, so, "SOShowSortOrderValueCheckBox", "Show sort order values", "SortOrderShowSortOrderValue"));
  // Look (8)
  t.push_back(Flag(8, " General ", "DisplayItalicCheckBox", "Display unavailable tracks in italic", "PREFS_Italicize"));
  t.push_back(Flag(8, " General ", "UseRowColoringCheckBox", "Use odd/even row coloring", "UseAltRowColoring"));
  t.push_back(Flag(8, " General ", "ShowTracklistIconsCheckBox", "Show icons in Track List headers", "PREFS_ShowTracklistIcons"));
  t.push_back(Flag(8, " General ", "SmallNavBarCheckBox", "Small Navigation Bar Icons", "PREFS_SmallNavigationBar"));
  // The raw colours have an empty setting name and are read and written as integers under
  // "Preferences\Colors", with the last argument as the default. The pair number makes the object
  // name, here "ColourEdit703". Colour keeps that name in a static deque, so the row's pointer to
  // it stays valid as further names are added.
  t.push_back(RawColour(8, " Colors ", 703, "Files with tags", "cTagsMP3", 0xFFFFFF));
  t.push_back(RawColour(8, " Colors ", 707, "Files without tags", "cNoTagsMP3", 0xCC99FF));
  t.push_back(RawColour(8, " Colors ", 717, "Even rows", "cEvenRows", 0xFFFFFF));
  t.push_back(RawColour(8, " Colors ", 727, "Odd rows", "cOddRows", 0xFAFAFA));
  t.push_back(RawColour(8, " Colors ", 715, "General track color", "cTextColor", 0x000000));
  t.push_back(RawColour(8, " Colors ", 716, "Unavailable track color", "cOfflineTextColor", 0xFF99CC));
  // These two colours go through the settings catalogue, so their default comes from there and not
  // from the row.
  t.push_back(Colour(8, " Colors ", 3000, "Coverflow Background", "AFCBackgroundColor"));
  t.push_back(Colour(8, " Colors ", 3001, "Coverflow Texts", "AFCTextColor"));
  t.push_back(Flag(8, " Desktop Alerts ", "ShowHintWindowCheckBox", "Show general Desktop Alerts", "PREFS_ShowHintWindow"));
  t.push_back(Flag(8, " Desktop Alerts ", "PlayerShowHintCheckBox", "Show player Desktop Alerts", "PREFS_PlayerShowHintWindow"));
  t.push_back(Flag(8, " Desktop Alerts ", "ShowOnlyAlertsWhenNotActiveCheckBox",
                   "Show Desktop Alerts only when Tavrin is not the active window", "PREFS_DesktopAlertsWhenInactive"));

  // Party mode (28)
  t.push_back(Flag(28, " Party Mode ", "PartyModeCheckBox", "Enable Party Mode", "")); // the session's, not stored
  t.push_back(Text(28, " Party Mode ", "PartyModePasswordEdit", "Party Mode password:", "", K::Password)); // hashed
  t.push_back(Choice(28, " Party Mode ", "", "PartyModeRestrictionLevel",
                     {{"PMLevel1RadioButton", "Hard restrictions", 0}, {"PMLevel2RadioButton", "Normal restrictions", 1}}, 0));

  // Views in general (9)
  const char *vg = " General ";
  t.push_back(Flag(9, vg, "AlwaysSelectCheckBox", "Automatically select all tracks if none are selected", "PREFS_AutoSelectItems"));
  t.push_back(Flag(9, vg, "ShowTreeLinesCheckBox", "Show tree lines", "PREFS_ShowTreeLines"));
  t.push_back(Flag(9, vg, "FileListGridCheckBox", "Show grid in tracklist", "FileListGrid"));
  t.push_back(Flag(9, vg, "FileListPadZeroCheckBox", "Pad track/cd with a leading zero", "PREFS_ShowLeadingZeros"));
  t.push_back(Flag(9, vg, "AutoFitColumnsCheckBox", "Auto-fit columns", "PREFS_AutofitColumns"));
  t.push_back(Flag(9, vg, "ShowToolbarsCheckBox", "Show Sidebar Toolbars", "PREFS_ExplorersShowToolbars"));
  t.push_back(Flag(9, vg, "EnableFullDragCheckBox", "Enable full drag", "PREFS_FullDrag"));
  t.push_back(Flag(9, vg, "UseNewTrackFilterCheckBox", "Use simple Content Filter interface", "UseNewTrackFilter"));
  // Hidden only sets a mark on the row. Load and Save do not look at it, so the setting takes part
  // in both like that of a shown control.
  t.push_back(Hidden(Flag(9, vg, "CFUseThumbsCheckBox", "Use thumbnails in the Coverflow mode", "CoverflowUseThumbs")));
  t.push_back(Flag(9, vg, "AutoExpandADCheckBox", "Expand all albums in Album Details mode", "AutoExpandADView"));
  t.push_back(List(9, "Actions", "DoubleClickActionComboBox", "Action to perform on double-click:", "PREFS_DoubleClickAction",
                   kDoubleClick));
  t.push_back(List(9, "Actions", "DoubleClickActionPlayingComboBox",
                   "Action to perform on double-click when a file is playing:", "PREFS_DoubleClickActionPlaying", kDoubleClick));
  t.push_back(Flag(9, "Actions", "TransferAllItemsCheckBox", "Add all tracks on double-click.", "PREFS_TransferAllItems"));
  // Music explorer (11)
  const char *me = " Music Explorer Settings ";
  t.push_back(Flag(11, me, "ShowCVFilterCheckBox", "Show Music Explorer Filter", "DBE_CVFilterVisible"));
  t.push_back(Flag(11, me, "DBEApplyFilterCheckBox", "Apply Music Explorer Filter to track list", "DBE_ApplyFilterToFileList"));
  t.push_back(Flag(11, me, "CVAutoRecurseCheckBox", "Automatically recurse sub-contents", "DBE_CustomViewAutoRecurse"));
  // Music browser (19)
  t.push_back(Flag(19, " General ", "MiBLinkUnavailableCheckBox", "Create links for items not in my library",
                   "PREFS_MiBLinkUnavailable"));
  t.push_back(Num(19, " Tooltip Images Transparency ", "TransparencyTrackBar", "How transparent should tooltip images be?",
                  "MIB_TooltipsOpacity", 0, 100, "%"));

  // Filename to tag (7)
  const char *fn = " Filename To Tag Settings ";
  t.push_back(Flag(7, fn, "TEFN2TAutoModeCheckBox", "Automatic filename parsing", "FN2T_AutomaticFilenameReading"));
  t.push_back(Flag(7, fn, "TEFN2TOverwriteExistingCheckBox", "Overwrite existing information", "FN2T_OverwriteExistingData"));
  t.push_back(Flag(7, fn, "TEFN2TVerboseCheckBox", "Verbose mode", "FN2T_VerboseMode"));
  t.push_back(Flag(7, fn, "TEFN2TAutoSaveUserTemplatesCheckBox", "Auto save user-defined templates", "FN2T_AutoSaveTemplates"));
  t.push_back(Flag(7, fn, "FN2TActiveCheckBox", "Enable Filename To Tag in the Tag Editor", "FN2T_Visible"));
  // File rename wizard (13)
  const char *fr = " General File Rename Wizard Settings ";
  t.push_back(Flag(13, fr, "FRWRemoveEmptyFoldersCheckBox", "Automatically remove empty folders", "RENW_RemoveEmptyFolders"));
  t.push_back(Flag(13, fr, "FRWShowVolumesCheckBox", "Show destination volume column", "RENW_ShowVolumeColumn"));
  t.push_back(Flag(13, fr, "FRWReadAlbumArtistFromDBCheckBox", "Read album artist field from library",
                   "RENW_ReadAlbumArtistFromDB"));
  // Adding files (14)
  const char *af = " Add Files Wizard ";
  // The order shown differs from the stored numbers: index 0 is stored as 1 and index 1 as 0.
  // ToControl and ToStored translate through Stored, so choices can be reordered without changing
  // what existing settings mean.
  t.push_back(Choice(14, af, "Adding Mode", "PREFS_AddToDBChunks",
                     {{"AddModeChunksRadioButton", "Chunk based mode", 1}, {"AddModeNormalRadioButton", "Normal mode", 0}}));
  t.push_back(Flag(14, af, "ADDDBLookUpPicturesCheckBox", "Search for album pictures in folders", "DBE_AddDBLookupPictures"));
  t.push_back(Flag(14, af, "ADDDBLookupAPICCheckBox", "Search for album pictures in tags", "DBE_AddDBLookForAPIC"));
  t.push_back(Flag(14, af, "ShowAddProgressCheckBox", "Show progress dialog when adding files", "PREFS_ShowAddProgress"));
  t.push_back(Flag(14, af, "AddDBFillupEmptyAlbumNamesCheckBox", "Fill in empty album names with folder name",
                   "FillUpEMptyAlbumsWithPath"));
  // Automatic updating (15)
  const char *au = " Automatic Updating ";
  t.push_back(Flag(15, au, "UseAutoSynchronizationCheckBox", "Use automatic updating", "DBE_UseAutoSync"));
  // There is no fallback, so a stored interval outside the list, such as 15, gives index -1.
  // Saving that index leaves the 15 in place.
  t.push_back(List(15, au, "AutoSyncComboBox", "Start automatic updating after the computer has been idle for:",
                   "DBE_AutoSyncInterval",
                   {{"", "1", 1}, {"", "5", 5}, {"", "10", 10}, {"", "20", 20}, {"", "30", 30}, {"", "60", 60},
                    {"", "90", 90}, {"", "120", 120}}));
  const char *up = "  Updating ";
  t.push_back(Flag(15, up, "SyncRemoveUnavailableCheckBox", "Remove unavailable items", "DBE_RemoveUnavailableOnSync"));
  t.push_back(Flag(15, up, "ForceSyncCheckBox", "Force updating of all files ", "DBE_ForceSync"));
  t.push_back(Flag(15, up, "ShowSyncProgressCheckBox", "Show progress dialog when updating library", "PREFS_ShowSyncProgress"));
  t.push_back(Flag(15, up, "SyncAddPicturesFromFoldersCheckBox", "Search for album pictures in folders",
                   "PREFS_SyncAddPicturesFromFolders"));
  t.push_back(Flag(15, up, "SyncAddPicturesFromTagsCheckBox", "Search for album pictures in tags",
                   "PREFS_SyncAddPicturesFromTags"));

  // Download plug-ins (16)
  t.push_back(Flag(16, " Plug-ins ", "PluginsOverwriteCheckBox", "Overwrite existing data with downloaded information",
                   "PREFS_PluginsOverwriteMode"));

  // Tags (1)
  t.push_back(Choice(1, " MP3 files tag format ", "", "PREFS_UseAPE2AndID3v1",
                     {{"TagsUseID3v2RadioButton", "Use ID3v1, ID3v2 and Lyrics3v2", 0},
                      {"TagsUseAPE2RadioButton", "Use ID3v1 and APEv2 tags", 1}}));
  const char *id3 = " ID3v2 Tag Settings for MP3 files (only applies when ID3v2 tags option is selected above)";
  // One group of buttons stands for two settings, which a single row cannot name. The setting is
  // therefore empty and the table's Load and Save leave the row alone; the numbers 0 to 2 only
  // tell the choices apart.
  t.push_back(Choice(1, id3, "", "", // the pair PREFS_TrueID323 and PREFS_SaveTagsInCompatibleMode, see the dialog
                     {{"ID323RadioButton", "Save as ID3v2.3", 0},
                      {"ID32CRadioButton", "Save as ID3v2.4 (compatible mode)", 1},
                      {"ID324RadioButton", "Save as ID3v2.4", 2}}));
  // The range also limits what is written: 512 is the least padding that can be saved through this
  // row.
  t.push_back(Num(1, id3, "TagPaddingSpin", "Padding:", "PREFS_PadSize", 512, 65536, "bytes"));
  t.push_back(Flag(1, id3, "SaveITunesTagsCheckBox", "Save iTunes specific tags", "PREFS_WriteItunesTags"));
  t.push_back(Flag(1, id3, "PCDJBPMCheckBox", "Save BPM in PCDJ compatible mode", "PREFS_SaveCompatiblePCDJBPM"));
  t.push_back(Flag(1, id3, "SaveMMJBRatingCheckBox", "Save rating to MusicMatch Jukebox", "PREFS_SaveMMJBRating"));
  t.push_back(Flag(1, id3, "SavePCNTCheckBox", "Save play counter to tags", "PREFS_SavePCNT"));
  t.push_back(Flag(1, id3, "SaveID3v2UnicodeCheckBox", "Save in Unicode", "SaveID3v2Unicode"));
  t.push_back(Flag(1, id3, "TagsPadTrackNumbersCheckBox", "Pad track/cd with a leading zero", "PadTrackNumbersTags"));
  t.push_back(Flag(1, id3, "SaveAPICInUnicodeCheckBox", "Save picture descriptions in Unicode", "SaveAPICDescInUnicode"));
  t.push_back(Flag(1, " General ", "TEThreadedTaggingCheckBox", "Apply tags in background", "DTE_ThreadedTagging"));
  t.push_back(Flag(1, " General ", "ShowTagProgressCheckBox", "Show progress dialog when applying tags", "PREFS_ShowTagProgress"));
  t.push_back(Flag(1, " General ", "IgnoreReadOnlyCheckBox", "Ignore read-only attributes", "PREFS_IgnoreReadOnly"));
  t.push_back(Flag(1, " General ", "ModifyTimeWhenTaggingCheckBox", "Update modified date when tagging files",
                   "ModifyTimeWhenTagging"));
  // Custom fields (29)
  static const char *names[] = {"CustField1Edit", "CustField2Edit", "CustField3Edit", "CustField4Edit", "CustField5Edit"};
  static const char *maps[] = {"Cust1MapEdit", "Cust2MapEdit", "Cust3MapEdit", "Cust4MapEdit", "Cust5MapEdit"};
  static const char *nameCaptions[] = {"Custom Field 1 Display Name:", "Custom Field 2 Display Name:",
                                       "Custom Field 3 Display Name:", "Custom Field 4 Display Name:",
                                       "Custom Field 5 Display Name:"};
  static const char *nameSettings[] = {"Custom1FieldName", "Custom2FieldName", "Custom3FieldName", "Custom4FieldName",
                                       "Custom5FieldName"};
  static const char *mapSettings[] = {"Custom1FieldMap", "Custom2FieldMap", "Custom3FieldMap", "Custom4FieldMap",
                                      "Custom5FieldMap"};
  // The five arrays run in parallel and must keep five entries each in the same order. Pass 0
  // joins "CustField1Edit" to "Custom1FieldName" and then "Cust1MapEdit" to "Custom1FieldMap", so
  // each name is followed by its own mapping.
  for (int i = 0; i < 5; ++i) {
    t.push_back(Text(29, " Custom Fields ", names[i], nameCaptions[i], nameSettings[i]));
    t.push_back(Text(29, " Custom Fields ", maps[i], "Map to tag-frame:", mapSettings[i]));
  }
  // Auto-correction (18, not listed)
  t.push_back(Flag(18, "", "UseCapitalizerCheckBox", "Enable Auto Correction in the tag editors", "PREFS_UseCapitalizer"));

  // General picture settings (25)
  const char *gp = " General Picture Settings ";
  t.push_back(Flag(25, gp, "TEUseExternalPicApplicationCheckBox", "Use specified application for picture editing",
                   "DTE_UseExtPicApp"));
  t.push_back(Text(25, gp, "TEPicAppEdit", "", "DTE_ExtPicApp", K::Program));
  // The entries are stored with a semicolon after each one, the last included: two entries a and b
  // are "a;b;". The true argument selects that form.
  t.push_back(Lines(25, " Album Picture Exclude List ", "ExcludeListListBox", "", "DBPicsExcludeList", ";", true,
                    R::EntryList));
  // Album pictures (4)
  t.push_back(Choice(4, "General", "", "RenameAlbumPicturesToFolder",
                     {{"CAPRenameToFolderRadioButton", "Rename copied pictures to \"folder\"", 1},
                      {"CAPRenameToArtAlbRadioButton", "Rename copied pictures to \"Artist - Album\"", 0}}));
  t.push_back(Flag(4, "General", "CAPOverwriteCheckbox", "Overwrite Existing Files", "OverwriteExistsingAlbumPictures"));
  t.push_back(Choice(4, "Downloaded pictures", "", "DBE_DownloadPicturesToAlbumFolder",
                     {{"DownloadToAlbumFolderRadioButton", "Place pictures in album folder", 1},
                      {"DownloadToSpecificFolderRadioButton", "Place pictures in this folder ", 0}}));
  t.push_back(Text(4, "Downloaded pictures", "DownloadPicFolderEdit", "", "PREFS_DownloadedPicturesPath", K::Folder));
  // The stored numbers begin at 1 while indexes begin at 0, so stored 2 shows index 1. A stored 0
  // matches nothing and, with no fallback, selects none of the buttons.
  t.push_back(Choice(4, "Pictures found in tags", "", "Pictures_TagsMode",
                     {{"PicInTagsDoNotExtractRadioButton",
                       "Do not extract pictures (will degrade display quality of pictures in Cover Flow)", 1},
                      {"PicInTagsExtractToAlbumFolderRadioButton", "Extract pictures to album folder", 2},
                      {"PicInTagsExtractToDownloadFolderRadioButton", "Extract pictures to this folder:", 3}}));
  t.push_back(Text(4, "Pictures found in tags", "PicsTagExtractFolderEdit", "", "Pictures_TagsExtractFolder", K::Folder));
  t.push_back(Choice(4, "Manual add/updating pictures", "", "Pictures_ManualMode",
                     {{"PicManualLeaveRadioButton", "Leave the original picture as is", 1},
                      {"PicManualCopyRadioButton", "Take a copy of the original picture", 2},
                      {"PicManualMoveRadioButton", "Move the original picture", 3}}));
  // Artist pictures (26)
  t.push_back(Choice(26, "Downloaded pictures", "", "Pictures_ArtistMode",
                     {{"DontPlaceArtistPicturesOnDiscRadioButton", "Don't place artist pictures on disk", 1},
                      {"PlaceArtistPicturesInFolderRadioButton", "Place pictures in this folder ", 2}},
                     0));
  t.push_back(Text(26, "Downloaded pictures", "ArtistPicturesFolderEdit", "", "ArtistBrowserPicPath", K::Folder));
  t.push_back(Flag(26, "Downloaded pictures", "OverwriteArtistPicturesCheckBox", "Overwrite Existing Files",
                   "OverwriteExistsingArtistPictures"));

  // Advanced (32)
  const char *ad = " Advanced ";
  t.push_back(Flag(32, ad, "UseDetailedLoggingCheckBox", "Turn on extended logging", "PREFS_LogStartup"));
  t.push_back(Hidden(Text(32, ad, "CharsetComboBox", "", "PREFS_CharSet")));
  t.push_back(Flag(32, ad, "InactivateMTPCheckBox", "Deactivate MTP portable devices (may speed up startup time)",
                   "PREFS_DeactivateDeviceCheckMTP"));
  t.push_back(Flag(32, ad, "InactivateIpodCheckBox", "Deactivate iPod devices (may speed up startup time)",
                   "PREFS_DeactivateDeviceCheckIPod"));
  t.push_back(Flag(32, ad, "ClearTempCheckBox", "Clear temporary files on exit", "PREFS_CleanTempFiles"));
  t.push_back(Flag(32, ad, "PartialRefreshesCheckBox", "Partial refreshes after tagging", "PartialRefreshes"));
  t.push_back(Num(32, ad, "QualityQWJSpinEditXP", "Thumbnail quality (0-100):", "DBE_ThumbnailQuality", 20, 100));
  t.push_back(Num(32, " Cache Settings ", "ABCacheMaxQWJSpinEditXP", "Number of album images:", "PREFS_ThumbnailCacheMaxAB", 30, 500));
  t.push_back(Num(32, " Cache Settings ", "ThumbsCacheMaxQWJSpinEditXP", "Number of images:", "PREFS_ThumbnailCacheMax", 40, 500));
  t.push_back(Num(32, " Cache Settings ", "ARBCacheMaxQWJSpinEditXP", "Number of artist images:",
                  "ArtistBrowserThumbnailCacheMaxAB", 30, 500));
  // Database (17)
  const char *dc = " Database Contents ";
  t.push_back(Hidden(Flag(17, dc, "CompressDBCheckBox", "Compress database on exit", "DBE_CompressDatabase")));
  t.push_back(Flag(17, dc, "DBHousekeepCheckBox", "Housekeep database on startup", "DBE_HousekeepDatabase"));
  t.push_back(Choice(17, dc, "", "DBE_BrowseMode",
                     {{"DBOnlineCheckFilesRadioButton", "Browse in online mode (checking for existing files)", 0},
                      {"DBOnlineNoCheckRadioButton", "Browse in online mode (without checking for existing files)", 1},
                      {"DBBrowseOfflineRadioButton", "Browse in offline mode", 2}}));
  // Paths (2)
  t.push_back(Text(2, " User Data Folder ", "UserFolderEdit", "", "PREFS_UserFolderPath", K::Folder));
  t.push_back(Text(2, "Path to FLAC.EXE", "FLACPathEdit", "", "PREFS_Encoder_FLACPath", K::Program));
  // Proxy (3)
  t.push_back(Text(3, " Proxy ", "ProxyURLEdit", "Addr&ess:", "PREFS_ProxyAdress"));
  t.push_back(Num(3, " Proxy ", "ProxyPortSpinEditXP", "&Port:", "PREFS_ProxyPort", 0, 65535));
  t.push_back(Text(3, " Proxy ", "ProxyUserNameEdit", "Username:", "PREFS_ProxyUsername"));
  t.push_back(Text(3, " Proxy ", "ProxyPasswordEdit", "Password:", "PREFS_ProxyPwd", K::Password));
  // Web service (36)
  t.push_back(Num(36, "Tavrin Web Service", "KVXRemotePortSpinEdit", "Port:", "KVXRemotePort", 0, 65535));
  t.push_back(Flag(36, "Tavrin Web Service", "AutoStartWSCheckBox", "Start automatically when Tavrin starts",
                   "StartTavrinWebServerAutomatically"));
  return t;
}

} // namespace

namespace {

// The shell's rows and then those of each registered page, with their index and catalogue rows; made again after
// a page is registered. A table made before stays alive, so a row handed out earlier stays valid.
struct TBuiltControlTable
{
  // Index points into Rows, so Rows must not grow or be reordered once Index is filled. Settings
  // runs parallel to Rows: entry i belongs to row i, and is null for a row without a catalogue
  // row.
  std::vector<TSettingsControlRow> Rows;
  QHash<QString, const TSettingsControlRow *> Index;
  std::vector<const TSettingRow *> Settings;
};

// Tests the first character, so Setting must be an empty string and not null when a row has no
// setting.
const TSettingRow *CatalogueRowOf(const TSettingsControlRow &ARow)
{
  return ARow.Setting[0] ? TRegTavrin::FindSetting(QString::fromLatin1(ARow.Setting)) : nullptr;
}

// Rebuilds only when the registration count differs from the one last seen, so repeated calls are
// cheap. Each rebuild adds a whole table and frees none, which costs memory per rebuild but keeps
// earlier pointers usable.
const TBuiltControlTable &BuiltControlTable()
{
  // A deque does not move its elements when one is added at the end. A vector could, and
  // references handed out to a table would then break.
  static std::deque<TBuiltControlTable> tables;
  static int generation = -1;
  if (tables.empty() || generation != OptionsPagesGeneration()) {
    // Noted before the pages are read. After two registrations in a row, the next call builds one
    // table that holds both.
    generation = OptionsPagesGeneration();
    TBuiltControlTable &t = tables.emplace_back();
    t.Rows = MakeRows();
    // OptionsPages gives copies in display order. The rows are copied out of them, but their
    // character pointers are not duplicated, so a page's strings must live as long as the program
    // uses the table.
    for (const TOptionsPage &page : OptionsPages())
      t.Rows.insert(t.Rows.end(), page.Rows.begin(), page.Rows.end());
    // A separate pass, because adding rows can reallocate the vector and would leave pointers
    // taken earlier dangling. When two rows share an object name the later one replaces the
    // earlier in Index, so a registered page's row wins over the shell's in Find; both remain in
    // Rows.
    for (const TSettingsControlRow &r : t.Rows) {
      t.Index.insert(QString::fromLatin1(r.Object), &r);
      t.Settings.push_back(CatalogueRowOf(r));
    }
  }
  return tables.back();
}

} // namespace

// The reference belongs to the table current at the call. After a registration the next call may
// return another vector, so do not mix iterators from two calls.
const std::vector<TSettingsControlRow> &TSettingsControlTable::Rows() { return BuiltControlTable().Rows; }

const TSettingsControlRow *TSettingsControlTable::Find(const QString &AObject)
{
  // A missing name gives nullptr, the value a hash returns for an absent pointer.
  return BuiltControlTable().Index.value(AObject);
}

const TSettingRow *TSettingsControlTable::SettingOf(const TSettingsControlRow &ARow)
{
  // A row inside the current table finds its setting by its position: the row at index 5 takes
  // Settings[5], without a lookup by name. A copied row, or one from an earlier table, lies
  // outside this range and is looked up by its setting name instead, so callers may pass either.
  const TBuiltControlTable &t = BuiltControlTable();
  if (&ARow >= t.Rows.data() && &ARow < t.Rows.data() + t.Rows.size())
    return t.Settings[size_t(&ARow - t.Rows.data())];
  return CatalogueRowOf(ARow);
}

namespace {

// The rows whose reader computes its default (folders made below the user's folders): their own reader.
QVariant DerivedRead(TRegTavrin &AReg, QStringView AName)
{
  // ReadStored comes here only for settings whose kind is not Plain. A name added to this list has
  // no effect unless its catalogue row has such a kind.
  if (AName == u"PREFS_UserFolderPath")
    return AReg.PREFS_UserFolderPath();
  if (AName == u"PREFS_DownloadedPicturesPath")
    return AReg.PREFS_DownloadedPicturesPath();
  if (AName == u"Pictures_TagsExtractFolder")
    return AReg.Pictures_TagsExtractFolder();
  if (AName == u"ArtistBrowserPicPath")
    return AReg.ArtistBrowserPicPath();
  if (AName == u"PREFS_Encoder_FLACPath")
    return AReg.PREFS_Encoder_FLACPath();
  if (AName == u"PREFS_BASSBuffer")
    return AReg.PREFS_BASSBuffer();
  // An invalid value tells ReadStored that no special reader exists and that it should read the
  // setting the general way.
  return {};
}

// The key that Load and Save share, so both must take it from here for a value to find its row
// again.
QString RowName(const TSettingsControlRow &ARow) { return QString::fromLatin1(ARow.Object); }

} // namespace

// Tries the sources in a fixed order: the raw key, the setting's own reader, the stored value and
// last the catalogue's default. The result is still in stored form; ToControl makes it fit for a
// control.
QVariant TSettingsControlTable::ReadStored(TRegTavrin &AReg, const TSettingsControlRow &ARow)
{
  // Must come before the catalogue lookup, since raw rows have an empty setting name and would
  // otherwise end as an invalid value.
  if (ARow.RawKey)
    return AReg.ReadIntegerDef(TRegTavrin::KeyPath(ARow.RawKey), QString::fromLatin1(ARow.RawValue), ARow.RawDefault);
  const TSettingRow *s = SettingOf(ARow);
  if (!s)
    return {};
  if (s->Kind != TSettingKind::Plain) {
    // Asked before ReadSetting, so for these names the reader's result stands and the catalogue's
    // default below is not reached.
    const QVariant d = DerivedRead(AReg, QString::fromLatin1(s->Name));
    if (d.isValid())
      return d;
  }
  QVariant v = AReg.ReadSetting(*s);
  return v.isValid() ? v : s->Default();
}

// Expects a value already in stored form, as ToStored returns it. A row with neither a raw key nor
// a catalogue row writes nothing.
void TSettingsControlTable::WriteStored(TRegTavrin &AReg, const TSettingsControlRow &ARow, const QVariant &AValue)
{
  if (ARow.RawKey) {
    AReg.WriteIntegerValue(TRegTavrin::KeyPath(ARow.RawKey), QString::fromLatin1(ARow.RawValue), AValue.toInt());
    return;
  }
  if (const TSettingRow *s = SettingOf(ARow))
    AReg.WriteSetting(*s, AValue);
}

// The type of the result depends on the row's kind: a bool for a flag, an int for a number, an
// index for a choice or list, a string list for lines, and text for the kinds not named here.
// ToStored expects the same types back, so change both together.
QVariant TSettingsControlTable::ToControl(const TSettingsControlRow &ARow, const QVariant &AStored)
{
  switch (ARow.Kind) {
  case K::Flag:
    return AStored.toBool();
  case K::Number: {
    const int v = AStored.toInt();
    // The clamp needs Min to be no greater than Max. For the tag padding row a stored 100 shows
    // 512 and 70000 shows 65536, each with a warning in the log. Reading does not change the
    // stored value, but saving the shown number does.
    const int c = std::clamp(v, ARow.Min, ARow.Max);
    if (c != v)
      AddToLog(QStringLiteral("Options: %1 holds %2, outside %3 to %4; %5 is shown")
                   .arg(QString::fromLatin1(ARow.Setting))
                   .arg(v)
                   .arg(ARow.Min)
                   .arg(ARow.Max)
                   .arg(c),
               elWarning);
    return c;
  }
  case K::Choice:
  case K::List: {
    const int v = AStored.toInt();
    // Finds the position whose Stored equals the number; with duplicates the first one wins. For
    // the update interval a stored 30 gives index 1.
    for (size_t i = 0; i < ARow.Choices.size(); ++i)
      if (ARow.Choices[i].Stored == v)
        return int(i);
    // A row without choices has nothing to compare with, so it returns its fallback without a
    // warning.
    if (!ARow.Choices.empty())
      AddToLog(QStringLiteral("Options: %1 holds %2, not one of its choices").arg(QString::fromLatin1(ARow.Setting)).arg(v),
               elWarning);
    return ARow.Fallback;
  }
  case K::Colour:
    // Keeps the low 24 bits, so 0xFF123456 becomes 0x123456.
    return AStored.toUInt() & 0xFFFFFFu;
  case K::Lines: {
    const QString text = AStored.toString();
    // Splitting "a;b;" gives a, b and an empty last part, which the terminated form has to drop.
    // Splitting an empty text gives one empty part, so that is dropped as well and no entries
    // means an empty list. In the other form blank lines inside a text are kept: "a;;b" gives
    // three lines.
    QStringList lines = text.split(QString::fromLatin1(ARow.Separator));
    if (ARow.Terminated || text.isEmpty())
      lines.removeAll(QString());
    return lines;
  }
  default:
    return AStored.toString();
  }
}

// The reverse of ToControl. An invalid result is a signal to Save to leave the stored setting
// alone, so it must not be passed on to WriteStored.
QVariant TSettingsControlTable::ToStored(const TSettingsControlRow &ARow, const QVariant &AControl)
{
  switch (ARow.Kind) {
  case K::Flag:
    return AControl.toBool();
  case K::Number:
    // Clamped here as well, so a number that did not come from a limited control still stays in
    // the row's range.
    return std::clamp(AControl.toInt(), ARow.Min, ARow.Max);
  case K::Choice:
  case K::List: {
    const int i = AControl.toInt();
    if (i < 0 || i >= int(ARow.Choices.size()))
      return {}; // nothing chosen: the setting stays
    return ARow.Choices[size_t(i)].Stored;
  }
  case K::Colour:
    return AControl.toUInt() & 0xFFFFFFu;
  case K::Lines: {
    const QStringList lines = AControl.toStringList();
    const QString sep = QString::fromLatin1(ARow.Separator);
    // The joined form has no separator at the end: a and b become "a;b" where the separator is a
    // semicolon.
    if (!ARow.Terminated)
      return lines.join(sep);
    QString out;
    // Each entry gets its separator, the last too, so a and b become "a;b;" and an empty list
    // becomes an empty text. Load reads both back as the same lists.
    for (const QString &l : lines)
      out += l + sep;
    return out;
  }
  default:
    return AControl.toString();
  }
}

// Builds the map the dialog starts from. Rows that share an object name share one entry, and the
// later row's value is the one kept.
TControlValues TSettingsControlTable::Load(TRegTavrin &AReg)
{
  TControlValues values;
  for (const TSettingsControlRow &r : Rows()) {
    // The raw key is tested first because raw rows have no catalogue row and would be skipped by
    // the second test alone.
    if (!r.RawKey && !SettingOf(r))
      continue; // the dialog fills these itself
    values.insert(RowName(r), ToControl(r, ReadStored(AReg, r)));
  }
  return values;
}

// Goes through the table and not through the map, so a name in AValues that belongs to no row is
// ignored. Each write stands alone: the rows before a failing one have already been written.
void TSettingsControlTable::Save(TRegTavrin &AReg, const TControlValues &AValues)
{
  for (const TSettingsControlRow &r : Rows()) {
    if (!r.RawKey && !SettingOf(r))
      continue;
    // A value missing from the map leaves its setting untouched, so a caller may pass only part of
    // the values.
    const auto it = AValues.constFind(RowName(r));
    if (it == AValues.constEnd())
      continue;
    // Invalid when a choice or list has no valid index, as when an unknown stored number was shown
    // as -1. Skipping the write keeps that number for the next Load.
    const QVariant stored = ToStored(r, *it);
    if (stored.isValid())
      WriteStored(AReg, r, stored);
  }
}

} // namespace tavrin
