#pragma once

#include "foundation/WorkerThread.h"

#include <QString>

namespace tavrin {

class ITagDetailUpdater;

// Carries a file's play count from its tblDetail row into its ID3v2 play-counter frame, through ApplyTags like
// every other tag edit, on the direct path: the loaded file is the master and no cache file is written. The
// count goes in as stored; a file without a row is not written. The database is read and written on a
// connection of the writer's own.
class TPCNTUpdater : public TWorkerThread
{
public:
  // Stores the values and the session's IgnoreReadOnly; the caller starts the worker, hears its end by
  // QThread::finished and deletes it then. The temporary folder is not used since no cache file is written.
  TPCNTUpdater(const QString &AFilename, qint32 ADatabaseID, const QString &ATempPath, QObject *AParent = nullptr);
  ~TPCNTUpdater() override { wait(); }
  // The same in the calling thread, the row found by the file's name. False when nothing was written.
  static bool UpdatePlaycounter(const QString &AFilename);
  // After wait(): whether the file was written.
  bool Written() const { return FWritten; }

protected:
  void run() override;

private:
  static bool WriteCount(const QString &AFilename, qint32 ADatabaseID, qint32 ACount, bool AIgnoreReadOnly,
                         ITagDetailUpdater &ADatabase);

  QString FFilename;
  qint32 FDatabaseID;
  bool FIgnoreReadOnly;
  bool FWritten = false;
};

} // namespace tavrin
