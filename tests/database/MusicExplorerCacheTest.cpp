// The music explorer cache on the file database and on MariaDB: the lists of each kept node type, the drives
// by mount point, the filter, emptying, and a fill dropped when the cache was emptied under it.

#include "DataModuleFixture.h"

#include "core/events/TavrinBaseEventManager.h"
#include "database/cache/MusicExplorerCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/explorer/CustomBrowserViewHelper.h"

namespace tavrin::test {
namespace {

// Counts the events that ask for the cache thread to be restarted and keeps the value of the
// latest one. Other events are ignored.
struct TEventCounter : ITavrinEventListener
{
  int Restarts = 0;
  QVariant Value;
  // The test also uses this text to unregister, so it must differ from that of other listeners.
  QString ListenerUniqueID() const override { return QStringLiteral("explorer-cache-test"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == heRestartMECacheThread) {
      ++Restarts;
      Value = AValue;
    }
  }
};

// Turns a list of types into the set the removal functions take. An empty list gives the empty
// set, which those functions read as all types.
TMusicLibraryTypes Types(std::initializer_list<TMusicLibraryType> ATypes)
{
  TMusicLibraryTypes set;
  for (TMusicLibraryType t : ATypes)
    set.set(t);
  return set;
}

// The cache is one object for the whole process, so the fixture brings it into a known state
// before each test and leaves it empty and without a filter afterwards.
class MusicExplorerCacheTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A failure in the base class does not stop this function either; without the check the rows
    // would be written to a database that was never set up.
    if (IsSkipped() || HasFatalFailure())
      return;
    Cache().SetFilter({});
    // Needed as well as the filter above: setting a filter that is already in force changes
    // nothing, and lists from an earlier test would stay.
    Cache().ClearCache();
    // A fixed list, so that the result does not depend on the drives of the machine.
    // "/mnt/b/inner" lies inside "/mnt/b" to test that the deeper one wins.
    Cache().SetMountPointsSource([] { return QStringList{"/", "/mnt/a", "/mnt/b", "/mnt/b/inner"}; });
    AddRows();
  }
  void TearDown() override
  {
    // A skipped test has not touched the cache. Otherwise the test's mount points are taken out
    // again before the base class is torn down.
    if (!IsSkipped()) {
      Cache().SetFilter({});
      Cache().ClearCache();
      Cache().SetMountPointsSource({});
    }
    DataModuleOnVolumeTest::TearDown();
  }
  static TMusicExplorerCache &Cache() { return TMusicExplorerCache::GetInstance(); }

  // The file database goes by the engine value dtAccess. Field data and translation are not set,
  // as the fills in these tests work without them.
  TExplorerContext Ctx()
  {
    TExplorerContext c;
    c.Engine = IsMySql() ? dtMySQL : dtAccess;
    c.Connection = &Con();
    c.VariousArtists = QStringLiteral("Various Artists");
    return c;
  }

  int AddAlbum(const QString &AName, const QString &AAlbumArtist)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist) VALUES (?, ?)"), {AName, AAlbumArtist});
    return int(Con().LastInsertId());
  }
  int AddArtist(const QString &AName)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"), {AName});
    return int(Con().LastInsertId());
  }

  // Folders on three mount points (one inside another), first letters in both cases, years with the 0 and -1
  // that stand for none, texts with markup characters and emoji, a relative folder from an old database.
  void AddRows()
  {
    // Stored in lower case, while the context says "Various Artists". The list of album-artist
    // letters has to recognise it all the same.
    const int hits = AddAlbum(QStringLiteral("hits"), QStringLiteral("various artists"));
    const int solo = AddAlbum(QStringLiteral("Solo"), QStringLiteral("björk"));
    const int abba = AddArtist(QStringLiteral("ABBA")), bjork = AddArtist(QStringLiteral("björk"));
    // The optional columns are variants so that a row can hold NULL, written as an empty QVariant.
    struct TRow
    {
      const char *Path, *Title;
      int Album, Artist;
      QVariant RecYear, RelYear, Publisher, Grouping, Rating;
    };
    // Recording years 1987 and 1989 share the decade "198" and 1995 gives "199"; 0, -1 and NULL
    // give none. "apple" and "Avocado" share the letter A. Several expected lists below follow
    // from these values, so a changed row means checking them all.
    const TRow rows[] = {
        {"/mnt/a/x", "apple", hits, abba, 1987, 1990, "Label & Co", "<live>", 255},
        {"/mnt/a/y", "Avocado", hits, abba, 1989, 0, QVariant(), "Tëst 🎵", 0},
        {"/home/u/music", "banana", solo, bjork, 0, -1, "]]>", QVariant(), 255},
        {"/mnt/a2/q", "émile", solo, bjork, -1, 2001, "Label & Co", "<live>", 51},
        {"/mnt/b/inner/z", "Zoo", solo, bjork, 1995, 2001, QVariant(), QVariant(), 0},
        {"relative\\win", "Ötzi", hits, abba, QVariant(), QVariant(), QVariant(), QVariant(), 0},
    };
    for (const TRow &r : rows) {
      Con().Execute(QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename, title, album_id, recyear, relyear, "
                                   "publisher, grouping, rating) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {FVolume, QString::fromUtf8(r.Path), QStringLiteral("f.mp3"), QString::fromUtf8(r.Title), r.Album,
                     r.RecYear, r.RelYear, r.Publisher, r.Grouping, r.Rating});
      // The id of the track just inserted is read while the arguments are built, before this
      // insert runs and produces an id of its own.
      Con().Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, '', 1)"),
                    {r.Artist, Con().LastInsertId()});
    }
  }
  // Expects a filled item, but gives an empty list when there is none, so that the test goes on
  // and reports the difference instead of crashing.
  QStringList Values(TMusicLibraryType AType)
  {
    const auto item = Cache().GetCacheItem(AType);
    EXPECT_TRUE(item && item->Cached);
    return item ? item->Cache : QStringList();
  }
};

// Fills one type at a time under a filter and compares the list with the rows added by the
// fixture.
TEST_P(MusicExplorerCacheTest, EachKeptTypeGivesItsDistinctValues)
{
  const TSQLCondition rated(QStringLiteral("tblDetail.rating = ?"), {255});
  // Alternatives in a filter stay inside it: the NULL test still holds for every row.
  const TSQLCondition either(QStringLiteral("tblDetail.rating = ? OR tblDetail.rating = ?"), {255, 0});
  struct TCase
  {
    const char *Name;
    TMusicLibraryType Type;
    TSQLCondition Filter;
    QStringList Expected;
    // When false, both lists are sorted before the comparison, because the order of the result is
    // not part of what the case checks.
    bool Ordered = true;
  };
  // With the filter of alternatives the ratings 255 and 0 let five rows through, and only two of
  // them have a grouping. Joined without brackets, the second alternative would escape the NULL
  // test and bring in rows without a grouping. "various artists" counts twice in its list, as the
  // letter V and as an entry of its own.
  const TCase cases[] = {
      // SQLite orders by code point ("Z" before "a" and "É"), MariaDB by its collation: the list is in name order.
      {"title letters, each once in upper case, in name order", mltTitleFirstLetter, {}, {"A", "B", "É", "Ö", "Z"}},
      {"artist letters", mltArtistFirstLetter, {}, {"A", "B"}},
      {"album letters", mltAlbumFirstLetter, {}, {"H", "S"}},
      {"album-artist letters and the various artists", mltAlbumArtistFirstLetter, {}, {"B", "V", "Various Artists"}},
      {"recording decades without 0 and -1", mltRecYearDecade, {}, {"198", "199"}},
      {"release decades without 0 and -1", mltRelYearDecade, {}, {"199", "200"}},
      {"publishers", mltPublisher, {}, {"]]>", "Label & Co"}, false},
      {"groupings", mltGrouping, {}, {"<live>", "Tëst 🎵"}, false},
      {"groupings with a filter", mltGrouping, rated, {"<live>"}},
      {"groupings with a filter of alternatives", mltGrouping, either, {"<live>", "Tëst 🎵"}, false},
      {"title letters with a filter", mltTitleFirstLetter, rated, {"A", "B"}},
      {"no genre categories", mltGenreCategory, {}, {}},
  };
  // Names sort by the program's locale.
  struct TLocaleScope
  {
    // Takes the default locale in force before the constructor's body replaces it, as members are
    // initialised first. The destructor puts it back however the test ends.
    QLocale Before;
    TLocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~TLocaleScope() { QLocale::setDefault(Before); }
  } english;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A changed filter empties the cache, which the next check relies on. Cases that follow each
    // other under the same filter therefore have to use different types, or the type would already
    // be cached.
    Cache().SetFilter(c.Filter);
    EXPECT_FALSE(Cache().IsCached(c.Type));
    Cache().EnsureCache(c.Type, Ctx());
    QStringList got = Values(c.Type);
    QStringList expected = c.Expected;
    if (!c.Ordered) {
      got.sort();
      expected.sort();
    }
    EXPECT_EQ(got, expected);
  }
}

// Filling the folders also collects the mount points they lie on, so one call serves both lists.
TEST_P(MusicExplorerCacheTest, FoldersAndTheirMountPointsEachOnce)
{
  Cache().EnsureCache(mltPath, Ctx());
  QStringList folders = Values(mltPath);
  // The order of folders is left open here, unlike that of the drives below, which is compared as
  // it comes.
  folders.sort();
  EXPECT_EQ(folders, (QStringList{"/home/u/music", "/mnt/a/x", "/mnt/a/y", "/mnt/a2/q", "/mnt/b/inner/z",
                                  "relative\\win"}));
  // "/mnt/a2" lies on "/", met again after "/mnt/a"; the relative folder lies on no volume.
  EXPECT_EQ(Cache().DrivesCache(), (QStringList{"/", "/mnt/a", "/mnt/b/inner"}));

  // Leaves the two rows rated 255, in "/mnt/a/x" and "/home/u/music". The drives are worked out
  // again from these, so "/mnt/b/inner" disappears.
  Cache().SetFilter(TSQLCondition(QStringLiteral("tblDetail.rating = ?"), {255}));
  Cache().EnsureCache(mltPath, Ctx());
  EXPECT_EQ(Values(mltPath), (QStringList{"/home/u/music", "/mnt/a/x"}));
  EXPECT_EQ(Cache().DrivesCache(), (QStringList{"/", "/mnt/a"}));
  // Clearing keeps the drives.
  Cache().ClearCache();
  EXPECT_EQ(Cache().DrivesCache(), (QStringList{"/", "/mnt/a"}));
}

TEST_P(MusicExplorerCacheTest, FilterEmptyingAndTheRestartEvent)
{
  TEventCounter listener;
  // The listener lives on the stack and has to be unregistered before the test returns, which
  // happens after the last filter change.
  ApplicationEventManager().RegisterListener(&listener);
  const TSQLCondition rated(QStringLiteral("tblDetail.rating = ?"), {255});
  for (TMusicLibraryType t : TMusicExplorerCache::CacheTypeOrder())
    Cache().EnsureCache(t, Ctx());
  // A type without values counts as filled too: no row has a genre category, yet its empty list is
  // cached.
  EXPECT_TRUE(Cache().CacheFilled());

  // The same filter (text and values) changes nothing.
  Cache().SetFilter({});
  EXPECT_TRUE(Cache().CacheFilled());
  EXPECT_EQ(listener.Restarts, 0);
  // A different filter empties the lists at once and sends one restart event; setting it again
  // just below sends none.
  Cache().SetFilter(rated);
  EXPECT_FALSE(Cache().IsCached(mltPath));
  EXPECT_EQ(listener.Restarts, 1);
  EXPECT_EQ(listener.Value, QVariant(-1));
  Cache().SetFilter(rated);
  EXPECT_EQ(listener.Restarts, 1);
  // Another bound value is another filter.
  Cache().SetFilter(TSQLCondition(rated.SQL, {51}));
  EXPECT_EQ(listener.Restarts, 2);
  ApplicationEventManager().UnregisterListener(listener.ListenerUniqueID());

  // Types that are not kept have no item.
  EXPECT_FALSE(Cache().GetCacheItem(mltArtist));
  EXPECT_FALSE(Cache().IsCached(mltArtistRelationsRoot));
  // Asking for a type that is not kept is allowed and has no effect.
  Cache().EnsureCache(mltArtist, Ctx());
  EXPECT_FALSE(Cache().IsCached(mltArtist));

  struct TCase
  {
    const char *Name;
    std::function<void()> Remove;
    // The types that must still be cached after the removal; all other kept types must be empty.
    QList<TMusicLibraryType> Left;
  };
  // The two functions read their set in opposite ways: RemoveItems keeps the types named,
  // RemoveItemsByType empties them. An empty set empties everything in both. The id-list cache has
  // functions of the same names, and they must pass the request on with the same meaning.
  const TCase cases[] = {
      {"RemoveItems with an empty set empties all", [] { Cache().RemoveItems({}); }, {}},
      {"RemoveItems keeps the preserved", [] { Cache().RemoveItems(Types({mltPath, mltGrouping})); },
       {mltPath, mltGrouping}},
      {"RemoveItemsByType empties the named", [] { Cache().RemoveItemsByType(Types({mltPath})); },
       {mltArtistFirstLetter, mltAlbumArtistFirstLetter, mltAlbumFirstLetter, mltTitleFirstLetter, mltGenreCategory,
        mltRelYearDecade, mltRecYearDecade, mltPublisher, mltGrouping}},
      {"the id-list cache's removal by type reaches the explorer",
       [] { TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType(Types({mltPublisher, mltRecYearDecade})); },
       {mltPath, mltArtistFirstLetter, mltAlbumArtistFirstLetter, mltAlbumFirstLetter, mltTitleFirstLetter,
        mltGenreCategory, mltRelYearDecade, mltGrouping}},
      {"the id-list cache's removal of all reaches the explorer",
       [] { TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType({}); }, {}},
      {"the id-list cache's preserving removal reaches the explorer",
       [] { TSQLDetailIDCacheClass::GetInstance().RemoveItems(Types({mltTitleFirstLetter})); }, {mltTitleFirstLetter}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Fills up what the previous case removed, so that each case starts with a full cache.
    for (TMusicLibraryType t : TMusicExplorerCache::CacheTypeOrder())
      Cache().EnsureCache(t, Ctx());
    ASSERT_TRUE(Cache().CacheFilled());
    c.Remove();
    for (TMusicLibraryType t : TMusicExplorerCache::CacheTypeOrder()) {
      // Shows the number of the type when a check fails, next to the name of the case.
      SCOPED_TRACE(int(t));
      EXPECT_EQ(Cache().IsCached(t), c.Left.contains(t));
      if (!c.Left.contains(t)) {
        // The item itself stays after emptying and only its list goes, so it can be read here
        // without a test for null.
        EXPECT_TRUE(Cache().GetCacheItem(t)->Cache.isEmpty());
      }
    }
  }
}

// A fill notes the cache's generation before it queries and compares it afterwards. If the cache
// was emptied in between, the result may rest on old data and is thrown away.
TEST_P(MusicExplorerCacheTest, AFillTheCacheWasEmptiedUnderIsDropped)
{
  // The mount points are asked for between reading the generation and the query: empty the cache right there.
  Cache().SetMountPointsSource([] {
    Cache().ClearCache();
    return QStringList{"/"};
  });
  EXPECT_FALSE(Cache().FillItem(mltPath, Ctx()));
  EXPECT_FALSE(Cache().IsCached(mltPath));
  // The first source would empty the cache during every fill, so it has to be replaced before the
  // second attempt can succeed.
  Cache().SetMountPointsSource([] { return QStringList{"/"}; });
  EXPECT_TRUE(Cache().FillItem(mltPath, Ctx()));
  EXPECT_TRUE(Cache().IsCached(mltPath));
}

// Renames the track table away so that each query on it fails, and checks how the two kinds of
// list report this.
TEST_P(MusicExplorerCacheTest, FailuresOfValuesAndOfFolders)
{
  TExplorerContext broken = Ctx();
  Con().Execute(QStringLiteral("ALTER TABLE tblDetail RENAME TO tblDetailAside"));
  // A failing value query leaves the item not cached; a failing folder query reaches the caller.
  Cache().EnsureCache(mltGrouping, broken);
  EXPECT_FALSE(Cache().IsCached(mltGrouping));
  EXPECT_ANY_THROW(Cache().EnsureCache(mltPath, broken));
  EXPECT_FALSE(Cache().IsCached(mltPath));
  // The table has to be back before the last step, which shows that an earlier failure does not
  // keep a type from being filled later.
  Con().Execute(QStringLiteral("ALTER TABLE tblDetailAside RENAME TO tblDetail"));
  Cache().EnsureCache(mltGrouping, Ctx());
  EXPECT_TRUE(Cache().IsCached(mltGrouping));
}

// Both engines get the same rows and the same expected lists, so differences in their sorting and
// case rules show up as failures.
INSTANTIATE_TEST_SUITE_P(Engines, MusicExplorerCacheTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
