#pragma once

// The music information's artist rows as the artist editor stores them: the data operations of the service layer
// (the artist's information, the countries, the typed relations) with the editor's own. Every statement binds its
// values; failures reach the caller as exceptions.
//
//   TMIBDataModule mib(connection);
//   TArtistInfoType info = mib.GetArtistInfo(12);     // years -1 and texts empty for an unknown id
//   mib.AddRelationToArtist(12, "Ringo Starr", 6, 7);  // a group member and, reversed, the group

#include "services/musicinfo/data/MIBDataOperations.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class TAdoConnection;

// A relation kind: the list of the artist it fills and the kind of the reverse row (-1: none).
struct TArtistRelationKind
{
  int Type;
  int ReverseType;
};

// The data operations of the service layer, with the artist editor's own.
class TMIBDataModule : public TMIBDataOperations
{
public:
  explicit TMIBDataModule(TAdoConnection &AConnection) : TMIBDataOperations(AConnection), FCon(AConnection) {}

  // Carries the sort order into the rows of the tracks whose only artist this is (their file time renewed so
  // that the next scan compares them with their files).
  void UpdateArtistSortOrderInDetail(int AArtistID, const QString &ASortOrder);

private:
  TAdoConnection &FCon;
};

} // namespace tavrin
