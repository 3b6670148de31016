#pragma once

// The tag editor's save, run by the tag-writing service. The editor hands over the list and the edits it holds in
// memory (the facades it laid the fields into; the files the user stepped away from are read from the caches it
// kept of them), in one call, Start. On a worker of its own, with the background tag writer held
// (TTagWriterQueue::RunHeld), the run renders each edit once into its master; writes the rows of those files from
// their masters on a connection of its own, inside one transaction (rolled back, and the failure reported, when a
// row cannot be written; then no file is written either), takes an album picture from a file whose album has none
// and records the fields the run changed; once the rows are in, it writes each file from the same master through
// the tag-writing service (a file the player or another program holds waits as a pending job; a file that fails
// keeps its tags, and its rows are read again from it), and re-derives the albums of every file of the run. Its
// end reaches the editor by one queued call; the session's "updating database" flag is cleared whatever happened.

#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "services/tagwrite/TagWriteService.h"
#include "tags/ToolFileList.h"

#include <QMutex>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavrin {

class TAlbumDetailUpdateDataModule;
class TManagementDataModule;

// Where a picture taken from a file becomes its album's picture (the album views' picture store).
class IAlbumPictureStore
{
public:
  virtual ~IAlbumPictureStore() = default;
  // APicture: a file in the private temporary folder, the caller deletes it afterwards. Raises on failure.
  virtual void StoreAlbumPicture(int AAlbumID, const QString &APicture) = 0;
};

struct TTagEditorUpdateServices
{
  TAdoConnectParams ConnectionParams;
  TManagementDataModule *Module = nullptr;
  TAlbumDetailUpdateDataModule *AlbumModule = nullptr;
  std::shared_ptr<IAlbumPictureStore> Pictures;
  bool OfflineMode = false;
  // Taken on the main thread when the run is made (the editor takes them again when it saves).
  TTagWriteService::TSettings WriteSettings = TTagWriteService::TSettings::FromSession();
};

class TTagEditorUpdateThread : public TWorkerThread
{
  Q_OBJECT

public:
  using TProgressHandler = std::function<void(int AIterator, int AIteratorMax, const QString &AActiveFilename,
                                              const QString &AStatusMessage)>;
  // The save as one call: a run on a copy of AFileList, AEdits by list index (an item of the list that is
  // modified and has none is read from its ID3v2 cache), started at once with the background writer held. Each
  // Progress reaches AProgress on the main thread; once the run has ended, one queued call lets the writer go on
  // and runs AEnd, unless AContext is gone by then. The caller owns the run and deletes it after AEnd.
  static TTagEditorUpdateThread *Start(const TToolFileList &AFileList, TTagEditorUpdateServices AServices,
                                       std::map<int, TTagWriteItem> AEdits, QObject *AContext,
                                       TProgressHandler AProgress, std::function<void()> AEnd);

  ~TTagEditorUpdateThread() override;

  // Read after the thread has ended.
  bool RefreshedByAlbumUpdate() const { return FRefreshedByAlbumUpdate; }
  bool Committed() const { return FCommitted; }
  // Empty when all went well.
  const QString &Error() const { return FError; }
  // The albums whose picture state could not be read: no picture was taken for them.
  const QList<int> &SkippedPictureAlbums() const { return FSkippedPictureAlbums; }
  // The modified files on disc that could not be written when the rows were brought in line (gone, unreadable,
  // write-protected): their rows were left as they were, and they are no longer marked modified in the worker's
  // copy. The caller drops them from what it hands to the tag writer and names them to the user.
  struct TUnwritableFile
  {
    int Index;
    QString Reason;
  };
  const std::vector<TUnwritableFile> &UnwritableFiles() const { return FUnwritable; }
  // The files whose write failed after their rows were in (their rows read again from them), and the files that
  // wait as pending jobs.
  const QList<TTagSaveError> &WriteFailures() const { return FWriteFailures; }
  const QStringList &Deferred() const { return FDeferred; }

Q_SIGNALS:
  // Once per modified file (1-based), and once more with the status of the last phase (AIterator 0).
  void Progress(int AIterator, int AIteratorMax, const QString &AActiveFilename, const QString &AStatusMessage);

protected:
  void run() override;

private:
  // Works on its own copy of the list.
  TTagEditorUpdateThread(const TToolFileList &AFileList, bool AExternalMode, TTagEditorUpdateServices AServices,
                         QObject *AParent = nullptr);
  // The edit of each modified item, its own or read from its cache; items without either are passed over.
  void GatherEdits();
  bool OnDisc(const TFileListItemEx &AItem) const;
  void UpdateRows(TAdoConnection *ACon);
  void WriteFiles(TAdoConnection *ACon);
  void StoreAlbumPictureFromFile(TAdoConnection &ACon, const QString &AFilename, int ADetailID,
                                 const TQWJAudioFile &AEdit);

  TToolFileList FFileList;
  bool FExternalMode;
  TTagEditorUpdateServices FServices;
  bool FRefreshedByAlbumUpdate = false;
  bool FCommitted = false;
  QString FError;
  QList<int> FSkippedPictureAlbums;
  std::vector<TUnwritableFile> FUnwritable;
  std::map<int, TTagWriteItem> FEdits;
  std::unique_ptr<TTagWriteService> FWriter;
  QList<TTagSaveError> FWriteFailures;
  QStringList FDeferred;
};

} // namespace tavrin
