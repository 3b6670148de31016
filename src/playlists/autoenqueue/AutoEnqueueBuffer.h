#pragma once

// The auto-enqueue buffer of the play queue: when a track changes or automatic enqueueing is forced, and the end
// mode is not "stop", the played entries beyond those kept are trimmed and, when fewer upcoming entries than the
// setting asks for follow the active one, one worker is started for the missing number. Its tracks are appended
// to the queue in the main thread; its error stays in the notice bar until clicked. The play-queue view owns one.

#include "core/events/TavrinEventListener.h"
#include "platform/ado/AdoTypes.h"
#include "services/playlists/AutoEnqueueWorker.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QWidget;

namespace tavrin {

class TPLSDataModule;
class TTavrinSession;

class TAutoEnqueueBuffer : public QObject, public ITavrinEventListener
{
  Q_OBJECT

public:
  // ATrim: the view's trimming of the played entries; ANoticeParent: where the notice bar lives.
  TAutoEnqueueBuffer(TPLSDataModule &AModule, TTavrinSession *ASession, std::function<void()> ATrim,
                     QWidget *ANoticeParent);
  ~TAutoEnqueueBuffer() override;

  QString ListenerUniqueID() const override { return FID; }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

  // The connection the worker opens (by default the main connection's).
  void SetConnectParams(std::function<TAdoConnectParams()> AParams) { FParams = std::move(AParams); }
  // The request from the settings and the active entry, for AMaximum tracks.
  TAutoEnqueueRequest MakeRequest(int AMaximum) const;

  void AutoAdjustList();
  void Start(int AMaximum);
  bool Running() const { return FThread != nullptr; }
  // Stops a running worker without waiting for its end; nothing of it reaches the queue.
  void Kill();
  QLabel *NoticeBar() const { return FNotice; }

Q_SIGNALS:
  // A run ended (its rows appended, or its error shown).
  void Finished();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void Chosen(const std::vector<TPLSTrackRow> &ARows);
  void Failed(const QString &AText);
  void Ended();
  TTavrinSession &Session() const;

  TPLSDataModule &FModule;
  TTavrinSession *FSession;
  std::function<void()> FTrim;
  std::function<TAdoConnectParams()> FParams;
  QString FID;
  QPointer<TAutoEnqueueThread> FThread;
  QLabel *FNotice = nullptr;
  QString FError;
};

} // namespace tavrin
