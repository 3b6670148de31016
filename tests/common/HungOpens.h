#pragma once

#include "platform/audio/AudioDecoderTesting.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavrin::test {

// Stands for a file system that does not answer: the open of a file whose name holds "hung" waits until it is
// released (ten seconds at most, so that an open on the main thread fails the test instead of hanging it).
// Every open made on the main thread is recorded.
class THungOpens
{
public:
  THungOpens()
  {
    SetAudioDecoderOpenHook([this](const QString &AName) {
      std::unique_lock lock(FMutex);
      if (QThread::currentThread() == QCoreApplication::instance()->thread())
        FOnMainThread << AName;
      if (!AName.contains(QLatin1String("hung")))
        return;
      ++FWaiting;
      FCond.wait_for(lock, std::chrono::seconds(10), [this] { return FReleased; });
      --FWaiting;
      FCond.notify_all();
    });
  }
  ~THungOpens()
  {
    Release();
    std::unique_lock lock(FMutex);
    FCond.wait_for(lock, std::chrono::seconds(10), [this] { return FWaiting == 0; });
    lock.unlock();
    SetAudioDecoderOpenHook(nullptr);
  }
  THungOpens(const THungOpens &) = delete;
  THungOpens &operator=(const THungOpens &) = delete;
  void Release()
  {
    std::lock_guard lock(FMutex);
    FReleased = true;
    FCond.notify_all();
  }
  int Waiting()
  {
    std::lock_guard lock(FMutex);
    return FWaiting;
  }
  QStringList OnMainThread()
  {
    std::lock_guard lock(FMutex);
    return FOnMainThread;
  }

private:
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FReleased = false;
  int FWaiting = 0;
  QStringList FOnMainThread;
};

} // namespace tavrin::test
