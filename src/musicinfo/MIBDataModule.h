#pragma once

// The music information's artist rows: the information the artist editor shows and stores (country, years and
// dates, web page, born name, sort order, biography, person or group), the countries, and the typed relations
// between artists. Every statement binds its values; failures reach the caller as exceptions.
//
//   TMIBDataModule mib(connection);
//   TArtistInfoType info = mib.GetArtistInfo(12);     // years -1 and texts empty for an unknown id
//   mib.AddRelationToArtist(12, "Ringo Starr", 6, 7);  // a group member and, reversed, the group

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

class TMIBDataModule
{
public:
  explicit TMIBDataModule(TAdoConnection &AConnection) : FCon(AConnection) {}

  // The id of the country of that name; a missing one is added (the empty name too).
  int GetCountryID(const QString &ACountry);
  // Every country name, ordered.
  QStringList CountryNames();
  // The id of the artist of that name; -1 when there is none, unless ACreate adds it (its name as its sort
  // order, the empty country).
  int GetArtistID(const QString &AArtist, bool ACreate);

  TArtistInfoType GetArtistInfo(int AArtistID);
  // Writes everything but the read-only counters; a missing country is added.
  void UpdateArtistInfo(int AArtistID, const TArtistInfoType &AInfo);
  // Carries the sort order into the rows of the tracks whose only artist this is (their file time renewed so
  // that the next scan compares them with their files).
  void UpdateArtistSortOrderInDetail(int AArtistID, const QString &ASortOrder);

  // The names of the artist's list of that type.
  QStringList GetRelatedArtists(int AArtistID, int AType);
  // Deletes the artist's rows of the type and, unless AReverseType is -1, the rows of other artists that name
  // this one with the reverse type.
  void DeleteRelationsForArtistByType(int AArtistID, int AType, int AReverseType);
  // Adds the related artist (made an artist when it is none) to the artist's list of the type and, unless
  // AReverseType is -1, this artist to its list of the reverse type; a row that exists is not added again.
  void AddRelationToArtist(int AArtistID, const QString &AName, int AType, int AReverseType);

private:
  void AddRelationRow(int AArtistID, int ARelatedID, int AType);

  TAdoConnection &FCon;
};

} // namespace tavrin
