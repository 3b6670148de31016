// The artist view data module over a small library on the file database and on MariaDB: the artist list flat,
// filtered and in album-artist mode (persons and groups, artists without a country, empty and differing sort
// orders, quote, percent, underscore, backslash and non-ASCII names, an album artist of two albums, a translated
// various-artists name, an artist of subtracks only), a refused statement journalled, and the artist edits; the
// artist tree over it (QAbstractItemModelTester watching): grouped lists and the expansion of artists.

#include "browser/albums/DBAlbumItem.h"
#include "browser/artists/ArtistTreeModel.h"
#include "browser/artists/ArtistViewDataModule.h"
#include "browser/BrowserTestSupport.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "query/QueryTestLibrary.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAbstractItemModelTester>
#include <QFile>

#include <algorithm>

namespace tavrin::test {
namespace {

const QString kMoetley = QStringLiteral("M\u00f6tley's 100% a_b\\c");
const QString kTranslatedVarious = QStringLiteral("Verschiedene Interpreten");

class ArtistViewData : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, DatabaseTypeOf(GetParam()), schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, 'Deutschland')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (2, 'Sverige')"));
    FModule = std::make_unique<TArtistViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
  }
  void TearDown() override
  {
    FModule.reset();
    FCon.reset();
    FDb.reset();
  }

  void AddArtist(int AID, const QString &AName, const QString &ASortOrder, bool APerson, QVariant ACountry)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, IsArtist, Country_ID) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {AID, AName, ASortOrder, APerson ? 1 : 0, ACountry});
  }
  void AddAlbum(int AID, const QString &AName, const QString &AAlbumArtist)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) VALUES (?, ?, ?, 1)"),
                  {AID, AName, AAlbumArtist});
  }
  qint64 AddTrack(int AArtistID, int AAlbumID, const QString &AGenre, QVariant AParent = QVariant())
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, genre, "
                                 "Parent_Detail_ID) VALUES (1, '/music', ?, ?, ?, ?)"),
                  {QStringLiteral("%1-%2.mp3").arg(AArtistID).arg(++FTrack), AAlbumID, AGenre, AParent});
    const qint64 detail = FCon->LastInsertId();
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                 "VALUES (?, ?, '', 0)"),
                  {AArtistID, detail});
    return detail;
  }
  // Persons and groups, with and without country, sort orders empty and differing from the name.
  void MakeLibrary()
  {
    AddArtist(1, QStringLiteral("Abba"), QString(), false, 2);
    AddArtist(2, QStringLiteral("The Beatles"), QStringLiteral("Beatles, The"), false, QVariant());
    AddArtist(3, kMoetley, QString(), true, QVariant());
    AddArtist(4, QStringLiteral("\u00c4rzte"), QStringLiteral("Aerzte"), false, 1);
    AddArtist(5, QStringLiteral("zappa"), QStringLiteral("Zappa, Frank"), true, QVariant());
    AddArtist(6, kTranslatedVarious, QString(), false, QVariant());
    AddArtist(7, QStringLiteral("Only Subtracks"), QString(), true, QVariant());
    AddArtist(8, QStringLiteral("No Tracks"), QString(), true, QVariant());
    AddAlbum(10, QStringLiteral("Arrival"), QStringLiteral("Abba"));
    AddAlbum(11, QStringLiteral("Abbey Road"), QStringLiteral("The Beatles"));
    AddAlbum(12, QStringLiteral("Help!"), QStringLiteral("The Beatles"));
    AddAlbum(13, QStringLiteral("Sampler"), kTranslatedVarious);
    AddAlbum(14, QStringLiteral("Untitled"), QString());
    AddAlbum(15, QStringLiteral("Debil"), QStringLiteral("\u00c4rzte"));
    AddTrack(1, 10, QStringLiteral("Pop"));
    const qint64 parent = AddTrack(2, 11, QStringLiteral("Rock"));
    AddTrack(2, 12, QStringLiteral("Rock"));
    AddTrack(1, 13, QStringLiteral("Pop"));
    AddTrack(3, 13, QStringLiteral("Jazz"));
    AddTrack(6, 13, QStringLiteral("Pop"));
    AddTrack(5, 14, QStringLiteral("Rock"));
    AddTrack(4, 15, QStringLiteral("Punk"));
    AddTrack(7, 11, QStringLiteral("Rock"), parent);
  }
  QList<int> ListedIDs() const
  {
    QList<int> ids;
    for (const auto &item : FModule->ViewItemList())
      ids << item->ArtistID;
    return ids;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TArtistViewDataModule> FModule;
  int FTrack = 0;
};

TEST_P(ArtistViewData, ListFlatFilteredAndOfAlbumArtists)
{
  MakeLibrary();
  struct TCase
  {
    const char *Name;
    TSQLCondition Filter;
    TArtistListOptions Options;
    QList<int> Expected;
    bool Ordered;  // name order is the engine's collation: compared as a set
  };
  const TSQLCondition rock(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Rock")});
  const TSQLCondition pop(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Pop")});
  const TCase cases[] = {
      // Artists without a country stay; subtracks and artists without tracks give no artist.
      {"flat by name", {}, {false, false, kTranslatedVarious}, {1, 2, 3, 4, 5, 6}, false},
      // An empty sort order counts as the name.
      {"flat by sort order", {}, {false, true, kTranslatedVarious}, {1, 4, 2, 3, 6, 5}, true},
      {"filtered", rock, {false, true, kTranslatedVarious}, {2, 5}, true},
      {"awkward name bound", TSQLCondition(QStringLiteral("tblArtists.ArtistName = ?"), {kMoetley}),
       {false, false, kTranslatedVarious}, {3}, true},
      // The stored, translated name of various-artists albums is no album artist; nor an empty album artist.
      {"album artists", {}, {true, true, kTranslatedVarious}, {1, 4, 2}, true},
      {"album artists, untranslated name", {}, {true, true, QStringLiteral("Various Artists")}, {1, 4, 2, 6}, true},
      // The Beatles, album artist of two albums, once.
      {"album artists filtered", rock, {true, false, kTranslatedVarious}, {2}, true},
      {"album artists filtered, various excluded", pop, {true, false, kTranslatedVarious}, {1}, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FModule->CreateArtistList(c.Filter, c.Options);
    QList<int> listed = ListedIDs();
    QList<int> expected = c.Expected;
    if (!c.Ordered) {
      std::sort(listed.begin(), listed.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(listed, expected);
  }

  FModule->CreateArtistList({}, {false, true, kTranslatedVarious});
  const TArtistDBItem &beatles = *FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(2))];
  EXPECT_EQ(beatles.ArtistSortOrder, QStringLiteral("Beatles, The"));
  EXPECT_EQ(beatles.CountryName, QString());
  EXPECT_FALSE(beatles.IsArtist);
  const TArtistDBItem &aerzte = *FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(4))];
  EXPECT_EQ(aerzte.CountryName, QStringLiteral("Deutschland"));
  EXPECT_EQ(aerzte.CountryID, 1);
  const TArtistDBItem &moetley = *FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(3))];
  EXPECT_EQ(moetley.ArtistName, kMoetley);
  EXPECT_EQ(moetley.ArtistSortOrder, kMoetley);
  EXPECT_TRUE(moetley.IsArtist);
  EXPECT_EQ(FModule->FindViewItemIndexByArtistID(8), -1);
}

TEST_P(ArtistViewData, RefusedStatementIsJournalledAndListsNothing)
{
  MakeLibrary();
  CreateJournal(false);
  FModule->CreateArtistList({}, {false, false, kTranslatedVarious});
  ASSERT_FALSE(FModule->ViewItemList().empty());
  FModule->CreateArtistList(TSQLCondition(QStringLiteral("tblDetail.NoSuchColumn = ?"), {1}),
                            {false, false, kTranslatedVarious});
  EXPECT_TRUE(FModule->ViewItemList().empty());
  QFile journal(GetLogFolder() + JournalFileName());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("CreateArtistList: ")) << "the refused statement is in the journal";
  FreeJournal();
}

TEST_P(ArtistViewData, SingleArtistsAndEditsReadTheirRow)
{
  MakeLibrary();
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET Formed = 1972, Disbanded = 1982, FormedDate = '0115', "
                               "DisbandedDate = '1211', ArtistURL = 'https://abba.example', BornName = 'x', "
                               "HasPicture = 1, HasBiography = 1, TotalItems = 7, AvgRating = 204, isfavourite = 1, "
                               "ArtistPicturePath = '/pics/abba.jpg' WHERE Artist_ID = 1"));
  FModule->CreateArtistList({}, {true, true, kTranslatedVarious});
  ASSERT_EQ(ListedIDs(), (QList<int>{1, 4, 2}));
  const TArtistDBItem &abba = *FModule->ViewItemList().front();
  EXPECT_EQ(abba.CountryName, QStringLiteral("Sverige"));
  EXPECT_EQ(abba.FormedYear, 1972);
  EXPECT_EQ(abba.DisbandedYear, 1982);
  EXPECT_EQ(abba.FormedDate, QStringLiteral("0115"));
  EXPECT_EQ(abba.DisbandedDate, QStringLiteral("1211"));
  EXPECT_EQ(abba.ArtistURL, QStringLiteral("https://abba.example"));
  EXPECT_EQ(abba.BornName, QStringLiteral("x"));
  EXPECT_TRUE(abba.HasPicture);
  EXPECT_TRUE(abba.HasBiography);
  EXPECT_EQ(abba.TrackCount, 7);
  EXPECT_EQ(abba.AverageRating, 204);
  EXPECT_TRUE(abba.IsFavourite);
  EXPECT_EQ(abba.OriginalPicture(), QStringLiteral("/pics/abba.jpg"));
  EXPECT_EQ(abba.ThumbSize, 128);

  // In album-artist mode a listed artist is not added twice; an unlisted one is, a missing one is not.
  EXPECT_FALSE(FModule->AddSingleArtistToList(2));
  EXPECT_TRUE(FModule->AddSingleArtistToList(3));
  EXPECT_FALSE(FModule->AddSingleArtistToList(99));
  EXPECT_EQ(ListedIDs(), (QList<int>{1, 4, 2, 3}));
  EXPECT_EQ(FModule->ViewItemList().back()->ArtistName, kMoetley);

  // Marks and biography are bound and re-read by RefreshArtist.
  FModule->MarkAsArtist(1);
  FModule->MarkAsGroup(3);
  const QString biography = QStringLiteral("It's a \\ 100% _story_ \u00e5");
  FModule->UpdateBiography(1, biography);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Biography FROM tblArtists WHERE Artist_ID = 1")).toString(), biography);
  FModule->RefreshArtist(1);
  FModule->RefreshArtist(3);
  FModule->RefreshArtist(5);  // not listed: nothing
  EXPECT_TRUE(FModule->ViewItemList()[0]->IsArtist);
  EXPECT_FALSE(FModule->ViewItemList()[3]->IsArtist);
  EXPECT_EQ(FModule->FindViewItemIndexByArtistID(5), -1);
}

TEST_P(ArtistViewData, PicturesStoredRefusedDeletedAndExtracted)
{
  if (!HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "identify is not installed";
  MakeLibrary();
  const QString folder = MakeTempDir(QStringLiteral("artistpics"));
  QStringList warnings;
  FModule->SetWarningHandler([&warnings](const QString &AText) { warnings << AText; });
  FModule->CreateArtistList({}, {false, false, kTranslatedVarious});
  const auto stored = [this] {
    return FCon->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = 1")).toByteArray();
  };
  struct TCase
  {
    const char *Name;
    int Width, Height;
    const char *Format;
    bool Verbose;
    TAlbumPictureStore Expected;
  };
  const TCase cases[] = {
      {"edge.jpg", 2048, 2048, "JPEG", true, TAlbumPictureStore::Stored},
      {"over.jpg", 2049, 2048, "JPEG", false, TAlbumPictureStore::TooLarge},
      {"over-verbose.jpg", 2049, 2048, "JPEG", true, TAlbumPictureStore::TooLarge},
      {"large.bmp", 4000, 4000, "BMP", true, TAlbumPictureStore::Stored},  // bitmaps may be larger
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    FModule->DeletePictureByArtistID(1, nullptr);
    warnings.clear();
    FModule->SetVerboseWarnings(c.Verbose);
    const QString file = WritePicture(folder, QLatin1String(c.Name), c.Width, c.Height, c.Format, Qt::red);
    EXPECT_EQ(Identified(file), QStringLiteral("%1x%2").arg(c.Width).arg(c.Height));
    TArtistDBItem mine;
    EXPECT_EQ(FModule->AddReplacePictureByArtistID(file, 1, &mine, true), c.Expected);
    const bool made = c.Expected == TAlbumPictureStore::Stored;
    EXPECT_EQ(!stored().isEmpty(), made);
    EXPECT_EQ(warnings.size(), !made && c.Verbose ? 1 : 0);
    EXPECT_EQ(mine.HasPicture, made);
    const TArtistDBItem &listed = *FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(1))];
    EXPECT_EQ(listed.HasPicture, made);
    if (made) {
      EXPECT_EQ(listed.OriginalPicture(), file);
      const QString out = FModule->ExtractArtistPicture(1, folder + QStringLiteral("/out.jpg"));
      EXPECT_EQ(Identified(out), QStringLiteral("128x128"));
    }
  }
  // A bitmap header that claims 60000 x 60000 pixels is refused from its header.
  const QString hostile = folder + QStringLiteral("/hostile.bmp");
  WriteAll(hostile, ClaimingBitmapHeader(60000, 60000));
  const QByteArray before = stored();
  EXPECT_EQ(FModule->AddReplacePictureByArtistID(hostile, 1, nullptr, true), TAlbumPictureStore::TooLarge);
  EXPECT_EQ(stored(), before);
  // Overwrite off keeps the picture there; a missing artist or file changes nothing.
  const QString blue = WritePicture(folder, QStringLiteral("blue.png"), 50, 50, "PNG", Qt::blue);
  EXPECT_EQ(FModule->AddReplacePictureByArtistID(blue, 1, nullptr, false), TAlbumPictureStore::Kept);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(FModule->AddReplacePictureByArtistID(blue, 99, nullptr, true), TAlbumPictureStore::NoAlbum);
  EXPECT_EQ(FModule->AddReplacePictureByArtistID(folder + QStringLiteral("/none.png"), 1, nullptr, true),
            TAlbumPictureStore::Unreadable);

  // Extraction away from the 128-pixel size writes the stored JPEG as it is; at 128 a cached empty item means
  // no picture, whatever the database holds.
  TTavrinSession::GetInstance()->SetArtistThumbnailSize(96);
  const QString raw = FModule->ExtractArtistPicture(1, folder + QStringLiteral("/raw.jpg"));
  ASSERT_FALSE(raw.isEmpty());
  EXPECT_EQ(ReadAll(raw), before);
  TTavrinSession::GetInstance()->SetArtistThumbnailSize(128);
  FModule->Cache().AddItem(TTavrinImageCacheItem{1, 128, QImage()});
  EXPECT_TRUE(FModule->ExtractArtistPicture(1, folder + QStringLiteral("/none.jpg")).isEmpty());
  // Deleting clears the row and the listed item; the original file stays.
  FModule->DeletePictureByArtistID(1, nullptr);
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT HasPicture FROM tblArtists WHERE Artist_ID = 1")).isNull(), true);
  const TArtistDBItem &listed = *FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(1))];
  EXPECT_FALSE(listed.HasPicture);
  EXPECT_TRUE(listed.IsPictureEmpty);
  EXPECT_TRUE(QFile::exists(blue));
  EXPECT_TRUE(FModule->ExtractArtistPicture(1, folder + QStringLiteral("/gone.jpg")).isEmpty());
}

TEST(ArtistThumbnailCache, CapacityKeepsAScreenOfTiles)
{
  struct TCase
  {
    int Setting;
    QSize Desktop;
    int Expected;
  };
  const TCase cases[] = {
      {40, {1920, 1080}, 77},   // 11 x 7 tiles
      {100, {1920, 1080}, 100}, // the setting is larger
      {40, {3840, 1080}, 154},  // two screens side by side
      {40, {169, 143}, 40},     // not one whole tile
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(TArtistViewDataModule::CacheCapacity(c.Setting, c.Desktop), c.Expected);
  }
  TArtistViewDataModule module([] { return TConnectionLease(); });
  module.SetCacheSize(40, {1920, 1080});
  EXPECT_EQ(module.Cache().MaxCache(), 77);
}

// Each root as "CAPTION: artist ids" (ids sorted, captions upper-cased: the engines' collations order and case
// the rows differently), the roots sorted.
QStringList GroupLayout(const TArtistTreeModel &AModel)
{
  QStringList layout;
  for (int g = 0; g < AModel.rowCount(); ++g) {
    const QModelIndex group = AModel.index(g, 0);
    EXPECT_EQ(AModel.Node(group)->Kind, ankGroup);
    QList<int> ids;
    for (int a = 0; a < AModel.rowCount(group); ++a)
      ids << AModel.Artist(AModel.index(a, 0, group))->ArtistID;
    std::sort(ids.begin(), ids.end());
    QStringList names;
    for (int id : ids)
      names << QString::number(id);
    layout << AModel.Node(group)->Caption.toUpper() + QStringLiteral(": ") + names.join(QLatin1Char(','));
  }
  layout.sort();
  return layout;
}

// The children of a node as "caption (count)", sub-groups with their albums in brackets.
QString Children(TArtistTreeModel &AModel, const QModelIndex &AParent)
{
  if (AModel.canFetchMore(AParent))
    AModel.fetchMore(AParent);
  QStringList parts;
  for (int i = 0; i < AModel.rowCount(AParent); ++i) {
    const QModelIndex child = AModel.index(i, 0, AParent);
    const TArtistNodeData &node = *AModel.Node(child);
    QString part = node.Caption;
    if (node.Kind == ankSubGroup)
      part += QStringLiteral(" (%1) [%2]").arg(node.Count).arg(Children(AModel, child));
    parts << part;
  }
  return parts.join(QStringLiteral(", "));
}

TEST_P(ArtistViewData, GroupedLists)
{
  MakeLibrary();
  AddArtist(9, QStringLiteral("Zed"), QString(), false, 2);
  AddAlbum(16, QStringLiteral("Zed Live"), QStringLiteral("Zed"));
  AddTrack(9, 16, QStringLiteral("Rock"));
  AddTrack(1, 10, QStringLiteral("Rock"));  // Abba in two genres
  struct TCase
  {
    const char *Name;
    TArtistBrowserTemplateRecord Template;
    TArtistListOptions Options;
    QStringList Expected;
    TSQLCondition Filter = {};
  };
  const TArtistListOptions flat{false, false, kTranslatedVarious};
  const TCase cases[] = {
      // "zappa" and "Zed": first letters differing in case share a group; the artist of subtracks only opens none.
      {"first letter",
       {QStringLiteral("1"), true, {}, false},
       flat,
       {"A: 1", "M: 3", "T: 2", "V: 6", "Z: 5,9", "\u00c4: 4"}},
      {"first letter descending",
       {QStringLiteral("1"), false, {}, false},
       flat,
       {"A: 1", "M: 3", "T: 2", "V: 6", "Z: 5,9", "\u00c4: 4"}},
      // Artists without a country stay, under an empty caption.
      {"country", {QStringLiteral("2"), true, {}, false}, flat, {": 2,3,5,6", "DEUTSCHLAND: 4", "SVERIGE: 1,9"}},
      // An artist in two genres is in both; the subtrack's artist is in none.
      {"genre",
       {QStringLiteral("6"), false, {}, false},
       flat,
       {"JAZZ: 3", "POP: 1,6", "PUNK: 4", "ROCK: 1,2,5,9"}},
      {"album artists by first letter",
       {QStringLiteral("1"), true, {}, false},
       {true, false, kTranslatedVarious},
       {"A: 1", "T: 2", "Z: 9", "\u00c4: 4"}},
      {"filtered genre", {QStringLiteral("6"), true, {}, false},
       flat, {"ROCK: 1,2,5,9"}, TSQLCondition(QStringLiteral("tblDetail.genre = ?"), {QStringLiteral("Rock")})},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TArtistTreeModel model(*FModule);
    model.Build(c.Filter, c.Template, c.Options);
    // The tester walks the built tree, fetching too.
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(GroupLayout(model), c.Expected);
    if (TArtistBrowserTemplateSQL::GroupingOf(c.Template) == agFirstLetter) {
      // Letters ascend whatever the direction (it orders the artists inside a letter).
      QStringList letters;
      for (int g = 0; g < model.rowCount(); ++g)
        if (QStringLiteral("AMTV").contains(model.Node(model.index(g, 0))->Caption))
          letters << model.Node(model.index(g, 0))->Caption;
      EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end())) << letters.join(QLatin1Char(',')).toStdString();
    }
  }

  // Kind 0 lists the artists flat, in the data module's order.
  TArtistTreeModel model(*FModule);
  model.Build({}, {}, {false, true, kTranslatedVarious});
  const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 7);
  for (int i = 0; i < model.rowCount(); ++i)
    EXPECT_EQ(model.Node(model.index(i, 0))->ItemIndex, i);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("\u00c4rzte"));
  EXPECT_TRUE(model.hasChildren(model.index(1, 0)));
}

TEST_P(ArtistViewData, ExpandingAnArtist)
{
  MakeLibrary();
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Releasetype = 2, ReleaseYear = 1969 WHERE Album_ID = 11"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Releasetype = 2, ReleaseYear = 1965 WHERE Album_ID = 12"));
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Releasetype = 14, ReleaseYear = 1965 WHERE Album_ID = 10"));
  AddTrack(1, 10, QStringLiteral("Rock"));
  // The tracks carry their album's release type and year, as the library update writes them.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET Releasetype = (SELECT Releasetype FROM tblAlbums WHERE "
                               "tblAlbums.Album_ID = tblDetail.album_id), RelYear = (SELECT ReleaseYear FROM tblAlbums "
                               "WHERE tblAlbums.Album_ID = tblDetail.album_id)"));
  const QString releaseType2 = AlbumReleaseTypeName(2);
  struct TCase
  {
    const char *Name;
    QString SubGrouping;
    bool AlbumArtists;
    int Artist;
    QString Expected;
  };
  const TCase cases[] = {
      {"albums", QString(), false, 2, QStringLiteral("Abbey Road, Help!")},
      {"albums of both kinds", QString(), false, 1, QStringLiteral("Arrival, Sampler")},
      // In album-artist mode only the albums the artist is the album artist of.
      {"own albums", QString(), true, 1, QStringLiteral("Arrival")},
      {"release year", QStringLiteral("2"), false, 2, QStringLiteral("1965 (1) [Help!], 1969 (1) [Abbey Road]")},
      {"genre", QStringLiteral("3"), false, 1, QStringLiteral("Pop (2) [Arrival, Sampler], Rock (1) [Arrival]")},
      {"release type", QStringLiteral("1"), false, 2, releaseType2 + QStringLiteral(" (2) [Abbey Road, Help!]")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TArtistTreeModel model(*FModule);
    model.Build({}, {QString(), false, c.SubGrouping, true}, {c.AlbumArtists, false, kTranslatedVarious});
    const QModelIndex artist = model.index(FModule->FindViewItemIndexByArtistID(c.Artist), 0);
    ASSERT_TRUE(model.canFetchMore(artist));
    EXPECT_TRUE(model.hasChildren(artist));
    EXPECT_EQ(Children(model, artist), c.Expected);
    EXPECT_FALSE(model.canFetchMore(artist));
    // The tester walks the tree, fetching the other artists too.
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistViewData, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
