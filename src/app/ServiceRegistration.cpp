#include "app/ServiceRegistration.h"
#include "tageditor/fn2t/FilenameToTagOptions.h"
#include "tageditor/PendingJobHooks.h"
#include "playlists/PlayerRemotePlayback.h"
#include "playlists/QueueTrackSelection.h"

#include "browser/frame/TavrinBrowserViewFrame.h"
#include "browser/filters/ITunesFilterFrame.h"
#include "browser/filters/QuickFilterFrame.h"
#include "browser/summary/SummaryViewFrame.h"
#include "browser/explorer/CategoryCommands.h"
#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/VolumeDialogs.h"
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumDetailsFileList.h"
#include "browser/albums/ThumbnailBrowserFileList.h"
#include "browser/coverflow/CoverflowFileList.h"
#include "browser/artists/ArtistBrowserFrame.h"
#include "browser/options/BrowserOptionsPages.h"
#include "browser/explorer/ExplorerPickerTree.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "ui/forms/BugForm.h"
#include "ui/forms/BugReporterForm.h"
#include "core/files/ExternalApplicationManager.h"
#include "core/files/FileVolumeList.h"
#include "foundation/Journal.h"
#include "foundation/UserFolders.h"
#include "ui/forms/ProblemReport.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/UiCoreWindows.h"
#include "core/global/StartupManager.h"
#include "core/settings/TavrinSession.h"
#include "core/xml/TemplateParser.h"
#include "tags/ToolFileList.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalServices.h"
#include "database/DatabaseConnection.h"
#include "dbadmin/DatabaseManagementForm.h"
#include "database/DatabaseEnvironment.h"
#include "database/LibraryServices.h"
#include "shell/library/VolumePicker.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TagDetailUpdater.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/LibraryRemoval.h"
#include "libraryupdate/Importers.h"
#include "musicinfo/EditArtistInfoForm.h"
#include "musicinfo/MIBWebArtistFacts.h"
#include "musicinfo/editors/MIBEditors.h"
#include "reports/print/ReportsMainForm.h"
#include "devices/encode/TranscodeForm.h"
#include "discs/media/AddCustomItemsForm.h"
#include "discs/media/AddAudioCDWizardDialog.h"
#include "discs/rip/CDRipForm.h"
#include "devices/send/DeviceSendCommands.h"
#include "devices/mtp/MTPSyncRun.h"
#include "shell/views/ViewContext.h"
#include "shell/views/ViewNames.h"
#include "devices/sync/DeviceSyncCommand.h"
#include "devices/ipod/IPodManagerWindows.h"
#include "services/devices/ipod/IPodManager.h"
#include "discs/burn/BurnWindows.h"
#include "musicinfo/view/MIBBrowserFileList.h"
#include "musicinfo/view/MIBFrame.h"
#include "musicinfo/nowplaying/EARFrame.h"
#include "remote/web/WebServiceWindow.h"
#include "remote/automation/TavrinController.h"
#include "reports/wizard/MLWDialog.h"
#include "dbadmin/backup/BackupToolBaseForm.h"
#include "dbadmin/maintenance/DBToTagForm.h"
#include "dbadmin/maintenance/RemapPathForm.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/LibraryModules.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "platform/crash/CrashHandler.h"
#include "platform/fileio/FileEdit.h"
#include "platform/registry/RegistryHives.h"
#include "player/options/PlayerOptionsPages.h"
#include "services/dbadmin/RecentDBManager.h"
#include "services/devices/mtp/MTPManager.h"
#ifdef TAVRIN_PSEUDO_PLAYER
#include "platform/mtp/FakeMTPDevice.h"
#endif
#include "services/dbadmin/backup/StandardDBConverter.h"
#include "online/lastfm/LastFmHintForm.h"
#include "online/lastfm/SelectTagForm.h"
#include "browser/artists/ArtistViewDataModule.h"
#include "browser/summary/SummaryItems.h"
#include "online/pictures/AlbumPictureManagerForm.h"
#include "online/pictures/PicturesPaneFrame.h"
#include "online/pictures/PluginDownloadImageForm.h"
#include "online/pictures/SelectAlbumPictureForm.h"
#include "online/plugins/DownloadForm.h"
#include "online/update/UpdateCheckForm.h"
#include "services/online/lastfm/LastFMOnlineController.h"
#include "services/online/plugins/PluginController.h"
#include "services/musicinfo/nowplaying/NowPlayingPageBuild.h"
#include "services/player/TagEditorPlayerService.h"
#include "services/player/AbstractPlayer.h"
#include "services/player/PlayerManager.h"
#include "player/panel/InternalPlayerFrame.h"
#include "app/ProgramServices.h"
#include "core/global/ActiveViewQueries.h"
#include "platform/shell/Shell.h"
#include "services/player/CurrentPlayer.h"
#include "services/player/LastFMController.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/PLSMessageBoxes.h"
#include "playlists/PlayerCommands.h"
#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/options/PlaylistsOptionsPages.h"
#include "playlists/views/PlaylistCommands.h"
#include "playlists/views/PlaylistFrame.h"
#include "shell/ShellServices.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/BugReportCommand.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/mainwindow/TavrinMainForm.h"
#include "tageditor/AutoCorrectManager.h"
#include "services/tagwrite/CacheHandler.h"
#include "services/tagwrite/ChangedByTagging.h"
#include "services/player/TagEditorPlayer.h"
#include "services/tagwrite/PendingJobList.h"
#include "tageditor/FavouriteCommands.h"
#include "tageditor/PictureTagCommands.h"
#include "tageditor/PendingJobRunner.h"
#include "tageditor/RemoveTracks.h"
#include "tageditor/TagFieldCommand.h"
#include "tageditor/dialogs/FilePropertiesForm.h"
#include "tageditor/dialogs/Lyrics3ToolBaseForm.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "tageditor/options/TagEditorOptionsPages.h"
#include "tageditor/spreadsheet/SpreadsheetTaggerCommand.h"
#include "tageditor/quickedit/QuickEditFrame.h"
#include "tags/PictureMeasurer.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/TagUpdateServices.h"
#include "tracklists/TrackListsRegistration.h"
#include "tracklists/ipod/IPodFrame.h"
#include "tracklists/options/TrackListsOptionsPages.h"
#include "tracklists/selection/DatabaseListCommands.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/query/QWJFilterControl.h"
#include "query/ui/SimpleSearchBrowserViewFrame.h"

#include <QApplication>
#include "tageditor/fn2t/FN2TSelectTemplateForm.h"
#include "tagtools/actions/ui/ActionScriptCommands.h"
#include "tagtools/bpm/BPMTools.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"
#include "tagtools/files/FileTransferCommands.h"
#include "tagtools/mpeg/MPEGAnalyzeForm.h"
#include "tagtools/splitter/SubtrackSplitterForm.h"
#include "tagtools/export/TagExporterForm.h"
#include "services/fn2t/FN2TStartupEngine.h"
#include "services/rename/RenameJournal.h"
#include "tagtools/rename/ui/RenameWizardCommand.h"
#include "tageditor/subtracks/SubtrackWizardDialog.h"

#include <QImage>
#include <QMessageBox>
#include <QCoreApplication>
#include <QPointer>

#include <stdexcept>
#include <QTimer>

#include <atomic>

namespace tavrin {

namespace {

// The plug-in controller this root made for the global object, while the global object keeps it.
TPluginController *GProgramPlugins = nullptr;

TPluginController *ProgramPluginController()
{
  return GProgramPlugins && Glo()->PluginController() == GProgramPlugins ? GProgramPlugins : nullptr;
}

// The subtrack editor's player bar on the program's player, whichever it is at the moment.
class TSubtrackEditorPlayer : public ISubtrackWizardPlayer
{
public:
  void Play(const QString &AFilename, int ASeconds) override
  {
    if (TAbstractPlayer *p = Current()) {
      p->PlayNoEnqueue(AFilename);
      if (ASeconds > 0)
        p->SetPosition(ASeconds);
    }
  }
  void Pause() override
  {
    if (TAbstractPlayer *p = Current())
      p->Pause();
  }
  void Stop() override
  {
    if (TAbstractPlayer *p = Current())
      p->Stop();
  }
  bool IsPlaying() const override { return Current() && Current()->IsPlaying(); }
  QString ActiveFile() const override { return Current() ? Current()->GetActiveFile() : QString(); }
  int Position() const override { return Current() ? Current()->Position() : 0; }

private:
  static TAbstractPlayer *Current() { return ProgramPlayer().Player(); }
};

// The main window once made: the views registered before it reach its data module through it.
QPointer<TTavrinMainForm> &ProgramMainForm()
{
  static QPointer<TTavrinMainForm> form;
  return form;
}

QString DataAccessProblem()
{
  // The file database's driver is part of the program; what can fail is opening a connection at all.
  try {
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = QStringLiteral(":memory:");
    TAdoConnection connection(params);
    connection.Open();
    connection.Scalar(QStringLiteral("SELECT 1"));
  } catch (const Exception &e) {
    return e.Message();
  }
  return QString();
}

// The tag library's pictures measured by Qt's image readers (a FLAC picture block made from another tag's picture).
class TQImagePictureMeasurer : public TPictureMeasurer
{
public:
  TPictureSize Measure(const QByteArray &AData) const override
  {
    const QImage image = QImage::fromData(AData);
    if (image.isNull())
      return {};
    return {quint32(image.width()), quint32(image.height()), image.depth()};
  }
};

// The reports name the engine of the open database.
class TDatabaseReportSources : public TReportSources
{
public:
  QString DatabaseType() const override { return TDatabaseConnection::GetDatabaseTypeAsString(); }
};

// "Report a bug" opens the problem report window over the main window.
class TBugReporterCommand : public TBugReportCommand
{
public:
  bool Available() const override { return true; }
  void Submit() override { TBugReporterForm::SubmitBugReport(Glo()->Owner()); }
};

// The tool file list's questions and warnings, in message boxes over the main window.
class TToolFileListMessageBoxes : public TToolFileListUserInterface
{
public:
  void ShowWMAWarning() override
  {
    QMessageBox::information(Glo()->Owner(), QStringLiteral("Tavrin"), Glo()->TM()->MiscString(351));
  }
  bool ConfirmFoldersWithoutWriteAccess(const QStringList &AFolders) override
  {
    return QMessageBox::question(Glo()->Owner(), QStringLiteral("Tavrin"),
                                 Glo()->TM()->MiscString(575) + QStringLiteral("\n\n") +
                                     AFolders.join(QLatin1Char('\n'))) == QMessageBox::Yes;
  }
};

// Files and folders listed without a volume go to the main data module's default volume (on its thread); none
// once the main window is gone.
class TMainFormDefaultVolume : public TDefaultVolumeSource
{
public:
  explicit TMainFormDefaultVolume(TTavrinMainForm *AForm) : FMain(AForm) {}
  int DefaultVolume() override { return FMain && FMain->DataModule() ? FMain->DataModule()->GetDefaultVolume() : -1; }

private:
  QPointer<TTavrinMainForm> FMain;
};

// Problems of the settings files met while saving in the background: in the journal, and the first one in a box
// of its own on the main thread.
class TSettingsProblemBox : public TSettingsProblemHandler
{
public:
  void Problem(const QString &AProblem) override
  {
    AddToLog(QStringLiteral("Settings: ") + AProblem, elError);
    if (!FShown.exchange(true) && qApp)
      QMetaObject::invokeMethod(
          qApp, [AProblem] { MessageDlg(AProblem, mtError, QMessageBox::Ok); }, Qt::QueuedConnection);
  }

private:
  std::atomic_bool FShown = false;
};

// The tag writers' questions, in an error box shown by the main thread whichever thread asks.
class TTagQuestionBox : public TTagUserQuestion
{
public:
  int Ask(const QString &AText, TQWJAudioFileHelper::TQuestionButtons AButtons) override
  {
    const bool retry = AButtons == TQWJAudioFileHelper::TQuestionButtons::AbortRetryCancel;
    switch (MessageDlgFromAnyThread(AText, mtError,
                                    retry ? QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Cancel
                                          : QMessageBox::StandardButtons(QMessageBox::Ok))) {
    case mrOk: return int(TQWJAudioFileHelper::mrOk);
    case mrAbort: return int(TQWJAudioFileHelper::mrAbort);
    case mrRetry: return int(TQWJAudioFileHelper::mrRetry);
    default: return int(TQWJAudioFileHelper::mrCancel);
    }
  }
};

// Each tag-update thread's detail updater, on a connection of its own to the session's database.
class TSessionDetailUpdaterFactory : public ITagDetailUpdaterFactory
{
public:
  std::unique_ptr<ITagDetailUpdater> Create() override
  {
    return std::make_unique<TTagDetailUpdater>(TTavrinSession::GetInstance()->ConnectionParams());
  }
};

// The data modules of the library update that the global object makes and owns.
class TProgramServiceFactory : public TZ9GlobalServiceFactory
{
public:
  std::unique_ptr<IManagementDataModule> CreateManagementDataModule() override
  {
    auto module = std::make_unique<TManagementDataModule>();
    module->SetAutoSetSortOrder([] { return Glo()->Reg()->DTE_AutoSetSort(); });
    module->RefreshWaitingAlbums(Glo()->AlbumRefreshIDList());
    FModules.Management = module.get();
    return module;
  }
  // Made after the management module, whose caches it updates the albums through.
  std::unique_ptr<IAlbumDetailUpdateDataModule> CreateAlbumDetailUpdateDataModule() override
  {
    auto module = std::make_unique<TAlbumDetailUpdateDataModule>(*MMDM());
    FModules.Albums = module.get();
    return module;
  }
  // The two made last, which the global object owns until the program ends: handed to the commands and windows
  // that keep rows and albums up to date.
  const TLibraryModules &Modules() const { return FModules; }
  // The play queue and the stored playlists, on the main connection; it reloads the queue of the last run and
  // shows its messages in the program's boxes.
  std::unique_ptr<IPLSDataModule> CreatePLSDataModule() override
  {
    auto module = std::make_unique<TPLSDataModule>();
    module->SetUserInterface(std::make_unique<TPLSMessageBoxes>(FModules.Management));
    static TQueueTrackSelection trackListSelection;
    module->SetTrackSelection(&trackListSelection);
    module->SetCurrentPlayer(&ProgramPlayer());
    KeepProgramQueue(module.get());
    return module;
  }
  // The importers beside the program, read at start; the browser's "Import" menu lists them.
  std::unique_ptr<IZQImportManager> CreateImportManager() override { return std::make_unique<TZQImportManager>(); }
  // The information plug-ins of the program's plug-in folder and of the user's own.
  std::unique_ptr<IPluginController> CreatePluginController(const QString &AFolder) override
  {
    auto controller = std::make_unique<TPluginController>(TPluginController::DefaultFolders(AFolder), TempFolder());
    GProgramPlugins = controller.get();
    return controller;
  }

private:
  TLibraryModules FModules;
};

// What the main data module's library and volume changes ask above it. The artist summaries come from the
// management data module; the new-library and new-volume dialogs belong to database administration, which is not
// part of the program yet, so they answer "cancelled".
class TProgramLibraryServices : public TLibraryServices
{
public:
  QString CreateNewLibrary() override { return QString(); }
  QString CreateNewVolume(int, int &, bool &AError) override
  {
    AError = false;
    return QString();
  }
  void UpdateAllArtistSummaries() override
  {
    if (TManagementDataModule *module = MMDM())
      module->UpdateAllArtistSummaries();
  }
};

// The one iPod manager, made when first asked for and kept for the program's life: the explorer's device nodes and
// the synchronisation window reach it.
TIPodDeviceManager *ProgramIPods()
{
  static TIPodDeviceManager *manager = [] {
    auto *made = new TIPodDeviceManager(std::make_unique<udisks::TUDisks2>(), ProgramIPodManagerWindows(), qApp);
    // Every write of a device may renumber its tracks: the library's stored ids follow the device's.
    made->SetIDFollower([](const QString &ASerial, const QHash<int, int> &AOldToNew) {
      if (TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr)
        dm->FollowIPodIDs(ASerial, AOldToNew);
    });
    TIPodManager::Register(made);
    return made;
  }();
  return manager;
}

// The device track list's library, over the main window's data module: the ids it holds for a device's tracks (its
// "Synchronized" column) and where the device's play data go.
TIPodViewServices ProgramIPodViewServices()
{
  const auto data = [] { return ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr; };
  TIPodViewServices services;
  services.SyncIDs = [data](const QString &ASerial) {
    TIntegerList ids;
    if (TTavrinDataModule *dm = data())
      dm->GetIPodSyncIDList(ASerial, ids);
    QList<int> list;
    for (int i = 0; i < ids.Count(); ++i)
      list << ids[i];
    return list;
  };
  services.PlayData = {data, [] { return TTavrinSession::GetInstance()->ConnectionParams(); }};
  return services;
}

// The players' library: libmtp; a test build also offers one in-process player over the folder that
// TAVRIN_PSEUDO_PLAYER names (its storage 65537 a folder of that name inside it).
std::shared_ptr<mtp::TMTPLibrary> ProgramMTPLibrary()
{
#ifdef TAVRIN_PSEUDO_PLAYER
  const QString folder = qEnvironmentVariable("TAVRIN_PSEUDO_PLAYER");
  if (!folder.isEmpty()) {
    auto library = std::make_shared<mtp::TFakeMTPLibrary>();
    auto player = std::make_shared<mtp::TFakeMTPDevice>(
        folder, QList<mtp::TFakeMTPDevice::TStorage>{{QStringLiteral("65537"), 8LL * 1024 * 1024, 6LL * 1024 * 1024}});
    player->FriendlyName = QStringLiteral("Pseudo Player");
    player->Extensions << QStringLiteral("flac") << QStringLiteral("ogg");
    // A send takes its time, as over USB, so that its progress can be watched.
    player->ChunkSize = 64 * 1024;
    player->ChunkDelayMs = 150;
    library->Attach(mtp::TMTPRawDevice{QStringLiteral("001:009"), 0x054c, 0x0a10}, player);
    return library;
  }
#endif
  return std::shared_ptr<mtp::TMTPLibrary>(mtp::CreateLibMTPLibrary());
}

// The attached portable players, for as long as the application lives.
TMTPManager &ProgramMTPManager()
{
  static QPointer<TMTPManager> manager;
  if (!manager)
    manager = new TMTPManager(ProgramMTPLibrary(), TMTPManagerPaths::FromGlobal(), QCoreApplication::instance());
  return *manager;
}

// What a send to a device takes from the play queue: its selected entries while the user works in it (its list
// holds the focus) or the music information is shown, and it holds entries; none otherwise (the action list's
// selection is taken then).
std::optional<QList<QPair<QString, int>>> QueueSelectionToSend()
{
  const TNowPlayingFrame *queue = TNowPlayingFrame::ActiveQueue();
  if (!queue || queue->Queue().EntryCount() == 0)
    return std::nullopt;
  const QWidget *focus = QApplication::focusWidget();
  const bool inQueue = focus && (focus == queue || queue->isAncestorOf(focus));
  if (!inQueue && !Glo()->IsInMIB())
    return std::nullopt;
  return queue->SelectedEntries();
}

// Start-up checks data access, tells of a failure in a box of its own and ends with the main window.
class TProgramStartupServices : public TStartupServices
{
public:
  explicit TProgramStartupServices(const TProgramServiceFactory &AServices) : FServices(AServices) {}
  QString TestDataAccess() override { return DataAccessProblem(); }
  void RefreshIPodDevices() override
  {
    if (ProgramIPods()->RefreshDevices())
      ProgramIPods()->EnableNotifications();
  }
  // libmtp started makes the portable players available.
  std::optional<QString> ProbeComponent(const QString &AName) override
  {
    if (AName != u"CoCorvalentiMTPLibrary_")
      return TStartupServices::ProbeComponent(AName);
    const bool started = ProgramMTPManager().Library().Available();
    Glo()->Session()->SetMTPManagerAvailable(started);
    return started ? QString() : QStringLiteral("libmtp could not be started");
  }
  // Listed on a worker: the window and the menus hear when the list is in.
  void RefreshMTPDevices() override { ProgramMTPManager().Refresh(); }
  void ErrorBox(const QString &AText) override { QMessageBox::critical(nullptr, QStringLiteral("Tavrin"), AText); }
  TFN2TSettingsEngine *FN2TEngine() override
  {
    static TFN2TStartupEngine engine;
    return &engine;
  }
  // The older generation's system database, moved into the current stores once; the start-up then moves it aside.
  bool ConvertStandardDB(const QString &AFile) override
  {
    TStandardDBConverter::ConvertStandardDB(AFile, Glo()->GetRecentDBFile());
    return true;
  }
  // Without a reachable database the main window tells the user and the program ends with code 1.
  QWidget *CreateMainForm() override
  {
    TTavrinMainForm *form = CreateTavrinMainForm().release();
    form->setAttribute(Qt::WA_DeleteOnClose);
    SetDefaultVolumeSource(std::make_unique<TMainFormDefaultVolume>(form));
    // A rename run that a kill or a crash ended: each row follows wherever its file is.
    SettleInterruptedRename(form->DataModule() ? &form->DataModule()->DBEConnection() : nullptr);
    // The database it connected to heads the list of recent databases.
    if (form->DataModule())
      RecordConnectedDatabase(Glo()->GetRecentDBFile());
    // The pending tag jobs counted and, when the user says so at closing, written.
    InstallPendingJobHooks(*form);
    form->Hooks.SubmitTimer = [](bool AOn) {
      if (AOn)
        LastFMController().EnableSubmitTimer();
      else
        LastFMController().DisableSubmitTimer();
    };
    ProgramMainForm() = form;
    // This program's own idle MySQL sessions are ended through the main data module, while it lives.
    TZ9GlobalNames::SetMySQLSessionCleaner([main = QPointer<TTavrinMainForm>(form)](const QString &ADatabase, int ATimeout) {
      if (main && main->DataModule())
        main->DataModule()->KillSleepingMySQLProcesses(ADatabase, ATimeout);
    });
    QTimer::singleShot(0, form, &OfferCrashReports);
    // The add-files commands, and the outside programs' re-read of their files, through the library's module.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->AddFiles().SetManagement(FServices.Modules().Management);
    // The rating, popularity, quality and release-type commands change the selected files' tags and rows.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallTagFieldCommands(*actions, FServices.Modules());
    // "Tags (Advanced)...": the tag editor window on the selection, its changes then written by the tag writer.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallTagEditorCommands(*actions, FServices.Modules());
    // "Properties...": the file's properties window, from the views and the now-playing list.
    RegisterFilePropertiesWindow(FServices.Modules().Management);
    // "Edit Lyrics3v2 Tags...": the Lyrics3 editor over the selection's MP3 files.
    RegisterLyrics3EditorWindow();
    // "Tags...": the spreadsheet tag editor on the selection, every file of it then written by the tag writer.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallSpreadsheetTaggerCommands(*actions, FServices.Modules(), [](const QString &AFile) {
        if (auto *player = ProgramPlayer().Player())
          player->PlayNoEnqueue(AFile);
      });
    // After a tag writer run that left files waiting, the pop-up says how many pending tag jobs wait.
    AnnouncePendingJobsAfterWriterRuns();
    // "Recycle Bin (Remove)...": the selected tracks out of the library, their files to the trash when asked.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallRemoveTracksCommand(*actions, FServices.Modules().Management);
    // "Category (Add)..." and "No Category (Remove)" on the selection.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallCategoryActions(
          *actions, [main = QPointer<TTavrinMainForm>(form)] { return main ? main->DataModule() : nullptr; },
          [] {
            QList<int> ids;
            for (const auto &[file, id] : SelectedTracks())
              if (id >= 0)
                ids << id;
            return ids;
          });
    // The "Favourites" commands on the selection.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallFavouriteCommands(*actions);
    // The picture commands through the tags: the front cover into them, their pictures out into a folder.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallPictureTagCommands(*actions, FServices.Modules().Management);
    // "Album picture...": the picture plug-ins' search for the album.
    if (TActionDataModule *actions = TActionDataModule::Instance()) {
      InstallAlbumPictureSearch(*actions, &ProgramPluginController);
      // "Select Picture": the original or the thumbnail for the commands that write pictures.
      InstallSelectAlbumPictureForm(*actions);
    }
    // "Rename Files...": the rename window on the selection.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallRenameWizardCommand(*actions);
    // "Edit Subtracks...": the subtrack editor on the selected track, its player bar on the program's player.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallSubtrackEditorCommand(*actions, std::make_shared<TSubtrackEditorPlayer>());
    // "Edit Actions...", the built-in swap and copy scripts, the saved scripts and the tag-removal commands.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallActionScriptCommands(*actions, FServices.Modules());
    // "Folder (Copy)...", "User Folder (Copy)" and "Folder (Move)...": the selected tracks copied or moved.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallFileTransferCommands(
          *actions, [main = QPointer<TTavrinMainForm>(form)] { return main ? main->DataModule() : nullptr; },
          FServices.Modules().Management);
    // "Analyze audio files...": the MPEG and FLAC analyser on the selection, playing through the player commands
    // below for as long as they live.
    auto playerCommands = std::make_shared<TPlayerCommands *>(nullptr);
    TMPEGAnalyserPlayer analyserPlayer;
    if (TActionDataModule::Instance()) {
      analyserPlayer.PlayFrom = [playerCommands](const QString &AFile, int ASeconds) {
        if (*playerCommands)
          (*playerCommands)->PlayFileFromOffset(AFile, ASeconds);
      };
      analyserPlayer.Pause = [playerCommands] {
        if (*playerCommands)
          (*playerCommands)->Pause();
      };
      analyserPlayer.Stop = [playerCommands] {
        if (*playerCommands)
          (*playerCommands)->Stop();
      };
    }
    InstallMPEGAnalyzerCommand(FServices.Modules().Management, std::move(analyserPlayer));
    // "Management...": the databases, with the modules housekeeping and the importers work through.
    RegisterDatabaseManagement([management = FServices.Modules().Management] { return management; },
                               [main = QPointer<TTavrinMainForm>(form)] { return main ? main->DataModule() : nullptr; });
    // "Split Subtracks...": the splitter on the selected file.
    InstallSubtrackSplitterCommand();
    // "Export/Import Tags...": the tags of source files copied onto destination files.
    InstallTagExporterCommand(FServices.Modules());
    // "Create Report...": the report wizard on the selection or a library search.
    reports::RegisterReportWizard();
    // "Print Report...": the printed lists and CD jackets, previewed, printed or saved as PDF.
    reports::RegisterReports();
    // "Convert To...": the converter on the selection.
    RegisterConverterWindow();
    // "Rip Audio CD...": the CD ripper over the system's drives and the main window's library.
    RegisterCDRipperWindow();
    // "Add Vinyl/Cassette etc....": tracks without files typed into a grid, into a volume of the library.
    InstallAddCustomItemsCommand();
    // "Add Audio CD...": the wizard that adds an audio CD as tracks without files, looked up or typed in.
    InstallAddAudioCDCommand(ProgramAddAudioCDServices(&ProgramPluginController));
    // "Burn Audio CD..." and "Burn Data CD/DVD...": the burner windows on the selection.
    RegisterDiscBurnWindows();
    // The web service: made with the window, started at its first activation when the user asked for that.
    TWebServiceSources web;
    web.Player = [] { return ProgramPlayer().Player(); };
    web.Queue = [] { return ProgramQueue(); };
    web.Data = [main = QPointer<TTavrinMainForm>(form)] { return main ? main->DataModule() : nullptr; };
    web.ArtistFacts = MIBWebArtistFacts();
    InstallWebService(*form, std::move(web));
    // "Backup..." and "Restore...": the user's data to an archive and back.
    RegisterBackupWindows();
    // "Remap Path...": the library's paths after a folder was moved outside the program.
    RegisterRemapPathWindow();
    // "Synchronize Library To Files...": the library's data of chosen folders written into the files' tags.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      InstallLibraryToFilesCommand(*actions, FServices.Modules().Management);

    // The player commands of the action list, and the reactions to a track's end and to a counted play, for as
    // long as the window lives.
    if (TActionDataModule *actions = TActionDataModule::Instance()) {
      auto *commands = new TPlayerCommands([] { return ProgramPlayer().Player(); }, [] { return ProgramQueue(); });
      commands->Install(*actions);
      commands->SetManagementModule([management = FServices.Modules().Management] { return management; });
      InstallPlaylistCommands(*actions, [] { return ProgramQueue(); });
      // "Synchronize Device...": the portable players, the iPods and the folder target.
      TDeviceSyncServices sync;
      sync.Queue = [] { return ProgramQueue(); };
      sync.IPods = ProgramIPods();
      sync.IpodLibrary.ClearIDs = [](const QString &ASerial) {
        if (TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr)
          dm->ClearIpodSyncIDS(ASerial);
      };
      // Called in the copy's thread: the data module's statements run on that thread's own connection.
      sync.IpodLibrary.StoreID = [](const QString &ASerial, const QString &AFile, int AID) {
        if (TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr)
          dm->UpdateIPodID(ASerial, AFile, AID);
      };
      sync.IpodLibrary.Connection = [] { return TTavrinSession::GetInstance()->ConnectionParams(); };
      // The portable players: their runs go to the same copy jobs; album pictures come from the library.
      static TMTPSyncDevices players(ProgramMTPManager(), nullptr,
                                     [] { return TTavrinSession::GetInstance()->ConnectionParams(); });
      players.SetJobs(&actions->DeviceCopyJobs());
      sync.MTP = &players;
      InstallDeviceSyncCommand(*actions, std::move(sync));
      // The device submenus, Refresh and Eject iPod Device: the selection or the explorer's folder to a player.
      TDeviceSendServices send;
      send.MTP = &ProgramMTPManager();
      send.IPods = ProgramIPods();
      send.SelectedFiles = [actions = QPointer<TActionDataModule>(actions)] {
        if (std::optional<QList<QPair<QString, int>>> queued = QueueSelectionToSend())
          return *queued;
        return actions ? actions->SelectedToolFiles(true) : QList<QPair<QString, int>>();
      };
      send.SelectedFolder = [] { return ViewContext(BrowserViewNames::CustomBrowser).ShownFolder(); };
      send.PlayingFile = [] {
        const TAbstractPlayer *player = ProgramPlayer().Player();
        return player ? player->GetActiveFile() : QString();
      };
      InstallDeviceSendCommands(*actions, std::move(send));
      // The music explorer's commands that reach the device track list.
      if (TIPodDeviceManager *ipods = ProgramIPods())
        ipods->SetViewCalls(
            [] {
              if (TIPodFrame *list = TIPodFrame::LiveInstance()) {
                list->SelectAll();
                list->SyncBackActionExecute();
              }
            },
            [] {
              if (TIPodFrame *list = TIPodFrame::LiveInstance())
                list->RefreshView();
            });
      commands->SetDataModule([main = QPointer<TTavrinMainForm>(form)] { return main ? main->DataModule() : nullptr; });
      TPlayerRemotePlayback::SetCommands(commands);
      *playerCommands = commands;
      QObject::connect(form, &QObject::destroyed, [commands, playerCommands] {
        *playerCommands = nullptr;
        TPlayerRemotePlayback::SetCommands(nullptr);
        delete commands;
      });
    }
    return form;
  }

private:
  const TProgramServiceFactory &FServices;
};

} // namespace

void ReleaseServices()
{
  TNowPlayingMetaDataManager::GetInstance().SetPageBuild(nullptr);
}

void RegisterServices()
{
  TZ9Global &g = *Glo();
  // Message boxes of the database layer, and the tool-window look of the windows not built on the form base.
  InstallShellServices();
  // Core's windows: the start-up splash, the report answers, the settings store's error boxes.
  SetCoreWindows(CreateUiCoreWindows());
  // What the controls from outside reach of the player and the play queue.
  SetRemotePlayback(std::make_unique<TPlayerRemotePlayback>([] { return ProgramPlayer().Player(); },
                                                            [] { return ProgramQueue(); }));
  // Problems of the settings files go to the journal, and the user sees them once: those met while loading in
  // one box now (the settings start from their defaults, which the user would otherwise take for a loss), the
  // first one met while saving in the background in a box of its own on the main thread.
  const QStringList loadProblems = TRegistryHives::Instance().Problems();
  for (const QString &problem : loadProblems)
    AddToLog(QStringLiteral("Settings: ") + problem, elError);
  if (!loadProblems.isEmpty())
    MessageDlg(loadProblems.join(QStringLiteral("\n\n")), mtError, QMessageBox::Ok);
  TRegistryHives::Instance().SetProblemHandler(std::make_unique<TSettingsProblemBox>());

  // Tags written in place keep undo records here; a save killed halfway is undone before anything reads it.
  SetFileEditUndoFolder(g.GetDataFolder() + QStringLiteral("Undo"));
  RecoverInterruptedFileEdits();
  SetPictureMeasurer(std::make_unique<TQImagePictureMeasurer>());
  // The tag writers' questions (a full disc, a write-protected file), shown by the main thread.
  TQWJAudioFileHelper::SetUserQuestion(std::make_unique<TTagQuestionBox>());
  // Every tag-update thread stores its results on a connection of its own to the session's database.
  TagUpdateServices::SetDetailUpdaterFactory(std::make_unique<TSessionDetailUpdaterFactory>());
  // Files the tag-update thread could not write wait in the program's pending-job list.
  TagUpdateServices::SetPendingJobs(TPendingJobList::GetShared());
  // The player in use lets go of the file it plays around such a write and takes it up again after.
  const auto tagPlayer = std::make_shared<TTagEditorPlayerService>([] { return ProgramPlayer().Player(); });
  // Before each write: the player lets go of the file, the read-only rule, Retry / Cancel when it is busy.
  TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>(tagPlayer));
  SetTagEditorPlayer(tagPlayer);

  // The data modules that InitializeDB makes once the main data module has connected.
  auto services = std::make_unique<TProgramServiceFactory>();
  const TProgramServiceFactory &made = *services;
  SetGlobalServiceFactory(std::move(services));
  // Deleting a library or a volume brings the artist summaries up to date.
  SetLibraryServices(std::make_unique<TProgramLibraryServices>());

  TTemplateParser::SetLocations(g.GetTemplateRoot(), g.GetProgramFolder());
  TExternalApplicationManager::GetInstance().SetFileName(g.GetDataFolder() + QStringLiteral("extapps.xml"));
  SetReportSources(std::make_unique<TDatabaseReportSources>());

  SetToolFileListUserInterface(std::make_unique<TToolFileListMessageBoxes>());
  // Verbose filename to tag lets the user choose among the templates that fit.
  TZQFN2TClass::SetTemplateChooser(&TFN2TSelectTemplateForm::SelectFN2TTemplate);

  SetStartupServices(std::make_unique<TProgramStartupServices>(made));
  // The iPod layer (libgpod) is part of the program: start-up looks for iPods unless the settings say not to.
  TTavrinSession::GetInstance()->SetDotNet35Installed(true);
  SetBrowserViewFrameFactory(std::make_unique<TTavrinBrowserViewFrameFactory>(std::make_shared<TDatabaseListCommands>()));
  RegisterSummaryView();
  // The summary's artist page from the library.
  SetSummarySources(std::make_unique<TLibrarySummarySources>());
  // One page history for the process: it outlives the view and every switch between views.
  // The pages call the remote control's controller, the one other programs reach on the bus.
  TTavrinControllerSources pages;
  pages.Queue = [] { return ProgramQueue(); };
  pages.Player = [] { return ProgramPlayer().Player(); };
  pages.Data = [] { return ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr; };
  // The artist editor of the pages works on an artist data module of its own over the program's connection.
  pages.ArtistInfo = [] { return std::make_unique<TArtistViewDataModule>(); };
  pages.ArtistEditor = std::make_shared<TEditArtistInfoService>(&ProgramPluginController);
  auto controller = std::make_shared<TTavrinController>(pages);
  RegisterAutomationClasses(ProgramAutomation(), controller, pages);
  RegisterMIBBrowserView(std::make_shared<TMIBHistory>(), controller, &TAlbumItemObject::ForAlbum);
  // The music information's editors, on the program's connection.
  RegisterMIBEditors();
  RegisterArtistInfoEditor(pages.ArtistInfo, &ProgramPluginController);
  RegisterMIBFrame();
  // The now-playing page the metadata manager has built for each track the player starts.
  TNowPlayingMetaDataManager::GetInstance().SetPageBuild(MakeNowPlayingPageBuild());
  RegisterEARView(controller, [] { return ProgramQueue(); });
  RegisterNowPlayingView([] { return ProgramQueue(); });
  RegisterQuickFilterView();
  RegisterITunesFilterView();
  // The track lists: the database list's view, the device track list and the column templates of the track-list
  // manager.
  RegisterTrackLists(ProgramIPodViewServices());
  // The album browser's and the cover flow's track panes.
  RegisterAlbumDetailsFileList();
  RegisterThumbnailBrowserFileList();
  RegisterCoverflowFileListView();
  // A tool asks whether a selected file waits for pending tag jobs, which the user may have written first.
  SetSelectionJobChecks(MakePendingJobSelectionChecks());
  SetBugReportCommand(std::make_unique<TBugReporterCommand>());
  // The player panel, which makes the program's one player manager; the tag-update thread reads the playing
  // file from the copy the manager keeps.
  RegisterInternalPlayerView(ProgramPlayer());
  // The subsystems' pages of the options dialog.
  RegisterPlayerOptionsPages();
  RegisterPlaylistsOptionsPages();
  RegisterBrowserOptionsPages();
  RegisterTrackListsOptionsPages();
  RegisterTagEditorOptionsPages();
  RegisterWebServiceOptionsPage();
  TagUpdateServices::SetPlayer(TPlayerActiveFileCopy::Shared());
  // The filter panels' condition row: the query windows' one-condition row.
  SetQuickFilterConditionRowFactory(std::make_unique<TQWJFilterControlFactory>());
  // The music explorer.
  RegisterMusicExplorer();
  // The track picker's library tree: the music explorer's embedded tree.
  RegisterExplorerPickerTree();

  // The auto-correction rules of the user, through which the capitalizer switches of the fields pass.
  RegisterAutoCorrection();
  // The filename-to-tag engine's lists and modes on the options dialog's page.
  RegisterFilenameToTagOptions();
  // The search view of the left sidebar.
  RegisterSimpleSearchView();
  // The playlists view of the left sidebar.
  RegisterPlaylistsView([] { return ProgramQueue(); });
  // The album browser of the left sidebar.
  RegisterAlbumBrowserView(&made.Modules());
  // The artist browser of the left sidebar, told what the last tagging run changed for its refresh after it, and
  // opening the music information's artist editor.
  RegisterArtistBrowserView([] {
    const TChangedByTagging &c = TChangedByTagging::GetInstance();
    return TArtistTaggingChanges{c.ArtistChanged(),  c.PublisherChanged(), c.GenreChanged(),      c.RelYearChanged(),
                                 c.RelTypeChanged(), c.RecYearChanged(),   c.TempoChanged(),      c.MoodChanged(),
                                 c.PreferenceChanged(), c.SituationChanged()};
  }, std::make_shared<TEditArtistInfoService>(&ProgramPluginController));
  // Tracks removed from the library by any view stay in the queue as plain files.
  SetRemovedTracksListener([](const QList<int> &AIDs) {
    if (auto *queue = ProgramQueue())
      queue->TracksRemoved(AIDs);
  });
  // The volume picker of the add-files dialog and the import: a collection and one of its volumes.
  SetSelectVolume([](QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone) {
    TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr;
    if (!dm) {
      if (ADone)
        ADone(-1);
      return;
    }
    TSelectVolumeDialogForm::TOptions options;
    options.PreselectedLibrary = ALibraryID;
    TSelectVolumeDialogForm::SelectVolume(*dm, AOwner, options, [ADone = std::move(ADone)](bool, int, int AVolumeID) {
      if (ADone)
        ADone(AVolumeID);
    });
  });
  // The quick edit tab of the right sidebar; a renamed file's row follows through the main data module.
  TQuickEditServices quickEdit;
  quickEdit.RenameRow = [](const QString &AOld, const QString &ANew) {
    TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr;
    if (!dm)
      throw std::runtime_error("the library is not open");
    dm->ChangeFilenames(AOld, ANew);
  };
  quickEdit.DetailIDForFile = [](const QString &AFile) {
    TTavrinDataModule *dm = ProgramMainForm() ? ProgramMainForm()->DataModule() : nullptr;
    return dm ? dm->GetDetailIDForFile(AFile) : -1;
  };
  RegisterQuickEditView(std::move(quickEdit));
  // The files the background tag writer could not write, in their own window.
  TTagSaveErrorForm::Register();
  // Tempo detection for the action scripts' BPM kind; the tap counter plays through the current player.
  RegisterBPMTools([](const QString &AFile) {
    if (auto *player = ProgramPlayer().Player())
      player->PlayNoEnqueue(AFile);
  });
  // Last.fm: the plays the player reports go through the scrobble cache to the submission server.
  RegisterLastFMController([]() -> std::optional<int> {
    const TAbstractPlayer *player = ProgramPlayer().Player();
    if (!player || player->GetActiveFile().isEmpty())
      return std::nullopt;
    return player->SecondsToSubmit();
  });
  RegisterLastFmStatusWindow();
  RegisterLastFmTagTrackWindow();
  RegisterUpdateCheckWindow();
  // Artist information looked up through the information plug-ins.
  RegisterDownloadWindows(&ProgramPluginController);
  RegisterPictureSearchWindow(&ProgramPluginController);
  RegisterAlbumPictureManager(&ProgramPluginController, pages.ArtistInfo);
  // The pictures panel of the browser frame.
  {
    const auto frame = []() -> TTavrinBrowserViewFrame * {
      return ProgramMainForm() ? dynamic_cast<TTavrinBrowserViewFrame *>(ProgramMainForm()->BrowserView()) : nullptr;
    };
    TPicturesPaneSources pane;
    pane.SwitchedOn = [frame] {
      const QAction *toggle = frame() ? frame()->FrameAction(QStringLiteral("ToggleAPICAction")) : nullptr;
      return toggle && toggle->isChecked();
    };
    pane.ActiveAlbumID = [frame] { return frame() ? frame()->GetActiveAlbumID() : -1; };
    pane.EventAlbumID = [](QObject *AItem) {
      const auto *album = qobject_cast<const TAlbumItemObject *>(AItem);
      return album ? album->Item.AlbumID : -1;
    };
    pane.PlayingFile = [] {
      const TAbstractPlayer *player = ProgramPlayer().Player();
      return player ? player->GetActiveFile() : QString();
    };
    pane.SelectedFile = [] {
      return ActiveViewQueries().HasActiveListView() ? ActiveViewQueries().SelectedListViewFile() : QString();
    };
    pane.ShowFilePictures = [](const QString &AFile) {
      if (TActionDataModule *actions = TActionDataModule::Instance())
        actions->ShowFilePictures(AFile);
    };
    pane.OpenPicture = [](const QString &AFile) { TShell::OpenDocument(AFile); };
    RegisterPicturesPaneView(std::move(pane));
  }
}

TTavrinMainForm *ProgramMainWindow()
{
  return ProgramMainForm();
}

void OfferCrashReports()
{
  const QString folder = Glo()->GetLogsFolder() + QStringLiteral("crashes");
  for (const QString &file : TCrashHandler::PendingReports(folder)) {
    AddToLog(QStringLiteral("Crash report offered: ") + file);
    const QString text = TCrashHandler::ReadReport(file);
    TCrashHandler::MarkSeen(file);
    auto *form = new TBugForm(Exception(QStringLiteral("The program ended unexpectedly in an earlier run.")),
                              QString(), text, QString(), QString(), Glo()->Owner());
    form->show();
  }
}

} // namespace tavrin
