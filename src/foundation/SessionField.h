#pragma once

// A value shared between threads, for the session and the tag library's session values.

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <type_traits>
#include <utility>

namespace tavrin {

namespace detail {

// A session value shared between threads: atomic when it fits, otherwise guarded and copied out.
template <typename T, bool Atomic = std::is_arithmetic_v<T> || std::is_enum_v<T>>
class TSessionField
{
public:
  explicit TSessionField(T start) : FValue(start) {}
  T Get() const { return FValue.load(std::memory_order_relaxed); }
  void Set(T value) { FValue.store(value, std::memory_order_relaxed); }

private:
  std::atomic<T> FValue;
};

template <typename T>
class TSessionField<T, false>
{
public:
  explicit TSessionField(T start) : FValue(std::move(start)) {}
  T Get() const
  {
    QMutexLocker lock(&FLock);
    return FValue;
  }
  void Set(const T &value)
  {
    QMutexLocker lock(&FLock);
    FValue = value;
  }

private:
  mutable QMutex FLock;
  T FValue;
};

} // namespace detail

} // namespace tavrin
