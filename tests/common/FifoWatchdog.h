#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin::test {

// Runs AJob, which may read the FIFO AFifo. When the job has not ended after ASeconds, a writer opens and
// closes the FIFO again and again until it has (each time a reader blocked on it is released with an end of
// file), so that a job that hangs there fails its test instead of hanging the suite. Answers whether it hung.
inline bool HungOnFifo(const QString &AFifo, const std::function<void()> &AJob, int ASeconds = 60)
{
  std::mutex lock;
  std::condition_variable ended;
  bool done = false, hung = false;
  const QByteArray path = QFile::encodeName(AFifo);
  std::thread watchdog([&] {
    std::unique_lock guard(lock);
    if (ended.wait_for(guard, std::chrono::seconds(ASeconds), [&] { return done; }))
      return;
    hung = true;
    while (!ended.wait_for(guard, std::chrono::milliseconds(100), [&] { return done; })) {
      const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0)
        ::close(fd);
    }
  });
  AJob();
  {
    std::lock_guard guard(lock);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
  return hung;
}

} // namespace tavrin::test
