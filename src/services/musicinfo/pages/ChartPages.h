#pragma once

// The chart pages of the music information: the calendar charts of a day, ISO week, month or year (artists,
// tracks with the paged last-played list, albums) and the rolling charts of the last 90, 180 or 360 days or the
// whole history. Each class function writes the whole page XML; the start page drives the steps of the artist
// chart itself. Queries are bound; the period is TMIBPeriod's condition; rows rank by TChartRanker.
//
//   TWeekChartByArtist::GetChartXMLData(day, temp, "UTF-8", ctWeekly, "")   // this week's artists
//   TTrackChartClass::GetChartXMLData(-1, temp, "UTF-8")                    // the overall track chart

#include "services/musicinfo/pages/ChartPeriod.h"
#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QDateTime>
#include <QStringList>

namespace tavrin {

class TChartRenderBase : public TAbstractRenderClass
{
public:
  TChartRenderBase(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection) {}
  void SetTempPath(const QString &APath);
  const QString &TempPath() const { return FTempPath; }
  void SetChartType(TChartType AType) { FChartType = AType; }
  TChartType ChartType() const { return FChartType; }
  // Today for the rolling periods and "now" for the times since a play; the clock when not set.
  void SetNow(const QDateTime &ANow) { FNow = ANow; }
  QDateTime Now() const { return FNow.isValid() ? FNow : QDateTime::currentDateTime(); }
  // The XML declaration line.
  QString Declaration() const;

private:
  QString FTempPath;
  TChartType FChartType = ctWeekly;
  QDateTime FNow;
};

class TWeekChartByArtist : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void SetNumberOfItems(int AValue) { FNumberOfItems = AValue; }
  void SetNumberOfPictures(int AValue) { FPictures = TMIBNameList(AValue); }
  void SetAltTitle(bool AValue) { FAltTitle = AValue; }
  void SetExcludeEmptyImages(bool AValue) { FExcludeEmptyImages = AValue; }

  // Before AddImages: it gathers the names whose pictures AddImages writes.
  void AddTracks(QStringList &ADoc, int AWeekDate, const QString &ATitle, bool AWeeklyData);
  void AddImages(QStringList &ADoc, int AWeekDate);

  static QString GetChartXMLData(int AWeekDate, const QString &ATempPath, const QString &ACharSet,
                                 TChartType AChartType, const QString &ATitle, TAdoConnection *AConnection = nullptr);

private:
  int FNumberOfItems = 100;
  TMIBNameList FPictures{30};
  bool FAltTitle = false;
  bool FExcludeEmptyImages = false;
};

class TWeekChartByTrack : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  // Chart mode: the period's 100 most played tracks; last-played mode: every play, newest first. Paged when
  // APageID and APageSize are both at least 1; a page beyond the last gives the last page's navigation and no
  // rows.
  void AddTracks(QStringList &ADoc, int ADateInterval, const QString &ATitle, bool AIsLastPlayed, int APageID,
                 int APageSize);
  void AddImages(QStringList &ADoc, int ADateInterval, bool AIsLastPlayed);

  static QString GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                 TChartType AChartType, const QString &ATitle, bool AIsLastPlayed, int APageID,
                                 int APageSize, TAdoConnection *AConnection = nullptr, const QDateTime &ANow = {});

private:
  TMIBNameList FPictures{30};
};

class TWeekChartByAlbum : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;
  void AddTracks(QStringList &ADoc, int ADateInterval);
  void AddImages(QStringList &ADoc, int ADateInterval);

  static QString GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                 TChartType AChartType, TAdoConnection *AConnection = nullptr);
};

// The rolling charts: ADateInterval 90, 180, 360 days or -1 for the whole history; ANow's date is today. The
// pictures are those of the first 30 rows, which a limit of 30 gives in the same order.
class TRollingChartBase : public TChartRenderBase
{
public:
  using TChartRenderBase::TChartRenderBase;

protected:
  // The first 30 rows' artists or album ids, kept by AddTracks for AddImages (read again when it did not run).
  TMIBNameList FPictures{30};
  QList<int> FPictureIDs;
  bool FHaveRows = false;
};

class TTrackChartClass : public TRollingChartBase
{
public:
  using TRollingChartBase::TRollingChartBase;
  void AddTracks(QStringList &ADoc, int ADateInterval);
  void AddImages(QStringList &ADoc, int ADateInterval);
  static QString GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                 TAdoConnection *AConnection = nullptr, const QDateTime &ANow = {});
};

class TAlbumChartByArtist : public TRollingChartBase
{
public:
  using TRollingChartBase::TRollingChartBase;
  void AddTracks(QStringList &ADoc, int ADateInterval);
  void AddImages(QStringList &ADoc, int ADateInterval);
  static QString GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                 TAdoConnection *AConnection = nullptr, const QDateTime &ANow = {});
};

class TThreeMonthChartByArtist : public TRollingChartBase
{
public:
  using TRollingChartBase::TRollingChartBase;
  void AddTracks(QStringList &ADoc, int ADateInterval);
  void AddImages(QStringList &ADoc, int ADateInterval);
  static QString GetChartXMLData(int ADateInterval, const QString &ATempPath, const QString &ACharSet,
                                 TAdoConnection *AConnection = nullptr, const QDateTime &ANow = {});
};

// The page lines joined as every page document is: CR LF after each line.
QString MIBJoinPage(const QStringList &ADoc);

} // namespace tavrin
