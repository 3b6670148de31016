/*
 * Worker threads that walk a list of files, obtain a PUID for each one that lacks it, and ask a
 * plugin for artist or album information by that PUID until one answer is good enough. The base
 * class holds the pause and stop flags, the progress reports and the PUID step, and each derived
 * run() adds its own query and its own test of the answer. Results, newly found PUIDs and the
 * flags are guarded by FLock, because other threads read or set them while run() is working.
 */
#include "services/online/plugins/PUIDDownloadThreads.h"

#include "core/xml/PluginXMLParser.h"
#include "foundation/Journal.h"
#include "platform/fingerprint/AcousticFingerprint.h"
#include "services/online/plugins/PluginDownloadThreads.h"

#include <QFileInfo>

namespace tavrin {

using namespace plugins;

void TGetPUIDAM::GetPUID()
{
  PUID.clear();
  QString why;
  // Both steps leave their reason in the same text, so the log entry below covers a failed
  // calculation as well as a failed lookup. PUID then stays empty, which is how the caller learns
  // of it.
  if (const auto print = fingerprint::Calculate(FFileName, why))
    PUID = fingerprint::Lookup(*print, FKey, why);
  if (PUID.isEmpty())
    AddToLog(QStringLiteral("No PUID for %1: %2").arg(FFileName, why), elWarning);
}

TPUIDDownloadThread::TPUIDDownloadThread(std::shared_ptr<TPluginHost> AHost, QObject *AOwner, int APluginIndex,
                                         std::vector<TPUIDItem> AFiles, const QString &AKey)
    : FHost(std::move(AHost)), FOwner(AOwner), FPluginID(APluginIndex), FList(std::move(AFiles)), FKey(AKey)
{
}

TPUIDDownloadThread::~TPUIDDownloadThread()
{
  // The stop has to be requested before waiting: a paused thread sleeps in Proceed() and would
  // otherwise never finish.
  TerminateThread();
  wait();
}

void TPUIDDownloadThread::PauseThread()
{
  // Takes effect at the thread's next Proceed(); a calculation or plugin call already running is
  // not interrupted.
  std::lock_guard lock(FLock);
  FPaused = true;
}

void TPUIDDownloadThread::UnpauseThread()
{
  {
    std::lock_guard lock(FLock);
    FPaused = false;
  }
  FResumed.notify_all();
}

void TPUIDDownloadThread::TerminateThread()
{
  {
    // The flag changes under the lock so that a thread about to sleep in Proceed() cannot miss the
    // wake-up.
    std::lock_guard lock(FLock);
    FStop = true;
  }
  FResumed.notify_all();
}

// Sleeps while paused and gives false only when stopping. A stop outranks a pause, so a paused
// thread can be ended without resuming it first.
bool TPUIDDownloadThread::Proceed()
{
  std::unique_lock lock(FLock);
  FResumed.wait(lock, [this] { return !FPaused || FStop; });
  return !FStop;
}

QString TPUIDDownloadThread::ResultingXML() const
{
  std::lock_guard lock(FLock);
  return FResultingXML;
}

std::vector<TPUIDItem> TPUIDDownloadThread::UpdateList() const
{
  std::lock_guard lock(FLock);
  return FUpdateList;
}

void TPUIDDownloadThread::Report(const QString &AOperation, const TPUIDItem &AItem, int AIndex)
{
  if (!UpdateEvent || !Proceed())
    return;
  // The call keeps its own copy of the notice: nothing of it is read from this thread's stack.
  const TPUIDNotification notice{QString(), AOperation, AIndex, int(FList.size()), false, AItem.PUID};
  RunOnOwnerAndWait(
      FOwner,
      [this, notice] {
        // Asked again on the owner's side, since a stop may have arrived after the check above.
        if (!Stopped())
          UpdateEvent(notice);
      },
      &FStop);
}

// True means "carry on", not "a PUID was found": after a failed calculation the item's PUID is
// still empty, so callers test it themselves. AItem refers into FList, so a found PUID stays
// there.
bool TPUIDDownloadThread::EnsurePUID(TPUIDItem &AItem, int AIndex)
{
  if (!AItem.PUID.isEmpty())
    return true;
  Report(QStringLiteral("Processing results (calculating PUID)"), AItem, AIndex);
  if (!Proceed())
    return false;
  TGetPUIDAM calculation(AItem.Filename, FKey);
  calculation.NoDialogs = true;
  calculation.GetPUID();
  AItem.PUID = calculation.PUID;
  if (!AItem.PUID.isEmpty()) {
    // Only PUIDs calculated here enter the update list; items that arrived with one do not.
    std::lock_guard lock(FLock);
    FUpdateList.push_back(AItem);
  }
  return !Aborted();
}

TArtistInfoPUIDDownloadThread::TArtistInfoPUIDDownloadThread(std::shared_ptr<TPluginHost> AHost, QObject *AOwner,
                                                             int APluginIndex, std::vector<TArtistPUIDItem> AFiles,
                                                             const QString &AKey)
    : TPUIDDownloadThread(std::move(AHost), AOwner, APluginIndex, ArtistFilesOrder(AFiles), AKey)
{
}

// Files with a known PUID go first, as they need no calculation, and are kept even if the file is
// gone. The others must exist on disc. With A (no PUID, exists), B (PUID) and C (no PUID, missing)
// the order is B, A. Within each group the given order stays.
std::vector<TArtistPUIDItem> TArtistInfoPUIDDownloadThread::ArtistFilesOrder(const std::vector<TArtistPUIDItem> &AFiles)
{
  std::vector<TArtistPUIDItem> ordered;
  for (const TArtistPUIDItem &f : AFiles)
    if (!f.PUID.isEmpty())
      ordered.push_back(f);
  for (const TArtistPUIDItem &f : AFiles)
    if (f.PUID.isEmpty() && QFileInfo::exists(f.Filename))
      ordered.push_back(f);
  return ordered;
}

void TArtistInfoPUIDDownloadThread::run()
{
  for (int i = 0; i < int(FList.size()) && !Aborted(); ++i) {
    TPUIDItem &item = FList[size_t(i)];
    Report(QStringLiteral("Processing results"), item, i);
    // After a stop, this continue leads to the loop condition, which ends the run.
    if (!EnsurePUID(item, i) || !Proceed())
      continue;
    Report(QStringLiteral("Processing results (downloading)"), item, i);
    if (item.PUID.isEmpty())
      continue;  // nothing to ask by
    const TCallAnswer answer = FHost->Call(FPluginID, memArtistByFingerprint, {FPluginID, item.PUID, true}, &FStop);
    // Any non-empty answer is accepted unparsed and ends the search; an empty one moves on to the
    // next file.
    if (!answer.Text.isEmpty()) {
      std::lock_guard lock(FLock);
      FResultingXML = QString::fromUtf8(answer.Text);
      return;
    }
  }
}

TAlbumInfoPUIDDownloadThread::TAlbumInfoPUIDDownloadThread(std::shared_ptr<TPluginHost> AHost, QObject *AOwner,
                                                           int APluginIndex, std::vector<TAlbumPUIDItem> AFiles,
                                                           const QString &AAlbumName, const QString &AKey)
    : TPUIDDownloadThread(std::move(AHost), AOwner, APluginIndex, std::move(AFiles), AKey), FAlbumName(AAlbumName)
{
}

void TAlbumInfoPUIDDownloadThread::run()
{
  for (int i = 0; i < int(FList.size()) && !Aborted(); ++i) {
    TPUIDItem &item = FList[size_t(i)];
    if (!EnsurePUID(item, i) || !Proceed())
      continue;
    Report(QStringLiteral("Processing results (downloading)"), item, i);
    if (item.PUID.isEmpty())
      continue;
    const TCallAnswer answer =
        FHost->Call(FPluginID, memAlbumByFingerprint, {FPluginID, item.PUID, FAlbumName, true, false}, &FStop);
    if (answer.Text.isEmpty())
      continue;
    const QString text = QString::fromUtf8(answer.Text);
    auto parser = TPluginXMLParser::CreateWithContent(text);
    parser->ProcessDocument();
    // An answer counts only if it lists at least one album; otherwise the next file is tried. When
    // no file brings one, FResultingXML is left unset.
    if (parser->AlbumCount() > 0) {
      std::lock_guard lock(FLock);
      FResultingXML = text;
      return;
    }
  }
}

} // namespace tavrin
