#pragma once

// The plug-in look-ups that run in workers. Each thread is handed the shared host and its search input, calls the
// plug-ins in turn and hands every useful answer to its owner's thread, waiting until the owner has taken it (so
// the values it reads there stay as they are). Stop() ends the running plug-in processes at once; the owner then
// waits for the thread without the window freezing on a plug-in that is still asked.
//
//   TMultiPluginDownloadThread search(controller, owner, dmLyrics, artist, title, {}, 0);
//   search.OnUpdate = [](int APlugin, const QString &AAnswer) { show(APlugin, AAnswer); };   // owner's thread
//   search.start();
//
// The picture searches: TPluginDownloadThread asks one plug-in for pictures of an artist or an album, each picture
// a TCoverItem appended to the owner's list as it arrives; TTSDownloadThead runs such a search for every album of a
// list, with one plug-in thread per selected plug-in, and tells the owner as each album is done.

#include "core/global/Z9DataTypes.h"
#include "foundation/WorkerThread.h"
#include "platform/plugins/PluginHost.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin {

class TPluginController;

// Runs AFunction on AReceiver's thread and waits until it has run; false, without running it, when AStop came
// first. A call already running is waited for.
bool RunOnOwnerAndWait(QObject *AReceiver, std::function<void()> AFunction, const std::atomic<bool> *AStop);

// One search per selected plug-in of the mode (artist information, lyrics, track information of files, audio CD),
// each non-empty answer handed to OnUpdate with the plug-in's index.
class TMultiPluginDownloadThread : public TWorkerThread
{
public:
  // The selected plug-ins are read here, on the owner's thread. AExtraData: the track input XML of track
  // information, the drive of an audio CD.
  TMultiPluginDownloadThread(TPluginController &AController, QObject *AOwner, TDownloadMode AMode,
                             const QString &AArtist, const QString &ATitle, const QString &AExtraData, int APage);
  ~TMultiPluginDownloadThread() override;

  // Run on the owner's thread; the thread waits for it.
  std::function<void(int APluginIndex, const QString &AAnswer)> OnUpdate;
  void Stop() { FStop = true; }
  const std::vector<int> &Plugins() const { return FPlugins; }

protected:
  void run() override;

private:
  std::shared_ptr<plugins::TPluginHost> FHost;
  QObject *FOwner;
  TDownloadMode FMode;
  QString FArtist, FTitle, FExtraData;
  int FPage;
  std::vector<int> FPlugins;
  std::atomic<bool> FStop = false;
};

// One picture a plug-in found, or a file of the user's.
struct TImageMatchInfo
{
  QString ThumbnailFile, FullSizeURL, SourceURL, Description;
  int Width = 0, Height = 0;
  quint8 ImageType = 0;
  QString Source;
  bool IsLocal = false;
};
// "Unknown", "Front", "Back", "Inlay", "CD"; empty for other values.
QString ImageTypeToText(int AImageType);

// One picture of a result list.
class TCoverItem
{
public:
  static constexpr int kSize = 128;
  explicit TCoverItem(bool AAllocate);

  TImageMatchInfo ImageInfo;
  QString PluginSource;
  bool Loaded = false;
  bool IsEmptyItem = false;
  // The item's own 128 × 128 picture, when made with allocation.
  QImage CanvasBitmap;

  // The thumbnail fitted into 128 × 128 (a smaller one unchanged) into ATarget, or the item's own picture when
  // none is given; with AFill the picture's size becomes the image information's. An unreadable thumbnail leaves
  // the target as it was.
  void LoadPicture(QImage *ATarget, bool AFill);
  // The same into a stream, replaced by a 128 × 128 picture (PNG).
  void LoadPicture(QByteArray &AStream, bool AFill);
};
using TCoverList = std::vector<std::unique_ptr<TCoverItem>>;

enum TPluginDownloadMode
{
  pdmUndefined,
  pdmAlbum,
  pdmArtist,
};

// One plug-in's picture search. Each picture is appended to the owner's list on the owner's thread, then OnUpdate
// runs there; with MaxItems 0 or more the plug-in is ended once it reported more than MaxItems.
class TPluginDownloadThread : public TWorkerThread
{
public:
  TPluginDownloadThread(std::shared_ptr<plugins::TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                        TPluginDownloadMode AMode, const QString &AArtist, const QString &AAlbum, TCoverList *AList,
                        int APage, bool AAllocate);
  ~TPluginDownloadThread() override;

  std::function<void(TPluginDownloadThread &)> OnUpdate;
  int MaxItems = -1;
  void SetCancelled(bool AValue) { FCancelled = AValue; }
  bool Cancelled() const { return FCancelled; }
  int ResultCount() const { return FResultCount; }
  const QString &PluginName() const { return FPluginName; }
  // The item being handed over, during OnUpdate.
  TCoverItem *CoverItem() const { return FCoverItem; }

protected:
  void run() override;

private:
  bool NotifyClient(const plugins::TPictureInfo &AInfo);

  std::shared_ptr<plugins::TPluginHost> FHost;
  QObject *FOwner;
  int FIndex;
  TPluginDownloadMode FMode;
  QString FArtist, FAlbum, FPluginName;
  TCoverList *FList;
  int FPage;
  bool FAllocate;
  std::atomic<bool> FCancelled = false;
  std::atomic<int> FResultCount = 0;
  TCoverItem *FCoverItem = nullptr;
};

enum TAlbumState
{
  asUndefined,
  asPending,
  asFound,
  asNoResults,
};
enum TAlbumInitialState
{
  aisUndefined,
  aisNoPicture,
  aisPicture,
};

// One album of the album picture manager's search: its candidate pictures and the one chosen.
class TTSAlbumItem
{
public:
  TTSAlbumItem();

  QString Artist, Album;
  int AlbumID = 0;
  TAlbumState State = asPending;
  int CoverIndex = 0;
  bool Locked = false;
  QString LocalPictureFile;
  bool LocalPictureNotFound = false;
  QString DefaultSizeString;
  TAlbumInitialState InitialState = aisUndefined;
  bool LocalPictureChanged = false;
  QString MatchedFilename;
  // The album's current picture (PNG).
  QByteArray Picture;
  TCoverList MatchList;

  // Only the placeholder for "no picture" left.
  void EmptyCandidates();
  void LoadCoverFromFile(const QString &AFile);
  void LoadCoverFromFileNotFound(const QString &AFile);
  void LoadCover();
  void Reset();
  void Revert();
  void Clear() { CoverIndex = 0; }
  TCoverItem *ActiveItem() const;
  int TotalMatches() const { return int(MatchList.size()); }
  bool StateChanged() const;
  // The current picture; a null image when none.
  QImage AssignToBitmap() const;

private:
  void AddLocalCandidate(const QString &AFile);
};

// The picture search of a list of albums, one after the other, each asking every plug-in of the list at once (at
// most MaxItems pictures from each). Callback runs on the owner's thread after each album, with the thread waiting.
class TTSDownloadThead : public TWorkerThread
{
public:
  TTSDownloadThead(std::vector<std::unique_ptr<TTSAlbumItem>> *AAlbums, QObject *AOwner,
                   std::shared_ptr<plugins::TPluginHost> AHost, int AMaxItems);
  ~TTSDownloadThead() override;

  void AssignPluginList(const std::vector<int> &APlugins) { FPlugins = APlugins; }
  bool ArtistMode = false;
  std::function<void(TTSDownloadThead &)> Callback;
  // The album being searched.
  int ActiveIndex() const { return FActiveIndex; }
  // Ends the running plug-in searches; the album loop ends with them.
  void CancelThread();

protected:
  void run() override;

private:
  std::vector<std::unique_ptr<TTSAlbumItem>> *FAlbums;
  QObject *FOwner;
  std::shared_ptr<plugins::TPluginHost> FHost;
  int FMaxItems;
  std::vector<int> FPlugins;
  std::atomic<int> FActiveIndex = 0;
  std::atomic<bool> FCancelling = false;
  std::mutex FLock;  // the running plug-in threads, for a cancel from the owner's thread
  std::vector<TPluginDownloadThread *> FThreads;
};

} // namespace tavrin
