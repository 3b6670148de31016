#include "core/TavrinBaseEventManager.h"

#include <QMutexLocker>

#include <algorithm>

namespace tavrin {

const char *TavrinEventName(int event)
{
  static const char *const names[] = {
#define TAVRIN_EVENT_NAME(name) #name,
      TAVRIN_EVENTS(TAVRIN_EVENT_NAME)
#undef TAVRIN_EVENT_NAME
  };
  static_assert(std::size(names) == TavrinEventCount);
  return event >= 0 && event < TavrinEventCount ? names[event] : nullptr;
}

void TTavrinBaseEventManager::RegisterListener(ITavrinEventListener *AListener)
{
  if (!AListener)
    return;
  QMutexLocker lock(&FLock);
  FRegisteredListeners.push_back(AListener);
}

void TTavrinBaseEventManager::UnregisterListener(const QString &AListenerName)
{
  QMutexLocker lock(&FLock);
  const auto it = std::find_if(FRegisteredListeners.begin(), FRegisteredListeners.end(),
                               [&](ITavrinEventListener *l) { return l->ListenerUniqueID() == AListenerName; });
  if (it != FRegisteredListeners.end())
    FRegisteredListeners.erase(it);
}

void TTavrinBaseEventManager::UnregisterAllListeners()
{
  QMutexLocker lock(&FLock);
  FRegisteredListeners.clear();
}

int TTavrinBaseEventManager::ListenerCount() const
{
  QMutexLocker lock(&FLock);
  return static_cast<int>(FRegisteredListeners.size());
}

ITavrinEventListener *TTavrinBaseEventManager::ListenerAt(int index) const
{
  QMutexLocker lock(&FLock);
  return index < static_cast<int>(FRegisteredListeners.size()) ? FRegisteredListeners[static_cast<size_t>(index)]
                                                                : nullptr;
}

void TTavrinBaseEventManager::CastNotification(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  const QVariant value = AValue; // listeners may change what the caller passed by reference
  if (!FEnabled.load())
    return;
  // The count is read once, so a listener registered during the cast does not hear it. A listener removed
  // during the cast shortens the list; the loop stops at its new end instead of reading past it.
  const int count = ListenerCount();
  for (int i = 0; i < count; ++i) {
    ITavrinEventListener *listener = ListenerAt(i);
    if (!listener)
      break;
    listener->OnTavrinEvent(AEventType, value, AObject);
  }
}

TTavrinApplicationEventManager &ApplicationEventManager()
{
  static TTavrinApplicationEventManager manager;
  return manager;
}

TTavrinBrowserEventManager &BrowserEventManager()
{
  static TTavrinBrowserEventManager manager;
  return manager;
}

TTavrinMIBEventManager &MIBEventManager()
{
  static TTavrinMIBEventManager manager;
  return manager;
}

} // namespace tavrin
