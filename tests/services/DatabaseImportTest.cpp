// The import of another library database: the rows and links of the target compared with the source's as the
// engines' own command-line clients read them, the edge cases and faults of the copy, and the find-or-add writers.

#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "foundation/UserFolders.h"
#include "services/dbadmin/import/Convert2005DBWorkerThread.h"
#include "services/dbadmin/import/DatabaseManagementDataModule.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace tavrin {
namespace {

using test::TTestDatabase;
using test::TTestEngine;

// The tests name engines by TTestEngine, while the schema and the import take TDatabaseType:
// Sqlite becomes dtAccess and the other engine becomes dtMySQL. CreateSchema and SourceOf both go
// through this mapping, so a database is created and read as the same type.
TDatabaseType TypeOf(TTestEngine AEngine) { return AEngine == TTestEngine::Sqlite ? dtAccess : dtMySQL; }

// Where an import reads a test database from.
TImportSource SourceOf(TTestEngine AEngine, const TAdoConnectParams &AParams)
{
  TImportSource source;
  source.Engine = TypeOf(AEngine);
  if (AEngine == TTestEngine::Sqlite) {
    // Path has two meanings: the database file for SQLite, the server's host name for MariaDB. The
    // remaining fields keep their defaults for a file.
    source.Path = AParams.File;
  } else {
    source.Path = AParams.Host;
    source.DatabaseName = AParams.Database;
    source.Port = AParams.Port;
    source.UserName = AParams.User;
    // The import opens its own connection from these fields, so it needs the password as plain
    // text rather than in the wrapped form the parameters hold.
    source.Password = AParams.Password.Reveal();
  }
  return source;
}

// A small library as every schema version from 2.20 on holds it, with every kind of link: playlists in a folder
// below another, a child category that comes before its parent, a subtrack that comes before its parent track.
void FillLibrary(TAdoConnection &c)
{
  // The statements hold non-ASCII names such as 'Ísland', so the literals are decoded as UTF-8;
  // the values are bound to the question marks in order.
  const auto x = [&](const char *ASql, const QVariantList &AValues = {}) { c.Execute(QString::fromUtf8(ASql), AValues); };
  // The ids here and below have gaps and follow no order. A link copied with its source id instead
  // of the row's new id would therefore lead to a wrong row or to none, and the natural-key dumps
  // would show it.
  x("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (3, 'Sweden'), (7, 'Ísland')");
  // 'Hard Rock' has a lower id than its parent 'Rock' (2 against 4), so reading the styles by id
  // meets the child first. In the statement the parent is listed first, where a key checked row by
  // row can find it.
  x("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (4, 'Rock', NULL), "
    "(2, 'Hard Rock', 4), (9, 'Pop', NULL)");
  x("INSERT INTO tblGenres (GenreName, GenreDefinition, genre_style_id) VALUES ('Metal', 'loud', 2), ('Swing', NULL, NULL)");
  x("INSERT INTO tblPlaylistFolders (folder_id, folder_name, folder_parent_id) VALUES (5, 'Folder A', NULL), (6, 'Sub', 5)");
  // 'Mix' lies in folder 6, itself below folder 5, so its link depends on a nested folder having
  // arrived. 'Loose' has no folder and must stay without one.
  x("INSERT INTO tblPlaylists (Playlist_ID, Name, Comment, System, folder_id) VALUES (11, 'Mix', 'c', 0, 6), "
    "(12, 'Loose', NULL, 1, NULL)");
  x("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (8, 'Music', 0, 2)");
  // The picture holds a zero byte, so its length of 6 is passed explicitly; without it QByteArray
  // would stop at the zero and keep 4 bytes. The dump compares the stored length, where such a cut
  // would show.
  x("INSERT INTO tblLabels (LabelName, Country_ID, LabelPicture, LabelURL) VALUES ('Label & Co', 3, ?, 'http://l')",
    {QByteArray("\x89PNG\0\1", 6)});
  // One artist has its fields filled and the other has NULL in nearly all of them, so a NULL
  // turned into an empty text or a 0 on the way shows in the dump.
  x("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, Biography, HasBiography, Formed, "
    "ArtistPicture, HasPicture, IsArtist) VALUES (21, 'Main Man', 'Man, Main', 7, 'Born.', 1, 1990, ?, 1, 1), "
    "(22, 'Guest', NULL, NULL, NULL, 0, NULL, NULL, 0, 0)",
    {QByteArray("JFIF", 4)});
  x("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, Downloaded) VALUES "
    "(31, 'Först Album', 'Main Man', 2001, 0), (32, 'Wish List', NULL, NULL, 1)");
  x("INSERT INTO tblAlbumReview (Album_ID, AlbumReview) VALUES (31, 'Fine & dandy')");
  x("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (21, 22, 2)");
  x("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (41, 8, 'Disk')");
  x("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (41, '/music/')");
  // A fixed time with seconds is used for LastPlayed and for the later history row; the earlier
  // history row is three days before it, 30 May 2010 at 11:30:15.
  const QDateTime played(QDate(2010, 6, 2), QTime(11, 30, 15));
  // The subtrack (id 1) is read after its parent (id 5) because the rows come in the order of their parents.
  x("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, Parent_Detail_ID, path, filename, artist, title, "
    "album, rating, PlayCounter, LastPlayed, genre) VALUES "
    "(3, 41, 31, NULL, '/music/rock/', 'a ''quoted'' name.mp3', 'Main Man', 'Süße Nacht', 'Först Album', NULL, 4, ?, 'Metal'), "
    "(5, 41, 31, NULL, '/music/rock/', 'mix.mp3', 'Main Man', 'Mix', 'Först Album', 204, 0, NULL, NULL), "
    "(1, 41, 31, 5, '/music/rock/', 'mix.mp3', 'Guest', 'Part 1', 'Först Album', 102, 0, NULL, NULL)",
    {played});
  x("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, ArtistFunction, OrderNumber) VALUES "
    "(21, 3, 'Main Man', NULL, 0), (22, 3, 'Guest', 'feat.', 1)");
  // The comment contains a real line break, so the clients print this row over two lines.
  // ClientRows then sorts the two halves as separate lines, on the source's side as on the
  // target's.
  x("INSERT INTO tblComments (Detail_ID, CommentName, CommentContent) VALUES (3, 'Note', 'two\r\nlines')");
  x("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (3, 'La la')");
  x("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (3, ?), (3, ?)", {played.addDays(-3), played});
  // In playlist 11 the order runs against the ids: track 5 comes at 0 and track 3 at 1. Entries
  // renumbered by track id would swap the two.
  x("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (11, 5, 0), (11, 3, 1), (12, 3, 0)");
  // A root category is marked by the parent id -1, not by NULL as with styles and folders. The
  // LEFT JOIN of the dump finds no category -1 and prints NULL as the parent's name.
  x("INSERT INTO tblCategories (Category_ID, Category_name, Category_Parent_ID, Category_icon) VALUES "
    "(1, 'Child', 2, 3), (2, 'Cat', -1, 1)");
  x("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (1, 3), (2, 5)");
  x("INSERT INTO tblWebradioFolders (folder_id, folder_name, folder_parent_id) VALUES (3, 'Radio', NULL)");
  x("INSERT INTO tblWebradio (address, title, folder_id) VALUES ('http://r/1', 'Station', 3), ('http://r/2', 'Loose', NULL)");
}

// Every table by its natural keys, each link as the names it leads to; in one SQL that both engines read.
const char *const kNaturalDumps[] = {
    "SELECT CountryName FROM tblCountries",
    "SELECT s.genre_style_name, p.genre_style_name FROM tblGenreStyles s LEFT JOIN tblGenreStyles p ON "
    "p.genre_style_id = s.genre_style_parent_id",
    "SELECT g.GenreName, g.GenreDefinition, s.genre_style_name FROM tblGenres g LEFT JOIN tblGenreStyles s ON "
    "s.genre_style_id = g.genre_style_id",
    "SELECT f.folder_name, p.folder_name FROM tblPlaylistFolders f LEFT JOIN tblPlaylistFolders p ON p.folder_id = "
    "f.folder_parent_id",
    "SELECT l.Name, l.Comment, l.System, f.folder_name FROM tblPlaylists l LEFT JOIN tblPlaylistFolders f ON "
    "f.folder_id = l.folder_id",
    "SELECT LibraryName, LibraryType, IconIndex FROM tblLibraries",
    "SELECT l.LabelName, l.LabelURL, LENGTH(l.LabelPicture), c.CountryName FROM tblLabels l LEFT JOIN tblCountries c "
    "ON c.Country_ID = l.Country_ID",
    "SELECT a.ArtistName, a.ArtistSortOrder, a.Biography, a.HasBiography, a.Formed, LENGTH(a.ArtistPicture), "
    "a.HasPicture, a.IsArtist, c.CountryName FROM tblArtists a LEFT JOIN tblCountries c ON c.Country_ID = a.Country_ID",
    "SELECT AlbumName, AlbumArtist, ReleaseYear, Downloaded, TotalItems FROM tblAlbums",
    "SELECT a.AlbumName, r.AlbumReview FROM tblAlbumReview r JOIN tblAlbums a ON a.Album_ID = r.Album_ID",
    "SELECT a.ArtistName, b.ArtistName, r.RelationType FROM tblArtistRelations r JOIN tblArtists a ON a.Artist_ID = "
    "r.Artist_ID JOIN tblArtists b ON b.Artist_ID = r.RelatedArtist_ID",
    "SELECT v.VolumeName, l.LibraryName FROM tblVolumes v LEFT JOIN tblLibraries l ON l.Library_ID = v.Library_ID",
    "SELECT v.VolumeName, p.Path FROM tblVolumePaths p JOIN tblVolumes v ON v.Volume_ID = p.Volume_ID",
    "SELECT d.path, d.filename, d.title, d.artist, COALESCE(d.rating, 0), d.PlayCounter, d.LastPlayed, d.genre, a.AlbumName, "
    "v.VolumeName, p.title FROM tblDetail d LEFT JOIN tblAlbums a ON a.Album_ID = d.Album_ID LEFT JOIN tblVolumes v ON "
    "v.Volume_ID = d.Volume_ID LEFT JOIN tblDetail p ON p.Detail_ID = d.Parent_Detail_ID",
    "SELECT d.filename, d.title, x.artist, x.ArtistFunction, x.OrderNumber, a.ArtistName FROM tblArtist_x_Detail x "
    "JOIN tblDetail d ON d.Detail_ID = x.Detail_ID JOIN tblArtists a ON a.Artist_ID = x.Artist_ID",
    "SELECT d.title, c.CommentName, c.CommentContent FROM tblComments c JOIN tblDetail d ON d.Detail_ID = c.Detail_ID",
    "SELECT d.title, l.lyrics FROM tblLyrics l JOIN tblDetail d ON d.Detail_ID = l.Detail_ID",
    "SELECT d.title, h.PlayedDate FROM tblHistory h JOIN tblDetail d ON d.Detail_ID = h.Detail_ID",
    "SELECT l.Name, e.Order_ID, d.title FROM tblEntries e JOIN tblPlaylists l ON l.Playlist_ID = e.Playlist_ID JOIN "
    "tblDetail d ON d.Detail_ID = e.Detail_ID",
    "SELECT c.Category_name, c.Category_icon, p.Category_name FROM tblCategories c LEFT JOIN tblCategories p ON "
    "p.Category_ID = c.Category_Parent_ID",
    "SELECT c.Category_name, d.title FROM tblCategory_x_Detail x JOIN tblCategories c ON c.Category_ID = x.Category_ID "
    "JOIN tblDetail d ON d.Detail_ID = x.Detail_ID",
    "SELECT f.folder_name, p.folder_name FROM tblWebradioFolders f LEFT JOIN tblWebradioFolders p ON p.folder_id = "
    "f.folder_parent_id",
    "SELECT w.title, w.address, f.folder_name FROM tblWebradio w LEFT JOIN tblWebradioFolders f ON f.folder_id = "
    "w.folder_id",
};

// The rows of a query as the engine's own client prints them, sorted (the engines order texts differently).
QString ClientRows(TTestEngine AEngine, const TAdoConnectParams &AParams, const QString &ASql)
{
  QStringList args;
  QString program;
  if (AEngine == TTestEngine::Sqlite) {
    program = QStringLiteral("sqlite3");
    // -bail ends the client at the first error with a failing exit code. -nullvalue prints NULL as
    // the MariaDB client does, and the separator is the one the MariaDB output is given below. The
    // .load runs before the query, because sqlite3 rejects a statement that needs a collation it
    // does not know.
    args << QStringLiteral("-batch") << QStringLiteral("-bail") << QStringLiteral("-nullvalue")
         << QStringLiteral("NULL") << QStringLiteral("-separator") << QStringLiteral("|") << QStringLiteral("-cmd")
         << QStringLiteral(".load %1").arg(test::BuildPath(TAVRIN_SQLITE_COLLATION)) << AParams.File << ASql;
  } else {
    // The password goes in a file of the owner's, never on the command line.
    const QString options = test::MakeTempDir(QStringLiteral("client")) + QStringLiteral("/client.cnf");
    test::WriteAll(options, QStringLiteral("[client]\npassword=%1\n").arg(AParams.Password.Reveal()).toUtf8());
    QFile::setPermissions(options, QFile::ReadOwner | QFile::WriteOwner);
    program = QStringLiteral("mariadb");
    // The client accepts --defaults-extra-file only as its first option. TCP is forced because a
    // host of localhost would otherwise go through the socket and ignore the port. -N drops the
    // column names, -B separates by tabs and -r leaves line breaks unescaped, which brings the
    // output into the form sqlite3 prints.
    args << QStringLiteral("--defaults-extra-file=") + options << QStringLiteral("--protocol=TCP")
         << QStringLiteral("-h") << AParams.Host << QStringLiteral("-P") << QString::number(AParams.Port)
         << QStringLiteral("-u") << AParams.User << QStringLiteral("-N") << QStringLiteral("-B") << QStringLiteral("-r")
         << QStringLiteral("--default-character-set=utf8mb4") << AParams.Database << QStringLiteral("-e") << ASql;
  }
  QByteArray out, err;
  // The error text of a failed client takes the place of the rows, so a comparison that fails on
  // it prints the reason.
  if (test::RunProgram(program, args, &out, &err) != 0)
    return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(err));
  QString text = QString::fromUtf8(out);
  if (AEngine == TTestEngine::MariaDb) {
    // The batch output separates by tabs.
    text.replace(QLatin1Char('\t'), QLatin1Char('|'));
  }
  // Empty parts are skipped, so the line feed at the end of the output does not count as a row.
  QStringList rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The sort is by code units and independent of any collation, which makes the outputs of the two
  // engines comparable. It also means that the dumps check the set of rows and not their order;
  // positions such as Order_ID are compared as columns.
  std::sort(rows.begin(), rows.end());
  return rows.join(QLatin1Char('\n'));
}

// The source's engine and version, and the target's engine.
struct TImportCase
{
  TTestEngine Source;
  // The part of the schema version after the "2.": 20 creates a database of version 2.20.
  int SourceMinor;
  TTestEngine Target;
};

// Builds the suffix of the test's name, for example Sqlite20ToMariaDb. GoogleTest accepts only
// letters, digits and underscores here and needs a different name for each case, which the minor
// version helps to provide.
std::string CaseName(const ::testing::TestParamInfo<TImportCase> &AInfo)
{
  const auto name = [](TTestEngine e) { return e == TTestEngine::Sqlite ? std::string("Sqlite") : std::string("MariaDb"); };
  return name(AInfo.param.Source) + std::to_string(AInfo.param.SourceMinor) + "To" + name(AInfo.param.Target);
}

// Gives each test two fresh databases: the source with the schema version of the case, the target
// with the current one. A test fills or damages the source through FSource, calls Import and then
// reads the target through FTarget.
class DatabaseImportTest : public ::testing::TestWithParam<TImportCase>
{
protected:
  void SetUp() override
  {
    // Both engines are checked before a database is created, since a case may need two different
    // ones.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam().Source);
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam().Target);
    FSourceDb = std::make_unique<TTestDatabase>(GetParam().Source);
    FTargetDb = std::make_unique<TTestDatabase>(GetParam().Target);
    FSource = std::make_unique<TAdoConnection>(FSourceDb->Params());
    FTarget = std::make_unique<TAdoConnection>(FTargetDb->Params());
    schema::CreateSchema(*FSource, TypeOf(GetParam().Source), GetParam().SourceMinor);
    schema::CreateSchema(*FTarget, TypeOf(GetParam().Target), schema::kCurrentMinor);
  }

  // Runs the import from the source database into FTarget and returns the list of errors it
  // collected. The progress goes to FProgress and the messages meant for the user to FShown, so a
  // test can check the three channels separately.
  QStringList Import()
  {
    // The source is read over a connection of the import's own.
    FSource->Close();
    TDatabaseManagementDataModule module(*FTarget);
    module.ProgressEvent = [this](const QString &AText, int APosition, int AMax) {
      // Text, position and maximum are joined into one string, such as "Importing genres 1/2
      // @1/2", so that one lookup checks all three.
      FProgress << QStringLiteral("%1 @%2/%3").arg(AText).arg(APosition).arg(AMax);
    };
    module.ShowError = [this](const QString &AText) { FShown << AText; };
    QStringList errors;
    module.ImportTavrinDatabase(SourceOf(GetParam().Source, FSourceDb->Params()), errors);
    return errors;
  }

  // The databases are declared before the connections. Members are destroyed in reverse order, so
  // the connections are gone before the databases they were opened on.
  std::unique_ptr<TTestDatabase> FSourceDb, FTargetDb;
  std::unique_ptr<TAdoConnection> FSource, FTarget;
  QStringList FProgress, FShown;
};

TEST_P(DatabaseImportTest, EveryRowAndLinkArrivesAsTheEnginesClientsReadThem)
{
  FillLibrary(*FSource);
  EXPECT_EQ(Import(), QStringList());
  // The source was upgraded in place to the current version before it was read.
  EXPECT_EQ(FSource->Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(),
            QLatin1String(schema::kCurrentVersion));
  for (const char *sql : kNaturalDumps) {
    SCOPED_TRACE(sql);
    // The source is dumped after the import, when its schema has been brought to the current
    // version; the same SQL then fits both sides even for a source created as 2.20.
    const QString source = ClientRows(GetParam().Source, FSourceDb->Params(), QString::fromUtf8(sql));
    // An empty dump would equal an empty target and prove nothing, so each query must find rows in
    // the source.
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(ClientRows(GetParam().Target, FTargetDb->Params(), QString::fromUtf8(sql)), source);
  }
  // A NULL rating arrives as 0 (the dump reads it so); the rows were given new ids (the subtrack's parent came after it).
  EXPECT_EQ(FTarget->Scalar(QStringLiteral("SELECT rating FROM tblDetail WHERE title = 'Süße Nacht'")).toInt(), 0);
  EXPECT_GT(FTarget->Scalar(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE title = 'Part 1'")).toInt(),
            FTarget->Scalar(QStringLiteral("SELECT Detail_ID FROM tblDetail WHERE title = 'Mix'")).toInt());
  // FTarget is the connection the import wrote over, and the variable is read for this session. A
  // check switched off during the copy and left so would let later writes on this connection break
  // links unnoticed.
  if (GetParam().Target == TTestEngine::MariaDb) {
    EXPECT_EQ(FTarget->Scalar(QStringLiteral("SELECT @@foreign_key_checks")).toInt(), 1);
  }
  // The messages of the tables, in their order.
  for (const char *message :
       {"Converting Tavrin database @1/1", "Importing countries (2 countries) @1/1", "Importing styles 1/3 @1/3",
        "Importing genres 1/2 @1/2", "Importing playlistfolders @1/1", "Importing playlists @1/1",
        "Importing libraries @1/1", "Importing labels 1/1 @1/1", "Importing artists 1/2 @1/2",
        "Importing albums 1/2 @1/2", "Importing artist relations 1/1 @1/1", "Importing volumes @1/1",
        "Updating database item 1/3 @1/3", "Connecting artists 1/2 @1/2", "Importing comments 1/1 @1/1",
        "Importing lyrics 1/1 @1/1", "Importing history 1/2 @1/2", "Importing playlist entries 1/3 @1/3",
        "Importing categories @1/1", "Importing album reviews 1/1 @1/1", "Importing webradio folders @1/1",
        "Importing webradio @1/1"})
    EXPECT_TRUE(FProgress.contains(QString::fromUtf8(message))) << message;
}

// With no rows the messages lose their counters: "Importing comments @1/1" here against "Importing
// comments 1/1 @1/1" for the filled library. Countries keep their count, as "(0 countries)".
TEST_P(DatabaseImportTest, AnEmptySourceWritesNothingAndStillAnnouncesItsTables)
{
  EXPECT_EQ(Import(), QStringList());
  EXPECT_EQ(FTarget->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 0);
  for (const char *message : {"Importing countries (0 countries) @1/1", "Importing playlistfolders @1/1",
                              "Importing volumes @1/1", "Importing comments @1/1", "Importing webradio @1/1"})
    EXPECT_TRUE(FProgress.contains(QString::fromUtf8(message))) << message;
  // The styles are announced row by row, so an empty table gives no message. The join lets one
  // search cover the whole progress.
  EXPECT_FALSE(FProgress.join(QLatin1Char(' ')).contains(QStringLiteral("Importing styles")));
}

TEST_P(DatabaseImportTest, LinksThatCannotBeKeptAreLeftOutOrTakenAsNoneAndListed)
{
  FillLibrary(*FSource);
  const auto x = [&](const char *ASql) { FSource->Execute(QString::fromUtf8(ASql)); };
  // Rows an older program could leave behind, which the source's keys would refuse today.
  x(GetParam().Source == TTestEngine::MariaDb ? "SET FOREIGN_KEY_CHECKS = 0" : "PRAGMA foreign_keys = OFF");
  // A track whose album the source lacks, with everything that hangs on it; the track after it is whole.
  x("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, title) VALUES "
    "(7, 41, 999, '/music/', 'lost.mp3', 'Lost'), (8, 41, 31, '/music/', 'next.mp3', 'Next')");
  x("INSERT INTO tblComments (Detail_ID, CommentName) VALUES (7, 'lost')");
  x("INSERT INTO tblLyrics (Detail_ID, lyrics) VALUES (7, 'lost')");
  x("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (7, '2011-01-01 00:00:00')");
  x("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (21, 7, 'Main Man', 0)");
  // Two different reasons to drop an entry: the first names the lost track 7, the second the whole
  // track 8 in a playlist 99 that does not exist.
  x("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (11, 7, 5), (99, 8, 6)");
  x("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (1, 7)");
  // A volume without a library: neither its path nor its tracks are read.
  x("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (42, NULL, 'Loose disk')");
  x("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (42, '/nolib/')");
  // The album 31 exists, so the volume without a library is the one reason for this track to stay
  // out.
  x("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, title) VALUES "
    "(9, 42, 31, '/nolib/', 'x.mp3', 'No library')");
  // References whose rows are gone.
  x("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) VALUES (15, 'Orphan', 99)");
  x("INSERT INTO tblLabels (LabelName, Country_ID) VALUES ('Stateless', 98)");
  // A relation has no meaning with one end missing, so it is left out, whereas the style, the
  // label and the category around it are kept and lose just their link.
  x("INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (21, 97, 1)");
  x("INSERT INTO tblCategories (Category_ID, Category_name, Category_Parent_ID) VALUES (3, 'Orphan cat', 96)");

  const QStringList errors = Import();
  // Four messages stand for a larger number of dropped or changed rows, so not every loss is
  // listed singly. Two of the texts are checked word for word.
  EXPECT_EQ(errors.size(), 4) << errors.join(QLatin1Char('\n')).toStdString();
  for (const char *listed : {"The parent of the style \"Orphan\" was not found: imported as a root style",
                             "The country of the label \"Stateless\" was not found: imported without a country"})
    EXPECT_TRUE(errors.contains(QString::fromUtf8(listed))) << listed;
  const auto count = [&](const char *ASql) { return FTarget->Scalar(QString::fromUtf8(ASql)).toInt(); };
  // The unfiltered counts are those of the small library alone. For instance, tblHistory has 3
  // rows in the source, two of track 3 and one of the lost track 7, and 2 arrive; tblEntries has 5
  // and 3 arrive; tblCategory_x_Detail has 3 and 2 arrive.
  const struct
  {
    const char *Sql;
    int Expected;
  } checks[] = {
      {"SELECT COUNT(*) FROM tblDetail WHERE title IN ('Lost', 'No library')", 0},
      {"SELECT COUNT(*) FROM tblDetail WHERE title = 'Next'", 1},
      {"SELECT COUNT(*) FROM tblComments WHERE CommentName = 'lost'", 0},
      {"SELECT COUNT(*) FROM tblLyrics WHERE lyrics = 'lost'", 0},
      {"SELECT COUNT(*) FROM tblHistory", 2},
      {"SELECT COUNT(*) FROM tblArtist_x_Detail", 2},
      {"SELECT COUNT(*) FROM tblEntries", 3},
      {"SELECT COUNT(*) FROM tblCategory_x_Detail", 2},
      {"SELECT COUNT(*) FROM tblVolumes", 1},
      {"SELECT COUNT(*) FROM tblVolumePaths WHERE Path = '/nolib/'", 0},
      {"SELECT COUNT(*) FROM tblGenreStyles WHERE genre_style_name = 'Orphan' AND genre_style_parent_id IS NULL", 1},
      {"SELECT COUNT(*) FROM tblLabels WHERE LabelName = 'Stateless' AND Country_ID IS NULL", 1},
      {"SELECT COUNT(*) FROM tblArtistRelations", 1},
      {"SELECT COUNT(*) FROM tblCategories WHERE Category_name = 'Orphan cat' AND Category_Parent_ID = -1", 1},
  };
  for (const auto &check : checks)
    EXPECT_EQ(count(check.Sql), check.Expected) << check.Sql;
}

TEST_P(DatabaseImportTest, ASourceWithoutVersionIsRefusedBeforeAnyRow)
{
  // The library is filled although the import must refuse it: only then does the empty country
  // table at the end show that nothing was copied. Countries are the first table the import
  // announces.
  FillLibrary(*FSource);
  FSource->Execute(QStringLiteral("DELETE FROM tblVersion"));
  // The refusal is reported twice, in the returned list without a full stop and through ShowError
  // with one.
  EXPECT_EQ(Import(), QStringList{QStringLiteral("Unable to read database version number")});
  EXPECT_EQ(FShown, QStringList{QStringLiteral("Unable to read database version number.")});
  EXPECT_EQ(FTarget->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), 0);
}

// The cases cover the four pairs of engines. Three of them start from an older schema and go
// through the upgrade; the MariaDB source with the current minor version goes without it.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseImportTest,
                         ::testing::Values(TImportCase{TTestEngine::Sqlite, 20, TTestEngine::Sqlite},
                                           TImportCase{TTestEngine::Sqlite, 20, TTestEngine::MariaDb},
                                           TImportCase{TTestEngine::MariaDb, schema::kCurrentMinor, TTestEngine::Sqlite},
                                           TImportCase{TTestEngine::MariaDb, 30, TTestEngine::MariaDb}),
                         CaseName);

// The source's connection ended by the server in the middle of the tracks: the import stops there, says where,
// and the rows written before stay.
TEST(DatabaseImportFaults, ALostSourceConnectionEndsTheImportWithTheRowsSoFar)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(TTestEngine::MariaDb);
  // The source has to be on the server, as a file has no session to end. With a SQLite target the
  // import opens one server session, which is what the callback below counts on.
  TTestDatabase sourceDb(TTestEngine::MariaDb), targetDb(TTestEngine::Sqlite);
  {
    // The connection that fills the source ends with this block, before the open sessions are
    // recorded.
    TAdoConnection source(sourceDb.Params());
    schema::CreateSchema(source, dtMySQL, schema::kCurrentMinor);
    FillLibrary(source);
  }
  TAdoConnection target(targetDb.Params());
  schema::CreateSchema(target, dtAccess, schema::kCurrentMinor);
  TDatabaseManagementDataModule module(target);
  bool killed = false;
  // The sessions open before the import (other tests' connections) are not the import's.
  const QSet<qint64> before = TAdoConnection::OwnServerProcessIds();
  // The callback runs inside the import, at its first message about a track. By then the countries
  // and artists are written and the comments are still to come, which gives the counts checked at
  // the end. The flag makes later messages pass without another kill.
  module.ProgressEvent = [&](const QString &AText, int, int) {
    if (killed || !AText.startsWith(QStringLiteral("Updating database item")))
      return;
    const QSet<qint64> sessions = TAdoConnection::OwnServerProcessIds() - before;
    // A failed ASSERT leaves only this lambda and not the test. The flag then stays false, and the
    // check of it after the import ends the test.
    ASSERT_EQ(sessions.size(), 1);
    // Opened after the sessions were compared, so that this helper connection is not counted as
    // one of the import's.
    TAdoConnection server(test::TestMariaDbServer());
    server.Execute(QStringLiteral("KILL %1").arg(*sessions.begin()));
    killed = true;
  };
  QStringList errors;
  module.ImportTavrinDatabase(SourceOf(TTestEngine::MariaDb, sourceDb.Params()), errors);
  ASSERT_TRUE(killed);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("The import stopped in tbl"))) << errors[0].toStdString();
  // Rows of the finished tables remain, so the import does not undo its work when it stops. The
  // comments are copied after the tracks and none has arrived.
  EXPECT_EQ(target.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountries")).toInt(), 2);
  EXPECT_EQ(target.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists")).toInt(), 2);
  EXPECT_EQ(target.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblComments")).toInt(), 0);
}

// The job reads a copy of a file source: the user's file keeps its bytes although the import upgrades what it
// reads, the copy is gone afterwards, and the progress reaches the owner's thread.
TEST(DatabaseImportJob, AFileSourceIsReadThroughACopyThatIsRemovedAfterwards)
{
  TTestDatabase sourceDb(TTestEngine::Sqlite), targetDb(TTestEngine::Sqlite);
  {
    TAdoConnection source(sourceDb.Params());
    // The old version matters: the import has to upgrade what it reads, so working on the user's
    // file itself would change its bytes and its version.
    schema::CreateSchema(source, dtAccess, 20);
    FillLibrary(source);
  }
  TAdoConnection target(targetDb.Params());
  schema::CreateSchema(target, dtAccess, schema::kCurrentMinor);
  target.Close();
  // The hash covers the main file, and the suffix records whether a write-ahead log lies beside
  // it. SQLite can hold changes in that log while the main file is still the same, so the hash
  // alone could miss a write.
  const auto checksum = [&] {
    const QString file = sourceDb.Params().File;
    return QCryptographicHash::hash(test::ReadAll(file), QCryptographicHash::Sha256) +
           QByteArray(QFile::exists(file + QStringLiteral("-wal")) ? "+wal" : "");
  };
  const QByteArray before = checksum();
  // The names in the temporary folder before the job; a copy left behind would appear as an extra
  // one in the comparison below.
  const QStringList tempBefore = QDir(TempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  QObject receiver;
  // The job is given connection parameters and no open connection, so it connects for itself while
  // this thread keeps its own objects.
  TConvert2005DBWorkerThread job(SourceOf(TTestEngine::Sqlite, sourceDb.Params()), targetDb.Params(), &receiver);
  QStringList seen;
  job.ThreadMethod = [&](const QString &AText, int, int) { seen << AText; };
  bool ended = false;
  // QThread emits finished from the worker thread. With the receiver as context the lambda runs in
  // this thread instead, so the flag is written and read by one thread; it also means that the
  // flag changes only while events are processed here.
  QObject::connect(&job, &QThread::finished, &receiver, [&] { ended = true; });
  job.start();
  QElapsedTimer clock;
  clock.start();
  // Waiting has to process events, as a plain wait() would block the queued calls that deliver the
  // end of the job. The limit of 60 seconds keeps a hanging job from holding up the test run.
  while (!ended && clock.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(ended);
  // finished is emitted shortly before the thread has really ended, and a QThread must not be
  // destroyed while it runs. The events processed after this deliver calls that were still queued.
  job.wait();
  QCoreApplication::processEvents();

  EXPECT_EQ(job.ErrorList(), QStringList());
  EXPECT_FALSE(seen.isEmpty());
  // Compared before the test opens the source again, so that a difference can come only from the
  // job.
  EXPECT_EQ(checksum(), before);
  EXPECT_EQ(QDir(TempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
  TAdoConnection check(targetDb.Params());
  EXPECT_EQ(check.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 3);
  TAdoConnection original(sourceDb.Params());
  EXPECT_EQ(original.Scalar(QStringLiteral("SELECT version FROM tblVersion")).toString(), QStringLiteral("2.20"));
}

// The find-or-add writers on each engine: natural keys compared with the name collation, the overwrite rules.
class CollectionRowWritersTest : public test::TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by itself
    // before it uses the connection.
    if (IsSkipped())
      return;
    schema::CreateSchema(*FCon, IsMySql() ? dtMySQL : dtAccess, schema::kCurrentMinor);
    // The module writes over the same connection that Value and Count read from, so its rows are
    // visible to them at once.
    FModule = std::make_unique<TDatabaseManagementDataModule>(*FCon);
  }
  QVariant Value(const QString &ASql, const QVariantList &AValues = {}) { return FCon->Scalar(ASql, AValues); }
  // A table name cannot be bound as a parameter, so it is joined into the text.
  int Count(const QString &ATable) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + ATable).toInt(); }
  std::unique_ptr<TDatabaseManagementDataModule> FModule;
};

TEST_P(CollectionRowWritersTest, NamedRowsAreFoundByTheirKeyBeforeOneIsAdded)
{
  TDatabaseManagementDataModule &m = *FModule;
  const int sweden = m.AddCountryToDatabase(QStringLiteral("Ísland"));
  // The match ignores case for Í as well, which SQLite's built-in NOCASE would not do, since it
  // folds ASCII letters only.
  EXPECT_EQ(m.AddCountryToDatabase(QStringLiteral("ÍSLAND")), sweden);
  // An empty name gives -1 and adds no row, as the count of 1 below confirms.
  EXPECT_EQ(m.AddCountryToDatabase(QString()), -1);
  EXPECT_EQ(Count(QStringLiteral("tblCountries")), 1);

  // A parent named but not there is made first, as a root style.
  const int child = m.AddStyleToDatabase({QStringLiteral("Doom"), QStringLiteral("slow"), QStringLiteral("Metal")}, false, -1);
  const QVariant parent = Value(QStringLiteral("SELECT genre_style_parent_id FROM tblGenreStyles WHERE genre_style_id = ?"), {child});
  EXPECT_EQ(Value(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id = ? AND "
                                 "genre_style_parent_id IS NULL"), {parent}).toString(), QStringLiteral("Metal"));
  // The same name under another parent is another row; under the same parent the same row.
  const int other = m.AddStyleToDatabase({QStringLiteral("Doom"), QString(), QString()}, false, -1);
  EXPECT_NE(other, child);
  // Here the parent is given by id and not by name. 'doom' under Metal finds the first row despite
  // the different case.
  EXPECT_EQ(m.AddStyleToDatabase({QStringLiteral("doom"), QString(), QString()}, false, parent.toInt()), child);
  // The three rows are Metal, Doom below Metal and Doom as a root.
  EXPECT_EQ(Count(QStringLiteral("tblGenreStyles")), 3);

  // A relation that exists gives -1 and no row.
  const int a = m.AddArtistToDatabase({QStringLiteral("A")}, nullptr, -1, false);
  // One artist is passed to the call by id and the other only by the name 'B', which no row holds
  // yet; the first call still returns a row id.
  TMIBExportRelationItem relation{QString(), QStringLiteral("B"), 2};
  EXPECT_GT(m.AddRelationToDatabase(relation, a, -1), 0);
  EXPECT_EQ(m.AddRelationToDatabase(relation, a, -1), -1);
  EXPECT_EQ(Count(QStringLiteral("tblArtistRelations")), 1);

  // A volume name is unique within its library only; a missing library is made by name.
  const int v1 = m.AddVolumeToDatabase({QStringLiteral("Disk"), 0, 0, 0, QStringLiteral("Music")}, -1);
  EXPECT_EQ(m.AddVolumeToDatabase({QStringLiteral("Disk"), 0, 0, 0, QStringLiteral("music")}, -1), v1);
  EXPECT_NE(m.AddVolumeToDatabase({QStringLiteral("Disk"), 0, 0, 0, QStringLiteral("Films")}, -1), v1);
  EXPECT_EQ(m.AddVolumeToDatabase({QString(), 0, 0, 0, QStringLiteral("Music")}, -1), -1);
  // Five calls leave two volumes: Disk in Music and Disk in Films. 'music' found the library
  // Music, and the call without a volume name gave -1.
  EXPECT_EQ(Count(QStringLiteral("tblVolumes")), 2);
  EXPECT_EQ(Count(QStringLiteral("tblLibraries")), 2);
}

TEST_P(CollectionRowWritersTest, ArtistsAndAlbumsAreFilledOrOverwrittenAsAsked)
{
  TDatabaseManagementDataModule &m = *FModule;
  TMIBExportArtistItem artist;
  artist.ArtistName = QStringLiteral("Band");
  artist.Biography = QStringLiteral("First words.");
  artist.Formed = 1980;
  const int id = m.AddArtistToDatabase(artist, nullptr, -1, false);
  // Reads the stored value anew at each call, so the same helper serves before and after an
  // update. The column name is put into the text because only the id can be bound.
  const auto field = [&](const char *AColumn) {
    return Value(QStringLiteral("SELECT %1 FROM tblArtists WHERE Artist_ID = ?").arg(QLatin1String(AColumn)), {id});
  };
  TMIBExportArtistItem update;
  update.ArtistName = QStringLiteral("band");
  update.Biography = QStringLiteral("Other words.");
  update.AvgRating = 200;
  update.TotalItems = 12;
  // The name differs in case and still finds the row. Without overwrite the filled biography and
  // the year 1980 stay, while the rating and the item count, not given before, are taken over.
  EXPECT_EQ(m.AddArtistToDatabase(update, nullptr, -1, false), id);
  EXPECT_EQ(field("Biography").toString(), QStringLiteral("First words."));
  EXPECT_EQ(field("AvgRating").toInt(), 200);
  EXPECT_EQ(field("TotalItems").toInt(), 12);
  EXPECT_EQ(field("Formed").toInt(), 1980);
  // Formed 0 is no year: with overwrite it empties the field.
  update.Formed = 0;
  m.AddArtistToDatabase(update, nullptr, -1, true);
  EXPECT_TRUE(field("Formed").isNull());
  EXPECT_EQ(field("Biography").toString(), QStringLiteral("Other words."));
  // An artist without a biography gets one only when the imported one is not empty.
  const int quiet = m.AddArtistToDatabase({QStringLiteral("Quiet")}, nullptr, -1, false);
  // The second call finds the artist again with nothing to add, so HasBiography has to remain 0.
  m.AddArtistToDatabase({QStringLiteral("Quiet")}, nullptr, -1, false);
  EXPECT_EQ(Value(QStringLiteral("SELECT HasBiography FROM tblArtists WHERE Artist_ID = ?"), {quiet}).toInt(), 0);

  // Albums: only an album without files (Downloaded = 1) of the same name, type and label is matched.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, ReleaseType, AlbumLabel, Downloaded, AlbumArtist) "
                               "VALUES ('Live', 1, 'L', 0, 'On disk')"));
  TMIBExportAlbumItem album;
  album.AlbumName = QStringLiteral("Live");
  album.Releasetype = 1;
  album.AlbumLabel = QStringLiteral("L");
  album.Downloaded = 1;
  album.AlbumArtist = QStringLiteral("Wished");
  // The row inserted above agrees in name, type and label but has Downloaded = 0, so the first
  // call adds a new album. The second call finds that new one and, without overwrite, leaves its
  // artist as 'Wished'.
  const int wished = m.AddAlbumToDatabase(album, nullptr, false);
  album.AlbumArtist = QStringLiteral("Changed");
  EXPECT_EQ(m.AddAlbumToDatabase(album, nullptr, false), wished);
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Album_ID = ?"), {wished}).toString(),
            QStringLiteral("Wished"));
  EXPECT_EQ(Value(QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE Downloaded = 0")).toString(),
            QStringLiteral("On disk"));
  // The album is listed once although two calls led to it, and the album with files is not in the
  // list.
  EXPECT_EQ(m.AffectedAlbumList(), QList<int>{wished});
}

INSTANTIATE_TEST_SUITE_P(Engines, CollectionRowWritersTest,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), test::EngineName);

} // namespace
} // namespace tavrin
