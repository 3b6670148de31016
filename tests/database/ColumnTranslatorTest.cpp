/*
 * Exercises the lookups between column ids, display names and database fields, and the ORDER BY
 * text built from those ids. The translators take their display names from the registered
 * translation engine and from the custom names in the session, both shared by the whole process,
 * so a test that changes either one puts it back before it ends. The first tests compare the lists
 * with fixed counts and with each other, later ones swap in small language files. The sorting
 * tests first compare the text alone, and the engine tests at the end then run it on SQLite and
 * MariaDB.
 */
#include "core/settings/RegTavrin.h"
#include "common/TestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseFromHelper.h"
#include "database/DatabaseSchema.h"
#include "database/browse/AlbumTranslators.h"
#include "database/browse/ColumnTranslator.h"
#include "database/browse/DatabaseSortHelper.h"
#include "query/QueryTestLibrary.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The sets that have entries. ttctUndefined is left out because it has none, so a round trip over
// it would check nothing.
const TTranslationColumnType kAllSets[] = {ttctAFE, ttctDBE, ttctDataEnterFrame, ttctAlbumDetails, ttctIPod,
                                           ttctTrackDetailsGrouping};

// Custom field names for one test; the session is the process's.
class TCustomNames
{
public:
  // Names are taken by position and may be fewer than five; value() gives an empty string past the
  // end, which leaves that field unnamed.
  explicit TCustomNames(const QStringList &names) { Set(names); }
  // Clears all five names instead of bringing back earlier ones, so a test must not nest two of
  // these objects.
  ~TCustomNames() { Set({}); }

private:
  static void Set(const QStringList &names)
  {
    TTavrinSession *s = TTavrinSession::GetInstance();
    s->SetCustField1(names.value(0));
    s->SetCustField2(names.value(1));
    s->SetCustField3(names.value(2));
    s->SetCustField4(names.value(3));
    s->SetCustField5(names.value(4));
  }
};

class ColumnTranslatorTest : public ::testing::Test
{
protected:
  // The same engine that WithEngine registers again after a swap, so each test here starts from
  // the same texts.
  void SetUp() override { TestTranslation(); }
};

TEST_F(ColumnTranslatorTest, SetsHaveTheirSizes)
{
  struct TCase
  {
    const char *Name;
    TTranslationColumnType Type;
    // The lists run parallel by index but need not be equally long. The device set has 21 names
    // for 19 ids, so its last two names have no id; album details has 80 ids for 79 fields, so
    // index 79 has no field. EmptyIds counts entries that keep their place in the list without
    // having an id.
    int Names, Ids, EmptyIds, Fields;
  } cases[] = {
      {"file browser", ttctAFE, 74, 74, 0, 0},
      {"database list", ttctDBE, 78, 78, 0, 78},
      {"data entry", ttctDataEnterFrame, 99, 99, 7, 0},
      {"album details", ttctAlbumDetails, 80, 80, 0, 79},
      {"device", ttctIPod, 21, 19, 0, 0},
      {"grouping", ttctTrackDetailsGrouping, 65, 65, 0, 65},
      {"undefined", ttctUndefined, 0, 0, 0, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TColumnTranslator t(c.Type);
    EXPECT_EQ(t.FullNames().size(), c.Names);
    EXPECT_EQ(t.ShortNames().size(), c.Ids);
    EXPECT_EQ(t.ShortNames().count(QString()), c.EmptyIds);
    EXPECT_EQ(t.DatabaseFields().size(), c.Fields);
    // Each name in the joined list ends with a line break, the last one too, so the breaks count
    // the names: 21 for the device set, not 20.
    EXPECT_EQ(TColumnTranslator::GetNamedList(c.Type).count(QStringLiteral("\r\n")), c.Names);
  }
}

// The native file holds the texts the column sets, the album fields and the music explorer nodes look up.
TEST_F(ColumnTranslatorTest, ShippedTexts)
{
  const TTavrinTranslationEngine &tm = TestTranslation();
  EXPECT_EQ(tm.StringCountNative(QStringLiteral("AFEDBEColumns")), TColumnTranslator::kColumnCount);
  // The five custom columns lie next to each other in the section: k = 0 must read "Custom 1" and
  // k = 4 "Custom 5". Moving them in the language file means moving kFirstCustomColumn too.
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(tm.GetStringByIndexNative(QStringLiteral("AFEDBEColumns"), TColumnTranslator::kFirstCustomColumn + k),
              QStringLiteral("Custom %1").arg(k + 1));
  // The first four counts are the list sizes that the AlbumTranslators test expects from the
  // translators, so a text added to one of these sections changes both tests.
  const std::pair<const char *, int> counts[] = {{"AlbumViewSortFields", 14}, {"AlbumViewGroupFields", 14},
                                                 {"AlbumActiveFields", 5},    {"AlbumVisualFields", 12},
                                                 {"Obscure", 11}};
  for (const auto &[section, n] : counts)
    EXPECT_EQ(tm.StringCountNative(QLatin1String(section)), n) << section;
  // Node captions, release types, popularity and messages of the music explorer.
  for (const int i : {1,  2,  3,  5,  7,  9,  11, 12, 15, 16, 17, 18, 26, 27,  28,  29,  30,  31,  32,  33,
                      34, 35, 42, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,  55,  84,  85,  86,  87,  91,
                      92, 93, 94, 95, 96, 97, 98, 99, 100, 102, 103, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                      114, 115})
    EXPECT_NE(tm.CustomViewString(i), QStringLiteral("<not found>")) << i;
}

// Every id of every set finds its display name and field, in any case, and the name finds the id back.
TEST_F(ColumnTranslatorTest, IdNameAndFieldRoundTrip)
{
  for (const TTranslationColumnType type : kAllSets) {
    const TColumnTranslator t(type);
    // Runs over the ids, not the names, because the device set has two names more than ids.
    for (int i = 0; i < t.ShortNames().size(); ++i) {
      const QString id = t.ShortNames()[i];
      // The seven empty ids of the data-entry set hold a place only. An empty id finds nothing, so
      // it cannot make the round trip.
      if (id.isEmpty())
        continue;
      SCOPED_TRACE(QStringLiteral("set %1, %2").arg(int(type)).arg(id).toStdString());
      const QString name = t.FullNames()[i];
      EXPECT_EQ(t.GetTranslated(id.toUpper()), name);
      // An empty name finds no id, so only the way from id to name can be checked for these.
      if (!name.isEmpty()) {  // the unnamed custom fields
        EXPECT_EQ(t.GetShort(name.toLower()), id);
      }
      // value(i) gives an empty string where the set has no field at that index. That covers the
      // sets without any fields as well as index 79 of album details, and an empty string is also
      // what the lookup must return there.
      EXPECT_EQ(t.GetDatabaseField(id.toUpper()), t.DatabaseFields().value(i));
    }
  }
  // The loop above compares the translator with its own lists and would pass if a name and a field
  // were wrong together. These fixed pairs tie some ids to the texts and columns they must have.
  const TColumnTranslator dbe(ttctDBE);
  EXPECT_EQ(dbe.GetDatabaseField(QStringLiteral("cn_LastPlayed")), QStringLiteral("tblDetail.lastplayed"));
  EXPECT_EQ(dbe.GetDatabaseField(QStringLiteral("cn_encodedby")), QStringLiteral("tblDetail.encoded_by"));
  EXPECT_EQ(dbe.GetTranslated(QStringLiteral("cn_obscure")), QStringLiteral("Popularity"));
  EXPECT_EQ(TColumnTranslator(ttctDataEnterFrame).ShortNames()[77], QStringLiteral("cn_obscure"));
  EXPECT_EQ(TColumnTranslator(ttctAlbumDetails).GetDatabaseField(QStringLiteral("puid")), QString());
  // Text that is not an id gives an empty string from all three lookups. The sort helper builds
  // its SQL from the fields found here, so text outside the table must not come back out.
  for (const QString &unknown : {QString(), QStringLiteral("cn_nothing"), QStringLiteral("x' OR 1=1 --")}) {
    EXPECT_EQ(dbe.GetShort(unknown), QString());
    EXPECT_EQ(dbe.GetTranslated(unknown), QString());
    EXPECT_EQ(dbe.GetDatabaseField(unknown), QString());
  }
}

// The fields of the database-list, album-details and grouping sets are columns of the current schema.
TEST_F(ColumnTranslatorTest, FieldsAreColumnsOfTheSchema)
{
  for (const TTranslationColumnType type : {ttctDBE, ttctAlbumDetails, ttctTrackDetailsGrouping}) {
    const TColumnTranslator t(type);
    for (const QString &field : t.DatabaseFields()) {
      // An id may have no column behind it; its empty field has no table to look up.
      if (field.isEmpty())
        continue;
      SCOPED_TRACE(field.toStdString());
      // Splits at the first dot: "tblDetail.lastplayed" gives the table "tblDetail" and the column
      // "lastplayed".
      const QString table = field.section(QLatin1Char('.'), 0, 0), column = field.section(QLatin1Char('.'), 1);
      bool found = false;
      // Compared without regard to case, since the field texts need not spell a column as the
      // schema does.
      for (const schema::TColumnDef &c : schema::ColumnsAt(table, schema::kCurrentMinor))
        found = found || column.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0;
      EXPECT_TRUE(found);
    }
  }
}

// Custom columns show the user's names; such a name means its custom column in every set.
TEST_F(ColumnTranslatorTest, CustomFieldNames)
{
  // Fields 3 and 4 stay unnamed on purpose, for the lookup of an empty name below. The object
  // lives until the end of the test, longer than each translator made in the loop.
  const TCustomNames names({QStringLiteral("Mood"), QStringLiteral("Second"), QString(), QString(), QStringLiteral("Last")});
  for (const TTranslationColumnType type : {ttctDBE, ttctAFE, ttctDataEnterFrame}) {
    SCOPED_TRACE(int(type));
    const TColumnTranslator t(type);
    EXPECT_EQ(t.GetTranslated(QStringLiteral("cn_custom2")), QStringLiteral("Second"));
    EXPECT_EQ(t.GetShort(QStringLiteral("Mood")), QStringLiteral("cn_custom1"));  // before the mood column
    EXPECT_EQ(t.GetShort(QStringLiteral("mood")), QStringLiteral("cn_mood"));     // custom names keep case
    EXPECT_EQ(t.GetShort(QString()), QString());                                  // unnamed custom fields
  }
  // Split into whole names, so that contains() matches an entry exactly and not a part of a longer
  // one. "Last" must stand in the place of "Custom 5", not beside it.
  const QStringList dbe = TColumnTranslator::GetNamedList(ttctDBE).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(dbe.contains(QStringLiteral("Last")));
  EXPECT_FALSE(dbe.contains(QStringLiteral("Custom 5")));
  // The data-entry set lists the language file's texts.
  EXPECT_TRUE(TColumnTranslator::GetNamedList(ttctDataEnterFrame).contains(QLatin1String("Custom 5\r\n")));
}

// Writes a language file with just the given categories and returns its path. The file is closed
// when f goes out of scope, so the bytes are on disk before the caller loads them. The categories
// are raw UTF-8 XML and are not escaped here.
QString WriteLanguageFile(const QString &dir, const char *name, const QByteArray &categories)
{
  QFile f(dir + QLatin1Char('/') + QLatin1String(name));
  f.open(QIODevice::WriteOnly);
  f.write("<project><categories>" + categories + "</categories></project>");
  return f.fileName();
}

// The translators read whichever engine is registered while they are made.
template <typename F>
void WithEngine(const TTavrinTranslationEngine &engine, F f)
{
  // Only a pointer is registered, and the callers pass an engine that is a local of the test. The
  // shared engine therefore has to be registered again before that local is gone, and f must make
  // its translators inside the call.
  TTavrinTranslationEngine::SetInstance(&engine);
  f();
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
}

// Without the section the ids still lead to fields, but to no names.
TEST_F(ColumnTranslatorTest, LanguageFileWithoutTheSection)
{
  // Loaded with an empty second path, so there is no translation on top and no other source for
  // the missing section.
  TTavrinTranslationEngine bare;
  bare.LoadTranslation(WriteLanguageFile(MakeTempDir(QStringLiteral("lang")), "native.xml",
                                         "<category name=\"Misc Strings\"><string index=\"1\">x</string></category>"),
                       QString());
  WithEngine(bare, [] {
    const TColumnTranslator t(ttctDBE);
    EXPECT_TRUE(t.FullNames().isEmpty());
    // The 78 ids and their fields do not come from the language file, so sorting by a column still
    // works when no name can be shown for it.
    EXPECT_EQ(t.ShortNames().size(), 78);
    EXPECT_EQ(t.GetTranslated(QStringLiteral("cn_artist")), QString());
    EXPECT_EQ(t.GetDatabaseField(QStringLiteral("cn_artist")), QStringLiteral("tblDetail.artist"));
  });
}

// A translation of a few columns names those and leaves the native names for the rest; the device list
// shows the native names.
TEST_F(ColumnTranslatorTest, PartialTranslation)
{
  // The native file is loaded first and a translation of the single index 3 over it. Indexes count
  // from 1: the list then starts with Path, Filename and, as the third name, the translated one.
  // The bytes c3 bc are the UTF-8 form of the letter in the expected text.
  TTavrinTranslationEngine german;
  german.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"),
                         WriteLanguageFile(MakeTempDir(QStringLiteral("lang")), "german.xml",
                                           "<category name=\"AFEDBEColumns\"><string index=\"3\">K\xc3\xbcnstler</string>"
                                           "</category>"));
  WithEngine(german, [] {
    const TColumnTranslator t(ttctDBE);
    EXPECT_EQ(t.FullNames().size(), 78);
    EXPECT_EQ(t.GetTranslated(QStringLiteral("cn_artist")), QStringLiteral("Künstler"));
    // The lookup by name ignores case beyond ASCII too; the name is given here with a small first
    // letter.
    EXPECT_EQ(t.GetShort(QStringLiteral("künstler")), QStringLiteral("cn_artist"));
    EXPECT_EQ(t.GetTranslated(QStringLiteral("cn_album")), QStringLiteral("Album"));
    EXPECT_TRUE(TColumnTranslator::GetNamedList(ttctDBE).startsWith(QStringLiteral("Path\r\nFilename\r\nKünstler\r\n")));
    // The native "Artist" must come first although the registered engine has a translation for it.
    EXPECT_TRUE(TColumnTranslator::GetNamedList(ttctIPod).startsWith(QStringLiteral("Artist\r\n")));
  });
}

TEST_F(ColumnTranslatorTest, SortingArgument)
{
  const std::array<bool, 3> up = {true, true, true};
  // Each row gives three sort ids with a direction each and the exact text expected. The text
  // starts with a space so that it can be put straight after a statement, and it is empty when no
  // id has a field, since a bare ORDER BY would not parse. In "same field twice", cn_track and
  // cn_Track lead to one column, which is written once. In "first without field", cn_encoder is
  // passed over and the album follows ORDER BY with no comma before it.
  struct TCase
  {
    const char *Name;
    TTracklistViewMode Mode;
    std::array<QString, 3> Fields;
    // Belongs to the field at the same position, also when an earlier field is passed over.
    // Ascending writes no keyword, descending writes DESC.
    std::array<bool, 3> Ascending;
    const char *Expected;
  } cases[] = {
      {"defaults", tvmDetails, {"cn_path", "cn_filename", ""}, up, " ORDER BY tblDetail.Path, tblDetail.filename"},
      {"descending, any case", tvmThumbnails, {"CN_ARTIST", "cn_title", "cn_encodedby"}, {false, true, false},
       " ORDER BY tblDetail.artist DESC, tblDetail.title, tblDetail.encoded_by DESC"},
      {"same field twice", tvmDetails, {"cn_track", "cn_Track", "cn_album"}, up,
       " ORDER BY tblDetail.current_track, tblDetail.album"},
      {"first without field", tvmDetails, {"cn_encoder", "cn_album", ""}, up, " ORDER BY tblDetail.album"},
      {"none with a field", tvmDetails, {"cn_studio", "cn_enctime", "x' OR 1=1 --"}, up, ""},
      {"all empty", tvmDetails, {"", "", ""}, up, ""},
      {"album details", tvmAlbumDetails, {"cn_path", "", ""}, up,
       " ORDER BY tblDetail.Album_ID, tblDetail.Album, tblDetail.current_cd, tblDetail.current_track"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TDatabaseSortHelper::GetSortingArgument(c.Mode, c.Fields, c.Ascending), QLatin1String(c.Expected));
  }
}

TEST_F(ColumnTranslatorTest, SortingArgumentReadsTheSettings)
{
  TRegTavrin reg;
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Kept to be put back at the end, since the session outlives this test.
  const TTracklistViewMode mode = session->TracklistViewMode();
  reg.SetSortField1(QStringLiteral("cn_rating"));
  reg.SetAscendingSort1(false);
  // An empty second field must not end the list: the expected text goes from rating straight on to
  // genre.
  reg.SetSortField2(QString());
  reg.SetSortField3(QStringLiteral("cn_genre"));
  session->SetTracklistViewMode(tvmDetails);
  EXPECT_EQ(TDatabaseSortHelper::GetSortingArgument(reg), QStringLiteral(" ORDER BY tblDetail.rating DESC, tblDetail.genre"));
  // In this mode the three stored fields are not used; the order is the fixed one for album
  // details.
  session->SetTracklistViewMode(tvmAlbumDetails);
  EXPECT_EQ(TDatabaseSortHelper::GetSortingArgument(reg), TDatabaseSortHelper::GetAlbumDetailsSortingArgument());
  // The checks above are EXPECTs, which do not leave the test, so this line is reached after a
  // failed one as well.
  session->SetTracklistViewMode(mode);
}

TEST_F(ColumnTranslatorTest, AlbumTranslators)
{
  const TAlbumColumnTranslator sort;
  EXPECT_EQ(sort.FullNames().size(), 14);
  // In the album lists the id is a qualified column or an SQL expression, not a cn_ name.
  EXPECT_EQ(sort.GetShort(QStringLiteral("album")), QStringLiteral("tblAlbums.AlbumName"));
  EXPECT_EQ(sort.GetTranslated(QStringLiteral("TBLALBUMS.ALBUMLABEL")), QStringLiteral("Publisher"));
  EXPECT_EQ(sort.GetShort(QStringLiteral("nothing")), QString());
  const TAlbumTableTranslator group;
  EXPECT_EQ(group.FullNames().size(), 14);
  EXPECT_EQ(group.GetShort(QStringLiteral("Folder")), QStringLiteral("tblDetail.Path"));
  const TAlbumActiveFieldTranslator active;
  EXPECT_EQ(active.FullNames().size(), 5);
  EXPECT_EQ(TAlbumActiveFieldTranslator::GetNamedList().count(QStringLiteral("\r\n")), 5);
  // Every name of the three keyed lists finds its key and back.
  const std::vector<const TAlbumKeyTranslator *> keyed = {&sort, &group, &active};
  // The three lists share a base class, so one loop serves them. The visual fields are tested
  // apart, because their ids are enum values.
  for (const TAlbumKeyTranslator *t : keyed) {
    // An ASSERT, because the loop reads both lists with one index.
    ASSERT_EQ(t->FullNames().size(), t->ShortNames().size());
    for (int i = 0; i < t->FullNames().size(); ++i) {
      EXPECT_EQ(t->GetShort(t->FullNames()[i]), t->ShortNames()[i]);
      EXPECT_EQ(t->GetTranslated(t->ShortNames()[i].toLower()), t->FullNames()[i]);
    }
  }
  // Keys from files pass only when they are keys, spelled as the table spells them.
  EXPECT_EQ(TAlbumColumnTranslator::Key(QStringLiteral("TBLALBUMS.albumname")), QStringLiteral("tblAlbums.AlbumName"));
  // A key can be a whole expression. It is matched as one text without regard to case, and the
  // result is the table's own spelling, not the caller's.
  EXPECT_EQ(TAlbumTableTranslator::Key(QStringLiteral("tbllibraries.libraryname + '/' + tblvolumes.volumename")),
            QStringLiteral("tblLibraries.LibraryName + '/' + tblVolumes.VolumeName"));
  EXPECT_EQ(TAlbumColumnTranslator::Key(QStringLiteral("tblDetail.genre")), QString());
  // The whole text has to be a key; one with more text behind it gives an empty string.
  EXPECT_EQ(TAlbumTableTranslator::Key(QStringLiteral("tblDetail.genre; DROP TABLE tblDetail")), QString());

  const TAlbumVisualFieldTranslator visual;
  ASSERT_EQ(visual.FullNames().size(), 12);
  // Goes over the enum values, not the names, so that the three values without a name are also
  // seen to give an empty text.
  for (int v = 0; v <= kAlbumBrowserVisualFieldLast; ++v) {
    const auto field = TAlbumBrowserVisualField(v);
    const QString name = visual.GetTranslated(field);
    const bool shown = field != avfUndefined && field != avfAlbumSortOrder && field != avfArtistSortOrder;
    SCOPED_TRACE(v);
    EXPECT_EQ(name.isEmpty(), !shown);
    if (shown) {
      EXPECT_EQ(visual.GetShort(name.toUpper()), field);
    }
  }
  // An unknown name gives avfUndefined, which itself has no name, so the two cannot be mixed up.
  EXPECT_EQ(visual.GetShort(QStringLiteral("nothing")), avfUndefined);
}

// Every field of the database list sorts the track query on the engine, alone and descending.
class DatabaseSortHelperEngineTest : public ::testing::TestWithParam<TTestEngine>
{
};

TEST_P(DatabaseSortHelperEngineTest, EveryFieldSortsOnTheEngine)
{
  TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
  // This fixture is not derived from ColumnTranslatorTest, so the engine has to be made ready
  // here.
  TestTranslation();
  TQueryTestLibrary &lib = TQueryTestLibrary::Of(GetParam());
  const TColumnTranslator t(ttctDBE);
  for (const QString &id : t.ShortNames()) {
    for (const bool up : {true, false}) {
      // cn_path is the second field. For cn_path itself it is dropped as a repeat, and for an id
      // without a field it is all that is left to sort by.
      const QString order = TDatabaseSortHelper::GetSortingArgument(tvmDetails, {id, QStringLiteral("cn_path"), QString()},
                                                                    {up, true, true});
      SCOPED_TRACE(order.toStdString());
      // The FROM part is made from the order text, and the statement has to run with just the
      // tables it names.
      const QString sql = QStringLiteral("SELECT tblDetail.Detail_ID ") +
                          TDatabaseFromHelper::GetFromArgument(order, true, false, lib.Type()) + order;
      // Sorting must not change which rows come back: a join that lost or doubled tracks would
      // give another count than 7.
      EXPECT_EQ(lib.Ids(sql).size(), 7u);
    }
  }
  // The direction reaches the engine: the tracks by size, largest first (sizes past 4 GiB included).
  const QString bySize = TDatabaseSortHelper::GetSortingArgument(tvmDetails, {QStringLiteral("cn_size"), QString(), QString()},
                                                                 {false, true, true});
  // Filled in the order the rows arrive, so it shows the engine's own sorting. Only tracks without
  // a parent are read.
  std::vector<int> order;
  for (auto rs = lib.Connection().Query(QStringLiteral("SELECT tblDetail.Detail_ID FROM tblDetail WHERE "
                                                       "tblDetail.Parent_Detail_ID IS NULL") + bySize, {});
       !rs->Eof(); rs->MoveNext())
    order.push_back(rs->Field(0).toInt());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 5, 4, 3}));
  const QString details = TDatabaseSortHelper::GetAlbumDetailsSortingArgument();
  EXPECT_EQ(lib.Ids(QStringLiteral("SELECT tblDetail.Detail_ID ") +
                    TDatabaseFromHelper::GetFromArgument(details, true, false, lib.Type()) + details)
                .size(),
            7u);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseSortHelperEngineTest,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
