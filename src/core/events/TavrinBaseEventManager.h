#pragma once

#include "core/events/TavrinEventListener.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

namespace tavrin {

// Hands each cast event to its registered listeners in registration order. A listener hears it at once, in the
// caller's thread, unless it is a QObject living in another thread (a window hearing a worker's cast): that one
// hears it queued, on its own thread. The list does not own its listeners: a listener unregisters itself before
// it is destroyed.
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

  // Delivers the event to the listeners registered when the cast starts and still registered when their turn
  // comes. A listener that raises ends the cast. A disabled manager drops the event (it is not queued).
  // A listener on another thread gets the object as a guarded pointer: nothing once the sender has freed it.
  void CastNotification(TTavrinEvent AEventType, const QVariant &AValue = QVariant(-1), QObject *AObject = nullptr);

  bool Enabled() const { return FEnabled.load(); }
  void SetEnabled(bool value) { FEnabled.store(value); }

private:
  struct TEntry
  {
    ITavrinEventListener *Listener;
    quint64 Serial; // tells two registrations of one listener apart
  };
  // Shared with queued deliveries, which may run after the manager is gone.
  struct TList
  {
    bool Contains(quint64 serial) const;

    mutable QMutex Lock; // guards each single access to the list, not a whole cast
    std::vector<TEntry> Entries;
    quint64 NextSerial = 0;
  };

  std::shared_ptr<TList> FList = std::make_shared<TList>();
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
