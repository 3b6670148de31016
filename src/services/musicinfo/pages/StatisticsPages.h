#pragma once

// The statistics page of the music information (the most played tracks, the collection's totals, the top five of
// each ranking, the favourites, the plays of today, this week, month and year and overall, the albums added
// last) and the six pages that show one of its rankings whole: publishers, genres, years and countries in full,
// the top and the most played artists a page at a time with their pictures.
//
//   TStatisticsRenderClass::GetStatisticsXMLData(temp, "UTF-8")
//   TStatisticsRenderClass::GetTopArtistsXML(temp, "UTF-8", 3, 20)   // artists 41 to 60

#include "services/musicinfo/pages/ChartPages.h"

#include <QDate>
#include <QStringList>

namespace tavrin {

class TStatisticsRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;

  // The statistics page's own blocks.
  void AddMostPlayed(QStringList &AResDoc);
  void AddTotals(QStringList &AResDoc);
  void PlayedStatistics(QStringList &AResDoc);

  // The rankings; ALimit keeps the first five. The two artist lists write their page navigation first and are
  // paged when APageID and APageSize are both at least 1; they gather the names whose pictures AddImages writes.
  void TopPublishers(QStringList &AResDoc, bool ALimit);
  void TopGenres(QStringList &AResDoc, bool ALimit);
  void TopYears(QStringList &AResDoc, bool ALimit);
  void TopArtists(QStringList &AResDoc, bool ALimit, int APageID, int APageSize);
  void TopCountries(QStringList &AResDoc, bool ALimit);
  void FavouriteGenres(QStringList &AResDoc);
  virtual void FavouriteArtists(QStringList &AResDoc);
  virtual void MostPlayedArtists(QStringList &AResDoc, bool ALimit, int APageID, int APageSize);
  void AddImages(QStringList &ADoc);

  // The whole statistics page on this object's connection; the favourite artists and the most played artists
  // are left out when they fail.
  QString StatisticsXMLData();

  static QString GetStatisticsXMLData(const QString &ATempPath, const QString &ACharSet,
                                      TAdoConnection *AConnection = nullptr, const QDateTime &ANow = {});
  static QString GetTopGenresXML(const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection = nullptr);
  static QString GetTopYearsXML(const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection = nullptr);
  static QString GetTopPublishersXML(const QString &ATempPath, const QString &ACharSet,
                                     TAdoConnection *AConnection = nullptr);
  static QString GetTopCountriesXML(const QString &ATempPath, const QString &ACharSet,
                                    TAdoConnection *AConnection = nullptr);
  static QString GetTopArtistsXML(const QString &ATempPath, const QString &ACharSet, int APageID, int APageSize,
                                  TAdoConnection *AConnection = nullptr);
  static QString GetMostPlayedArtistsXML(const QString &ATempPath, const QString &ACharSet, int APageID, int APageSize,
                                         TAdoConnection *AConnection = nullptr);

private:
  // A paged artist ranking of a count and a name: its navigation, then AElement around AEntry lines.
  void AddArtistRanking(const QString &ASelect, bool ALimit, int APageID, int APageSize, int ALinkType,
                        const QString &AElement, const QString &AEntry, QStringList &AResDoc);

  TMIBNameList FArtistList{30};
};

// The first days the statistics page counts plays from: today; the Monday of today's ISO week; the first of the
// month that Monday is in; 1 January of that month's year.
struct TMIBStatisticsStarts
{
  QDate Today, Week, Month, Year;
};
TMIBStatisticsStarts MIBStatisticsStarts(const QDate &AToday);

} // namespace tavrin
