#pragma once

// What the chart and list pages of the music information share: the period of a chart as a half-open range of
// play times (its first day at midnight up to the day after its last), one condition on tblHistory.PlayedDate
// that reads the same on every engine; the rank and bar width of a chart row; the titles; the three play figures
// of a period; and the pictures of the artists or albums a page lists, read with one bound IN query.
//
//   const TMIBPeriod week = MIBCalendarPeriod(QDate(2026, 12, 27), ctWeekly);  // Mon 21 Dec up to Mon 28 Dec
//   TChartRanker rank;  rank.Add(9); rank.Add(7); rank.Add(7); rank.Add(3);   // ranks 1 2 2 4, widths 120 93 93 40

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tavrin {

class TAdoConnection;

enum TChartType : int { ctUndefined, ctDaily, ctWeekly, ctMonthly, ctYearly };

// Plays from From (included) up to To (excluded); an invalid bound is no limit on that side.
struct TMIBPeriod
{
  QDateTime From;
  QDateTime To;
  // "(tblHistory.PlayedDate >= ? AND tblHistory.PlayedDate < ?)" with AValues appended, "(1=1)" for no period.
  QString Condition(QVariantList &AValues) const;
};

// The first and last day of the chart period that contains ADate: the day, its ISO week (Monday to Sunday), its
// month or its year.
void MIBCalendarDays(const QDate &ADate, TChartType AType, QDate &AFirst, QDate &ALast);
// The play times of a span of program days, as the history writer binds them (the session's DateDiff taken off
// the day numbers and added back on writing).
TMIBPeriod MIBDaySpan(const QDate &AFirst, const QDate &ALast);
TMIBPeriod MIBCalendarPeriod(const QDate &ADate, TChartType AType);
// The last ADays days and today; no period for -1.
TMIBPeriod MIBRollingPeriod(const QDate &AToday, int ADays);
// A day number of the program (days since 30 December 1899) and back.
QDate MIBDateOfDay(int ADay);
int MIBDayOfDate(const QDate &ADate);

// Rank and width of chart rows in their order: equal counts share the rank of the first of them, the next lower
// count takes its position; the width is count * 120 / the first row's count, halves to even, 0 when that is 0.
class TChartRanker
{
public:
  void Add(int ACount);
  int Rank() const { return FRank; }
  int Width() const { return FWidth; }

private:
  int FRow = 0, FRank = 0, FPrevious = 0, FFirst = 0, FWidth = 0;
};

// The title of a calendar chart (AKind 0 artists, 1 albums, 2 tracks) as the MIB texts and the locale give it.
QString MIBCalendarChartTitle(TChartType AType, int AKind, const QDate &ADate);
// The artist chart's alternative title: "Week 52, 21 Dec 2026 - 27 Dec 2026".
QString MIBAltWeekTitle(const QDate &ADate);
// The title of a rolling chart (AKind as above): the period's text and the page's; empty for another length.
QString MIBRollingChartTitle(int ADays, int AKind);

struct TMIBWeekPlayData
{
  int UniqueArtists = 0;
  int TotalTracks = 0;
  int TotalPlays = 0;
};

// The different artists, different tracks and plays of the period; with ALastPlayed those of the last 100
// plays instead.
TMIBWeekPlayData WeekPlayData(TAdoConnection &AConnection, const TMIBPeriod &APeriod, bool ALastPlayed);
// <weekly-data unique-artists=".." total-tracks=".." total-plays=".."/>
QString WeekPlayDataLine(const TMIBWeekPlayData &AData);

// Names without regard to case, in the order first met, at most ALimit of them.
class TMIBNameList
{
public:
  explicit TMIBNameList(int ALimit) : FLimit(ALimit) {}
  void Add(const QString &AName);
  bool Full() const { return FNames.size() >= FLimit; }
  const QStringList &Names() const { return FNames; }

private:
  int FLimit;
  QStringList FNames;
};

// A stored picture saved as a new "mib_" + GUID + ".jpg" file in ATempPath (readable by the user only); empty
// for none.
QString WriteMIBPictureFile(const QByteArray &APicture, const QString &ATempPath);
// <image filename=".." artist=".."/> for every tblArtists row of the names (one bound IN query, rows by artist
// id), at most AMax rows; without a picture the file name is empty, or the row is left out with AExcludeEmpty.
void AddArtistImages(TAdoConnection &AConnection, const QStringList &ANames, const QString &ATempPath,
                     QStringList &ADoc, int AMax = -1, bool AExcludeEmpty = false);
// The same between <images> and </images>.
void AddArtistImagesBlock(TAdoConnection &AConnection, const QStringList &ANames, const QString &ATempPath,
                          QStringList &ADoc);
// <image filename=".." album=".." album-id=".."/> for every tblAlbums row of the ids, at most AMax rows.
void AddAlbumImages(TAdoConnection &AConnection, const QList<int> &AAlbumIDs, const QString &ATempPath,
                    QStringList &ADoc, int AMax = -1);
// The date each album's last track was added, as text, by album id (none for an album without tracks).
QHash<int, QString> MIBAlbumsAddedDates(TAdoConnection &AConnection, const QVariantList &AAlbumIDs);
// "?,?,?" for ACount values.
QString MIBPlaceholders(qsizetype ACount);

} // namespace tavrin
