#pragma once

// The paged listing pages of the music information: the albums added last, the most played tracks, the favourite
// artists and the favourite genres (ranked by the number of rated tracks times their average rating times their
// plays). The most played tracks and favourite artists pages add the pictures of up to 30 of the artists they
// list. A page reads its rows forwards from its first one and stops once it has them.
//
//   TMostPlayedRenderClass::GetMostPlayedXML(2, 50, temp, "UTF-8")   // page 2 of 50 tracks

#include "services/musicinfo/pages/ChartPages.h"

#include <functional>

namespace tavrin {

class TAdoRow;

// Turns a row into a list entry (AOnPage: the entry is on the page asked for), or answers false for a row that
// makes none (a further row of the entry before).
using TMIBListEntry = std::function<bool(const TAdoRow &ARow, QStringList &AOut, bool AOnPage)>;

// One page of a list: the page navigation (ANavigation), then AElement around the page's entries. The rows of
// ASelect are read forwards and the reading stops once the page has AEntries entries (-1: APageSize); ACount
// counts the entries of the whole list, or, when empty, the entries read are the whole list (a statement whose
// rows all fit on the first page). Paged when APageID and APageSize are both at least 1; a page beyond the
// last gives the last page's navigation and no entries.
void AddMIBListPage(TAdoConnection &ACon, const QString &ASelect, const QString &ACount, int APageID, int APageSize,
                    int ALinkType, const QString &AElement, QStringList &ADoc, const TMIBListEntry &AEach,
                    bool ANavigation = true, int AEntries = -1);
// The number of rows of a list statement.
QString MIBListCount(const QString &ASelect);

class TRecentAlbumsRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void AddRecentAlbums(int APageID, int APageSize, QStringList &AResDoc);
  static QString GetRecentAlbumsXML(int APageID, int APageSize, const QString &ATempPath, const QString &ACharSet,
                                    TAdoConnection *AConnection = nullptr);
};

class TMostPlayedRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void AddMostPlayedTracks(int APageID, int APageSize, QStringList &AResDoc, bool ANavigation = true);
  void AddImages(QStringList &ADoc);
  static QString GetMostPlayedXML(int APageID, int APageSize, const QString &ATempPath, const QString &ACharSet,
                                  TAdoConnection *AConnection = nullptr);

private:
  TMIBNameList FArtistList{30};
};

class TFavouriteArtistsRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void AddFavouriteArtsts(int APageID, int APageSize, QStringList &AResDoc, bool ANavigation = true);
  void AddImages(QStringList &ADoc);
  static QString GetFavouriteArtstsXML(int APageID, int APageSize, const QString &ATempPath, const QString &ACharSet,
                                       TAdoConnection *AConnection = nullptr);

private:
  TMIBNameList FArtistList{30};
};

class TFavouriteGenresRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void AddFavouriteGenres(int APageID, int APageSize, QStringList &AResDoc, bool ANavigation = true);
  static QString GetFavouriteGenresXML(int APageID, int APageSize, const QString &ATempPath, const QString &ACharSet,
                                       TAdoConnection *AConnection = nullptr);
};

// The rating of a favourite from the average stored rating: rounded (halves to even), snapped to the nearest
// stored step, on the 1 to 10 scale.
int MIBFavouriteRating(double AAverage);

} // namespace tavrin
