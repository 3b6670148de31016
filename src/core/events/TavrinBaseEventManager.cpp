#include "core/events/TavrinBaseEventManager.h"

#include "base/Exception.h"
#include "foundation/Journal.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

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

bool TTavrinBaseEventManager::TList::Contains(quint64 serial) const
{
  QMutexLocker lock(&Lock);
  return std::any_of(Entries.begin(), Entries.end(), [&](const TEntry &e) { return e.Serial == serial; });
}

void TTavrinBaseEventManager::RegisterListener(ITavrinEventListener *AListener)
{
  if (!AListener)
    return;
  QMutexLocker lock(&FList->Lock);
  FList->Entries.push_back({AListener, FList->NextSerial++});
}

void TTavrinBaseEventManager::UnregisterListener(const QString &AListenerName)
{
  QMutexLocker lock(&FList->Lock);
  auto &entries = FList->Entries;
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const TEntry &e) { return e.Listener->ListenerUniqueID() == AListenerName; });
  if (it != entries.end())
    entries.erase(it);
}

void TTavrinBaseEventManager::UnregisterAllListeners()
{
  QMutexLocker lock(&FList->Lock);
  FList->Entries.clear();
}

int TTavrinBaseEventManager::ListenerCount() const
{
  QMutexLocker lock(&FList->Lock);
  return static_cast<int>(FList->Entries.size());
}

void TTavrinBaseEventManager::CastNotification(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject)
{
  const QVariant value = AValue; // listeners may change what the caller passed by reference
  if (!FEnabled.load())
    return;
  // The listeners of this cast are those registered when it starts; one registered meanwhile hears the next
  // cast only, and one removed meanwhile (perhaps freed) is skipped when its turn comes.
  std::vector<TEntry> snapshot;
  {
    QMutexLocker lock(&FList->Lock);
    snapshot = FList->Entries;
  }
  for (const TEntry &entry : snapshot) {
    if (!FList->Contains(entry.Serial))
      continue;
    QObject *target = dynamic_cast<QObject *>(entry.Listener);
    if (!target || target->thread() == QThread::currentThread()) {
      entry.Listener->OnTavrinEvent(AEventType, value, AObject);
      continue;
    }
    // A window hears a worker's cast on its own thread. The call is dropped when the listener is freed (its
    // QObject is the call's context) or unregistered before it runs.
    QMetaObject::invokeMethod(
        target,
        [list = FList, entry, AEventType, value, object = QPointer<QObject>(AObject)] {
          if (!list->Contains(entry.Serial))
            return;
          try {
            entry.Listener->OnTavrinEvent(AEventType, value, object.data());
          } catch (const Exception &e) {
            AddToLog(QStringLiteral("General Error: %1 (%2)").arg(e.Message(), e.ClassName()), elError);
          } catch (const std::exception &e) {
            AddToLog(QStringLiteral("General Error: %1").arg(QString::fromUtf8(e.what())), elError);
          } catch (...) {
            AddToLog(QStringLiteral("General Error: unknown exception"), elError);
          }
        },
        Qt::QueuedConnection);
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
