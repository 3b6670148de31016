#pragma once

#include "core/TavrinEventListener.h"

#include <QMutex>

#include <atomic>
#include <vector>

namespace tavrin {

// Hands each cast event to its registered listeners at once, in registration order, in the caller's thread.
// The list does not own its listeners: a listener unregisters itself before it is destroyed.
class TTavrinBaseEventManager
{
public:
  TTavrinBaseEventManager() = default;
  virtual ~TTavrinBaseEventManager() = default;
  TTavrinBaseEventManager(const TTavrinBaseEventManager &) = delete;
  TTavrinBaseEventManager &operator=(const TTavrinBaseEventManager &) = delete;

  // Registering a listener twice makes it hear every event twice.
  void RegisterListener(ITavrinEventListener *AListener);
  // Removes the first listener whose id equals the text exactly; nothing when none does.
  void UnregisterListener(const QString &AListenerName);
  void UnregisterAllListeners();
  int ListenerCount() const;

  // Delivers the event to the listeners registered when the cast starts. A listener that raises ends the cast.
  // A disabled manager drops the event (it is not queued).
  void CastNotification(TTavrinEvent AEventType, const QVariant &AValue = QVariant(-1), QObject *AObject = nullptr);

  bool Enabled() const { return FEnabled.load(); }
  void SetEnabled(bool value) { FEnabled.store(value); }

private:
  ITavrinEventListener *ListenerAt(int index) const;

  mutable QMutex FLock; // guards each single access to the list, not a whole cast
  std::vector<ITavrinEventListener *> FRegisteredListeners;
  std::atomic<bool> FEnabled{true};
};

// Application-wide kinds (he, pu, some pl): the main window and the browser frame listen here.
class TTavrinApplicationEventManager : public TTavrinBaseEventManager
{
};
// View kinds (dvg, qf, art, alb, cbf, dev, qbf, most pl and mib): the browser frame and the views listen here.
class TTavrinBrowserEventManager : public TTavrinBaseEventManager
{
};
// Only mibRefresh is cast here.
class TTavrinMIBEventManager : public TTavrinBaseEventManager
{
};

// The three process-wide managers; each is made on first use and lives until the process ends.
TTavrinApplicationEventManager &ApplicationEventManager();
TTavrinBrowserEventManager &BrowserEventManager();
TTavrinMIBEventManager &MIBEventManager();

} // namespace tavrin
