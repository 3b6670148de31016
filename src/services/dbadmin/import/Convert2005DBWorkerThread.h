#pragma once

// The import of another library database as a background job: a worker with a connection of its own to the
// database in use and one to the source. A file source is copied into the program's private temporary folder
// first, and the copy (which the import upgrades) is removed afterwards: the user's file is never changed. The
// progress reaches the owner's thread as queued calls that carry the latest values.

#include "foundation/WorkerThread.h"
#include "platform/ado/AdoTypes.h"
#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tavrin {

class TConvert2005DBWorkerThread : public TWorkerThread
{
public:
  // A job of the database window on the worker's module, which works over a connection of the worker's own to
  // the database in use; what was not done goes to the error list.
  using TJob = std::function<void(TDatabaseManagementDataModule &AModule, QStringList &AErrorList)>;

  // ATarget: the database in use; AReceiver: the object on whose thread ThreadMethod runs.
  TConvert2005DBWorkerThread(TImportSource ASource, TAdoConnectParams ATarget, QObject *AReceiver);
  TConvert2005DBWorkerThread(TJob AJob, TAdoConnectParams ATarget, QObject *AReceiver);
  ~TConvert2005DBWorkerThread() override;

  // The music information's import of a "#mibdata" document (without overwriting) and its export into one.
  static std::unique_ptr<TConvert2005DBWorkerThread> ImportMIBWorker(const QString &AFileName,
                                                                     const TMIBImportTypes &ATypes,
                                                                     TAdoConnectParams ATarget, QObject *AReceiver);
  static std::unique_ptr<TConvert2005DBWorkerThread> ExportMIBWorker(const QString &AFileName,
                                                                     TAdoConnectParams ATarget, QObject *AReceiver);

  // Called on the receiver's thread with the latest progress (text, position, maximum); reports that come faster
  // than the receiver takes them are folded into the next one.
  TManualProgressUpdateEvent ThreadMethod;

  // After the end: what was not imported, and the errors the user is to be shown.
  const QStringList &ErrorList() const { return FErrorList; }
  const QStringList &ShownErrors() const { return FShownErrors; }

  // The progress values as the worker stored them last.
  void Progress(QString &AText, int &APosition, int &AMax) const;

protected:
  void run() override;

private:
  void UpdateProgressEvent(const QString &AText, int APosition, int AMax);

  struct TShared;
  std::shared_ptr<TShared> FShared;
  TImportSource FSource;
  TJob FJob;
  TAdoConnectParams FTarget;
  QObject *FReceiver;
  QStringList FErrorList;
  QStringList FShownErrors;
};

// The copy of a file database that an import reads: the file and its write-ahead log (the rows committed but not
// yet moved into the file) copied into AFolder under a new GUID's name. Empty with AError set when it cannot be
// made.
QString CopyDatabaseForImport(const QString &AFile, const QString &AFolder, QString &AError);

} // namespace tavrin
