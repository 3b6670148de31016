#pragma once

// The player panel: the strip under the views with the transport buttons, the position and volume sliders, the
// time display, the two text lines about the playing track, its album picture and rating, and the row of small
// toggles. It makes the program's player manager (and so the one current player) and follows the player's
// notifications on the application event manager.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "services/player/PlayerManager.h"
#include "player/panel/NowPlayingAlert.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTimer;

namespace tavrin {

class IPLSDataModule;
class TAbstractPlayer;
struct TNowPlayingContext;
class TEQImporter;
class TNowPlayingToasterForm;
class TFlyOutHover;
class TMetaDataCacheThread;
class TQWJBitmapButton;
class TQWJPNGSlider;
class TQWJQualityLabel;
class TQWJRatingControl;

class TInternalPlayerFrame : public TTavrinAbstractBrowserSubViewFrame
{
public:
  // The panel's player comes from AFactory (null: the player the settings name).
  // ACurrent, when given, holds the panel's player while it lives (the program's current player).
  explicit TInternalPlayerFrame(TPlayerManager::TPlayerFactory AFactory = nullptr, TCurrentPlayer *ACurrent = nullptr);
  ~TInternalPlayerFrame() override;

  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  void UpdateSettings() override;

  TPlayerManager &PlayerManager() const { return *FManager; }
  TAbstractPlayer *Player() const;
  // The play queue whose position the title line shows; none given: the program's.
  void SetPlayQueue(const IPLSDataModule *AQueue) { FPlayQueue = AQueue; }
  const IPLSDataModule *PlayQueue() const;

  // Time display, position slider and (for subtracks) the subtrack display from the player.
  void UpdateTime(bool AForce, bool AKeepSTPos);
  // Volume slider from the player.
  void UpdateVolume();
  // Position slider enabled (never for a stream, which stays at 0); volume always enabled.
  void UpdateControlState(bool AEnable);
  // "No Track Playing", empty info line, "00:00".
  void ClearPlayerData();
  // The default picture; the rating control goes to 0 when nothing plays.
  void RestoreDefaultImage();
  // The panel's lines for a new track: title, info line and its hints, the rating and the picture.
  void ShowTrack(const QString &ATitle, const QString &AInfo, int ARating, bool AStream, const QImage &APicture);
  // A stream's title text, shown in the title line.
  void UpdateTitle(const QString &ATitle);
  // The state of the play button: unchecked while playing.
  void UpdatePlayState();

  // 0 elapsed, 1 remaining; stored in the settings.
  int TimeMode() const { return FTimeMode; }
  void ToggleTimeMode();

  // What the controls show, for tests and the accessibility tree.
  QString TimeText() const;
  QString TotalTimeText() const;
  QString TitleText() const;
  QString InfoText() const;
  TQWJPNGSlider *PositionSlider() const { return FPosSlider; }
  TQWJPNGSlider *VolumeSlider() const { return FVolSlider; }
  TQWJBitmapButton *PlayButton() const { return FPlayButton; }
  TQWJBitmapButton *NextButton() const { return FNextButton; }
  TQWJBitmapButton *PreviousButton() const { return FPreviousButton; }
  TQWJBitmapButton *StopButton() const { return FStopButton; }
  TQWJBitmapButton *MuteButton() const { return FMuteButton; }
  TQWJRatingControl *RatingControl() const { return FRating; }
  QImage Thumbnail() const;

  // The original album picture of the playing track; empty when it has none.
  const QString &StoredOrgPicture() const { return FStoredOrgPicture; }
  // Called after the panel took over the metadata of a new track.
  void SetMetaDataHook(std::function<void()> AHook) { FMetaDataHook = std::move(AHook); }

  // The toggles (their settings and session values are the truth; the buttons follow them).
  void UpdateAutoEnqueueSettings();
  void RepeatClicked();
  void AutoEnqueueClicked();
  void CrossfadeClicked();
  TQWJBitmapButton *RepeatButton() const { return FRepeatButton; }
  TQWJBitmapButton *AutoEnqueueButton() const { return FAutoEnqueueButton; }
  TQWJBitmapButton *CrossfadeButton() const { return FCrossfadeButton; }
  TQWJBitmapButton *EqualizerButton() const { return FEqualizerButton; }
  // "Use Equalizer" (the button and the fly-out run it) and "Configure Equalizer..." (opens the equalizer
  // window; QueuedOpTimer, started by the fly-out, runs it once a second later).
  QAction *UseEqualizerAction() const { return FUseEqualizerAction; }
  QAction *ConfigureEqualizerAction() const { return FConfigureEqualizerAction; }
  QTimer *QueuedOpTimer() const { return FQueuedOpTimer; }
  // The hover timing of the equalizer and auto-enqueue buttons' fly-outs.
  TFlyOutHover *EqualizerHover() const { return FEQHover; }
  TFlyOutHover *AutoEnqueueHover() const { return FAEHover; }
  // Last.fm: the switch (its button and "Use Last.fm"), the commands on the playing track ("View Last.fm Profile",
  // "Love this track", "Add to Last.fm playlist", the genre tag) and their fly-out, which opens only with the
  // user's Last.fm name and password set.
  // "Use Last.fm" shown only with the built-in player; it and the Last.fm button follow the session's switch.
  void EnableAudioScrobbler(bool AValue);
  QAction *UseLastFmAction() const { return FUseLastFmAction; }
  QAction *ViewLastFmProfileAction() const { return FViewLastFmProfileAction; }
  QAction *LoveTrackAction() const { return FLoveTrackAction; }
  QAction *AddToLastFmPlaylistAction() const { return FAddToLastFmPlaylistAction; }
  QAction *LastFmTagWithGenreAction() const { return FLastFmTagWithGenreAction; }
  TQWJBitmapButton *LastFmButton() const { return FLastFmButton; }
  TFlyOutHover *LastFmHover() const { return FLastFmHover; }
  // Switches Last.fm on or off; without credentials the user is asked whether to enter them (the settings
  // dialog's Last.fm page) and it stays off unless they were.
  void SetUseLastFm(bool AOn);
  // The question asked then, while it is open.
  QWidget *LastFmQuestion() const { return FLastFmQuestion; }
  // Opens the settings dialog at a page; ADone gets the dialog's result (tests answer in its place).
  std::function<void(int APage, std::function<void(int AResult)> ADone)> ShowSettingsPage;
  // The tag menu of "Tag this track": the user's tags, the playing genre, and a box for a new tag.
  void FillLastFmTagMenu(QMenu &AMenu);
  // The user's profile page on the Last.fm site.
  static QString LastFmProfileAddress(const QString &AUserName);
  // What the panel's player manager says of a file its player cannot find: a box the user can silence.
  static void SayFileNotAvailable(const QString &AMessage, const QString &AIdent);
  // The text "Copy Now Playing Information" puts on the clipboard.
  QString FullNowPlayingString() const;
  void CopyNowPlayingInformation() const;

  // The desktop alert of what plays (AForce: also while the user works in the program).
  void ShowNowPlayingInformation(bool AForce);
  // An information window (a notice of another part of the program), when the user wants them now.
  void ShowInfoWindow(const QString &ATitle, const QString &AContent);
  // The open alert window; none under Wayland, where the desktop notification stands in.
  TNowPlayingToasterForm *Toaster() const;
  const TNowPlayingAlert &Alert() const { return FAlert; }

  // Subtracks of the playing file: the menu lists them (ACurrent ticked); a click goes to the subtrack's start.
  bool HasCUEPoints() const { return FHasCUEPoints; }
  void BuildSubtrackMenu(int ACurrent);
  QMenu *SubtrackMenu() const { return FSubtrackMenu; }
  void SubtrackItemClick(int AIndex);
  QLabel *SubtracksImage() const { return FSubtracksImage; }

  // The genre menus ("Set Genre" of the panel menu, and the one the genre word of the info line opens), built
  // from the library; the reader gives the rows (none: the program's database).
  void BuildGenreMenu();
  QMenu *GenreMenu() const { return FGenreMenu; }
  QMenu *SetGenreMenu() const { return FSetGenreMenu; }
  // Where the genre word of the info line ends (the link's width).
  int GenreLinkWidth() const;
  void OpenGenreMenu(const QPoint &AGlobal);

  // The panel's pop-up menu and the picture's, as they open now.
  std::unique_ptr<QMenu> MakePanelMenu();
  std::unique_ptr<QMenu> MakePictureMenu();
  // "Edit Tags..." (the spreadsheet tag editor) and "Edit Tags (Advanced)..." (the tag editor) on the playing
  // file, opened through the shell's tool windows ("SpreadsheetTagger", "TagEditor", which the tag editor
  // registers); nothing for a stream or a file outside the library. True when the editor opened.
  bool EditTags(bool AAdvanced);
  void ViewOriginalPicture();
  // The thumbnail menu's picture commands for the album of the playing file (nothing when it has none).
  void AddUpdatePictureFromMenu();
  void RemovePictureFromMenu();
  bool CanShowThumb() const { return FCanShowThumb; }
  // The album picture of what plays, as the loader found it: the thumbnail (none: no picture hint), the hint's
  // picture and the original file (which the hint's double-click opens).
  void SetAlbumPicture(const QImage &AThumbnail, const QImage &APicture, const QString &AOriginal);
  // The large picture over the thumbnail (after the pointer rested on it).
  void ShowPictureHint();
  QWidget *PictureHint() const { return FPictureHint; }
  QTimer *HintTimer() const { return FHintTimer; }
  QLabel *MiniImage() const { return FMiniImage; }

  // Player mode: the main window shows only the panel (the panel asks; the window does it).
  void TogglePlayerMode();
  bool IsSmall() const { return FIsSmall; }
  bool MiniMode() const { return FMiniMode; }
  void SetMiniMode(bool AValue);
  bool AlwaysOnTop() const;

  // The transport, as the buttons and the player commands run it.
  void PlayPressed();
  void StopPressed();
  void NextPressed();
  void PreviousPressed();

protected:
  void CreateAndRegister(bool ARegister) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
  void BuildControls();
  void TrackChanged();
  // The title line again from what plays, with its place in the queue ("2/4. ") as the queue has it now.
  void RefreshTitle();
  void StoppedByUser();
  // The player the settings name made anew in place of the current one, with the empty now-playing page.
  void ReinitPlayer();
  void MetaDataReady(const TMetaDataCacheThread &AThread);
  void PositionChanged();
  void VolumeStartTracking();
  void VolumeTracking();
  void VolumeEndTracking();
  void ShowTime(const QString &AText);
  void ShowSubtrackTitle(int AIndex);
  // The title as the taskbar scrolls it.
  void PublishNowPlayingTitle();
  void BuildMenus();
  void BuildFlyOuts();
  void BuildLastFm();
  // Whether the Last.fm fly-out may open now; without credentials the button's hint says why it does not.
  bool LastFmFlyOutAllowed();
  // A second over the time display opens the Last.fm status window while the switch is on and the
  // credentials are set.
  void ShowLastFmStatus();
  void SyncLastFmSwitch(bool AOn);
  void LastFmDone(bool ADone, const QString &ACaption) const;
  void ShowToaster(TNowPlayingToasterForm *AForm);
  void EqualizerSwitched(bool AOn);
  void SetRatingFromMenu(int ALevel);
  void NotAvailable(const QString &ACaption) const;
  // Misc string AIndex of the language file; ADefault when it has none.
  static QString MiscText(int AIndex, const char *ADefault);

  // The queue position and player state the two lines show.
  TNowPlayingContext NowPlayingContext() const;

  TPlayerManager::TPlayerFactory FFactory;
  std::unique_ptr<TPlayerManager> FManager;
  const IPLSDataModule *FPlayQueue = nullptr;
  TCurrentPlayer *FCurrent = nullptr;
  bool FAppRegistered = false;
  int FTimeMode = 0;
  bool FStream = false;
  QString FRememberedString;
  bool FWasVisible = false;
  bool FVolumeDragging = false;
  QString FStoredOrgPicture;
  std::function<void()> FMetaDataHook;
  TNowPlayingAlert FAlert;
  QPointer<TNowPlayingToasterForm> FToaster;
  QImage FPicture; // the album picture as the loader decoded it, up to 130 x 130

  TQWJBitmapButton *FPreviousButton = nullptr, *FPlayButton = nullptr, *FStopButton = nullptr,
                   *FNextButton = nullptr, *FMuteButton = nullptr;
  TQWJPNGSlider *FPosSlider = nullptr, *FVolSlider = nullptr;
  TQWJQualityLabel *FTimeLabel = nullptr, *FTotalTimeLabel = nullptr, *FTitleLabel = nullptr,
                   *FInfoLabel = nullptr;
  TQWJRatingControl *FRating = nullptr;
  TQWJBitmapButton *FAutoEnqueueButton = nullptr, *FRepeatButton = nullptr, *FCrossfadeButton = nullptr,
                   *FEqualizerButton = nullptr;
  QLabel *FMiniImage = nullptr;
  QLabel *FSubtracksImage = nullptr;
  bool FHasCUEPoints = false;
  int FOldSubtrack = -1;
  QMenu *FSubtrackMenu = nullptr;
  QMenu *FGenreMenu = nullptr;
  QMenu *FSetGenreMenu = nullptr;
  bool FCanShowThumb = false;
  QTimer *FHintTimer = nullptr;
  QPointer<QWidget> FPictureHint;
  bool FIsSmall = false;
  bool FMiniMode = false;
  bool FPlayerModeInitialized = false;
  QAction *FAlwaysOnTopAction = nullptr;
  QAction *FUseEqualizerAction = nullptr, *FConfigureEqualizerAction = nullptr;
  QTimer *FQueuedOpTimer = nullptr;
  std::unique_ptr<TEQImporter> FEQPresets;
  TFlyOutHover *FEQHover = nullptr, *FAEHover = nullptr, *FLastFmHover = nullptr;
  QTimer *FLastFmStatTimer = nullptr;
  TQWJBitmapButton *FLastFmButton = nullptr;
  QAction *FUseLastFmAction = nullptr, *FViewLastFmProfileAction = nullptr, *FLoveTrackAction = nullptr,
          *FAddToLastFmPlaylistAction = nullptr, *FLastFmTagWithGenreAction = nullptr;
  QPointer<QWidget> FLastFmQuestion;
};

// Registers the panel's factory with the browser frame under BrowserViewNames::InternalPlayer, and the alert
// window as the desktop-alert settings' preview.
void RegisterInternalPlayerView(TCurrentPlayer &ACurrent);

} // namespace tavrin
