/*
 * Turns a chart's date and type into a half-open range of play times, and that range into an SQL
 * condition with its bound values, which the weekly figures then use. The calendar titles take
 * their first and last day from the same calculation as the calendar ranges, so heading and query
 * agree. Separate helpers rank rows, gather names and write the picture elements. Pictures go from
 * a database column to a file in the temp folder, and the XML line carries that file's name.
 * Database work runs on the connection the caller passes in.
 */
#include "services/musicinfo/pages/ChartPeriod.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/PlayHistory.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"

#include <QLocale>

#include <cmath>
#include <functional>

namespace tavrin {

namespace {

QString ChartText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MIBString(AIndex);
}

QString ShortDate(const QDate &ADate)
{
  return QLocale().toString(ADate, QLocale::ShortFormat);
}

// The day number has no fraction, so the result is midnight. The same DateDiff value is used for
// the subtraction and the conversion, which keeps both on one footing.
QDateTime DayStart(const QDate &ADay)
{
  const int diff = DbSession().DateDiff();
  return playhistory::DateTimeOf(double(MIBDayOfDate(ADay) - diff), diff);
}

} // namespace

// AValues is appended to, never cleared, and the lower bound goes in before the upper one. A
// caller with other placeholders must therefore add their values in the order the marks stand in
// its SQL. The outer parentheses let the result be combined with further conditions.
QString TMIBPeriod::Condition(QVariantList &AValues) const
{
  QStringList parts;
  if (From.isValid()) {
    parts << QStringLiteral("tblHistory.PlayedDate >= ?");
    AValues << From;
  }
  if (To.isValid()) {
    parts << QStringLiteral("tblHistory.PlayedDate < ?");
    AValues << To;
  }
  return parts.isEmpty() ? QStringLiteral("(1=1)") : QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
}

QDate MIBDateOfDay(int ADay)
{
  // Day 0 is 30 December 1899, so day 2 is 1 January 1900; negative numbers give earlier dates.
  // MIBDayOfDate must count from the same date.
  return QDate(1899, 12, 30).addDays(ADay);
}

int MIBDayOfDate(const QDate &ADate)
{
  return int(QDate(1899, 12, 30).daysTo(ADate));
}

void MIBCalendarDays(const QDate &ADate, TChartType AType, QDate &AFirst, QDate &ALast)
{
  switch (AType) {
  case ctWeekly:
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: Sunday 27 December 2026 moves by 1 - 7 =
    // -6 days to Monday the 21st, and a Monday stays where it is.
    AFirst = ADate.addDays(1 - ADate.dayOfWeek());
    ALast = AFirst.addDays(6);
    return;
  case ctMonthly:
    AFirst = QDate(ADate.year(), ADate.month(), 1);
    // Going to the first of the next month and one day back finds the month's length, leap years
    // included: 1 February 2028, 1 March, 29 February.
    ALast = AFirst.addMonths(1).addDays(-1);
    return;
  case ctYearly:
    AFirst = QDate(ADate.year(), 1, 1);
    ALast = QDate(ADate.year(), 12, 31);
    return;
  // ctDaily and ctUndefined both end here and give a single day.
  default:
    AFirst = ALast = ADate;
    return;
  }
}

TMIBPeriod MIBDaySpan(const QDate &AFirst, const QDate &ALast)
{
  // The upper bound is excluded, so it is midnight after ALast; a play late in the evening of the
  // last day still counts.
  return {DayStart(AFirst), DayStart(ALast.addDays(1))};
}

TMIBPeriod MIBCalendarPeriod(const QDate &ADate, TChartType AType)
{
  QDate first, last;
  MIBCalendarDays(ADate, AType, first, last);
  return MIBDaySpan(first, last);
}

TMIBPeriod MIBRollingPeriod(const QDate &AToday, int ADays)
{
  // Both bounds stay invalid, which Condition turns into "(1=1)".
  if (ADays == -1)
    return {};
  // There is no upper bound. With 90 days the range starts at midnight 90 days before AToday, so
  // AToday comes on top of the 90.
  return {DayStart(AToday.addDays(-ADays)), QDateTime()};
}

// Rows must arrive in chart order, because a count is compared only with the one before it. For 9,
// 7, 7, 3 the third row equals its predecessor and keeps rank 2, while the fourth differs and
// takes its row number, 4. The widths follow from the first count: 7 * 120 / 9 = 93.3 gives 93,
// and 3 * 120 / 9 gives 40.
void TChartRanker::Add(int ACount)
{
  ++FRow;
  if (FRow == 1)
    FFirst = ACount;
  // The test for the first row matters when its count is 0: that equals the initial FPrevious, and
  // the rank would otherwise stay 0.
  if (FRow == 1 || ACount != FPrevious)
    FRank = FRow;
  FPrevious = ACount;
  // The default rounding mode takes halves to the even neighbour.
  FWidth = FFirst == 0 ? 0 : int(std::nearbyint(double(ACount) * 120.0 / double(FFirst)));
}

QString MIBCalendarChartTitle(TChartType AType, int AKind, const QDate &ADate)
{
  static const int kDated[3] = {26, 27, 28}, kWeek[3] = {22, 23, 24};
  // Guards the index into the two text tables; an unknown kind gives an empty title.
  if (AKind < 0 || AKind > 2)
    return QString();
  QDate first, last;
  MIBCalendarDays(ADate, AType, first, last);
  switch (AType) {
  case ctWeekly:
    // The weekly texts take three values, the ISO week number and both end days, whereas the dated
    // texts below take one.
    return FillTemplate(ChartText(kWeek[AKind]),
                        {QString::number(ADate.weekNumber()), ShortDate(first), ShortDate(last)});
  case ctMonthly:
    return FillTemplate(ChartText(kDated[AKind]), {QLocale().toString(first, QStringLiteral("MMMM, yyyy"))});
  case ctYearly:
    return FillTemplate(ChartText(kDated[AKind]), {QString::number(first.year())});
  default:
    return FillTemplate(ChartText(kDated[AKind]), {ShortDate(ADate)});
  }
}

QString MIBAltWeekTitle(const QDate &ADate)
{
  QDate first, last;
  MIBCalendarDays(ADate, ctWeekly, first, last);
  const QString form = QStringLiteral("d MMM yyyy");
  return FillTemplate(QStringLiteral("%s %d, %s - %s"), {ChartText(29), QString::number(ADate.weekNumber()),
                                                         QLocale().toString(first, form), QLocale().toString(last, form)});
}

QString MIBRollingChartTitle(int ADays, int AKind)
{
  int period = 0;
  switch (ADays) {
  case -1:
    period = 18;
    break;
  case 90:
    period = 15;
    break;
  case 180:
    period = 16;
    break;
  case 360:
    period = 17;
    break;
  default:
    return QString();
  }
  static const int kPage[3] = {19, 20, 21};
  // The kind is checked before kPage is indexed, so an unknown kind gives an empty title even for
  // a known period.
  return AKind < 0 || AKind > 2 ? QString() : ChartText(period) + QLatin1Char(' ') + ChartText(kPage[AKind]);
}

TMIBWeekPlayData WeekPlayData(TAdoConnection &AConnection, const TMIBPeriod &APeriod, bool ALastPlayed)
{
  const auto count = [&AConnection](const QString &ASQL, const QVariantList &AValues) {
    const QVariant v = AConnection.Scalar(ASQL, AValues);
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
  };
  TMIBWeekPlayData data;
  // APeriod is ignored in this mode. History_ID breaks ties between plays of the same time, so the
  // three separate queries cut off at the same 100 plays.
  if (ALastPlayed) {
    // The last 100 plays as a derived table with its own limit: the one form every engine takes inside IN.
    const QString last = QStringLiteral("SELECT tblLast.Detail_ID FROM (SELECT tblHistory.Detail_ID FROM tblHistory "
                                        "ORDER BY tblHistory.PlayedDate DESC, tblHistory.History_ID DESC LIMIT 100) "
                                        "AS tblLast");
    // Counting the rows of a DISTINCT subquery includes a NULL artist as one row, which
    // COUNT(DISTINCT ...) would skip.
    data.UniqueArtists = count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.artist FROM tblDetail "
                                              "WHERE tblDetail.detail_id IN (%1)) AS tblFigure").arg(last), {});
    data.TotalTracks = count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tblDetail.detail_id FROM tblDetail "
                                            "WHERE tblDetail.detail_id IN (%1)) AS tblFigure").arg(last), {});
    data.TotalPlays = count(QStringLiteral("SELECT COUNT(*) FROM (%1) AS tblFigure").arg(last), {});
    return data;
  }
  // The three figures in one pass over the period's plays: the different artists as SELECT DISTINCT gives them
  // (a missing artist counts as one), the different tracks, and every play (also of a track no longer stored).
  QVariantList values;
  // Has to run before the ReadRows call, since it also fills the values passed there.
  const QString where = APeriod.Condition(values);
  // The LEFT JOIN keeps plays whose track is gone, and the CASE adds one for a stored track
  // without an artist. Three stored tracks with artists A, A and NULL, plus one play of a removed
  // track, give 1 + 1 = 2 artists, 3 tracks and 4 plays.
  AConnection.ReadRows(QStringLiteral("SELECT COUNT(DISTINCT tblDetail.artist) + MAX(CASE WHEN tblDetail.detail_id IS NOT "
                                      "NULL AND tblDetail.artist IS NULL THEN 1 ELSE 0 END), COUNT(DISTINCT "
                                      "tblDetail.detail_id), COUNT(tblHistory.detail_id) FROM tblHistory LEFT JOIN tblDetail "
                                      "ON tblDetail.detail_id = tblHistory.detail_id WHERE %1")
                           .arg(where),
                       values, [&](const TAdoRow &ARow) {
                         data.UniqueArtists = ARow.Int(0);
                         data.TotalTracks = ARow.Int(1);
                         data.TotalPlays = ARow.Int(2);
                         return false;
                       });
  return data;
}

QString WeekPlayDataLine(const TMIBWeekPlayData &AData)
{
  return QStringLiteral("<weekly-data unique-artists=\"%1\" total-tracks=\"%2\" total-plays=\"%3\"/>")
      .arg(AData.UniqueArtists)
      .arg(AData.TotalTracks)
      .arg(AData.TotalPlays);
}

// The first spelling wins: "ABBA" followed by "Abba" keeps "ABBA". Once the list is full, further
// names are dropped silently, and a limit of 0 or less takes none.
void TMIBNameList::Add(const QString &AName)
{
  if (Full())
    return;
  for (const QString &n : std::as_const(FNames))
    if (n.compare(AName, Qt::CaseInsensitive) == 0)
      return;
  FNames << AName;
}

// A count of 0 gives an empty string and so "IN ()", which is why the functions here return early
// on an empty list.
QString MIBPlaceholders(qsizetype ACount)
{
  QString marks;
  for (qsizetype i = 0; i < ACount; ++i)
    marks += i ? QStringLiteral(",?") : QStringLiteral("?");
  return marks;
}

QHash<int, QString> MIBAlbumsAddedDates(TAdoConnection &AConnection, const QVariantList &AAlbumIDs)
{
  QHash<int, QString> added;
  if (AAlbumIDs.isEmpty())
    return added;
  AConnection.ReadRows(QStringLiteral("SELECT tblDetail.Album_ID, Max(tblDetail.AddedDate) FROM tblDetail WHERE "
                                      "tblDetail.Album_ID IN (%1) GROUP BY tblDetail.Album_ID")
                           .arg(MIBPlaceholders(AAlbumIDs.size())),
                       AAlbumIDs, [&](const TAdoRow &ARow) {
                         const QDateTime when = ARow.Value(1).toDateTime();
                         // When the value does not convert to a date, the column's own text is
                         // used instead.
                         added.insert(ARow.Int(0), when.isValid() ? playhistory::PlayedDateText(when) : ARow.Text(1));
                         return true;
                       });
  return added;
}

// The path and file name are joined without a separator, so ATempPath must already end with one. A
// failed write returns an empty name, just as a missing picture does.
QString WriteMIBPictureFile(const QByteArray &APicture, const QString &ATempPath)
{
  if (APicture.isEmpty())
    return QString();
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a working copy of what the database holds
  const QString file = ATempPath + QStringLiteral("mib_") + TQWJClassHelperBase::GetNewGUID() + QStringLiteral(".jpg");
  return CreateFileContent(file, APicture, options) ? file : QString();
}

namespace {

// The picture rows of the statement for the values, at most AMax: the file written from column 0 (empty
// without a picture) and the row handed to AWrite, which answers the line or nothing.
void AddImageRows(TAdoConnection &AConnection, const QString &ASQL, const QVariantList &AValues, const QString &ATempPath,
                  int AMax, QStringList &ADoc, const std::function<QString(const QString &, const TAdoRow &)> &AWrite)
{
  if (AValues.isEmpty())
    return;
  int rows = 0;
  AConnection.ReadRows(ASQL.arg(MIBPlaceholders(AValues.size())), AValues, [&](const TAdoRow &ARow) {
    // Checked before the picture is written, so no file is created for a row past the limit. A
    // negative AMax means no limit.
    if (AMax >= 0 && rows >= AMax)
      return false;
    // Counts rows read, not lines written: a row that AWrite leaves out still uses up one of AMax.
    ++rows;
    const QString line =
        AWrite(ARow.IsNull(0) ? QString() : WriteMIBPictureFile(ARow.Value(0).toByteArray(), ATempPath), ARow);
    if (!line.isEmpty())
      ADoc << line;
    return true;
  });
}

} // namespace

void AddArtistImages(TAdoConnection &AConnection, const QStringList &ANames, const QString &ATempPath,
                     QStringList &ADoc, int AMax, bool AExcludeEmpty)
{
  QVariantList values;
  for (const QString &n : ANames)
    values << n;
  AddImageRows(AConnection,
               QStringLiteral("SELECT ArtistPicture, ArtistName FROM tblArtists WHERE ArtistName IN (%1) ORDER BY Artist_ID"),
               values, ATempPath, AMax, ADoc, [AExcludeEmpty](const QString &AFile, const TAdoRow &ARow) {
                 // An empty name also stands for a picture that could not be written, so such a
                 // row is left out too.
                 if (AFile.isEmpty() && AExcludeEmpty)
                   return QString();
                 // Both texts go into one arg call, so a "%2" inside a name is not taken for a
                 // placeholder.
                 return QStringLiteral("<image filename=\"%1\" artist=\"%2\"/>")
                     .arg(TQWJXMLHelper::PrepareXMLString(AFile), TQWJXMLHelper::PrepareXMLString(ARow.Text(1)));
               });
}

// The enclosing tags are written even when there are no names, and artists without a picture stay
// in with an empty file name.
void AddArtistImagesBlock(TAdoConnection &AConnection, const QStringList &ANames, const QString &ATempPath,
                          QStringList &ADoc)
{
  ADoc << QStringLiteral("<images>");
  AddArtistImages(AConnection, ANames, ATempPath, ADoc);
  ADoc << QStringLiteral("</images>");
}

// Lines come in album id order, not in the order of AAlbumIDs, and a repeated id gives no second
// line. The picture has to stay the first column, since AddImageRows reads it from there.
void AddAlbumImages(TAdoConnection &AConnection, const QList<int> &AAlbumIDs, const QString &ATempPath,
                    QStringList &ADoc, int AMax)
{
  QVariantList values;
  for (int id : AAlbumIDs)
    values << id;
  AddImageRows(AConnection,
               QStringLiteral("SELECT AlbumPicture, AlbumName, album_id FROM tblAlbums WHERE Album_id IN (%1) ORDER BY "
                              "album_id"),
               values, ATempPath, AMax, ADoc, [](const QString &AFile, const TAdoRow &ARow) {
                 return QStringLiteral("<image filename=\"%1\" album=\"%2\" album-id=\"%3\"/>")
                     .arg(TQWJXMLHelper::PrepareXMLString(AFile), TQWJXMLHelper::PrepareXMLString(ARow.Text(1)),
                          QString::number(ARow.Int64(2)));
               });
}

} // namespace tavrin
