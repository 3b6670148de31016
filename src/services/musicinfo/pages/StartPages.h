#pragma once

// The start page of the music information (the latest plays, this week's artists, the tag clouds, the albums
// added last and ten rarely played albums picked at random) and the page of the plays since the first day of a
// period, paged.
//
//   TStart2008RenderClass::GetStartXMLData(temp, "UTF-8")
//   TPlayedPeriodRenderClass::GetPlayedPeriodXMLData(firstDay, temp, "UTF-8", 1, 50)

#include "services/musicinfo/pages/ChartPages.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace tavrin {

class TStart2008RenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  // The seed of the rarely played albums' pick; the clock's when not set.
  void SetRandomSeed(uint32_t ASeed) { FSeed = ASeed; }

  void RecentlyPlayed(QStringList &ADoc);
  void PlayedThisWeek(QStringList &ADoc);
  void AddTagClouds(QStringList &ADoc);
  void AddTracksNeverPlayed(QStringList &ADoc);
  // The five albums added last that were not downloaded, with their pictures (the statistics page has it too).
  static void RecentlyAddedAlbums(TAdoConnection &AConnection, QStringList &AResDoc, const QString &ATempPath);

  static QString GetStartXMLData(const QString &ATempPath, const QString &ACharSet, TAdoConnection *AConnection = nullptr,
                                 const QDateTime &ANow = {}, std::optional<uint32_t> ASeed = std::nullopt);

private:
  std::optional<uint32_t> FSeed;
};

class TPlayedPeriodRenderClass : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  // The plays from the day ADateInterval (a day number) on, newest first; paged when APageID and APageSize are
  // both at least 1 (a page beyond the last gives the last page's navigation and no rows).
  void AddTracks(QStringList &ADoc, int ADateInterval, int APageID, int APageSize);
  // The pictures of the first 30 artists of the page's plays.
  void AddImages(QStringList &ADoc);

  // The title of the tracks element is the session's ActiveMIBTitleString.
  static QString GetPlayedPeriodXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                        int APageID, int APageSize, TAdoConnection *AConnection = nullptr,
                                        const QDateTime &ANow = {});

private:
  TMIBNameList FArtistList{30};
};

} // namespace tavrin
