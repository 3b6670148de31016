/*
 * Holds the state that threads share while rows are written: the affected track ids and artist
 * names and a few last values. Each accessor here locks FLock for itself, and the mutex is not
 * recursive, so none may be called with it held. Getters return copies, which callers can walk
 * without the lock.
 */
#include "libraryupdate/ManagementDataModule.h"

#include "foundation/IntegerList.h"
#include "core/global/Z9Global.h"

namespace tavrin {

TManagementDataModule::TManagementDataModule() : FAffectedAlbumIDs(std::make_unique<TIntegerList>()) {}

// Defaulted here because the header only forward-declares TIntegerList, and unique_ptr needs the
// complete type to delete it.
TManagementDataModule::~TManagementDataModule() = default;

QList<int> TManagementDataModule::AffectedIDs() const
{
  QMutexLocker lock(&FLock);
  return FAffectedIDs;
}

void TManagementDataModule::AddAffectedID(int AID)
{
  QMutexLocker lock(&FLock);
  FAffectedIDs.append(AID);
}

void TManagementDataModule::ClearAffectedIDs()
{
  QMutexLocker lock(&FLock);
  FAffectedIDs.clear();
}

QStringList TManagementDataModule::AffectedArtistsList() const
{
  QMutexLocker lock(&FLock);
  return FAffectedArtistsList;
}

void TManagementDataModule::AddAffectedArtist(const QString &AArtist)
{
  QMutexLocker lock(&FLock);
  if (!FAffectedArtistsList.contains(AArtist, Qt::CaseInsensitive))
    FAffectedArtistsList.append(AArtist);
}

void TManagementDataModule::ClearAffectedArtistList()
{
  QMutexLocker lock(&FLock);
  FAffectedArtistsList.clear();
}

int TManagementDataModule::MultipleArtistCount() const
{
  QMutexLocker lock(&FLock);
  return FMultipleArtistCount;
}

QString TManagementDataModule::LastAffectedArtistName() const
{
  QMutexLocker lock(&FLock);
  return FLastAffectedArtistName;
}

int TManagementDataModule::LastAddedAlbumID() const
{
  QMutexLocker lock(&FLock);
  return FLastAddedAlbumID;
}

void TManagementDataModule::SetLastAddedAlbumID(int AValue)
{
  QMutexLocker lock(&FLock);
  FLastAddedAlbumID = AValue;
}

TManagementDataModule *MMDM()
{
  // The cast is unchecked: it relies on the global object holding a TManagementDataModule.
  return static_cast<TManagementDataModule *>(Glo()->MMDM());
}

} // namespace tavrin
