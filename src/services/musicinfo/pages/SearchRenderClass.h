#pragma once

// The XML behind the search page: the artists, albums, genres, publishers, countries, years and tracks that a
// search text matches, each kind in a section of its own, the large kinds paged, and on the first page the
// artists, albums and publishers that match but have no tracks. The search type's bits choose the sections.
//
// The text is matched as the caller gives it: a leading and a trailing "%" are wildcards, every other character
// (a "%", "_", "[" or backslash among them) stands for itself, on every engine, ignoring case. The text is always
// a bound value.
//
//   QString xml = TSearchRenderClass::GetSearchXMLData("%abb%", stAll, "UTF-8", 20, 1, TempFolder(), &connection);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QStringList>
#include <functional>
#include <QVariantList>

namespace tavrin {

enum TMIBSearchBits : int {
  stArtists = 1,
  stAlbums = 2,
  stGenres = 4,
  stLabels = 8,
  stYears = 16,  // alone only
  stCountries = 32,
  stTracks = 64,
  stAll = stArtists | stAlbums | stGenres | stLabels | stCountries | stTracks
};

class TSearchRenderClass : public TAbstractRenderClass
{
public:
  TSearchRenderClass(const QString &ACharSet, TAdoConnection *AConnection, bool AUseSortOrder);

  // The whole page; publisher logos go into ATempPath. AUseSortOrder: names and order from the sort-order
  // columns. Query failures reach the caller.
  static QString GetSearchXMLData(const QString &ASearchString, int ASearchType, const QString &ACharSet, int PageSize,
                                  int PageID, const QString &ATempPath, TAdoConnection *AConnection,
                                  bool AUseSortOrder);
  static QString GetSearchXMLData(const QString &ASearchString, int ASearchType, const QString &ACharSet, int PageSize,
                                  int PageID, const QString &ATempPath, TAdoConnection *AConnection = nullptr);

  // The LIKE value of a search text on the connection's engine (see above).
  QString BoundPattern(const QString &ASearchString) const;

  void AddArtists(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID);
  void AddAlbums(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID);
  void AddGenres(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID);
  void AddLabels(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID);
  void AddCountries(const QString &ASearchString, QStringList &AResDoc);
  void AddYears(QStringList &AResDoc);
  void AddTracks(const QString &ASearchString, QStringList &AResDoc, int PageSize, int PageID);

  void SetTempPath(const QString &APath);

private:
  // "Artist" + "Sortorder" or "Name".
  QString NameColumn(const char *ATable) const;
  QString Like(const QString &AColumn) const;
  // The rows of one page (or all) of a paged section; its navigation first when paging is on and there are rows.
  void ReadSection(const QString &ASelect, const QVariantList &AValues, int PageSize, int PageID, int ALinkType,
                   const char *APrefix, const QString &ASearchString, int ASearchType, QStringList &AResDoc,
                   const std::function<void(const TAdoRow &)> &AEach);

  bool FUseSortOrder = false;
  QString FTempPath;
};

} // namespace tavrin
