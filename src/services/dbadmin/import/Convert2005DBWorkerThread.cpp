/*
 * Runs a database job or an import on a background thread and hands progress and errors back to
 * the owner. run() takes one of two paths: the job function if one was given, otherwise the
 * import, which first copies a file source. Both work through a module on a connection made inside
 * run(). The module's progress calls land in a shared block, from which one queued call at a time
 * carries them to the receiver. The error lists have no lock, so the owner reads them only after
 * the thread has ended.
 */
#include "services/dbadmin/import/Convert2005DBWorkerThread.h"

#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/SafeFileMove.h"
#include "services/dbadmin/backup/WorkingFolder.h"

#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QUuid>

namespace tavrin {

// The progress values the worker writes and the receiver's thread reads, and whether a call to the receiver is
// already on its way.
struct TConvert2005DBWorkerThread::TShared
{
  mutable QMutex Lock;
  QString Text;
  int Position = 0;
  int Max = 0;
  bool Queued = false;
};

TConvert2005DBWorkerThread::TConvert2005DBWorkerThread(TImportSource ASource, TAdoConnectParams ATarget,
                                                       QObject *AReceiver)
    : FShared(std::make_shared<TShared>()), FSource(std::move(ASource)), FTarget(std::move(ATarget)),
      FReceiver(AReceiver)
{
}

TConvert2005DBWorkerThread::TConvert2005DBWorkerThread(TJob AJob, TAdoConnectParams ATarget, QObject *AReceiver)
    : FShared(std::make_shared<TShared>()), FJob(std::move(AJob)), FTarget(std::move(ATarget)), FReceiver(AReceiver)
{
}

// run() uses the members, so they must not go before it has returned; destroying a running worker
// blocks the caller until the job ends.
TConvert2005DBWorkerThread::~TConvert2005DBWorkerThread() { wait(); }

std::unique_ptr<TConvert2005DBWorkerThread>
TConvert2005DBWorkerThread::ImportMIBWorker(const QString &AFileName, const TMIBImportTypes &ATypes,
                                            TAdoConnectParams ATarget, QObject *AReceiver)
{
  return std::make_unique<TConvert2005DBWorkerThread>(
      [AFileName, ATypes](TDatabaseManagementDataModule &AModule, QStringList &AErrors) {
        AModule.ImportMIBData(AFileName, ATypes, false, AErrors);
      },
      std::move(ATarget), AReceiver);
}

std::unique_ptr<TConvert2005DBWorkerThread>
TConvert2005DBWorkerThread::ExportMIBWorker(const QString &AFileName, TAdoConnectParams ATarget, QObject *AReceiver)
{
  return std::make_unique<TConvert2005DBWorkerThread>(
      [AFileName](TDatabaseManagementDataModule &AModule, QStringList &) { AModule.ExportMIBData(AFileName); },
      std::move(ATarget), AReceiver);
}

void TConvert2005DBWorkerThread::Progress(QString &AText, int &APosition, int &AMax) const
{
  QMutexLocker lock(&FShared->Lock);
  AText = FShared->Text;
  APosition = FShared->Position;
  AMax = FShared->Max;
}

void TConvert2005DBWorkerThread::UpdateProgressEvent(const QString &AText, int APosition, int AMax)
{
  {
    QMutexLocker lock(&FShared->Lock);
    FShared->Text = AText;
    FShared->Position = APosition;
    FShared->Max = AMax;
    // A call already on its way will pick up the values just stored: reports 1, 2 and 3 of 10 made
    // before the receiver runs reach it as one call with 3.
    if (FShared->Queued || !ThreadMethod || !FReceiver)
      return;
    FShared->Queued = true;
  }
  // The call holds the shared block and a copy of the method, so it does not need the worker to be
  // alive when it runs.
  InvokeQueued(FReceiver, [shared = FShared, method = ThreadMethod] {
    QString text;
    int position, max;
    {
      QMutexLocker lock(&shared->Lock);
      // Cleared under the lock that also covers the reading: a report stored after this queues a
      // new call, so the last one is not lost.
      shared->Queued = false;
      text = shared->Text;
      position = shared->Position;
      max = shared->Max;
    }
    // Called without the lock, so a slow method does not hold up the worker and may itself call
    // Progress().
    method(text, position, max);
  });
}

QString CopyDatabaseForImport(const QString &AFile, const QString &AFolder, QString &AError)
{
  // AFolder is joined as it stands, so it must end with a separator.
  const QString copy = AFolder + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".db");
  // SQLite finds the log by the database's name, so both copies share one stem: {guid}.db and
  // {guid}.db-wal. A database without a log is normal and only the file is copied.
  for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
    if (!suffix.isEmpty() && !QFileInfo::exists(AFile + suffix))
      continue;
    const TFileMoveOutcome outcome = CopyFileNoReplace(AFile + suffix, copy + suffix);
    if (!outcome.Ok()) {
      AError = outcome.Error;
      return QString();
    }
  }
  return copy;
}

void TConvert2005DBWorkerThread::run()
{
  if (FJob) {
    try {
      TAdoConnection target(FTarget);
      TDatabaseManagementDataModule module(target);
      module.ProgressEvent = [this](const QString &AText, int APosition, int AMax) {
        UpdateProgressEvent(AText, APosition, AMax);
      };
      FJob(module, FErrorList);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Database job: %1").arg(QString::fromUtf8(e.what())), elError);
      FErrorList << QString::fromUtf8(e.what());
      FShownErrors << QString::fromUtf8(e.what());
    }
    return;
  }
  try {
    // Declared outside the branch so that the folder lives until the import has finished with the
    // copy in it.
    TWorkingFolder folder;
    TImportSource source = FSource;
    if (source.Engine == dtAccess) {
      QString error;
      if (!folder.Make()) {
        FErrorList << QStringLiteral("No temporary folder for the copy of %1").arg(source.Path);
        return;
      }
      source.Path = CopyDatabaseForImport(FSource.Path, folder.Path(), error);
      if (source.Path.isEmpty()) {
        FErrorList << QStringLiteral("The database %1 could not be copied: %2").arg(FSource.Path, error);
        return;
      }
    }
    TAdoConnection target(FTarget);
    TDatabaseManagementDataModule module(target);
    module.ProgressEvent = [this](const QString &AText, int APosition, int AMax) {
      UpdateProgressEvent(AText, APosition, AMax);
    };
    module.ShowError = [this](const QString &AText) { FShownErrors << AText; };
    module.ImportTavrinDatabase(source, FErrorList);
  } catch (const Exception &e) {
    // The database in use could not be reached: nothing was imported.
    AddToLog(QStringLiteral("ImportTavrinDB: %1").arg(e.Message()), elError);
    FErrorList << e.Message();
  }
}

} // namespace tavrin
