/*
 * Turns an album id into one XML document. GetAlbumXMLData reads the name and artist for the root
 * element and then runs the blocks in order; they query the database and append lines to one
 * shared list, which is joined at the end. The track listing and the most played tracks both
 * collect their track ids first and fetch the artists for them in bulk through
 * TrackArtistsFragments. The cover is not part of the text: it is written to the temp path, and
 * the page names the file.
 */
#include "services/musicinfo/pipeline/AlbumRenderClass.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

QString AlbumPageText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// 0 and -1 stand for an unknown year and give an empty text; any other value is passed on as it
// was read.
QString AlbumYearText(const TAdoRow &ARow, int AColumn)
{
  const QString text = ARow.Text(AColumn);
  return text == QLatin1String("0") || text == QLatin1String("-1") ? QString() : text;
}

// A missing rating stays empty, which keeps it apart from a stored 0. Only the low byte of the
// stored value is handed on, as DownsizeRating is given a uint8_t.
QString AlbumRatingText(const TAdoRow &ARow, int AColumn)
{
  return ARow.IsNull(AColumn) ? QString()
                              : QString::number(TQWJClassHelper::DownsizeRating(uint8_t(ARow.Int64(AColumn) & 0xFF)));
}

// A missing length gives an empty text, not a formatted zero. The second argument of FormatTime
// switches at an hour's worth of seconds: 3599 passes false, 3600 passes true.
QString AlbumLengthText(const TAdoRow &ARow, int AColumn)
{
  return ARow.IsNull(AColumn) ? QString() : TMIBHelper::FormatTime(ARow.Int64(AColumn), ARow.Int64(AColumn) >= 3600, false);
}

// A track's or subtrack's row as the listing writes it.
struct TListedTrack
{
  QString Number, Disc, File;
  bool Available = false;
  int DetailID = 0;
  QString Artist, Title, Length, Genre, ReleaseYear, RecordingYear, Publisher, Rating;
  bool IsSubtrack = false;
  int HasSubtracks = 0;
};

// Writes a track or subtrack in the same form. AArtists goes in as it is, because it is finished
// XML from TrackArtistsFragments; escaping it again would turn its tags into text.
void AppendListedTrack(const TListedTrack &ATrack, const QString &AArtists, QStringList &ARes)
{
  const auto x = AlbumPageText;
  ARes << QStringLiteral("<Track value=\"%1\" cd=\"%2\">").arg(x(ATrack.Number), x(ATrack.Disc));
  ARes << QStringLiteral("  <DBID value=\"%1\"/>").arg(ATrack.DetailID);
  ARes << QStringLiteral("  <Filename value=\"%1\"/>").arg(x(ATrack.File));
  // Here -1 means yes, while isSubtrack below uses 1; a reader of the page has to treat the two
  // differently.
  ARes << QStringLiteral("  <Available value=\"%1\"/>").arg(ATrack.Available ? QStringLiteral("-1") : QStringLiteral("0"));
  ARes << QStringLiteral("  <Artist value=\"%1\"/>").arg(x(ATrack.Artist));
  ARes << QStringLiteral("  <Title value=\"%1\"/>").arg(x(ATrack.Title));
  ARes << QStringLiteral("  <Songlength value=\"%1\"/>").arg(x(ATrack.Length));
  ARes << QStringLiteral("  <Genre value=\"%1\"/>").arg(x(ATrack.Genre));
  ARes << QStringLiteral("  <ReleaseYear value=\"%1\"/>").arg(x(ATrack.ReleaseYear));
  ARes << QStringLiteral("  <RecordingYear value=\"%1\"/>").arg(x(ATrack.RecordingYear));
  ARes << QStringLiteral("  <Publisher value=\"%1\"/>").arg(x(ATrack.Publisher));
  ARes << QStringLiteral("  <Rating value=\"%1\"/>").arg(x(ATrack.Rating));
  ARes << QStringLiteral("  <isSubtrack value=\"%1\"/>").arg(ATrack.IsSubtrack ? 1 : 0);
  ARes << QStringLiteral("  <HasSubtracks value=\"%1\"/>").arg(ATrack.HasSubtracks);
  ARes << AArtists;
  ARes << QStringLiteral("</Track>");
}

} // namespace

// Gives every id asked for an entry, with an empty artists element for a track that has no artist
// rows. AFirstArtists may be null; otherwise it receives the first artist's name per track, and
// ids it already holds keep their name.
QHash<int, QString> TrackArtistsFragments(TAdoConnection &AConnection, const QList<int> &ADetailIDs,
                                          QHash<int, QString> *AFirstArtists)
{
  QHash<int, QStringList> lines;
  constexpr qsizetype kChunk = 500;  // bound values a statement
  // 1200 ids take three statements of 500, 500 and 200 ids; an empty list takes none.
  for (qsizetype from = 0; from < ADetailIDs.size(); from += kChunk) {
    const QList<int> chunk = ADetailIDs.mid(from, kChunk);
    QVariantList values;
    QStringList marks;
    for (int id : chunk) {
      values << id;
      marks << QStringLiteral("?");
    }
    // The order by OrderNumber fixes both the order of the artist lines and which name counts as
    // the first.
    AConnection.ReadRows(QStringLiteral("SELECT Detail_ID, Artist_ID, artist, ArtistFunction FROM tblArtist_x_Detail "
                                        "WHERE Detail_ID IN (%1) ORDER BY Detail_ID, OrderNumber")
                             .arg(marks.join(QLatin1Char(','))),
                         values, [&](const TAdoRow &ARow) {
                           // Later rows of the same track find the id already there, so the name
                           // from its first row stays.
                           if (AFirstArtists && !AFirstArtists->contains(int(ARow.Int64(0))))
                             AFirstArtists->insert(int(ARow.Int64(0)), ARow.Text(2));
                           lines[int(ARow.Int64(0))]
                               << QStringLiteral("<artist id=\"%1\" name=\"%2\" function=\"%3\"/>")
                                      .arg(QString::number(ARow.Int64(1)), AlbumPageText(ARow.Text(2)),
                                           AlbumPageText(ARow.Text(3)));
                           return true;
                         });
  }
  QHash<int, QString> out;
  // Goes through the ids and not through the lines found, which is what gives tracks without
  // artists their empty element.
  for (int id : ADetailIDs)
    out.insert(id, (QStringList{QStringLiteral("<artists>")} << lines.value(id) << QStringLiteral("</artists>"))
                       .join(QLatin1String("\r\n")));
  return out;
}

// Ends the path with a slash so that file names can be added straight to it. An empty path is left
// empty; with a slash it would point at the root directory.
void TAlbumRenderClass::SetTempPath(const QString &APath)
{
  FTempPath = APath;
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/')))
    FTempPath += QLatin1Char('/');
}

QString TAlbumRenderClass::GetAlbumXMLData(const QString &AAlbumID, const QString &ATempPath, const QString &ACharSet,
                                           TAdoConnection *AConnection)
{
  bool ok = false;
  int id = AAlbumID.trimmed().toInt(&ok);
  // Text that is not a number becomes id -1 and the page is still built: "abc" gives -1, while "
  // 42 " is trimmed and gives 42.
  if (!ok)
    id = -1;
  TAlbumRenderClass page(ACharSet, AConnection);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(AlbumPageText(ACharSet));
  bool available = false;
  // Both are read ahead of the other blocks because they stand in the root element's attributes;
  // the second call also sets available.
  const QString name = page.GetAlbumNameByID(id);
  const QString artist = page.GetArtistNameByID(id, available);
  doc << QStringLiteral("<Album id=\"%1\" name=\"%2\" artist=\"%3\" availableartist=\"%4\">")
             .arg(QString::number(id), AlbumPageText(name), AlbumPageText(artist),
                  available ? QStringLiteral("-1") : QStringLiteral("0"));
  page.AddAlbumPicture(id, doc);
  page.AddAlbumInfo(id, doc);
  page.AddAlbumReview(id, doc);
  AddAlbumTrackListing(page.Connection(), id, doc);
  page.AddMostPlayed(id, doc);
  doc << QStringLiteral("</Album>");
  // join puts line ends only between the lines, so the last one gets its own.
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QString TAlbumRenderClass::GetAlbumNameByID(int AAlbumID)
{
  const QVariant name = Connection().Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE album_id=?"), {AAlbumID});
  return name.isValid() ? name.toString() : QString();
}

// An artist is available when at least one track of the whole collection carries exactly the album
// artist's name; the track need not be on this album. The LEFT JOIN keeps an album without such a
// track, and COUNT over its NULL id gives 0.
QString TAlbumRenderClass::GetArtistNameByID(int AAlbumID, bool &AAvailable)
{
  QString artist;
  // Set before reading, so that an id without an album also leaves a definite answer.
  AAvailable = false;
  Connection().ReadRows(QStringLiteral("SELECT tblAlbums.AlbumArtist, Count(tblDetail.Detail_ID) FROM tblAlbums LEFT "
                                       "JOIN tblDetail ON tblAlbums.AlbumArtist = tblDetail.artist WHERE "
                                       "tblAlbums.album_id=? GROUP BY tblAlbums.AlbumArtist"),
                        {AAlbumID}, [&](const TAdoRow &ARow) {
                          artist = ARow.Text(0);
                          AAvailable = ARow.Int64(1) > 0;
                          return false;
                        });
  return artist;
}

// The Picture element is always written; without a stored picture its filename is empty.
// SetTempPath has to be called first, or the file name is relative to the working directory.
void TAlbumRenderClass::AddAlbumPicture(int AAlbumID, QStringList &AResDoc)
{
  QString file, original;
  Connection().ReadRows(QStringLiteral("SELECT AlbumPicture, AlbumPicturePath FROM tblAlbums WHERE album_id=?"),
                        {AAlbumID}, [&](const TAdoRow &ARow) {
                          original = ARow.Text(1);
                          if (!ARow.IsNull(0)) {
                            // The name depends only on the album id, so a later page of the same
                            // album in the same directory replaces the file.
                            file = FTempPath + QStringLiteral("mib_%1_album_mib_pic.jpg").arg(AAlbumID);
                            TFileReplaceOptions options;
                            // Only the owner of the file may read and write it.
                            options.Mode = 0600;
                            options.Sync = false;  // it lives no longer than the page
                            ReplaceFileContent(file, ARow.Value(0).toByteArray(), options);
                          }
                          return false;
                        });
  AResDoc << QStringLiteral("<Picture filename=\"%1\" canReflect=\"0\">").arg(AlbumPageText(file));
  AResDoc << QStringLiteral("  <OriginalLocation value=\"%1\"/>").arg(AlbumPageText(original));
  AResDoc << QStringLiteral("</Picture>");
}

// The LEFT JOIN keeps an album that has no tracks. Its tracks may carry different catalogue ids;
// MAX picks one of them, which is why the album's own columns are all in the GROUP BY. An unknown
// id gives no rows and so none of these lines.
void TAlbumRenderClass::AddAlbumInfo(int AAlbumID, QStringList &AResDoc)
{
  Connection().ReadRows(
      QStringLiteral("SELECT tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, "
                     "tblAlbums.TotalLength, tblAlbums.AvgRating, tblAlbums.Releasetype, tblAlbums.Downloaded, "
                     "Max(tblDetail.catalog_id) FROM tblAlbums LEFT JOIN tblDetail ON tblDetail.Album_ID = "
                     "tblAlbums.Album_ID WHERE tblAlbums.Album_ID=? GROUP BY tblAlbums.Album_ID, tblAlbums.AlbumName, "
                     "tblAlbums.ReleaseYear, tblAlbums.AlbumLabel, tblAlbums.TotalLength, tblAlbums.AvgRating, "
                     "tblAlbums.Releasetype, tblAlbums.Downloaded"),
      {AAlbumID}, [&](const TAdoRow &ARow) {
        AResDoc << QStringLiteral("  <ReleaseYear value=\"%1\"/>").arg(AlbumPageText(AlbumYearText(ARow, 2)));
        AResDoc << QStringLiteral("  <Publisher value=\"%1\"/>").arg(AlbumPageText(ARow.Text(3)));
        AResDoc << QStringLiteral("  <Totallength value=\"%1\"/>").arg(AlbumPageText(AlbumLengthText(ARow, 4)));
        AResDoc << QStringLiteral("  <Rating value=\"%1\"/>").arg(AlbumRatingText(ARow, 5));
        AResDoc << QStringLiteral("  <CatalogNumber value=\"%1\"/>").arg(AlbumPageText(ARow.Text(8)));
        AResDoc << QStringLiteral("  <Releasetype value=\"%1\"/>").arg(ARow.IsNull(6) ? 0 : ARow.Int64(6));
        AResDoc << QStringLiteral("  <Downloaded value=\"%1\"/>").arg(ARow.IsNull(7) ? 0 : ARow.Int64(7));
        return true;
      });
}

void TAlbumRenderClass::AddAlbumReview(int AAlbumID, QStringList &AResDoc)
{
  QString review;
  Connection().ReadRows(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID=?"), {AAlbumID},
                        [&](const TAdoRow &ARow) {
                          review = ARow.Text(0);
                          return false;
                        });
  // The order matters: the text is made into HTML first, so that the sanitizer sees the markup
  // that will be shown, and the CDATA wrapper goes on last, around the finished result. An album
  // without a review still gets its Review element.
  AResDoc << QStringLiteral("<Review>%1</Review>")
                 .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(TQWJXMLHelper::WSToHTML(review))));
}

// Works in passes: it reads the tracks into memory, writes the list of CDs, reads the subtracks,
// fetches the artists for both, and only then writes the tracks and their genres. It uses nothing
// but the connection it is given, so it needs no page object.
void TAlbumRenderClass::AddAlbumTrackListing(TAdoConnection &AConnection, int AAlbumID, QStringList &AResDoc)
{
  struct TRow
  {
    TListedTrack Track;
    QString CD, CDSubtitle;
    int MixMaster = 0;
  };
  QList<TRow> rows;
  // Joins path and filename with forward slashes: "D:\Music\Abba" and "01.mp3" give
  // "D:/Music/Abba/01.mp3". Availability is looked up on the disk at this moment and not taken
  // from the database.
  const auto fileOf = [](const TAdoRow &ARow, TListedTrack &ATrack) {
    QString path = ARow.Text(1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
      path += QLatin1Char('/');
    ATrack.File = path + ARow.Text(2);
    ATrack.Available = QFileInfo(ATrack.File).isFile();
  };
  AConnection.ReadRows(
      QStringLiteral("SELECT current_cd, path, filename, current_track, artist, title, subtitle, remix, songlength, "
                     "genre, relyear, recyear, publisher, rating, Detail_ID, mixmaster, AlbumSubtitle FROM tblDetail "
                     "WHERE tblDetail.Album_ID=? ORDER BY current_cd, current_track, filename"),
      {AAlbumID}, [&](const TAdoRow &ARow) {
        TRow row;
        TListedTrack &t = row.Track;
        row.CD = ARow.Text(0);
        t.Number = ARow.Text(3);
        // A track without a disc number belongs to disc 1; the CD list below applies the same
        // rule, so the two agree.
        t.Disc = ARow.IsNull(0) || row.CD == QLatin1String("-1") ? QStringLiteral("1") : row.CD;
        fileOf(ARow, t);
        t.Artist = ARow.Text(4);
        t.Title = TQWJClassHelper::GetTitleString(ARow.Text(5), ARow.Text(6), ARow.Text(7));
        t.Length = AlbumLengthText(ARow, 8);
        t.Genre = ARow.Text(9);
        t.ReleaseYear = AlbumYearText(ARow, 10);
        t.RecordingYear = AlbumYearText(ARow, 11);
        t.Publisher = ARow.Text(12);
        t.Rating = AlbumRatingText(ARow, 13);
        t.DetailID = int(ARow.Int64(14));
        row.MixMaster = ARow.IsNull(15) ? 0 : int(ARow.Int64(15));
        // The stored value is written as it is, but only a value of 1 makes the pass below look
        // for subtracks.
        t.HasSubtracks = row.MixMaster;
        // A track without a number gets its place in the listing. The row is not yet in the list,
        // hence the 1 added: the third row becomes "3". The count runs on across discs.
        if (ARow.IsNull(3) || t.Number == QLatin1String("-1") || t.Number == QLatin1String("0"))
          t.Number = QString::number(rows.size() + 1);
        row.CDSubtitle = ARow.Text(16);
        rows.append(row);
        return true;
      });

  // The CD list.
  AResDoc << QStringLiteral("<CDS>");
  QString lastCD;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    QString cd = rows[i].CD;
    if (cd.isEmpty() || cd == QLatin1String("-1"))
      cd = QStringLiteral("1");
    // Comparing with the row before is enough because the query orders by current_cd. The subtitle
    // shown is that of the disc's first track.
    if (i == 0 || cd != lastCD)
      AResDoc << QStringLiteral("  <CD value=\"%1\" subtitle=\"%2\"/>").arg(AlbumPageText(cd), AlbumPageText(rows[i].CDSubtitle));
    lastCD = cd;
  }
  AResDoc << QStringLiteral("</CDS>");

  // The subtracks of the tracks that have them, then every track's artists in one go.
  QHash<int, QList<TListedTrack>> subtracks;
  QList<int> ids;
  for (const TRow &row : std::as_const(rows)) {
    ids << row.Track.DetailID;
    if (row.MixMaster != 1)
      continue;
    // The reference stays valid while the rows are read, since nothing else is inserted into the
    // hash until the next track.
    QList<TListedTrack> &list = subtracks[row.Track.DetailID];
    AConnection.ReadRows(
        QStringLiteral("SELECT tblSubtracks.current_track, tblSubtracks.artist, tblSubtracks.title, "
                       "tblSubtracks.subtitle, tblSubtracks.remix, tblSubtracks.songlength, tblSubtracks.genre, "
                       "tblSubtracks.relyear, tblSubtracks.rating, tblSubtracks.Detail_ID FROM tblDetail AS tblSubtracks "
                       "WHERE tblSubtracks.Parent_Detail_ID=? ORDER BY tblSubtracks.current_track"),
        {row.Track.DetailID}, [&](const TAdoRow &ARow) {
          // Starting from a copy of the parent means that a field not set below keeps the parent's
          // value.
          TListedTrack s = row.Track;  // disc, file, availability, recording year, publisher: the parent's
          s.Number = ARow.Text(0);
          s.Artist = ARow.Text(1);
          s.Title = TQWJClassHelper::GetTitleString(ARow.Text(2), ARow.Text(3), ARow.Text(4));
          s.Length = AlbumLengthText(ARow, 5);
          s.Genre = ARow.Text(6);
          s.ReleaseYear = AlbumYearText(ARow, 7);
          s.Rating = AlbumRatingText(ARow, 8);
          s.DetailID = int(ARow.Int64(9));
          s.IsSubtrack = true;
          s.HasSubtracks = 0;
          list.append(s);
          ids << s.DetailID;
          return true;
        });
  }
  // Asked once for tracks and subtracks together, instead of once per track.
  const QHash<int, QString> artists = TrackArtistsFragments(AConnection, ids);

  QStringList genres;
  QSet<QString> seen;
  // Keeps the first spelling and the order of appearance: "Rock" followed by "rock" gives one
  // line, "Rock".
  const auto addGenre = [&](const QString &AGenre) {
    const QString key = AGenre.toCaseFolded();
    if (!seen.contains(key)) {
      seen.insert(key);
      genres << AGenre;
    }
  };
  AResDoc << QStringLiteral("<Tracks>");
  for (const TRow &row : std::as_const(rows)) {
    addGenre(row.Track.Genre);
    AppendListedTrack(row.Track, artists.value(row.Track.DetailID), AResDoc);
    // value() gives an empty list for a track without subtracks and adds nothing to the hash, as
    // the [] operator would.
    for (const TListedTrack &s : subtracks.value(row.Track.DetailID)) {
      addGenre(s.Genre);
      AppendListedTrack(s, artists.value(s.DetailID), AResDoc);
    }
  }
  AResDoc << QStringLiteral("</Tracks>");
  // Every track adds its genre, even an empty one, so this is reached only when the album has no
  // tracks.
  if (genres.isEmpty())
    return;
  AResDoc << QStringLiteral("<Genres>");
  for (const QString &genre : std::as_const(genres))
    AResDoc << QStringLiteral("<Genre value=\"%1\">").arg(AlbumPageText(genre)) << QStringLiteral("</Genre>");
  AResDoc << QStringLiteral("</Genres>");
}

void TAlbumRenderClass::AddMostPlayed(int AAlbumID, QStringList &AResDoc)
{
  AddMostPlayedTracks(*this, QStringLiteral("tblDetail.album_id = ?"), {AAlbumID}, AResDoc);
}

// ACondition becomes part of the statement's text and has to hold one question mark for each entry
// of AValues, in the same order. The inner join leaves out tracks that were never played.
void AddMostPlayedTracks(const TAbstractRenderClass &APage, const QString &ACondition, const QVariantList &AValues,
                         QStringList &AResDoc)
{
  // FirstRows changes the beginning or the end of the statement, so it is called on the complete
  // text with the condition already in it. The id as second sort key settles which of several
  // equally played tracks are among the ten.
  const QString sql = APage.FirstRows(
      QStringLiteral("SELECT tblDetail.detail_id, tblDetail.title, tblDetail.subtitle, tblDetail.remix, "
                     "count(tblHistory.detail_id) as antal, tblDetail.artist from tblDetail INNER JOIN tblHistory on "
                     "tblHistory.detail_id = tblDetail.detail_id where %1 GROUP BY "
                     "tblDetail.detail_id, tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.artist "
                     "ORDER BY antal desc, tblDetail.detail_id")
          .arg(ACondition),
      10);
  struct TItem
  {
    int ID, Count;
    QString Artist, Title;
  };
  QList<TItem> items;
  APage.Connection().ReadRows(sql, AValues, [&](const TAdoRow &ARow) {
    items.append({int(ARow.Int64(0)), int(ARow.Int64(4)), ARow.Text(5),
                  TQWJClassHelper::GetTitleString(ARow.Text(1), ARow.Text(2), ARow.Text(3))});
    return true;
  });
  QList<int> ids;
  for (const TItem &i : std::as_const(items))
    ids << i.ID;
  const QHash<int, QString> artists = TrackArtistsFragments(APage.Connection(), ids);
  AResDoc << QStringLiteral("<most-played>");
  // Tracks with equal counts share a rank and the next one skips ahead: counts of 9, 7, 7 and 4
  // get the ranks 1, 2, 2 and 4. The join gives counts of at least 1, so -1 never equals the first
  // one.
  int rank = 0, previous = -1;
  for (qsizetype n = 0; n < items.size(); ++n) {
    const TItem &i = items[n];
    if (i.Count != previous)
      rank = int(n + 1);
    previous = i.Count;
    // The bar is measured against the first item, which has the highest count because of the
    // query's order. Inside the loop the list has at least one item, so first() is valid.
    AResDoc << QStringLiteral("<item id=\"%1\" rank=\"%2\" artist=\"%3\" title=\"%4\" playcounter=\"%5\" width=\"%6\">")
                   .arg(QString::number(i.ID), QString::number(rank), AlbumPageText(i.Artist), AlbumPageText(i.Title),
                        QString::number(i.Count), QString::number(TMIBHelper::BarWidth(i.Count, items.first().Count)));
    AResDoc << artists.value(i.ID) << QStringLiteral("</item>");
  }
  AResDoc << QStringLiteral("</most-played>");
}

} // namespace tavrin
