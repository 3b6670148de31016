/*
 * Collects saved file names under a mutex until UpdatePendingAlbums re-derives their albums in one
 * go. That method works on a copy, so the lock is not held during the database work.
 */
#include "tageditor/QuickTagEditorCache.h"

#include "database/MySQLNullValues.h"
#include "libraryupdate/AlbumDetailUpdate.h"

#include <QMutexLocker>

namespace tavrin {

TQuickTagEditorCache &TQuickTagEditorCache::GetInstance()
{
  static TQuickTagEditorCache instance;
  return instance;
}

void TQuickTagEditorCache::AddToCache(const QString &AFileName)
{
  QMutexLocker lock(&FLock);
  if (!FCacheFileList.contains(AFileName, Qt::CaseSensitive))
    FCacheFileList << AFileName;
}

bool TQuickTagEditorCache::PendingChanges() const
{
  QMutexLocker lock(&FLock);
  return !FCacheFileList.isEmpty();
}

QStringList TQuickTagEditorCache::Files() const
{
  QMutexLocker lock(&FLock);
  return FCacheFileList;
}

bool TQuickTagEditorCache::UpdatePendingAlbums(TAlbumDetailUpdateDataModule &AModule, TAdoConnection &AConnection)
{
  FixMySQLNULLBugs(AConnection);
  // Files() takes the non-recursive mutex itself, so it must not be locked here yet.
  const QStringList files = Files();
  if (files.isEmpty())
    return false;
  // An exception here skips the removal below and keeps the files; a false result does not.
  const bool refreshed = AModule.PerformAlbumUpgrade(files, true, &AConnection);
  QMutexLocker lock(&FLock);
  // Files added while the albums were re-derived stay for the next time.
  for (const QString &file : files)
    FCacheFileList.removeOne(file);
  return refreshed;
}

} // namespace tavrin
