#pragma once

// What the picture browsers' tests listen for: the conditions a browser hands to the track lists with one
// selection event and the times it had them cleared; and a one-colour JPEG for stored pictures.

#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/events/TrackListRequest.h"

#include <QBuffer>
#include <QImage>

namespace tavrin::test {

class TBrowserCastRecorder : public ITavrinEventListener
{
public:
  explicit TBrowserCastRecorder(TTavrinEvent ASelection) : FSelection(ASelection)
  {
    BrowserEventManager().RegisterListener(this);
  }
  ~TBrowserCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("BrowserCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == FSelection)
      Selected << TTrackListRequest::ConditionOf(AValue);
    else if (AEventType == dvgClearFileList)
      ++Clears;
  }
  QList<TSQLCondition> Selected;
  int Clears = 0;

private:
  TTavrinEvent FSelection;
};

inline QByteArray ColourJpeg(QColor AColour, int ASize = 60)
{
  QImage image(ASize, ASize, QImage::Format_RGB32);
  image.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 95);
  return bytes;
}

} // namespace tavrin::test
