// Expanding music explorer nodes on the file database and on MariaDB: each default root's levels give the
// expected children (captions, ids, and the order where it is fixed), the favourites, and folders and volumes
// with a filter. Also the type catalogue and the texts of the engine we do not test against.

#include "database/QueryFieldDataController.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "query/QueryTestLibrary.h"

#include "core/settings/RegTavrin.h"

namespace tavrin::test {
namespace {

using H = TCustomBrowserViewHelper;

// An id of -1 marks a node known by its caption alone, such as a letter or a genre.
TMusicLibraryNode N(TMusicLibraryType type, const QString &caption = QString(), int id = -1)
{
  TMusicLibraryNode n;
  n.NodeType = type;
  n.DisplayName = caption;
  n.ID = id;
  return n;
}

using Children = std::vector<std::pair<QString, int>>;

// Keeps just caption and id for comparing; node type and flags are checked separately on the
// nodes.
Children Of(const QList<TMusicLibraryNode> &nodes)
{
  Children c;
  for (const TMusicLibraryNode &n : nodes)
    c.emplace_back(n.DisplayName, n.ID);
  return c;
}

// Orders by caption and then by id, so two albums of one name, Solo 102 and Solo 103, still
// compare in a fixed order.
Children Sorted(Children c)
{
  std::sort(c.begin(), c.end());
  return c;
}

// Every rating node has this same blank caption, so the expected ratings differ only in their ids.
const QString kStars(23, QLatin1Char(' '));

struct TExpandCase
{
  const char *Name;
  // The path from the root down to the node being expanded; ChildType is the level expected right
  // below its last entry.
  TMusicLibraryChain Chain;
  TMusicLibraryType ChildType;
  // The second value is the row's id where there is one, the number itself for decades and years
  // ("1980's" has 1980), and -1 for plain texts.
  Children Expected;
  // Set where the order is part of the result, as with decades or ratings; otherwise both sides
  // are sorted first, because engines order letters differently.
  bool Ordered = false;
  // False where the children are the last level of their root, such as albums below an artist.
  bool ChildrenExpand = true;
  TSQLCondition Filter = {};
  // Takes the first letter from the sort name instead of the shown name: letter A gives ABBA and
  // Arzte without it, but ABBA alone with it.
  bool SortOrder = false;
};

class ExplorerExpand : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // The skip comes before the library is asked for, so nothing is set up for an engine that is
    // not there.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
  }
  TExplorerContext Ctx(bool sortOrder = false)
  {
    // The context keeps only a pointer to this object, so it has to outlive the call; a plain
    // local would leave the pointer dangling.
    static const TQueryFieldDataController fields(qltCustomBrowser, TestTranslation(), {"C1", "C2", "C3", "C4", "C5"});
    TExplorerContext c;
    c.Engine = FLib->Type();
    c.Connection = &FLib->Connection();
    c.Fields = &fields;
    c.Translation = &TestTranslation();
    c.VariousArtists = QStringLiteral("Various Artists");
    c.UseSortOrder = sortOrder;
    return c;
  }
  TQueryTestLibrary *FLib = nullptr;
};

TEST_P(ExplorerExpand, DefaultRootsExpandLevelByLevel)
{
  // Quality captions are looked up by number, so the expected values follow the test translation.
  const auto tr = [](int n) { return TestTranslation().CustomViewString(n); };
  const auto artistRoot = N(mltArtistRoot);
  const auto aaRoot = N(mltAlbumArtistRoot);
  const auto genreRoot = N(mltGenreRoot);
  const auto libraries = N(mltLibraryVolumeRoot);
  const TSQLCondition rating255(QStringLiteral("tblDetail.rating = ?"), {255});
  // Each case is independent of the others and gives the whole chain itself, so a level can be
  // tested without expanding the ones above it.
  const TExpandCase cases[] = {
      // Artist root: letters (any engine's order), artists, albums.
      {"artist letters", {artistRoot}, mltArtistFirstLetter,
       {{"A", -1}, {"B", -1}, {"O", -1}, {"Ä", -1}, {"П", -1}, {"東", -1}, {"𝄞", -1}}},
      {"artist letters with a filter", {artistRoot}, mltArtistFirstLetter, {{"B", -1}, {"東", -1}}, false, true, rating255},
      {"artists of a letter", {artistRoot, N(mltArtistFirstLetter, "A")}, mltArtist, {{"ABBA", 102}, {"Arzte", 5}}},
      {"artists of a letter outside the BMP", {artistRoot, N(mltArtistFirstLetter, "𝄞")}, mltArtist, {{"𝄞 Clef", 100}}},
      {"artists with the sort order kept aside", {artistRoot, N(mltArtistFirstLetter, "A")}, mltArtist, {{"ABBA", 102}},
       false, true, {}, true},
      {"albums of an artist, two of one name", {artistRoot, N(mltArtistFirstLetter, "B"), N(mltArtist, "Björk", 101)},
       mltAlbum, {{"Hits", 100}, {"Solo", 102}, {"Solo", 103}}, false, false},
      // Album-artist root: the various-artists albums never under a letter; below their node, albums.
      {"album-artist letters", {aaRoot}, mltAlbumArtistFirstLetter, {{"B", -1}, {"V", -1}}},
      {"album artists of V", {aaRoot, N(mltAlbumArtistFirstLetter, "V")}, mltAlbumArtist, {{"Various", -1}}},
      {"albums below the various-artists node", {aaRoot, N(mltAlbumArtist, "Various Artists")}, mltAlbum,
       {{"Hits", 100}, {"More Hits", 101}}, false, false},
      // Genre root: category, style, genre (in the case of the tracks), artist, album.
      {"genre categories", {genreRoot}, mltGenreCategory, {{"Guitar Music", -1}}},
      {"genre styles", {genreRoot, N(mltGenreCategory, "Guitar Music")}, mltGenreStyle, {{"Hard Rock", -1}}},
      {"genres", {genreRoot, N(mltGenreCategory, "Guitar Music"), N(mltGenreStyle, "Hard Rock")}, mltGenre,
       {{"Rock", -1}}},
      // Years: decades ascending, numbers by value.
      {"recording decades", {N(mltRecYearRoot)}, mltRecYearDecade, {{"1980's", 1980}, {"1990's", 1990}, {"2000's", 2000}},
       true},
      {"recording years of a decade", {N(mltRecYearRoot), N(mltRecYearDecade, "1980's", 1980)}, mltRecYear,
       {{"1980", 1980}, {"1987", 1987}, {"1989", 1989}}, true},
      // Ratings and qualities from high to low; unrated and off-step values make no node.
      {"ratings", {N(mltRatingRoot)}, mltRating, {{kStars, 10}, {kStars, 5}, {kStars, 2}, {kStars, 1}}, true},
      {"qualities", {N(mltQualityRoot)}, mltQuality, {{tr(35), 5}, {tr(33), 3}, {tr(32), 2}, {tr(31), 1}}, true, false},
      // Libraries and volumes, also those without tracks.
      {"libraries", {libraries}, mltLibrary, {{"Archive", 2}, {"Empty", 3}, {"Main", 1}}},
      {"volumes", {libraries, N(mltLibrary, "Archive", 2)}, mltVolume, {{"Spare", 3}, {"USB", 2}}},
      {"albums of a volume", {libraries, N(mltLibrary, "Main", 1), N(mltVolume, "Disc A", 1)}, mltAlbum,
       {{"Back\\Slash", 1}, {"[bracket]", 2}}, false, false},
      {"publishers", {N(mltPublishersRoot)}, mltPublisher, {{"Label!", -1}}},
      {"a caption holding SQL selects nothing", {artistRoot, N(mltArtistFirstLetter, "x' OR 1=1 --")}, mltArtist, {}},
  };
  for (const TExpandCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The last argument asks for check boxes: false here, with none expected, and true in the next
    // test, where the child has one.
    const TExpandResult r = H::ExpandMLNode(Ctx(c.SortOrder), c.Chain, c.Filter, false);
    // Tells that the chain has a further level, not that rows were found: the case with SQL in its
    // caption expects true here together with an empty list.
    EXPECT_TRUE(r.HasChildren);
    EXPECT_EQ(r.ActiveFieldNodeType, c.ChildType);
    const Children got = Of(r.Children);
    // Expected is sorted as well, so the unordered cases can be written in any order.
    EXPECT_EQ(c.Ordered ? got : Sorted(got), c.Ordered ? c.Expected : Sorted(c.Expected));
    for (const TMusicLibraryNode &n : r.Children) {
      EXPECT_EQ(n.NodeType, c.ChildType);
      EXPECT_EQ(n.HasChildren, c.ChildrenExpand);
      EXPECT_FALSE(n.HasCheckBox);
    }
  }
}

TEST_P(ExplorerExpand, ValuesBesideTheCaption)
{
  // The sort value stays aside while the name is shown; library images come from the row.
  const TExpandResult artists =
      H::ExpandMLNode(Ctx(true), {N(mltArtistRoot), N(mltArtistFirstLetter, "A")}, {}, true);
  // An assertion that stops the test, because the next lines index the first child. With the sort
  // order on, ABBA is the only artist under A.
  ASSERT_EQ(artists.Children.size(), 1);
  EXPECT_EQ(artists.Children[0].SortValue, QStringLiteral("Abba"));
  EXPECT_TRUE(artists.Children[0].HasCheckBox);
  const TExpandResult libraries = H::ExpandMLNode(Ctx(), {N(mltLibraryVolumeRoot)}, {}, false);
  // Library 2 is the one captioned Archive in the cases above; it is picked by id because the
  // order of the list is not fixed here.
  for (const TMusicLibraryNode &n : libraries.Children)
    if (n.ID == 2) {
      EXPECT_EQ(n.ImageIndex, 5);
    }
  // The last level has nothing below it.
  EXPECT_FALSE(H::ExpandMLNode(Ctx(), {N(mltQualityRoot), N(mltQuality, "x", 5)}, {}, false).HasChildren);
}

// Solo stands for albums 102 and 103, and the merged node keeps the lower id. The rest checks the
// fixed order of the favourite roots, and that folder and volume lists honour a filter.
TEST_P(ExplorerExpand, FavouritesFoldersAndVolumes)
{
  const TSQLCondition rating255(QStringLiteral("tblDetail.rating = ?"), {255});
  EXPECT_EQ(Sorted(Of(H::BuildMLFavouriteTracksRootNode(Ctx(), {}, false))), (Children{{"Z", -1}}));
  // Two favourite albums of one name make one node.
  EXPECT_EQ(Sorted(Of(H::BuildMLFavouriteAlbumsNode(Ctx(), {}, false))),
            (Children{{"Back\\Slash", 1}, {"Hits", 100}, {"Solo", 102}}));
  EXPECT_EQ(Sorted(Of(H::BuildMLFavouriteArtistsNode(Ctx(), {}, false))), (Children{{"Björk", 101}, {"O'Brien", 1}}));
  // Of the two favourite artists only Björk passes the filter; a single row needs no sorting.
  EXPECT_EQ(Of(H::BuildMLFavouriteArtistsNode(Ctx(), rating255, false)), (Children{{"Björk", 101}}));
  const auto favourites = H::BuildMLFavouritesNode(Ctx());
  // Stops the test on a wrong count, since the three entries are indexed next.
  ASSERT_EQ(favourites.size(), 3);
  EXPECT_EQ(favourites[0].NodeType, mltFavouriteTracksRoot);
  EXPECT_EQ(favourites[1].NodeType, mltFavouriteArtistsRoot);
  EXPECT_EQ(favourites[2].NodeType, mltFavouriteAlbumsRoot);

  const auto computer = N(mltMyComputerRoot);
  struct TCase
  {
    const char *Name;
    TMusicLibraryChain Chain;
    TSQLCondition Filter;
    QStringList Expected;
  };
  // The first path node is absolute and later ones are single folder names, so "/m" and "rock"
  // mean /m/rock. Rock and rock, like M and m, must stay separate folders even on an engine whose
  // text comparison ignores case. The names with %, _, [ and a backslash have to come through
  // unchanged.
  const TCase folders[] = {
      {"below /m, byte for byte", {computer, N(mltPath, "/m")}, {},
       {"100%", "1000", "Jazz", "Rock", "[x]", "a_b", "axb", "it's\\odd", "misc", "rock", "rockabilly"}},
      {"below /m with a filter", {computer, N(mltPath, "/m")}, rating255, {"Jazz", "rock"}},
      {"below the volume root", {computer, N(mltPath, "/")}, {}, {"M", "m", "media"}},
      {"below /m/rock", {computer, N(mltPath, "/m"), N(mltPath, "rock")}, {}, {"live"}},
  };
  for (const TCase &c : folders) {
    SCOPED_TRACE(c.Name);
    QStringList names;
    for (const TMusicLibraryNode &n : H::BuildMLPathList(Ctx(), c.Chain, c.Filter, false)) {
      names << n.DisplayName;
      EXPECT_EQ(n.NodeType, mltPath);
      EXPECT_TRUE(n.HasChildren);
    }
    // Sorts by character code, and the expected lists must be written that way: "100%" stands
    // before "1000" because % is 0x25 and 0 is 0x30, and capitals come before small letters.
    names.sort();
    EXPECT_EQ(names, c.Expected);
  }
  // Takes the first folder as the volume: "/m/rock/a.mp3" splits into "", "m", "rock" and "a.mp3",
  // and part 1 gives "/m". Passing this in makes the result depend on the stored paths, not on the
  // machine's mounts.
  const auto volumeOf = [](const QString &path) { return QLatin1Char('/') + path.section(QLatin1Char('/'), 1, 1); };
  QStringList volumes;
  for (const TMusicLibraryNode &n : H::BuildMLDriveList(Ctx(), mltPath, rating255, false, volumeOf))
    volumes << n.DisplayName;
  // The folders M and media also exist below the root, but have no place here because the filter
  // leaves tracks under /m only.
  EXPECT_EQ(volumes, QStringList{"/m"});
}

INSTANTIATE_TEST_SUITE_P(Engines, ExplorerExpand, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// What other engines' texts look like, and the statement of the expansion, without a database.
TEST(ExplorerTexts, SqlServerForms)
{
  const TDatabaseType ms = dtMSSQL;
  struct TCase
  {
    const char *Name;
    TSQLCondition Got;
    QString Expected;
  };
  // The texts are compared exactly, blanks included: the history day condition ends with one,
  // while its delete statement does not.
  const TCase cases[] = {
      {"history year", H::GetTimelineYearQuery(ms, 2026), "(DATEPART(YEAR, tblHistory.PlayedDate)=2026)"},
      {"history month", H::GetTimelineMonthQuery(ms, 2026, 1),
       "(DATEPART(YEAR, tblHistory.PlayedDate)=2026) AND (DATEPART(MONTH, tblHistory.PlayedDate)=1)"},
      {"history day", H::GetTimelineDayQuery(ms, 2026, 1, 6),
       "(DATEPART(YEAR, tblHistory.PlayedDate)=2026) AND (DATEPART(MONTH, tblHistory.PlayedDate)=1) AND "
       "(DATEPART(DAY, tblHistory.PlayedDate)=6) "},
      {"history year delete", H::GetTimelineYearQueryDelete(ms, 2026),
       "DELETE FROM tblHistory WHERE (DATEPART(YEAR, tblHistory.PlayedDate)=2026) "},
      {"history day delete", H::GetTimelineDayQueryDelete(ms, 2026, 1, 6),
       "DELETE FROM tblHistory WHERE (DATEPART(YEAR, tblHistory.PlayedDate)=2026) AND (DATEPART(MONTH, "
       "tblHistory.PlayedDate)=1) AND (DATEPART(DAY, tblHistory.PlayedDate)=6)"},
      {"added month", H::GetAddedDateMonthQuery(ms, 2025, 12),
       "(DATEPART(YEAR, tblDetail.AddedDate)=2025) AND (DATEPART(MONTH, tblDetail.AddedDate)=12)"},
      {"added month on MySQL", H::GetAddedDateMonthQuery(dtMySQL, 2025, 12),
       "(Year(tblDetail.AddedDate)=2025) AND (Month(tblDetail.AddedDate)=12) "},
      {"untagged quality", H::GetUntaggedCondition(mltUntaggedQuality, {}),
       "  ((tblDetail.quality IS NULL) OR (tblDetail.quality <= 0))"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got.SQL, c.Expected);
    // Years, months and days are integers written into the text, so there is nothing to bind.
    EXPECT_TRUE(c.Got.Values.isEmpty());
  }

  // An album under an artist under a letter: ids in the text, the letter bound.
  TExplorerContext ctx;
  ctx.Engine = ms;
  // Supplies the levels below a root directly, so no stored setting takes part. The list has one
  // entry for each chain node after the root.
  ctx.ContentListOf = [](TMusicLibraryType) { return TIntegerList{59, 4, 7}; };
  const TSQLCondition album = H::GetArgumentsForNodeByMLType(
      ctx, {59, 4, 7}, {N(mltArtistRoot), N(mltArtistFirstLetter, "B"), N(mltArtist, "x", 77), N(mltAlbum, "y", 812)},
      {});
  // Conditions run from the deepest node up to the letter. Album and artist are found by id, so
  // their captions "x" and "y" appear nowhere; the letter has no id and is bound as a value.
  EXPECT_EQ(album.SQL, " (tblDetail.Album_ID=812) AND (tblArtists.Artist_ID=77) AND (Left(tblArtists.ArtistName,1)=?)");
  EXPECT_EQ(album.Values, QVariantList{QStringLiteral("B")});
  // The caption is empty, so the range comes from the id: 1980 to 1980 + 9.
  const TSQLCondition decade = H::GetArgumentsForNodeByMLType(ctx, {64, 9}, {N(mltRecYearRoot), N(mltRecYearDecade, "", 1980)}, {});
  EXPECT_EQ(decade.SQL, " (((tblDetail.recyear) Between 1980 AND 1989))");
}

TEST(ExplorerTypes, CatalogueAndContentLists)
{
  TIntegerList editable;
  // The list passed in holds the types already used, and 59, 4 and 7 are accordingly absent from
  // the expected result.
  H::GetEditableNodesList(TIntegerList{59, 4, 7}, editable);
  TIntegerList expected{1, 5, 6};
  for (int t = 8; t <= 57; ++t)
    expected.Add(t);
  for (int t : {60, 61, 62, 63, 64, 65, 120, 121, 122, 123, 124, 125, 134, 135, 143})
    expected.Add(t);
  EXPECT_TRUE(editable.Equals(expected));

  // The second argument is the node's value, and for qualities it decides the icon: 9 and 3 give
  // different ones.
  EXPECT_EQ(H::GetIconForFieldByMLType(mltQuality, 9), 397);
  EXPECT_EQ(H::GetIconForFieldByMLType(mltQuality, 3), 123);
  EXPECT_EQ(H::GetIconForFieldByMLType(mltFilename, -1), 148);
  EXPECT_EQ(H::GetIconForFieldByMLType(mltObscure, 255), 10);
  EXPECT_EQ(H::GetIconForFieldByMLType(mltItemType, 4), 148);
  EXPECT_EQ(H::getDBFieldNameByNodeType(mltEncodedBy), QStringLiteral("tblDetail.encoded_by"));
  EXPECT_TRUE(H::getDBFieldNameByNodeType(mltCategory).isEmpty());
  TExplorerContext ctx;
  // An untouched context gives the substr form; once the engine is MySQL the same request uses
  // Left.
  EXPECT_EQ(H::getDBFieldNameForSQLQByNodeType(ctx, mltArtistFirstLetter, "tblArtists.ArtistName"),
            QStringLiteral("substr(tblArtists.ArtistName,1,1)"));
  // From here the column itself is exchanged: ArtistName goes in and ArtistSortOrder comes out,
  // and title becomes titlesortorder.
  ctx.UseSortOrder = true;
  ctx.Engine = dtMySQL;
  EXPECT_EQ(H::getDBFieldNameForSQLQByNodeType(ctx, mltArtistFirstLetter, "tblArtists.ArtistName"),
            QStringLiteral("Left(tblArtists.ArtistSortOrder,1)"));
  EXPECT_EQ(H::getDBFieldNameForSQLQByNodeType(ctx, mltTitle, "tblDetail.title"), QStringLiteral("tblDetail.titlesortorder"));

  // Display texts: numbered texts, the custom field names, the user-defined roots numbered.
  TExplorerContext texts;
  texts.Translation = &TestTranslation();
  texts.CustomFieldNames = {"Mine 1", "Mine 2", "Mine 3", "Mine 4", "Mine 5"};
  EXPECT_EQ(H::GetFieldNameByNodeType(texts, mltArtistFirstLetter), QStringLiteral("Artist (First Letter)"));
  EXPECT_EQ(H::GetFieldNameByNodeType(texts, mltUserDefinedRoot2), QStringLiteral("User Defined 2"));
  EXPECT_EQ(H::GetFieldNameByNodeType(texts, mltCustom3), QStringLiteral("Mine 3"));
  // A type without a display text yields this literal word, not an empty string.
  EXPECT_EQ(H::GetFieldNameByNodeType(texts, mltFileDateDay), QStringLiteral("undefined"));

  // Roots: which, and which the user may shape.
  int roots = 0, customisable = 0;
  // Each true adds one, giving 34 roots, of which 21 can be customised. A new root type changes
  // these sums, and a customisable type must also be a root.
  for (int t = 0; t < kMusicLibraryTypeCount; ++t) {
    roots += H::IsMLRootNodeType(TMusicLibraryType(t));
    customisable += H::CanCustomizeRoot(TMusicLibraryType(t));
    if (H::CanCustomizeRoot(TMusicLibraryType(t))) {
      EXPECT_TRUE(H::IsMLRootNodeType(TMusicLibraryType(t))) << t;
    }
  }
  EXPECT_EQ(roots, 25 + 1 + 1 + 1 + 6);
  EXPECT_EQ(customisable, 10 + 4 + 1 + 1 + 4 + 1);
  EXPECT_EQ(H::getMLRootNodeType({N(mltArtistRoot), N(mltArtistFirstLetter), N(mltArtist)}), mltArtistRoot);
  // A chain that does not start at a root has no root type, even though its node is a valid type.
  EXPECT_EQ(H::getMLRootNodeType({N(mltArtist)}), mltNone);

  // Stored lists keep only the types a list may hold; defaults stand where nothing is stored.
  TIntegerList list;
  H::LoadMLTypeListForRootNode(mltGenreRoot, list);
  EXPECT_TRUE(list.Equals(TIntegerList{62, 63, 13, 4, 7}));
  // The list still holds the five genre entries, so a count of 0 shows that loading empties it
  // first and that this root has no default levels.
  H::LoadMLTypeListForRootNode(mltMyComputerRoot, list);
  EXPECT_EQ(list.Count(), 0);
  {
    TRegTavrin reg;
    // Of the eight stored numbers 2, 0, 58, 69 and 200 are dropped on loading; the rest keep their
    // order.
    reg.SetMusicLibraryNodeContents(mltUserDefinedRoot5, TIntegerList{59, 2, 0, 4, 58, 69, 7, 200});
  }
  H::LoadMLTypeListForRootNode(mltUserDefinedRoot5, list);
  EXPECT_TRUE(list.Equals(TIntegerList{59, 4, 7}));
}

// From 2044 on the packed time sets the top bit. Read as a signed 32-bit number it would turn
// negative and sort before 2043.
TEST(ExplorerTypes, FileTimesAreUnsigned)
{
  const quint32 before = H::DosDateTime(2043, 12, 31, 23, 59, 59);
  const quint32 after = H::DosDateTime(2044, 1, 1, 0, 0, 0);
  EXPECT_LT(before, after);
  // The year counts from 1980 in the top seven bits: 64 << 25 is 0x80000000, month 1 << 21 adds
  // 0x200000 and day 1 << 16 adds 0x10000.
  EXPECT_EQ(after, 0x80210000u);
  const TSQLCondition year = H::GetFileDateQuery(N(mltFileDateYear, "2044", 2044));
  // The two bound values are the ends of the year's range; the test stops here if one is missing,
  // as both are indexed below.
  ASSERT_EQ(year.Values.size(), 2);
  // Compared as 64-bit numbers: the bound value has to be 2149646336, not the -2145320960 that a
  // signed 32-bit conversion would give.
  EXPECT_EQ(year.Values[0].toLongLong(), qint64(0x80210000u));
  EXPECT_GT(year.Values[1].toLongLong(), year.Values[0].toLongLong());
}

} // namespace
} // namespace tavrin::test
