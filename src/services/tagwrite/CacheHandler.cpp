/*
 * Prepares a file for a tag write and puts things back afterwards. The check first makes the
 * player let go of the file, then deals with the mode bits, then tries a real open, repeating that
 * on Retry. What it changed is kept in the handler's flags, which Undo reads and clears. The wait
 * between tries can be replaced through a process-wide slot guarded by a mutex.
 */
#include "services/tagwrite/CacheHandler.h"

#include "services/tagwrite/CacheHandlerTesting.h"
#include "services/player/TagEditorPlayer.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "tags/QWJAudioFileHelper.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

struct TCacheHandlerSlots
{
  QMutex Lock;
  std::function<void()> RetryWait;
};

TCacheHandlerSlots &CacheHandlerSlots()
{
  static TCacheHandlerSlots slots;
  return slots;
}

// Until the clock has passed two whole-second boundaries: between one and two seconds. A timed wait on a
// semaphore nobody releases, so the thread waits without spinning.
void WaitTwoSecondBoundaries()
{
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // At 10300 ms the target is 12000, a wait of 1700 ms; at exactly 10000 it is the full 2000.
  const qint64 until = (now / 1000 + 2) * 1000;
  QSemaphore never;
  (void)never.tryAcquire(1, int(until - now));
}

void RetryWait()
{
  std::function<void()> wait;
  {
    // Copied under the lock but called after it is released, so a long wait does not block
    // SetCacheHandlerRetryWait.
    QMutexLocker lock(&CacheHandlerSlots().Lock);
    wait = CacheHandlerSlots().RetryWait;
  }
  if (wait)
    wait();
  else
    WaitTwoSecondBoundaries();
}

} // namespace

void SetCacheHandlerRetryWait(std::function<void()> AWait)
{
  QMutexLocker lock(&CacheHandlerSlots().Lock);
  CacheHandlerSlots().RetryWait = std::move(AWait);
}

TCacheHandler::~TCacheHandler() { Undo(); }

void TCacheHandler::TakeFromPlayer()
{
  ITagEditorPlayer *player = FPlayer.get();
  if (!player)
    return;
  // The playing state is read on the first take only. A retry comes here again with the player
  // already suspended, and reading it anew could lose the state Undo has to resume; Stop is still
  // repeated.
  if (!FSuspendedPlayer) {
    FWasPlaying = player->IsPlaying();
    player->Suspend();
    FSuspendedPlayer = true;
  }
  player->Stop();
}

bool TCacheHandler::CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly,
                                      bool &AIsEFOpenError, bool &AIsReadOnly)
{
  AIsReadOnly = false;
  AIsEFOpenError = false;
  FPlayedFilename.clear();
  if (FPlayer && FPlayer->ActiveFile() == AFilename) {
    FPlayedFilename = AFilename;
    TakeFromPlayer();
  }

  const QByteArray path = QFile::encodeName(AFilename);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) {
    AIsEFOpenError = true;
    return false;
  }
  // Only the owner's write bit is tested, so a file writable just by group or others counts as
  // read-only.
  if (!(st.st_mode & S_IWUSR)) {
    if (!AIgnoreReadOnly) {
      AIsReadOnly = true;
      return false;
    }
    FFilename = AFilename;
    // The mask drops the file type bits and keeps the permissions: 0444 becomes 0644.
    if (::chmod(path.constData(), (st.st_mode & 07777) | S_IWUSR) != 0) {
      if (AVerbose)
        TQWJAudioFileHelper::AskUser(
            FillTemplate(QStringLiteral("Couldn't save file:\r\r%s\r\rThis file is write protected.\r\rPossible "
                                        "reasons for this is that the file might be placed on an CD-ROM"),
                         {AFilename}),
            TQWJAudioFileHelper::TQuestionButtons::Ok);
      AIsReadOnly = true;
      return false;
    }
    // Set only once chmod has succeeded, so Undo never touches the mode of a file that was not
    // changed here.
    FOldMode = st.st_mode & 07777;
    FAttributeChanged = true;
  }

  for (;;) {
    // Neither O_CREAT nor O_TRUNC is given, so the probe creates nothing and leaves the content as
    // it is.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    AIsEFOpenError = true;
    if (!AVerbose)
      return false;
    const QString question = FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(68), {AFilename});
    if (TQWJAudioFileHelper::AskUser(question, TQWJAudioFileHelper::TQuestionButtons::AbortRetryCancel) !=
        TQWJAudioFileHelper::mrRetry)
      return false;
    if (!FPlayedFilename.isEmpty())
      TakeFromPlayer();
    RetryWait();
  }
}

void TCacheHandler::Undo()
{
  if (FAttributeChanged) {
    // Each flag is cleared before its work, which makes the destructor's call after an explicit
    // Undo harmless.
    FAttributeChanged = false;
    if (::chmod(QFile::encodeName(FFilename).constData(), FOldMode) != 0)
      AddToLog(QStringLiteral("The read-only mode of %1 could not be restored").arg(FFilename), elError);
  }
  if (FSuspendedPlayer) {
    FSuspendedPlayer = false;
    if (FPlayer && FPlayer->IsSuspended())
      FPlayer->Resume(FWasPlaying, FPlayedFilename);
  }
}

TSavePossible TCacheHandlerSaveCheck::CheckSavePossible(const QString &AFilename, bool AVerbose, bool AIgnoreReadOnly)
{
  // The lambda shares ownership, so the handler outlives this call. If Release is dropped without
  // being called, the destructor undoes the changes, for a failed check as well.
  auto handler = std::make_shared<TCacheHandler>(FPlayer);
  TSavePossible result;
  result.Possible = handler->CheckSavePossible(AFilename, AVerbose, AIgnoreReadOnly, result.OpenFailed, result.IsReadOnly);
  result.Release = [handler] { handler->Undo(); };
  return result;
}

} // namespace tavrin
