/*
 * Burns a list of audio files to disc on a worker thread. run opens and prepares the drive, hands
 * the tracks to the writing method of the chosen mode and finishes with a bpResult message; the
 * drive's callbacks are translated and sent out as Progress signals on the way. CancelBurn is
 * meant for other threads: it sets FCancel and reaches the drive through a pointer guarded by
 * FDriveMutex. The text of the latest failure is kept in FExceptionText and in the session.
 */
#include "services/discs/burn/BurningThread.h"

#include "core/global/Z9Global.h"

#include <QMutexLocker>

namespace tavrin {

using namespace disc;

TBurningThread::TBurningThread(TDriveSource ASource, QObject *AParent)
    : TWorkerThread(AParent), FSource(std::move(ASource))
{
}

TBurningThread::~TBurningThread()
{
  // run uses the members of this object until it returns, so they must outlive it. A burn still
  // going is waited for here, not cancelled.
  wait();
}

void TBurningThread::CancelBurn()
{
  // The flag is set before the pointer is read. If the drive is not published yet, run finds the
  // flag right after publishing it and cancels the drive itself.
  FCancel = true;
  QMutexLocker lock(&FDriveMutex);
  if (mp_dvdBurnerGrabber)
    mp_dvdBurnerGrabber->Cancel();
}

void TBurningThread::Send(int ACode, std::int64_t AValue, const QString &AText)
{
  Q_EMIT Progress(ACode, AValue, AText);
}

void TBurningThread::Fail(const QString &APrefix, const TBurnResult &AResult)
{
  FExceptionText = APrefix + AResult.Text;
  Glo()->Session()->SetBurnErrorString(FExceptionText);
}

bool TBurningThread::WriteTrackAtOnce(TBurnerDrive &ADrive, const QList<TAudioTrack> &ATracks)
{
  FTotalFiles = int(ATracks.size());
  for (int i = 0; i < ATracks.size(); ++i) {
    if (FCancel)
      return false;
    FCurrentFiles = i + 1;
    const TBurnResult written = ADrive.TrackAtOnceFromFile(ATracks[i], FDevice.curTestWrite);
    if (!written.Ok()) {
      // A write that was cancelled can come back as a failure too; it is the user's wish and
      // leaves no error text.
      if (!FCancel)
        Fail(QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_TrackAtOnceFromFile: "), written);
      return false;
    }
  }
  if (FCancel)
    return false;
  // A test write has recorded nothing, so there is no session to close.
  if (FDevice.curTestWrite)
    return true;
  Send(bpClosingDisc, 0);
  const TBurnResult closed = ADrive.CloseSession();
  if (!closed.Ok()) {
    if (!FCancel)
      Fail(QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_CloseSession: "), closed);
    return false;
  }
  return !FCancel;
}

bool TBurningThread::WriteSessionAtOnce(TBurnerDrive &ADrive, const QList<TAudioTrack> &ATracks)
{
  const TBurnResult written = ADrive.SessionAtOnce(ATracks, FDevice.curTestWrite);
  if (!written.Ok() && !FCancel)
    Fail(QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_SessionAtOnce: "), written);
  return written.Ok() && !FCancel;
}

bool TBurningThread::WriteDiscAtOnce(TBurnerDrive &ADrive, const QList<TAudioTrack> &ATracks)
{
  FTotalFiles = int(ATracks.size());
  for (int i = 0; i < ATracks.size(); ++i) {
    FCurrentFiles = i + 1;
    // Item 0 is the disc itself, set after this loop, so the tracks count from 1. All texts are
    // handed over before the write starts, and one that is refused ends the burn with nothing
    // written.
    const TBurnResult text = ADrive.SetCDTextItem(i + 1, ATracks[i].Artist, ATracks[i].Title);
    if (!text.Ok()) {
      Fail(QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_SetCDTextItem: "), text);
      return false;
    }
  }
  const TBurnResult discText = ADrive.SetCDTextItem(0, FDevice.artist, FDevice.title);
  if (!discText.Ok()) {
    Fail(QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_SetCDTextItem: "), discText);
    return false;
  }
  const bool raw = FDevice.curWriteMode == DAORawPW;
  const TBurnResult written = raw ? ADrive.DiscAtOnceRawPWFromFile(ATracks, FDevice.curTestWrite)
                                  : ADrive.DiscAtOncePQFromFile(ATracks, FDevice.curTestWrite);
  if (!written.Ok() && !FCancel)
    Fail(raw ? QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_DiscAtOnceRawPWFromFile: ")
             : QStringLiteral("Error in StarBurn_CdvdBurnerGrabber_DiscAtOncePQFromFile: "),
         written);
  return written.Ok() && !FCancel;
}

void TBurningThread::run()
{
  FCancel = false;
  FSucceeded = false;
  FExceptionText.clear();
  TBurnResult opened;
  std::unique_ptr<TBurnerDrive> drive = FSource.Open(FDevice.name, opened);
  if (!drive) {
    Fail(QStringLiteral("Cannot create optical drive object: "), opened);
    Send(bpResult, 0);
    return;
  }
  drive->SetCallback([this](int ANumber, std::int64_t AFirst, std::int64_t ASecond) {
    for (const TBurnProgress &progress : AudioBurnProgressOf(ANumber, AFirst, ASecond))
      Send(progress.Code, progress.Value, progress.Text);
  });
  {
    QMutexLocker lock(&FDriveMutex);
    mp_dvdBurnerGrabber = drive.get();
  }
  if (FCancel)
    drive->Cancel();

  bool written = false;
  const TBurnResult ready = drive->TestUnitReady();
  if (!ready.Ok()) {
    Fail(QStringLiteral("Unit is not ready: "), ready);
  } else {
    const TBurnResult bup = drive->SetBUP(true);
    // A failure here, in the power calibration or at the eject leaves a message but does not stop
    // the burn or change its result. A text in FExceptionText therefore does not prove that the
    // burn failed; FSucceeded tells.
    if (!bup.Ok())
      Fail(QStringLiteral("Error setting BUP: "), bup);
    bool speedSet = true;
    // The speed is left alone only for a BD-RE disc marked as not writable. In the other cases a
    // refused speed ends the attempt before anything is written.
    if (!(FDevice.disctype == DISC_TYPE_BDRE && !FDevice.isWritable)) {
      const TBurnResult speed = drive->SetSpeeds(FastestSpeed, SelectedWriteSpeed(FDevice));
      if (!speed.Ok()) {
        Fail(QStringLiteral("Error setting speed: "), speed);
        speedSet = false;
      }
    }
    if (speedSet) {
      if (!FDevice.curTestWrite) {
        const TBurnResult opc = drive->SendOPC();
        if (!opc.Ok())
          Fail(QStringLiteral("Unable to send OPC: "), opc);
      }
      QList<TAudioTrack> tracks;
      for (const TAudioFileInfo &file : std::as_const(FFiles))
        tracks << TAudioTrack{file.m_filename, file.m_artist, file.m_title};
      switch (FDevice.curWriteMode) {
      case TAO: written = WriteTrackAtOnce(*drive, tracks); break;
      case SAO: written = WriteSessionAtOnce(*drive, tracks); break;
      case DAOPQ:
      case DAORawPW: written = WriteDiscAtOnce(*drive, tracks); break;
      }
      if (written) {
        const TBurnResult ejected = drive->Eject();
        if (!ejected.Ok())
          Fail(QStringLiteral("Eject failed: "), ejected);
      }
    }
  }
  {
    // The pointer is withdrawn under the mutex before the drive is destroyed; the other way round,
    // CancelBurn could call into a freed object.
    QMutexLocker lock(&FDriveMutex);
    mp_dvdBurnerGrabber = nullptr;
  }
  // The drive is released and FSucceeded set before the result is sent, so whoever hears bpResult
  // finds both done.
  drive.reset();
  FSucceeded = written;
  Send(bpResult, written ? 1 : 0);
}

} // namespace tavrin
