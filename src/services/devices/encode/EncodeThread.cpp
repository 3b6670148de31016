/*
 * Runs a list of encodes in a worker thread and reports to an owner in another. For each item the
 * worker reserves a working file, encodes into it, copies tags, normalises, and only then moves
 * the result to its final name. FStop and the pause gate are shared with the controlling thread,
 * while progress and the current output name are guarded by FProgressMutex. The error list, log,
 * completed files and file list have no lock, so they may be read only after the worker has ended.
 * The owner-side object waits for that end, copies the results and then calls its end handler.
 */
#include "EncodeThread.h"

#include "EncoderCommands.h"
#include "SourceEncoder.h"
#include "TagTranscoder.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/UserFolders.h"
#include "platform/encode/ToolRunner.h"
#include "platform/fileio/SafeFileMove.h"
#include "tags/TagUpdateServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Takes the name for us alone: the encoder writes into a file we made, so no other file can be written there.
bool CreateExclusively(const QString &AName)
{
  // O_EXCL makes the check and the creation one step, so two jobs cannot both get the same name.
  // The descriptor is closed at once; what counts is that the empty file now exists.
  const int fd = ::open(AName.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

QString SecondsText(int64_t AFrames, int ARate)
{
  // A rate of zero would make the division infinite, which llround cannot convert, so it shows as
  // zero time. Otherwise the time is rounded to the nearest second: 110250 frames at 44100 are 2.5
  // s and show as 3.
  if (ARate <= 0)
    return TQWJClassHelper::FormatTime(0, false);
  return TQWJClassHelper::FormatTime(int64_t(std::llround(double(AFrames) / ARate)), false);
}

} // namespace

// --- TPauseGate ---

void TPauseGate::Pause()
{
  std::lock_guard lock(FMutex);
  FPaused = true;
}

void TPauseGate::Unpause()
{
  {
    std::lock_guard lock(FMutex);
    FPaused = false;
  }
  FChanged.notify_all();
}

bool TPauseGate::IsPaused() const
{
  std::lock_guard lock(FMutex);
  return FPaused;
}

void TPauseGate::Wait(const std::atomic<bool> &AStop)
{
  std::unique_lock lock(FMutex);
  // The predicate is checked again after each wake-up, so spurious wake-ups do no harm. It also
  // returns on a stop while still paused, which is why callers must look at the stop flag
  // afterwards.
  FChanged.wait(lock, [&] { return !FPaused || AStop.load(); });
}

void TPauseGate::Wake()
{
  // Taken and let go, so that a waiter between its check and its sleep sees the stop on waking.
  { std::lock_guard lock(FMutex); }
  FChanged.notify_all();
}

// --- TEncodeThread ---

TEncodeThread::TEncodeThread(const TEncodeParams &AParams, ITagDetailUpdater *ACommand, QObject *AParent)
    : TWorkerThread(AParent), FParams(AParams), FCommand(ACommand)
{
  // The job works on its own copy of the list, and FParams is pointed at that copy. Code given
  // FParams therefore never reaches the caller's list, which may change or go away while the job
  // runs.
  if (AParams.FileList)
    FFileList.CopyFrom(*AParams.FileList, false);
  FParams.FileList = &FFileList;
}

TEncodeThread::~TEncodeThread()
{
  // The worker uses this object's members until run returns, so it has to end before they are
  // destroyed. Stop also wakes a paused worker; without that, wait would never return.
  Stop();
  wait();
}

void TEncodeThread::Pause()
{
  FGate.Pause();
}

void TEncodeThread::Unpause()
{
  FGate.Unpause();
}

bool TEncodeThread::IsPaused() const
{
  return FGate.IsPaused();
}

void TEncodeThread::Stop()
{
  // The flag must be set before the wake-up, or a paused worker would check it, find nothing and
  // go back to sleep.
  FStop.store(true);
  FGate.Wake();
}

TEncodeProgress TEncodeThread::Progress() const
{
  QMutexLocker lock(&FProgressMutex);
  return FProgress;
}

QString TEncodeThread::EncodedFileName() const
{
  QMutexLocker lock(&FProgressMutex);
  return FEncodedFileName;
}

void TEncodeThread::GetEncodedFileNames(QStringList &AList) const
{
  AList.clear();
  for (int i = 0; i < FFileList.Count(); ++i)
    AList << FFileList.GetOldFilename(i);
}

void TEncodeThread::AddLog(const QString &ALine)
{
  FLog << ALine;
  if (FLogFile.isEmpty())
    return;
  // The file is opened and closed for each line, so what was logged so far is on disk even if the
  // job ends abruptly. A file that cannot be opened is ignored, as the line is already in FLog.
  QFile file(FLogFile);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write(ALine.toUtf8() + '\n');
}

void TEncodeThread::AddError(const QString &ALine)
{
  FErrorList << ALine;
}

void TEncodeThread::SetOperation(TEncoderOperation AOperation)
{
  QMutexLocker lock(&FProgressMutex);
  FProgress.EncoderOperation = AOperation;
}

void TEncodeThread::Notify()
{
  if (FThreadMethod)
    FThreadMethod();
}

void TEncodeThread::run()
{
  if (!FLogFile.isEmpty())
    QFile::remove(FLogFile); // the log tells of one job, the latest
  AddLog(QStringLiteral("Start of encoding"));
  // The stop is checked before each item, so items not yet reached keep their list entries as they
  // were.
  for (int i = 0; i < FFileList.Count() && !FStop.load(); ++i)
    ProcessItem(i);
}

QString TEncodeThread::WorkingName(int AIndex, const QString &AExt) const
{
  const QString temp = TempFolder();
  if (FParams.EncodeToTempFolder) {
    // Temporary-folder output is named ".wav" whatever the mode: by GUID, or by database ID, so
    // that ID 7 gives "track007.wav". In the other case the name is a fresh GUID with the target's
    // extension, and the source's name comes in only with the final move.
    if (FParams.UseGUIDNames)
      return temp + QStringLiteral("%1.wav").arg(TQWJClassHelperBase::GetNewGUID());
    return temp + QStringLiteral("track%1.wav").arg(FFileList.GetDatabaseID(AIndex), 3, 10, QLatin1Char('0'));
  }
  return temp + TQWJClassHelperBase::GetNewGUID() + AExt;
}

void TEncodeThread::ProcessItem(int AIndex)
{
  AddLog(QStringLiteral("Processing file: %1").arg(AIndex + 1));
  FGate.Wait(FStop);
  if (FStop.load())
    return;
  {
    QMutexLocker lock(&FProgressMutex);
    FProgress = TEncodeProgress();
    FProgress.EncoderOperation = eoTranscoding;
    FProgress.CurrentFile = AIndex;
  }
  const QString source = FFileList.GetFilename(AIndex);
  AddLog(QStringLiteral("source: %1, index: %2").arg(source).arg(AIndex));
  const QString ext = EncoderExtension(FParams.EncoderMode);

  // A working name of our own in the private temporary folder, taken exclusively.
  QString output = WorkingName(AIndex, ext);
  AddLog(QStringLiteral("DestFile(1): ") + output);
  if (FParams.EncodeToTempFolder)
    AddLog(QStringLiteral("EncodeToTemp"));
  while (!CreateExclusively(output)) {
    // Only a taken name is worth another try. Any other error, such as a missing folder or no
    // permission, would fail for the next name too and keep the loop going forever. errno is read
    // before any other call can overwrite it.
    if (errno != EEXIST) {
      AddError(QStringLiteral("Unable to create source stream. File: %1").arg(source));
      return;
    }
    AddLog(QStringLiteral("DestFile exists"));
    const QFileInfo taken(output);
    // The proposed name goes back through CreateExclusively, since another process may take it
    // between the proposal and the creation.
    output = TQWJClassHelperBase::GetUniqueFilename(taken.path(), taken.fileName(), QLatin1Char('.') + taken.suffix(),
                                                    QString());
    AddLog(QStringLiteral("DestFile(4): ") + output);
  }
  // True when source and target have the same extension: "song.FLAC" gives "flac", which equals
  // ".flac" without its dot.
  FFileList.SetCopyOriginalContents(AIndex, QFileInfo(source).suffix().toLower() == ext.mid(1));
  FFileList.UpdateFilenames(AIndex, output, source);
  {
    QMutexLocker lock(&FProgressMutex);
    FEncodedFileName = output;
  }

  const bool encoded = EncodeFile(AIndex, source, output);
  if (!encoded) {
    // A cut or failed output is no result: nothing of it stays, and nothing gets the final name.
    QFile::remove(output);
    FFileList.SetModified(AIndex, false);
    return;
  }
  // Tags and gain are applied to the working file, before the move, so nobody finds a
  // half-finished file under the final name.
  if (!FParams.CDRipMode)
    CopyTags(AIndex);
  if (FParams.EncoderMode != emToWAVE)
    Normalize(AIndex);
  if (FParams.EncodeToTempFolder || FStop.load())
    return;

  const QString finalName = FinalOutputName(FParams, source, ext);
  AddLog((FParams.CustomFolder.isEmpty() ? QStringLiteral("DestFile(6): ") : QStringLiteral("DestFile(5): ")) +
         finalName);
  AddLog(QStringLiteral("SourceFile: ") + output);
  // An existing file at the final name is left alone. If the move fails, the list keeps the
  // working name, because the entry is updated only after a successful move.
  const TFileMoveOutcome moved = MoveFileNoReplace(output, finalName);
  if (moved.Ok())
    FFileList.UpdateFilenames(AIndex, finalName, source);
  else
    AddToLog(QStringLiteral("Unable to rename file: ") + output, elInfo, true);
  QMutexLocker lock(&FProgressMutex);
  FEncodedFileName = finalName;
}

bool TEncodeThread::EncodeFile(int AIndex, const QString &ASource, const QString &AOutput)
{
  AddLog(QStringLiteral("EncodeFile::"));
  FFileList.SetModified(AIndex, false);
  TSourceEncodeHooks hooks;
  // The hooks run during the encode and refer to this object. WaitWhilePaused shares the gate used
  // between the steps, so a pause also takes hold in the middle of a file.
  hooks.Stop = &FStop;
  hooks.WaitWhilePaused = [this] { FGate.Wait(FStop); };
  hooks.Opened = [this](int64_t AFrames, int ARate) {
    {
      QMutexLocker lock(&FProgressMutex);
      FProgress.TrackLength = SecondsText(AFrames, ARate);
      FProgress.CurrentPosition = SecondsText(0, ARate);
    }
    Notify();
  };
  hooks.Advanced = [this](int64_t APosition, int64_t, int ARate, int APercent) {
    {
      // The lock covers only the update and is released before Notify. QMutex is not recursive, so
      // a thread method that calls Progress would otherwise deadlock.
      QMutexLocker lock(&FProgressMutex);
      FProgress.Percent = APercent;
      FProgress.CurrentPosition = SecondsText(APosition, ARate);
    }
    Notify();
  };
  const TSourceEncodeOutcome outcome =
      EncodeSourceFile(FParams, ASource, AOutput, hooks, FParams.CDRipMode ? FFileList.GetDatabaseID(AIndex) : -1);
  if (!outcome.CommandLine.isEmpty())
    AddLog(QStringLiteral("CmdLine: ") + outcome.CommandLine);
  if (!outcome.EncoderOutput.isEmpty())
    AddLog(QString::fromLocal8Bit(outcome.EncoderOutput).trimmed());
  // Only Done marks the item modified and adds it to FCompletedFiles. Failures go to the error
  // list, whereas a stop is just logged, since the user asked for it. Every result but Done
  // returns false, on which ProcessItem removes the output.
  switch (outcome.Result) {
  case TSourceEncodeResult::Done:
    FFileList.SetModified(AIndex, true);
    FCompletedFiles << ASource;
    AddLog(QStringLiteral("EncDone"));
    return true;
  case TSourceEncodeResult::SourceFailed: {
    AddError(QStringLiteral("Unable to create source stream. File: %1").arg(ASource));
    const QString text = SourceErrorText(outcome.SourceErrorCode);
    if (!text.isEmpty()) {
      AddError(text);
      AddLog(QStringLiteral("EncodeError: ") + text);
    }
    return false;
  }
  case TSourceEncodeResult::EncoderNotStarted:
    AddLog(QStringLiteral("Res0: Could not start encoder"));
    AddError(QStringLiteral("Could not start encoder. File: %1").arg(ASource));
    return false;
  case TSourceEncodeResult::EncoderFailed:
    AddLog(QStringLiteral("BASS_ACTIVE_STOPPED"));
    AddError(QStringLiteral("The encoder is not running. File: %1").arg(ASource));
    return false;
  case TSourceEncodeResult::Stopped:
    AddLog(QStringLiteral("Stopped"));
    return false;
  }
  return false;
}

void TEncodeThread::CopyTags(int AIndex)
{
  if (FStop.load())
    return;
  FGate.Wait(FStop);
  if (FParams.EncodeToTempFolder)
    return;
  SetOperation(eoTranscodingTags);
  Notify();
  const QString source = FFileList.GetFilename(AIndex);
  const QString output = FFileList.GetOldFilename(AIndex);
  if (!QFileInfo::exists(source) || !QFileInfo::exists(output))
    return;
  QList<TTagSaveError> errors;
  // Tag errors go to the log and not to FErrorList: the audio is complete, so the item still
  // counts as encoded.
  if (!TTagTranscoder::TranscodeTags(source, output, FCommand, -1, false, &errors))
    for (const TTagSaveError &error : errors)
      AddLog(QStringLiteral("Tags: ") + error.ExceptionMessage);
}

void TEncodeThread::Normalize(int AIndex)
{
  if (FStop.load())
    return;
  FGate.Wait(FStop);
  const std::optional<TEncoderCommand> command = NormaliserCommand(FParams, FFileList.GetOldFilename(AIndex));
  if (!command)
    return;
  SetOperation(eoNormalizing);
  Notify();
  AddLog(QStringLiteral("Normalize: ") + command->Program + QLatin1Char(' ') + command->Arguments.join(QLatin1Char(' ')));
  if (command->Program.isEmpty())
    return; // a normaliser that cannot be started is passed over
  // The run ends early on a stop or after FToolTimeoutMs, by default 600000 ms or ten minutes. A
  // time-out is only logged and does not turn the item into a failed one.
  const TToolRun run = RunTool(command->Program, command->Arguments, FToolTimeoutMs, &FStop);
  if (!run.Output.isEmpty())
    AddLog(QString::fromLocal8Bit(run.Output).trimmed());
  if (run.TimedOut)
    AddLog(QStringLiteral("Normalizer timed out"));
}

// --- TEncodeWaitThread ---

TEncodeWaitThread::TEncodeWaitThread(const TEncodeParams &AParams, ITagDetailUpdater *ACommand, QObject *AParent)
    : QObject(AParent), FWorker(std::make_unique<TEncodeThread>(AParams, ACommand))
{
  FWorker->SetThreadMethod([this] { OnInternalThreadUpdate(); });
  if (Glo()->Session()->DetailedLogging())
    FWorker->SetLogFile(Glo()->GetLogsFolder() + QStringLiteral("transcodelog.txt"));
  // The signal is emitted in the worker thread; the queued connection brings the handler into this
  // object's thread, where the owner's callbacks belong.
  connect(FWorker.get(), &QThread::finished, this, [this] { OnInternalThreadDone(); }, Qt::QueuedConnection);
}

TEncodeWaitThread::~TEncodeWaitThread()
{
  // The worker posts through FRelay, which is declared after FWorker and so destroyed before it.
  // Waiting here makes sure that no report arrives at a relay already gone.
  FWorker->Stop();
  FWorker->wait();
}

void TEncodeWaitThread::Start()
{
  FStarted = true;
  FWorker->start();
}

void TEncodeWaitThread::PauseThread()
{
  FWorker->Pause();
}

void TEncodeWaitThread::UnpauseThread()
{
  FWorker->Unpause();
}

void TEncodeWaitThread::TerminateThread()
{
  FWorker->Stop();
}

// In the worker: the latest progress rides on one queued call at a time, so a slow owner never holds it up.
void TEncodeWaitThread::OnInternalThreadUpdate()
{
  // Progress is read when the queued call runs and not when it is posted, so reports merged into
  // one call still show the newest state.
  FRelay.Post(this, [this] {
    FShown = FWorker->Progress();
    if (FThreadMethod && !FFinished)
      FThreadMethod();
  });
}

void TEncodeWaitThread::OnInternalThreadDone()
{
  // finished is emitted shortly before the thread really ends. After wait the worker touches
  // nothing more, and its unlocked lists can be copied. FFinished is set before FOnDone, so
  // IsRunning is already false inside the handler.
  FWorker->wait();
  FFinished = true;
  FShown = FWorker->Progress();
  FErrorList = FWorker->ErrorList();
  FWorker->GetEncodedFileNames(FDestList);
  FResultList.ClearList();
  FResultList.CopyFrom(FWorker->FileList(), false);
  FCompletedFiles = FWorker->CompletedFiles();
  if (FOnDone)
    FOnDone();
}

} // namespace tavrin
