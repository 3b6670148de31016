/*
 * Holds the single application object and wires the settings store, session, translation engine,
 * name sorter and data modules together for the rest of the program. The constructor builds what
 * needs no database; InitializeDB and InitializePlugins later fetch their services from the
 * registered factory, and the placeholder texts are read from the engine at that point. Settings
 * flow one way, from the store into the session, through ApplySettingsToSession. Questions about
 * the active view are forwarded to the registered view queries with neutral fallbacks, while
 * status, popup and refresh requests leave as event notifications. Both in-memory logs depend on
 * the session's detailed logging flag and mask registered secrets before a line is stored.
 */
#include "core/global/Z9Global.h"
#include "foundation/UserFolders.h"

#include "core/global/ActiveViewQueries.h"
#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "core/events/TavrinBaseEventManager.h"
#include "foundation/SmallRoutines.h"
#include "core/global/CoreWindows.h"
#include "core/global/Z9DataTypes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStatusBar>
#include <QThreadPool>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Sole owner of the global object. Glo() hands out the bare pointer, so callers must not delete it
// or keep it past FreeGlo or a second CreateGlo.
std::unique_ptr<TZ9Global> gGlo;

QString VersionLine() { return QStringLiteral("Ver: ") + GetAppBuildText(true); }

// "[date time]text" with the locale's short date-time format.
QString TimedLine(const QString &text)
{
  // The two-argument form of arg fills both places in one pass, so a "%1" or "%2" inside the
  // logged text stays as written. Two chained arg calls could replace markers that came in with
  // the first value.
  return QStringLiteral("[%1]%2").arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), text);
}

// Logs are replaced whole (a crash while saving leaves the previous file); a failure is swallowed.
void SaveLines(const QString &fileName, const QStringList &lines)
{
  // The log ends with a line break as well as having one between lines. Only Exception and its
  // subclasses are swallowed; anything else still reaches the caller.
  try {
    TQWJXMLHelper::SaveUTF8Doc(fileName, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), false);
  } catch (const Exception &) {
    // see above: the previous log file stays
  }
}

} // namespace

// Null before CreateGlo, after FreeGlo and also while the constructor runs, because gGlo is
// assigned only once make_unique has returned. Code called from the constructor must therefore not
// go through Glo().
TZ9Global *Glo() { return gGlo.get(); }

void CreateGlo()
{
  // The program makes it once; a test of the start-up makes it again from its own settings, the old one gone first.
  gGlo.reset();
  // The separate reset above matters: assigning over a live object would build the new one first
  // and destroy the old one afterwards. The old destructor would then call SetInstance(nullptr)
  // and unregister the engine that the new object had just registered.
  gGlo = std::make_unique<TZ9Global>();
}

// The wait has no time limit and covers just Qt's global thread pool. A pool task that itself
// waits for the calling thread would hang the shutdown here, and threads outside that pool must be
// ended separately.
void FreeGlo()
{
  // The views' workers read settings and texts through it (an album list names its artistless albums from it):
  // one still running when the program ends finishes first.
  QThreadPool::globalInstance()->waitForDone();
  gGlo.reset();
}

// The order of the steps counts: the settings store, the session and the sorter must exist before
// ApplySettingsToSession, which reads all three. The translation engine comes last, so nothing
// earlier in this constructor may ask for a translated text.
TZ9Global::TZ9Global()
{
  FPlayerLog << VersionLine();
  FTaggingLog << VersionLine();
  FReg = std::make_unique<TRegTavrin>();
  CreateTempFolder();
  FSession = TTavrinSession::GetInstance();
  if (TXPSorter::XPSortingAvailable())
    FXPSortObj = std::make_unique<TXPSorter>();
  // Passes a plain pointer, null when the system offers no such sorting; ownership stays with
  // FXPSortObj. In the null case the setting is also put to 0 before the settings are copied to
  // the session.
  SetSorter(FXPSortObj.get());
  if (!FXPSortObj)
    FReg->SetPREFS_UseXPSorting(0);
  ApplySettingsToSession();
  // Until a player is handed over (SetPlayer), the player type setting says which one it will be.
  FSession->SetUsingInternalPlayer(FReg->PREFS_PlayerType() == 1);
  FTM = std::make_unique<TTavrinTranslationEngine>();
  TTavrinTranslationEngine::SetInstance(FTM.get());
}

// The engine is unregistered before it is freed, so SetInstance never leaves a pointer to a
// destroyed engine behind.
TZ9Global::~TZ9Global()
{
  // The session belongs to its own unit and outlives this object.
  TTavrinTranslationEngine::SetInstance(nullptr);
  FTM.reset();
  FXPSortObj.reset();
  FPluginController.reset();
  FImportManager.reset();
  FMIBDataModule.reset();
  FPLSDataModule.reset();
  FAlbumDetailUpdateDataModule.reset();
  FManagementDataModule.reset();
  // Reset explicitly after the services, so the settings store still exists while their
  // destructors run. Leaving this to the implicit member destruction would turn the order round:
  // members die in reverse order of declaration, and FReg is declared after the services.
  FReg.reset();
}

// Needs FReg and FSession to be set. It can run again at any time and overwrites the mirrored
// values each time, but it leaves the internal player and Winamp flags alone, since those follow
// SetPlayer.
void TZ9Global::ApplySettingsToSession()
{
  TTavrinSession &s = *FSession;
  TRegTavrin &r = *FReg;
  // The session's copies of the most-read settings: session value <- setting.
#define COPY(SessionName, Setting) s.Set##SessionName(static_cast<decltype(s.SessionName())>(r.Setting()))
  // The cast takes its target type from the session's getter, so a setting kept as a number can
  // fill an enum value without a range check. For example, COPY(DBBrowseMode, DBE_BrowseMode)
  // becomes s.SetDBBrowseMode(static_cast<decltype(s.DBBrowseMode())>(r.DBE_BrowseMode())). A new
  // entry therefore needs both a getter and a setter of the same name in the session.
  COPY(ArtistAlbumArtistMode, AlbumArtistModeActive);
  COPY(AlbumViewOddEvenColoring, AlbumViewUseOddEvenColoring);
  COPY(ArtistViewOddEvenColoring, ArtistViewUseOddEvenColoring);
  COPY(ExtractNPPictures, ExtractNowPlayingPictures);
  COPY(ExtractNPPicturesPath, ExtractNowPlayingPicturePath);
  COPY(SaveAPICDescInUnicode, SaveAPICDescInUnicode);
  COPY(TESM_UseGenreInAlbumPane, TE_UseGenreInAlbumPane);
  COPY(TESM_UsePublisherInAlbumPane, TE_UsePublisherInAlbumPane);
  COPY(UseAlbumBrowserHighlighting, UseAlbumBrowserHighlighting);
  s.SetAlbumSortPaintExclusions(r.AlbumBrowserSortPaintExclusions());
  COPY(AlbumSortColor, AlbumBrowserSortColor);
  COPY(AutoFitColumns, PREFS_AutofitColumns);
  COPY(SortOrderDisplaySortValue, SortOrderShowSortOrderValue);
  COPY(Pictures_ManualMode, Pictures_ManualMode);
  COPY(Pictures_DownloadToAlbumFolder, DBE_DownloadPicturesToAlbumFolder);
  COPY(Pictures_CustomAlbumPictureFolder, PREFS_DownloadedPicturesPath);
  COPY(Pictures_TagMode, Pictures_TagsMode);
  COPY(Pictures_ArtistMode, Pictures_ArtistMode);
  COPY(Pictures_ArtistCustomFolder, ArtistBrowserPicPath);
  COPY(Pictures_TagsCustomFolder, Pictures_TagsExtractFolder);
  COPY(PartialRefreshes, PartialRefreshes);
  COPY(PadTrackNumbersWithZeros, PadTrackNumbersTags);
  COPY(SaveITunestags, PREFS_WriteItunesTags);
  COPY(UseTwitter, PREFS_UseTwitter);
  COPY(UseTwitterPlay, PREFS_UseTwitterPlay);
  COPY(TwitterUserName, PREFS_TwitterUserName);
  COPY(TwitterPassword, PREFS_TwitterPassword);
  COPY(ArtistBrowserShowMissingOriginalPictures, ArtistBrowserShowMissingOriginalPictures);
  COPY(OverwriteExistsingArtistPictures, OverwriteExistsingArtistPictures);
  // The path counts only while its switch is on; otherwise the session gets an empty string, even
  // if a path is still stored in the settings.
  s.SetExternalPictureEditApplication(r.DTE_UseExtPicApp() ? r.DTE_ExtPicApp() : QString());
  COPY(ModifyTimeWhenTagging, ModifyTimeWhenTagging);
  COPY(ARBMultiSelect, ArtistBrowserShowChecks);
  COPY(FillupEmptyAlbumsWithPath, FillUpEMptyAlbumsWithPath);
  COPY(ContinousPlayback, ContinousPlayback);
  COPY(SaveID3v2Unicode, SaveID3v2Unicode);
  COPY(AutoExpandADView, AutoExpandADView);
  COPY(RepeatActive, RepeatActive);
  COPY(MarkPlayedTrackInContentView, MarkPlayedTrackInContentViews);
  COPY(CFUseThumbs, CoverflowUseThumbs);
  COPY(OverwriteExistsingAlbumPictures, OverwriteExistsingAlbumPictures);
  COPY(RenameAlbumPicturesToFolder, RenameAlbumPicturesToFolder);
  COPY(SelectAllTracks, PREFS_AutoSelectItems);
  COPY(UseAltRowColoring, UseAltRowColoring);
  COPY(WriteOnlyDifferingSortOrder, PREFS_WriteOnlyDifferingSO);
  COPY(ShowTracklistIcons, PREFS_ShowTracklistIcons);
  COPY(SHOUTCastTitleFormat, PREFS_BASSShoutCastTitleFormat);
  // A plugin is enabled only if the user wants it and it is present, so the session value can be
  // false while the setting is on. The same holds for the next line.
  s.SetEnableCDG(r.UseCDGPlugin() && CDGAvailable());
  s.SetEnableAMIP(r.UseAMIP() && AMIPAvailable());
  COPY(FBPerformDBCheck, DBE_FBPerformDBCheck);
  COPY(PlayerStallValueSeconds, PlayerStallValueSeconds);
  COPY(UseNewTrackFilter, UseNewTrackFilter);
  COPY(PartyModeRestrictionLevel, PartyModeRestrictionLevel);
  // Reads the same setting as SaveITunestags above, so the two session values change together.
  COPY(StoreiTunesTags, PREFS_WriteItunesTags);
  COPY(SaveTDTG, PREFS_SaveTDTG);
  COPY(ReplayGainMode, PREFS_BASSReplayGainMode);
  COPY(ThreadedTagging, DTE_ThreadedTagging);
  COPY(SaveCompatiblePCDJBPM, PREFS_SaveCompatiblePCDJBPM);
  COPY(SaveMMJBRating, PREFS_SaveMMJBRating);
  COPY(SavePCNT, PREFS_SavePCNT);
  COPY(ClearPlaylistBeforePlay, PREFS_ClearPlaylistOnAdd);
  COPY(NowPlayingEnqueueMode, PREFS_NowPlayingPlayMode);
  COPY(NowPlayingEnqueueModePlaying, PREFS_NowPlayingPlayModePlaying);
  // Either source is enough. The command line is read again on each call, so a program started
  // with LOG_STARTUP stays in detailed mode even after settings with PREFS_LogStartup off are
  // applied.
  s.SetDetailedLogging(TTavrinSession::FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("LOG_STARTUP")) ||
                       r.PREFS_LogStartup());
  COPY(LoadPreviousData, DTE_UsePreviousData);
  COPY(UseSortOrder, PREFS_UseSortOrder);
  COPY(ShowMultipleAlbumContents, AlbumBrowserShowMultiContents);
  COPY(ShowMultipleArtistContents, ArtistBrowserShowMultiContents);
  COPY(DesktopAlertsWhenInactive, PREFS_DesktopAlertsWhenInactive);
  COPY(ThumbnailSize, PREFS_PICSize);
  COPY(ArtistThumbnailSize, PREFS_ArtistPICSize);
  COPY(AlbumBrowserShowMissingOriginalPictures, AlbumBrowserShowMissingOriginalPictures);
  COPY(AutoEnqueueMode, PREFS_AutoEnqueueMode);
  COPY(NumberOfFavouritesInNowPlaying, PREFS_FavItemsInNowPlaying);
  COPY(NumberOfSuggestedTracksInNowPlaying, PREFS_SuggestedItemsInNowPlaying);
  COPY(LastFMUserName, PREFS_LastFMUserName);
  COPY(LastFMPassword, PREFS_LastFMPassword);
  COPY(PlayCounterUpdateInterval, PREFS_PlayerUpdatePlaycounterInterval);
  COPY(UseEvilLyrics, PREFS_BASSUseEvilLyrics);
  COPY(NotifyMSN, PREFS_NotifyMSN);
  COPY(UseAutoSynchronization, DBE_UseAutoSync);
  COPY(AutoSynchronizationInterval, DBE_AutoSyncInterval);
  COPY(ThumbnailModeSize, PREFS_ThumbnailModeSize);
  COPY(UpdateMSNPicture, PREFS_UpdatePictureMSN);
  COPY(BASSUseAccurateVBR, PREFS_BASSAccurateVBR);
  COPY(BASSCrossfadeOnDoubleClick, PREFS_BASSCrossfadeOnDoubleClick);
  COPY(ProxyAddress, PREFS_ProxyAdress);
  COPY(ProxyUsername, PREFS_ProxyUsername);
  COPY(ProxyPassword, PREFS_ProxyPwd);
  COPY(ProxyPort, PREFS_ProxyPort);
  // Derived from the browse mode, which is also copied unchanged into DBBrowseMode below: mode 2
  // gives offline true, any other value false.
  s.SetOfflineMode(r.DBE_BrowseMode() == 2);
  COPY(AutoSortWordList, PREFS_AutoSortWordList);
  COPY(DesktopAlertTransparency, PREFS_DesktopAlertTransparency);
  COPY(DesktopAlertDuration, PREFS_DesktopAlertDuration);
  COPY(DoubleClickAction, PREFS_DoubleClickAction);
  COPY(DoubleClickActionPlaying, PREFS_DoubleClickActionPlaying);
  COPY(CenterActiveTrack, PREFS_PlayerCenterActiveTrack);
  COPY(IgnoreReadOnly, PREFS_IgnoreReadOnly);
  COPY(UseAPE2AndID3v1, PREFS_UseAPE2AndID3v1);
  COPY(PaddingSize, PREFS_PadSize);
  COPY(SaveInCompatibleMode, PREFS_SaveTagsInCompatibleMode);
  COPY(SaveAsTrueID3v23, PREFS_TrueID323);
  COPY(DBBrowseMode, DBE_BrowseMode);
  COPY(MIB_Artist_AppearencesList, MIB_Artist_AppearencesList);
  COPY(MIB_Artist_DiscographyList, MIB_Artist_DiscographyList);
  COPY(MIB_Artist_RelatedArtistList, MIB_Artist_RelatedArtistList);
  COPY(MIB_Artist_RemixList, MIB_Artist_RemixList);
  COPY(MIB_Artist_SecondaryArtistList, MIB_Artist_SecondaryArtistList);
  COPY(AutoApplyCoversFromCAD, PREFS_AutoApplyCoversDownloadedFromCAD);
  COPY(CustField1, Custom1FieldName);
  COPY(CustField2, Custom2FieldName);
  COPY(CustField3, Custom3FieldName);
  COPY(CustField4, Custom4FieldName);
  COPY(CustField5, Custom5FieldName);
  COPY(CustField1Map, Custom1FieldMap);
  COPY(CustField2Map, Custom2FieldMap);
  COPY(CustField3Map, Custom3FieldMap);
  COPY(CustField4Map, Custom4FieldMap);
  COPY(CustField5Map, Custom5FieldMap);
#undef COPY
  // True only for setting value 2 with a sorter present; 0 and 1 both give false. This is why the
  // sorter must be made before the settings are applied.
  s.SetUseXPSorting(FXPSortObj && r.PREFS_UseXPSorting() == 2);

  // The passwords live in memory only; should one ever be part of a log line, it is masked there.
  for (const QString &secret : {s.LastFMPassword(), s.TwitterPassword(), s.ProxyPassword()})
    RegisterSecret(secret);
}

// A null player clears both flags whatever the other arguments say: SetPlayer(nullptr, true)
// leaves the internal player flag false. The player is not owned and is held as a plain pointer,
// not a QPointer, so whoever destroys it must first hand over another one or null.
void TZ9Global::SetPlayer(QObject *Value, bool AInternalPlayer, bool AWinamp)
{
  FPlayerRef = Value;
  FSession->SetUsingInternalPlayer(Value && AInternalPlayer);
  FSession->SetWinampInUse(Value && AWinamp);
}

// Expects the service factory to be registered and a language to be loaded in FTM, as the texts
// are fetched here. The journal line after each step shows how far a failed start got.
void TZ9Global::InitializeDB()
{
  AddToLog(QStringLiteral("TZ9Global.InitializeDB"));
  FManagementDataModule = GlobalServiceFactory().CreateManagementDataModule();
  AddToLog(QStringLiteral("FManagementDataModule"));
  FAlbumDetailUpdateDataModule = GlobalServiceFactory().CreateAlbumDetailUpdateDataModule();
  AddToLog(QStringLiteral("FAlbumDetailUpdateDataModule"));
  FPLSDataModule = GlobalServiceFactory().CreatePLSDataModule();
  AddToLog(QStringLiteral("FPLSDataModule"));
  FMIBDataModule = GlobalServiceFactory().CreateMIBDataModule();
  AddToLog(QStringLiteral("FMIBDataModule"));
  // The texts are stored as strings, not looked up on each use, so a language loaded later shows
  // in them only after this method runs again.
  FEmptyAlbum = FTM->MiscString(140);
  FEmptyArtist = FTM->MiscString(141);
  FEmptyGenre = FTM->MiscString(142);
  FEmptyMood = FTM->MiscString(143);
  FEmptySituation = FTM->MiscString(144);
  FVariousArtists = FTM->MiscString(145);
  AddToLog(QStringLiteral("Texts"));
  // Passes on five of the six texts; the various artists name is available only through its
  // getter.
  SetPlaceholders(FEmptyAlbum, FEmptyArtist, FEmptyGenre, FEmptyMood, FEmptySituation);
}

void TZ9Global::InitializePlugins()
{
  FPluginController = GlobalServiceFactory().CreatePluginController(KVXPluginsPath());
  FImportManager = GlobalServiceFactory().CreateImportManager();
  // The factory may supply no import manager, in which case no importers are read and
  // ImportManager() stays null.
  if (FImportManager)
    FImportManager->ReadImporters();
}

// The play queue answers when one is registered, else the playlists' data module.
QString TZ9Global::GetNextFilename() const
{
  // A registered queue has the final word: its empty answer is returned as it is and the data
  // module is not tried. MarkQueueFileMissing chooses between the two in the same order, so a
  // failed file is reported to the source that named it.
  if (FPlayQueue)
    return FPlayQueue->GetNextFilename();
  return FPLSDataModule ? FPLSDataModule->GetNextFilename() : QString();
}

QString TZ9Global::GetPreviousFilename() const
{
  // Must keep the same precedence as GetNextFilename, or stepping forward and back would walk
  // through different lists.
  if (FPlayQueue)
    return FPlayQueue->GetPreviousFilename();
  return FPLSDataModule ? FPLSDataModule->GetPreviousFilename() : QString();
}

// The widgets and actions below are held in QPointers, so their getters return null once Qt has
// destroyed the object; callers must check. They are defined here because QPointer needs the
// complete classes, which the header only declares.
QWidget *TZ9Global::Owner() const { return FOwner; }
void TZ9Global::SetOwner(QWidget *AOwner) { FOwner = AOwner; }
QStatusBar *TZ9Global::StatusBarRef() const { return FStatusBarRef; }
void TZ9Global::SetStatusBarRef(QStatusBar *v) { FStatusBarRef = v; }
QWidget *TZ9Global::StatusbarButton() const { return FStatusbarButton; }
void TZ9Global::SetStatusbarButton(QWidget *v) { FStatusbarButton = v; }
QAction *TZ9Global::DockInRSBRef() const { return FDockInRSBRef; }
QAction *TZ9Global::DockInMFRef() const { return FDockInMFRef; }

bool TZ9Global::SplashExists() const { return CoreWindows().SplashExists(); }

void TZ9Global::UpdateSplashText(const QString &AText)
{
  // Checked on each call, so a long upgrade that begins under the splash carries on in the status
  // bar once the splash is gone.
  if (CoreWindows().SplashExists()) {
    CoreWindows().SetSplashText(AText);
    return;
  }
  UpdateStatusBar(QStringLiteral("Database Upgrade: ") + AText, 2, -1);
}

void TZ9Global::UpdateStatusBar(const QString &AMessage, int AIndex, int AImageIndex)
{
  TStatusBarUpdater updater;
  updater.StatusbarIndex = AIndex;
  // Works on a copy, so the caller's text is unchanged: "R&B" is sent as "R&&B". Callers must pass
  // the text with single ampersands, or they are doubled twice.
  updater.Text = QString(AMessage).replace(QLatin1Char('&'), QStringLiteral("&&"));
  updater.ImageIndex = AImageIndex;
  // The update travels as a notification with the structure packed in a QVariant, so this method
  // never touches FStatusBarRef and works when none is set.
  ApplicationEventManager().CastNotification(heUpdateStatusBar, QVariant::fromValue(updater));
}

// Each question goes to the browser frame when it is the active view, else gets its neutral answer.
#define TAVRIN_FORWARD(Type, Name, Neutral)                                                                     \
  Type TZ9Global::Name() const                                                                                 \
  {                                                                                                            \
    const TActiveViewQueries &views = ActiveViewQueries();                                                     \
    return views.HasActiveView() && views.BrowserFrameActive() ? views.Name() : Neutral;                       \
  }
// Each name must exist in TActiveViewQueries with the same spelling and a matching type. The &&
// chain asks BrowserFrameActive only after HasActiveView has said yes. Neutral answers differ: -1
// for the selected IDs, 0 for the view mode, and true for MusicLibraryDragNodeIsRoot, so a caller
// without a view sees the root, not a real node.
TAVRIN_FORWARD(QString, GetAlbumViewFilter, QString())
TAVRIN_FORWARD(QString, GetCustomViewFilter, QString())
TAVRIN_FORWARD(int, GetSelectedLibraryID, -1)
TAVRIN_FORWARD(int, GetSelectedCategoryID, -1)
TAVRIN_FORWARD(int, GetSelectedVolumeID, -1)
TAVRIN_FORWARD(int, GetSelectedPlaylistID, -1)
TAVRIN_FORWARD(bool, IsQuickEditorModified, false)
TAVRIN_FORWARD(bool, IsSummaryActive, false)
TAVRIN_FORWARD(bool, IsNowPlayingActive, false)
TAVRIN_FORWARD(bool, MusicLibraryDragNodeIsRoot, true)
TAVRIN_FORWARD(bool, IsInMIB, false)
TAVRIN_FORWARD(QString, SelectedListViewFile, QString())
TAVRIN_FORWARD(int, ActiveViewMode, 0)
#undef TAVRIN_FORWARD

void TZ9Global::EnqueueAndPlayDragNodeML() const
{
  const TActiveViewQueries &views = ActiveViewQueries();
  // Same guard as the forwarded questions, written out because there is no value to return;
  // without an active browser frame the call does nothing.
  if (views.HasActiveView() && views.BrowserFrameActive())
    views.EnqueueAndPlayDragNodeML();
}

TUIViews TZ9Global::ActiveViewType() const
{
  const TActiveViewQueries &views = ActiveViewQueries();
  // Stricter than the forwarded questions: the browser frame must also have an active list view,
  // otherwise the type is unknown even though the frame is in front.
  return views.HasActiveView() && views.BrowserFrameActive() && views.HasActiveListView() ? uivDatabaseExplorer
                                                                                        : uivUnknown;
}

TBrowserSubViews TZ9Global::ActiveSubView() const
{
  // The guard checks sit inside the try as well, so an Exception from any of them also ends as
  // bsvUndefined.
  try {
    const TActiveViewQueries &views = ActiveViewQueries();
    return views.HasActiveView() && views.BrowserFrameActive() ? views.ActiveSubView() : bsvUndefined;
  } catch (const Exception &) {
    return bsvUndefined;
  }
}

// AAny overrides the four other flags. Without it only the requested kinds are asked about: with
// just AAdding set, a running synchronization gives false, and with all flags off the answer is
// false.
bool TZ9Global::CheckIfJobsAreRunning(bool AAny, bool AAdding, bool ASynchronizing, bool ARenaming,
                                      bool ATagging) const
{
  const TJobList &jobs = TJobList::GetInstance();
  if (AAny)
    return jobs.HasRunningJobs();
  return (AAdding && jobs.IsAddingFiles()) || (ASynchronizing && jobs.IsSynchronizing()) ||
         (ARenaming && jobs.IsRenaming()) || (ATagging && (jobs.IsTagging() || FSession->TagThreadRunning()));
}

void TZ9Global::RefreshViews() const { ApplicationEventManager().CastNotification(heRefreshViews, QVariant(-1)); }

void TZ9Global::ShowInfoPopup(const QString &ATitle, const QString &AContent) const
{
  TInfoPopupHelper popup;
  popup.Title = ATitle;
  popup.Content = AContent;
  ApplicationEventManager().CastNotification(heInfoPopupWindow, QVariant::fromValue(popup));
}

void TZ9Global::HandleQueuedTrackChange() const
{
  if (!FSession->NowPlayingDataQueued())
    return;
  // Cleared before the notification goes out, so a handler that comes back here does not announce
  // the same change twice, and a change queued by a handler is kept for the next call.
  FSession->SetNowPlayingDataQueued(false);
  ApplicationEventManager().CastNotification(puOnTrackChange, QVariant(-1));
}

// Reads the setting directly when no player is set, because the session's flag would mislead then:
// SetPlayer(nullptr) makes it false, and the constructor's value does not follow later changes of
// the setting.
bool TZ9Global::UsingInternalPlayer() const
{
  // A player object says what it is; without one the setting decides.
  return FPlayerRef ? FSession->UsingInternalPlayer() : FReg->PREFS_PlayerType() == 1;
}

QString TZ9Global::GetPlayerSettingsString() const
{
  TRegTavrin &r = *FReg;
  static const char *const players[] = {"Internal Player", "WMP", "iTunes", "Winamp"};
  const auto yesNo = [](bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); };
  QString text = QStringLiteral("Player Type: ");
  const int type = r.PREFS_PlayerType();
  // The setting counts from 1 and the array from 0, so type 1 gives "Internal Player" and type 4
  // gives "Winamp". Any other value leaves the name blank instead of reading outside the array.
  if (type >= 1 && type <= 4)
    text += QString::fromLatin1(players[type - 1]);
  text += QStringLiteral("\r\n");
  text += QStringLiteral("Clear Playlist On Add: %1\r\n").arg(yesNo(r.PREFS_ClearPlaylistOnAdd()));
  text += QStringLiteral("MIB Action when Stopped: %1\r\n").arg(r.PREFS_NowPlayingPlayMode());
  text += QStringLiteral("MIB Action when Playing: %1\r\n").arg(r.PREFS_NowPlayingPlayModePlaying());
  text += QStringLiteral("BASS Buffer: %1\r\n").arg(r.PREFS_BASSBuffer());
  text += QStringLiteral("Use Crossfading: %1\r\n").arg(yesNo(r.PREFS_BASSUseCrossfader()));
  text += QStringLiteral("Crossfade interval: %1\r\n").arg(r.PREFS_BASSCrossfadeInterval());
  text += QStringLiteral("Crossfade start: %1\r\n").arg(r.PREFS_BASSCrossfadeStart());
  text += QStringLiteral("Use Crossfading on dblclick: %1\r\n").arg(yesNo(r.PREFS_BASSCrossfadeOnDoubleClick()));
  text += QStringLiteral("Replay Gain Mode: %1\r\n").arg(r.PREFS_BASSReplayGainMode());
  return text;
}

void TZ9Global::SetActionRef(QAction *AAction1, QAction *AAction2)
{
  FDockInRSBRef = AAction1;
  FDockInMFRef = AAction2;
}

// No nesting count is kept here: after two calls of this method, one call of EnableEventManagers
// asks all three managers to switch on again.
void TZ9Global::DisableEventManagers()
{
  ApplicationEventManager().SetEnabled(false);
  BrowserEventManager().SetEnabled(false);
  MIBEventManager().SetEnabled(false);
}

void TZ9Global::EnableEventManagers()
{
  ApplicationEventManager().SetEnabled(true);
  BrowserEventManager().SetEnabled(true);
  MIBEventManager().SetEnabled(true);
}

void TZ9Global::AddToLog(const QString &AText, bool ADetailed, bool AIsError)
{
  // The namespace prefix is required, since inside the class the plain name finds this method and
  // not the journal function. The order of arguments differs too: the journal takes the level
  // before the detailed flag.
  tavrin::AddToLog(AText, AIsError ? elError : elInfo, ADetailed);
}

// Secrets are masked before the line is stored, so PlayerLog() and the saved file both get the
// masked text. Without detailed logging the line is dropped, not kept for later.
void TZ9Global::AddToPlayerLog(const QString &AText)
{
  if (FSession->DetailedLogging())
    FPlayerLog << MaskSecrets(TimedLine(AText));
}

void TZ9Global::SavePlayerLog()
{
  // The version line counts as well, so the file is first written when at least two entries have
  // followed it.
  if (FPlayerLog.size() <= 2)
    return;
  // The file name is appended directly, so GetLogsFolder must return a path that ends with a
  // separator.
  SaveLines(GetLogsFolder() + QStringLiteral("Playerlog.txt"), FPlayerLog);
}

// Empties only the list in memory and starts it again with the version line, as the constructor
// does. A file saved earlier stays until the next SavePlayerLog that has enough lines.
void TZ9Global::ClearPlayerLog()
{
  FPlayerLog = QStringList{VersionLine()};
}

void TZ9Global::AddToTaggingLog(const QString &AText)
{
  if (!FSession->DetailedLogging())
    return;
  FTaggingLog << MaskSecrets(TimedLine(AText));
  // Unlike the player log, this one is saved after each entry, so the file is current if the
  // program dies while tagging. Each save writes the whole list again, so the cost per entry grows
  // with the length of the log.
  SaveLines(GetLogsFolder() + QStringLiteral("taggingLog.txt"), FTaggingLog);
}

} // namespace tavrin
