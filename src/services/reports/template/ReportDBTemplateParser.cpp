/*
 * Runs the library query for a parsed template and writes out the template's nodes with their
 * placeholders filled in, as preview text or into a file. GetResultText builds the statement,
 * lists the record numbers in a TReportRows and passes it to RenderDocument, which walks the
 * nodes. If SimpleLoopStructure holds, the database sorts the rows and nested loops share one pass
 * over them; otherwise each loop sorts and groups its list in memory. The text gathers in FOutput,
 * and Flush moves it to FOutputFile while SaveResultText is running.
 */
#include "services/reports/template/ReportDBTemplateParser.h"

#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseFromHelper.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/fileio/FileReplacer.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace tavrin::reports {

namespace {

// Output is handed to the file once this much has gathered at a container's end.
constexpr qsizetype kReportFlushSize = 64 * 1024;
// Counted by SinglePassLoop alone. It limits the rows walked for a preview, not the rows the
// statement selects.
constexpr int kReportPreviewRows = 500;

// CommandSQL fills in FROM, WHERE and ORDER BY, in this order. Aliases such as AlbumAlbum keep an
// album's values apart from the track's own columns in tblDetail.*. LoopColumnsOf and
// ReportPlaceholderColumns use these names, so an alias has to be changed there too.
const char *const kReportSelect =
    "SELECT tblDetail.*, tblArtists.Biography as Biography, tblAlbums.AlbumArtist as AlbumAlbumArtist, "
    "tblAlbums.ArtistSortOrder as AlbumAlbumArtistSortOrder, tblAlbums.AlbumName as AlbumAlbum, "
    "tblAlbums.TotalLength, tblAlbums.Totalsize, tblAlbums.AlbumPicturePath as OriginalLocation, "
    "tblAlbums.TotalItems as NumFiles, tblAlbums.AvgRating as AlbumRating, tblAlbums.AlbumSortorder as "
    "AlbumAlbumSortorder, tblAlbums.Releasetype as AlbumReleasetype, tblAlbums.ReleaseYear as AlbumReleaseYear, "
    "tblLibraries.LibraryName as Library, tblLibraries.Library_ID as LibraryID, tblVolumes.VolumeName as Volume, "
    "tblVolumes.Volume_ID as VolumeID   %1   %2   %3 ";

// A loop field's key column, its ORDER BY term and the sort term over the fetched rows ("%1": ASC or DESC).
struct TReportLoopColumns
{
  // Null when the loop has no column to group by; its body is then rendered once.
  const char *Key;
  // Null stands for the key itself, taken from tblDetail.
  const char *OrderBy;
  // Null stands for the key alone. The names here are those of the fetched columns, without a
  // table.
  const char *Sort;
};

TReportLoopColumns LoopColumnsOf(TLoopType AType)
{
  // ltTitle to ltConductor: the tblDetail column of the same place.
  static const char *const kDetailColumns[] = {
      "title",     "subtitle", "frequency",  "comment",  "composer",  "path",          "filename",     "rating",
      "remix",     "tags",     "vbr_cbr",    "tempo",    "mood",      "preference",    "copyright",    "encoded_by",
      "media",     "produced", "publisher",  "software_settings", "lyricist", "AlbumSubtitle", "lang", "org_artist",
      "org_title", "org_lyricist", "orgyear", "band_orch", "conductor"};
  // Catches a type added or removed between ltTitle and ltConductor, but not two that change
  // places: the array must follow the order of the enum.
  static_assert(std::size(kDetailColumns) == ltConductor - ltTitle + 1);
  switch (AType) {
  // The id comes second so that two libraries of the same name keep their rows apart, which a loop
  // grouping by LibraryID depends on.
  case ltLibrary: return {"LibraryID", "tblLibraries.LibraryName %1, tblLibraries.Library_ID", "library %1, LibraryID ASC"};
  case ltVolume: return {"VolumeID", "tblVolumes.VolumeName %1, tblVolumes.Volume_ID", "volume %1, VolumeID ASC"};
  case ltAlbum: return {"Album_ID", "tblAlbums.AlbumName %1, tblAlbums.Album_ID", "album %1, Album_ID ASC"};
  case ltArtist: return {"Artist", "tblDetail.artist %1", "Artist %1"};
  case ltAlbumArtist: return {"AlbumAlbumArtist", "tblAlbums.AlbumArtist %1", "AlbumAlbumArtist %1"};
  // Grouped by the record but sorted by disc and track, so two tracks with the same number still
  // count as two. One arg call fills both places of "%1".
  case ltTrack: return {"Detail_ID", "tblDetail.current_cd %1, tblDetail.current_track %1", "current_cd %1, current_track %1"};
  case ltCD: return {"current_cd", "tblDetail.current_cd %1", "current_cd %1"};
  case ltRecYear: return {"RecYear", "tblDetail.RecYear %1", "RecYear %1"};
  case ltGenre: return {"Genre", "tblDetail.genre %1", "genre %1"};
  case ltBitrate: return {"Bitrate", "tblDetail.bitrate %1", "bitrate %1"};
  case ltPartOfSeries: return {"PartOfSeries", "tblDetail.PartOfSeries %1", "PartOfSeries %1"};
  case ltSituation: return {"Situation", "tblDetail.Situation %1", "Situation %1"};
  case ltBPM: return {"BPM", "tblDetail.BPM %1", "BPM %1"};
  case ltRelYear: return {"AlbumReleaseYear", "tblAlbums.ReleaseYear %1", "AlbumReleaseYear %1"};
  case ltReleaseType: return {"AlbumReleasetype", "tblAlbums.Releasetype %1", "AlbumReleasetype %1"};
  case ltGrouping: return {"grouping", "tblDetail.grouping %1", "grouping %1"};
  case ltArtistSortOrder: return {"artistsortorder", "tblDetail.artistsortorder %1", "artistsortorder %1"};
  case ltAlbumSortOrder: return {"AlbumAlbumSortorder", "tblAlbums.AlbumSortorder %1", "AlbumAlbumSortorder %1"};
  case ltTitleSortOrder: return {"titlesortorder", "tblDetail.titlesortorder %1", "titlesortorder %1"};
  case ltQuality: return {"Quality", "tblDetail.Quality %1", "Quality %1"};
  // With no terms of its own, the ascending loop sorts by "tblDetail.catalog_id ASC" in the query
  // and by "catalog_id ASC" in memory.
  case ltCatalogNumber: return {"catalog_id", nullptr, nullptr};
  case ltISRC: return {"isrc", nullptr, nullptr};
  case ltFileDate: return {"file_timestamp", nullptr, nullptr};
  case ltAlbumRating: return {"AlbumRating", "tblAlbums.AvgRating %1", "AlbumRating %1"};
  case ltFormat: return {"ItemType", "tblDetail.ItemType %1", "ItemType %1"};
  case ltTime: return {"songlength", nullptr, nullptr};
  case ltSize: return {"filesize", nullptr, nullptr};
  case ltAlbumTime: return {"TotalLength", "tblAlbums.TotalLength %1", "TotalLength %1"};
  case ltAlbumSize: return {"TotalSize", "tblAlbums.TotalSize %1", "TotalSize %1"};
  case ltAlbumTotalTracks: return {"NumFiles", "tblAlbums.TotalItems %1", "NumFiles %1"};
  case ltAlbumArtistSortOrder:
    return {"AlbumAlbumArtistSortOrder", "tblAlbums.ArtistSortOrder %1", "AlbumAlbumArtistSortOrder %1"};
  default:
    // The distance from ltTitle is the index: ltTitle reads entry 0, "title", and the type after
    // it entry 1, "subtitle".
    if (AType >= ltTitle && AType <= ltConductor)
      return {kDetailColumns[AType - ltTitle], nullptr, nullptr};
    return {nullptr, nullptr, nullptr};
  }
}

// Placeholders whose column is read as it is (keyword, column).
const QHash<QString, QString> &ReportPlaceholderColumns()
{
  static const QHash<QString, QString> columns = [] {
    QHash<QString, QString> c;
    // The keywords are matched in exactly this case. Several may share a column, as year and
    // rec_year do; PlaceholderValue handles the keywords that need more than the plain column
    // before it falls back to this table.
    const char *const pairs[][2] = {
        {"artist", "Artist"}, {"album_artist", "AlbumAlbumArtist"}, {"album", "Album"}, {"year", "recyear"},
        {"rec_year", "recyear"}, {"rel_year", "relyear"}, {"genre", "genre"}, {"track", "current_track"},
        {"current_track", "current_track"}, {"total_tracks", "total_tracks"}, {"cd", "current_cd"},
        {"current_cd", "current_cd"}, {"total_cds", "total_cds"}, {"title", "Title"}, {"subtitle", "SubTitle"},
        {"time", "songlength"}, {"album_time", "totallength"}, {"size", "filesize"}, {"album_size", "totalsize"},
        {"album_total_tracks", "NumFiles"}, {"bitrate", "bitrate"}, {"sample_rate", "frequency"},
        {"link", "filename"}, {"comment", "comment"}, {"composer", "composer"}, {"part_of_series", "PartOfSeries"},
        {"original_image", "OriginalLocation"}, {"path", "path"}, {"file_name", "filename"}, {"remix", "remix"},
        {"bpm", "bpm"}, {"tempo", "tempo"}, {"mood", "mood"}, {"preference", "preference"},
        {"situation", "situation"}, {"copyright", "copyright"}, {"encoded_by", "encoded_by"}, {"media", "media"},
        {"produced", "produced"}, {"publisher", "publisher"}, {"software_settings", "software_settings"},
        {"lyricist", "lyricist"}, {"conductor", "conductor"}, {"grouping", "grouping"}, {"isrc", "isrc"},
        {"biography", "biography"}, {"album_subtitle", "AlbumSubtitle"}, {"language", "lang"},
        {"original_artist", "org_artist"}, {"original_title", "org_title"}, {"original_lyricist", "org_lyricist"},
        {"original_year", "orgyear"}, {"band_orchestra", "band_orch"}, {"is_vbr", "vbr_cbr"}, {"rating", "rating"},
        {"album_rating", "AlbumRating"}, {"releasetype", "releasetype"}, {"quality", "quality"},
        {"artist_sort_order", "artistsortorder"}, {"title_sort_order", "titlesortorder"},
        {"album_sort_order", "albumsortorder"}, {"catalog_number", "catalog_id"}, {"file_date", "file_timestamp"},
        {"format", "ItemType"}, {"album_artist_sort_order", "AlbumAlbumArtistSortOrder"}, {"library", "Library"},
        {"volume", "Volume"}};
    for (const auto &pair : pairs)
      c.insert(QLatin1String(pair[0]), QLatin1String(pair[1]));
    return c;
  }();
  return columns;
}

// The placeholders a subtrack loop reads from the subtrack's row; the others read the parent track's.
bool ReadsSubtrackRow(const QString &AKeyword)
{
  static const QStringList words = {"artist", "rel_year", "genre", "track", "current_track", "total_tracks",
                                    "title", "subtitle", "time", "composer", "rating", "remix", "bpm", "tempo",
                                    "mood", "preference", "situation", "lyricist", "band_orchestra", "conductor"};
  return words.contains(AKeyword);
}

// Empty, -1 and 0 all mean that no number is set.
bool NoNumber(const QString &AValue)
{
  // Compared as text, so "00" or "0.0" would pass as a number.
  return AValue.isEmpty() || AValue == QLatin1String("-1") || AValue == QLatin1String("0");
}

QString WithoutNoNumber(const QString &AValue)
{
  return NoNumber(AValue) ? QString() : AValue;
}

// "yyyy-mm-dd hh:mm:ss" of a packed file date (date in the high word, time in the low); 0 gives empty.
QString PackedFileDateText(qint64 APacked)
{
  // Decoded, 0 would give month 0 and day 0, which is no date.
  if (APacked == 0)
    return QString();
  // From the year 2044 on the top bit is set, and such a value may arrive as a negative 32-bit
  // number. The cast keeps its bits, so the shifts below bring in no sign.
  const auto v = quint32(APacked);
  // Seven bits of years since 1980, four of the month and five of the day: a high word of 15086 is
  // 29, 7 and 14, or 2009-07-14.
  const QDate date(int((v >> 25) & 0x7F) + 1980, int((v >> 21) & 0x0F), int((v >> 16) & 0x1F));
  // Five bits of hours, six of minutes and five of seconds in steps of two: a low word of 28079 is
  // 13, 45 and 15, or 13:45:30.
  const QTime time(int((v >> 11) & 0x1F), int((v >> 5) & 0x3F), int(v & 0x1F) * 2);
  // A month or day out of range makes the date and time invalid, and the text is then empty.
  return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Finds a column's number once and keeps it under the lower-case name, since placeholders ask for
// the same few names on row after row. The result is a valid index; a missing column raises an
// error instead.
int TReportRowSource::Field(const QString &AName)
{
  const QString key = AName.toLower();
  auto it = Index.constFind(key);
  if (it != Index.constEnd())
    return *it;
  int field = Rows->FieldIndex(AName);
  // SQLite names a column of a joined table after another of the same name "Name:1".
  for (int i = 0; field < 0 && i < Rows->FieldCount(); ++i) {
    const QString name = Rows->FieldName(i);
    // The last colon counts, so "Title:1" is compared as "Title". The test for more than 0 leaves
    // out names without a colon and names that begin with one.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && name.left(colon).compare(AName, Qt::CaseInsensitive) == 0)
      field = i;
  }
  // A column missing from the statement stops the report here, rather than showing up as blanks in
  // the output.
  if (field < 0)
    throw EReportTemplateError(QStringLiteral("The report's rows have no column \"%1\"").arg(AName));
  Index.insert(key, field);
  return field;
}

// Pos is a place in Rows, and Rows holds record numbers counted from 0. With Rows {4, 9} and Pos 1
// the value comes from record 9, which is ADO position 10. Outside the list the value is null.
QVariant TReportRows::Value(int AField) const
{
  if (Pos < 0 || Pos >= qint64(Rows.size()))
    return QVariant();
  // Set before each read, because several lists can walk the same recordset and each of them moves
  // its cursor.
  Source->Rows->SetAbsolutePosition(Rows[size_t(Pos)] + 1);
  return Source->Rows->Field(AField);
}

// A null value gives an empty text; a name the rows lack raises the error of Field.
QString TReportRows::Text(const QString &AName) const
{
  return Value(Source->Field(AName)).toString();
}

// ---- the walk over the rows ----

QString TAbstractHTMLDataSetTemplateParser::PlaceholderValue(const TTemplateNode &, TReportRows &) { return {}; }
QString TAbstractHTMLDataSetTemplateParser::CommandText(const TTemplateNode &) { return {}; }
QString TAbstractHTMLDataSetTemplateParser::PlaceholderColumn(const QString &) { return {}; }
// An empty key makes SinglePassLoop and FilteredLoop render their body once, without looping.
QString TAbstractHTMLDataSetTemplateParser::LoopKeyColumn(TLoopType) { return {}; }
QString TAbstractHTMLDataSetTemplateParser::OrderByTerm(TLoopType, bool, const QString &) { return {}; }
QString TAbstractHTMLDataSetTemplateParser::SortTerm(TLoopType, bool) { return {}; }

// Does nothing in a preview or without a file: the text must then stay in FOutput, from where
// GetResultText returns it.
void TAbstractHTMLDataSetTemplateParser::Flush()
{
  if (FOutputFile && !FPreview && !FOutput.isEmpty()) {
    FOutputFile->Write(FOutput.toUtf8());
    FOutput.clear();
  }
}

void TAbstractHTMLDataSetTemplateParser::RenderDocument(TReportRows &ARows)
{
  // A run that ended in an exception may have left its groups here, and they would end the loops
  // of this run too early.
  FLoopList.clear();
  RenderContainer(Document(), ARows);
  // Writes the rest, which may never have reached the flush size.
  Flush();
}

// A node with children is a container: a repeat block becomes a loop, and the children of others
// are rendered in place. A node without children is a command, a placeholder or plain text, tested
// in this order, so an empty repeat block goes to CommandText and runs no loop.
void TAbstractHTMLDataSetTemplateParser::RenderContainer(const TTemplateNode &AContainer, TReportRows &ARows)
{
  for (const auto &child : AContainer.Children) {
    if (!child->Children.empty()) {
      // Measured in QString characters, not in the bytes of the UTF-8 that is written.
      if (FOutput.size() >= kReportFlushSize)
        Flush();
      if (child->CommandKind == tcRepeatBegin)
        RenderLoop(*child, ARows);
      else
        RenderContainer(*child, ARows);
    } else if (child->CommandKind != tcNone) {
      FOutput += CommandText(*child);
    } else if (child->IsPlaceholder()) {
      FOutput += PlaceholderValue(*child, ARows);
    } else {
      // The break stands between lines only; none follows the last one.
      FOutput += child->Lines.join(QLatin1String("\r\n"));
    }
  }
  if (FOutput.size() >= kReportFlushSize)
    Flush();
}

void TAbstractHTMLDataSetTemplateParser::RenderLoop(const TTemplateNode &ALoop, TReportRows &ARows)
{
  // Tested first, because subtracks come from a query of their own, whichever way the other loops
  // are run.
  if (ALoop.LoopField == ltSubTracks)
    SubtrackLoop(ALoop, ARows);
  else if (SimpleLoopStructure())
    SinglePassLoop(ALoop, ARows);
  else
    FilteredLoop(ALoop, ARows);
}

// Nested loops share ARows.Pos, which needs the rows sorted by the loops' keys from the outside
// in, as GetOrderByStr does. For a track loop in an album loop and rows of albums A, A, B, the
// inner loop prints rows 0 and 1, stops at row 2 and steps back to 1. The outer loop then moves on
// to row 2, finds B and renders its body again.
void TAbstractHTMLDataSetTemplateParser::SinglePassLoop(const TTemplateNode &ALoop, TReportRows &ARows)
{
  const QString key = LoopKeyColumn(ALoop.LoopField);
  if (key.isEmpty()) {
    RenderContainer(ALoop, ARows);
    return;
  }
  const int field = ARows.Source->Field(key);
  // Kept as an index, since loops in the body add to FLoopList and may move its elements.
  const size_t item = FLoopList.size();
  FLoopList.push_back({ALoop.LoopField, field, ARows.Value(field).toString()});
  TCounterItem *counter = FindCounter(ALoop.Argument);
  // Set back at each entry, so an inner loop counts anew in each group around it.
  counter->counter = counter->total = 0;
  // A start value unlike an ordinary key, so the first row opens a group even when its key is
  // empty.
  QString previous = QStringLiteral("{6EA92CFD-0D25-41CA-BBF1-A03599192602}");
  // Tells whether the current row still has the key values of the loops outside this one. Once one
  // of them changes, the inner loop has to end and leave the row to the outer.
  auto inEnclosingGroups = [&] {
    for (size_t i = 0; i < item; ++i)
      if (ARows.Value(FLoopList[i].Field).toString() != FLoopList[i].FieldValue)
        return false;
    return true;
  };
  while (!ARows.Eof() && inEnclosingGroups()) {
    FLoopList[item].FieldValue = ARows.Value(field).toString();
    // Rows that repeat the key are passed over without rendering the body.
    if (FLoopList[item].FieldValue != previous) {
      ++counter->counter;
      RenderContainer(ALoop, ARows);
    }
    ++ARows.Pos;
    // Moving to the end stops this loop, and the loops around it stop in the same way, as the
    // counter reaches the limit again in them.
    if (FPreview && ++FPreviewCounter >= kReportPreviewRows)
      ARows.Pos = qint64(ARows.Rows.size());
    previous = FLoopList[item].FieldValue;
  }
  // Goes back to the last row of the group, because the enclosing loop adds 1 to Pos after its
  // body.
  --ARows.Pos;
  if (FPreview)
    --FPreviewCounter;
  // The total is known only now; while the bodies above were rendered it was 0.
  counter->total = counter->counter;
  FLoopList.resize(item);
}

// Sorts the rows by the loop's own terms and renders the body for each new key value, giving it
// the rows of that group as a list of its own. Nothing depends on the order of the query, so loops
// can stand side by side with different keys.
void TAbstractHTMLDataSetTemplateParser::FilteredLoop(const TTemplateNode &ALoop, TReportRows &ARows)
{
  const QString key = LoopKeyColumn(ALoop.LoopField);
  if (key.isEmpty()) {
    RenderContainer(ALoop, ARows);
    return;
  }
  const int field = ARows.Source->Field(key);
  // The groups by the key's value (compared ignoring case), each in the query's order.
  std::vector<qint64> inQueryOrder = ARows.Rows;
  // An earlier loop over the same list leaves it in that loop's order. Sorting the record numbers
  // brings back the order of the query.
  std::sort(inQueryOrder.begin(), inQueryOrder.end());
  QHash<QString, std::vector<qint64>> groups;
  {
    TReportRows reader{ARows.Source, inQueryOrder, 0};
    for (; !reader.Eof(); ++reader.Pos)
      groups[reader.Value(field).toString().toUpper()].push_back(inQueryOrder[size_t(reader.Pos)]);
  }
  // The rows in the loop's order.
  struct TTerm
  {
    int Field;
    bool Descending;
  };
  // "library DESC, LibraryID ASC" becomes two terms: library, descending, and LibraryID,
  // ascending. A word other than DESC, or none, means ascending.
  std::vector<TTerm> terms;
  for (const QString &part : SortTerm(ALoop.LoopField, ALoop.Ascending).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList words = part.simplified().split(QLatin1Char(' '));
    terms.push_back({ARows.Source->Field(words.value(0)), words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
  }
  {
    // The values are read before sorting, since each read moves the recordset's cursor and a
    // comparison needs two rows at once.
    std::vector<std::vector<QVariant>> values(ARows.Rows.size());
    TReportRows reader{ARows.Source, ARows.Rows, 0};
    for (; !reader.Eof(); ++reader.Pos)
      for (const TTerm &term : terms)
        values[size_t(reader.Pos)].push_back(reader.Value(term.Field));
    std::vector<size_t> order(ARows.Rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Rows equal in all terms keep the order they had in the list.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      for (size_t t = 0; t < terms.size(); ++t) {
        const int c = AdoCompareValues(values[a][t], values[b][t]);
        // The first term that differs decides. Descending turns the test round and still treats
        // equal values as equal, as the sort requires.
        if (c != 0)
          return terms[t].Descending ? c > 0 : c < 0;
      }
      return false;
    });
    std::vector<qint64> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
      sorted.push_back(ARows.Rows[i]);
    ARows.Rows = std::move(sorted);
  }
  TCounterItem *counter = FindCounter(ALoop.Argument);
  counter->counter = counter->total = 0;
  // Empty until the first row has been handled, so a first key that is an empty text still opens a
  // group.
  std::optional<QString> previous;
  for (ARows.Pos = 0; !ARows.Eof(); ++ARows.Pos) {
    ++counter->counter;
    const QString value = ARows.Value(field).toString().toUpper();
    if (value == previous)
      continue;
    // The body of a track reads the shared list at the current row. Other loops pass a copy of the
    // group that starts at its first row, which loops inside may sort and walk without moving
    // ARows.
    if (ALoop.LoopField == ltTrack) {
      RenderContainer(ALoop, ARows);
    } else {
      TReportRows group{ARows.Source, groups.value(value), 0};
      RenderContainer(ALoop, group);
    }
    previous = value;
  }
  counter->total = counter->counter;
}

// Renders the children itself instead of calling RenderContainer, because each placeholder has to
// choose between the subtrack's row and the parent's.
void TAbstractHTMLDataSetTemplateParser::SubtrackLoop(const TTemplateNode &ALoop, TReportRows &ARows)
{
  // A null or empty mark reads as 0, so tracks without one cost no further query.
  if (ARows.Text(QStringLiteral("mixmaster")).toInt() <= 0)
    return;
  TReportRows subtracks{SubtrackRows(ARows.Text(QStringLiteral("Detail_ID")).toInt()), {}, 0};
  // The new source holds one record per subtrack, and the list names them all, from 0 to the count
  // less 1.
  subtracks.Rows.resize(size_t(subtracks.Source->Rows->RecordCount()));
  std::iota(subtracks.Rows.begin(), subtracks.Rows.end(), qint64(0));
  TCounterItem *counter = FindCounter(ALoop.Argument);
  counter->counter = counter->total = 0;
  for (; !subtracks.Eof(); ++subtracks.Pos) {
    ++counter->counter;
    for (const auto &child : ALoop.Children) {
      // Blocks inside a subtrack loop are not entered: a node with children adds its CommandText
      // and nothing more.
      if (child->CommandKind != tcNone || !child->Children.empty())
        FOutput += CommandText(*child);
      else if (child->IsPlaceholder())
        FOutput += PlaceholderValue(*child, ReadsSubtrackRow(child->Keyword()) ? subtracks : ARows);
      else
        FOutput += child->Lines.join(QLatin1String("\r\n"));
    }
  }
  counter->total = counter->counter;
}

// ---- the library's columns and query ----

TMLWDBTemplateParser::TMLWDBTemplateParser(const QString &AFileName, TAdoConnection &AConnection,
                                           TDatabaseType AEngine, const QString &AResourcesFolder,
                                           const QString &ATempFolder)
    : TAbstractHTMLDataSetTemplateParser(AFileName, AResourcesFolder, ATempFolder), FConnection(AConnection),
      FEngine(AEngine)
{
}

// Commands other than the charset print nothing, and neither do repeat blocks without children.
QString TMLWDBTemplateParser::CommandText(const TTemplateNode &ANode)
{
  return ANode.CommandKind == tcCharset ? QStringLiteral("charset") : QString();
}

// Empty for keywords with no plain column, such as lyrics, image or tags, which PlaceholderValue
// works out by itself.
QString TMLWDBTemplateParser::PlaceholderColumn(const QString &AKeyword)
{
  return ReportPlaceholderColumns().value(AKeyword);
}

QString TMLWDBTemplateParser::LoopKeyColumn(TLoopType AType)
{
  // A null key becomes an empty text, which the loops take as having no key.
  return QLatin1String(LoopColumnsOf(AType).Key);
}

// Gives one loop's part of ORDER BY. ASoFar holds the terms of the loops outside it, so that a
// column is not sorted by twice.
QString TMLWDBTemplateParser::OrderByTerm(TLoopType AType, bool AAscending, const QString &ASoFar)
{
  const TReportLoopColumns c = LoopColumnsOf(AType);
  if (!c.Key)
    return QString();
  const QString direction = AAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
  // A disc loop further out has already sorted by the disc. SQL Server refuses a column that ORDER
  // BY names twice, so only the track is added.
  if (AType == ltTrack && ASoFar.contains(QLatin1String("tblDetail.current_cd")))
    return QStringLiteral("tblDetail.current_track %1").arg(direction);
  if (!c.OrderBy)
    return QStringLiteral("tblDetail.%1 %2").arg(QLatin1String(c.Key), direction);
  // A descending library loop gives "tblLibraries.LibraryName DESC, tblLibraries.Library_ID": the
  // direction applies to the name, and the id stays ascending.
  return QString::fromLatin1(c.OrderBy).arg(direction);
}

// The counterpart of OrderByTerm for FilteredLoop, which splits the text at commas and blanks and
// looks the names up in the fetched rows. Table prefixes must therefore not appear in it.
QString TMLWDBTemplateParser::SortTerm(TLoopType AType, bool AAscending)
{
  const TReportLoopColumns c = LoopColumnsOf(AType);
  if (!c.Key)
    return QString();
  const QString direction = AAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
  if (!c.Sort)
    return QStringLiteral("%1 %2").arg(QLatin1String(c.Key), direction);
  return QString::fromLatin1(c.Sort).arg(direction);
}

QString TMLWDBTemplateParser::GetOrderByStr() const
{
  // FilteredLoop sorts the rows itself, so the query needs no order.
  if (!SimpleLoopStructure())
    return QString();
  QString terms;
  // Goes down through the first repeat block of each level, so the outermost loop gives the first
  // sort key. SinglePassLoop relies on this: sorted the other way round, the groups of an outer
  // loop would be split.
  const TTemplateNode *level = &Document();
  for (;;) {
    auto loop = std::find_if(level->Children.begin(), level->Children.end(),
                             [](const auto &c) { return c->CommandKind == tcRepeatBegin; });
    if (loop == level->Children.end())
      break;
    // The cast is needed because OrderByTerm is not const; this class's version changes nothing in
    // the object.
    const QString term = const_cast<TMLWDBTemplateParser *>(this)->OrderByTerm((*loop)->LoopField, (*loop)->Ascending, terms);
    if (!term.isEmpty())
      terms += (terms.isEmpty() ? QString() : QStringLiteral(", ")) + term;
    level = loop->get();
  }
  return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms;
}

QString TMLWDBTemplateParser::CommandSQL(const TSQLCondition &AQuery) const
{
  // The caller's condition is bracketed, so that an OR in it cannot let a track's other artists in.
  QString condition = AQuery.SQL.trimmed();
  // The condition may come with or without its WHERE; the five letters are cut off, as the word is
  // added again below.
  if (condition.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
    condition = condition.mid(5).trimmed();
  // "WHERE a = 1" ends as "WHERE (a = 1) AND tblArtist_x_Detail.OrderNumber=1". A bare "()" counts
  // as no condition, because empty brackets are not valid SQL.
  condition = condition.isEmpty() || condition == QLatin1String("()")
                  ? QStringLiteral("WHERE tblArtist_x_Detail.OrderNumber=1")
                  : QStringLiteral("WHERE (%1) AND tblArtist_x_Detail.OrderNumber=1").arg(condition);
  const QString orderBy = GetOrderByStr();
  const QString select = QString::fromLatin1(kReportSelect);
  // Condition, columns and order go in together, so that a table named in just one of them is
  // joined too.
  const QString from = TDatabaseFromHelper::GetFromArgument(condition + QLatin1Char(' ') + select + QLatin1Char(' ') + orderBy,
                                                            true, false, FEngine);
  // One call with three arguments fills the places in a single pass. In a chain of calls, a "%1"
  // inside the condition, as a LIKE pattern may hold, would be taken for a place to fill.
  return select.arg(from, condition, orderBy);
}

QString TMLWDBTemplateParser::GetResultText(const TSQLCondition &AQuery)
{
  auto source = std::make_shared<TReportRowSource>();
  source->Rows = FConnection.Query(CommandSQL(AQuery), AQuery.Values);
  // The list starts with all records in the order of the query, from 0 to the count less 1.
  TReportRows rows{source, std::vector<qint64>(size_t(source->Rows->RecordCount())), 0};
  std::iota(rows.Rows.begin(), rows.Rows.end(), qint64(0));
  // Text left by a run that failed must not get into this one.
  FOutput.clear();
  FPreviewCounter = 0;
  RenderDocument(rows);
  // When saving, the text has already gone to the file and the result is empty. In a preview the
  // text is moved out, which leaves FOutput empty.
  return FPreview ? std::exchange(FOutput, QString()) : QString();
}

// Gives the file the template's extension and writes the new name back to ASaveToFileName, so the
// caller learns where the report is. "list.txt" with a template "a.html" becomes "list.html"; with
// a template that has no extension it becomes "list".
QString TMLWDBTemplateParser::SaveResultText(const TSQLCondition &AQuery, QString &ASaveToFileName)
{
  // Stays off afterwards: a preview from the same object has to turn it on again.
  FPreview = false;
  const QString name = paths::NameOf(ASaveToFileName);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString suffix = QFileInfo(TemplateFileName()).suffix();
  ASaveToFileName = paths::WithTrailingSlash(paths::FolderOf(ASaveToFileName)) + (dot < 0 ? name : name.left(dot)) +
                    (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  PrepareOutputFolders(ASaveToFileName);
  try {
    TFileReplacer file(ASaveToFileName);
    // Points to a local object, so each way out of this block sets it back to null; otherwise a
    // later Flush would write to a file object that is gone.
    FOutputFile = &file;
    GetResultText(AQuery);
    FOutputFile = nullptr;
    // Reached only after the whole report has been rendered, so an exception on the way skips the
    // commit.
    file.Commit();
  } catch (const EFileReplaceError &) {
    FOutputFile = nullptr;
    // Only errors of replacing the file get this message. Those of the query or the template are
    // passed on unchanged by the handler below.
    throw EReportTemplateError(QStringLiteral("Error writing file. The file may be in use. Please close all "
                                              "applications that may have access to the file."));
  } catch (...) {
    FOutputFile = nullptr;
    throw;
  }
  return QString();
}

// Joins tblDetail to itself: tblSubtracks is the child row, tblDetail the parent. The rows come as
// a separate source with its own cursor and column index, so reading them does not move the main
// rows.
std::shared_ptr<TReportRowSource> TMLWDBTemplateParser::SubtrackRows(int ADetailID)
{
  auto source = std::make_shared<TReportRowSource>();
  source->Rows = FConnection.Query(
      QStringLiteral("SELECT tblDetail.Detail_id, tblSubtracks.* FROM tblDetail as tblSubtracks INNER JOIN tblDetail "
                     "ON tblSubtracks.Parent_Detail_ID = tblDetail.Detail_ID WHERE tblDetail.Detail_ID = ?"),
      {ADetailID});
  return source;
}

QString TMLWDBTemplateParser::AlbumPicturePath(int ADetailID)
{
  auto rows = FConnection.Query(
      QStringLiteral("SELECT tblDetail.Detail_ID, tblAlbums.Album_ID, tblAlbums.AlbumName, tblAlbums.AlbumPicture "
                     "FROM tblAlbums INNER JOIN tblDetail ON tblAlbums.Album_ID = tblDetail.Album_ID "
                     "WHERE tblDetail.Detail_ID = ?"),
      {ADetailID});
  if (rows->Eof() || rows->Field(3).isNull() || rows->Field(3).toByteArray().isEmpty())
    return ResourcePath(QStringLiteral("no_album_image.gif"));
  const QString folder = ImagesFolder().isEmpty() ? paths::WithTrailingSlash(FTempFolder) : ImagesFolder();
  // Named after the album, so its tracks share one file, which is written again at each use.
  const QString file = folder + QString::number(rows->Field(1).toLongLong()) + QStringLiteral(".jpg");
  ReplaceFileContent(file, rows->Field(3).toByteArray(), {std::nullopt, true});
  return PicturePath(file);
}

QString TMLWDBTemplateParser::TagIcons(TReportRows &ARows)
{
  const int tags = ARows.Text(QStringLiteral("Tags")).toInt();
  const int type = ARows.Text(QStringLiteral("ItemType")).toInt();
  auto icon = [&](bool AOn, const char *AName) {
    // A tag that is not there still prints the transparent image, so the number of icons depends
    // on the item type alone.
    return ImageTag(ResourcePath(QLatin1String(AOn ? AName : "Tags/transp.gif")));
  };
  switch (type) {
  case 0: case 5: case 9:
    // For these types Tags is a set of bits: 6 is 2 + 4 and lights the second and the fourth icon.
    return icon(tags & 1, "Tags/id3v1_16.gif") + icon(tags & 2, "Tags/id3v2_16.gif") +
           icon(tags & 8, "Tags/monkey16.gif") + icon(tags & 4, "Tags/lyrics3_16.gif");
  // For this type and those below Tags is a plain value, and 1 alone lights the single icon.
  case 1: case 6: return icon(tags == 1, "Tags/ogg16.gif");
  case 2: return icon(tags == 1, "Tags/m4a16.gif");
  case 7: return icon(tags == 1, "Tags/wma16.gif");
  case 11: return icon(tags == 1, "Tags/wav16.gif");
  case 12: return icon(tags == 1, "Tags/wavpack16.gif");
  default: return QString();
  }
}

// Asks EngineValue first, then tries the keywords with rules of their own, and reads the plain
// column last. The special ones must come before that last line, since many of them have a column
// as well and would print its raw value.
QString TMLWDBTemplateParser::PlaceholderValue(const TTemplateNode &ANode, TReportRows &ARows)
{
  QString result;
  if (EngineValue(ANode, result))
    return result;
  const QString word = ANode.Keyword();
  const QString column = PlaceholderColumn(word);
  auto text = [&](const char *AName) { return ARows.Text(QLatin1String(AName)); };
  // Number 3 with total 12 gives "3/12"; without a total it gives "3", and without a number
  // nothing, even if the total is known.
  auto countOf = [&](const char *ANumber, const char *ATotal) {
    const QString number = text(ANumber);
    if (NoNumber(number))
      return QString();
    const QString total = text(ATotal);
    return NoNumber(total) ? number : number + QLatin1Char('/') + total;
  };
  // A function and not a value, because it can write a picture file; only image and image_name
  // call it. Without an argument the picture comes from the album, otherwise from the track's own
  // file.
  auto picture = [&]() {
    return ANode.Argument.isEmpty() ? AlbumPicturePath(text("Detail_ID").toInt())
                                    : EmbeddedPicture(paths::WithTrailingSlash(text("path")) + text("filename"), ANode.Argument);
  };
  if (word == QLatin1String("year")) {
    // The release year steps in when no recording year is set; if neither is, nothing is printed.
    const QString recorded = text("recyear");
    return Escape(WithoutNoNumber(NoNumber(recorded) ? text("relyear") : recorded));
  }
  if (word == QLatin1String("rec_year") || word == QLatin1String("rel_year") || word == QLatin1String("current_track") ||
      word == QLatin1String("total_tracks") || word == QLatin1String("current_cd") || word == QLatin1String("total_cds") ||
      word == QLatin1String("original_year"))
    return Escape(WithoutNoNumber(ARows.Text(column)));
  if (word == QLatin1String("track"))
    return Escape(countOf("current_track", "total_tracks"));
  if (word == QLatin1String("cd"))
    return Escape(countOf("current_cd", "total_cds"));
  if (word == QLatin1String("time") || word == QLatin1String("album_time")) {
    // From one hour on, the second argument is true: 3599 seconds pass false and 3600 pass true.
    const qint64 seconds = ARows.Text(column).toLongLong();
    return Escape(TQWJClassHelper::FormatTime(seconds, seconds >= 3600));
  }
  if (word == QLatin1String("size"))
    return Escape(TQWJClassHelper::FixSize(ARows.Text(column).toLongLong(), 2));
  if (word == QLatin1String("link"))
    return Escape(paths::WithTrailingSlash(text("path")) + text("filename"));
  if (word == QLatin1String("lyrics"))
    return Escape(Lyrics(paths::WithTrailingSlash(text("path")) + text("filename")));
  if (word == QLatin1String("original_image")) {
    const QString location = ARows.Text(column);
    return Escape(location.isEmpty() ? ResourcePath(QStringLiteral("no_album_image.gif")) : location);
  }
  if (word == QLatin1String("image"))
    return ImageTag(picture());
  if (word == QLatin1String("image_name"))
    return Escape(picture());
  if (word == QLatin1String("rating") || word == QLatin1String("album_rating"))
    return RatingText(ARows.Text(column), ANode.Argument);
  if (word == QLatin1String("tags"))
    return TagIcons(ARows);
  if (word == QLatin1String("releasetype"))
    return ReleaseTypeText(ARows.Text(column), ANode.Argument);
  if (word == QLatin1String("quality"))
    return QualityText(ARows.Text(column), ANode.Argument);
  if (word == QLatin1String("file_date"))
    return Escape(PackedFileDateText(ARows.Text(column).toLongLong()));
  if (word == QLatin1String("format"))
    return FormatText(text("filename"), ANode.Argument);
  // A keyword nobody knows prints nothing, whereas a known one whose column the rows lack raises
  // the error of Field.
  return column.isEmpty() ? QString() : Escape(ARows.Text(column));
}

} // namespace tavrin::reports
