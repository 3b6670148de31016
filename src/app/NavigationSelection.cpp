/*
 * Answers what the navigation and tool commands ask about the user's selection, reading the
 * selection manager and the live views on request and storing no selection itself. One class gives
 * the answers and holds the action owners of the album views, whose callbacks lead back into its
 * own methods. The other takes a main-menu tool command and either triggers the shown view's own
 * action or, for the album views, opens the tool on the selected tracks. A view that does not
 * exist yields -1, an empty value or a null pointer, so callers have to test for these.
 */
#include "app/NavigationSelection.h"

#include "app/ProgramServices.h"

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/frame/BrowserSubViewCalls.h"
#include "browser/frame/BrowserSubViewFactory.h"
#include "browser/frame/TavrinBrowserViewFrame.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9Global.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/DatabaseConnection.h"
#include "database/cache/TrackDataCache.h"
#include "services/playlists/PLSDataModule.h"
#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "services/query/SQLSearchManager.h"
#include "shell/commands/AlbumNavigationOwner.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "tags/ToolFileList.h"
#include "shell/commands/ToolWindows.h"
#include "shell/commands/ActionDataModule.h"
#include "tracklists/albums/AlbumDetailsFileList.h"
#include "tracklists/albums/ThumbnailBrowserFileList.h"
#include "tracklists/coverflow/CoverflowFileList.h"
#include "tracklists/filebrowser/FBFileList.h"
#include "tracklists/selection/SelectionManager.h"

#include <QAction>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

namespace {

// The browser frame's view of the name as the class or call interface T; nullptr before the frame or the view is
// made.
template <class T>
T *ProgramView(const char *AName)
{
  // The cast also gives nullptr when the view of that name is not a T, so one null test in the
  // caller covers a missing view and one of another type.
  return dynamic_cast<T *>(TTavrinBrowserViewFrame::ProgramView(QString::fromLatin1(AName)));
}

class TSelectionManagerNavigationSources : public TNavigationSources
{
public:
  TSelectionManagerNavigationSources()
  {
    // The "Browse && Search" items of the views that show albums, on each one's selected album.
    const auto owner = [](std::function<int()> AAlbum, std::function<QString()> AArtist = {}) {
      // Only the artist browser passes AArtist. The others hand on an empty std::function, which
      // throws std::bad_function_call if it is called untested.
      return std::make_unique<TAlbumNavigationOwner>(std::move(AAlbum), std::move(AArtist));
    };
    // The callbacks capture this. That holds because the owners are members of this object, and
    // the object stays at one heap address once it is registered.
    FAlbumDetails = owner([this] { return AlbumDetailsSelectedAlbumID(); });
    FThumbnails = owner([this] { return ThumbnailSelectedAlbumID(); });
    FCoverflow = owner([this] { return CoverflowSelectedAlbumID(); });
    FAlbumBrowser = owner([this] { return AlbumBrowserSelectedAlbumID(); });
    FArtistBrowser = owner([this] { return ArtistBrowserSelectedAlbumID(); }, [] {
      const auto *artists = ProgramView<ILeftBrowserView>(BrowserViewNames::ArtistBrowser);
      return artists ? artists->SelectedArtist() : QString();
    });
  }

  std::optional<TKVXTrack> SelectedTrack() const override
  {
    const TTrackPtr track = TSelectionManager::GetInstance().SelectedData();
    if (!track)
      return std::nullopt;
    // The track is copied into the optional, so the caller does not depend on how long the
    // selection keeps its pointer.
    return *track;
  }
  QString SelectedFilename() const override { return TSelectionManager::GetInstance().SelectedFilename(); }
  int SelectedAlbumID() const override { return TSelectionManager::GetInstance().SelectedAlbumID(); }

  int NowPlayingCount() const override
  {
    // Counts the whole queue, not its selection. 0 means an empty queue as well as no queue at
    // all.
    TPLSDataModule *queue = ProgramQueue();
    return queue ? queue->NowPlayingList().EntryCount() : 0;
  }
  QList<QPair<QString, int>> NowPlayingSelectedFiles() const override
  {
    // A Qt view has no selection model until it is given a model, so the frame alone is not enough
    // to go on.
    const TNowPlayingFrame *frame = TNowPlayingFrame::ActiveQueue();
    if (!frame || !frame->Tree()->selectionModel())
      return {};
    QList<int> rows;
    for (const QModelIndex &index : frame->Tree()->selectionModel()->selectedRows())
      rows << index.row();
    // selectedRows() promises no order. Sorting hands the files over as the list shows them: rows
    // picked as 5, 2, 9 become 2, 5, 9.
    std::sort(rows.begin(), rows.end());
    QList<QPair<QString, int>> files;
    // The model turns a row into a queue position before the entry is fetched. A row without an
    // entry is left out, so the result can be shorter than the selection.
    for (const int row : rows)
      if (const TPLSEntryItem *entry = frame->Queue().GetEntry(frame->Model()->RowPosition(row)))
        files.append({entry->Filename, entry->DatabaseID});
    return files;
  }
  // The play queue's selected entry (the focused one when none is selected) as a track.
  std::optional<TKVXTrack> NowPlayingSelectedTrack() const override
  {
    const TNowPlayingFrame *frame = TNowPlayingFrame::ActiveQueue();
    if (!frame || !frame->Tree()->selectionModel())
      return std::nullopt;
    // The focused row when it is selected, else the first selected one.
    const QItemSelectionModel &selection = *frame->Tree()->selectionModel();
    // Row is -1 when there is no current index. The focus can also rest on a row that is not
    // selected, so both cases are tested next.
    int row = frame->Tree()->currentIndex().row();
    if (row < 0 || !selection.isRowSelected(row)) {
      // Here -1 means "none found yet", and the loop keeps the smallest row. With the focus on
      // unselected row 7 and rows 4 and 2 selected, row becomes 4, then min(4, 2) = 2. With
      // nothing selected it stays -1 and the answer is nullopt.
      row = -1;
      for (const QModelIndex &index : selection.selectedRows())
        row = row < 0 ? index.row() : std::min(row, index.row());
    }
    const TPLSEntryItem *entry = row < 0 ? nullptr : frame->Queue().GetEntry(frame->Model()->RowPosition(row));
    if (!entry)
      return std::nullopt;
    // Built from the queue entry alone, without a library lookup; fields not set below keep the
    // defaults of TKVXTrack.
    TKVXTrack track;
    track.ID = entry->DatabaseID;
    track.Album_ID = -1; // looked up by its detail row
    const QFileInfo file(entry->Filename);
    // QFileInfo::path() has no trailing slash, so one is added: "/music/a/01.flac" is split into
    // "/music/a/" and "01.flac", which join to the full name again.
    track.SetPath(file.path() + QLatin1Char('/'));
    track.SetFileName(file.fileName());
    track.SetArtist(entry->Artist);
    track.SetTitle(entry->Title);
    track.SetAlbum(entry->Album);
    track.SetGenre(entry->Genre);
    track.RelYear = entry->ReleaseYear;
    track.RecYear = entry->RecordingYear;
    return track;
  }
  QString FileBrowserPath() const override
  {
    const auto *files = ProgramView<TFBFileList>(BrowserViewNames::FBFileList);
    return files ? files->BrowsingPath() : QString();
  }
  QString FileBrowserSelectedFilename() const override
  {
    const auto *files = ProgramView<TFBFileList>(BrowserViewNames::FBFileList);
    return files ? files->SelectedFilename() : QString();
  }
  // The thumbnails' first selected album as a track of that album.
  std::optional<TKVXTrack> ThumbnailSelectedTrack() const override
  {
    const auto *view = TThumbnailBrowserFileList::LiveInstance();
    // The typed empty vector lets the one empty() test below cover both a missing view and a view
    // without a selection.
    const auto albums = view ? view->SelectedAlbums() : std::vector<const TKVXAlbumInformationItem *>();
    if (albums.empty())
      return std::nullopt;
    const TKVXAlbumInformationItem &a = *albums.front();
    TKVXTrack track;
    // No single track is meant, so the ID is -1 and neither title nor file name is set; Album_ID
    // is what identifies the result.
    track.ID = -1;
    track.Album_ID = a.AlbumID;
    track.SetAlbum(a.Album);
    track.SetText(TKVXTrackText::AlbumArtist, a.AlbumArtist);
    track.SetText(TKVXTrackText::Genre, a.Genre);
    track.SetText(TKVXTrackText::Publisher, a.Publisher);
    track.RelYear = a.ReleaseYear;
    track.Rating = a.Rating;
    return track;
  }
  QList<int> AlbumBrowserCheckedAlbumIDs() const override
  {
    // These are the albums ticked in the tree, which is a different set from the selected album
    // that AlbumBrowserSelectedAlbumID() reports.
    const auto *albums = ProgramView<TAlbumBrowserViewFrame>(BrowserViewNames::AlbumBrowser);
    return albums ? albums->Model()->CheckedAlbums() : QList<int>();
  }
  QList<int> AlbumDetailsAlbumIDs() const override
  {
    const auto *view = TAlbumDetailsFileList::LiveInstance();
    return view ? view->GetDistinctAlbumIDs() : QList<int>();
  }
  QList<int> ThumbnailSelectedAlbumIDs() const override
  {
    QList<int> ids;
    if (const auto *view = TThumbnailBrowserFileList::LiveInstance())
      for (const TKVXAlbumInformationItem *album : view->SelectedAlbums())
        ids << album->AlbumID;
    return ids;
  }
  int ThumbnailSelectedAlbumID() const override
  {
    const auto *view = TThumbnailBrowserFileList::LiveInstance();
    return view ? view->SelectedAlbumID() : -1;
  }
  // The album details' first selected track of the focused album.
  std::optional<TKVXTrack> AlbumDetailsSelectedTrack() const override
  {
    const QList<int> ids = AlbumDetailsSelectedTrackIDs();
    // The view gives only IDs; the track comes from the data cache. An ID for which the cache has
    // nothing ends like an empty selection, in nullopt.
    const TTrackPtr track = ids.empty() ? TTrackPtr() : TDataCacheManager::GetInstance().GetItemByKey(ids.front());
    if (!track)
      return std::nullopt;
    return *track;
  }
  int AlbumDetailsSelectedAlbumID() const override
  {
    const auto *view = TAlbumDetailsFileList::LiveInstance();
    return view ? view->SelectedAlbumID() : -1;
  }
  QList<int> AlbumDetailsSelectedTrackIDs() const override
  {
    const auto *view = TAlbumDetailsFileList::LiveInstance();
    // Kept in a named vector because begin() and end() below must come from the same object; two
    // calls to the view would return two separate vectors.
    const std::vector<int32_t> ids = view ? view->GetSelectedIDList() : std::vector<int32_t>();
    return QList<int>(ids.begin(), ids.end());
  }
  QList<int> ThumbnailSelectedTrackIDs() const override
  {
    const auto *view = TThumbnailBrowserFileList::LiveInstance();
    const std::vector<int32_t> ids = view ? view->GetSelectedIDList() : std::vector<int32_t>();
    return QList<int>(ids.begin(), ids.end());
  }
  int CoverflowSelectedAlbumID() const override
  {
    const auto *view = ProgramView<TCoverflowFileList>(BrowserViewNames::CoverflowFileList);
    return view ? view->SelectedAlbumID() : -1;
  }
  int AlbumBrowserSelectedAlbumID() const override { return LeftViewAlbum(BrowserViewNames::AlbumBrowser); }
  int ArtistBrowserSelectedAlbumID() const override { return LeftViewAlbum(BrowserViewNames::ArtistBrowser); }
  int MusicExplorerSelectedAlbumID() const override { return LeftViewAlbum(BrowserViewNames::CustomBrowser); }
  int BrowserSelectedAlbumID() const override
  {
    // Only the three left-hand browsers count here. With another sub-view active the answer is -1,
    // even if an album is selected in the details or the thumbnails.
    switch (ActiveViewQueries().ActiveSubView()) {
    case bsvAlbumBrowser: return AlbumBrowserSelectedAlbumID();
    case bsvArtistBrowser: return ArtistBrowserSelectedAlbumID();
    case bsvCustomBrowser: return MusicExplorerSelectedAlbumID();
    default: return -1;
    }
  }

  // The search view's all-fields condition, on the library's engine.
  TSQLCondition SearchAllSQL(const QString &APattern) const override
  {
    return TSQLSearchManager::GetAllSQL(TDatabaseConnection::ConnectionType(), APattern);
  }

  // The pointer stays owned by this object, so callers must not delete it. The owners exist from
  // construction on; it is the test for the live view that turns the answer into nullptr.
  INavigationActionOwner *ActionOwner(TNavigationOwner AOwner) const override
  {
    switch (AOwner) {
    case TNavigationOwner::AlbumDetails:
      return TAlbumDetailsFileList::LiveInstance() ? FAlbumDetails.get() : nullptr;
    case TNavigationOwner::Thumbnails:
      return TThumbnailBrowserFileList::LiveInstance() ? FThumbnails.get() : nullptr;
    case TNavigationOwner::Coverflow:
      return ProgramView<TCoverflowFileList>(BrowserViewNames::CoverflowFileList) ? FCoverflow.get() : nullptr;
    case TNavigationOwner::AlbumBrowser:
      return ProgramView<ILeftBrowserView>(BrowserViewNames::AlbumBrowser) ? FAlbumBrowser.get() : nullptr;
    case TNavigationOwner::ArtistBrowser:
      return ProgramView<ILeftBrowserView>(BrowserViewNames::ArtistBrowser) ? FArtistBrowser.get() : nullptr;
    case TNavigationOwner::MusicBrowser:
      return nullptr; // the music browser comes with its subsystem
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can report a
    // new one. This return covers values outside the enumeration.
    return nullptr;
  }

private:
  // All three left-hand browsers are reached through ILeftBrowserView, so one lookup serves them.
  // A view that does not implement it gives -1, like one not made yet.
  static int LeftViewAlbum(const char *AName)
  {
    const auto *view = ProgramView<ILeftBrowserView>(AName);
    return view ? view->SelectedAlbumID() : -1;
  }

  std::unique_ptr<TAlbumNavigationOwner> FAlbumDetails, FThumbnails, FCoverflow, FAlbumBrowser, FArtistBrowser;
};

// The views that take a main-menu tool command while they are in view: each one's own action of the name.
class TShownViewToolCommands : public TToolCommandViews
{
public:
  // Returns whether the command was taken here. It is false when the view is missing, has no
  // action of that name, or is None or TrackList.
  bool ExecuteViewAction(TToolCommandView AView, const QString &AActionName) override
  {
    QAction *action = nullptr;
    switch (AView) {
    case TToolCommandView::MusicBrowserQueue:
    case TToolCommandView::NowPlaying:
      if (const TNowPlayingFrame *queue = TNowPlayingFrame::ActiveQueue())
        action = queue->Action(AActionName);
      break;
    case TToolCommandView::FileBrowser:
      if (const TFBFileList *files = TFBFileList::LiveInstance())
        action = files->Action(AActionName);
      break;
    case TToolCommandView::Thumbnails:
    case TToolCommandView::AlbumDetails:
    case TToolCommandView::Coverflow:
      // The album views have no tool actions of their own: their selected tracks go to the tool.
      return RunOnAlbumViewSelection(AActionName);
    case TToolCommandView::None:
    case TToolCommandView::TrackList:
      break;
    }
    if (!action)
      return false;
    // QAction::trigger() does nothing on a disabled action; the command still counts as taken.
    action->trigger();
    return true;
  }

private:
  // Looks the action name up in the route table, gathers the selected files and starts the tool of
  // that route. False means only that the name has no route or the action module is missing. After
  // that the command counts as taken, even if the job check stops it or nothing is selected.
  static bool RunOnAlbumViewSelection(const QString &AActionName)
  {
    enum TEntry { eWindow, eAudioCD, eDataCD, eConverter, eExaminer };
    struct TRoute
    {
      const char *Action;
      TEntry Entry;
      // Read for eWindow routes only; the others leave both empty because they call their tool
      // directly.
      const char *Window, *Caption;
    };
    // Several names may lead to one tool: both analyser actions open "MPEGAnalyzer". A further
    // window needs just a row here, while a new kind of entry also needs a case in the switch
    // below.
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
    // The loop runs on after a match, so the last one would win; the names in the table are all
    // different, so the order of rows does not matter.
    for (const TRoute &r : routes)
      if (AActionName == QLatin1String(r.Action))
        route = &r;
    TActionDataModule *actions = TActionDataModule::Instance();
    if (!route || !actions)
      return false;
    TToolFileList files;
    TToolWindowRequest request;
    QVariantList ids;
    // The three containers are filled in step, so the ID at position i of the argument belongs to
    // the file at position i of the request.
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
    // Windows and the converter stay closed when no file is selected, whereas the burners and the
    // tag examiner are called even with an empty list.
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

void RegisterNavigationSources()
{
  // Ownership of both objects passes on here. No view is looked up at this point; that waits until
  // a command asks.
  SetNavigationSources(std::make_unique<TSelectionManagerNavigationSources>());
  SetToolCommandViews(std::make_unique<TShownViewToolCommands>());
}

} // namespace tavrin
