// The import of another library database into the one in use: one forward read per source table, each row
// written with a new id, the links carried over through maps of the source's ids to the new ones.

#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include "base/Exception.h"
#include "database/CorvalentiDbLib.h"
#include "database/DatabaseSchema.h"
#include "database/MySQLNullValues.h"
#include "database/UpgradeDataModule.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "services/dbadmin/import/RowInsert.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <unordered_map>

namespace tavrin {

namespace {

// The source's id of a row and the id its copy got. Ids are unique, so a hash answers as a walk through the
// pairs in the order they were added would.
class TIdMap
{
public:
  // The first entry for an old id stays; adding the same id again changes nothing. Several old ids
  // may lead to one new id, because the find-or-add writers can answer with a row that already
  // exists.
  void Add(qint64 AOld, int ANew) { FMap.emplace(AOld, ANew); }
  // Nothing for NULL or an id that is not in the map.
  std::optional<int> Find(const QVariant &AOld) const
  {
    // A column the source does not have arrives as an invalid value and is treated like NULL.
    if (AOld.isNull() || !AOld.isValid())
      return std::nullopt;
    const auto at = FMap.find(AOld.toLongLong());
    if (at == FMap.end())
      return std::nullopt;
    return at->second;
  }

private:
  std::unordered_map<qint64, int> FMap;
};

// How many rows go into one transaction of the target.
constexpr int kRowsPerCommit = 5000;

// A source row's values by column name, the names looked up once per table.
class TSourceRow
{
public:
  // Keeps references only, so the object is good just for the handler call it was made for.
  explicit TSourceRow(const TAdoRow &ARow, const QHash<QString, int> &AColumns) : FRow(ARow), FColumns(AColumns) {}
  QVariant operator[](const char *AName) const
  {
    // Names are compared in lower case, as ForEachRow stores them. A column missing from the
    // source gives an invalid value instead of an error, so Text() answers an empty string and
    // IntOr() its default.
    const int i = FColumns.value(QString::fromLatin1(AName).toLower(), -1);
    return i < 0 ? QVariant() : FRow.Value(i);
  }
  // ANull stands in for NULL and for a missing column alike. A stored text that is no number gives
  // 0, not ANull.
  int IntOr(const char *AName, int ANull) const
  {
    const QVariant v = (*this)[AName];
    return v.isNull() || !v.isValid() ? ANull : v.toInt();
  }
  QString Text(const char *AName) const { return (*this)[AName].toString(); }
  const TAdoRow &Row() const { return FRow; }

private:
  const TAdoRow &FRow;
  const QHash<QString, int> &FColumns;
};

// Turns a failed lookup into an empty value, for links that may be dropped without losing the row:
// a playlist whose folder is unknown is still written, with no folder.
QVariant OrNull(std::optional<int> AId) { return AId ? QVariant(*AId) : QVariant(); }

// One run of the import.
class TImportRun
{
public:
  // All arguments are kept as references and must outlive the run. The module is used for its
  // find-or-add writers, while rows copied as they are go to ATarget directly.
  TImportRun(TDatabaseManagementDataModule &AModule, TAdoConnection &ASource, TAdoConnection &ATarget,
             QStringList &AErrors, const TManualProgressUpdateEvent &AProgress)
      : FModule(AModule), FSource(ASource), FTarget(ATarget), FErrors(AErrors), FProgress(AProgress)
  {
  }

  void Run();
  // After Run() has thrown, this still names the table that was being worked on; it is empty if no
  // step had begun.
  const QString &Table() const { return FTable; }

private:
  using TRowHandler = std::function<void(const TSourceRow &, int AIndex, int ACount)>;

  void Progress(const QString &AText, int APosition, int AMax)
  {
    if (FProgress)
      FProgress(AText, APosition, AMax);
  }
  // The row messages go out when the count of rows done so far AND the mask is 0.
  void RowProgress(const char *AWords, int AIndex, int ACount, int AMask)
  {
    // With mask 63 the indexes 0, 64 and 128 pass, shown as 1, 65 and 129. Mask 20 tests the bits
    // 16 and 4 and is no "every 20th": indexes 0 to 3, 8 to 11 and 32 to 35 pass, 4 to 7 and 12 to
    // 31 do not.
    if ((AIndex & AMask) == 0)
      Progress(QStringLiteral("%1 %2/%3").arg(QLatin1String(AWords)).arg(AIndex + 1).arg(ACount), AIndex + 1, ACount);
  }
  // A reference that was not found: taken as none, logged and listed.
  void Missing(const QString &AText)
  {
    AddToLog(QStringLiteral("Import: %1").arg(AText), elWarning);
    FErrors << AText;
  }
  // Counts a handled row and commits in blocks. It expects an open transaction and leaves one
  // open. The count runs on across tables: 12000 rows are committed at 5000 and 10000, and the
  // last 2000 by the caller of Run(). CopyRow calls this itself, so only handlers that use the
  // module's writers call it directly.
  void Wrote()
  {
    if (++FPending < kRowsPerCommit)
      return;
    FTarget.CommitTrans();
    FTarget.BeginTrans();
    FPending = 0;
  }
  // AFrom is put into the statement as it is, so it may be a whole join.
  int Count(const QString &AFrom) { return FSource.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + AFrom).toInt(); }
  void ForEachRow(const QString &ATable, const QString &ASql, const QString &ACountFrom, const TRowHandler &AEach);
  // A bound INSERT of the columns the source row and the target table share, apart from AHandled, and of
  // AExtra's columns; the new id.
  int CopyRow(const QString &ATable, const TSourceRow &ARow, const QStringList &AHandled,
              const QList<std::pair<QString, QVariant>> &AExtra);
  QStringList SharedColumns(const QString &ATable, const TAdoRow &ARow, const QStringList &AHandled);

  void Countries();
  void Styles();
  void Genres();
  void Folders(const char *ATable, const char *AMessage, TIdMap &AMap);
  void Playlists();
  void Libraries();
  void Labels();
  void Artists();
  void Albums();
  void Relations();
  void Volumes();
  void VolumePaths();
  void Tracks();
  void TrackLinks();
  void Categories();
  void Reviews();
  void Webradio();

  TDatabaseManagementDataModule &FModule;
  TAdoConnection &FSource;
  TAdoConnection &FTarget;
  QStringList &FErrors;
  const TManualProgressUpdateEvent &FProgress;
  QString FTable;
  // Rows handled since the last commit.
  int FPending = 0;
  QHash<QString, QStringList> FShared;  // per table: the columns copied as they are
  // Each map is filled by the step that writes its table and read by later steps, which is what
  // fixes the order in Run().
  TIdMap FCountries, FStyles, FPlaylistFolders, FPlaylists, FLibraries, FLabels, FArtists, FAlbums, FTracks,
      FCategories, FWebradioFolders, FVolumes;
};

// Sends each row of ASql to AEach with its index from 0 and the total. The source stays open for
// reading while AEach writes, which works because the target is a connection of its own.
void TImportRun::ForEachRow(const QString &ATable, const QString &ASql, const QString &ACountFrom,
                            const TRowHandler &AEach)
{
  FTable = ATable;
  // ACountFrom has to cover the same rows as ASql, otherwise the total in the progress messages
  // does not match the rows delivered.
  const int count = Count(ACountFrom);
  QHash<QString, int> columns;
  int index = 0;
  FSource.ReadRows(ASql, {}, [&](const TAdoRow &ARow) {
    // The names are known only once a row is there, so the first row fills the table that all
    // later rows share.
    if (columns.isEmpty())
      for (int c = 0; c < ARow.ColumnCount(); ++c)
        columns.insert(ARow.ColumnName(c).toLower(), c);
    AEach(TSourceRow(ARow, columns), index++, count);
    return true;
  });
}

// Walks the target's columns, not the source's. A column only the source has is dropped, and one
// only the target has is left out of the INSERT and gets the database's default.
QStringList TImportRun::SharedColumns(const QString &ATable, const TAdoRow &ARow, const QStringList &AHandled)
{
  // The answer is kept by table name alone, so every CopyRow call for one table must pass the same
  // AHandled; a different list later on would be ignored.
  const auto known = FShared.constFind(ATable);
  if (known != FShared.constEnd())
    return *known;
  QSet<QString> source;
  for (int c = 0; c < ARow.ColumnCount(); ++c)
    source.insert(ARow.ColumnName(c).toLower());
  QStringList shared;
  for (const schema::TColumnDef &column : schema::ColumnsAt(ATable, schema::kCurrentMinor)) {
    const QString name = QString::fromLatin1(column.Name);
    // Key columns are left out because the copy must get a new id; the old one may already belong
    // to another row of the target.
    if (column.Kind == schema::TColumnKind::Key || !source.contains(name.toLower()) ||
        AHandled.contains(name, Qt::CaseInsensitive))
      continue;
    shared << name;
  }
  FShared.insert(ATable, shared);
  return shared;
}

int TImportRun::CopyRow(const QString &ATable, const TSourceRow &ARow, const QStringList &AHandled,
                        const QList<std::pair<QString, QVariant>> &AExtra)
{
  // This is a copy of the kept list, so the columns appended below do not leak into the next row.
  QStringList columns = SharedColumns(ATable, ARow.Row(), AHandled);
  QVariantList values;
  values.reserve(columns.size() + AExtra.size());
  for (const QString &column : std::as_const(columns))
    values << ARow[column.toLatin1().constData()];
  // Names and values are paired by position, the shared columns first and these after them. Each
  // column here must also be in AHandled if the source has it, or the INSERT would name it twice.
  for (const auto &[column, value] : AExtra) {
    columns << column;
    values << value;
  }
  const int id = InsertRow(FTarget, ATable, columns, values);
  Wrote();
  return id;
}

// Countries go through the find-or-add writer, so one the target already has is reused and its id
// goes into the map. A country with an empty name is mapped to -1, the value Labels() and
// Artists() use for no country, so its rows are written without one and no error is listed.
void TImportRun::Countries()
{
  FTable = QStringLiteral("tblCountries");
  Progress(QStringLiteral("Importing countries (%1 countries)").arg(Count(FTable)), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblCountries"), FTable, [this](const TSourceRow &ARow, int, int) {
    FCountries.Add(ARow["Country_ID"].toLongLong(), FModule.AddCountryToDatabase(ARow.Text("CountryName")));
    Wrote();
  });
}

void TImportRun::Styles()
{
  // Sorted by parent because a parent has to be in FStyles before its children look for it; root
  // styles have NULL there, which SQLite and MySQL sort first.
  ForEachRow(QStringLiteral("tblGenreStyles"),
             QStringLiteral("SELECT * FROM tblGenreStyles ORDER BY tblGenreStyles.genre_style_parent_id"),
             QStringLiteral("tblGenreStyles"), [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing styles", AIndex, ACount, 20);
               const QVariant parent = ARow["genre_style_parent_id"];
               int parentId = -1;
               // NULL is a root style and needs no message; only a parent id that leads nowhere is
               // reported. If style 3 was written as 41, style 7 with parent 3 is written under
               // 41, and then 7 is mapped to its own new id.
               if (!parent.isNull()) {
                 if (const auto mapped = FStyles.Find(parent))
                   parentId = *mapped;
                 else
                   Missing(QStringLiteral("The parent of the style \"%1\" was not found: imported as a root style")
                               .arg(ARow.Text("genre_style_name")));
               }
               const int id = FModule.AddStyleToDatabase(
                   {ARow.Text("genre_style_name"), ARow.Text("genre_style_definition"), QString()}, false, parentId);
               FStyles.Add(ARow["genre_style_id"].toLongLong(), id);
               Wrote();
             });
}

// Needs FStyles complete. The new ids are not kept, because no later step looks up a genre.
void TImportRun::Genres()
{
  ForEachRow(QStringLiteral("tblGenres"), QStringLiteral("SELECT * FROM tblGenres"), QStringLiteral("tblGenres"),
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing genres", AIndex, ACount, 20);
               const QVariant style = ARow["genre_style_id"];
               int styleId = -1;
               if (!style.isNull()) {
                 if (const auto mapped = FStyles.Find(style))
                   styleId = *mapped;
                 else
                   Missing(QStringLiteral("The style of the genre \"%1\" was not found: imported without a style")
                               .arg(ARow.Text("GenreName")));
               }
               FModule.AddGenreToDatabase({ARow.Text("GenreName"), ARow.Text("GenreDefinition"), QString()}, false,
                                          styleId);
               Wrote();
             });
}

// Serves the playlist and the webradio folders, with AMap both read and filled on the way. If
// folder 2 was copied as 12, folder 5 below it is written with parent 12. The sort by parent is
// there so that 2 comes before 5.
void TImportRun::Folders(const char *ATable, const char *AMessage, TIdMap &AMap)
{
  const QString table = QString::fromLatin1(ATable);
  FTable = table;
  Progress(QString::fromLatin1(AMessage), 1, 1);
  ForEachRow(table, QStringLiteral("SELECT * FROM %1 ORDER BY folder_parent_id").arg(table), table,
             [&](const TSourceRow &ARow, int, int) {
               // The parent is looked up before this folder is added. One that is not found gives
               // NULL, so the folder ends up at the top level without a message.
               const int id = CopyRow(table, ARow, {QStringLiteral("folder_parent_id")},
                                      {{QStringLiteral("folder_parent_id"), OrNull(AMap.Find(ARow["folder_parent_id"]))}});
               AMap.Add(ARow["folder_id"].toLongLong(), id);
             });
}

// Needs the playlist folders in the map already. Playlists are copied, not looked up by name, so
// two of the same name stay two rows.
void TImportRun::Playlists()
{
  FTable = QStringLiteral("tblPlaylists");
  Progress(QStringLiteral("Importing playlists"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblPlaylists"), FTable, [this](const TSourceRow &ARow, int, int) {
    const int id = CopyRow(QStringLiteral("tblPlaylists"), ARow, {QStringLiteral("folder_id")},
                           {{QStringLiteral("folder_id"), OrNull(FPlaylistFolders.Find(ARow["folder_id"]))}});
    FPlaylists.Add(ARow["Playlist_ID"].toLongLong(), id);
  });
}

// Found or added by name: a library the target already has is reused, and the source's volumes
// then go into it.
void TImportRun::Libraries()
{
  FTable = QStringLiteral("tblLibraries");
  Progress(QStringLiteral("Importing libraries"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblLibraries"), FTable, [this](const TSourceRow &ARow, int, int) {
    const int id = FModule.AddLibraryToDatabase({ARow.Text("LibraryName"), ARow.IntOr("IconIndex", 0),
                                                 ARow.IntOr("CreateDate", 0), ARow.IntOr("CreateTime", 0),
                                                 ARow.IntOr("LibraryType", 0)});
    FLibraries.Add(ARow["Library_ID"].toLongLong(), id);
    Wrote();
  });
}

void TImportRun::Labels()
{
  ForEachRow(QStringLiteral("tblLabels"), QStringLiteral("SELECT * FROM tblLabels"), QStringLiteral("tblLabels"),
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing labels", AIndex, ACount, 20);
               const QString name = ARow.Text("LabelName");
               int country = -1;
               if (!ARow["Country_ID"].isNull()) {
                 if (const auto mapped = FCountries.Find(ARow["Country_ID"]))
                   country = *mapped;
                 else
                   Missing(QStringLiteral("The country of the label \"%1\" was not found: imported without a country")
                               .arg(name));
               }
               // The writer gets a null pointer for a missing picture, so that it can be told from
               // one that is present but empty. The bytes are held in a local because the pointer
               // must stay good during the call.
               const QVariant picture = ARow["LabelPicture"];
               const QByteArray bytes = picture.toByteArray();
               const int id = FModule.AddPublisherToDatabase(
                   {name, ARow.Text("Profile"), ARow.Text("LabelURL"), QString(), ARow.Text("LabelPicturePath")},
                   picture.isNull() ? nullptr : &bytes, country, false);
               FLabels.Add(ARow["Label_ID"].toLongLong(), id);
               Wrote();
             });
}

void TImportRun::Artists()
{
  ForEachRow(QStringLiteral("tblArtists"), QStringLiteral("SELECT * FROM tblArtists"), QStringLiteral("tblArtists"),
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing artists", AIndex, ACount, 63);
               TMIBExportArtistItem item;
               item.ArtistName = ARow.Text("ArtistName");
               item.ArtistSortorder = ARow.Text("ArtistSortorder");
               item.ArtistPicturePath = ARow.Text("ArtistPicturePath");
               item.Biography = ARow.Text("Biography");
               // -1 marks an unknown year, since 0 would read as a value.
               item.Formed = ARow.IntOr("Formed", -1);
               item.Disbanded = ARow.IntOr("Disbanded", -1);
               item.FormedDate = ARow.Text("FormedDate");
               item.DisbandedDate = ARow.Text("DisbandedDate");
               item.ArtistURL = ARow.Text("ArtistURL");
               item.BornName = ARow.Text("BornName");
               // The default is 1: a row that does not say otherwise counts as an artist.
               item.IsArtist = ARow.IntOr("IsArtist", 1) != 0;
               item.AvgRating = ARow.IntOr("AvgRating", 0);
               item.TotalItems = ARow.IntOr("TotalItems", 0);
               item.HasPicture = ARow.IntOr("HasPicture", 0) != 0;
               item.HasBiography = ARow.IntOr("HasBiography", 0) != 0;
               int country = -1;
               if (!ARow["Country_ID"].isNull()) {
                 if (const auto mapped = FCountries.Find(ARow["Country_ID"]))
                   country = *mapped;
                 else
                   Missing(QStringLiteral("The country of the artist \"%1\" was not found: imported without a country")
                               .arg(item.ArtistName));
               }
               const QVariant picture = ARow["ArtistPicture"];
               const QByteArray bytes = picture.toByteArray();
               // An artist already in the target is found instead of added, so every link of the
               // source's artist is later written to the existing row.
               const int id =
                   FModule.AddArtistToDatabase(item, picture.isNull() ? nullptr : &bytes, country, false);
               FArtists.Add(ARow["Artist_ID"].toLongLong(), id);
               Wrote();
             });
}

// Unlike artists and labels, albums are copied row by row and not matched by name. Two albums of
// the same name keep ids of their own, and the tracks of each stay with the right one.
void TImportRun::Albums()
{
  ForEachRow(QStringLiteral("tblAlbums"), QStringLiteral("SELECT * FROM tblAlbums"), QStringLiteral("tblAlbums"),
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing albums", AIndex, ACount, 63);
               FAlbums.Add(ARow["Album_ID"].toLongLong(), CopyRow(QStringLiteral("tblAlbums"), ARow, {}, {}));
             });
}

void TImportRun::Relations()
{
  FTable = QStringLiteral("tblArtistRelations");
  Progress(QStringLiteral("Importing artist relations"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblArtistRelations"), FTable,
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing artist relations", AIndex, ACount, 63);
               const auto artist = FArtists.Find(ARow["Artist_ID"]);
               const auto related = FArtists.Find(ARow["RelatedArtist_ID"]);
               // A relation needs both ends, so it is dropped and not written with an empty side.
               // The message carries the relation's old id, the only way to find it in the source.
               if (!artist || !related) {
                 Missing(QStringLiteral("An artist of the relation %1 was not found: the relation is left out")
                             .arg(ARow.Text("ArtistRelation_ID")));
                 return;
               }
               TMIBExportRelationItem item;
               item.RelationType = ARow.IntOr("RelationType", 0);
               // The writer adds nothing when the relation exists already. Wrote() counts the row
               // all the same, as the count only decides when to commit.
               FModule.AddRelationToDatabase(item, *artist, *related);
               Wrote();
             });
}

void TImportRun::Volumes()
{
  FTable = QStringLiteral("tblVolumes");
  Progress(QStringLiteral("Importing volumes"), 1, 1);
  // The join leaves out volumes whose library is missing in the source. The same text serves the
  // count, so the total matches the rows read.
  const QString from = QStringLiteral("tblLibraries INNER JOIN tblVolumes ON tblLibraries.Library_ID = tblVolumes.Library_ID");
  ForEachRow(FTable, QStringLiteral("SELECT tblVolumes.*, tblLibraries.LibraryName FROM ") + from + QLatin1Char(';'),
             from, [this](const TSourceRow &ARow, int, int) {
               const int id = FModule.AddVolumeToDatabase(
                   {ARow.Text("VolumeName"), ARow.IntOr("IconIndex", 0), ARow.IntOr("CreateDate", 0),
                    ARow.IntOr("CreateTime", 0), ARow.Text("LibraryName")},
                   FLibraries.Find(ARow["Library_ID"]).value_or(-1));
               FVolumes.Add(ARow["Volume_ID"].toLongLong(), id);
               Wrote();
             });
}

// Paths of a volume that was not imported are passed over without a message, as they mean nothing
// without it.
void TImportRun::VolumePaths()
{
  ForEachRow(QStringLiteral("tblVolumePaths"), QStringLiteral("SELECT * FROM tblVolumePaths"),
             QStringLiteral("tblVolumePaths"), [this](const TSourceRow &ARow, int, int) {
               if (const auto volume = FVolumes.Find(ARow["Volume_ID"]))
                 CopyRow(QStringLiteral("tblVolumePaths"), ARow, {QStringLiteral("Volume_ID")},
                         {{QStringLiteral("Volume_ID"), *volume}});
             });
}

void TImportRun::Tracks()
{
  // Three of these hold ids of the source, which would point at strangers in the target. The
  // rating is here because NULL has to become 0.
  const QStringList handled{QStringLiteral("Volume_ID"), QStringLiteral("Album_ID"), QStringLiteral("Parent_Detail_ID"),
                            QStringLiteral("rating")};
  // Tracks refer to other tracks through Parent_Detail_ID, and a parent must be in FTracks before
  // its child is read, hence the sort.
  ForEachRow(QStringLiteral("tblDetail"), QStringLiteral("SELECT * FROM tblDetail ORDER BY Parent_Detail_ID"),
             QStringLiteral("tblDetail"), [&](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Updating database item", AIndex, ACount, 63);
               QList<std::pair<QString, QVariant>> links;
               // A link that cannot be carried over leaves the track out.
               const auto link = [&](const char *AColumn, const TIdMap &AMap, const char *AWhat) {
                 // Answers whether the track can still be written. NULL is a valid "no link" and
                 // is carried over as NULL; an id without a mapping is logged and stops the track.
                 const QVariant old = ARow[AColumn];
                 if (old.isNull() || !old.isValid()) {
                   links.append({QString::fromLatin1(AColumn), QVariant()});
                   return true;
                 }
                 const auto mapped = AMap.Find(old);
                 if (!mapped) {
                   AddToLog(QStringLiteral("Import Error: %1. Class: %2")
                                .arg(QStringLiteral("the %1 %2 of the track %3 was not imported")
                                         .arg(QLatin1String(AWhat), old.toString(), ARow.Text("Detail_ID")),
                                     QStringLiteral("EListError")),
                            elInfo, true);
                   return false;
                 }
                 links.append({QString::fromLatin1(AColumn), *mapped});
                 return true;
               };
               // The first failing link ends the check, so a track gives at most one log line. A
               // track left out here is never added to FTracks. Tracks below it are therefore left
               // out as well, and so are its artist links, comments, lyrics, history, playlist
               // entries and category links.
               if (!link("Volume_ID", FVolumes, "volume") || !link("Album_ID", FAlbums, "album") ||
                   !link("Parent_Detail_ID", FTracks, "parent track"))
                 return;
               // Reached only when all three links held, so the list has exactly the four columns
               // named in handled.
               links.append({QStringLiteral("rating"), ARow.IntOr("rating", 0)});
               FTracks.Add(ARow["Detail_ID"].toLongLong(), CopyRow(QStringLiteral("tblDetail"), ARow, handled, links));
             });
  FixMySQLNULLBugs(FTarget);
}

void TImportRun::TrackLinks()
{
  FTable = QStringLiteral("tblArtist_x_Detail");
  Progress(QStringLiteral("Connecting artists"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblArtist_x_Detail"), FTable,
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Connecting artists", AIndex, ACount, 63);
               const auto artist = FArtists.Find(ARow["Artist_ID"]);
               const auto track = FTracks.Find(ARow["Detail_ID"]);
               // With artist 5 mapped to 17 and track 90 to 412 the pair is written as 17 and 412.
               // If either is unknown the row is dropped without a message; a missing track was
               // already logged by Tracks().
               if (artist && track)
                 CopyRow(QStringLiteral("tblArtist_x_Detail"), ARow, {QStringLiteral("Artist_ID"), QStringLiteral("Detail_ID")},
                         {{QStringLiteral("Artist_ID"), *artist}, {QStringLiteral("Detail_ID"), *track}});
             });
  // The tables that hang on a track alone.
  const std::pair<const char *, const char *> perTrack[] = {{"tblComments", "Importing comments"},
                                                            {"tblLyrics", "Importing lyrics"},
                                                            {"tblHistory", "Importing history"}};
  // These rows need nothing but their track, so one loop serves all three tables.
  for (const auto &entry : perTrack) {
    const char *words = entry.second;
    FTable = QString::fromLatin1(entry.first);
    Progress(QString::fromLatin1(words), 1, 1);
    ForEachRow(FTable, QStringLiteral("SELECT * FROM ") + FTable, FTable,
               [&, table = FTable, words](const TSourceRow &ARow, int AIndex, int ACount) {
                 RowProgress(words, AIndex, ACount, 63);
                 if (const auto track = FTracks.Find(ARow["Detail_ID"]))
                   CopyRow(table, ARow, {QStringLiteral("Detail_ID")}, {{QStringLiteral("Detail_ID"), *track}});
               });
  }
  FTable = QStringLiteral("tblEntries");
  Progress(QStringLiteral("Importing playlist entries"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblEntries"), FTable,
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing playlist entries", AIndex, ACount, 63);
               const auto track = FTracks.Find(ARow["Detail_ID"]);
               const auto playlist = FPlaylists.Find(ARow["Playlist_ID"]);
               // An entry is written only if both its track and its playlist came over; other
               // entries of the same playlist are not affected.
               if (track && playlist)
                 CopyRow(QStringLiteral("tblEntries"), ARow, {QStringLiteral("Detail_ID"), QStringLiteral("Playlist_ID")},
                         {{QStringLiteral("Detail_ID"), *track}, {QStringLiteral("Playlist_ID"), *playlist}});
             });
}

// Works in two passes, since the rows are read in no set order. If category 4 with parent 9 comes
// first, it is written with parent -1 and remembered. Once 9 has been copied, say as 31, the
// second pass sets the parent of the new row to 31.
void TImportRun::Categories()
{
  FTable = QStringLiteral("tblCategories");
  Progress(QStringLiteral("Importing categories"), 1, 1);
  // A parent that comes later than its child is linked once every category is in.
  std::vector<std::pair<int, QVariant>> later;
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblCategories"), FTable, [&](const TSourceRow &ARow, int, int) {
    const QVariant parent = ARow["Category_Parent_ID"];
    QVariant newParent = parent;
    // Both NULL and -1 mean a root category here, and either is copied as it was.
    const bool root = parent.isNull() || parent.toInt() == -1;
    if (!root) {
      const auto mapped = FCategories.Find(parent);
      newParent = mapped ? QVariant(*mapped) : QVariant(-1);
    }
    const int id = CopyRow(FTable, ARow, {QStringLiteral("Category_Parent_ID")},
                           {{QStringLiteral("Category_Parent_ID"), newParent}});
    FCategories.Add(ARow["Category_ID"].toLongLong(), id);
    // Tested after the category itself was added. One that names itself as its parent is therefore
    // found, is not remembered and stays a root category with -1.
    if (!root && !FCategories.Find(parent))
      later.emplace_back(id, parent);
  });
  // The id is the new one and the parent still the source's. This has to wait until the reading is
  // over, because only then does a failed lookup mean that the parent does not exist.
  for (const auto &[id, parent] : later) {
    if (const auto mapped = FCategories.Find(parent))
      FTarget.Execute(QStringLiteral("UPDATE tblCategories SET Category_Parent_ID = ? WHERE Category_ID = ?"),
                      {*mapped, id});
    else
      Missing(QStringLiteral("The parent of the category %1 was not found: imported as a root category").arg(id));
  }
  // Comes last in this step because it needs the complete category map as well as the tracks.
  ForEachRow(QStringLiteral("tblCategory_x_Detail"), QStringLiteral("SELECT * FROM tblCategory_x_Detail"),
             QStringLiteral("tblCategory_x_Detail"), [this](const TSourceRow &ARow, int, int) {
               const auto track = FTracks.Find(ARow["Detail_ID"]);
               const auto category = FCategories.Find(ARow["Category_ID"]);
               if (track && category)
                 CopyRow(QStringLiteral("tblCategory_x_Detail"), ARow,
                         {QStringLiteral("Detail_ID"), QStringLiteral("Category_ID")},
                         {{QStringLiteral("Detail_ID"), *track}, {QStringLiteral("Category_ID"), *category}});
             });
}

void TImportRun::Reviews()
{
  FTable = QStringLiteral("tblAlbumReview");
  Progress(QStringLiteral("Importing album reviews"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblAlbumReview"), FTable,
             [this](const TSourceRow &ARow, int AIndex, int ACount) {
               RowProgress("Importing album reviews", AIndex, ACount, 63);
               if (const auto album = FAlbums.Find(ARow["Album_ID"]))
                 CopyRow(QStringLiteral("tblAlbumReview"), ARow, {QStringLiteral("Album_ID")},
                         {{QStringLiteral("Album_ID"), *album}});
             });
}

// The folders go first, so that each station finds its new folder id; a station whose folder is
// unknown is kept without one.
void TImportRun::Webradio()
{
  Folders("tblWebradioFolders", "Importing webradio folders", FWebradioFolders);
  FTable = QStringLiteral("tblWebradio");
  Progress(QStringLiteral("Importing webradio"), 1, 1);
  ForEachRow(FTable, QStringLiteral("SELECT * FROM tblWebradio"), FTable, [this](const TSourceRow &ARow, int, int) {
    CopyRow(QStringLiteral("tblWebradio"), ARow, {QStringLiteral("folder_id")},
            {{QStringLiteral("folder_id"), OrNull(FWebradioFolders.Find(ARow["folder_id"]))}});
  });
}

// The order is fixed by the maps. Styles come before genres, countries before labels and artists,
// libraries before volumes. Volumes and albums come before tracks; artists, playlists and tracks
// before the link tables. A step moved ahead of one it depends on would find empty maps and drop
// links or whole rows. An exception from a step passes through to ImportTavrinDatabase, and the
// remaining steps do not run.
void TImportRun::Run()
{
  Countries();
  Styles();
  Genres();
  Folders("tblPlaylistFolders", "Importing playlistfolders", FPlaylistFolders);
  Playlists();
  Libraries();
  Labels();
  Artists();
  Albums();
  Relations();
  Volumes();
  VolumePaths();
  Tracks();
  TrackLinks();
  Categories();
  Reviews();
  Webradio();
}

} // namespace

// Works in two stages. The source is first opened, upgraded and checked, and a failure there
// returns before anything is written to the target. Then TImportRun copies the rows in
// transactions, and a failure there keeps what was written. Errors of type Exception end up in
// AErrorList and are not passed on.
void TDatabaseManagementDataModule::ImportTavrinDatabase(const TImportSource &ASource, QStringList &AErrorList)
{
  AddToLog(QStringLiteral("ImportTavrinDB"), elBegin);
  // The list gets the bare text and the user the same text with a full stop.
  const auto userError = [&](const QString &AText) {
    AErrorList << AText;
    if (ShowError)
      ShowError(AText + QLatin1Char('.'));
  };
  TAdoConnectParams params = TDatabaseConnection::GetConnectionParamsByParams(
      ASource.Engine, ASource.Path, ASource.DatabaseName, ASource.Path, ASource.UserName, ASource.Password,
      ASource.Port);
  // A wrong path is to fail on opening and not leave a new, empty database behind.
  params.CreateFile = false;
  TAdoConnection source(params);
  const TDatabaseType targetEngine = schema::EngineOf(FTarget);
  // Used in the stop message when the error came before the first table, for example from
  // BeginTrans.
  QString stage = QStringLiteral("the source database");
  try {
    source.Open();
    TUpgradeDataModule::UpgradeDataBase(source);
    AddToLog(QStringLiteral("Checking version"), elInfo);
    // A function and not a value, because the version is read again after the upgrade.
    const auto version = [&] { return source.Scalar(QStringLiteral("SELECT version FROM tblVersion;")); };
    QVariant found = version();
    if (!found.isValid()) {
      userError(QStringLiteral("Unable to read database version number"));
      AddToLog(QStringLiteral("ImportTavrinDB"), elEnd);
      return;
    }
    // The versions are compared as text, so they must match exactly; a source newer than the
    // program's version takes this path too.
    if (found.toString() != TCorvalentiDbLib::CurrentDBVersion()) {
      TQWJBConnection data{ASource.Path, ASource.DatabaseName, ASource.Path, ASource.UserName, ASource.Password,
                           ASource.Port};
      TCorvalentiDbLib::UpgradeDatabase(source, {}, data, true, int(ASource.Engine));
      // The upgrade is not taken at its word: unless the version now matches, the import ends here
      // with the target untouched.
      found = version();
      if (found.toString() != TCorvalentiDbLib::CurrentDBVersion()) {
        userError(QStringLiteral("Incorrect database version"));
        AddToLog(QStringLiteral("ImportTavrinDB"), elEnd);
        return;
      }
    }
  } catch (const Exception &e) {
    AErrorList << QStringLiteral("The database to import could not be read: %1").arg(e.Message());
    AddToLog(QStringLiteral("ImportTavrinDB: %1").arg(e.Message()), elError);
    AddToLog(QStringLiteral("ImportTavrinDB"), elEnd);
    return;
  }
  if (ProgressEvent)
    ProgressEvent(QStringLiteral("Converting Tavrin database"), 1, 1);

  TImportRun run(*this, source, FTarget, AErrorList, ProgressEvent);
  bool keysOff = false;
  try {
    // MySQL would otherwise check the foreign keys of each row as it is inserted. The setting
    // belongs to this connection's session, not to the whole server.
    if (targetEngine == dtMySQL) {
      FTarget.Execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0;"));
      // Set only once the statement has gone through, so the checks are switched back on only if
      // they were switched off here.
      keysOff = true;
    }
    // Wrote() relies on this transaction being open when the first row arrives.
    FTarget.BeginTrans();
    run.Run();
    FTarget.CommitTrans();
  } catch (const Exception &e) {
    // The rows written so far stay; the list says where the import stopped.
    AErrorList << QStringLiteral("The import stopped in %1: %2").arg(run.Table().isEmpty() ? stage : run.Table(),
                                                                     e.Message());
    AddToLog(QStringLiteral("ImportTavrinDB stopped in %1: %2 (%3)").arg(run.Table(), e.Message(), e.ClassName()),
             elError);
    try {
      // No transaction is open if BeginTrans itself failed, and then there is nothing to commit.
      // Otherwise this saves the rows since the last full block of 5000.
      if (FTarget.InTransaction())
        FTarget.CommitTrans();
    } catch (const Exception &) {
      try {
        // Taken when even that commit fails: only the rows since the last successful commit are
        // lost, earlier blocks stay. An error from the rollback is dropped, as the first one is
        // already in the list.
        FTarget.RollbackTrans();
      } catch (const Exception &) {
      }
    }
  }
  // Runs after success and failure alike, because the connection belongs to the caller and would
  // keep the setting. A failure here is only logged, since the rows are already in.
  if (keysOff) {
    try {
      FTarget.Execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1;"));
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("ImportTavrinDB: %1").arg(e.Message()), elError);
    }
  }
  source.Close();
  AddToLog(QStringLiteral("ImportTavrinDB"), elEnd);
}

} // namespace tavrin
