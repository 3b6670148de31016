#pragma once

// The paged listing pages of the music information: the albums added last, the most played tracks, the favourite
// artists and the favourite genres (ranked by the number of rated tracks times their average rating times their
// plays). The most played tracks and favourite artists pages add the pictures of up to 30 of the artists they
// list. A page reads its rows forwards from its first one and stops once it has them.
//
//   TMostPlayedRenderClass::GetMostPlayedXML(2, 50, temp, "UTF-8")   // page 2 of 50 tracks

#include "services/musicinfo/pages/ChartPages.h"

namespace tavrin {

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
  void AddMostPlayedTracks(int APageID, int APageSize, QStringList &AResDoc);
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
  void AddFavouriteArtsts(int APageID, int APageSize, QStringList &AResDoc);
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
  void AddFavouriteGenres(int APageID, int APageSize, QStringList &AResDoc);
  static QString GetFavouriteGenresXML(int APageID, int APageSize, const QString &ATempPath, const QString &ACharSet,
                                       TAdoConnection *AConnection = nullptr);
};

// The rating of a favourite from the average stored rating: rounded (halves to even), snapped to the nearest
// stored step, on the 1 to 10 scale.
int MIBFavouriteRating(double AAverage);

} // namespace tavrin
