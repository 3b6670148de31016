#pragma once

// From the data-entry grid's rows to the files and the library. A row belongs to the host's file-list item its
// slot 95 names (set when the row was loaded), so rows moved or sorted in the grid still land in their own files.
// The save worker makes one edit per row and writes the rows of the library from it on a connection of its own,
// in one transaction: any failure rolls the whole run back (no file is written then). The save runs with the
// background tag writer held (TTagWriterQueue::RunHeld), which goes on once the worker has ended, whatever
// happened. Once the rows are in, each file on disc is written from the same edit through the tag
// write service (a file the player or another program holds is deferred as a pending job). Offline rows start
// from their library row, so fields without a grid column keep their values; they have no file to write.
//
//   TDataEnterSaveServices s{params, &module, offline};
//   TDataEnterUpdateThread w(model, files, s);
//   TTagWriterQueue::Instance().RunHeld(&w, owner, [&] { w.Error(); });

#include "viewkit/grid/DataEnterModel.h"

#include "core/global/Z9DataTypes.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagWriteService.h"
#include "tags/ToolFileList.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrin {

class TManagementDataModule;
class TSmallProgressForm;
class TQWJAudioFile;

// The file-list item of a row: its slot 95 when that names an item, else the row's own index (-1: none).
int DataEnterItemOfRow(const TEditNode &ANode, int ARow, int AItemCount);

struct TDataEnterLoadServices
{
  // Reads the library rows of offline items (on the caller's connection).
  TManagementDataModule *Module = nullptr;
  bool OfflineMode = false;
};

// The values a row is filled from: read from an item's file, or for an offline item (missing, an audio-CD track,
// or the session offline) from its library row. Read is false when there was nothing to read (an offline item
// without a library). Made on any thread: files through the tag library, library rows on ACon (null: the
// module's own connection, which only its thread may use).
struct TDataEnterLoadedTags
{
  bool Read = false;
  QStringList Texts;
  int RelYear = 0, RecYear = 0, CurrentTrack = 0, TotalTracks = 0, CurrentCD = 0, TotalCDs = 0, Rating = 0;
};
TDataEnterLoadedTags DataEnterReadTags(const TFileListItemEx &AEntry, const TDataEnterLoadServices &AServices,
                                       TAdoConnection *ACon = nullptr);
// Row ARow from what was read of AFilename; nothing when nothing was read. Slot 95 takes the row's index.
void DataEnterFillNode(TDataEnterModel &AModel, int ARow, const QString &AFilename, const TDataEnterLoadedTags &ATags);
// Told the name of each file (or library row's file) before its tags are read, on the reading thread; for tests.
void SetDataEnterTagReadHook(std::function<void(const QString &AFilename)> AHook);

// Fills row ARow from item AItem (in the caller's thread): DataEnterReadTags, then DataEnterFillNode.
void DataEnterLoadNodeFromFile(TDataEnterModel &AModel, const TToolFileList &AList, int AItem, int ARow,
                               const TDataEnterLoadServices &AServices);
// The existing rows from the first, item i into row i.
void DataEnterLoadNodesFromFileList(TDataEnterModel &AModel, const TToolFileList &AList,
                                    const TDataEnterLoadServices &AServices);

// Writes one row into a tag object. With ACheckEmpty a lockable field is written only when its lock is clear and
// the cell holds a value; without it every field with a column is written as the cell holds it.
void DataEnterMapNodeToAudioFile(const TDataEnterModel &AModel, int ARow, TQWJAudioFile &AF,
                                 const TTrackGetterLockedFields &ALockedFields, bool ACheckEmpty);

// Each row's file written from the row (in the caller's thread) through the tag write service, without a library;
// a held file is deferred. Rows whose file is not on disc are passed over. Answers the messages of rows that
// could not be written; the other rows are written.
QStringList DataEnterWriteFiles(const TDataEnterModel &AModel, const TToolFileList &AList,
                                const TTrackGetterLockedFields &ALockedFields,
                                const TTagWriteService::TSettings &ASettings);

// The rows written into their items' tag caches in the list's cache folder, in the caller's thread: the k-th row
// used (in CD-rip mode only the checked rows) goes with item k. Each starts from the item's ID3v2 cache when there
// is one (edits not yet written stay), else from its file, else from nothing; locked fields and empty cells keep
// what was there. The ID3v2 cache is written, with ASaveID3v1 the ID3v1 cache and with ASaveLyrics3 the Lyrics3
// cache of an MPEG file, and the item is marked modified. Answers the messages of rows whose caches could not be
// written (none of their caches stays); the other rows are written.
QStringList DataEnterCreateCacheFiles(const TDataEnterModel &AModel, TToolFileList &AList,
                                      const TTrackGetterLockedFields &ALockedFields, bool ASaveID3v1,
                                      bool ASaveLyrics3);

// The grid's save log: each line "[time]text" is appended to the file (never rewritten whole).
class TDataEnterSaveLog
{
public:
  explicit TDataEnterSaveLog(QString AFilename) : FFilename(std::move(AFilename)) {}
  void Add(const QString &AText) const;
  const QString &Filename() const { return FFilename; }

private:
  QString FFilename;
};

struct TDataEnterSaveServices
{
  TAdoConnectParams ConnectionParams;
  TManagementDataModule *Module = nullptr;
  bool OfflineMode = false;
  // How the files are written, taken on the main thread when the save starts.
  TTagWriteService::TSettings WriteSettings;
};

// Reads the tags of every item of a copy of the list, the first item first, and hands them over in batches by
// queued calls of ABatch on AContext's thread (row i from item i). Stops between two items when interrupted.
// Offline items are read on a connection of its own, opened from AConnectionParams when a module is given.
class TDataEnterLoadThread : public TWorkerThread
{
  Q_OBJECT

public:
  using TBatch = std::function<void(int AFirst, const std::vector<TDataEnterLoadedTags> &ATags)>;
  TDataEnterLoadThread(const TToolFileList &AFileList, TDataEnterLoadServices AServices,
                       TAdoConnectParams AConnectionParams, QObject *AContext, TBatch ABatch);
  ~TDataEnterLoadThread() override;

protected:
  void run() override;

private:
  TToolFileList FFileList;
  TDataEnterLoadServices FServices;
  TAdoConnectParams FConnectionParams;
  QObject *FContext;
  TBatch FBatch;
};

class TDataEnterUpdateThread : public TWorkerThread
{
  Q_OBJECT

public:
  // Works on its own copies of the rows and the list; the model only reads them.
  TDataEnterUpdateThread(const TDataEnterModel &AModel, const TToolFileList &AFileList,
                         TDataEnterSaveServices AServices, QObject *AParent = nullptr);
  ~TDataEnterUpdateThread() override;

  bool Committed() const { return FCommitted; }
  // Empty when all went well.
  const QString &Error() const { return FError; }
  // The files that could not be written (their rows were read back from them); read once the worker ended.
  const QList<TTagSaveError> &FileErrors() const { return FFileErrors; }

Q_SIGNALS:
  void Progress(int AIterator, int AIteratorMax, const QString &AActiveFilename, const QString &AStatusMessage);

protected:
  void run() override;

private:
  void SaveRows(TAdoConnection &ACon, std::vector<TTagWriteItem> &AEdits);
  void WriteFiles(std::vector<TTagWriteItem> &AEdits, TAdoConnection &ACon);

  TDataEnterModel FModel;
  TToolFileList FFileList;
  TDataEnterSaveServices FServices;
  bool FCommitted = false;
  QString FError;
  QList<TTagSaveError> FFileErrors;
};

// The save of a window over a grid: without a library only the rows' files are written (AError gets the messages
// of rows that could not be) and ADone runs at once; else the worker starts with the background tag writer held
// (one call, TTagWriterQueue::RunHeld), behind a small window-modal progress window over AOwner (AOwner disabled
// meanwhile), and ADone runs on AOwner's thread once it has finished and the writer goes on. The caller keeps the worker and the progress window, and re-enables itself in ADone.
void StartDataEnterSave(QWidget *AOwner, const TDataEnterModel &AModel, const TToolFileList &AList,
                        const TDataEnterSaveServices &AServices,
                        std::unique_ptr<TDataEnterUpdateThread> &AThread, QPointer<TSmallProgressForm> &AProgress,
                        QString &AError, std::function<void()> ADone);

// The rows of a window over a grid read on a worker: AModel gets one empty row per item of AList, filled as the
// batches come in on AOwner's thread (ARead is told how many rows are read by then); AFinished runs on AOwner's
// thread when the worker has ended. AModel and AList stay with the caller, who keeps the worker.
void StartDataEnterLoad(QObject *AOwner, TDataEnterModel &AModel, const TToolFileList &AList,
                        const TDataEnterLoadServices &AServices, const TAdoConnectParams &AConnectionParams,
                        std::unique_ptr<TDataEnterLoadThread> &AThread, std::function<void(int ARowsRead)> ARead,
                        std::function<void()> AFinished);
// The end of that worker: false when there is none or it was stopped; else every row gets its item's library id.
bool FinishDataEnterLoad(std::unique_ptr<TDataEnterLoadThread> &AThread, TDataEnterModel &AModel,
                         const TToolFileList &AList);

} // namespace tavrin
