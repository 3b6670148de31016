/*
 * Writes albums, tracks, genres and lyrics through the test's own connection and reads them back
 * through the main data module, which gets the same connection with each lookup. File names have
 * to match exactly while names of albums, genres and styles match ignoring case, and both are
 * tried with characters that SQL patterns or quoting would treat specially. The fixture first
 * moves the settings into a temporary folder and names an existing database file there, and only
 * then creates the module. What a lookup returns for a missing row, such as -1 or an empty text,
 * is checked as part of its contract.
 */
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseTestEnvironment.h"
#include "database/TavrinDataModule.h"

#include "foundation/IntegerList.h"
#include "core/settings/TavrinSession.h"
#include "tags/ToolFileList.h"
#include "core/global/Z9Global.h"
#include "platform/registry/RegistryHives.h"

#include <QDir>
#include <QFile>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A collection on each engine whose names and files hold the characters that quoting, LIKE and collations get
// wrong, and a main data module whose lookups run on the test's connection.
class Lookups : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    // A skip in the base class only leaves the base's own SetUp, so it has to be asked for here
    // before anything uses the connection.
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("lookups"));
    // Points the settings folders of this process into the temporary folder, so that the tests
    // neither read nor change the settings of the user who runs them.
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAVRIN_MACHINE_DIR"})
      qputenv(var, QFile::encodeName(FDir + QLatin1Char('/') + QLatin1String(var)));
    // Has to follow the new variables, because hives loaded earlier would still hold what the old
    // folders gave.
    TRegistryHives::Instance().Reload();
    ResetDatabaseSession();
    // The module finds a database and makes none.
    WriteAll(FDir + QStringLiteral("/present.db"), QByteArray());
    // Must be set before the module is created in the next step, since that is when it looks for
    // its database.
    DatabaseSettings().SetRecentAccessDatabase(FDir + QStringLiteral("/present.db"));
    FModule = std::make_unique<TTavrinDataModule>();
  }
  // The session's settings name a file in this test's temporary folder and must not carry over
  // into the next test.
  void TearDown() override { ResetDatabaseSession(); }

  // Returns the id of the new row, which has to be read on the same connection before another
  // insert. Without a picture the path is a null string.
  int AddAlbum(const QString &AName, const QString &AArtist, const QString &APicture = QString())
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumPicturePath) VALUES (?, ?, ?)"),
                  {AName, AArtist, APicture});
    return int(FCon->LastInsertId());
  }
  // Length and release year are derived from the track number, so track 1 gets 201 and 1991, and
  // track 5 gets 205 and 1995. Disc and track default to 1 for tests in which the order does not
  // matter.
  int AddTrack(const QString &APath, const QString &AFile, int AAlbum, int ACd = 1, int ATrack = 1)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, album_id, current_cd, current_track, "
                                 "songlength, relyear) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {APath, AFile, AAlbum, ACd, ATrack, 200 + ATrack, 1990 + ATrack});
    return int(FCon->LastInsertId());
  }

  QString FDir;
  std::unique_ptr<TTavrinDataModule> FModule;
};

// Looks each file up by its full name and expects exactly its own row, then tries names that come
// close and expects none.
TEST_P(Lookups, FilesAreFoundByteForByteWhateverTheirCharacters)
{
  // One album for all files: artist and picture are the same everywhere, so only the track id
  // shows which row was hit.
  const int album = AddAlbum(QStringLiteral("Album"), QStringLiteral("O'Brien"), QStringLiteral("/p/cover [1].jpg"));
  struct TCase
  {
    const char *Name;
    QString Path, File;
  };
  const std::vector<TCase> cases = {
      {"apostrophe and bracket", QStringLiteral("/m/O'Brien [Live]"), QStringLiteral("it's [1].mp3")},
      {"backslash and colon are name characters", QStringLiteral("/m/AC\\DC: Live"), QStringLiteral("a\\b:c.mp3")},
      {"percent and underscore are not wildcards", QStringLiteral("/m/100%_x"), QStringLiteral("a_b%.mp3")},
      {"non-Latin letters", QStringLiteral("/m/Мумий Тролль"), QStringLiteral("Ünïcödé 東京.flac")},
      {"case-only twin, lower", QStringLiteral("/m/case"), QStringLiteral("song.mp3")},
      {"case-only twin, upper", QStringLiteral("/m/CASE"), QStringLiteral("Song.mp3")},
      {"trailing blank is its own name", QStringLiteral("/m/case "), QStringLiteral("song.mp3")},
      {"file in the root folder", QString(), QStringLiteral("root.mp3")},
  };
  // Runs parallel to the cases. All rows are inserted before the first lookup, so that "/m/case",
  // "/m/CASE" and "/m/case " stand side by side and a loose comparison can pick the wrong one.
  std::vector<int> ids;
  for (const TCase &c : cases)
    ids.push_back(AddTrack(c.Path, c.File, album));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    // Builds the full name with the module's own function, so the lookup has to split it back into
    // the same folder and file. The last case has no folder at all.
    const QString full = TTavrinDataModule::JoinFilename(cases[i].Path, cases[i].File);
    EXPECT_EQ(FModule->GetDetailIDForFile(full, FCon.get()), ids[i]);
    EXPECT_EQ(FModule->GetAlbumPicturePathByFilename(full, FCon.get()), QStringLiteral("/p/cover [1].jpg"));
    EXPECT_EQ(FModule->GetAlbumArtistByFilename(full, FCon.get()), QStringLiteral("O'Brien"));
  }
  struct TMiss
  {
    const char *Name;
    QString Full;
  };
  // Each name would hit a row under a looser rule. Taken as a pattern, "/m/100%" covers the stored
  // "/m/100%_x", and "son_.mp3" covers "song.mp3"; "/m/Case" equals both twins once case is
  // ignored.
  for (const TMiss &m : std::vector<TMiss>{{"wildcard in the folder", QStringLiteral("/m/100%/a_b%.mp3")},
                                          {"underscore for any letter", QStringLiteral("/m/case/son_.mp3")},
                                          {"case differs from both twins", QStringLiteral("/m/Case/song.mp3")},
                                          {"backslash as a separator", QStringLiteral("/m/AC\\DC: Live\\a\\b:c.mp3")}}) {
    SCOPED_TRACE(m.Name);
    EXPECT_EQ(FModule->GetDetailIDForFile(m.Full, FCon.get()), -1);
    EXPECT_EQ(FModule->GetAlbumArtistByFilename(m.Full, FCon.get()), QString());
  }
}

// Sets up one chain of category, style and genre and asks for it from each direction, with the
// case of the letters changed, including accented and Cyrillic ones.
TEST_P(Lookups, NamesAreFoundIgnoringCaseAndNothingElse)
{
  // The album inserted next differs only in its last character. Used as a pattern, "100%_" would
  // fit both, so the lookup must return this id and not the other.
  const int album = AddAlbum(QStringLiteral("Ärger's [Best] 100%_"), QStringLiteral("Dvořák\\Trio"));
  AddAlbum(QStringLiteral("Ärger's [Best] 100%x"), QStringLiteral("Dvořák\\Trio"));
  FCon->Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name) VALUES (?)"), {QStringLiteral("Рок'n")});
  // A category is a row in tblGenreStyles without a parent; the style below is stored in the same
  // table with this id as its parent.
  const int category = int(FCon->LastInsertId());
  FCon->Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
                {QStringLiteral("Hard [Ö]"), category});
  const int style = int(FCon->LastInsertId());
  FCon->Execute(QStringLiteral("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, ?)"),
                {QStringLiteral("Rock'n'Roll_1"), style});
  const int genre = int(FCon->LastInsertId());

  struct TCase
  {
    const char *Name;
    // A function and not a value, so that the lookup runs after its case name is on the trace and
    // in the order of the table.
    std::function<int()> Lookup;
    int Expected;
  };
  auto *m = FModule.get();
  auto *c = FCon.get();
  // Shared by the cases that have output arguments. Each of them reads these only to the right of
  // &&, which is after the call has filled them.
  int outId = 0;
  QString outText;
  // Cases with outputs compare everything inside the lambda and expect 1 for true. The last one
  // relies on its predecessor: outId then still holds the category and outText its name, so -1 and
  // an empty text show that a failed lookup clears both.
  const std::vector<TCase> cases = {
      {"album by name and artist, other case",
       [&] { return m->GetAlbumIDFromAlbumAndArtist(QStringLiteral("ärger'S [bEST] 100%_"), QStringLiteral("DVOŘÁK\\trio"), c); },
       album},
      {"album name with a wildcard", [&] { return m->GetAlbumIDFromAlbumAndArtist(QStringLiteral("Ärger's [Best] 100%%"), QStringLiteral("Dvořák\\Trio"), c); }, -1},
      {"genre, other case", [&] { return m->GetGenreIDByName(QStringLiteral("ROCK'N'ROLL_1"), c); }, genre},
      {"genre, underscore as wildcard", [&] { return m->GetGenreIDByName(QStringLiteral("Rock'n'Roll_%"), c); }, -1},
      {"category, other case", [&] { return m->GetGenreCategoryByID(QStringLiteral("РОК'N"), c); }, category},
      {"a style is no category", [&] { return m->GetGenreCategoryByID(QStringLiteral("hard [ö]"), c); }, -1},
      {"style by category", [&] { return m->GetStyleIDByStyleAndCategory(QStringLiteral("рок'n"), QStringLiteral("HARD [ö]"), c); }, style},
      {"style by genre and category",
       [&] { return m->GetStyleIDByGenreAndCategory(QStringLiteral("rock'n'roll_1"), QStringLiteral("рок'N"), outId, c) == style && outId == category; },
       1},
      {"genre by the three", [&] { return m->GetGenreIDByGenreStyleCategory(QStringLiteral("РОК'n"), QStringLiteral("hard [Ö]"), QStringLiteral("rock'n'roll_1"), c); }, genre},
      {"style of a genre", [&] { return m->GetGenreStyleIDByGenre(QStringLiteral("ROCK'n'roll_1"), outId, c) == style && outId == genre; }, 1},
      {"style by its name", [&] { return m->GetStyleIDByStyleName(QStringLiteral("HARD [Ö]"), outText, outId, c) == style && outId == category && outText == QStringLiteral("Рок'n"); }, 1},
      {"unknown style", [&] { return m->GetStyleIDByStyleName(QStringLiteral("Hard"), outText, outId, c) == -1 && outId == -1 && outText.isEmpty(); }, 1},
  };
  for (const TCase &tc : cases) {
    SCOPED_TRACE(tc.Name);
    EXPECT_EQ(tc.Lookup(), tc.Expected);
  }
  QString categoryName, styleName;
  m->GetGenreCategoryAndStyleByGenre(QStringLiteral("rock'n'roll_1"), categoryName, styleName, c);
  EXPECT_EQ(categoryName, QStringLiteral("Рок'n"));
  EXPECT_EQ(styleName, QStringLiteral("Hard [Ö]"));
  // styleName still holds "Hard [Ö]" from the call before, so an unknown genre has to clear it.
  m->GetGenreStyleByGenre(QStringLiteral("nothing"), styleName, c);
  EXPECT_EQ(styleName, QString());
}

// No track or album is inserted, so id 99 is missing everywhere. The defaults differ by lookup: -1
// for ids and years, 0 for the timestamp, and the length comes as the text "0".
TEST_P(Lookups, MissingRowsGiveTheirDefaults)
{
  auto *c = FCon.get();
  EXPECT_EQ(FModule->GetLengthFromTrack(99, c), QStringLiteral("0"));
  EXPECT_EQ(FModule->GetReleaseYearForAlbum(99, c), -1);
  EXPECT_EQ(FModule->GetReleaseYearForDetailItem(99, c), -1);
  EXPECT_EQ(FModule->GetTimestampForItem(99, c), 0u);
  EXPECT_EQ(FModule->GetArtistIDForDetailItem(99, c), -1);
  EXPECT_EQ(FModule->GetSubtrackID(99, 1, c), -1);
  EXPECT_EQ(FModule->GetArtistByDetailID(99, c), QString());
  EXPECT_FALSE(FModule->AlbumWithCDIDExists(QString(), nullptr));  // no database needed
  EXPECT_EQ(FModule->GetDatabaseVersion(c), QString::fromLatin1(schema::kCurrentVersion));
  // A database without the collection tables: the error is swallowed.
  TTestDatabase empty(GetParam());
  // Declared after its database so that it is destroyed first and the connection closes before the
  // database goes away.
  TAdoConnection emptyCon(empty.Params());
  EXPECT_EQ(FModule->GetDatabaseVersion(&emptyCon), QString());
}

TEST_P(Lookups, AlbumListsAndTheirTextForms)
{
  const int album = AddAlbum(QStringLiteral("A"), QStringLiteral("X"));
  const int other = AddAlbum(QStringLiteral("B"), QStringLiteral("X"));
  // Inserted out of order: the ordered list follows disc and track.
  const int t2 = AddTrack(QStringLiteral("/m/a"), QStringLiteral("2.mp3"), album, 2, 1);
  // Disc 1, track 5, against disc 2, track 1 for the row before it. Ordering by id or by track
  // number alone would put that other row first; only disc before track gives t1, t2.
  const int t1 = AddTrack(QStringLiteral("/m/a"), QStringLiteral("1.mp3"), album, 1, 5);
  const int t3 = AddTrack(QStringLiteral("/m/b"), QStringLiteral("3.mp3"), other, 1, 1);
  auto *c = FCon.get();
  TIntegerList ids;
  FModule->GetAlbumDetailIDList(ids, album, c);
  EXPECT_EQ(ids.Values(), (std::vector<int32_t>{t1, t2}));
  TIntegerList ids2;
  QStringList files;
  FModule->GetAlbumDetailIDAndFilenameList(ids2, files, album, c);
  EXPECT_EQ(files, (QStringList{QStringLiteral("/m/a/1.mp3"), QStringLiteral("/m/a/2.mp3")}));

  // The text ends in a comma, so splitting it leaves an empty last element, which has to be taken
  // off before comparing.
  QStringList detailIds = FModule->GetDetailIDForAlbum(album, c).split(QLatin1Char(','));
  EXPECT_EQ(detailIds.takeLast(), QString());  // every id is followed by a comma
  detailIds.sort();
  QStringList expected{QString::number(t1), QString::number(t2)};
  // Sorts as text, where "10" comes before "9". That does no harm, as both sides are sorted the
  // same way.
  expected.sort();
  EXPECT_EQ(detailIds, expected);
  // This form has no comma at the end: an extra empty element would make the comparison with the
  // three ids fail.
  QStringList joined = FModule->GetDetailIDsForAlbumIDs(QStringLiteral("%1,%2").arg(album).arg(other), c)
                           .split(QLatin1Char(','));
  joined.sort();
  QStringList all = expected + QStringList{QString::number(t3)};
  all.sort();
  EXPECT_EQ(joined, all);
  // Only the program's own integers reach the statement.
  EXPECT_EQ(FModule->GetDetailIDsForAlbumIDs(QStringLiteral("%1,0) OR (1=1").arg(other), c), QString::number(t3));

  TToolFileList tools(FDir);
  FModule->GetAllFilesInAlbum(other, tools, true, c);
  // Has to stop the test on failure, because the next line reads entry 0.
  ASSERT_EQ(tools.Count(), 1);
  EXPECT_EQ(tools.GetDatabaseID(0), t3);
  EXPECT_EQ(FModule->GetAllFilesInAlbum(other, c), QStringLiteral("/m/b/3.mp3"));
  EXPECT_EQ(FModule->GetPathForAlbum(other, c), QStringLiteral("/m/b"));

  // The caller's own statement, with its value bound, fills the list from the ids it selects.
  TIntegerList fromStatement;
  FModule->GetDetailIDList(fromStatement, QStringLiteral("SELECT detail_id FROM tblDetail WHERE path = ?"),
                           {QStringLiteral("/m/b")}, c);
  EXPECT_EQ(fromStatement.Values(), (std::vector<int32_t>{t3}));
}

TEST_P(Lookups, LyricsAreReplacedAndBlankLyricsOnlyRemoved)
{
  const int album = AddAlbum(QStringLiteral("A"), QStringLiteral("X"));
  const int track = AddTrack(QStringLiteral("/m"), QStringLiteral("l.mp3"), album);
  // Collects all rows of the track and not just the first, so that a second row left behind by an
  // update would show.
  const auto lyrics = [&] {
    QStringList rows;
    for (auto rs = FCon->Query(QStringLiteral("SELECT lyrics FROM tblLyrics WHERE detail_id = ?"), {track}); !rs->Eof();
         rs->MoveNext())
      rows << rs->Field(0).toString();
    return rows;
  };
  // Blanks and line breaks at both ends are cut off, those inside stay: "  it's [la] la" with its
  // line break is stored as "it's [la] la".
  FModule->UpdateLyrics(FCon.get(), track, QStringLiteral("  it's [la] la\n"), false);
  EXPECT_EQ(lyrics(), QStringList{QStringLiteral("it's [la] la")});
  FModule->UpdateLyrics(FCon.get(), track, QStringLiteral("second"), false);
  EXPECT_EQ(lyrics(), QStringList{QStringLiteral("second")});
  // Nothing is left of this text after trimming, so the old row goes and no empty one takes its
  // place.
  FModule->UpdateLyrics(FCon.get(), track, QStringLiteral(" \t\n "), true);
  EXPECT_EQ(lyrics(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, Lookups, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
