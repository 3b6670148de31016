#pragma once

// The tool commands' route: a command of the main menu or a toolbar goes to the view that holds the focus when
// that view has its own command for it (the music browser's queue, the now-playing list, the file browser, the
// album thumbnails, the album details), in the order each command names; only when none takes it does the
// library list's selection go to the tool. Also the pieces of the tool commands that need no view: the audio-CD
// track limit and the rename-template and action-script menus.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class TActionDataModule;
class TBackgroundCacheControl;
class TToolFileList;

// The views a tool command can be handed to; TrackList is the library list, None a refused command.
enum class TToolCommandView
{
  None,
  MusicBrowserQueue,
  NowPlaying,
  FileBrowser,
  Thumbnails,
  AlbumDetails,
  Coverflow,
  TrackList
};

// One step of a route: the view asked and the name of its own action.
using TToolRouteStep = std::pair<TToolCommandView, QString>;

struct TToolCommandRoute
{
  // Refused (with a message) while files are being added to the library.
  bool RefuseWhileAdding = false;
  std::vector<TToolRouteStep> Steps;
};

// What a route asks of the views. The defaults read the session and the registered view queries; the views that
// run the actions answer through their contexts (shell/views/ViewContext.h).
class TToolCommandViews
{
public:
  virtual ~TToolCommandViews() = default;
  virtual bool MusicBrowserShown() const;
  virtual bool NowPlayingFocused() const;
  virtual int NowPlayingCount() const;
  virtual bool FileBrowserActive() const;
  virtual bool ThumbnailsActive() const;
  virtual bool AlbumDetailsActive() const;
  virtual bool CoverflowActive() const;
  // Runs the view's action of that name; false when the view has none (not built yet).
  virtual bool ExecuteViewAction(TToolCommandView AView, const QString &AActionName)
  {
    (void)AView;
    (void)AActionName;
    return false;
  }
};

TToolCommandViews &ToolCommandViews();
// nullptr puts the defaults back (tests put their own in).
void SetToolCommandViews(std::unique_ptr<TToolCommandViews> AViews);

// The route of a tool action by its name; nullptr for an action that has none.
const TToolCommandRoute *ToolCommandRoute(const QString &AActionName);

// Hands the command to the first view of the route that holds the focus and runs that view's action; TrackList
// when none does or the view has no such action (the caller then works on the library list's selection); None
// when refused.
TToolCommandView RouteToolCommand(const TToolCommandRoute &ARoute, TToolCommandViews &AViews);
// What a main-menu or toolbar command asks first, after its party-mode guard: true when the command was refused
// or a view in focus ran its own action (the caller stops); false when the caller works on the library list's
// selection, also for an action without a route.
bool ToolCommandTakenByView(const QString &AActionName);

// Backup, restore and the remap of a moved folder ("Backup", "Restore", "RemapPath"), which read and replace the
// library's files and rows: after the party-mode guard, refused with a message while files are being added;
// AArgument is the window's (the remap's source folder). False when refused.
bool OpenLibraryTool(TActionDataModule &AActions, const QString &AWindow, const QVariant &AArgument,
                     const QString &ACaption);

// The most tracks an audio CD holds.
inline constexpr int kMaxAudioCDTracks = 99;
// Opens the audio-CD burner on the files; more than an audio CD holds is refused with an error and opens nothing.
bool InvokeCDBurnWizard(const TToolFileList &AFiles);
// The audio-CD burner on an album's files, by disc and track (the automation server's command): the party-mode
// guard first; album -1 opens nothing.
bool BurnAudioCDByID(TActionDataModule &AActions, int AAlbumID);
// The data-disc burner has no such limit.
bool InvokeDataCDBurnWizard(const TToolFileList &AFiles);

// The tag examiner compares the first two files (an empty name for a missing one; a third is not looked at).
bool InvokeTagExaminer(const TToolFileList &AFiles);
// The converter on the files with the format preset (a TPredefinedTranscoding); afterwards the cached track-id
// lists are dropped, since converted files may have replaced tracks.
bool InvokeConvertFiles(const TToolFileList &AFiles, int APreset);

// The rename submenu: one item per stored rename template (its description, its file as hint and data); a click
// hands the template's file to AStart.
void FillRenameTemplateMenu(QMenu *AMenu, const QStringList &ADescriptions, const QStringList &AFiles,
                            const std::function<void(const QString &)> &AStart);

struct TActionScriptEntry
{
  QString Name;
  QString Description;
};
// The action-script submenu: the edit command, a separator, then one item per script (its name with "&" shown as
// is, its description as hint, its index as data); a click hands the index to AClick.
void FillActionScriptMenu(QMenu *AMenu, QAction *AEditAction, const std::vector<TActionScriptEntry> &AScripts,
                          const std::function<void(int)> &AClick);

// The Lyrics3 editor on the selection's MP3 files that exist (file and library id): none of them is refused with a
// message, others left out are told first; once the editor closed having written files the views refresh. True when
// the editor opened (a modal one: when it changed files).
bool InvokeLyrics3Editor(const QList<QPair<QString, int>> &ASelection, QWidget *AOwner, const QString &ACaption);

// Database management: refused while files are being added or the library is being synchronised; a running
// background cache thread (ACache, the main window's) is paused while the window is open and let start again
// afterwards; after the window, a change of the database (engine, file, name or server) empties the file list and
// refreshes every view in order. True when the database changed.
bool ManageDatabases(const QString &ACaption, TBackgroundCacheControl *ACache = nullptr);
// Category management: after a change the cached category lists are dropped and a shown custom browser refreshed.
bool ManageCategories(const QString &ACaption);
// What follows a change of the categories: the cached category lists dropped, a shown music explorer refreshed.
void CategoriesChanged();

// Gives the command module's tool actions built here their handlers.
void InstallToolCommands(TActionDataModule &AActions);

} // namespace tavrin
