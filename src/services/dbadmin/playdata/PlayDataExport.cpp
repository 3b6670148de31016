/*
 * Writes the play data of library tracks to an XML text file and supplies the number format it
 * uses. ExportPlayData selects the rows through BuildLastPlayedFilter, adds each track's plays
 * with GetHistoryXML and, for subtracks, the parent's file name with GetFileNameOfDetail. The
 * document is built in memory and written at the end, even when the database fails partway.
 */
#include "services/dbadmin/playdata/PlayDataExport.h"

#include "database/DatabaseSchema.h"
#include "database/PlayHistory.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/ado/AdoConnection.h"
#include "platform/fileio/FileReplacer.h"
#include "services/query/QueryPredicate.h"

#include <QLocale>

#include <optional>

namespace tavrin {

// The texts stand in the order of the cases in BuildLastPlayedFilter, so a change to one needs the
// same change in the other. "All files" comes last and corresponds to the default branch, which
// sets no limit.
QStringList PlayDataExportTypeTexts()
{
  return {QStringLiteral("Files played today"),
          QStringLiteral("Files played yesterday and today"),
          QStringLiteral("Files played the last week"),
          QStringLiteral("Files played a specific week"),
          QStringLiteral("Files played the last month"),
          QStringLiteral("Files played the last three months"),
          QStringLiteral("Files played the last six months"),
          QStringLiteral("Files played a specific month"),
          QStringLiteral("Files played the last year"),
          QStringLiteral("All files")};
}

// Builds the WHERE clause that limits the export by day of last play. Dates become whole day
// numbers, and ADateDiff is taken off each of them so that they match the numbering of the stored
// column.
QString BuildLastPlayedFilter(TDatabaseType AEngine, int AType, const QDate &AToday, const QDate &APicked, int ADateDiff)
{
  const QString day = SubjectSql(TPredicateSubject::DayNumber, AEngine, QStringLiteral("tblDetail.LastPlayed"));
  const qint64 today = DayNumberOfDate(AToday) - ADateDiff;
  // Open at the top: with today as 45000, from(7) gives ">= 44993", which is today and the seven
  // days before it.
  const auto from = [&](qint64 ABack) { return QStringLiteral("WHERE (%1 >= %2)").arg(day).arg(today - ABack); };
  const auto between = [&](const QDate &AFirst, const QDate &ALast) {
    return QStringLiteral("WHERE (%1 BETWEEN %2 AND %3)")
        .arg(day)
        .arg(DayNumberOfDate(AFirst) - ADateDiff)
        .arg(DayNumberOfDate(ALast) - ADateDiff);
  };
  switch (AType) {
  case petToday:
    return QStringLiteral("WHERE (%1 = %2)").arg(day).arg(today);
  case petYesterdayAndToday:
    return from(1);
  case petLastWeek:
    return from(7);
  case petSpecificWeek: {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days and a
    // Sunday six, to the Monday of the same week.
    const QDate monday = APicked.addDays(1 - APicked.dayOfWeek());
    return between(monday, monday.addDays(6));
  }
  case petLastMonth:
    // The span is the length of the current month: 31 days back in March, 30 in April.
    return from(AToday.daysInMonth());
  case petLastThreeMonths:
    return from(90);
  case petLastSixMonths:
    return from(180);
  case petSpecificMonth: {
    const QDate first(APicked.year(), APicked.month(), 1);
    // BETWEEN includes both ends, hence the minus one: a February of 29 days runs from the 1st to
    // the 1st plus 28.
    return between(first, first.addDays(first.daysInMonth() - 1));
  }
  case petLastYear:
    return from(360);
  default:
    // An empty clause selects the whole table, and a type without a case of its own gets the same.
    return QString();
  }
}

QString GetFileNameOfDetail(TAdoConnection &AConnection, int ADetailID)
{
  auto rs = AConnection.Query(
      QStringLiteral("SELECT tblDetail.path, tblDetail.filename FROM tblDetail WHERE detail_id = ?"), {ADetailID});
  // An id without a row gives an empty name, not an error.
  if (rs->Eof())
    return QString();
  QString path = rs->Field(0).toString();
  // A slash is added only where a folder is stored without one; an empty folder leaves the bare
  // file name instead of turning it into a path from the root.
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + rs->Field(1).toString();
}

// Writes up to 15 significant digits with a dot whatever the user's locale, so 45000.5 becomes
// "45000.5".
QString PlayDataNumber(double AValue) { return QString::number(AValue, 'g', 15); }

// Accepts a comma or a dot as the decimal sign: "45000,5" reads as 45000.5. A number with both,
// such as "1,234.5", turns into "1.234.5" and fails, which AOk reports.
double ReadPlayDataNumber(const QString &AText, bool *AOk)
{
  QString text = AText.trimmed();
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return QLocale::c().toDouble(text, AOk);
}

namespace {

QString DayOf(const QVariant &AValue)
{
  // A track never played has no date and is written as day 0.
  if (AValue.isNull() || !AValue.isValid())
    return QStringLiteral("0");
  return PlayDataNumber(playhistory::DayNumber(AValue.toDateTime()));
}

} // namespace

// Gives one item per play, as a day number. A track without plays still gets the history element,
// with nothing in it.
QString GetHistoryXML(TAdoConnection &AConnection, int ADetailID)
{
  QString block = QStringLiteral("  <history>\r\n");
  AConnection.ReadRows(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE detail_id = ?"), {ADetailID},
                       [&](const TAdoRow &ARow) {
                         block += QStringLiteral("    <item>%1</item>\r\n").arg(DayOf(ARow.Value(0)));
                         return true;
                       });
  return block + QStringLiteral("  </history>\r\n");
}

void ExportPlayData(TAdoConnection &AConnection, const QString &AFile, int AType, const QDate &AToday,
                    const QDate &APicked, int ADateDiff)
{
  const TDatabaseType engine = schema::EngineOf(AConnection);
  QString out = QStringLiteral("<items id=\"%1\">\r\n").arg(QLatin1String(kPlayDataId));
  // Holds a database error until the file has been written.
  std::optional<EAdoError> failure;
  try {
    // The rows are read whole first: the parents' names and the plays are read on the same connection.
    auto rs = AConnection.Query(
        QStringLiteral("SELECT rating, filename, artist, title, album, songlength, filesize, vbr_cbr, bitrate, "
                       "frequency, playcounter, lastplayed, detail_id, parent_detail_id, current_track , path FROM "
                       "tblDetail ") +
        BuildLastPlayedFilter(engine, AType, AToday, APicked, ADateDiff));
    // Fields are addressed by their position in the SELECT above, so a column added or moved there
    // shifts the indexes used below.
    const auto text = [&](int AIndex) { return TQWJXMLHelper::PrepareXMLString(rs->Field(AIndex).toString()); };
    // A null column reads as 0.
    const auto number = [&](int AIndex) { return QString::number(rs->Field(AIndex).toLongLong()); };
    for (; !rs->Eof(); rs->MoveNext()) {
      // A parent id is what marks a row as a subtrack.
      const bool subtrack = !rs->Field(13).isNull();
      QString path = rs->Field(15).toString();
      if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
      // A subtrack has no file of its own: the reader knows it by this name.
      const QString name = subtrack ? QString::fromLatin1(kSubtrackFileName) : path + rs->Field(1).toString();
      const QString parent = subtrack ? GetFileNameOfDetail(AConnection, rs->Field(13).toInt()) : QString();
      QString item = QStringLiteral("<item>\r");
      // Each line takes a single value through arg and is then appended, so a title that contains
      // "%1" is not filled in by a later value.
      item += QStringLiteral("  <rating>%1</rating>\r").arg(number(0));
      item += QStringLiteral("  <filename>%1</filename>\r").arg(TQWJXMLHelper::PrepareXMLString(name));
      item += QStringLiteral("  <artist>%1</artist>\r").arg(text(2));
      item += QStringLiteral("  <title>%1</title>\r").arg(text(3));
      item += QStringLiteral("  <album>%1</album>\r").arg(text(4));
      item += QStringLiteral("  <songlength>%1</songlength>\r").arg(number(5));
      item += QStringLiteral("  <filesize>%1</filesize>\r").arg(number(6));
      item += QStringLiteral("  <vbr>%1</vbr>\r").arg(number(7));
      item += QStringLiteral("  <bitrate>%1</bitrate>\r").arg(number(8));
      item += QStringLiteral("  <frequency>%1</frequency>\r").arg(number(9));
      item += QStringLiteral("  <playcounter>%1</playcounter>\r").arg(number(10));
      item += QStringLiteral("  <lastplayed>%1</lastplayed>\r").arg(DayOf(rs->Field(11)));
      // Ordinary files get -1 here and an empty parent name in the next element.
      item += QStringLiteral("  <subtrack-id>%1</subtrack-id>\r").arg(subtrack ? number(14) : QStringLiteral("-1"));
      item += QStringLiteral("  <subtrack-filename>%1</subtrack-filename>\r").arg(TQWJXMLHelper::PrepareXMLString(parent));
      item += QStringLiteral("  ") + GetHistoryXML(AConnection, rs->Field(12).toInt());
      item += QStringLiteral("</item>\r\n");
      out += item;
    }
  } catch (const EAdoError &e) {
    // The error does not leave yet: the items finished so far are kept, and the item being built
    // is dropped because it is appended only when complete.
    failure = e;
  }
  // Written after a failure too, so that the root element is closed in a partial export.
  out += QStringLiteral("</items>\r\n");
  TFileReplacer file(AFile);
  file.Write(out.toLatin1());
  file.Commit();
  // Raised only after the commit, so the caller learns of the error while the partial file is
  // already in place.
  if (failure)
    throw *failure;
}

} // namespace tavrin
