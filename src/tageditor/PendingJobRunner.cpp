/*
 * Starts the first pending job and reports its end through ADone. PerformPendingJobs checks that
 * the job's file is free, takes the job out of the list and hands it by kind to a writer, either
 * one set in the TPendingJobRunner or a default from this file. The defaults connect to the end of
 * the write before they start it, so a quick end is not missed. A separate connection, made once
 * per process, tells the user how many jobs still wait when the writer queue ends a run.
 */
#include "tageditor/PendingJobRunner.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "services/tagwrite/PendingJobList.h"
#include "tageditor/TagFieldCommand.h"
#include "tags/PCNTUpdater.h"
#include "tags/TagUpdateServices.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace tavrin {

namespace {

void WriteCachesByQueue(const TToolFileList &AList, std::function<void()> ADone)
{
  TTagWriterQueue &queue = TTagWriterQueue::Instance();
  // The timer starts a job only while no writer runs, so the queue's next end is this run's.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&queue, &TTagWriterQueue::RunFinished, &queue, [connection, ADone] {
    // The queue is shared and signals later runs too, so the handler removes itself before calling
    // ADone. The handle sits in a shared_ptr because connect returns it only after the lambda has
    // captured it.
    QObject::disconnect(*connection);
    if (ADone)
      ADone();
  });
  queue.Start(AList);
}

void WriteValueByFieldCommand(const TPendingJobItem &AJob, std::function<void()> ADone)
{
  auto list = std::make_unique<TToolFileList>();
  // A fresh cache name, the file's own contents copied into it.
  list->AddFile(AJob.Filename, AJob.DatabaseID, true);
  auto *command = new TTagFieldCommand(std::move(list), AJob.Value, AJob.UpdateType,
                                       TDatabaseConnection::ActiveConnectionParams(), MMDM(), nullptr);
  QObject::connect(command, &TTagFieldCommand::Finished, command, [ADone] {
    if (ADone)
      ADone();
  });
  command->Start();
}

void WritePlayCounterByThread(const TPendingJobItem &AJob, std::function<void()> ADone)
{
  auto *updater = new TPCNTUpdater(AJob.Filename, AJob.DatabaseID, TempFolder(), QCoreApplication::instance());
  QObject::connect(updater, &QThread::finished, updater, [updater, ADone] {
    // A QThread must not be deleted while it runs, so the updater goes only after finished. With
    // the updater as context, this runs in the thread that created it, not in the worker.
    updater->deleteLater();
    if (ADone)
      ADone();
  });
  updater->start();
}

} // namespace

bool PerformPendingJobs(TPendingJobList &AList, const TPendingJobRunner &ARunner, std::function<void()> ADone)
{
  const std::optional<TPendingJobItem> first = AList.First();
  if (!first)
    return false;
  const QString player = ARunner.PlayerFile ? ARunner.PlayerFile() : TagUpdateServices::PlayerActiveFile();
  const bool inUse =
      ARunner.FileInUse ? ARunner.FileInUse(first->Filename) : TQWJClassHelperBase::IsFileInUse(first->Filename);
  // Names compare exactly, letter case included.
  if (first->Filename == player || inUse)
    return false;
  // Taken out before it runs: the tag thread may queue a new job for the same file meanwhile.
  const std::optional<TPendingJobItem> job = AList.TakeFirst();
  // Covers a list that was emptied between First and TakeFirst; ADone is not called then.
  if (!job)
    return false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  // The busy mark covers the start of the job, not the whole write: the play-counter thread, for
  // one, works on after it is cleared. ADone marks the end.
  session->SetBusy(true);
  switch (job->PendingJobType) {
  case pjtApplyTag: {
    // The caches stay where the writer that could not write them left them.
    TToolFileList list(job->ID3v2Cache.isEmpty() ? TempFolder() : QFileInfo(job->ID3v2Cache).path());
    list.AddFileEx(QString(), job->Filename, job->GUID, job->DatabaseID, true, true, job->CopyOriginalContents);
    (ARunner.WriteCaches ? ARunner.WriteCaches : WriteCachesByQueue)(list, std::move(ADone));
    break;
  }
  case pjtUpdateValue:
    (ARunner.WriteValue ? ARunner.WriteValue : WriteValueByFieldCommand)(*job, std::move(ADone));
    break;
  case pjtPlayCounter:
    (ARunner.WritePlayCounter ? ARunner.WritePlayCounter : WritePlayCounterByThread)(*job, std::move(ADone));
    break;
  case pjtUndefined:
    // There is nothing to write, but the job has left the list, so its end is reported at once and
    // the result is true.
    if (ADone)
      ADone();
    break;
  }
  session->SetBusy(false);
  return true;
}

QString PendingJobsAnnouncement(int ACount)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  return tm.ActionDMString(18) + QLatin1Char('\r') + FillTemplate(tm.ActionDMString(19), {QString::number(ACount)});
}

void AnnouncePendingJobsAfterWriterRuns()
{
  static bool connected = false;
  // The first call finds false and connects; later calls find true and return. Without this, one
  // run would bring up the pop-up several times.
  if (std::exchange(connected, true))
    return;
  TTagWriterQueue &writer = TTagWriterQueue::Instance();
  QObject::connect(&writer, &TTagWriterQueue::RunFinished, &writer, [] {
    if (const int count = TPendingJobList::GetInstance().Count(); count > 0 && Glo())
      Glo()->ShowInfoPopup(TTavrinTranslationEngine::GetInstance().ActionDMString(17), PendingJobsAnnouncement(count));
  });
}

} // namespace tavrin
