// Small texts made from rows: a track's file facts as XML, the artist fragments of the music information pages
// and the web service, playlist export entries, and the collection totals of the status bar.
#include "database/TavrinDataModule.h"

#include "foundation/AudioFileTypes.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseSchema.h"
#include "database/SQLLike.h"

#include <QFileInfo>

namespace tavrin {

namespace {

// Row text goes through here before it enters an attribute. Numbers and the fixed type names of
// the table below are put in without it, since they hold nothing to escape.
QString X(const QString &AText)
{
  return TQWJXMLHelper::PrepareXMLString(AText);
}

// One row per kind: the extensions (upper case, with the dot) and the type FileData names.
struct TFileDataType
{
  // Four slots fit the longest row, the one for M4A. A shorter row leaves the rest as null
  // pointers, which the search in FileDataType has to skip before it compares.
  const char *Extensions[4];
  const char *Type;
};

// The search compares exactly against an upper-case extension, so an entry in lower case or
// without its dot would never match. A fifth extension for one type needs a wider array, or a
// second row with the same Type.
const TFileDataType kFileDataTypes[] = {
    {{".MP3", ".MP2"}, "MPEG"},
    {{".MPC", ".MP+"}, "MPC"},
    {{".WMA"}, "WMA"},
    {{".APE"}, "APE"},
    {{".FLAC", ".FLA"}, "FLAC"},
    {{".OGG"}, "OGG"},
    {{".MP4", ".M4A", ".M4P", ".M4B"}, "M4A"},
    {{".CDA"}, "CDA"},
};

// Takes the field values as they come from the recordset: a NULL id is written as 0, a NULL name
// or function as an empty attribute.
QString ArtistLine(const QVariant &AID, const QVariant &AName, const QVariant &AFunction)
{
  // Name and function go in through one call of arg, which fills %2 and %3 in a single pass. With
  // two chained calls a name that itself holds %3 would receive the function in its middle.
  return QStringLiteral("<artist id=\"%1\" name=\"%2\" function=\"%3\"/>")
      .arg(AID.toInt())
      .arg(X(AName.toString()), X(AFunction.toString()));
}

// No row gives an invalid variant. toInt turns that into 0, just as it does the NULL that SUM
// gives over no rows, so GetStatusbarDataEx needs no test for either case.
QVariant CountValue(TAdoConnection &ACon, const QString &ASQL)
{
  auto rs = ACon.Query(ASQL);
  return rs->Eof() ? QVariant() : rs->Field(0);
}

// Shared by the numeric and the text totals, so both count the same albums. An album whose
// Downloaded is NULL fails the comparison with 0 and is left out.
const char *const kAlbumCount =
    "SELECT Count(tblAlbums.album_id) AS CountOfAlbumName FROM tblAlbums WHERE (tblAlbums.Downloaded = 0)";
// Adds up the totals kept with the albums instead of counting tblDetail, so the figure is only as
// current as TotalItems. Over no matching albums SUM still gives one row, holding NULL.
const char *const kTrackSum =
    "SELECT SUM(tblAlbums.TotalItems) AS SumOfTotalItems FROM tblAlbums WHERE tblAlbums.TotalItems > 0";
// Artists without items stay in the table but are not counted.
const char *const kArtistCount =
    "SELECT Count(tblArtists.artist_id) AS CountOfArtistName FROM tblArtists WHERE tblArtists.TotalItems > 0";

// A translated status text holding one number, or the "none" text when the query gave no row (a NULL sum
// counts as 0).
QString StatusText(TAdoConnection &ACon, const char *ASQL, int AText, int ANoneText)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  auto rs = ACon.Query(QLatin1String(ASQL));
  // An aggregate query without GROUP BY gives one row even for an empty table, so an empty
  // collection normally shows as the number 0. ANoneText is for a recordset without any row.
  if (rs->Eof())
    return tr.MiscString(ANoneText);
  return FillTemplate(tr.MiscString(AText), {QString::number(rs->Field(0).toLongLong())});
}

} // namespace

// The extension decides first and AItemType is looked at only when no table row matches. For
// example, song.mp3 gives .MP3 and so MPEG whatever the item type, a name without extension gives
// CDA for the item type ditCDAudio, and notes.txt with another item type gives an empty string.
QString TTavrinDataModule::FileDataType(const QString &AFilename, int AItemType)
{
  // The folder is cut off first, so that a dot in a folder name is not taken for the start of an
  // extension when the file name has none.
  const QString name = paths::NameOf(AFilename);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The last dot counts and stays in the text: a.b.ogg gives .OGG, the form the table uses.
  const QString ext = dot < 0 ? QString() : name.mid(dot).toUpper();
  if (!ext.isEmpty())
    for (const TFileDataType &row : kFileDataTypes)
      for (const char *e : row.Extensions)
        if (e && ext == QLatin1String(e))
          return QLatin1String(row.Type);
  // An audio CD track is stored with the item type of CD audio.
  return AItemType == ditCDAudio ? QStringLiteral("CDA") : QString();
}

// Builds the block from one tblDetail row. An id without a row still gives a complete block from
// the defaults below: no type, N/A for folder and name, and 0 for the numbers. Query errors are
// not caught here and reach the caller.
QString TTavrinDataModule::ExportDetailItemToXML(int ADetailID)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  auto rs = con->Query(QStringLiteral("SELECT path, filename, ItemType, vbr_cbr, filesize, bitrate, songlength, "
                                      "frequency FROM tblDetail WHERE detail_id = ?"),
                       {ADetailID});
  QString path, name;
  int itemType = -1, vbr = 0, bitrate = 0, frequency = 0;
  qint64 size = 0, length = 0;
  if (!rs->Eof()) {
    path = rs->Field(0).toString();
    name = rs->Field(1).toString();
    // A plain toInt would turn NULL into item type 0, so NULL is kept apart as -1.
    itemType = rs->Field(2).isNull() ? -1 : rs->Field(2).toInt();
    vbr = rs->Field(3).toInt();
    size = rs->Field(4).toLongLong();
    bitrate = rs->Field(5).toInt();
    length = rs->Field(6).toLongLong();
    frequency = rs->Field(7).toInt();
  }
  // AValue is put in as given. Text taken from the row must have passed through X before, as the
  // Location and Filename lines do.
  const auto field = [](const char *AName, const QString &AValue) {
    return QStringLiteral("<FileField name=\"%1\" value=\"%2\"/>").arg(QLatin1String(AName), AValue);
  };
  // A lone backslash counts as no folder, like an empty path. This changes the Location line only;
  // the type is still worked out from the joined path and name.
  const bool noPath = path.isEmpty() || path == QLatin1String("\\");
  // Version, Channels, BitsPerSample and Profile have empty values because the query reads no
  // column for them. Duration shows the stored length even if negative, while DurationString
  // formats a negative length as 0.
  const QStringList lines = {
      QStringLiteral("<FileData type=\"%1\">").arg(FileDataType(paths::Join(path, name), itemType)),
      field("Location", noPath ? QStringLiteral("N/A") : X(path)),
      field("Filename", name.isEmpty() ? QStringLiteral("N/A") : X(name)),
      field("Version", QString()),
      field("VBR", QString::number(vbr)),
      field("Channels", QString()),
      field("BitsPerSample", QString()),
      field("Size", QString::number(size)),
      field("Bitrate", QString::number(bitrate)),
      field("Duration", QString::number(length)),
      field("DurationString", TQWJClassHelper::FormatTime(qMax<qint64>(length, 0), false)),
      field("SampleRate", QString::number(frequency)),
      field("Profile", QString()),
      QStringLiteral("</FileData>"),
  };
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Returns the name of the first artist by OrderNumber and adds the whole element to ARes as one
// string with line breaks inside. ExportMultipleArtistsToXMLByArtistName adds one string per line
// instead, so the number of entries in ARes differs between the two.
QString TTavrinDataModule::ExportMultipleArtistsToXML(int ADetailID, TAdoConnection *AConnection, QStringList &ARes)
{
  QString first;
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(AConnection);
    QStringList lines = {QStringLiteral("<artists>")};
    std::unique_ptr<TAdoRecordset> rs;
    // Only the query has its own handler: when it fails, rs stays null, the loop is skipped and an
    // empty artists element is still written. A failed connection goes to the outer handler, and
    // ARes receives nothing.
    try {
      rs = con->Query(QStringLiteral("SELECT tblArtist_x_Detail.Artist_ID, tblArtist_x_Detail.artist, "
                                     "tblArtist_x_Detail.ArtistFunction FROM tblArtist_x_Detail WHERE "
                                     "tblArtist_x_Detail.Detail_ID = ? ORDER BY tblArtist_x_Detail.OrderNumber"),
                      {ADetailID});
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("The artists of track %1 could not be read: %2").arg(ADetailID).arg(QString::fromUtf8(e.what())),
               elError);
    }
    for (bool firstRow = true; rs && !rs->Eof(); rs->MoveNext(), firstRow = false) {
      if (firstRow)
        first = rs->Field(1).toString();
      lines << ArtistLine(rs->Field(0), rs->Field(1), rs->Field(2));
    }
    lines << QStringLiteral("</artists>");
    // ARes is touched only once the element is closed, so an error while stepping through the rows
    // cannot leave a half-written element in it.
    ARes << lines.join(QLatin1Char('\n'));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The artists of track %1 could not be written: %2").arg(ADetailID).arg(QString::fromUtf8(e.what())),
             elError);
  }
  return first;
}

// Finds tracks by their artist text and writes the artists of one of them, preferring the tracks
// with the highest TotalArtists. If the rows carry the track ids 17, 17 and 9, the two artists of
// 17 are written and the row of 9 ends the loop. The result is the first artist written, or empty
// without a match.
QString TTavrinDataModule::ExportMultipleArtistsToXMLByArtistName(const QString &AName, TAdoConnection *AConnection,
                                                                  QStringList &ARes)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(AConnection);
  ARes << QStringLiteral("<artists>");
  // Only the column expression, which depends on the engine, is built into the SQL text. The name
  // itself stays a bound value.
  const QString artistIs =
      sqllike::CaseInsensitiveOperand(schema::EngineOf(*con), QStringLiteral("tblDetail.Artist")) + QStringLiteral(" = ?");
  // TotalArtists and OrderNumber are in the GROUP BY because the rows are sorted by them. The
  // limit also caps the element at 20 artists.
  auto rs = con->Query(
      QStringLiteral("SELECT Max(tblDetail.Detail_ID), tblArtist_x_Detail.Artist_ID, tblArtist_x_Detail.artist, "
                     "tblArtist_x_Detail.ArtistFunction FROM tblArtist_x_Detail INNER JOIN tblDetail ON "
                     "tblDetail.detail_id = tblArtist_x_Detail.Detail_ID WHERE %1 GROUP BY tblArtist_x_Detail.Artist_ID, "
                     "tblArtist_x_Detail.artist, tblArtist_x_Detail.ArtistFunction, tblDetail.TotalArtists, "
                     "tblArtist_x_Detail.OrderNumber ORDER BY tblDetail.TotalArtists DESC, "
                     "tblArtist_x_Detail.OrderNumber LIMIT 20")
          .arg(artistIs),
      {AName});
  QString first;
  if (!rs->Eof()) {
    // The rows of the track group met first: they share its highest track id.
    const QVariant group = rs->Field(0);
    first = rs->Field(2).toString();
    for (; !rs->Eof() && rs->Field(0) == group; rs->MoveNext())
      ARes << ArtistLine(rs->Field(1), rs->Field(2), rs->Field(3));
  }
  ARes << QStringLiteral("</artists>");
  return first;
}

// ASQL must deliver the columns read below under exactly these names; their order does not matter,
// since they are fetched by name.
void TTavrinDataModule::FillupPlaylistData(IPlaylistExportTarget &ATargetPlaylist, const QString &AExportFormat,
                                           const TSQLCondition &ASQL)
{
  TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
  auto rs = con->Query(ASQL.SQL, ASQL.Values);
  // Cleared only after the query has run, so a query that fails leaves the target's earlier
  // entries in place.
  ATargetPlaylist.ClearInternalList();
  for (; !rs->Eof(); rs->MoveNext()) {
    const auto text = [&](const char *AColumn) { return rs->FieldByName(QLatin1String(AColumn)).toString(); };
    TPlaylistExportData data;
    data.Path = text("path");
    data.Filename = text("filename");
    data.Artist = text("artist");
    data.Title = text("title");
    data.Subtitle = text("subtitle");
    data.Album = text("album");
    data.Remix = text("remix");
    data.CurrentTrack = text("current_track");
    data.TotalTracks = text("total_tracks");
    data.Bitrate = text("bitrate");
    data.Songlength = rs->FieldByName(QStringLiteral("songlength")).toInt();
    ATargetPlaylist.AddListItem(paths::Join(data.Path, data.Filename),
                                TQWJClassHelper::GetPlaylistExportString(data, AExportFormat), data.Songlength);
  }
}

// Leaves all three totals at 0 when reading fails; the error goes to the journal and not to the
// caller.
void TTavrinDataModule::GetStatusbarDataEx(int &AAlbum, int &ATrack, int &AArtists)
{
  AAlbum = ATrack = AArtists = 0;
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    // The values wait in locals until all three queries have succeeded, so the caller never gets a
    // mix of real totals and zeros.
    const int albums = CountValue(*con, QLatin1String(kAlbumCount)).toInt();
    const int tracks = CountValue(*con, QLatin1String(kTrackSum)).toInt();
    const int artists = CountValue(*con, QLatin1String(kArtistCount)).toInt();
    AAlbum = albums;
    ATrack = tracks;
    AArtists = artists;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The collection totals could not be read: %1").arg(QString::fromUtf8(e.what())), elError);
  }
}

// The third parameter is left untouched; the artist total has its own method,
// GetStatusbarDataArtists.
void TTavrinDataModule::GetStatusbarData(QString &AAlbum, QString &ATrack, QString &)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  try {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    // The first number picks the translated text that takes the figure, the second the text
    // without one. The handler below uses the same second numbers, 136 and 137, so the pairs have
    // to be changed together.
    AAlbum = StatusText(*con, kAlbumCount, 123, 136);
    ATrack = StatusText(*con, kTrackSum, 124, 137);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The collection totals could not be read: %1").arg(QString::fromUtf8(e.what())), elError);
    // Both texts are replaced, even if the album figure had been read before the track query
    // failed.
    AAlbum = tr.MiscString(136);
    ATrack = tr.MiscString(137);
  }
}

// AAlbum receives the artist total here, not an album total. ATrack gets the same track sum as in
// GetStatusbarData.
void TTavrinDataModule::GetStatusbarDataArtists(QString &AAlbum, QString &ATrack)
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  try {
    TConnectionLease con = TDatabaseCommandHelper::UseConnection(nullptr);
    AAlbum = StatusText(*con, kArtistCount, 165, 166);
    ATrack = StatusText(*con, kTrackSum, 124, 137);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("The collection totals could not be read: %1").arg(QString::fromUtf8(e.what())), elError);
    AAlbum = tr.MiscString(166);
    ATrack = tr.MiscString(137);
  }
}

} // namespace tavrin
