/*
 * Builds the XML of one track from the database as a list of lines that is joined at the end.
 * AddFields has to run before the other writers: it fills the title, artist, genre, file and album
 * members that they and TrackLine read. The track element needs those members but must stand above
 * the fields, so both entry points insert it afterwards at index 1, below the XML declaration. The
 * page and the summary share the fields, comments and lyrics; the page adds related tracks and
 * history, the summary pictures and subtracks.
 */
#include "services/musicinfo/nowplaying/TrackRenderClass.h"

#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/ExternalDataExtractor.h"
#include "database/TavrinDataModule.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"
#include "platform/fileio/FileReplacer.h"
#include "services/musicinfo/pipeline/AlbumRenderClass.h"
#include "services/musicinfo/pipeline/MIBHtmlSanitizer.h"
#include "tags/QWJAudioFile.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUuid>

namespace tavrin {

namespace {

using TTrackRow = QHash<QString, QVariant>;  // by lower-case column name

QString TrackText(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// Gives "-1" only for an existing regular file; an empty path, a missing file and a folder give
// "0".
QString TrackAvailable(const QString &AFile)
{
  return !AFile.isEmpty() && QFileInfo(AFile).isFile() ? QStringLiteral("-1") : QStringLiteral("0");
}

// The first row of the statement by column name; false without one.
bool ReadTrackRowByName(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues, TTrackRow &ARow)
{
  // The callback returns false to stop after the first row. Where two columns share a name the
  // later one replaces the earlier, so a join has to give its columns distinct names.
  bool found = false;
  ACon.ReadRows(ASQL, AValues, [&](const TAdoRow &ARead) {
    for (int i = 0; i < ARead.ColumnCount(); ++i)
      ARow.insert(ARead.ColumnName(i).toLower(), ARead.Value(i));
    found = true;
    return false;
  });
  return found;
}

// A column of the row by its name in any letter case (the row keeps them in lower case).
QVariant TrackValue(const TTrackRow &ARow, const char *AName)
{
  return ARow.value(QString::fromLatin1(AName).toLower());
}

// A missing column, a NULL and a stored 0 come back alike as 0. A caller that must tell them apart
// has to look at the value itself.
qint64 TrackInt(const TTrackRow &ARow, const char *AName)
{
  const QVariant v = TrackValue(ARow, AName);
  return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

QString TrackColumnText(const TTrackRow &ARow, const char *AName)
{
  const QVariant v = TrackValue(ARow, AName);
  if (!v.isValid() || v.isNull())
    return QString();
  // Dates get a fixed form that does not depend on the system's locale, for example 2001-02-03
  // 04:05:06.
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return v.toString();
}

// The columns a subtrack takes from the file it lies in.
constexpr const char *kParentColumns[] = {"album",    "tags",          "vbr_cbr",     "bitrate",   "frequency",
                                          "itemtype", "encoded_by",    "software_settings", "pics", "file_timestamp",
                                          "releasetype", "quality",    "addeddate",   "parent_detail_id"};

// A picture of the summary below the temporary folder, readable by the user only; its file.
QString SaveSummaryPicture(const QString &APrefix, const QByteArray &ABytes)
{
  // A slash in the prefix would make the name point into a subfolder, so it becomes an underscore:
  // "a/b_" gives "a_b_". The UUID keeps the pictures of one page, which share the prefix, from
  // overwriting each other.
  QString prefix = APrefix;
  prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString file =
      paths::Join(TempFolder(), prefix + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"));
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // it lives no longer than the page
  CreateFileContent(file, ABytes, options);
  return file;
}

// Writes the field elements of one row. It keeps references to the result list, the row and the
// file name, so these must outlive it, and the file name must be set before the item type is
// written.
class TFieldWriter
{
public:
  TFieldWriter(QStringList &ARes, const TTrackRow &ARow, const QString &AFilename)
      : FRes(ARes), FRow(ARow), FFilename(AFilename), FEngine(TTavrinTranslationEngine::GetInstance())
  {
  }

  QString Display(int AIndex) const { return FEngine.QueryBuilderListFieldsString(AIndex); }

  void Line(const char *AName, const QString &ADisplay, const QString &AValue, int AID = -1)
  {
    // The values go in through one arg call, which replaces the placeholders in a single pass.
    // With chained calls, a title that contains "%4" would be taken for a placeholder itself.
    FRes << QStringLiteral("<field name=\"%1\" displayname=\"%2\" id=\"%3\">%4</field>")
                .arg(QLatin1String(AName), TrackText(ADisplay), QString::number(AID), TrackText(AValue));
  }
  void Column(const char *AName, const QString &ADisplay, int AID = -1)
  {
    const QVariant v = TrackValue(FRow, AName);
    const bool null = !v.isValid() || v.isNull();
    const QLatin1String name(AName);
    // The named columns are formatted for display, the rest are shown as stored. A NULL leaves the
    // text empty, except for itemtype, which comes from the extension of the file name and not
    // from the column.
    QString text;
    if (name == QLatin1String("songlength"))
      text = null ? QString() : TQWJClassHelper::FormatTime(v.toLongLong(), false);
    else if (name == QLatin1String("obscure"))
      text = null ? QString()
                  : TObscureTypeFields::GetObscureName(FEngine, TQWJClassHelper::DownsizeObscure(uint8_t(v.toInt() & 0xFF)));
    else if (name == QLatin1String("quality"))
      text = null ? QString() : TQualityTypeFields::GetQualityString(FEngine, v.toInt(), false);
    else if (name == QLatin1String("filesize"))
      text = null ? QString() : TQWJClassHelper::FixSize(v.toLongLong(), 2);
    else if (name == QLatin1String("vbr_cbr"))
      text = null ? QString() : v.toLongLong() != 0 ? QStringLiteral("yes") : QStringLiteral("no");
    else if (name == QLatin1String("itemtype"))
      text = TQWJClassHelper::GetFileFormatStringByExtension(FFilename);
    else
      text = TrackColumnText(FRow, AName);
    // An empty value writes no element at all. Line has no such test, so a field that must appear
    // even when it is empty or 0, such as the rating, goes through Line directly.
    if (!text.isEmpty())
      Line(AName, ADisplay, text, AID);
  }
  void Columns(std::initializer_list<std::pair<const char *, int>> AColumns)
  {
    for (const auto &[name, display] : AColumns)
      Column(name, Display(display));
  }
  // For years, track numbers and totals, where 0 means there is no value: 0, NULL and negative
  // numbers write nothing, while 1999 writes a field with "1999".
  void PositiveNumber(const char *AName, int ADisplay)
  {
    const qint64 value = TrackInt(FRow, AName);
    if (value > 0)
      Line(AName, Display(ADisplay), QString::number(value));
  }

private:
  QStringList &FRes;
  const TTrackRow &FRow;
  const QString &FFilename;
  const TTavrinTranslationEngine &FEngine;
};

} // namespace

QString TTrackRenderClass::NumberOfTotal(qint64 ANumber, qint64 ATotal)
{
  // Track 3 of 12 gives "3/12", 3 of 0 gives "3", and 0 of 12 gives an empty text.
  if (ANumber <= 0)
    return QString();
  return ATotal < 1 ? QString::number(ANumber) : QStringLiteral("%1/%2").arg(ANumber).arg(ATotal);
}

QString TTrackRenderClass::TrackLine(int ATrackID, bool ADoubleBackslashes) const
{
  // Only the written file name gets its backslashes doubled, so that C:\a becomes C:\\a. The
  // availability test below still uses the real path.
  QString file = FFilename;
  if (ADoubleBackslashes)
    file.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  return QStringLiteral("<track id=\"%1\" name=\"%2\" album=\"%3\" available=\"%4\" filename=\"%5\" album-id=\"%6\" "
                        "track=\"%7\" cd=\"%8\">")
      .arg(QString::number(ATrackID), TrackText(FFullTitle), TrackText(FAlbum), TrackAvailable(FFilename), TrackText(file),
           QString::number(FAlbumID), TrackText(FTrack), TrackText(FCD));
}

QString TTrackRenderClass::GetTrackXMLData(int ATrackID, const QString &ATempPath, const QString &ACharSet,
                                           TAdoConnection *AConnection)
{
  TTrackRenderClass page(ACharSet, AConnection);
  // With the detail id set, AddFields puts the artist fragments inside the artist field. The
  // summary leaves the id at 0 and adds the same fragments itself after the fields.
  page.SetDetailID(ATrackID);
  page.SetTempPath(ATempPath);
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(TrackText(ACharSet));
  page.AddFields(ATrackID, doc);
  // Index 0 is the XML declaration. Made any earlier, the line would carry an empty title, album
  // and file, because AddFields has only now read them.
  doc.insert(1, page.TrackLine(ATrackID, false));
  page.AddComments(ATrackID, doc);
  page.AddAppearsOn(doc);
  page.AddPerformedBy(doc);
  page.AddLyrics(ATrackID, false, doc);
  page.AddSimilarTracks(ATrackID, doc);
  page.AddPlayingHistory(ATrackID, doc);
  doc << QStringLiteral("</track>");
  return doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QString TTrackRenderClass::GetTrackXMLDataForSummary(int ATrackID, const QString &ACharSet,
                                                     const QString &AExternalData, const QString &AXMLFileName,
                                                     const QString &APrefix, int ASubtrackIndex,
                                                     bool AReadLyricsFromFile, TAdoConnection *AConnection)
{
  TTrackRenderClass page(ACharSet, AConnection);
  int id = ATrackID;
  // The index counts from 0 and current_track from 1, so index 0 looks for current_track 1.
  if (ASubtrackIndex != -1) {
    const QVariant sub =
        page.Connection().Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE parent_detail_id = ? AND "
                                                "current_track = ?"),
                                 {ATrackID, ASubtrackIndex + 1});
    // An index without a subtrack becomes id -1. AddPictureData takes -1 as "no subtrack" and then
    // uses the artist of the whole track.
    id = sub.isValid() && !sub.isNull() ? sub.toInt() : -1;
  }
  QStringList doc;
  doc << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(TrackText(ACharSet));
  page.AddFields(id, doc);
  doc.insert(1, page.TrackLine(id, true));
  // Has to follow the fields: with FDetailID at 0, AddFields has left the artist field without
  // these fragments.
  doc << TrackArtistsFragments(page.Connection(), {id}).value(id);
  page.AddComments(id, doc);
  page.AddLyrics(id, AReadLyricsFromFile, doc);
  // The file's own id is passed beside the subtrack's, because the album picture belongs to the
  // file while the artist may differ for each subtrack.
  page.AddPictureData(ATrackID, APrefix, ASubtrackIndex != -1 ? id : -1, doc);
  page.AddSubtracks(id, doc);
  // Added without escaping, so the text must be well-formed XML by itself, or the whole document
  // can no longer be parsed.
  if (!AExternalData.isEmpty())
    doc << AExternalData;
  doc << QStringLiteral("</track>");
  const QString text = doc.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
  TFileReplaceOptions options;
  options.Mode = 0600;
  options.Sync = false;  // a page's data, made again when it is needed
  // The UTF-8 signature goes into the file only; the returned text begins with the XML
  // declaration.
  ReplaceFileContent(AXMLFileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), options);
  return text;
}

// Reads the track's row, fills the members from it and then writes the fields in their display
// order. Without a row it writes an empty fields element and leaves the members as they were,
// which is empty on a new object.
void TTrackRenderClass::AddFields(int ATrackID, QStringList &ARes)
{
  ARes << QStringLiteral("<fields>");
  TAdoConnection &con = Connection();
  TTrackRow row;
  bool found = ReadTrackRowByName(con, QStringLiteral("SELECT * FROM tblDetail WHERE detail_id=?"), {ATrackID}, row);
  bool readAsSubtrack = false;
  // A NULL or 0 parent marks a file of its own, whose row is complete as read. A value above 0
  // marks a subtrack, which needs the second query.
  const qint64 parentID = found ? TrackInt(row, "parent_detail_id") : 0;
  if (parentID > 0) {
    // The subtrack's own columns, and what belongs to the file from the row of the file it lies in.
    QStringList parentColumns;
    // Both sides of the join have a column of each of these names, and the row is keyed by name.
    // The alias, such as parent_album for album, keeps the file's value apart from the subtrack's.
    for (const char *c : kParentColumns)
      parentColumns << QStringLiteral("tblDetail.%1 AS parent_%1").arg(QLatin1String(c));
    TTrackRow joined;
    // The parent must be a file itself, with no parent of its own, so subtracks are resolved one
    // level deep only.
    if (ReadTrackRowByName(con,
                     QStringLiteral("SELECT tblSubtracks.*, %1 FROM tblDetail AS tblSubtracks INNER JOIN tblDetail ON "
                                    "tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID WHERE tblSubtracks.detail_id=? "
                                    "AND tblDetail.Parent_Detail_ID IS NULL")
                         .arg(parentColumns.join(QLatin1String(", "))),
                     {ATrackID}, joined)) {
      // The file's values move to the plain names and replace the subtrack's own, even where the
      // file's value is NULL. The code below can then read either kind of row by the same names.
      for (const char *c : kParentColumns)
        joined.insert(QLatin1String(c), joined.take(QStringLiteral("parent_") + QLatin1String(c)));
      row = joined;
      readAsSubtrack = true;
    } else {
      // A subtrack whose file row is gone, or is a subtrack too, is treated like an unknown id,
      // although its own row was read.
      found = false;
    }
  }
  if (!found) {
    ARes << QStringLiteral("</fields>");
    return;
  }
  // The bare title is kept beside the full one because AddAppearsOn and AddPerformedBy compare it
  // with the title column. The full title, with subtitle and remix, is for display.
  FTitle = TrackColumnText(row, "title");
  FArtist = TrackColumnText(row, "artist");
  FGenre = TrackColumnText(row, "genre");
  FFullTitle = TQWJClassHelper::GetTitleString(FTitle, TrackColumnText(row, "subtitle"), TrackColumnText(row, "remix"));
  if (readAsSubtrack) {
    int sub = 0;
    FFilename = TTavrinDataModule::GetFilenameBySubtrackID(con, ATrackID, sub);
    // The album id is not among the columns taken over from the file, so it is read separately
    // from the parent's row. NULL or no row gives 0.
    const QVariant album = con.Scalar(QStringLiteral("SELECT album_id FROM tblDetail WHERE detail_id=?"),
                                      {parentID});
    FAlbumID = album.isValid() && !album.isNull() ? album.toInt() : 0;
  } else {
    FFilename = paths::Join(TrackColumnText(row, "path"), TrackColumnText(row, "filename"));
    FAlbumID = int(TrackInt(row, "album_id"));
  }
  FAlbum = TQWJClassHelper::GetAlbumString(TrackColumnText(row, "album"), TrackColumnText(row, "albumsubtitle"));
  FTrack = NumberOfTotal(TrackInt(row, "current_track"), TrackInt(row, "total_tracks"));
  FCD = NumberOfTotal(TrackInt(row, "current_cd"), TrackInt(row, "total_cds"));
  FIsSubtrack = TrackInt(row, "parent_detail_id") != 0 && !row.value(QStringLiteral("parent_detail_id")).isNull();

  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  TFieldWriter w(ARes, row, FFilename);
  w.Line("rating", w.Display(1), QString::number(TrackInt(row, "rating")));
  // The path and filename columns of a joined row are the subtrack's own, not the file's. Both
  // fields are therefore cut from the file name found above.
  if (readAsSubtrack) {
    QString folder, name;
    TTavrinDataModule::SplitFilename(FFilename, folder, name);
    w.Line("path", w.Display(2), folder);
    w.Line("filename", w.Display(3), name);
  } else {
    w.Column("path", w.Display(2));
    w.Column("filename", w.Display(3));
  }
  {
    QStringList artists;
    if (FDetailID != 0)
      artists << TrackArtistsFragments(con, {FDetailID}).value(FDetailID);
    // Opened and closed by hand because the artist fragments are child elements; Line would escape
    // them into plain text.
    ARes << QStringLiteral("<field name=\"artist\" displayname=\"%1\">%2").arg(TrackText(w.Display(4)), TrackText(FArtist));
    ARes << artists;
    ARes << QStringLiteral("</field>");
  }
  w.Columns({{"fileowner", 67}, {"title", 5}, {"subtitle", 6}});
  // The album field carries the album's id, 0 when there is none. The fields written without an id
  // of their own get -1.
  w.Column("album", w.Display(7), FAlbumID);
  w.Columns({{"remix", 8}});
  w.PositiveNumber("recyear", 9);
  w.Columns({{"songlength", 10}, {"filesize", 11}, {"bpm", 12}, {"genre", 13}});
  w.Column("tags", engine.AFEDBEString(47));
  w.PositiveNumber("current_track", 14);
  w.PositiveNumber("total_tracks", 15);
  w.PositiveNumber("current_cd", 16);
  w.PositiveNumber("total_cds", 17);
  w.Columns({{"vbr_cbr", 18}, {"bitrate", 19}, {"frequency", 20}, {"tempo", 21}, {"mood", 22}, {"preference", 23},
             {"situation", 24}, {"artistsortorder", 54}, {"titlesortorder", 56}, {"itemtype", 59}, {"comment", 26},
             {"composer", 27}, {"copyright", 28}, {"encoded_by", 29}, {"media", 57}, {"produced", 30},
             {"publisher", 31}});
  w.PositiveNumber("relyear", 32);
  w.Columns({{"software_settings", 58}, {"lyricist", 33}, {"AlbumSubtitle", 34}, {"lang", 35}, {"org_artist", 36},
             {"org_title", 37}, {"org_lyricist", 38}});
  w.PositiveNumber("orgyear", 39);
  // The picture count is handled here and not in PositiveNumber because its display name comes
  // from another group of texts.
  if (const qint64 pics = TrackInt(row, "pics"); pics > 0)
    w.Line("pics", engine.TagEditorFieldString(15), QString::number(pics));
  w.Columns({{"band_orch", 40}, {"conductor", 41}, {"releasetype", 42}, {"obscure", 74}, {"quality", 45},
             {"PartOfSeries", 43}, {"AlbumArtist", 44}, {"grouping", 50}, {"catalog_id", 51}, {"AddedDate", 61},
             {"isrc", 53}, {"PlayCounter", 60}, {"LastPlayed", 62}});
  if (!FIsSubtrack)
    w.Line("file_timestamp", engine.MiscString(255),
           TQWJClassHelper::GetFileAgeString(int32_t(TrackInt(row, "file_timestamp"))));
  ARes << QStringLiteral("</fields>");
}

void TTrackRenderClass::AddComments(int ATrackID, QStringList &ARes)
{
  ARes << QStringLiteral("<comments>");
  Connection().ReadRows(QStringLiteral("SELECT commentname, commentcontent FROM tblComments WHERE detail_id=?"),
                        {ATrackID}, [&](const TAdoRow &ARow) {
                          // The description is escaped as an attribute. The content keeps its
                          // HTML, so it is sanitized first and then wrapped in CDATA, where its
                          // tags do not count as XML elements.
                          ARes << QStringLiteral("<comment description=\"%1\">%2</comment>")
                                      .arg(TrackText(ARow.Text(0)),
                                           TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(ARow.Text(1))));
                          return true;
                        });
  ARes << QStringLiteral("</comments>");
}

// Finds albums by the exact title and artist that AddFields read, so the track's own album is
// listed too. There is one line for each matching track: an album that holds the title twice
// appears twice.
void TTrackRenderClass::AddAppearsOn(QStringList &ARes)
{
  ARes << QStringLiteral("<appears-on>");
  Connection().ReadRows(
      QStringLiteral("SELECT album_id, album, AlbumSubtitle, ReleaseType FROM tblDetail WHERE title=? AND artist=?"),
      {FTitle, FArtist}, [&](const TAdoRow &ARow) {
        // Tracks without an album are passed over; returning true goes on to the next row.
        if (ARow.IsNull(0) || ARow.Int64(0) == 0)
          return true;
        // An album "Live" with the subtitle "Part 2" is shown as "Live[Part 2]".
        QString name = ARow.Text(1);
        if (!ARow.Text(2).isEmpty())
          name += QLatin1Char('[') + ARow.Text(2) + QLatin1Char(']');
        ARes << QStringLiteral("<album id=\"%1\" name=\"%2\" release-type=\"%3\"/>")
                    .arg(QString::number(ARow.Int64(0)), TrackText(name), QString::number(ARow.IsNull(3) ? 0 : ARow.Int64(3)));
        return true;
      });
  ARes << QStringLiteral("</appears-on>");
}

// Lists the artists that have a track with the same title, the current one included. The first row
// found for an artist supplies the track id that stands for that artist.
void TTrackRenderClass::AddPerformedBy(QStringList &ARes)
{
  ARes << QStringLiteral("<performed-by>");
  QList<std::pair<QString, int>> performers;
  QSet<QString> seen;
  Connection().ReadRows(QStringLiteral("SELECT artist, detail_id FROM tblDetail WHERE title=?"), {FTitle},
                        [&](const TAdoRow &ARow) {
                          const QString artist = ARow.Text(0);
                          // Repeated names are dropped by exact comparison, so two spellings that
                          // differ in letter case stay two performers. The list keeps the order of
                          // the rows, which the set alone would lose.
                          if (!seen.contains(artist)) {
                            seen.insert(artist);
                            performers.append({artist, int(ARow.Int64(1))});
                          }
                          return true;
                        });
  QList<int> ids;
  for (const auto &p : performers)
    ids << p.second;
  // The fragments of all performers are fetched with one call once the rows are read, instead of
  // one call for each performer.
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids);
  for (const auto &[artist, id] : performers) {
    ARes << QStringLiteral("<performer id=\"0\" name=\"%1\">").arg(TrackText(artist));
    ARes << artists.value(id);
    ARes << QStringLiteral("</performer>");
  }
  ARes << QStringLiteral("</performed-by>");
}

// The two sources differ when there are no lyrics: reading from the file still writes one empty
// lyrics-content element, while the database without a row writes none.
void TTrackRenderClass::AddLyrics(int ATrackID, bool AFromFile, QStringList &ARes)
{
  ARes << QStringLiteral("<lyrics>");
  const auto line = [&](QString AText) {
    // The content is HTML for the page: the lyrics' own text escaped, so that only the breaks are markup.
    // Lyrics written here end their lines with a line feed alone: every kind of line end becomes a break.
    AText = AText.toHtmlEscaped();
    // The pair has to be reduced first. If the single carriage returns were replaced before it,
    // "a\r\nb" would become "a\n\nb" and show an extra blank line.
    AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    AText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    AText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    ARes << QStringLiteral("<lyrics-content>%1</lyrics-content>").arg(TQWJXMLHelper::PrepareXMLStringWithBR(AText));
  };
  if (AFromFile) {
    QString lyrics;
    // An empty name, a missing file or one that cannot be loaded leaves the lyrics empty and does
    // not stop the page.
    if (!FFilename.isEmpty() && QFileInfo(FFilename).isFile()) {
      TQWJAudioFile file;
      if (file.LoadFromFile(FFilename))
        lyrics = file.Lyrics();
    }
    line(lyrics);
  } else {
    Connection().ReadRows(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id=?"), {ATrackID},
                          [&](const TAdoRow &ARow) {
                            line(ARow.Text(0));
                            return false;
                          });
  }
  ARes << QStringLiteral("</lyrics>");
}

// Depends on the genre that AddFields has read.
void TTrackRenderClass::AddSimilarTracks(int ATrackID, QStringList &ARes)
{
  TExternalDataExtractor::GetSuggestedTracks(Connection(), ARes, ATrackID, FGenre, 20);
}

void TTrackRenderClass::AddPlayingHistory(int ATrackID, QStringList &ARes)
{
  ARes << QStringLiteral("<playing-history>");
  // Dates and times follow the system's locale, unlike the fixed form used for date columns in the
  // fields.
  const QLocale locale = QLocale::system();
  Connection().ReadRows(QStringLiteral("SELECT PlayedDate FROM tblHistory WHERE Detail_ID = ? ORDER BY PlayedDate ASC"),
                        {ATrackID}, [&](const TAdoRow &ARow) {
                          const QDateTime when = ARow.Value(0).toDateTime();
                          ARes << QStringLiteral("<played date=\"%1\"/>")
                                      .arg(TrackText(locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                             locale.toString(when.time(), QLocale::LongFormat)));
                          return true;
                        });
  ARes << QStringLiteral("</playing-history>");
}

// Takes the artist from the subtrack when there is one and the album from the file. Stored
// pictures are saved as files, and the XML carries only their names, which stay empty where there
// is no picture.
void TTrackRenderClass::AddPictureData(int ATrackID, const QString &APrefix, int ASubtrackID, QStringList &ARes)
{
  TAdoConnection &con = Connection();
  const QVariant artistValue =
      con.Scalar(QStringLiteral("SELECT artist FROM tblDetail WHERE detail_id=?"), {ASubtrackID == -1 ? ATrackID : ASubtrackID});
  const QString artist = artistValue.isValid() && !artistValue.isNull() ? artistValue.toString() : QString();
  QString biography, artistPicture;
  // The artist is matched by name. Without a matching row, the biography and the artist's picture
  // stay empty.
  con.ReadRows(QStringLiteral("SELECT ArtistPicture, Biography FROM tblArtists WHERE ArtistName=?"), {artist},
               [&](const TAdoRow &ARow) {
                 biography = ARow.Text(1);
                 if (!ARow.IsNull(0) && !ARow.Value(0).toByteArray().isEmpty())
                   artistPicture = SaveSummaryPicture(APrefix, ARow.Value(0).toByteArray());
                 return false;
               });
  QString albumPicture, original;
  // Only the album's part is guarded. The artist queries above stand outside, so their failures
  // reach the caller.
  try {
    const int album = TTavrinDataModule::GetAlbumIDForDetailItem(ATrackID, &con, true);
    con.ReadRows(QStringLiteral("SELECT AlbumPicture, AlbumPicturePath FROM tblAlbums WHERE album_id=?"), {album},
                 [&](const TAdoRow &ARow) {
                   original = ARow.Text(1);
                   if (!ARow.IsNull(0) && !ARow.Value(0).toByteArray().isEmpty())
                     albumPicture = SaveSummaryPicture(APrefix, ARow.Value(0).toByteArray());
                   return false;
                 });
  } catch (const std::exception &) {
    albumPicture.clear();  // the page goes without the album's picture
  }
  // The biography is turned into HTML before it is sanitized, so the sanitizer sees the markup in
  // its final form.
  ARes << QStringLiteral("<biography>%1</biography>")
              .arg(TQWJXMLHelper::CDATA(TMIBHtmlSanitizer::Sanitize(TQWJXMLHelper::WSToHTML(biography))));
  ARes << QStringLiteral("<pictures original-file=\"%1\" artist-picture=\"%2\" canReflect=\"0\">%3</pictures>")
              .arg(TrackText(original), TrackText(artistPicture), TQWJXMLHelper::CDATA(albumPicture));
}

// Writes nothing when there are no subtracks, where the other writers leave an empty element.
void TTrackRenderClass::AddSubtracks(int ATrackID, QStringList &ARes)
{
  struct TSub
  {
    int ID;
    QString Title, Length, Genre;
    qint64 Rating;
  };
  // The rows are collected first because the artist fragments are looked up for all their ids
  // together and then written inside each track.
  QList<TSub> subs;
  Connection().ReadRows(QStringLiteral("SELECT tblDetail.title, tblDetail.subtitle, tblDetail.remix, tblDetail.songlength, "
                                       "tblDetail.rating, tblDetail.genre, tblDetail.Detail_ID FROM tblDetail WHERE "
                                       "(tblDetail.Parent_Detail_ID=?) ORDER BY tblDetail.current_track"),
                        {ATrackID}, [&](const TAdoRow &ARow) {
                          subs.append({int(ARow.Int64(6)),
                                       TQWJClassHelper::GetTitleString(ARow.Text(0), ARow.Text(1), ARow.Text(2)),
                                       TQWJClassHelper::FormatTime(ARow.IsNull(3) ? 0 : ARow.Int64(3), false),
                                       ARow.Text(5), ARow.IsNull(4) ? 0 : ARow.Int64(4)});
                          return true;
                        });
  if (subs.isEmpty())
    return;
  QList<int> ids;
  for (const TSub &s : subs)
    ids << s.ID;
  const QHash<int, QString> artists = TrackArtistsFragments(Connection(), ids);
  ARes << QStringLiteral("<subtracks>");
  // The index counts from 0 in current_track order. With tracks numbered 1, 2 and 3 it gives 0, 1
  // and 2, the form in which GetTrackXMLDataForSummary takes its subtrack index.
  for (qsizetype i = 0; i < subs.size(); ++i) {
    const TSub &s = subs.at(i);
    ARes << QStringLiteral("<track id=\"%1\" title=\"%2\" length=\"%3\" rating=\"%4\" genre=\"%5\" index=\"%6\">")
                .arg(QString::number(s.ID), TrackText(s.Title), TrackText(s.Length), QString::number(s.Rating), TrackText(s.Genre),
                     QString::number(i));
    ARes << artists.value(s.ID);
    ARes << QStringLiteral("</track>");
  }
  ARes << QStringLiteral("</subtracks>");
}

} // namespace tavrin
