#pragma once

// What the track lists share with the track cache: the content limiter of the running query and two flags the
// cache raises. The track lists own the rest of their state; this is the part the database layer reads and sets,
// from the main thread and from its load workers.

#include "core/global/Z9DataTypes.h"

#include <QMutex>
#include <QString>

#include <atomic>

namespace tavrin {

class TVTManager
{
public:
  static TVTManager &GetInstance();

  TQueryContentLimiter Limiter() const;
  void SetLimiter(const TQueryContentLimiter &ALimiter);
  // Switching the limiter off changes nothing else of the record.
  void ClearUseLimiter();

  bool ReadAborted() const { return FReadAborted.load(); }
  void SetReadAborted(bool AValue) { FReadAborted.store(AValue); }
  bool NeedToRefreshAlbumList() const { return FNeedToRefreshAlbumList.load(); }
  void SetNeedToRefreshAlbumList(bool AValue) { FNeedToRefreshAlbumList.store(AValue); }

  // A file date of the track rows as the lists show it; empty for -1 (no date).
  static QString GetFileAgeString(int32_t AFileAge);

private:
  mutable QMutex FLock;
  TQueryContentLimiter FLimiter;
  std::atomic<bool> FReadAborted{false};
  std::atomic<bool> FNeedToRefreshAlbumList{false};
};

} // namespace tavrin
