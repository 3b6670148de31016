/*
 * Opens the tool windows and decides which files each one gets. InstallToolCommands binds handlers
 * to the actions; for a tool that works on files, the handler first offers the command to the view
 * in focus through a fixed route table, and falls back on the library list's selection when no
 * view takes it. The Invoke functions turn a file list into a window request and can be called
 * without an action. The views are reached through a replaceable object, so the routing does not
 * depend on the real windows. Tools that change the database or the categories tell the rest of
 * the program by events afterwards.
 */
#include "shell/commands/ToolCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoRecordset.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolJobChecks.h"
#include "shell/commands/ToolWindows.h"
#include "shell/views/ViewContext.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QMenu>

#include <tuple>

namespace tavrin {

namespace {

using TCV = TToolCommandView;

// Empty until SetToolCommandViews fills it; ToolCommandViews uses its own default as long as this
// holds nothing. The static sits in a function, so it exists from the first use on, whatever the
// order of start-up.
std::unique_ptr<TToolCommandViews> &RegisteredToolViews()
{
  static std::unique_ptr<TToolCommandViews> views;
  return views;
}

TToolCommandRoute ToolRoute(bool ARefuseWhileAdding, std::vector<TToolRouteStep> ASteps)
{
  return TToolCommandRoute{ARefuseWhileAdding, std::move(ASteps)};
}

TToolRouteStep ToolStep(TCV AView, const char *AAction)
{
  return {AView, QString::fromLatin1(AAction)};
}

// The key is the object name of the program's action, the steps name the view's own action for it.
// Steps are tried in order and the first view that holds the command ends the search, so moving a
// line changes who wins. A view without a step for a command, such as the file browser for
// actCDBWizard, leaves it to the library list. The leading flag refuses the command while files
// are being added.
const QHash<QString, TToolCommandRoute> &ToolRoutes()
{
  static const QHash<QString, TToolCommandRoute> routes = {
      {QStringLiteral("actMPEGAnalyzer"), ToolRoute(false, {ToolStep(TCV::MusicBrowserQueue, "AnalyzeFilesAction"),
                                                            ToolStep(TCV::NowPlaying, "AnalyzeFilesAction"),
                                                            ToolStep(TCV::FileBrowser, "MP3AnalyzerAction"),
                                                            ToolStep(TCV::Thumbnails, "InternalMP3AnalyzerAction"),
                                                            ToolStep(TCV::AlbumDetails, "InternalMPEGAAction")})},
      {QStringLiteral("actFRWizard"),
       ToolRoute(true,
                 {ToolStep(TCV::NowPlaying, "RenameFilesAction"), ToolStep(TCV::FileBrowser, "FileRenameWizardAction"),
                  ToolStep(TCV::Thumbnails, "InternalFRWAction"), ToolStep(TCV::AlbumDetails, "InternalFRWAction"),
                  ToolStep(TCV::Coverflow, "InternalFRWAction")})},
      {QStringLiteral("actCDBWizard"), ToolRoute(true, {ToolStep(TCV::MusicBrowserQueue, "InternalCDBAction"),
                                                        ToolStep(TCV::NowPlaying, "InternalCDBAction"),
                                                        ToolStep(TCV::Thumbnails, "InternalCDBurnWizardAction"),
                                                        ToolStep(TCV::AlbumDetails, "InternalCDBAction")})},
      {QStringLiteral("DataCDAction"), ToolRoute(true, {ToolStep(TCV::MusicBrowserQueue, "InternalDataCDBAction"),
                                                        ToolStep(TCV::NowPlaying, "InternalDataCDBAction"),
                                                        ToolStep(TCV::Thumbnails, "InternalDataCDBAction"),
                                                        ToolStep(TCV::AlbumDetails, "InternalDataCDBAction")})},
      // The file browser is asked before the now-playing list here.
      {QStringLiteral("TranscodeAction"),
       ToolRoute(false,
                 {ToolStep(TCV::MusicBrowserQueue, "InternalConvertToAction"),
                  ToolStep(TCV::FileBrowser, "TranscoderAction"), ToolStep(TCV::NowPlaying, "InternalConvertToAction"),
                  ToolStep(TCV::Thumbnails, "InternalConvertToAction"),
                  ToolStep(TCV::AlbumDetails, "InternalConvertFilesAction")})},
      // The tag-editing windows: no refusal while adding (they take files missing on disk too).
      {QStringLiteral("TagEditorAction"),
       ToolRoute(false, {ToolStep(TCV::MusicBrowserQueue, "EditTagsAction"), ToolStep(TCV::NowPlaying, "EditTagsAction"),
                         ToolStep(TCV::FileBrowser, "TagEditorAction"),
                         ToolStep(TCV::Thumbnails, "InternalTagEditorAction"),
                         ToolStep(TCV::AlbumDetails, "InternalTagEditorAction"),
                         ToolStep(TCV::Coverflow, "InternalTagEditorAction")})},
      {QStringLiteral("FileListTaggerAction"),
       ToolRoute(false, {ToolStep(TCV::MusicBrowserQueue, "TEsmAction"), ToolStep(TCV::NowPlaying, "TEsmAction"),
                         ToolStep(TCV::FileBrowser, "TagEditorSmAction"),
                         ToolStep(TCV::Thumbnails, "InternalTagEditorSmAction"),
                         ToolStep(TCV::AlbumDetails, "InternalTagEditorSmAction"),
                         ToolStep(TCV::Coverflow, "InternalTagEditorSmAction")})},
      {QStringLiteral("FN2TAction"),
       ToolRoute(false, {ToolStep(TCV::NowPlaying, "InternalFN2TAction"), ToolStep(TCV::FileBrowser, "FN2TAction"),
                         ToolStep(TCV::Thumbnails, "InternalFN2TAction"),
                         ToolStep(TCV::AlbumDetails, "InternalFN2TAction"),
                         ToolStep(TCV::Coverflow, "InternalFN2TAction")})},
      {QStringLiteral("TagExaminerAction"),
       ToolRoute(false,
                 {ToolStep(TCV::MusicBrowserQueue, "TagExaminerAction"), ToolStep(TCV::NowPlaying, "TagExaminerAction"),
                  ToolStep(TCV::FileBrowser, "TagExaminerAction"),
                  ToolStep(TCV::AlbumDetails, "InternalTagExaminerAction"),
                  ToolStep(TCV::Coverflow, "InternalTagExaminerAction")})},
  };
  return routes;
}

// The now-playing list needs both the focus and at least one track; focused but empty, it lets the
// next step of the route have its turn. The other views are asked for one state each. None and
// TrackList are results of the routing and never hold a command.
bool HoldsCommand(TCV AView, const TToolCommandViews &AViews)
{
  switch (AView) {
  case TCV::MusicBrowserQueue:
    return AViews.MusicBrowserShown();
  case TCV::NowPlaying:
    return AViews.NowPlayingFocused() && AViews.NowPlayingCount() > 0;
  case TCV::FileBrowser:
    return AViews.FileBrowserActive();
  case TCV::Thumbnails:
    return AViews.ThumbnailsActive();
  case TCV::AlbumDetails:
    return AViews.AlbumDetailsActive();
  case TCV::Coverflow:
    return AViews.CoverflowActive();
  case TCV::None:
  case TCV::TrackList:
    break;
  }
  return false;
}

} // namespace

// These default answers read the program's state at each call and keep nothing, so a route sees
// the view that is active at that moment.
bool TToolCommandViews::MusicBrowserShown() const
{
  return ActiveViewQueries().IsInMIB();
}
bool TToolCommandViews::NowPlayingFocused() const
{
  return TTavrinSession::GetInstance()->ActiveControlName() == QLatin1String("NowPlayingFrame");
}
int TToolCommandViews::NowPlayingCount() const
{
  return NavigationSources().NowPlayingCount();
}
bool TToolCommandViews::FileBrowserActive() const
{
  return TTavrinSession::GetInstance()->MusicExplorerView() == mevFileBrowser;
}
bool TToolCommandViews::ThumbnailsActive() const
{
  return TTavrinSession::GetInstance()->AlbumThumbnailsIsActive();
}
bool TToolCommandViews::AlbumDetailsActive() const
{
  return TTavrinSession::GetInstance()->AlbumDetailsIsActive();
}
bool TToolCommandViews::CoverflowActive() const
{
  return TTavrinSession::GetInstance()->CarouselIsActive();
}

namespace {

// The views in sight: the play queue's view and the file browser run their own action of the name, through
// their contexts; the album views have no tool actions of their own, so their selected tracks (what the action
// list's selection source hands over in those modes) go to the tool.
class TViewContextToolCommands : public TToolCommandViews
{
public:
  // False means that the view has no such action, which RouteToolCommand turns into the library
  // list. The queue and the now-playing list share one context, and the three album views share
  // one way through their selection.
  bool ExecuteViewAction(TToolCommandView AView, const QString &AActionName) override
  {
    switch (AView) {
    case TCV::MusicBrowserQueue:
    case TCV::NowPlaying: return ViewContext(BrowserViewNames::NowPlaying).RunViewAction(AActionName);
    case TCV::FileBrowser: return ViewContext(BrowserViewNames::FBFileList).RunViewAction(AActionName);
    case TCV::Thumbnails:
    case TCV::AlbumDetails:
    case TCV::Coverflow: return RunOnAlbumViewSelection(AActionName);
    case TCV::None:
    case TCV::TrackList: break;
    }
    return false;
  }

private:
  // Finds the tool by the action's name, collects the selected tracks and opens the tool on them.
  // True means that the command is dealt with, even when no window came up because the selection
  // was empty or a job holds a file; with false the caller would try the library list as well.
  static bool RunOnAlbumViewSelection(const QString &AActionName)
  {
    enum TEntry { eWindow, eAudioCD, eDataCD, eConverter, eExaminer };
    struct TRoute
    {
      const char *Action;
      TEntry Entry;
      const char *Window, *Caption;
    };
    // Window and caption count for the eWindow entries alone; the other entries go to functions
    // that bring their own, so theirs stay empty. Two names may lead to one tool, since the
    // thumbnail and album views name the same command differently.
    static const TRoute routes[] = {
        {"InternalTagEditorAction", eWindow, "TagEditor", "Tags (Advanced)..."},
        {"InternalTagEditorSmAction", eWindow, "SpreadsheetTagger", "Tags..."},
        {"InternalFN2TAction", eWindow, "FileNameToTag", "Filename to Tags..."},
        {"InternalFRWAction", eWindow, "FileRenameWizard", "Rename Files..."},
        {"InternalMP3AnalyzerAction", eWindow, "MPEGAnalyzer", "Analyze audio files..."},
        {"InternalMPEGAAction", eWindow, "MPEGAnalyzer", "Analyze audio files..."},
        {"InternalCDBurnWizardAction", eAudioCD, "", ""},
        {"InternalCDBAction", eAudioCD, "", ""},
        {"InternalDataCDBAction", eDataCD, "", ""},
        {"InternalConvertToAction", eConverter, "", ""},
        {"InternalConvertFilesAction", eConverter, "", ""},
        {"InternalTagExaminerAction", eExaminer, "", ""}};
    const TRoute *route = nullptr;
    for (const TRoute &r : routes)
      if (AActionName == QLatin1String(r.Action))
        route = &r;
    // Without an entry for the name or without the action module nothing has been done yet, so the
    // command can still go elsewhere.
    TActionDataModule *actions = TActionDataModule::Instance();
    if (!route || !actions)
      return false;
    TToolFileList files;
    TToolWindowRequest request;
    QVariantList ids;
    // Paths and ids are filled in the same pass, so the id at a given index belongs to the file at
    // that index. The flag passed here is true for the tools that need at least one file.
    for (const auto &[file, id] : actions->SelectedToolFiles(route->Entry == eWindow || route->Entry == eConverter)) {
      files.AddFile(file, id, false);
      request.Files << file;
      ids << id;
    }
    request.Argument = ids;
    // The view's own tracks pass the checks the library list's selection passes: none a running job holds, the
    // pending tag jobs of any applied first.
    if (!ToolFilesFreeOfJobs(request.Files))
      return true;
    // The windows and the converter open on a selection that is not empty; the burners and the
    // examiner open without files too.
    switch (route->Entry) {
    case eWindow:
      if (!request.Files.isEmpty())
        OpenToolWindow(QString::fromLatin1(route->Window), request, QString::fromUtf8(route->Caption));
      break;
    case eAudioCD: InvokeCDBurnWizard(files); break;
    case eDataCD: InvokeDataCDBurnWizard(files); break;
    case eConverter:
      if (files.Count() > 0)
        InvokeConvertFiles(files, actions->StoredTranscodeMode);
      break;
    case eExaminer: InvokeTagExaminer(files); break;
    }
    return true;
  }
};

} // namespace

// A registered object goes before the built-in one. The choice is made at each call, so a
// replacement works for the next command.
TToolCommandViews &ToolCommandViews()
{
  static TViewContextToolCommands defaults;
  return RegisteredToolViews() ? *RegisteredToolViews() : defaults;
}

// Takes ownership and destroys the object registered before, so a reference got earlier from
// ToolCommandViews must not be used any more. A null pointer brings the built-in views back.
void SetToolCommandViews(std::unique_ptr<TToolCommandViews> AViews)
{
  RegisteredToolViews() = std::move(AViews);
}

// The pointer leads into a constant table that lives as long as the program, so callers may keep
// it and must not delete it. An unknown name gives null.
const TToolCommandRoute *ToolCommandRoute(const QString &AActionName)
{
  const auto &routes = ToolRoutes();
  const auto it = routes.constFind(AActionName);
  return it == routes.constEnd() ? nullptr : &it.value();
}

// The result has three meanings: None is a refusal the user has been told of, TrackList leaves the
// command to the library list, and any other value names the view that ran it. The adding test
// comes before the views are asked, so a refused command has no effect on them.
TToolCommandView RouteToolCommand(const TToolCommandRoute &ARoute, TToolCommandViews &AViews)
{
  if (ARoute.RefuseWhileAdding && TTavrinSession::GetInstance()->AddingFiles()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
    return TCV::None;
  }
  // The first view that holds the command decides. If it has no such action, the search still ends
  // here with TrackList, and later steps are not tried. With the file browser active,
  // TranscodeAction runs "TranscoderAction" there, even if the now-playing list would hold the
  // command too.
  for (const auto &[view, action] : ARoute.Steps) {
    if (HoldsCommand(view, AViews)) {
      // In the music browser the command goes to its queue, which is the now-playing list's. A view without
      // that action of its own leaves the command to the library list.
      return AViews.ExecuteViewAction(view == TCV::MusicBrowserQueue ? TCV::NowPlaying : view, action) ? view
                                                                                                        : TCV::TrackList;
    }
  }
  return TCV::TrackList;
}

// A refusal counts as taken, because None differs from TrackList: the caller then stops instead of
// opening the tool after the message. An action without a route is never taken.
bool ToolCommandTakenByView(const QString &AActionName)
{
  const TToolCommandRoute *route = ToolCommandRoute(AActionName);
  return route && RouteToolCommand(*route, ToolCommandViews()) != TCV::TrackList;
}

namespace {

// Keeps the order of the list and drops the ids, for windows that work on files alone.
QStringList FileNamesOf(const TToolFileList &AFiles)
{
  QStringList names;
  for (int i = 0; i < AFiles.Count(); ++i)
    names << AFiles.GetFilename(i);
  return names;
}

} // namespace

// Party mode is asked before the adding test, so a user without the password gets no message about
// jobs. False covers a refusal as well as what the window itself reports.
bool OpenLibraryTool(TActionDataModule &AActions, const QString &AWindow, const QVariant &AArgument,
                     const QString &ACaption)
{
  if (!AActions.CommandAllowed(false))
    return false;
  if (TTavrinSession::GetInstance()->AddingFiles()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
    return false;
  }
  return OpenToolWindow(AWindow, TToolWindowRequest{QString(), AArgument, {}, 0, AActions.Owner()}, ACaption);
}

bool InvokeCDBurnWizard(const TToolFileList &AFiles)
{
  // The limit is tested on the number of files before a request is built. The number in the
  // message is fixed text and has to be changed together with kMaxAudioCDTracks.
  if (AFiles.Count() > kMaxAudioCDTracks) {
    MessageDlg(QStringLiteral("Audio CDs can contain a maximum of 99 tracks"), mtError, QMessageBox::Ok);
    return false;
  }
  TToolWindowRequest request;
  request.Files = FileNamesOf(AFiles);
  return OpenToolWindow(QStringLiteral("AudioCDBurner"), request, QStringLiteral("Burn Audio CD"));
}

// Burns an album in its playing order. The id -1 stands for no album and ends the call before the
// password question. An album without tracks opens nothing, whereas an empty list given to
// InvokeCDBurnWizard itself still opens the window.
bool BurnAudioCDByID(TActionDataModule &AActions, int AAlbumID)
{
  if (AAlbumID == -1 || !AActions.CommandAllowed(false))
    return false;
  TToolFileList files;
  // The order makes the sequence on the disc: track 12 of the first CD comes before track 1 of the
  // second, and the row id settles equal track numbers, so the result is the same each time.
  auto rs = TDatabaseCommandHelper::OpenDataSet(
      nullptr,
      QStringLiteral("SELECT path, filename, detail_id FROM tblDetail WHERE album_id = ? ORDER BY current_cd, "
                     "current_track, detail_id"),
      {AAlbumID});
  // Path and name are separate columns, and the slash is added if the path lacks it: "/music/a"
  // and "01.mp3" give "/music/a/01.mp3".
  for (; !rs->Eof(); rs->MoveNext())
    files.AddFile(paths::WithTrailingSlash(rs->Field(0).toString()) + rs->Field(1).toString(), rs->Field(2).toInt(),
                  false);
  return files.Count() > 0 && InvokeCDBurnWizard(files);
}

// Unlike the audio burner this sets no limit on the number of files.
bool InvokeDataCDBurnWizard(const TToolFileList &AFiles)
{
  TToolWindowRequest request;
  request.Files = FileNamesOf(AFiles);
  return OpenToolWindow(QStringLiteral("DataCDBurner"), request, QStringLiteral("Burn Data CD/DVD"));
}

// The request carries exactly two names, whatever the list holds: one file gives that file and an
// empty name, five files give the first two, and an empty list gives two empty names.
bool InvokeTagExaminer(const TToolFileList &AFiles)
{
  TToolWindowRequest request;
  for (int i = 0; i < 2; ++i)
    request.Files << (i < AFiles.Count() ? AFiles.GetFilename(i) : QString());
  return OpenToolWindow(QStringLiteral("TagExaminer"), request, QStringLiteral("Tag Examiner"));
}

bool InvokeConvertFiles(const TToolFileList &AFiles, int APreset)
{
  // The converter works on the files and, for the sources it moves to the trash, on their rows: it gets the ids.
  TToolWindowRequest request = ToolWindowRequestFor(AFiles, Glo()->Owner());
  // A preset outside these four leaves the mode as ToolWindowRequestFor made it, so the converter
  // opens without a format chosen here.
  switch (APreset) {
  case pdtMP3: request.Mode = QStringLiteral("MP3"); break;
  case pdtFLAC: request.Mode = QStringLiteral("FLAC"); break;
  case pdtOgg: request.Mode = QStringLiteral("Ogg"); break;
  case pdtWAV: request.Mode = QStringLiteral("WAV"); break;
  default: break;
  }
  // The cached track-id lists go once the conversion is over (the converter stays open after its opener).
  request.Finished = [](bool, const TToolFileList &) {
    TSQLDetailIDCacheClass::GetInstance().RemoveItems(TMusicLibraryTypes());
  };
  return OpenToolWindow(QStringLiteral("Converter"), request, QStringLiteral("Convert To Format"));
}

// Descriptions and files belong together by index. The menu is emptied first, so it can be filled
// again each time the templates change.
void FillRenameTemplateMenu(QMenu *AMenu, const QStringList &ADescriptions, const QStringList &AFiles,
                            const std::function<void(const QString &)> &AStart)
{
  AMenu->clear();
  // The shorter list sets the number of entries: five descriptions with four files give four
  // items, and no index runs past either list.
  const qsizetype count = std::min(ADescriptions.size(), AFiles.size());
  for (qsizetype i = 0; i < count; ++i) {
    QAction *item = AMenu->addAction(ADescriptions[i]);
    const QString file = AFiles[i];
    item->setStatusTip(file);
    item->setData(file);
    // The lambda holds its own copies of the callback and the file name, because the references
    // end with this call. The item is the context of the connection, so clearing the menu, which
    // deletes its items, removes the connection too.
    QObject::connect(item, &QAction::triggered, item, [AStart, file] { AStart(file); });
  }
}

// Each item reports its position in AScripts, not the script itself. The caller therefore has to
// keep that order until the menu is filled again, or a click runs another script.
void FillActionScriptMenu(QMenu *AMenu, QAction *AEditAction, const std::vector<TActionScriptEntry> &AScripts,
                          const std::function<void(int)> &AClick)
{
  // Clearing deletes the actions that the menu owns. The edit action outlives this as long as it
  // belongs to another object, and can be added again below.
  AMenu->clear();
  if (AEditAction)
    AMenu->addAction(AEditAction);
  AMenu->addSeparator();
  for (int i = 0; i < int(AScripts.size()); ++i) {
    QString caption = AScripts[size_t(i)].Name;
    // A single ampersand in a menu text marks the shortcut letter and is not shown, so it is
    // doubled: "Rock & Pop" becomes "Rock && Pop" and reads as the name was written.
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction *item = AMenu->addAction(caption);
    item->setStatusTip(AScripts[size_t(i)].Description);
    item->setData(i);
    QObject::connect(item, &QAction::triggered, item, [AClick, i] { AClick(i); });
  }
}

namespace {

// The database the program works on, as far as a change of it needs every view refreshed.
struct TDatabaseIdentity
{
  std::optional<int> Type;
  QString RecentFile, Name, Server;
};

// Reads the settings anew at each call, so that one call before and one after the management
// window can be compared.
TDatabaseIdentity CurrentDatabase()
{
  TRegTavrinDatabaseSettings settings;
  return {settings.DatabaseType(), settings.RecentAccessDatabase(), settings.DatabaseName(),
          settings.DatabaseServerName()};
}

// Compares just the settings that count for the type in use. For type 1 another recent file is a
// change, while a new server name is not; for types 2 and 3 it is the other way round.
bool DatabaseChanged(const TDatabaseIdentity &ABefore, const TDatabaseIdentity &AAfter)
{
  if (ABefore.Type != AAfter.Type)
    return true;
  // A missing type becomes 0 and ends in the default branch. There the types are already known to
  // be equal, so nothing is left that could differ.
  switch (AAfter.Type.value_or(0)) {
  case 1:
    return ABefore.RecentFile != AAfter.RecentFile;
  case 2:
  case 3:
    return ABefore.Name != AAfter.Name || ABefore.Server != AAfter.Server;
  default:
    return false;
  }
}

} // namespace

// Keeps the MPEG files that exist on disk and opens the editor on them. With five tracks selected
// and three usable, the user is told that some were left out and the editor opens on the three;
// with none usable another message comes and nothing opens.
bool InvokeLyrics3Editor(const QList<QPair<QString, int>> &ASelection, QWidget *AOwner, const QString &ACaption)
{
  if (ASelection.isEmpty())
    return false;
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  TToolWindowRequest request;
  request.Owner = AOwner;
  QVariantList ids;
  for (const auto &[file, id] : ASelection)
    if (TQWJClassHelperBase::IsMPEGFile(file) && QFileInfo(file).isFile()) {
      // File and id are added together, so both lists skip the same tracks and stay in step.
      request.Files << file;
      ids << id;
    }
  request.Argument = ids;
  if (request.Files.isEmpty()) {
    MessageDlg(texts.ActionDMString(23), mtInformation, QMessageBox::Ok);
    return false;
  }
  if (request.Files.size() < ASelection.size())
    MessageDlg(texts.ActionDMString(22), mtInformation, QMessageBox::Ok);
  // The views refresh once the editor has closed having written files (a modeless editor tells it later).
  request.Finished = [](bool AChanged, const TToolFileList &) {
    if (AChanged)
      BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1));
  };
  return OpenToolWindow(QStringLiteral("Lyrics3Editor"), request, ACaption);
}

// True means that the program now works on another database and the views have been told. A
// refusal, a closed window without saving, or a save that leaves the same database in use give
// false.
bool ManageDatabases(const QString &ACaption, TBackgroundCacheControl *ACache)
{
  // Shows the message and returns false, so that a refusal can be written as one return.
  const auto refuse = [](int AText) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(AText), mtInformation, QMessageBox::Ok);
    return false;
  };
  if (TTavrinSession::GetInstance()->AddingFiles())
    return refuse(4);
  if (TJobList::GetInstance().IsSynchronizing())
    return refuse(48);
  // The background cache reads the library on a thread of its own: rather than waiting for its end (which a
  // pause never signals), it stops after the row it reads while the databases are managed, and the next idle
  // time starts it again from the first track, on whichever database is then open.
  const bool cacheRunning = ACache && DbSession().BackgroundCacheThreadActive();
  if (cacheRunning)
    ACache->PauseBackgroundCacheThread();
  // Has to be read before the window opens, because the window can change the settings that the
  // comparison below looks at.
  const TDatabaseIdentity before = CurrentDatabase();
  const bool saved = OpenToolWindow(QStringLiteral("DatabaseManagement"), TToolWindowRequest(), ACaption);
  if (cacheRunning)
    ACache->ResumeBackgroundCacheThread();
  // The settings are read a second time just when the window reports a save. This relies on the
  // call above returning after the window has closed.
  if (!saved || !DatabaseChanged(before, CurrentDatabase()))
    return false;
  // The file list is emptied before the change is announced, and filters and views are refreshed
  // last, when the listeners of heDatabaseChanged have had their notice.
  BrowserEventManager().CastNotification(dvgClearFileList, QVariant(-1));
  ApplicationEventManager().CastNotification(heDatabaseChanged, QVariant(-1));
  for (TTavrinEvent e : {dvgResetFilters, dvgRefreshFilterFrames, dvgRefreshViews, dvgResetMiB})
    BrowserEventManager().CastNotification(e, QVariant(-1));
  return true;
}

// Drops the cached track lists of the two category types and leaves the others cached. The browser
// is refreshed only while its custom view is showing.
void CategoriesChanged()
{
  TMusicLibraryTypes categories;
  for (TMusicLibraryType t : {mltCategory, mltUserCategoriesRoot})
    categories.set(t);
  TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(categories);
  if (ActiveViewQueries().ActiveSubView() == bsvCustomBrowser)
    BrowserEventManager().CastNotification(cbfRefreshView, QVariant(-1));
}

bool ManageCategories(const QString &ACaption)
{
  if (!OpenToolWindow(QStringLiteral("CategoryManagement"), TToolWindowRequest(), ACaption))
    return false;
  CategoriesChanged();
  return true;
}

// Binds the handlers once for the module. They keep the plain pointer to it, so it has to live as
// long as any of its actions can be triggered.
void InstallToolCommands(TActionDataModule &AActions)
{
  TActionDataModule *a = &AActions;
  a->SetHandler(a->DatabaseManagementAction, [a] {
    if (a->CommandAllowed(false))
      ManageDatabases(a->DatabaseManagementAction->text(), a->AddFiles().BackgroundCacheControl());
  });
  a->SetHandler(a->ManageCategoriesAction, [a] { ManageCategories(a->ManageCategoriesAction->text()); });
  // The report wizard on the selected tracks (none: on what it is forced to, or what the user picks there).
  const std::tuple<QAction *, const char *> wizards[] = {
      {a->actMLWizardFilelist, "FileList"}, {a->actMLWizard, ""}, {a->actMLWizardDB, "Library"}};
  // The array ends with this function but the handlers stay, so action and mode are captured by
  // value. The mode still points to a string literal, which lives as long as the program.
  for (const auto &[action, mode] : wizards)
    a->SetHandler(action, [a, action = action, mode = QLatin1String(mode)] {
      if (!a->CommandAllowed(false))
        return;
      TToolWindowRequest request;
      request.Mode = mode;
      QVariantList ids;
      for (const auto &[file, id] : a->SelectedToolFiles(false)) {
        request.Files << file;
        ids << id;
      }
      request.Argument = ids;
      request.Owner = a->Owner();
      OpenToolWindow(QStringLiteral("ReportWizard"), request, action->text());
    });
  // The report printer's own choice of report, with no party-mode question.
  a->SetHandler(a->ReportsAction, [a] {
    TToolWindowRequest request;
    request.Mode = QStringLiteral("Print Report");
    request.Argument = 0;
    OpenToolWindow(QStringLiteral("Reports"), request, a->ReportsAction->text());
  });
  // The tools that open on the files of the list in view: a view in focus with its own command takes it, else the
  // library list's selection (the album views' own) goes to the tool. The converter has no guard of its own.
  enum TToolEntry { teAnalyzer, teAudioCD, teDataCD, teConverter };
  // The last value says whether the tool needs files. It goes to the selection and is tested again
  // after it, so the analyser and the converter stop on an empty list while the burners go on.
  const std::tuple<QAction *, TToolEntry, bool> tools[] = {{a->actMPEGAnalyzer, teAnalyzer, true},
                                                           {a->actCDBWizard, teAudioCD, false},
                                                           {a->DataCDAction, teDataCD, false},
                                                           {a->TranscodeAction, teConverter, true}};
  for (const auto &[action, entry, failOnNone] : tools)
    a->SetHandler(action, [a, action = action, entry = entry, failOnNone = failOnNone] {
      if (entry != teConverter && !a->CommandAllowed(false))
        return;
      // The route is looked up by the action's object name, so a renamed action would lose its
      // route and go straight to the library list. A refusal while adding ends here as well.
      if (ToolCommandTakenByView(action->objectName()))
        return;
      TToolFileList files;
      for (const auto &[file, id] : a->SelectedToolFiles(failOnNone))
        files.AddFile(file, id, false);
      // The burners open on no files too; the analyser and the converter need some (the selection said so).
      if (files.Count() == 0 && failOnNone)
        return;
      // The names in the route table and the entries here describe the same commands: a view that
      // took one has opened the tool itself, so this branch serves the library selection.
      switch (entry) {
      case teAnalyzer: {
        TToolWindowRequest request;
        request.Files = FileNamesOf(files);
        OpenToolWindow(QStringLiteral("MPEGAnalyzer"), request, QStringLiteral("MP3 Analyzer"));
        break;
      }
      case teAudioCD: InvokeCDBurnWizard(files); break;
      case teDataCD: InvokeDataCDBurnWizard(files); break;
      case teConverter: InvokeConvertFiles(files, a->StoredTranscodeMode); break;
      }
    });
  // The tools that open on no files, each after the party-mode question; the player data and the CD ripper are
  // windows of their own subsystems.
  const std::tuple<QAction *, const char *> plainTools[] = {{a->CDRipAction, "CDRipper"},
                                                            {a->TagExporterAction, "TagExporter"},
                                                            {a->ExportImportPlayerDataAction, "PlayDataExport"}};
  for (const auto &[action, window] : plainTools)
    a->SetHandler(action, [a, action = action, window = QLatin1String(window)] {
      if (!a->CommandAllowed(false))
        return;
      // The ripper offers the library's values for the tags of the tracks it rips.
      if (action == a->CDRipAction)
        TActionDataModule::EnsureContentCacheContents();
      // The window's name comes from the table above and the caption from the action, so a
      // translated menu text shows in the title too.
      OpenToolWindow(window, TToolWindowRequest{QString(), QVariant(), {}, 0, a->Owner()}, action->text());
    });
  // Backup, restore and the remap of a moved folder. (The music explorer hands its folder to the remap window
  // itself.)
  const std::tuple<QAction *, const char *> libraryTools[] = {
      {a->actBackup, "Backup"}, {a->actRestore, "Restore"}, {a->RemapPathAction, "RemapPath"}};
  // Party mode and the adding test are left to OpenLibraryTool, so this handler does not ask a
  // second time.
  for (const auto &[action, window] : libraryTools)
    a->SetHandler(action, [a, action = action, window = QLatin1String(window)] {
      OpenLibraryTool(*a, window, QVariant(), action->text());
    });
  // The splitter cuts the one file selected.
  a->SetHandler(a->SubtrackSplitterAction, [a] {
    if (!a->CommandAllowed(false))
      return;
    // Without a selected file the command ends silently.
    const QString file = NavigationSources().SelectedFilename();
    if (file.isEmpty())
      return;
    OpenToolWindow(QStringLiteral("SubtrackSplitter"), TToolWindowRequest{QString(), QVariant(), {file}, 0, a->Owner()},
                   a->SubtrackSplitterAction->text());
  });
  a->SetHandler(a->actLyrics3TagEditor, [a] {
    if (a->CommandAllowed(false))
      InvokeLyrics3Editor(a->SelectedToolFiles(true), a->Owner(), a->actLyrics3TagEditor->text());
  });
  // The auto-correction settings are a page of the options.
  a->SetHandler(a->WordReplacerAction, [a] {
    if (!a->CommandAllowed(false))
      return;
    // The page is set before the action is triggered, because the settings handler runs inside
    // trigger and would otherwise not find it.
    a->ActiveSettingsPage = 5;
    a->actSettings->trigger();
  });
  a->SetHandler(a->ViewIPodAction, [] { BrowserEventManager().CastNotification(dvgViewIpod, QVariant(-1)); });
  a->SetHandler(a->ViewPluginsAction, [a] {
    // The other four view modes are unchecked by hand, so that the plugin view is the one mode
    // marked when the event goes out.
    for (QAction *mode : {a->ViewDetailsAction, a->ViewThumbnailsAction, a->ViewAlbumDetailsAction, a->ViewCoverflowAction})
      mode->setChecked(false);
    a->ViewPluginsAction->setChecked(true);
    BrowserEventManager().CastNotification(dvgViewPlugin, QVariant(-1));
  });
  // The format shortcuts preset the converter and run Convert To; a later plain Convert To keeps the preset.
  const std::pair<QAction *, TPredefinedTranscoding> presets[] = {{a->TranscodeMP3Action, pdtMP3},
                                                                  {a->TranscodeFLACAction, pdtFLAC},
                                                                  {a->TranscodeOggAction, pdtOgg},
                                                                  {a->TranscodeWAVAction, pdtWAV}};
  // The pair's parts by name, not a structured binding: clang before 16 cannot capture one.
  for (const auto &entry : presets) {
    const TPredefinedTranscoding preset = entry.second;
    a->SetHandler(entry.first, [a, preset] {
      // Stored before the trigger, because the handler of TranscodeAction reads it during the
      // call. TranscodeFLACAction thus stores pdtFLAC, and if no view takes the command,
      // InvokeConvertFiles turns it into the mode "FLAC".
      a->StoredTranscodeMode = quint8(preset);
      a->TranscodeAction->trigger();
    });
  }
}

} // namespace tavrin
