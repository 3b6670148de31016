// The album view data module over a small generated library on the file database and on MariaDB: the album list
// in the template's order under a bound filter (awkward names, albums without tracks, an album in two genres
// once), pictures stored and refused by size (ImageMagick's identify says what each test picture is), the
// album edits and the picture extraction.

#include "browser/albums/AlbumViewDataModule.h"
#include "browser/BrowserTestSupport.h"
#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/UpgradeDataModule.h"
#include "database/browse/BrowseTemplateSQL.h"
#include "database/cache/AlbumInformationCache.h"
#include "query/QueryTestLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>

namespace tavrin::test {
namespace {

// Gives each test a new database with the current schema, once for every engine named at the end.
// The tests change data through the module and check it with SQL of their own over the same
// connection.
class AlbumViewData : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // Without the engine the rest of the setup is left out. TearDown runs all the same, and its
    // resets do nothing on empty pointers.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
    // One library and one volume, both with id 1. Every track AddAlbum writes lies on this volume,
    // and filters can name either table.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    // The module gets a function that lends it the connection; FCon stays the owner.
    FModule = std::make_unique<TAlbumViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
    // Collects the warnings, so a test can count them.
    FModule->SetWarningHandler([this](const QString &AText) { FWarnings << AText; });
    FFolder = MakeTempDir(QStringLiteral("albums"));
    // Both caches outlive a test while album ids start at 1 again each time, so entries left over
    // would answer for the wrong album.
    TAlbumInformationCache::GetInstance().ClearCache();
    TAlbumPictureCacheManager::GetInstance().ClearCache();
  }
  void TearDown() override
  {
    // Against the order of creation: the module uses the connection, and the connection must be
    // closed before its database goes.
    FModule.reset();
    FCon.reset();
    FDb.reset();
    TAlbumInformationCache::GetInstance().ClearCache();
    TAlbumPictureCacheManager::GetInstance().ClearCache();
  }

  // An album with ATracks tracks of the genre; answers its id.
  int AddAlbum(int AID, const QString &AName, const QString &AArtist, int ATracks, const QString &AGenre = QString(),
               int AReleaseType = 0, int AYear = 0)
  {
    // The name also becomes the sort order, so a list in sort order is one by name. TotalItems is
    // simply stored as given; nothing keeps it in step with the tracks added or deleted later.
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, TotalItems, "
                                 "Releasetype, ReleaseYear) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {AID, AName, AArtist, AName, ATracks, AReleaseType, AYear});
    // Track files are named by album and number, such as /music/1/0.mp3, which the file and path
    // checks rely on.
    for (int i = 0; i < ATracks; ++i)
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, album, genre) "
                                   "VALUES (1, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("/music/%1").arg(AID), QStringLiteral("%1.mp3").arg(i), AID, AName, AGenre});
    return AID;
  }
  QList<int> ListedIDs() const
  {
    QList<int> ids;
    for (const auto &item : FModule->ViewItemList())
      ids << item->AlbumID;
    return ids;
  }
  // Reads the table directly, past the module and its picture cache. No picture and no such album
  // both give an empty array.
  QByteArray StoredPicture(int AID)
  {
    return FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), {AID}).toByteArray();
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TAlbumViewDataModule> FModule;
  QStringList FWarnings;
  QString FFolder;
};

TEST_P(AlbumViewData, ListFollowsTemplateOrderAndBoundFilter)
{
  // Names are chosen so that case matters: by character code "Zebra" would come before "apple",
  // while the list below must put it last.
  AddAlbum(1, QStringLiteral("Zebra"), QStringLiteral("b"), 2, QStringLiteral("Rock"), 2, 1999);
  AddAlbum(2, QStringLiteral("It's 100% a_b\\c"), QStringLiteral("a"), 1, QStringLiteral("Jazz"), 14, 2001);
  AddAlbum(3, QStringLiteral("apple"), QStringLiteral("c"), 3, QStringLiteral("Rock"), 0, 1980);
  AddAlbum(4, QStringLiteral("Empty"), QStringLiteral("d"), 0);  // no tracks: never listed
  // Album 1 in a second genre: listed once, at its first place.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, genre) "
                               "VALUES (1, '/music/1', 'x.mp3', 1, 'Blues')"));

  const TDatabaseType engine = DatabaseTypeOf(GetParam());
  FModule->CreateAlbumListExNew({}, TAlbumBrowserTemplateSQL::GetOrderByClause(TAlbumBrowserTemplateRecord::Defaults(),
                                                                               engine));
  // Hand-written: album sort order ascending, ignoring case.
  EXPECT_EQ(ListedIDs(), (QList<int>{3, 2, 1}));

  // Starts from an empty record and not from the defaults, so the year alone decides: 2001, 1999,
  // 1980.
  TAlbumBrowserTemplateRecord byYear;
  byYear.SortField1 = QStringLiteral("tblAlbums.ReleaseYear");
  byYear.Ascending1 = false;
  FModule->CreateAlbumListExNew({}, TAlbumBrowserTemplateSQL::GetOrderByClause(byYear, engine));
  EXPECT_EQ(ListedIDs(), (QList<int>{2, 1, 3}));

  TAlbumBrowserTemplateRecord byGenre = TAlbumBrowserTemplateRecord::Defaults();
  byGenre.GroupingField = QStringLiteral("tblDetail.genre");
  byGenre.AscendingGrouping = true;
  FModule->CreateAlbumListExNew({}, TAlbumBrowserTemplateSQL::GetOrderByClause(byGenre, engine));
  EXPECT_EQ(ListedIDs(), (QList<int>{1, 2, 3}));  // Blues (1), Jazz (2), Rock (3; 1 already listed)

  // The filter's values are bound: a name with a quote, a percent sign, an underscore and a backslash.
  FModule->CreateAlbumListExNew(TSQLCondition(QStringLiteral("tblAlbums.AlbumName = ?"),
                                              {QStringLiteral("It's 100% a_b\\c")}),
                                TAlbumBrowserTemplateSQL::GetOrderByClause(TAlbumBrowserTemplateRecord::Defaults(), engine));
  // Fatal, since the next line takes the first item of the list.
  ASSERT_EQ(ListedIDs(), (QList<int>{2}));
  const TDBAlbumItem &item = *FModule->ViewItemList().front();
  EXPECT_EQ(item.Album, QStringLiteral("It's 100% a_b\\c"));
  EXPECT_EQ(item.ReleaseType, 14);
  EXPECT_EQ(item.LendOutDate, QString());
  EXPECT_EQ(FModule->FindViewItemIndexByAlbumID(2), 0);
  // Album 3 is in the database but not in the filtered list, and it is the current list that is
  // searched.
  EXPECT_EQ(FModule->FindViewItemIndexByAlbumID(3), -1);
}

// Filters on the albums, on their tracks or on both: each album once, only those with a track that meets the
// filter (an album whose count says it has tracks but none is left stays out), in the template's order.
TEST_P(AlbumViewData, ListHoldsAlbumsWithAMatchingTrackOnce)
{
  AddAlbum(1, QStringLiteral("Zebra"), QStringLiteral("b"), 2, QStringLiteral("Rock"), 0, 1999);
  AddAlbum(2, QStringLiteral("apple"), QStringLiteral("a"), 1, QStringLiteral("Jazz"), 0, 2001);
  AddAlbum(3, QStringLiteral("Mango"), QStringLiteral("c"), 1, QStringLiteral("Rock"), 0, 1980);
  AddAlbum(4, QStringLiteral("Stale"), QStringLiteral("d"), 1, QStringLiteral("Rock"), 0, 1985);
  // Deletes the tracks behind the module's back, so album 4 still has a TotalItems of 1. It shows
  // whether the list goes by real tracks or by the stored count.
  FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE album_id = 4"));
  // Album 3 now has tracks in two genres, so the join yields it twice when no genre is asked for,
  // yet it may be listed just once.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, genre) "
                               "VALUES (1, '/music/3', 'x.mp3', 3, 'Blues')"));
  // An album whose one track lies on a volume of a second library.
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (2, 'Other')"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (2, 2, 'Shelf')"));
  AddAlbum(5, QStringLiteral("Kiwi"), QStringLiteral("e"), 1, QStringLiteral("Jazz"), 0, 1995);
  // AddAlbum puts every track on volume 1, so this one is moved afterwards.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET Volume_ID = 2 WHERE album_id = 5"));
  const QString orderBy = TAlbumBrowserTemplateSQL::GetOrderByClause(TAlbumBrowserTemplateRecord::Defaults(),
                                                                     DatabaseTypeOf(GetParam()));
  // Without a filter the names give apple (2), Kiwi (5), Mango (3), Zebra (1). Each further case
  // is that order with albums left out. Rock before 1990 fits albums 3 and 4 by year, but 4 has no
  // track left, so 3 remains.
  const struct
  {
    TSQLCondition Filter;
    QList<int> IDs;
  } cases[] = {
      {{}, {2, 5, 3, 1}},
      {TSQLCondition(QStringLiteral("tblAlbums.ReleaseYear > ?"), {1990}), {2, 5, 1}},
      {TSQLCondition(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Rock")}), {3, 1}},
      {TSQLCondition(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Blues")}), {3}},
      {TSQLCondition(QStringLiteral("tblDetail.genre = ? AND tblAlbums.ReleaseYear < ?"), {QStringLiteral("Rock"), 1990}),
       {3}},
      {TSQLCondition(QStringLiteral("tblVolumes.VolumeName = ?"), {QStringLiteral("Disc")}), {2, 3, 1}},
      {TSQLCondition(QStringLiteral("tblLibraries.LibraryName = ?"), {QStringLiteral("Other")}), {5}},
      {TSQLCondition(QStringLiteral("tblLibraries.LibraryName = ?"), {QStringLiteral("None")}), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Filter.SQL.toStdString());
    FModule->CreateAlbumListExNew(c.Filter, orderBy);
    EXPECT_EQ(ListedIDs(), c.IDs);
  }
}

// On the file database an album's row holds its picture: a list reads neither album rows nor track rows but the
// list's own indexes, which a database made without them gets when it is opened.
TEST_P(AlbumViewData, TheFileDatabasesListReadsOnlyItsIndexes)
{
  if (GetParam() != TTestEngine::Sqlite)
    GTEST_SKIP() << "the servers keep long values outside the row";
  // A connection of its own each time: a kept statement would give the plan made before the indexes changed.
  const auto plan = [&](const TSQLCondition &AFilter) {
    // Takes the module's own list statement, so the plan is that of the real query. The filter's
    // values stay apart from the text and are bound here as well.
    const TSQLCondition sql =
        TAlbumViewDataModule::AlbumListSQL(AFilter, QStringLiteral("ORDER BY tblAlbums.Album_ID"), dtAccess);
    QStringList steps;
    TAdoConnection(FDb->Params())
        .ReadRows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql.SQL, sql.Values, [&steps](const TAdoRow &ARow) {
          // The fourth column of SQLite's plan holds the readable description of the step.
          steps << ARow.Text(3);
          return true;
        });
    return steps.join(QLatin1Char('\n'));
  };
  const auto readsIndexesOnly = [&](const TSQLCondition &AFilter) {
    const QString steps = plan(AFilter);
    SCOPED_TRACE(steps.toStdString());
    // With a covering index SQLite takes every column it needs from the index and never touches
    // the table row, and so not the picture in it either.
    EXPECT_TRUE(steps.contains(QStringLiteral("SCAN tblAlbums USING COVERING INDEX idx_tblAlbums_facts")));
    EXPECT_TRUE(steps.contains(QStringLiteral("tblDetail USING COVERING INDEX idx_tblDetail_album_volume")));
  };
  readsIndexesOnly({});
  readsIndexesOnly(TSQLCondition(QStringLiteral("tblAlbums.Releasetype = ?"), {14}));
  FCon->Execute(QStringLiteral("DROP INDEX idx_tblAlbums_facts"));
  FCon->Execute(QStringLiteral("DROP INDEX idx_tblDetail_album_volume"));
  // Makes sure the index is really out of use, or the last check could pass without the upgrade
  // having done anything.
  ASSERT_FALSE(plan({}).contains(QStringLiteral("idx_tblAlbums_facts")));
  TUpgradeDataModule::UpgradeDataBase(*FCon);
  readsIndexesOnly({});
}

TEST_P(AlbumViewData, LendOutStoresTodayAndClears)
{
  AddAlbum(1, QStringLiteral("A"), QStringLiteral("x"), 1);
  // Late in the day the stored number is still today's (no rounding to tomorrow).
  const QDate day(2024, 3, 9);
  FModule->MarkAlbumAsLoanedOut(1, QStringLiteral("O'Brien"), day);
  // Dates are stored as days counted from 30 December 1899, which makes 9 March 2024 the number
  // 45360.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT LendOutDate FROM tblAlbums WHERE album_id = 1")).toLongLong(),
            QDate(1899, 12, 30).daysTo(day));
  auto item = FModule->LoadAlbumItem(1);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->LendOutTo, QStringLiteral("O'Brien"));
  EXPECT_EQ(item->LendOutDate, QLocale().toString(day, QLocale::ShortFormat));
  FModule->ClearLendOut(1);
  // Loads into the item that still holds the old name and date, so empty database values must
  // overwrite them and not be skipped.
  ASSERT_TRUE(FModule->LoadAlbumInformation(*item));
  EXPECT_EQ(item->LendOutDate, QString());
  EXPECT_EQ(item->LendOutTo, QString());
  EXPECT_EQ(item->GetFieldValueByType(avfLentOutTo), QStringLiteral("N/A"));
}

TEST_P(AlbumViewData, RenameAndDeleteChangeOnlyThatAlbum)
{
  AddAlbum(1, QStringLiteral("A"), QStringLiteral("x"), 2);
  AddAlbum(2, QStringLiteral("B"), QStringLiteral("y"), 1);
  // The list is built before the edits, because the last checks look at what they do to an entry
  // already in it.
  FModule->CreateAlbumListExNew({}, QString());
  FModule->ChangeAlbumName(1, QStringLiteral("New 'name'"));
  // Each track repeats the album's name, so a rename has to reach both tracks as well as the
  // album's row.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE album = 'New ''name'''")).toInt(), 2);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE album_id = 2")).toString(),
            QStringLiteral("B"));
  // MariaDB reads a backslash in a text literal as an escape, so this value comes back whole only
  // if it was bound or escaped properly.
  FModule->ChangeArtistForAlbum(2, QStringLiteral("z\\w"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumArtist FROM tblAlbums WHERE album_id = 2")).toString(),
            QStringLiteral("z\\w"));
  EXPECT_EQ(FModule->GetAllFilesInAlbum(1), (QStringList{QStringLiteral("/music/1/0.mp3"), QStringLiteral("/music/1/1.mp3")}));
  EXPECT_EQ(FModule->GetPathToAlbum(2), QStringLiteral("/music/2/"));
  FModule->DeleteAlbumByPictureID(1);
  // Three tracks less the two of album 1. Had the tracks stayed, they would point to an album that
  // is gone.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail")).toInt(), 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), 1);
  // The deleted album keeps its place in the list already loaded and is merely marked as having no
  // picture. FindViewItemIndexByAlbumID must find it here, as -1 is no usable index.
  EXPECT_TRUE(FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByAlbumID(1))]->IsPictureEmpty);
  // -1 stands for no such album; an album without a year has 0.
  EXPECT_EQ(FModule->GetYearForAlbum(1), -1);
}

TEST_P(AlbumViewData, PicturesAreSizedBeforeTheyAreStored)
{
  if (!HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "identify is not installed";
  AddAlbum(1, QStringLiteral("A"), QStringLiteral("x"), 1);
  struct TCase
  {
    const char *Name;
    int Width, Height;
    const char *Format;
    TAlbumPictureStore Expected;
  };
  // Both limits from either side. 4 x 6 is refused although one side is long enough, so each side
  // must have 5 pixels. 2048 is still taken and 2049 is not, except for bitmaps, whose limit is
  // higher.
  const TCase cases[] = {
      {"five.png", 5, 5, "PNG", TAlbumPictureStore::Stored},
      {"four-six.png", 4, 6, "PNG", TAlbumPictureStore::TooSmall},
      {"edge.jpg", 2048, 2048, "JPEG", TAlbumPictureStore::Stored},
      {"over.jpg", 2049, 2048, "JPEG", TAlbumPictureStore::TooLarge},
      {"big.bmp", 3000, 2500, "BMP", TAlbumPictureStore::Stored},  // bitmaps may be larger
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared before each case, or the picture of the case before would pass for a stored one.
    FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL WHERE album_id = 1"));
    FWarnings.clear();
    const QString file = WritePicture(FFolder, QLatin1String(c.Name), c.Width, c.Height, c.Format);
    // Has another program confirm the size of the test picture, so a fault in making it isn't
    // blamed on the module.
    EXPECT_EQ(Identified(file), QStringLiteral("%1x%2").arg(c.Width).arg(c.Height));
    EXPECT_EQ(FModule->AddReplacePictureExByPictureID(file, 1, true, true), c.Expected);
    const QByteArray stored = StoredPicture(1);
    EXPECT_EQ(!stored.isEmpty(), c.Expected == TAlbumPictureStore::Stored);
    // Only a picture that is too large warns the user; one that is too small is refused silently.
    EXPECT_EQ(FWarnings.size(), c.Expected == TAlbumPictureStore::TooLarge ? 1 : 0);
    if (!stored.isEmpty()) {
      // Whatever the format of the source, a JPEG of at most 128 pixels a side is stored.
      const QImage thumb = QImage::fromData(stored, "JPEG");
      EXPECT_LE(qMax(thumb.width(), thumb.height()), 128);
    }
  }
  // A bitmap header that claims 60000 x 60000 pixels is refused from its header, nothing decoded.
  const QString huge = FFolder + QStringLiteral("/huge.bmp");
  WriteAll(huge, ClaimingBitmapHeader(60000, 60000));
  QByteArray described;
  RunProgram(QStringLiteral("file"), {huge}, &described);
  // Confirms that the header really claims this size; otherwise the refusal below could have
  // another cause.
  EXPECT_TRUE(described.contains("60000 x 60000")) << described.toStdString();
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL WHERE album_id = 1"));
  // Bitmaps may be larger than other pictures, but not without limit.
  EXPECT_EQ(FModule->AddReplacePictureExByPictureID(huge, 1, true, true), TAlbumPictureStore::TooLarge);
  EXPECT_TRUE(StoredPicture(1).isEmpty());

  // Overwrite off keeps the picture there.
  const QString red = WritePicture(FFolder, QStringLiteral("red.png"), 50, 50, "PNG", Qt::red);
  ASSERT_EQ(FModule->AddReplacePictureExByPictureID(red, 1, true, false), TAlbumPictureStore::Stored);
  const QByteArray before = StoredPicture(1);
  const QString blue = WritePicture(FFolder, QStringLiteral("blue.png"), 50, 50, "PNG", Qt::blue);
  // The third argument decides about overwriting. With false, the red picture stays byte for byte
  // and the answer is Kept, not an error.
  EXPECT_EQ(FModule->AddReplacePictureExByPictureID(blue, 1, false, true), TAlbumPictureStore::Kept);
  EXPECT_EQ(StoredPicture(1), before);
  EXPECT_EQ(FModule->AddReplacePictureExByPictureID(FFolder + QStringLiteral("/none.png"), 1, true, true),
            TAlbumPictureStore::Unreadable);
  // The picture itself is good, so the answer is about the missing album 77 alone.
  EXPECT_EQ(FModule->AddReplacePictureExByPictureID(blue, 77, true, true), TAlbumPictureStore::NoAlbum);
}

TEST_P(AlbumViewData, PicturesComeOutAsStored)
{
  // An empty artist and a name with characters unfit for a file name, for the name ExtractPicture
  // makes below.
  AddAlbum(1, QStringLiteral("a/b:c"), QStringLiteral(""), 1);
  AddAlbum(2, QStringLiteral("none"), QStringLiteral("x"), 1);
  const QString file = WritePicture(FFolder, QStringLiteral("p.png"), 64, 64, "PNG", Qt::red);
  ASSERT_EQ(FModule->AddReplacePictureExByPictureID(file, 1, true, true), TAlbumPictureStore::Stored);
  const QByteArray stored = StoredPicture(1);

  const QString raw = FFolder + QStringLiteral("/raw.jpg");
  // Answers the path it wrote, or an empty text when there is no picture; in that case no file may
  // be left behind.
  EXPECT_EQ(FModule->ExtractPictureRAW(raw, 1), raw);
  EXPECT_EQ(ReadAll(raw), stored);
  EXPECT_EQ(FModule->ExtractPictureRAW(FFolder + QStringLiteral("/none.jpg"), 2), QString());
  EXPECT_FALSE(QFile::exists(FFolder + QStringLiteral("/none.jpg")));

  const QString named = FModule->ExtractPicture(1, FFolder, true, QString());
  // The empty artist becomes "Unknown Artist", and slash and colon become underscores: "a/b:c"
  // gives "a_b_c".
  EXPECT_EQ(named, FFolder + QStringLiteral("/Unknown Artist - a_b_c.jpg"));
  EXPECT_EQ(ReadAll(named), stored);
  // With the third argument false the name is the prefix and the album id, here "cover_" and 1.
  EXPECT_EQ(FModule->ExtractPicture(1, FFolder, false, QStringLiteral("cover_")), FFolder + QStringLiteral("/cover_1.jpg"));
  EXPECT_EQ(FModule->ExtractPicture(-1, FFolder, false, QString()), QString());
  EXPECT_EQ(FModule->ExtractPicture(2, FFolder, false, QString()), QString());

  const QImage image = FModule->ExtractAlbumPictureToImage(1);
  ASSERT_FALSE(image.isNull());
  // JPEG changes colours slightly, so a strong red is asked for and not exactly 255.
  EXPECT_GT(QColor(image.pixel(10, 10)).red(), 200);
  EXPECT_TRUE(FModule->ExtractAlbumPictureToImage(2).isNull());

  FModule->DeletePictureByPictureID(1);
  EXPECT_TRUE(StoredPicture(1).isEmpty());
  // The file raw from the first extraction still exists, yet the answer must be empty: neither
  // that file nor a cached picture may stand in for the deleted one.
  EXPECT_EQ(FModule->ExtractPictureRAW(raw, 1), QString());
}

// Every test above runs once for each engine, and EngineName gives the run its name.
INSTANTIATE_TEST_SUITE_P(Engines, AlbumViewData, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
