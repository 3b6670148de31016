/*
 * Builds the XML text of one artist's page from the music database. The static entry point makes
 * one render object holding the connection and the temporary folder, then calls the writers in
 * page order; they append lines to one string list, which is joined at the end. Pictures take a
 * side path: their bytes go into files of the temporary folder and the XML carries just the path.
 * Relations and album pictures each have a common routine that several writers feed with their own
 * SQL. The relation lists kept in the object let reverse rows be checked against forward ones, so
 * the forward read must come first.
 */
#include "services/musicinfo/pipeline/ArtistRenderClass.h"

#include "core/helpers/DateClass.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

#include <QSet>

#include <algorithm>

namespace tavrin {

namespace {

// Text bound for an attribute is prepared here before it is placed; numbers made by
// QString::number are written as they are.
QString ArtistPageText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Cuts blanks at the right end only and leaves leading ones alone. A text of nothing but blanks
// comes out empty, the loop stopping at zero before it could index in front of the text.
QString ArtistTrimmedRight(QString AText)
{
  qsizetype n = AText.size();
  while (n > 0 && AText[n - 1].isSpace())
    --n;
  AText.truncate(n);
  return AText;
}

// The relations of the artist of the types %1 takes, forward and reverse, each related artist with whether it has
// tracks (asked per related artist: a join of every artist-track row to the relations read all of them).
const QLatin1String kArtistRelationsForward(
    "SELECT DISTINCT tblRelatedArtists.ArtistName, tblRelatedArtists.RelationType, tblRelatedArtists.Artist_ID, "
    "EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Artist_ID = tblRelatedArtists.Artist_ID) FROM ( "
    "SELECT DISTINCT tblRelatedArtists.ArtistName, tblArtistRelations.RelationType, tblRelatedArtists.Artist_ID FROM "
    "tblArtists INNER JOIN (tblArtists AS tblRelatedArtists INNER JOIN tblArtistRelations ON tblRelatedArtists.Artist_ID "
    "= tblArtistRelations.RelatedArtist_ID) ON tblArtists.Artist_ID = tblArtistRelations.Artist_ID WHERE "
    "(tblArtists.ArtistName=?) and (%1) ) as tblRelatedArtists");
// The mirror of the forward statement: here tblRelatedArtists is the artist asked for and
// tblArtists the one whose relation row points at it. Both statements give name, type, id and the
// track flag in the same order, so one row writer serves both. The subquery is named
// tblRelatedArtists again because the outer columns and the EXISTS test refer to it by that name.
const QLatin1String kArtistRelationsReverse(
    "SELECT DISTINCT tblRelatedArtists.ArtistName, tblRelatedArtists.RelationType, tblRelatedArtists.Artist_ID, "
    "EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE tblArtist_x_Detail.Artist_ID = tblRelatedArtists.Artist_ID) FROM ( "
    "SELECT DISTINCT tblArtists.ArtistName, tblArtistRelations.RelationType, tblArtists.Artist_ID FROM tblArtists INNER "
    "JOIN (tblArtists AS tblRelatedArtists INNER JOIN tblArtistRelations ON tblRelatedArtists.Artist_ID = "
    "tblArtistRelations.RelatedArtist_ID) ON tblArtists.Artist_ID = tblArtistRelations.Artist_ID WHERE "
    "(tblRelatedArtists.ArtistName=?) and (%1) ) as tblRelatedArtists");

} // namespace

void TArtistRenderClass::SetTempPath(const QString &APath)
{
  // SavePicture joins folder and file name without a separator, so the slash has to be here
  // already: "/tmp/x" becomes "/tmp/x/". An empty path stays empty, as a lone slash would turn the
  // file names into paths at the root.
  FTempPath = APath;
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

QString TArtistRenderClass::GetArtistXMLData(const QString &AArtist, const QString &ATempPath, const QString &ACharSet,
                                             const QString &AStatistics, TAdoConnection *AConnection)
{
  // A fresh object for each page: the relation lists fill up while the page is written and would
  // otherwise carry names over from another artist.
  TArtistRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList list;
  // The character set is only named in the declaration; the result is still a QString, and whoever
  // turns it into bytes has to use the same encoding.
  list << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(ArtistPageText(ACharSet));
  list << QStringLiteral("<Artist name=\"%1\">").arg(ArtistPageText(AArtist));
  page.AddGenreListForArtist(AArtist, list);
  page.AddActiveYearsForArtist(AArtist, list);
  page.AddArtistInfo(AArtist, AStatistics, list);
  page.AddGroupMemberRelationList(AArtist, list);
  page.AddAlbumPictures(AArtist, list);
  // On MySQL the appearances are not asked for at all, so the page has no such element there.
  if (page.Connection().Engine() != TAdoEngine::MySql) {
    try {
      // Collected apart from the page and appended only on success: a query that fails after the
      // opening line was written would otherwise leave an unclosed element in the page.
      QStringList appearances;
      page.AddApperancesPictures(AArtist, appearances);
      list << appearances;
    } catch (const Exception &) {
      // The appearances are an extra of the page; it goes on without them.
    }
  }
  page.AddMostPlayed(AArtist, list);
  list << QStringLiteral("</Artist>");
  return list.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

void TArtistRenderClass::AddGenreListForArtist(const QString &AArtist, QStringList &AList)
{
  // The rows are gathered first because the enclosing element is written only if the query gave a
  // row. Empty genres are skipped but still count as rows, so an artist whose tracks all lack a
  // genre gets an empty Genres element, while one without tracks gets nothing.
  QStringList genres;
  bool anyRow = false;
  Connection().ReadRows(QStringLiteral("SELECT DISTINCT genre FROM tblDetail WHERE artist=? ORDER BY genre"), {AArtist},
                        [&](const TAdoRow &ARow) {
                          anyRow = true;
                          const QString genre = ARow.Text(0);
                          if (!genre.isEmpty())
                            genres << QStringLiteral("<Genre name=\"%1\"/>").arg(ArtistPageText(genre));
                          return true;
                        });
  if (!anyRow)
    return;
  AList << QStringLiteral("<Genres>") << genres << QStringLiteral("</Genres>");
}

void TArtistRenderClass::AddActiveYearsForArtist(const QString &AArtist, QStringList &AList)
{
  // Both values start outside the range of real years, so the first year found replaces them, and
  // a value still unchanged at the end means that no year was found.
  int start = 99999, end = -1;
  // The release and the recording years are merged into one span: 1973 to 1981 from the one column
  // and 1972 to 1980 from the other give 1972 to 1981. A column name cannot be a bound value, so
  // it is put into the SQL text, which is sound only because it comes from this fixed pair.
  for (const char *column : {"relyear", "recyear"}) {
    const QString sql =
        QStringLiteral("SELECT Min(tblDetail.%1), Max(tblDetail.%1) FROM tblDetail INNER JOIN tblArtist_x_Detail ON "
                       "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE (tblArtist_x_Detail.artist=?) and "
                       "tblDetail.%1 <> 0 and tblDetail.%1 <> -1 GROUP BY tblArtist_x_Detail.artist")
            .arg(QLatin1String(column));
    // Because of the GROUP BY, an artist without a usable year gives no row at all instead of one
    // row of nulls, and start and end keep their values. One artist is one group, so the first row
    // is enough.
    Connection().ReadRows(sql, {AArtist}, [&](const TAdoRow &ARow) {
      start = std::min(start, ARow.IsNull(0) ? 99999 : int(ARow.Int64(0)));
      end = std::max(end, ARow.IsNull(1) ? -1 : int(ARow.Int64(1)));
      return false;
    });
  }
  QString startText = QString::number(start), endText = QString::number(end);
  // A span of a single year is written as the start alone: 1975 and 1975 become start 1975 with an
  // empty end. This compares the numbers before the placeholders are blanked below.
  if (startText == endText)
    endText.clear();
  for (QString *text : {&startText, &endText})
    if (*text == QLatin1String("0") || *text == QLatin1String("-1") || *text == QLatin1String("99999"))
      text->clear();
  AList << QStringLiteral("<ActiveYears start=\"%1\" end=\"%2\"/>").arg(startText, endText);
}

void TArtistRenderClass::AddArtistInfo(const QString &AArtist, const QString &AStatistics, QStringList &AList)
{
  // Stays 0 when the artist has no row; the alias query further down is then asked with 0.
  int artistID = 0;
  bool found = false;
  // The RIGHT JOIN keeps an artist who has no country, with a null country name. The callback
  // reads the columns by position, so a column put into the middle of this SELECT shifts the
  // numbers used below.
  Connection().ReadRows(
      QStringLiteral("SELECT tblArtists.artist_id, tblArtists.biography, tblCountries.countryName, "
                     "tblArtists.ArtistPicture, tblArtists.ArtistPicturePath, tblArtists.ArtistURL, tblArtists.formed, "
                     "tblArtists.disbanded, tblArtists.formeddate, tblArtists.disbandeddate, tblArtists.BornName, "
                     "tblArtists.IsArtist FROM tblCountries RIGHT JOIN tblArtists ON tblCountries.country_id = "
                     "tblArtists.country_id WHERE (tblArtists.ArtistName=?)"),
      {AArtist}, [&](const TAdoRow &ARow) {
        found = true;
        artistID = int(ARow.Int64(0));
        const TDateClass dates;
        // Opens the element that the last line of this method closes, after the labels and aliases
        // have been nested in it. The branch for an artist without a row must therefore open it as
        // well.
        AList << QStringLiteral("<ArtistInfo country=\"%1\">").arg(ArtistPageText(ARow.Text(2)));
        AList << QStringLiteral("<ArtistID id=\"%1\"/>").arg(artistID);
        AList << QStringLiteral("<BornName name=\"%1\"/>").arg(ArtistPageText(ARow.Text(10)));
        AList << QStringLiteral("<ArtistWebPage url=\"%1\"/>").arg(ArtistPageText(ARow.Text(5)));
        // A null or empty date becomes an empty attribute and is never handed to the conversion.
        const auto date = [&](int AColumn) {
          return ARow.IsNull(AColumn) || ARow.Text(AColumn).isEmpty() ? QString()
                                                                      : dates.ConvertVariantDateToStr(ARow.Value(AColumn));
        };
        // The texts are passed in one arg call, which fills all places at once; in chained calls a
        // value that itself contained something like "%4" would be taken for a place still to
        // fill.
        AList << QStringLiteral("<ActiveArtistYears formedyear=\"%1\" formeddate=\"%2\" disbandedyear=\"%3\" "
                                "disbandeddate=\"%4\" isartist=\"%5\"/>")
                     .arg(ArtistPageText(TDateClass::ConvertVariantYearToStr(ARow.Value(6))), ArtistPageText(date(8)),
                          ArtistPageText(TDateClass::ConvertVariantYearToStr(ARow.Value(7))), ArtistPageText(date(9)),
                          QString::number(ARow.IsNull(11) ? 0 : ARow.Int64(11)));
        // Stays empty without a stored picture, and the Picture element is then written with an
        // empty location. The file name is built from the artist's id, so names with odd
        // characters never reach the file system.
        QString location;
        if (!ARow.IsNull(3))
          location = SavePicture(QStringLiteral("mib_%1_artist_mib_pic.jpg").arg(artistID), ARow.Value(3).toByteArray());
        AList << QStringLiteral("<Picture location=\"%1\" canReflect=\"0\" offset=\"0\"/>").arg(ArtistPageText(location));
        // The order matters: the stored text is turned into HTML first and sanitized after that,
        // so markup the conversion produces has to pass the list of allowed elements too. CDATA
        // comes last and carries the result as character data instead of as child elements.
        const QString biography = ArtistTrimmedRight(TQWJXMLHelper::WSToHTML(ARow.Text(1)));
        AList << QStringLiteral("<Biography>%1</Biography>")
                     .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(biography)));
        AList << QStringLiteral("<Statistics value=\"%1\"/>").arg(ArtistPageText(AStatistics));
        return false;
      });
  // An artist can be named on tracks without having a row in tblArtists. The page then still gets
  // an information element with an empty biography, and the labels, which are found by name, still
  // follow.
  if (!found) {
    AList << QStringLiteral("<ArtistInfo country=\"\">");
    AList << QStringLiteral("<Biography>%1</Biography>").arg(TQWJXMLHelper::CDATA(QString()));
  }
  AddLabelList(AArtist, AList);
  // The aliases, each with whether it has tracks, by the artist's own relation rows.
  const QString akas = FirstRows(
      QStringLiteral("SELECT DISTINCT tblRelatedArtists.ArtistName, tblArtistRelations.RelationType, "
                     "tblRelatedArtists.Artist_ID, EXISTS (SELECT 1 FROM tblArtist_x_Detail WHERE "
                     "tblArtist_x_Detail.Artist_ID = tblRelatedArtists.Artist_ID) FROM tblArtistRelations INNER JOIN "
                     "tblArtists AS tblRelatedArtists ON tblRelatedArtists.Artist_ID = tblArtistRelations.RelatedArtist_ID "
                     "WHERE tblArtistRelations.Artist_ID=? AND tblArtistRelations.RelationType=99 ORDER BY "
                     "tblRelatedArtists.ArtistName"),
      1000);
  QStringList items;
  Connection().ReadRows(akas, {artistID}, [&](const TAdoRow &ARow) {
    // The track flag is written as -1 for yes and 0 for no, the same way the relations write it.
    items << QStringLiteral("<Aka name=\"%1\" available=\"%2\"/>")
                 .arg(ArtistPageText(ARow.Text(0)), ARow.Int64(3) != 0 ? QStringLiteral("-1") : QStringLiteral("0"));
    return true;
  });
  // The Akas element appears only if there is an alias, unlike Labels, which is written even when
  // it is empty.
  if (!items.isEmpty())
    AList << QStringLiteral("<Akas>") << items << QStringLiteral("</Akas>");
  AList << QStringLiteral("</ArtistInfo>");
}

// Lists each publisher of the artist's tracks once, in alphabetical order. It writes straight into
// the page because its element is there in any case; tracks without a publisher give an empty
// text, which is skipped.
void TArtistRenderClass::AddLabelList(const QString &AArtist, QStringList &AList)
{
  AList << QStringLiteral("<Labels>");
  Connection().ReadRows(QStringLiteral("SELECT DISTINCT tblDetail.publisher FROM tblDetail WHERE (tblDetail.artist=?) "
                                       "ORDER BY tblDetail.publisher"),
                        {AArtist}, [&](const TAdoRow &ARow) {
                          const QString label = ARow.Text(0);
                          if (!label.isEmpty())
                            AList << QStringLiteral("  <Label name=\"%1\"/>").arg(ArtistPageText(label));
                          return true;
                        });
  AList << QStringLiteral("</Labels>");
}

// Takes types 6 and 7 only, which are each other's reverse; a condition with just one of them
// would miss the relations stored from the other side.
void TArtistRenderClass::AddGroupMemberRelationList(const QString &AArtist, QStringList &AList)
{
  AddRelations(AArtist, QStringLiteral("(tblArtistRelations.RelationType=6) or (tblArtistRelations.RelationType=7)"), AList);
}

// Everything below 99, the type under which AddArtistInfo reads the aliases, so that these don't
// show up a second time as relations.
void TArtistRenderClass::AddRelationList(const QString &AArtist, QStringList &AList)
{
  AddRelations(AArtist, QStringLiteral("tblArtistRelations.RelationType<99"), AList);
}

// The condition goes into the SQL as text and so must be a fixed string of this class, while the
// artist's name is bound. The name lists are added to and not emptied here, so one object should
// serve one artist.
void TArtistRenderClass::AddRelations(const QString &AArtist, const QString &ATypeCondition, QStringList &AList)
{
  // A relation by type: the names the forward rows gave it, and the type and list of the same relation seen
  // from the other side (similar stays similar, roots and followers swap, as do members and groups).
  const auto named = [this](int AType) -> QStringList * {
    switch (AType) {
    case 1: return &FSimilarList;
    case 2: return &FRootsList;
    case 3: return &FFollowersList;
    case 6: return &FGroupMemberList;
    case 7: return &FMemberOfList;
    default: return nullptr;
    }
  };
  const auto reversed = [](int AType) {
    switch (AType) {
    case 2: return 3;
    case 3: return 2;
    case 6: return 7;
    case 7: return 6;
    default: return AType;
    }
  };
  AList << QStringLiteral("<Relations>");
  // Takes the type apart from the row, since a reverse row is written with its swapped type and
  // not the stored one.
  const auto relation = [&](const TAdoRow &ARow, int AType) {
    AList << QStringLiteral("  <Relation artist=\"%1\" artistid=\"%2\" type=\"%3\" available=\"%4\"/>")
                 .arg(ArtistPageText(ARow.Text(0)), ArtistPageText(ARow.Text(2)), QString::number(AType),
                      ARow.Int64(3) != 0 ? QStringLiteral("-1") : QStringLiteral("0"));
  };
  Connection().ReadRows(QString(kArtistRelationsForward).arg(ATypeCondition), {AArtist}, [&](const TAdoRow &ARow) {
    const int type = int(ARow.Int64(1));
    relation(ARow, type);
    // Remembered for the reverse read below. A type without a list is still written from its
    // forward row.
    if (QStringList *list = named(type))
      *list << ARow.Text(0);
    return true;
  });
  Connection().ReadRows(QString(kArtistRelationsReverse).arg(ATypeCondition), {AArtist}, [&](const TAdoRow &ARow) {
    // Say B is stored as a member, type 6, of the artist: the forward read writes B and notes it.
    // If B's own row also says 7, it turns into 6 here, B is found in the member list and is not
    // written twice. With only B's row stored, the list lacks B and the relation is written as
    // type 6.
    const int type = reversed(int(ARow.Int64(1)));
    const QStringList *list = named(type);
    // Types without a list have nothing to be checked against, so their reverse rows are left out.
    if (list && !list->contains(ARow.Text(0)))
      relation(ARow, type);
    return true;
  });
  AList << QStringLiteral("</Relations>");
}

// The path depends on the name alone, so saving the same picture again replaces the file instead
// of adding another.
QString TArtistRenderClass::SavePicture(const QString &AName, const QByteArray &APicture) const
{
  const QString path = FTempPath + AName;
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a page's picture lives no longer than the page
  ReplaceFileContent(path, APicture, options);
  return path;
}

// Writes up to five albums with their pictures. The SQL must give the album id first and the name
// second, in the order the page is to show; AValues must match its question marks one for one.
// Without an album nothing is written, not even the enclosing element.
void TArtistRenderClass::AddPictureList(const QString &ASQL, const QVariantList &AValues, const char *AListElement,
                                        const char *AItemElement, QStringList &AList)
{
  struct TAlbum
  {
    int ID;
    QString Name;
  };
  QList<TAlbum> albums;
  QSet<int> seen;
  Connection().ReadRows(ASQL, AValues, [&](const TAdoRow &ARow) {
    const int id = int(ARow.Int64(0));
    // The SQL may give an album once per track. Only its first row counts, which keeps the order
    // of the query, and the limit of five is applied to different albums and not to rows.
    if (!seen.contains(id)) {
      seen.insert(id);
      albums.append({id, ARow.Text(1)});
    }
    return albums.size() < 5;
  });
  // From here on the first read is finished, so the picture queries don't run inside its callback.
  if (albums.isEmpty())
    return;
  AList << QStringLiteral("<%1>").arg(QLatin1String(AListElement));
  for (const TAlbum &album : albums) {
    // Stays empty for an album without a picture; the album is listed all the same.
    QString url;
    Connection().ReadRows(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID=? AND AlbumPicture IS NOT "
                                         "NULL"),
                          {album.ID}, [&](const TAdoRow &ARow) {
                            url = SavePicture(QStringLiteral("mib_%1_album_mib_pic.jpg").arg(album.ID),
                                              ARow.Value(0).toByteArray());
                            return false;
                          });
    AList << QStringLiteral("<%1 albumname=\"%2\" albumid=\"%3\" url=\"%4\">")
                 .arg(QLatin1String(AItemElement), ArtistPageText(album.Name), QString::number(album.ID), ArtistPageText(url));
    AList << QStringLiteral("</%1>").arg(QLatin1String(AItemElement));
  }
  AList << QStringLiteral("</%1>").arg(QLatin1String(AListElement));
}

// The join to the tracks repeats an album for each of its tracks, and AddPictureList drops the
// repeats. Newest albums come first, and the id settles the order within a year so that the same
// five are picked each time.
void TArtistRenderClass::AddAlbumPictures(const QString &AArtist, QStringList &AList)
{
  // The album's picture is read for the five albums taken only, not for each of their tracks.
  AddPictureList(QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.albumName FROM tblAlbums LEFT JOIN tblDetail ON "
                                "tblAlbums.Album_ID = tblDetail.Album_ID WHERE (tblAlbums.AlbumArtist=?) ORDER BY "
                                "tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID"),
                 {AArtist}, "Albumpictures", "Albumpicture", AList);
}

// The artist is bound three times: as the album artist to leave out, as an artist of a track, and
// as an artist of a subtrack. For a subtrack, the album is taken from its parent track.
void TArtistRenderClass::AddApperancesPictures(const QString &AArtist, QStringList &AList)
{
  // The albums of others on which the artist is one of a track's or a subtrack's artists. Asked as two indexed
  // look-ups of the artist's rows: the one statement over both joins with an OR read every track of the library.
  AddPictureList(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.albumName FROM tblAlbums WHERE tblAlbums.AlbumArtist<>? AND "
                     "tblAlbums.Album_ID IN (SELECT tblDetail.Album_ID FROM tblDetail INNER JOIN tblArtist_x_Detail ON "
                     "tblDetail.Detail_ID = tblArtist_x_Detail.Detail_ID WHERE tblArtist_x_Detail.artist=? UNION SELECT "
                     "tblDetail.Album_ID FROM tblDetail INNER JOIN tblDetail AS tblSubtracks ON "
                     "tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID INNER JOIN tblArtist_x_Detail AS "
                     "tblArtist_x_Subtracks ON tblSubtracks.Detail_ID = tblArtist_x_Subtracks.Detail_ID WHERE "
                     "tblArtist_x_Subtracks.artist=?) ORDER BY tblAlbums.ReleaseYear DESC, tblAlbums.Album_ID"),
      {AArtist, AArtist, AArtist}, "Apperancespictures", "Apperancespicture", AList);
}

void TArtistRenderClass::AddMostPlayed(const QString &AArtist, QStringList &AList)
{
  // The inner join to the history leaves out tracks that were never played. The descending order
  // is needed below, where the first row serves as the measure for the bars; the id makes the
  // order of equal counts stable.
  const QString sql = FirstRows(
      QStringLiteral("SELECT tblDetail.detail_id, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                     "count(tblHistory.detail_id) as antal from tblDetail INNER JOIN tblHistory on tblHistory.detail_id "
                     "= tblDetail.detail_id where tblDetail.artist = ? GROUP BY tblDetail.detail_id, tblDetail.title, "
                     "tblDetail.subtitle, tblDetail.remix ORDER BY antal desc, tblDetail.detail_id"),
      10);
  AList << QStringLiteral("<most-played>");
  int position = 0, rank = 0, previous = -1, first = 0;
  Connection().ReadRows(sql, {AArtist}, [&](const TAdoRow &ARow) {
    ++position;
    const int count = int(ARow.Int64(4));
    if (position == 1)
      first = count;
    // Equal counts share a rank and the next different one takes its position. Counts of 9, 7, 7
    // and 3 get the ranks 1, 2, 2 and 4 and, measured against 9, the widths 120, 93, 93 and 40. No
    // count equals the initial -1, so the first row always sets a rank.
    if (count != previous)
      rank = position;
    previous = count;
    AList << QStringLiteral("<item id=\"%1\" rank=\"%2\" title=\"%3\" playcounter=\"%4\" width=\"%5\"/>")
                 .arg(QString::number(ARow.Int64(0)), QString::number(rank),
                      ArtistPageText(TQWJClassHelper::GetTitleString(ARow.Text(1), ARow.Text(2), ARow.Text(3))),
                      QString::number(count), QString::number(TMIBHelper::BarWidth(count, first)));
    return true;
  });
  AList << QStringLiteral("</most-played>");
}

} // namespace tavrin
