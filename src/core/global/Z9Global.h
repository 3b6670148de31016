#pragma once

#include "core/pictures/ArtistBIOPictureCache.h"
#include "foundation/IntegerList.h"
#include "core/global/PlayQueueAnswers.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/helpers/SQLCondition.h"
#include "core/helpers/XPSorter.h"
#include "core/global/Z9GlobalNames.h"
#include "core/global/Z9GlobalServices.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QObject;
class QStatusBar;
class QWidget;

namespace tavrin {

// The one application object: it owns the settings store, the in-memory logs and the program's folders, and is
// the way every part of the program reaches the shared services. Made once at start (CreateGlo) and freed at
// process end; reached through Glo().
class TZ9Global : public TZ9GlobalNames
{
public:
  TZ9Global();
  ~TZ9Global();
  TZ9Global(const TZ9Global &) = delete;
  TZ9Global &operator=(const TZ9Global &) = delete;

  // --- Shared services -------------------------------------------------------------------------------------
  TRegTavrin *Reg() const { return FReg.get(); }
  TTavrinSession *Session() const { return FSession; }
  // The one copy of settings into the session, where the most-read ones are kept for every thread: run when the
  // global object is made and whenever settings are applied (heSettingsChanged). A session value that mirrors a
  // setting is written nowhere else, so a changed setting reaches every reader through this call.
  void ApplySettingsToSession();
  // The translation engine (no language loaded until the start-up manager loads one).
  TTavrinTranslationEngine *TM() const { return FTM.get(); }
  // The active player, held only as an object: its class lives in the player layer above core, which casts
  // it back (qobject_cast<TAbstractPlayer *>) where it needs more.
  QObject *Player() const { return FPlayerRef; }
  // Logical comparison of names, or nothing when the system lacks it.
  TXPSorter *XPSortObj() const { return FXPSortObj.get(); }
  // Stores the player; the session's built-in-player and Winamp flags follow the object, as its kind says.
  void SetPlayer(QObject *Value, bool AInternalPlayer = false, bool AWinamp = false);
  // The play queue's answers to the player (next and previous file, a file that failed to load).
  void SetPlayQueue(IPlayQueueAnswers *AQueue) { FPlayQueue = AQueue; }
  void MarkQueueFileMissing(const QString &AFilename) const
  {
    if (FPlayQueue)
      FPlayQueue->MarkFileMissing(AFilename);
    else if (FPLSDataModule)
      FPLSDataModule->MarkFileMissing(AFilename);
  }
  // Made by InitializeDB and InitializePlugins through the factory that the composition root registers
  // (SetGlobalServiceFactory); nothing before, and nothing for a service the factory does not make.
  IManagementDataModule *MMDM() const { return FManagementDataModule.get(); }
  IAlbumDetailUpdateDataModule *ADUDM() const { return FAlbumDetailUpdateDataModule.get(); }
  IPLSDataModule *PLSDM() const { return FPLSDataModule.get(); }
  IMIBDataModule *MIBDM() const { return FMIBDataModule.get(); }
  IPluginController *PluginController() const { return FPluginController.get(); }
  IZQImportManager *ImportManager() const { return FImportManager.get(); }
  // The biographies and pictures that track writers collect for the artist rows; made with the global object.
  TArtistBIOPictureCache &ArtistBIOPictureCache() { return FArtistBIOPictureCache; }
  void InitializeDB();
  void InitializePlugins();
  // The next and previous file of the now-playing list; empty without the playlists' data module.
  QString GetNextFilename() const;
  QString GetPreviousFilename() const;

  // Switch the application, browser and music-information event managers together.
  void DisableEventManagers();
  void EnableEventManagers();

  // --- Plain stores ----------------------------------------------------------------------------------------
  // The condition of the library list's last load (without WHERE, quick filter joined), with its values.
  const TSQLCondition &StoredSelectArgs() const { return FStoredSelectArgs; }
  void SetStoredSelectArgs(const TSQLCondition &v) { FStoredSelectArgs = v; }
  QString ActiveFile() const { return FActiveFile; }
  void SetActiveFile(const QString &v) { FActiveFile = v; }
  QString LanguageFile() const { return FLanguageFile; }
  void SetLanguageFile(const QString &v) { FLanguageFile = v; }
  QWidget *Owner() const;
  void SetOwner(QWidget *AOwner);
  bool CacheInitiated() const { return false; }
  TIntegerList &AlbumRefreshIDList() { return FAlbumRefreshIDList; }
  void SetAlbumRefreshIDList(const TIntegerList &v) { FAlbumRefreshIDList.Assign(v); }
  QStatusBar *StatusBarRef() const;
  void SetStatusBarRef(QStatusBar *v);
  QWidget *StatusbarButton() const;
  void SetStatusbarButton(QWidget *v);
  QAction *DockInRSBRef() const;
  QAction *DockInMFRef() const;
  void SetActionRef(QAction *AAction1, QAction *AAction2);
  bool GlobalForceNoRefresh() const { return FGlobalForceNoRefresh; }
  void SetGlobalForceNoRefresh(bool v) { FGlobalForceNoRefresh = v; }
  bool NoRefreshWhenInAlbumBrowser() const { return FNoRefreshWhenInAlbumBrowser; }
  void SetNoRefreshWhenInAlbumBrowser(bool v) { FNoRefreshWhenInAlbumBrowser = v; }
  bool MDACNotOK() const { return FMDACNotOK; }
  void SetMDACNotOK(bool v) { FMDACNotOK = v; }
  // Translated placeholders for empty values, filled by InitializeDB; before it they are empty and
  // VariousArtists is the untranslated name.
  QString EmptyAlbum() const { return FEmptyAlbum; }
  QString EmptyArtist() const { return FEmptyArtist; }
  QString EmptyGenre() const { return FEmptyGenre; }
  QString EmptyMood() const { return FEmptyMood; }
  QString EmptySituation() const { return FEmptySituation; }
  QString VariousArtists() const { return FVariousArtists; }

  // --- Start-up splash and status bar --------------------------------------------------------------------
  // True while the start-up splash exists.
  bool SplashExists() const;
  // The text goes to the splash; after it is gone (a database upgrade later on) to status panel 2, prefixed
  // "Database Upgrade: ".
  void UpdateSplashText(const QString &AText);
  // Asks the main window to show a message in a status panel ("&" doubled so it shows as written).
  void UpdateStatusBar(const QString &AMessage, int AIndex, int AImageIndex);
  // Renews the collection totals of status panel 1, as the main window counts them (nothing without one).
  void UpdateGeneralStatusbar() const
  {
    if (FGeneralStatusbar)
      FGeneralStatusbar();
  }
  void SetGeneralStatusbarUpdater(std::function<void()> AUpdate) { FGeneralStatusbar = std::move(AUpdate); }

  // --- The active view, jobs and player (main thread; neutral answers until the views register) ------------
  TUIViews ActiveViewType() const;
  // Asking raises nothing: a failing answer counts as undefined.
  TBrowserSubViews ActiveSubView() const;
  QString GetAlbumViewFilter() const;
  QString GetCustomViewFilter() const;
  int GetSelectedLibraryID() const;
  int GetSelectedCategoryID() const;
  int GetSelectedVolumeID() const;
  int GetSelectedPlaylistID() const;
  bool IsQuickEditorModified() const;
  bool IsSummaryActive() const;
  bool IsNowPlayingActive() const;
  bool MusicLibraryDragNodeIsRoot() const;
  // The music explorer's dragged node appended to the play queue, when the browser frame is the active view.
  void EnqueueAndPlayDragNodeML() const;
  bool IsInMIB() const;
  QString SelectedListViewFile() const;
  int ActiveViewMode() const;
  // With AAny whether any job runs; else whether one of the asked kinds does (tagging also while the tag thread
  // runs).
  bool CheckIfJobsAreRunning(bool AAny, bool AAdding, bool ASynchronizing, bool ARenaming, bool ATagging) const;
  void RefreshViews() const;
  void ShowInfoPopup(const QString &ATitle, const QString &AContent) const;
  void HandleQueuedTrackChange() const;
  bool UsingInternalPlayer() const;
  QString GetPlayerSettingsString() const;
  // Winamp is not supported on this platform.
  bool StartWinamp() const { return false; }
  int WinampTrackNumber() const { return 0; }
  int WinampListLength() const { return 0; }

  // --- Logs ------------------------------------------------------------------------------------------------
  // A journal line at level Error (AIsError) or Info.
  void AddToLog(const QString &AText, bool ADetailed = false, bool AIsError = false);
  // The in-memory logs take lines in detailed mode only.
  void AddToPlayerLog(const QString &AText);
  void SavePlayerLog();
  void ClearPlayerLog();
  void AddToTaggingLog(const QString &AText);
  QStringList PlayerLog() const { return FPlayerLog; }
  QStringList TaggingLog() const { return FTaggingLog; }

  // --- Temporary files (all in the program's private temporary folder) -------------------------------------
  QString GetTempPath() const { return FTempPath; }
  static QString NewGUIDString();
  QString GetUniqueID32Filename() const;
  QString GetUniqueID31Filename() const;
  QString GetUniqueLyrics3Filename() const;
  QString GetUniquePictureFilename(const QString &AExt, const QString &APrefix = QString()) const;
  QString GetMIBEditFilename() const;
  QString ActiveQuery() const;
  void CleanupTemporaryFiles() const;
  void CleanupPictureFiles() const;
  void CleanupLyricFiles() const;

  // --- User folders and files ------------------------------------------------------------------------------
  QString GetLogsFolder() const;
  QString GetDataFolder() const;
  QString GetRecentDBFile() const;
  QString GetContentManagerFile() const;
  QString GetAlbumPicturesCachePath() const;
  QString GetDesktopPath() const;
  QString GetExtractedPicturesPath() const;

  // --- Template folders (made with all the others when missing) -------------------------------------------
  QString GetTemplateRoot() const;
  QString GetAlbumBrowserTemplatesPath() const;
  QString GetSubtracksTemplatesPath() const;
  QString GetTagEditorTemplatesPath() const;
  QString GetReportWizardTemplatesPath() const;
  QString GetReportWizardResourcesTemplatePath() const;
  QString GetReportsPath() const;
  QString GetCDRipperPath() const;
  QString GetSmartPlaylistsTemplatePath() const;
  QString GetAdvancedQueriesTemplatePath() const;
  QString GetColumnsTemplatePath() const;
  QString GetCoverflowTemplatesPath() const;
  QString GetCustomItemsTemplatePath() const;
  QString GetFileRenameWizardTemplatePath() const;
  QString GetDeviceSyncTemplatePath() const;
  QString GetAudioCDTemplatePath() const;
  QString GetTrackDownloadPath() const;
  QString GetTrackListTemplatePath() const;
  QString GetActionManagerTemplatePath() const;
  QString GetSummaryTemplatePath() const;
  QString GetNowPlayingTemplatePath() const;
  QString GetMiBSkinsTemplatePath() const;
  QString GetMP3ATemplatePath() const;
  QString GetFN2TTemplatePath() const;
  QString GetFN2TTEPath() const;
  QString GetExtractDataTemplateFile() const;
  QString GetActiveMiBSkinTemplatePath() const;

  // --- Program folders -------------------------------------------------------------------------------------
  static QString GetProgramFolder();
  static QString GetResourcePath();
  static QString KVXPluginsPath();
  static QString SoniquePluginsPath();
  static QString WAPluginsPath();
  static bool AMIPAvailable();
  static bool CDGAvailable();

  // --- The maker's web pages -------------------------------------------------------------------------------
  static QString GetBaseURL();
  static QString GetHelpOnlineURL();
  static QString GetTutorialsURL();
  static QString GetAppURL();
  static QString GetPluginURL();
  static QString GetUpdatesURL();
  static bool ExecuteWebHelp(int AContextID);
  static bool DownloadMyODBC();

  // --- Launching -------------------------------------------------------------------------------------------
  // A web address opens in the browser (parameters ignored); a program runs with the parameters as its
  // arguments; any other document opens with its application.
  static bool ExecuteDocument(const QString &AFilename, const QString &AParams = QString());
  static bool ExploreFolder(const QString &AFolder);
  static bool ExecuteDocumentEdit(const QString &AFilename, const QString &AParams = QString());
  bool EditPicture(const QString &AFilename) const;

private:
  void CreateTempFolder();
  QString TemplateFolder(const QString &subFolder, bool trailingSlash) const;
  void DeleteTempFiles(const QStringList &patterns) const;

  QStringList FTaggingLog;
  QStringList FPlayerLog;
  TSQLCondition FStoredSelectArgs;
  TTavrinSession *FSession = nullptr;
  std::unique_ptr<TTavrinTranslationEngine> FTM;
  QObject *FPlayerRef = nullptr;
  IPlayQueueAnswers *FPlayQueue = nullptr;
  std::unique_ptr<TXPSorter> FXPSortObj;
  std::unique_ptr<IManagementDataModule> FManagementDataModule;
  std::unique_ptr<IAlbumDetailUpdateDataModule> FAlbumDetailUpdateDataModule;
  std::unique_ptr<IPLSDataModule> FPLSDataModule;
  std::unique_ptr<IMIBDataModule> FMIBDataModule;
  std::unique_ptr<IZQImportManager> FImportManager;
  std::unique_ptr<IPluginController> FPluginController;
  TArtistBIOPictureCache FArtistBIOPictureCache;
  std::unique_ptr<TRegTavrin> FReg;
  QString FTempPath;
  QString FActiveFile;
  QString FEmptyAlbum, FEmptyArtist, FEmptyGenre, FEmptyMood, FEmptySituation;
  // The untranslated name until InitializeDB sets the translated one.
  QString FVariousArtists = QStringLiteral("Various Artists");
  std::function<void()> FGeneralStatusbar;
  QString FLanguageFile;
  QPointer<QWidget> FOwner;
  TIntegerList FAlbumRefreshIDList;
  QPointer<QStatusBar> FStatusBarRef;
  QPointer<QWidget> FStatusbarButton;
  QPointer<QAction> FDockInRSBRef, FDockInMFRef;
  bool FGlobalForceNoRefresh = false;
  bool FNoRefreshWhenInAlbumBrowser = false;
  bool FMDACNotOK = false;
};

// The global object. Every program and test process has one from its start (the program's main and the test main
// call CreateGlo) to its end (FreeGlo), so callers do not guard it. CreateGlo replaces one that exists.
TZ9Global *Glo();
void CreateGlo();
void FreeGlo();

} // namespace tavrin
