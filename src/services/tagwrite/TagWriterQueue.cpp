/*
 * Writes lists of edited files in the background, one list at a time in the order they came. Start
 * puts a copy in line, StartNext gives the first to a writer thread, and WriterFinished reports
 * its errors and starts the next. FPauses counts the holds on the writer, those of RunHeld
 * included.
 */
#include "services/tagwrite/TagWriterQueue.h"

#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "tags/TagSettings.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

namespace tavrin {

TTagWriterQueue &TTagWriterQueue::Instance()
{
  static TTagWriterQueue *queue = [] {
    auto *q = new TTagWriterQueue;
    // Lives as long as the application: a run still writing at the end is waited for by its destructor.
    if (QCoreApplication *app = QCoreApplication::instance())
      q->setParent(app);
    return q;
  }();
  return *queue;
}

void TTagWriterQueue::Start(const TToolFileList &AList)
{
  auto copy = std::make_unique<TToolFileList>(AList.CacheFolder());
  copy->CopyFrom(AList, false);
  if (copy->Count() == 0)
    return;
  FWaiting.push_back(std::move(copy));
  if (!FWriter)
    StartNext();
}

void TTagWriterQueue::StartNext()
{
  if (FWriter || FWaiting.empty())
    return;
  std::unique_ptr<TToolFileList> list = std::move(FWaiting.front());
  FWaiting.pop_front();
  TTavrinSession *session = TTavrinSession::GetInstance();
  FWriter = new TThrededTagUpdateManager(*list, true, session->UseAPE2AndID3v1(), TagSettings::IgnoreReadOnly(), this);
  // Holds may have been taken while no writer existed; the new one takes them over before it
  // starts.
  if (FPauses > 0)
    FWriter->Pause();
  connect(FWriter, &QThread::finished, this, &TTagWriterQueue::WriterFinished, Qt::QueuedConnection);
  FWriter->start();
}

void TTagWriterQueue::Pause()
{
  ++FPauses;
  if (FWriter)
    FWriter->Pause();
}

void TTagWriterQueue::Resume()
{
  // With two holds the first Resume goes from 2 to 1 and the writer stays paused; the second
  // reaches 0 and lets it go on. A Resume at 0 does nothing.
  if (FPauses > 0 && --FPauses == 0 && FWriter)
    FWriter->Unpause();
}

void TTagWriterQueue::RunHeld(QThread *AWorker, QObject *AContext, std::function<void()> AEnd)
{
  Pause();
  // Connected before the worker starts, so its end cannot be missed. Resume runs even when
  // AContext is gone; only AEnd is dropped then.
  connect(AWorker, &QThread::finished, this,
          [this, context = QPointer<QObject>(AContext), end = std::move(AEnd)] {
            Resume();
            if (context && end)
              end();
          },
          Qt::QueuedConnection);
  AWorker->start();
}

void TTagWriterQueue::WriterFinished()
{
  TThrededTagUpdateManager *writer = FWriter;
  writer->wait();
  const QList<TTagSaveError> errors = writer->ErrorList();
  writer->FreeAllocatedData();
  // Cleared before RunFinished: a slot that calls Start there gets its writer at once, and the
  // StartNext at the end then finds it and returns.
  FWriter = nullptr;
  delete writer;
  if (!errors.isEmpty()) {
    if (FShowFailures) {
      FShowFailures(errors);
    } else {
      // No window to show them in (the program registers the tag editor's list of failed files): the log keeps them.
      for (const TTagSaveError &e : errors)
        AddToLog(QStringLiteral("Tag writer: %1: %2").arg(paths::NameOf(e.ExceptionFile), e.ExceptionMessage), elWarning);
    }
  }
  Q_EMIT RunFinished(errors);
  StartNext();
}

} // namespace tavrin
