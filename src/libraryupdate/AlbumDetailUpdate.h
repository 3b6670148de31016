#pragma once

#include "core/global/Z9GlobalServices.h"

#include <QList>

#include <QMutex>
#include <QStringList>

namespace tavrin {

class TAdoConnection;
class TManagementDataModule;

// Regroups tracks into albums after their album tags or folders changed: an album whose tracks carry another
// name is renamed or merged, one whose tracks carry several names is split by name, one spread over unrelated
// folders is split by folder, and albums of one name in neighbouring (disc) folders are joined.
//
// Every statement runs on the caller's connection (else the calling thread's own); a transaction the caller
// holds is left to the caller. Calls do not overlap: each holds the module's lock for its whole run.
class TAlbumDetailUpdateDataModule : public IAlbumDetailUpdateDataModule
{
public:
  explicit TAlbumDetailUpdateDataModule(TManagementDataModule &AManagement) : FManagement(AManagement) {}

  // Regroups the albums of the files (full paths). Answers whether the views were asked to refresh.
  bool PerformAlbumUpgrade(const QStringList &AFilelist, bool ARefreshAfterwards, TAdoConnection *ACon = nullptr);
  // The albums of the files of the last call, each once.
  QList<int> AffectedAlbumIDList() const;

private:
  void CollectAffectedIDs(TAdoConnection &ACon, const QStringList &AFiles);
  void RegroupByName(TAdoConnection &ACon, const QList<int> &AAlbums);
  void SplitByFolder(TAdoConnection &ACon, const QList<int> &AAlbums);
  void JoinNeighbours(TAdoConnection &ACon, const QList<int> &AAlbums);
  // Tracks of the old album whose album text is AName (NULL and "" alike) go to the new one.
  void MoveTracksByAlbumName(TAdoConnection &ACon, const QString &AName, int ANewID, int AOldID);
  // An album of that name with tracks in that folder (or a disc folder beside it) other than AExcept; made when
  // there is none.
  int OtherAlbumInFolder(TAdoConnection &ACon, const QString &AName, const QString &AFolder, int AExcept);
  void MoveTracksByPath(TAdoConnection &ACon, const QString &APath, int ANewID, int AOldID);

  TManagementDataModule &FManagement;
  mutable QMutex FLock;
  QList<int> FPictureIDList;
};

} // namespace tavrin
