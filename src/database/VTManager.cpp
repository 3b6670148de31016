#include "database/VTManager.h"

#include "core/helpers/QWJClassHelper.h"

namespace tavrin {

TVTManager &TVTManager::GetInstance()
{
  static TVTManager instance;
  return instance;
}

TQueryContentLimiter TVTManager::Limiter() const
{
  QMutexLocker lock(&FLock);
  return FLimiter;
}

void TVTManager::SetLimiter(const TQueryContentLimiter &ALimiter)
{
  QMutexLocker lock(&FLock);
  FLimiter = ALimiter;
}

void TVTManager::ClearUseLimiter()
{
  QMutexLocker lock(&FLock);
  FLimiter.UseLimiter = false;
}

QString TVTManager::GetFileAgeString(int32_t AFileAge)
{
  return TQWJClassHelper::GetFileAgeString(AFileAge);
}

} // namespace tavrin
