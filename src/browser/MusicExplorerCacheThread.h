#pragma once

// Fills the music explorer cache in the background, at idle priority, soon after start-up and again after the
// explorer filter changed, so that the first expansion of a large root does not wait for the database.

#include "core/events/TavrinEventListener.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "foundation/WorkerThread.h"

#include <QThread>

#include <functional>
#include <memory>

namespace tavrin {

// Tells the main thread that a cache thread ended (whether or not it filled every type): a node that waited for a
// type the thread did not fill builds its children without the cache.
class TMusicExplorerCacheThreadSignals : public QObject
{
  Q_OBJECT

Q_SIGNALS:
  void Ended();
};
TMusicExplorerCacheThreadSignals &MusicExplorerCacheThreadSignals();

class TMusicExplorerCacheThread : public TWorkerThread
{
  Q_OBJECT

public:
  // AContext carries the explorer settings, read in the main thread; the thread opens a connection of its own.
  explicit TMusicExplorerCacheThread(TExplorerContext AContext, QObject *AParent = nullptr);

protected:
  // The kept types in their order, until told to stop (looked at between two queries) or the program closes.
  void run() override;

private:
  TExplorerContext FContext;
};

// What the main window does with the thread: starts it at idle while the cache is not filled, stops it and
// lets the next idle start a new one when the filter changes, drops a finished one when the database changes,
// and stops it at shut-down. Main thread only. The session's MusicExplorerCacheThreadActive says whether one runs.
class TMusicExplorerCacheThreadOwner : public ITavrinEventListener
{
public:
  // AContextOf gives the settings of a new thread (TExplorerContext::FromSession in the program).
  explicit TMusicExplorerCacheThreadOwner(std::function<TExplorerContext()> AContextOf);
  ~TMusicExplorerCacheThreadOwner() override;

  // From the application's idle handler: starts a thread when the program has loaded, none is held and the
  // cache is not filled. Answers whether it started one.
  bool StartIfIdle();
  // Tells the thread to stop and waits for it (at most the query that runs), then frees it.
  void Stop();
  TMusicExplorerCacheThread *Thread() const { return FThread.get(); }

  QString ListenerUniqueID() const override { return QStringLiteral("MusicExplorerCacheThreadOwner"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;

private:
  std::function<TExplorerContext()> FContextOf;
  std::unique_ptr<TMusicExplorerCacheThread> FThread;
};

} // namespace tavrin
