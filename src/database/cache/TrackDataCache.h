#pragma once

// The process-wide cache of library tracks for the track lists: detail id to track. The lists ask it to make
// sure the ids of a query are cached (CacheEntries), let it put one node per visible id into their tree
// (PopulateTree) and read a node's track by its id (GetItemByKey). Missing rows are loaded by a worker; the
// caller learns of the end through a done call queued to the main thread, in which it draws its list.

#include "foundation/IntegerList.h"
#include "core/helpers/SQLCondition.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDictionary.h"
#include "database/cache/TrackNodeModel.h"

#include <QObject>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;
class TDataCacheWaitThread;

// The cache window of a load, made by the program's window layer: a percentage, a Cancel button, opened without
// a nested event loop and closed by the load's end.
class TCacheProgressWindow
{
public:
  virtual ~TCacheProgressWindow() = default;
  virtual void SetProgress(int APercent, const QString &ALabel) = 0;
  virtual void SetCancelHandler(std::function<void()> AHandler) = 0;
  virtual void HideCancelButton() = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
};

// The main window's control of the background cache thread, which must not run while a load reads rows.
class TBackgroundCacheControl
{
public:
  virtual ~TBackgroundCacheControl() = default;
  virtual void PauseBackgroundCacheThread() = 0;
  virtual void ResumeBackgroundCacheThread() = 0;
};

class TDataCacheManager : public QObject
{
  Q_OBJECT
public:
  using TDoneCall = std::function<void()>;
  using TWindowFactory = std::function<std::unique_ptr<TCacheProgressWindow>()>;

  static TDataCacheManager &GetInstance();

  // Collaborators the program gives at start; without them a load shows no window and pauses nothing.
  void SetWindowFactory(TWindowFactory AFactory) { FWindowFactory = std::move(AFactory); }
  void SetBackgroundCacheControl(TBackgroundCacheControl *AControl) { FBackgroundControl = AControl; }

  TTrackDictionary &Cache() { return FCache; }
  TTrackPtr GetItemByKey(int32_t AKey) const { return FCache.Find(AKey); }

  // Makes sure every id the query gives (first column; in playlist mode a second column, the entry id) is
  // cached and sets the visible list to them in query order. ADone runs queued in the main thread when the rows
  // are there. A request made while a load runs waits for it.
  void CacheEntries(const TSQLCondition &ASQL, int AParentKey = -1, TDoneCall ADone = {});
  // Loads the listed ids that are not cached; the visible list is left empty.
  void CacheEntriesFromList(const TIntegerList &AList, TDoneCall ADone = {});
  // Caches the subtracks of the track AKey and puts them under ANode.
  void CacheSubtrackEntries(TTrackNodeModel &ATree, TTrackNodeModel::TNode ANode, int32_t AKey, TDoneCall ADone = {});
  void ClearCache();
  // A refresh: when rows were added or removed (by this or another process) since the cached lists were read,
  // the lists, the explorer's lists and the tracks are dropped, so that the views read them again. True when
  // they were; when nothing changed the caches keep answering.
  bool DropIfLibraryChanged();
  // The library's stamp as the connection reads it now; nothing when it cannot be read.
  static std::optional<TLibraryStamp> ReadLibraryStamp(TAdoConnection &ACon);
  void UpdateAffectedIDs(const TIntegerList &AList, TDoneCall ADone = {});
  void UpdateItemByFilename(const QString &AFilename, TDoneCall ADone = {});
  void UpdateItemByID(int32_t AID, TDoneCall ADone = {});
  // A renamed file: its cached track takes the new folder and the new name.
  void UpdateFilename(const QString &AOldFilename, const QString &ANewFilname);
  // The same for the track of a library row, found by its id.
  void UpdateFilenameByID(int32_t AID, const QString &ANewFilename);
  void UpdatePath(int32_t AID, const QString &ANewPath);
  void RemoveItemByID(int32_t AID);

  void PopulateTree(TTrackNodeModel &ATree, bool AClearTree, bool AResetNeedToRefresh);
  void PopulateTreeWithSubtrackInfo(TTrackNodeModel &ATree, TTrackNodeModel::TNode ANode);
  void ApplyGrouping(TTrackNodeModel &ATree, const QString &AFieldName, bool AAsc);
  void RerenderTreeWithoutGrouping(TTrackNodeModel &ATree);
  static bool IsIntegerField(const QString &AFieldName);
  // The group key of a track under a column key ("cn_genre"), compared without regard to case; empty for others.
  static QString GroupKey(const TKVXTrack &ATrack, const QString &AFieldName);

  const std::vector<int32_t> &VisibleIDs() const { return FVisIDList; }
  bool IsCaching() const { return FIsCaching; }
  bool ForceNoCancelButton() const { return FForceNoCancelButton; }
  void SetForceNoCancelButton(bool AValue) { FForceNoCancelButton = AValue; }
  bool AscendingGrouping() const { return FAscendingGrouping; }
  // Cancel of the cache window: the load stops after the row it reads; what was read stays.
  void AbortLoad();
  // The program's end, before its windows and the application go (this object lives to the process's end): a
  // running load is stopped and waited for, its window goes with the factory, and no done call or waiting request
  // runs any more.
  void Shutdown();

Q_SIGNALS:
  // A load ended (after its done call ran).
  void LoadFinished();

private:
  TDataCacheManager();
  ~TDataCacheManager() override;

  struct TLoad
  {
    std::vector<int32_t> IDs;
    int ParentKey = -1;
    bool SubtrackMode = false;
    bool UpdateMode = false;
  };
  // Runs ARequest now, or after the running load.
  void Request(std::function<void()> ARequest);
  void StartLoad(TLoad ALoad, TDoneCall ADone);
  void LoadDone();
  void Progress(int APercent);
  void Finish(TDoneCall ADone);
  // A track's row, with a subtrack row below it when the track is a mix master.
  static void AddTrackNode(TTrackNodeModel &ATree, TTrackNodeModel::TNode AParent, int32_t AID, bool AMixMaster);
  void RenderWithLimiter(TTrackNodeModel &ATree);

  TTrackDictionary FCache;
  std::vector<int32_t> FVisIDList;
  bool FIsCaching = false;
  bool FForceNoCancelButton = false;
  bool FAscendingGrouping = true;
  bool FUpdateMode = false;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TDataCacheWaitThread> FCacheWaitThread;
  std::unique_ptr<TCacheProgressWindow> FCacheForm;
  TDoneCall FDone;
  // The tracks renamed while a reload ran (UpdateFilenameByID).
  QSet<int32_t> FMovedDuringReload;
  std::deque<std::function<void()>> FPending;
  TWindowFactory FWindowFactory;
  TBackgroundCacheControl *FBackgroundControl = nullptr;
};

} // namespace tavrin
