#pragma once

// The main window's side of the background cache thread: started when the program is idle, stopped (and waited
// for) before a track-cache load or a library job, and let start again at the next idle time afterwards.

#include "database/cache/TrackDataCache.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tavrin {

class TBackgroundCacheThread;

class TBackgroundCacheRunner : public QObject, public TBackgroundCacheControl
{
  Q_OBJECT
public:
  // AShowStatus shows (true) or hides the status-bar item "Caching database items".
  explicit TBackgroundCacheRunner(std::function<void(bool)> AShowStatus, QObject *AParent = nullptr);
  ~TBackgroundCacheRunner() override;

  // At idle time: starts a thread when the cache is in use and no thread object is there.
  void OnIdle();
  void PauseBackgroundCacheThread() override;
  void ResumeBackgroundCacheThread() override;
  TBackgroundCacheThread *Thread() const { return FThread.get(); }

Q_SIGNALS:
  void ThreadEnded();

private:
  void EndHandler(TBackgroundCacheThread *AThread);

  std::function<void(bool)> FShowStatus;
  std::unique_ptr<TBackgroundCacheThread> FThread;
  bool FPaused = false;
};

} // namespace tavrin
