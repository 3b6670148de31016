/*
 * Describes four pages of the options dialog as tables of control rows and registers them. A table
 * function fills a vector of rows, each with its page number, group title, control name, label and
 * setting name. RegisterPlayerOptionsPages calls these functions while it builds the page
 * descriptions, so the rows are complete when a page is handed over. The number ties a row to its
 * page and must be the same in the row and in the registration.
 */
#include "player/options/PlayerOptionsPages.h"

#include "shell/options/OptionsPages.h"
#include "shell/options/SettingsControlRows.h"
#include "shell/options/SettingsForm.h"

namespace tavrin {

namespace {

std::vector<TSettingsControlRow> PlayerPageRows()
{
  using namespace settingsrows;
  // R has to be TSettingsControlRow under a shorter name, since a vector of another type could not
  // be returned here.
  std::vector<R> t;
  // Each option carries its own number, 1 to 4 here; renumbering them would change the meaning of
  // a player type already stored.
  t.push_back(Choice(20, " Player ", "", "PREFS_PlayerType",
                     {{"UseInternalPlayerRadioButton", "Internal Player", 1},
                      {"UseWMPRadioButton", "Windows Media Player (Embedded)", 2},
                      {"UseITunesRadioButton", "iTunes 4.2+", 3},
                      {"UseWinampRadioButton", "Winamp 2.x or Winamp 5.x", 4}}));
  t.push_back(Flag(20, " Player ", "PlayerScrollTitleCheckBox", "Scroll title in the Windows taskbar", "PREFS_PlayerScrollTitle"));
  // Label and suffix are two halves of one sentence around the number: with 240 it ends "50% of
  // the track length or 240 seconds." The limits are 5 and 960.
  t.push_back(Num(20, " Player ", "PlayCounterQWJSpinEditXP", "Update playcounter after 50% of the track length or",
                  "PREFS_PlayerUpdatePlaycounterInterval", 5, 960, "seconds."));
  t.push_back(Flag(20, " Player ", "AutostartCADCheckBox", "Autostart CD Art Display", "PREFS_AutostartCAD"));
  t.push_back(Flag(20, " Player ", "CADAutoCoversCheckBox", "Auto apply covers downloaded with CD Art Display",
                   "PREFS_AutoApplyCoversDownloadedFromCAD"));
  return t;
}

std::vector<TSettingsControlRow> InternalPlayerPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  // One title shared by the rows down to the replay gain choice, which has a group of its own.
  const char *ip = " Internal Player Options ";
  // This row names no setting and brings no items, unlike the others on the page, so the table
  // itself ties the selected device to no stored value.
  t.push_back(List(27, ip, "BASSDeviceComboBox", "Device", "", {}, 0)); // the devices: the dialog's
  t.push_back(Num(27, ip, "PlaybackBufferQWJSpinEditXP", "Playback buffer", "PREFS_BASSBuffer", 0, 5000, "ms"));
  t.push_back(Flag(27, ip, "AccurateVBRCheckBox", "Enable accurate VBR replaying (slower reading)", "PREFS_BASSAccurateVBR"));
  t.push_back(Flag(27, ip, "BASSEvilLyricsCheckBox", "Use Evil Lyrics (if available)", "PREFS_BASSUseEvilLyrics"));
  t.push_back(Flag(27, ip, "NotifyMSNCheckBox", "Send Now Playing information to Windows Live Messenger", "PREFS_NotifyMSN"));
  t.push_back(Flag(27, ip, "UpdateMSNPictureCheckBox",
                   "Update Windows Live Messenger picture with the active album picture", "PREFS_UpdatePictureMSN"));
  t.push_back(Flag(27, ip, "BASSUseCrossfaderCheckBox", "Enable crossfader", "PREFS_BASSUseCrossfader"));
  t.push_back(Num(27, ip, "XFadeIntervalQWJSpinEditXP", "Crossfade for", "PREFS_BASSCrossfadeInterval", 1, 9, "seconds."));
  // Counted back from the end of the track, 1 to 60 seconds, while the row above sets how long the
  // fade lasts, 1 to 9 seconds.
  t.push_back(Num(27, ip, "XFadeStartQWJSpinEditXP", "Start crossfade when ", "PREFS_BASSCrossfadeStart", 1, 60,
                  "seconds of the current track remains."));
  t.push_back(Flag(27, ip, "BASSXFadeOnDblClickCheckBox", "Crossfade on double-click", "PREFS_BASSCrossfadeOnDoubleClick"));
  t.push_back(Flag(27, ip, "MarkPlayedTrackCheckBox", "Mark the played track in the content views", "MarkPlayedTrackInContentViews"));
  t.push_back(Flag(27, ip, "ContinousPlaybackCheckBox", "Continuous playback", "ContinousPlayback"));
  t.push_back(Flag(27, ip, "ExtractNPPicCheckBox", "Extract the active album picture to file: ", "ExtractNowPlayingPictures"));
  // Belongs to the check box above. K::Folder sets it apart from plain text rows such as the title
  // format on the add-ons page.
  t.push_back(Text(27, ip, "ExtractNPPicPathEdit", "Path:", "ExtractNowPlayingPicturePath", K::Folder));
  // Numbered from 0, unlike the choice of player: 0 stands for no replay gain, 1 for track gain
  // and 2 for album gain.
  t.push_back(Choice(27, "Replay Gain", "", "PREFS_BASSReplayGainMode",
                     {{"GainDontUseRadioButton", "Don't use Replay Gain", 0},
                      {"GainTrackRadioButton", "Use Track Gain ", 1},
                      {"GainAlbumRadioButton", "Use Album Gain", 2}}));
  return t;
}

std::vector<TSettingsControlRow> PlayerAddOnsPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  t.push_back(Flag(30, "AMIP - Advanced mIRC Integration Plug-in.", "UseAMIPCheckBox", "Use AMIP", "UseAMIP"));
  t.push_back(Flag(30, "CDG Disk Player Plug-in", "UseCDGPluginCheckBox", "Use CDG Plug-in", "UseCDGPlugin"));
  t.push_back(Text(30, "DSP Plug-in Options", "ShoutCastTitleEdit", "Title format:", "PREFS_BASSShoutCastTitleFormat"));
  return t;
}

std::vector<TSettingsControlRow> LastFMPageRows()
{
  using namespace settingsrows;
  std::vector<R> t;
  t.push_back(Text(34, " Last.fm ", "LastFMUserNameEdit", "Username", "PREFS_LastFMUserName"));
  // K::Password marks the rows that hold a secret. A new row of that kind needs it too, since a
  // plain Text row such as the user name carries no such mark.
  t.push_back(Text(34, " Last.fm ", "LastFMPasswordEdit", "Password", "PREFS_LastFMPassword", K::Password));
  // The user's own key of the Last.fm API, for loving, tagging and listing tracks.
  t.push_back(Text(34, " Last.fm ", "LastFMApiKeyEdit", "API key", "PREFS_LastFMApiKey"));
  t.push_back(Text(34, " Last.fm ", "LastFMApiSecretEdit", "Shared secret", "PREFS_LastFMApiSecret", K::Password));
  t.push_back(Flag(34, " Last.fm ", "UseLastFMCheckBox", "Enable Last.fm scrobbling", "PREFS_UseLastFM"));
  t.push_back(Flag(34, " Last.fm ", "SyncPodToLastFmCheckBox",
                   "Update Last.fm when synchronizing playcounters from an iPod device", "UpdateLastFmWhenSyncPCNTIpod"));
  // Twitter shares page 34 and is told apart by its group title. The labels Username and Password
  // occur twice on this page, so the control and setting names have to differ.
  t.push_back(Text(34, "Twitter", "TwitterUNEdit", "Username", "PREFS_TwitterUserName"));
  t.push_back(Text(34, "Twitter", "TwitterPWDEdit", "Password", "PREFS_TwitterPassword", K::Password));
  t.push_back(Flag(34, "Twitter", "EnableTwitterCheckBox", "Update Twitter when loving a track on Last.fm", "PREFS_UseTwitter"));
  t.push_back(Flag(34, "Twitter", "UseTwitterOnPlayCheckBox", "Update Twitter when a track is played", "PREFS_UseTwitterPlay"));
  return t;
}

} // namespace

void RegisterPlayerOptionsPages()
{
  using G = TOptionsGroup;
  RegisterOptionsPage({20, G::Player, 0, 71, "Player", {}, PlayerPageRows()});
  // The function receives the page being built and adds a link to page 34, the Last.fm page
  // registered below; renumbering that page means changing the link as well. It captures nothing,
  // so it depends on no object staying alive.
  RegisterOptionsPage({27, G::Player, 10, 72, "Internal Player", [](const TOptionsPageBuild &APage) {
                         APage.Dialog.AddLink(APage.Layout, QStringLiteral("Configure Last.fm"), 34);
                       }, InternalPlayerPageRows()});
  RegisterOptionsPage({30, G::Player, 30, 74, "Add-ons", {}, PlayerAddOnsPageRows()});
  RegisterOptionsPage({34, G::Player, 60, 77, "Last.fm", {}, LastFMPageRows()});
}

} // namespace tavrin
