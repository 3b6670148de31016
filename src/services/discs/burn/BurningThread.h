#pragma once

// The audio CD burn: a worker that writes a list of WAV files onto the CD of a drive in the write mode of the drive
// record (track at once, session at once, disc at once with CD-TEXT), reporting its steps as progress codes and
// leaving its error text in the session's BurnErrorString (and in ErrorText). Cancelling stops the running write
// from the window's thread; the burn then fails without a text.

#include "foundation/WorkerThread.h"
#include "platform/disc/BurnerDrive.h"
#include "services/discs/burn/BurnProgress.h"
#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/DeviceStruct.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

namespace tavrin {

struct TAudioFileInfo
{
  QString m_filename;
  QString m_title;
  QString m_artist;
  int m_duration = 0; // seconds
  bool m_is_accepted = true;
};

class TBurningThread : public TWorkerThread
{
  Q_OBJECT
public:
  explicit TBurningThread(TDriveSource ASource = DefaultDriveSource(), QObject *AParent = nullptr);
  ~TBurningThread() override;

  void SetDevice(const TDeviceStruct &ADevice) { FDevice = ADevice; }
  void SetFiles(const QList<TAudioFileInfo> &AFiles) { FFiles = AFiles; }
  // From the window's thread while the burn runs.
  void CancelBurn();

  int CurrentFile() const { return FCurrentFiles; }
  int TotalFiles() const { return FTotalFiles; }
  // After the end: true when the write succeeded; the failure's text (empty for a cancel).
  bool Succeeded() const { return FSucceeded; }
  QString ErrorText() const { return FExceptionText; }

Q_SIGNALS:
  void Progress(int ACode, qint64 AValue, const QString &AText);

protected:
  void run() override;

private:
  void Send(int ACode, std::int64_t AValue, const QString &AText = QString());
  // A failure's text: APrefix and the drive's text; stored for the session.
  void Fail(const QString &APrefix, const disc::TBurnResult &AResult);
  bool WriteTrackAtOnce(disc::TBurnerDrive &ADrive, const QList<disc::TAudioTrack> &ATracks);
  bool WriteSessionAtOnce(disc::TBurnerDrive &ADrive, const QList<disc::TAudioTrack> &ATracks);
  bool WriteDiscAtOnce(disc::TBurnerDrive &ADrive, const QList<disc::TAudioTrack> &ATracks);

  TDriveSource FSource;
  TDeviceStruct FDevice;
  QList<TAudioFileInfo> FFiles;
  std::atomic<bool> FCancel{false};
  std::atomic<int> FCurrentFiles{0};
  std::atomic<int> FTotalFiles{0};
  bool FSucceeded = false;
  QString FExceptionText;
  QMutex FDriveMutex; // the drive that CancelBurn reaches
  disc::TBurnerDrive *mp_dvdBurnerGrabber = nullptr;
};

} // namespace tavrin
