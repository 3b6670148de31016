#pragma once

// The data disc burn: a worker that builds the ISO 9660/Joliet image of an image tree and writes it in one track
// on the drive of a drive record, reporting its steps as progress codes and leaving its error text in the
// session's BurnErrorString (and in ErrorText). A failure building the tree or the image leaves its text too.

#include "foundation/WorkerThread.h"
#include "platform/disc/BurnerDrive.h"
#include "services/discs/burn/BurnProgress.h"
#include "services/discs/burn/DeviceSearcher.h"
#include "services/discs/burn/DeviceStruct.h"
#include "services/discs/burn/ImageDoc.h"

#include <QObject>
#include <QString>

namespace tavrin {

namespace disc {
class TIsoTree;
}

class TDataBurningThread : public TWorkerThread
{
  Q_OBJECT
public:
  explicit TDataBurningThread(TDriveSource ASource = DefaultDriveSource(), QObject *AParent = nullptr);
  ~TDataBurningThread() override;

  // The tree is read during the run; it must live until the thread has ended.
  void SetDoc(const TImageDoc *ADoc) { m_doc = ADoc; }
  void SetDevice(const TDeviceStruct &ADevice) { FDevice = ADevice; }

  bool Succeeded() const { return FSucceeded; }
  QString ErrorText() const { return FExceptionText; }

Q_SIGNALS:
  void Progress(int ACode, qint64 AValue, const QString &AText);

protected:
  void run() override;

private:
  void Send(int ACode, std::int64_t AValue, const QString &AText = QString());
  void Fail(const QString &APrefix, const disc::TBurnResult &AResult);
  bool BuildTree(disc::TIsoTree &ATree);
  bool Write(disc::TBurnerDrive &ADrive, disc::TIsoTree &ATree);

  TDriveSource FSource;
  TDeviceStruct FDevice;
  const TImageDoc *m_doc = nullptr;
  bool FSucceeded = false;
  QString FExceptionText;
};

} // namespace tavrin
