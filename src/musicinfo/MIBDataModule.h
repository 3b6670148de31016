#pragma once

// The music information's artist rows: the information the artist editor shows and stores (country, years and
// dates, web page, born name, sort order, biography, person or group), the countries, and the typed relations
// between artists. Every statement binds its values; failures reach the caller as exceptions.
//
//   TMIBDataModule mib(connection);
//   TArtistInfoType info = mib.GetArtistInfo(12);     // years -1 and texts empty for an unknown id
//   mib.AddRelationToArtist(12, "Ringo Starr", 6, 7);  // a group member and, reversed, the group

#include "services/musicinfo/data/MIBDataOperations.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class TAdoConnection;

// The information of one artist as the editor moves it.
struct TArtistInfoType
{
  QString Country;
  QString BornName;
  int FormedYear = -1;  // -1: none stored
  int DisbandedYear = -1;
  QString FormedDate;  // "MMDD", empty when none
  QString DisbandedDate;
  QString WebPage;
  QString Biography;
  bool IsArtist = false;  // a person; false for a group
  QString SortOrder;
  int TotalItems = 0;  // read only
  int AvgRating = 0;
  bool IsFavourite = false;
};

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

  // Every country name, ordered.
  QStringList CountryNames();

  TArtistInfoType GetArtistInfo(int AArtistID);
  // Writes everything but the read-only counters; a missing country is added.
  void UpdateArtistInfo(int AArtistID, const TArtistInfoType &AInfo);
  // Carries the sort order into the rows of the tracks whose only artist this is (their file time renewed so
  // that the next scan compares them with their files).
  void UpdateArtistSortOrderInDetail(int AArtistID, const QString &ASortOrder);

private:
  TAdoConnection &FCon;
};

} // namespace tavrin
