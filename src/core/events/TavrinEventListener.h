#pragma once

#include "core/events/TavrinEvent.h"

#include <QString>
#include <QVariant>

class QObject;

namespace tavrin {

// What the main window, the browser frame and every view implement to hear the event managers.
class ITavrinEventListener
{
public:
  virtual ~ITavrinEventListener() = default;
  // The text a listener unregisters by: a new GUID text for the browser frame and each view, empty for the
  // main window.
  virtual QString ListenerUniqueID() const = 0;
  // One event. AObject stays owned by the sender and is valid only during the call.
  virtual void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) = 0;
};

} // namespace tavrin
