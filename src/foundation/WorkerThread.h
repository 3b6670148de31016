#pragma once

// A QThread whose end ThreadSanitizer sees. Qt ends a thread, wakes the threads waiting for it and delivers queued
// calls inside its own library, which a ThreadSanitizer build does not instrument: without these marks every field
// a worker wrote would count as racing with the reads made after wait() or in a queued call. Other builds get a
// plain QThread and marks that are no code.

#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// In the runtime, not in GCC 12's header.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace tavrin {

// What a thread did before HandOff(key) is seen by a thread after its TakeOver(key), for hand-offs made by Qt.
inline void HandOff([[maybe_unused]] const void *AKey)
{
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void *>(AKey));
#endif
}

inline void TakeOver([[maybe_unused]] const void *AKey)
{
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void *>(AKey));
#endif
}

namespace detail {

inline char gQueuedCallKey = 0;
inline char gQueuedCallDoneKey = 0;

// The call as Qt keeps it. Qt builds its own copy of the function in the worker and the receiver's thread reads
// it, so the hand-off is marked after each copy is made and taken before anything of it is read. Either thread
// may free it last (Qt counts its references inside its library), so the end of the call is marked too.
template <typename F> struct TQueuedCall
{
  F Function;
  explicit TQueuedCall(F AFunction) : Function(std::move(AFunction)) { HandOff(&gQueuedCallKey); }
  TQueuedCall(const TQueuedCall &AOther) : Function(AOther.Function) { HandOff(&gQueuedCallKey); }
  TQueuedCall(TQueuedCall &&AOther) noexcept : Function(std::move(AOther.Function)) { HandOff(&gQueuedCallKey); }
  TQueuedCall &operator=(const TQueuedCall &) = delete;
  ~TQueuedCall() { TakeOver(&gQueuedCallDoneKey); }
  void operator()()
  {
    TakeOver(&gQueuedCallKey);
    Function();
    HandOff(&gQueuedCallDoneKey);
  }
};

} // namespace detail

// QMetaObject::invokeMethod(AReceiver, AFunction, Qt::QueuedConnection), for a call that a worker hands to the
// receiver's thread: the call sees what the worker did before.
template <typename F> void InvokeQueued(QObject *AReceiver, F AFunction)
{
  QMetaObject::invokeMethod(AReceiver, detail::TQueuedCall<F>(std::move(AFunction)), Qt::QueuedConnection);
}

// QMetaObject::invokeMethod(AReceiver, AFunction, Qt::BlockingQueuedConnection), for a worker that waits for the
// receiver's thread to run AFunction: the call sees what the worker did before, and the worker what the call did
// (Qt frees its copy of the call on either thread, after the call's end is marked).
template <typename F> void InvokeBlocking(QObject *AReceiver, F AFunction)
{
  QMetaObject::invokeMethod(AReceiver, detail::TQueuedCall<F>(std::move(AFunction)), Qt::BlockingQueuedConnection);
  TakeOver(&detail::gQueuedCallDoneKey);
}

class TWorkerThread : public QThread
{
public:
  explicit TWorkerThread(QObject *AParent = nullptr) : QThread(AParent)
  {
    // Emitted by the thread itself after run(), before Qt wakes the waiters. What Qt does in the thread after
    // this (its own bookkeeping on the thread object, then the wake-up) is ordered by Qt's own locks, which
    // ThreadSanitizer does not see; it would count the waiter's deletion of the object as racing with it, so the
    // rest of the thread's accesses are not tracked.
    connect(
        this, &QThread::finished, this,
        [this] {
          HandOff(this);
#if defined(__SANITIZE_THREAD__)
          // Ended when the thread exits, after Qt is done with it.
          struct TIgnoreToTheEnd
          {
            TIgnoreToTheEnd() { __tsan_ignore_thread_begin(); }
            ~TIgnoreToTheEnd() { __tsan_ignore_thread_end(); }
          };
          thread_local TIgnoreToTheEnd ignore;
          (void)ignore;
#endif
        },
        Qt::DirectConnection);
  }

  // QThread::wait, after which what the thread did is seen.
  bool wait(QDeadlineTimer ADeadline = QDeadlineTimer(QDeadlineTimer::Forever))
  {
    const bool ended = QThread::wait(ADeadline);
    if (ended)
      TakeOver(this);
    return ended;
  }
  bool wait(unsigned long ATime) { return wait(QDeadlineTimer(ATime)); }
};

// A worker that runs one function: a reader of a pool inside a worker, a check that reports by its end. The owner
// hears the end by QThread::finished (queued to its thread) and reads the result after wait().
class TFunctionThread : public TWorkerThread
{
public:
  explicit TFunctionThread(std::function<void()> ARun, QObject *AParent = nullptr)
      : TWorkerThread(AParent), FRun(std::move(ARun))
  {
  }
  ~TFunctionThread() override { wait(); }
  TFunctionThread(const TFunctionThread &) = delete;
  TFunctionThread &operator=(const TFunctionThread &) = delete;

protected:
  void run() override { FRun(); }

private:
  std::function<void()> FRun;
};

} // namespace tavrin
