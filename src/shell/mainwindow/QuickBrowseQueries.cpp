/*
 * Builds and runs the queries behind a menu of four levels, each call taking the value picked on
 * the level above. The SQL differs by engine, so each function asks the connection for its engine
 * first and leaves LIKE patterns, escaping and case handling to the sqllike helpers. Placeholders
 * are positional: values must be appended in the order in which their question marks enter the
 * text. Plain lists pass through TextColumn, which drops empty values and sorts in the program,
 * while albums and tracks keep the database's order and get their captions here.
 */
#include "shell/mainwindow/QuickBrowseQueries.h"

#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"

#include <algorithm>

namespace tavrin::quickbrowse {

namespace {

// The grouping numbers of the menu's radio items.
constexpr int QuickBrowseLetters = 1, QuickBrowseGenres = 2, QuickBrowseYears = 3;

// " AND artist LIKE ? ESCAPE '!'" with its value, when a filter text is given.
void AddArtistFilter(TDatabaseType AEngine, const QString &AFilter, QString &ASql, QVariantList &AValues)
{
  // An empty filter must add nothing. Otherwise the text has to end in a WHERE condition already,
  // since the addition starts with AND.
  if (AFilter.isEmpty())
    return;
  ASql += QStringLiteral(" AND ") + sqllike::LikeSql(AEngine, QStringLiteral("artist"));
  // The percent sign is added after escaping, so it alone acts as a wildcard.
  AValues << sqllike::EscapeAll(AEngine, AFilter) + QLatin1Char('%');
}

QString ArtistEquals(TDatabaseType AEngine)
{
  return sqllike::CaseInsensitiveOperand(AEngine, QStringLiteral("artist")) + QStringLiteral(" = ?");
}

// Reads the first column of each row. Numbers are collected as integers, so that they sort by
// value and duplicates can be removed; texts are sorted ignoring case but keep their duplicates,
// which FirstLevel removes for letters.
QStringList TextColumn(TAdoConnection &ACon, const QString &ASql, const QVariantList &AValues, bool ANumbers)
{
  QStringList result;
  std::vector<qint64> numbers;
  const auto rs = ACon.Query(ASql, AValues);
  for (; !rs->Eof(); rs->MoveNext()) {
    const QVariant v = rs->Field(0);
    if (v.isNull())
      continue;
    if (ANumbers)
      numbers.push_back(v.toLongLong());
    else if (!v.toString().isEmpty())
      result << v.toString();
  }
  if (ANumbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (qint64 n : numbers)
      result << QString::number(n);
    return result;
  }
  std::sort(result.begin(), result.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return result;
}

} // namespace

QStringList FirstLevel(TAdoConnection &ACon, int AMode, const QString &AFilter)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  QString sql;
  switch (AMode) {
  case QuickBrowseLetters:
    // dtAccess takes substr where the other engines take LEFT.
    sql = engine == dtAccess
              ? QStringLiteral("SELECT DISTINCT substr(tblDetail.artist, 1, 1) FROM tblDetail WHERE Parent_Detail_ID IS NULL")
              : QStringLiteral("SELECT DISTINCT LEFT(tblDetail.artist, 1) FROM tblDetail WHERE Parent_Detail_ID IS NULL");
    break;
  case QuickBrowseGenres:
    sql = QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE Parent_Detail_ID IS NULL");
    break;
  case QuickBrowseYears:
    sql = QStringLiteral("SELECT DISTINCT relyear FROM tblDetail WHERE (Parent_Detail_ID IS NULL) AND (relyear IS NOT NULL)");
    break;
  // An unknown mode returns before any query is run.
  default: return {};
  }
  QVariantList values;
  AddArtistFilter(engine, AFilter, sql, values);
  QStringList result = TextColumn(ACon, sql, values, AMode == QuickBrowseYears);
  if (AMode == QuickBrowseLetters) {
    // Two spellings of one letter (case) are one item.
    result.erase(std::unique(result.begin(), result.end(),
                             [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                 result.end());
  }
  return result;
}

QStringList Artists(TAdoConnection &ACon, int AMode, const QString &AKey, const QString &AFilter)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  QString sql = QStringLiteral("SELECT DISTINCT artist FROM tblDetail WHERE ");
  QVariantList values;
  switch (AMode) {
  case QuickBrowseLetters:
    sql += sqllike::LikeSql(engine, QStringLiteral("artist"));
    // The letter is a prefix here: "B" is bound as "B%".
    values << sqllike::EscapeAll(engine, AKey) + QLatin1Char('%');
    break;
  case QuickBrowseGenres:
    sql += sqllike::CaseInsensitiveOperand(engine, QStringLiteral("genre")) + QStringLiteral(" = ?");
    values << AKey;
    break;
  case QuickBrowseYears: {
    bool ok = false;
    const int year = AKey.toInt(&ok);
    sql += QStringLiteral("relyear = ?");
    // A key that is no number still needs a bound value, as the question mark is already in the
    // text.
    values << (ok ? year : 0);
    break;
  }
  default: return {};
  }
  sql += QStringLiteral(" AND Parent_Detail_ID IS NULL");
  // The filter comes last because its value must follow the key's in the list.
  AddArtistFilter(engine, AFilter, sql, values);
  return TextColumn(ACon, sql, values, false);
}

std::vector<TAlbumItem> Albums(TAdoConnection &ACon, const QString &AArtist)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  std::vector<TAlbumItem> result;
  // DISTINCT covers all four columns, so an album whose tracks carry two release years gives two
  // items with the same AlbumID. Only the comparison text is put in by arg; the artist's name is
  // bound.
  const auto rs = ACon.Query(QStringLiteral("SELECT DISTINCT album, album_id, AlbumSubtitle, Relyear FROM tblDetail "
                                            "WHERE (%1) AND (Parent_Detail_ID IS NULL) ORDER BY album")
                                 .arg(ArtistEquals(engine)),
                             {AArtist});
  for (; !rs->Eof(); rs->MoveNext()) {
    TAlbumItem item;
    item.AlbumID = rs->Field(1).toInt();
    const QString album = rs->Field(0).toString();
    item.Caption = album.isEmpty() ? QStringLiteral("<Untitled Album>") : album;
    const QString subtitle = rs->Field(2).toString();
    if (!subtitle.isEmpty())
      item.Caption += QStringLiteral("[%1]").arg(subtitle);
    // A NULL year converts to 0 and is left out of the caption, as is a negative one.
    const int year = rs->Field(3).toInt();
    if (year > 0)
      item.Caption += QStringLiteral(" (%1)").arg(year);
    result.push_back(item);
  }
  return result;
}

std::vector<TTrackItem> Tracks(TAdoConnection &ACon, int AAlbumID, const QString &AArtist, const QString &AUntitled)
{
  const TDatabaseType engine = schema::EngineOf(ACon);
  std::vector<TTrackItem> result;
  // The values follow the question marks: album_id first, then the one within the artist
  // comparison. The disc number serves the order only and does not reach the caption.
  const auto rs = ACon.Query(QStringLiteral("SELECT current_cd, current_track, title, subtitle, remix, detail_id, "
                                            "rating, songlength FROM tblDetail WHERE album_id = ? AND %1 "
                                            "ORDER BY current_cd, current_track")
                                 .arg(ArtistEquals(engine)),
                             {AAlbumID, AArtist});
  for (; !rs->Eof(); rs->MoveNext()) {
    TTrackItem item;
    item.DetailID = rs->Field(5).toInt();
    // The clamp comes before the narrowing, as 300 would otherwise wrap to 44 in a byte.
    item.Rating = TQWJClassHelper::DownsizeRating(uint8_t(std::clamp(rs->Field(6).toInt(), 0, 255)));
    const int number = rs->Field(1).toInt();
    QString title = rs->Field(2).toString();
    if (title.isEmpty())
      title = AUntitled;
    // Track 3 named "Rain" becomes "3. Rain"; a NULL or zero number leaves the bare title. The
    // number is filled in first, so a title containing "%1" stays as it is.
    item.Caption = number >= 1 ? QStringLiteral("%1. %2").arg(number).arg(title) : title;
    const QString subtitle = rs->Field(3).toString();
    if (!subtitle.isEmpty())
      item.Caption += QStringLiteral(" [%1]").arg(subtitle);
    const QString remix = rs->Field(4).toString();
    if (!remix.isEmpty())
      item.Caption += QStringLiteral(" (%1)").arg(remix);
    // The length ends each caption, so "3. Rain" with the remix "Edit" reads "3. Rain (Edit)" and
    // then the time in brackets.
    item.Caption += QStringLiteral(" (%1)").arg(TQWJClassHelper::FormatTime(rs->Field(7).toLongLong(), false));
    result.push_back(item);
  }
  return result;
}

} // namespace tavrin::quickbrowse
