#include "browser/albums/AlbumDetailsFileList.h"

#include "browser/AlbumPlaylistMenuProbe.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/UserFolders.h"
#include "platform_ado/AdoTestEngines.h"
#include "tracklists/TrackListTestDoubles.h"
#include "ui/dragdrop/DragTypes.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::TestTranslation;
using namespace tavrin::test;

namespace {

std::shared_ptr<TKVXTrack> DetailsTrack(int AID, int AAlbumID, const char *AAlbum)
{
  auto track = std::make_shared<TKVXTrack>();
  track->ID = AID;
  track->Album_ID = AAlbumID;
  track->SetAlbum(QString::fromUtf8(AAlbum));
  track->SetTitle(QStringLiteral("Song %1").arg(AID));
  track->SetPath(QStringLiteral("/music/%1").arg(AAlbumID));
  track->SetFileName(QStringLiteral("%1.mp3").arg(AID));
  track->iLength = 100;
  track->Size = 1 << 20;
  return track;
}

} // namespace

TEST(AlbumDetailsRows, OneRowPerRunOfAdjacentTracksOfAnAlbum)
{
  std::map<int32_t, std::shared_ptr<TKVXTrack>> tracks;
  for (const auto &[id, album] : std::vector<std::pair<int, int>>{{1, 10}, {2, 10}, {3, 20}, {4, 10}, {6, 20}})
    tracks[id] = DetailsTrack(id, album, album == 10 ? "Ten" : "Twenty");
  const auto find = [&](int32_t AID) -> const TKVXTrack * {
    const auto it = tracks.find(AID);
    return it == tracks.end() ? nullptr : it->second.get();
  };
  // Track 5 is not in the cache: it makes no row and does not split album 20's run.
  const std::vector<TAlbumDetailsNode> rows = BuildAlbumDetailsRows({1, 2, 3, 4, 5, 6}, find);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Tracks, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(rows[1].Tracks, (std::vector<int32_t>{3}));
  EXPECT_EQ(rows[2].Tracks, (std::vector<int32_t>{4}));
  EXPECT_EQ(rows[3].Tracks, (std::vector<int32_t>{6}));
  EXPECT_EQ(rows[0].Album, "Ten");
  EXPECT_TRUE(BuildAlbumDetailsRows({}, find).empty());
}

TEST(AlbumDetailsRows, HeightsLinksAndTrackLines)
{
  const struct
  {
    int Tracks;
    bool Expanded;
    bool CanExpand;
    int Height;
    int Shown;
  } cases[] = {{7, false, false, 140, 7}, {7, true, false, 140, 7}, {8, false, true, 140, 7},
               {8, true, true, 8 * 16 + 24, 8}, {2, false, false, 140, 2}, {30, true, true, 30 * 16 + 24, 30}};
  for (const auto &c : cases) {
    TAlbumDetailsNode node;
    node.Tracks.assign(size_t(c.Tracks), 1);
    node.Expanded = c.Expanded;
    EXPECT_EQ(node.CanExpand(), c.CanExpand) << c.Tracks;
    EXPECT_EQ(node.Height(), c.Height) << c.Tracks << c.Expanded;
    EXPECT_EQ(node.ShownTracks(), c.Shown) << c.Tracks << c.Expanded;
  }
  // The line of a click, truncated toward zero: the 8 pixels above the first line hit it too.
  const std::pair<int, int> lines[] = {{0, 0}, {7, 0}, {8, 0}, {23, 0}, {24, 1}, {40, 2}, {-1, -1}};
  for (const auto &[y, line] : lines)
    EXPECT_EQ(AlbumDetailsTrackLineAt(y), line) << y;
}

class AlbumDetailsListTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetAutoExpandADView(false);
    TTavrinSession::GetInstance()->SetSelectAllTracks(false);
    // "Zebra" has eight tracks (ids 1..8), "Apple" two (9, 10).
    for (int id = 1; id <= 10; ++id)
      TDataCacheManager::GetInstance().Cache().Replace(DetailsTrack(id, id <= 8 ? 100 : 200, id <= 8 ? "Zebra" : "Apple"));
    for (const auto &[id, name, artist] : {std::tuple{100, "Zebra", "zoo band"}, std::tuple{200, "Apple", ""}}) {
      auto facts = std::make_unique<TKVXAlbumInformationItem>();
      facts->AlbumID = id;
      facts->Album = QString::fromUtf8(name);
      facts->AlbumArtist = QString::fromUtf8(artist);
      facts->AlbumLength = 600;
      facts->Size = 10;
      TAlbumInformationCache::GetInstance().AddItem(std::move(facts));
    }
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumDetailsFileList>(false, &FLoader);
    FView->resize(900, 600);
    FView->PopulateFromTracks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  }
  void TearDown() override
  {
    FView.reset();
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
  }
  TAlbumDetailsNode &Row(int ARow) { return *FView->Model()->Row(ARow); }
  std::vector<int32_t> Selected() { return FView->GetSelectedIDList(); }

  TThumbnailLoader FLoader;
  std::unique_ptr<TAlbumDetailsFileList> FView;
};

TEST_F(AlbumDetailsListTest, RowsSortedByAlbumWithTheirFacts)
{
  QAbstractItemModelTester tester(FView->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(FView->Model()->rowCount(), 2);
  EXPECT_EQ(Row(0).Album, "Apple");
  EXPECT_EQ(Row(0).AlbumArtist, Glo()->EmptyArtist()) << "an album without artist";
  EXPECT_EQ(Row(1).AlbumArtist, "Zoo band") << "its first letter upper-cased";
  EXPECT_EQ(FView->SelectedAlbumID(), 200) << "the first row is focused";
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Details - 2 albums, 00:20:00, 20 MB");
  EXPECT_EQ(FView->GetDistinctAlbumIDs(), (QList<int>{200, 100}));
  // The default columns: a missing template file never gives an empty view.
  FView->LoadColumns(QStringLiteral("/nonexistent/AlbumDetails.xml"));
  ASSERT_GE(FView->Model()->columnCount(), 3);
  EXPECT_EQ(FView->Model()->ColumnKey(0), "cn_albumart");
  EXPECT_EQ(FView->Model()->ColumnKey(1), "cn_albuminfo");
  EXPECT_EQ(FView->ExpandTextColumn(), 2);
}

// A favourite flag set while the rows are shown reaches the rows the cast names at once; a cast that names no
// albums (a picture cached) leaves the rows' facts as they were.
TEST_F(AlbumDetailsListTest, TheFavouriteFlagOfANamedAlbumReachesItsRowAtOnce)
{
  ASSERT_EQ(FView->Model()->rowCount(), 2);
  TAlbumInformationCache &albums = TAlbumInformationCache::GetInstance();
  for (const int id : {100, 200}) {
    std::unique_ptr<TKVXAlbumInformationItem> facts = albums.CloneItem(id);
    facts->IsFavourite = true;
    albums.AddItem(std::move(facts));
  }
  FView->OnTavrinEvent(albAlbumCached, -1, nullptr);
  EXPECT_FALSE(Row(0).IsFavourite);
  EXPECT_FALSE(Row(1).IsFavourite);
  FView->OnTavrinEvent(albAlbumCached, QVariant::fromValue(QList<int>{100}), nullptr);
  EXPECT_FALSE(Row(0).IsFavourite) << "Apple was not named";
  EXPECT_TRUE(Row(1).IsFavourite);
}

TEST_F(AlbumDetailsListTest, ClicksSelectTracksByTheirLines)
{
  FView->Tree()->setCurrentIndex(FView->Model()->index(1, 0));
  FView->ClickTrack(1, 8 + 16 * 2 + 3, Qt::NoModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3}));
  EXPECT_EQ(FView->SelectedFilename(), "/music/100/3.mp3");
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Details - 1 of 8 tracks selected, 00:01:40, 1.00 MB");
  FView->ClickTrack(1, 8 + 16 * 5, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 5, 6}));
  FView->ClickTrack(1, 8 + 16 * 4, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 6}));
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Details - 3 of 8 tracks selected, 00:05:00, 3.00 MB");
  // The expand link sits on the eighth line of a collapsed row: it selects nothing and opens the row.
  EXPECT_TRUE(FView->OnExpandLink(Row(1), 8 + 16 * 7 + 1));
  FView->ClickTrack(1, 8 + 16 * 7 + 1, Qt::NoModifier);
  EXPECT_TRUE(Row(1).Expanded);
  EXPECT_EQ(Row(1).Height(), 8 * 16 + 24);
  EXPECT_EQ(FView->Tree()->visualRect(FView->Model()->index(1, 0)).height(), 8 * 16 + 24);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 6}));
  // Now the eighth line is a track, the link is below it.
  FView->ClickTrack(1, 8 + 16 * 7 + 1, Qt::NoModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8}));
  // Below the last line the album's selection is cleared.
  FView->ClickTrack(1, 8 + 16 * 9 + 1, Qt::NoModifier);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(FView->SelectedDetailID(), -1);
  // A row of two tracks has no link: below its lines nothing is selected.
  FView->Tree()->setCurrentIndex(FView->Model()->index(0, 0));
  FView->ClickTrack(0, 8 + 16 * 3, Qt::NoModifier);
  EXPECT_TRUE(Selected().empty());
  // With none selected and "select all tracks" on, the album's tracks are the selection.
  TTavrinSession::GetInstance()->SetSelectAllTracks(true);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{9, 10}));
  TTavrinSession::GetInstance()->SetSelectAllTracks(false);
}

TEST_F(AlbumDetailsListTest, AlbumMenusAddToPlaylistTakesTheFocusedAlbumWhole)
{
  const TAlbumPlaylistMenuProbe probe(FView->AlbumMenu());
  EXPECT_EQ(probe.Parent, QStringLiteral("PlaylistsAlbumTBXSubmenuItem"));
  EXPECT_EQ(probe.NewAction, QStringLiteral("AddToNewPlaylistADAction"));
  ASSERT_TRUE(probe.Tracks);
  FView->Tree()->setCurrentIndex(FView->Model()->index(1, 0));
  FView->ClickTrack(1, 8 + 16 * 2 + 3, Qt::NoModifier);
  EXPECT_EQ(probe.Tracks(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the whole album, whatever is selected";
  FView->Tree()->setCurrentIndex(FView->Model()->index(0, 0));
  EXPECT_EQ(probe.Tracks(), (QList<int>{9, 10}));
}

TEST_F(AlbumDetailsListTest, ShiftClickWithoutFocusedTrackTogglesIt)
{
  FView->Tree()->setCurrentIndex(FView->Model()->index(1, 0));
  FView->ClickTrack(1, 8 + 16 * 1, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
}

TEST_F(AlbumDetailsListTest, PaintsTheReadyPictureAndTheTrackLines)
{
  QImage green(128, 128, QImage::Format_RGB32);
  green.fill(Qt::green);
  FLoader.Cache().AddItem(TTavrinImageCacheItem{100, 128, green});
  FView->show();
  const QRect picture = FView->Tree()->visualRect(FView->Model()->index(1, 0));
  const QImage shot = FView->Tree()->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(picture.left() + 4 + 64, picture.top() + 4 + 64), QColor(Qt::green));
  const QRect other = FView->Tree()->visualRect(FView->Model()->index(0, 0));
  EXPECT_NE(shot.pixelColor(other.left() + 4 + 64, other.top() + 4 + 64), QColor(Qt::green))
      << "an album whose picture is on its way shows none";
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), 0);
}

TEST_F(AlbumDetailsListTest, MenusBySpotAndTrackSelections)
{
  FView->show();
  FView->Tree()->setCurrentIndex(FView->Model()->index(1, 0));
  const QRect picture = FView->Tree()->visualRect(FView->Model()->index(1, 0));
  const QRect info = FView->Tree()->visualRect(FView->Model()->index(1, 1));
  const QRect track = FView->Tree()->visualRect(FView->Model()->index(1, 2));
  EXPECT_EQ(FView->MenuAt(picture.topLeft() + QPoint(60, 60)), FView->AlbumMenu()) << "the picture's square";
  EXPECT_EQ(FView->MenuAt(QPoint(picture.left() + 2, picture.bottom() - 2)), nullptr)
      << "beside the square " << picture.x() << "," << picture.y() << " " << picture.width() << "x" << picture.height();
  EXPECT_EQ(FView->MenuAt(info.center()), nullptr) << "the album's facts";
  EXPECT_EQ(FView->MenuAt(track.center()), FView->TrackMenu());

  // Track 5's file is gone; the selections act on the focused album only.
  auto gone = std::make_shared<TKVXTrack>(*TDataCacheManager::GetInstance().GetItemByKey(5));
  TDataCacheManager::GetInstance().Cache().Replace(gone);
  for (int id = 1; id <= 8; ++id) {
    auto t = std::make_shared<TKVXTrack>(*TDataCacheManager::GetInstance().GetItemByKey(id));
    t->FileExists = id != 5;
    TDataCacheManager::GetInstance().Cache().Replace(t);
  }
  FView->ClickTrack(1, 8 + 16 * 1, Qt::NoModifier);
  const struct
  {
    const char *Action;
    std::vector<int32_t> Selected;
  } cases[] = {{"SelectInvertedAction", {1, 3, 4, 5, 6, 7, 8}},
               {"SelectUnavailableAction", {5}},
               {"SelectAllAction", {1, 2, 3, 4, 5, 6, 7, 8}},
               {"SelectNoneAction", {}}};
  for (const auto &c : cases) {
    ASSERT_NE(FView->Action(QLatin1String(c.Action)), nullptr) << c.Action;
    FView->Action(QLatin1String(c.Action))->trigger();
    EXPECT_EQ(Selected(), c.Selected) << c.Action;
  }
  // The album menu's play-queue commands take the whole album.
  FView->Action(QStringLiteral("EnqueueLastAlbumAction"))->trigger();
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(FView->EnqueueIDList(), Selected());
  FView->Action(QStringLiteral("SelectNoneAction"))->trigger();
  EXPECT_EQ(FView->EnqueueIDList(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "none selected: the album";
}

// Pictures dropped on an album row, on a file database: one picture file (a BMP too) becomes the album's JPEG, as
// ImageMagick reads it; two files, a file that is no picture and albums dragged from the album browser change
// nothing; picture data goes through a JPEG of our own.
TEST_F(AlbumDetailsListTest, ADroppedPictureBecomesTheAlbumsJpeg)
{
  if (!HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "no ImageMagick";
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, TotalItems) VALUES (100, 'Zebra', 8)"));
  TAlbumViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  const QString dropFolder = MakeTempDir(QStringLiteral("placed"));
  TrackListPictureCommands commands(dtAccess, db.Params(), dropFolder);
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumDetailsFileList>(false, &FLoader, &module);
  view->PopulateFromTracks({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(view->Model()->rowCount(), 1);
  QSignalSpy dropped(view.get(), &TAlbumDetailsFileList::PictureDropped);
  const QString dir = MakeTempDir(QStringLiteral("drop"));
  QImage picture(200, 150, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 40));
  ASSERT_TRUE(picture.save(dir + QStringLiteral("/cover.bmp"), "BMP"));
  ASSERT_TRUE(picture.save(dir + QStringLiteral("/back.png"), "PNG"));
  WriteAll(dir + QStringLiteral("/notes.txt"), "not a picture");
  const auto stored = [&] {
    return con.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = 100")).toByteArray();
  };
  const auto files = [&](const QStringList &ANames) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &name : ANames)
      urls << QUrl::fromLocalFile(dir + QLatin1Char('/') + name);
    data->setUrls(urls);
    return data;
  };
  EXPECT_FALSE(view->DropOnAlbum(0, *files({QStringLiteral("cover.bmp"), QStringLiteral("back.png")})));
  EXPECT_FALSE(view->DropOnAlbum(0, *files({QStringLiteral("notes.txt")})));
  QMimeData albums;
  albums.setData(QLatin1String(TAlbumTreeModel::kAlbumMimeType), "100");
  EXPECT_FALSE(view->DropOnAlbum(0, albums));
  EXPECT_TRUE(stored().isEmpty()) << "nothing stored yet";

  // Stored by the command module's picture command on its worker: the bitmap turned into a JPEG first.
  ASSERT_TRUE(view->DropOnAlbum(0, *files({QStringLiteral("cover.bmp")})));
  ASSERT_TRUE(dropped.wait(20000));
  EXPECT_EQ(dropped.takeFirst().at(0).toInt(), 100);
  const QString out = dir + QStringLiteral("/stored.jpg");
  WriteAll(out, stored());
  QByteArray format;
  ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), out}, &format), 0);
  EXPECT_EQ(format, "JPEG");
  EXPECT_TRUE(con.Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id = 100"))
                  .toString()
                  .endsWith(QStringLiteral(".jpg")));

  // Picture data: stored as well, from the copy placed by the drop rules (the JPEG of ours removed).
  QMimeData data;
  QImage green(120, 120, QImage::Format_RGB32);
  green.fill(Qt::green);
  data.setImageData(green);
  ASSERT_TRUE(view->DropOnAlbum(0, data));
  ASSERT_TRUE(dropped.wait(20000));
  WriteAll(out, stored());
  QImage back(out);
  ASSERT_FALSE(back.isNull());
  EXPECT_GT(back.pixelColor(back.width() / 2, back.height() / 2).green(), 200);
  EXPECT_TRUE(con.Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id = 100"))
                  .toString()
                  .startsWith(dropFolder + QLatin1Char('/')));
  EXPECT_TRUE(QDir(TempFolder()).entryList({QStringLiteral("album-drop-*")}).isEmpty()) << "the JPEG of ours is gone";
}

// Albums whose facts are not cached: read on a worker through a connection of its own, the rows coming when they
// are in; an album the read does not find shows without its facts.
TEST_F(AlbumDetailsListTest, FactsNotCachedAreReadOnAWorker)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems) "
                             "VALUES (200, 'Apple', 'orchard', 2)"));
  TAlbumInformationCache::GetInstance().ClearCache();
  TAlbumViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  TWorkerConnectionProbe probe;
  module.SetWorkerConnection(probe.To(db.Params()));
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumDetailsFileList>(false, &FLoader, &module);
  QSignalSpy shown(view.get(), &TAlbumDetailsFileList::RowsShown);
  view->PopulateFromTracks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(view->Model()->rowCount(), 0) << "the rows wait for the facts";
  ASSERT_TRUE(shown.wait(10000));
  ASSERT_EQ(view->Model()->rowCount(), 2);
  QStringList artists;
  for (const TAlbumDetailsNode &row : view->Model()->Rows())
    artists << row.Album + QLatin1Char('/') + row.AlbumArtist;
  artists.sort();
  EXPECT_EQ(artists, (QStringList{QStringLiteral("Apple/Orchard"), QStringLiteral("Zebra/") + Glo()->EmptyArtist()}));
  EXPECT_EQ(probe.Opened.load(), 1);
  EXPECT_EQ(probe.OpenedOnMain.load(), 0);
}

TEST_F(AlbumDetailsListTest, HeaderClicksOrderAlbumsOrTheirTracks)
{
  const auto albums = [&] {
    QStringList names;
    for (const TAlbumDetailsNode &row : FView->Model()->Rows())
      names << row.Album;
    return names;
  };
  const int title = [&] {
    for (int c = 0; c < FView->Model()->columnCount(); ++c)
      if (FView->Model()->ColumnKey(c) == QLatin1String("cn_title"))
        return c;
    return -1;
  }();
  ASSERT_GE(title, 0);
  // The picture, info and album columns order the albums by title; the same column again, the other way round.
  EXPECT_EQ(albums(), (QStringList{"Apple", "Zebra"}));
  FView->SortByColumn(0);
  EXPECT_EQ(albums(), (QStringList{"Apple", "Zebra"}));
  FView->SortByColumn(0);
  EXPECT_EQ(albums(), (QStringList{"Zebra", "Apple"}));
  EXPECT_EQ(FView->Tree()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  FView->SortByColumn(1);
  EXPECT_EQ(albums(), (QStringList{"Apple", "Zebra"})) << "another album column starts ascending";
  // A track column: the tracks within each album, the albums in title order.
  FView->SortByColumn(title);
  FView->SortByColumn(title);
  EXPECT_EQ(albums(), (QStringList{"Apple", "Zebra"}));
  EXPECT_EQ(FView->Model()->Rows()[0].Tracks, (std::vector<int32_t>{10, 9}));
  EXPECT_EQ(FView->Model()->Rows()[1].Tracks, (std::vector<int32_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  // A double click does not sort.
  FView->HeaderClicked(0);
  EXPECT_TRUE(FView->SortPending());
  Q_EMIT FView->Tree()->header()->sectionDoubleClicked(0);
  EXPECT_FALSE(FView->SortPending());
}

// What the play queue is asked for when the album details' tracks were dropped on it.
class TInsertRecorder : public IPlayQueueContext
{
public:
  int InsertTracksAfter(const QList<int> &AIDs, int AIndex) override
  {
    Inserted.push_back({AIDs, AIndex});
    return 0;
  }
  std::vector<std::pair<QList<int>, int>> Inserted;
};

// A drag from the album details: over a track line the selected tracks of the album (the session tells the
// other views by DraggingAlbumDetails), over the picture the album itself (DraggingAlbum), nothing without a
// selected track; a press and a move start it and its end clears both flags. When the queue tells the row the
// tracks were dropped on, the selected ones go in after it.
TEST_F(AlbumDetailsListTest, ADragCarriesTheSelectedTracksOrTheAlbumAndTheQueueGetsTheTracks)
{
  FView->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FView.get()));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  int albumColumn = -1, trackColumn = -1;
  for (int c = 0; c < FView->Model()->columnCount(); ++c) {
    const QString key = FView->Model()->ColumnKey(c);
    if (key == QLatin1String("cn_albumart") && albumColumn < 0)
      albumColumn = c;
    else if (key == QLatin1String("cn_title") && trackColumn < 0)
      trackColumn = c;
  }
  ASSERT_GE(albumColumn, 0);
  ASSERT_GE(trackColumn, 0);
  const auto at = [&](int AColumn) { return FView->Tree()->visualRect(FView->Model()->index(1, AColumn)).center(); };
  FView->Tree()->setCurrentIndex(FView->Model()->index(1, 0));
  EXPECT_EQ(FView->DragData(at(trackColumn)), nullptr) << "no track selected";
  FView->ClickTrack(1, 8 + 16 * 2 + 3, Qt::NoModifier);
  FView->ClickTrack(1, 8 + 16 * 3 + 3, Qt::ControlModifier);
  ASSERT_EQ(Selected(), (std::vector<int32_t>{3, 4}));

  std::unique_ptr<QMimeData> tracks = FView->DragData(at(trackColumn));
  ASSERT_NE(tracks, nullptr);
  const std::optional<TTrackDrag> drag = TTrackMimeData::Read(tracks.get());
  ASSERT_TRUE(drag.has_value());
  ASSERT_EQ(drag->Tracks.size(), 2u);
  EXPECT_EQ(drag->Tracks[0].DetailID, 3);
  EXPECT_EQ(drag->Tracks[1].Filename, QStringLiteral("/music/100/4.mp3"));
  EXPECT_EQ(tracks->urls().size(), 2);
  EXPECT_TRUE(session.DraggingAlbumDetails());
  EXPECT_FALSE(session.DraggingAlbum());

  std::unique_ptr<QMimeData> album = FView->DragData(at(albumColumn));
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->data(QLatin1String(kAlbumIDsMimeType)), QByteArray("100"));
  EXPECT_TRUE(session.DraggingAlbum());
  EXPECT_FALSE(session.DraggingAlbumDetails());

  // As Qt delivers a drag start: a press on a track line, then a move with the button down; the drag ran (here
  // the platform ends it at once) and took the press: the release selects no other track.
  QWidget *viewport = FView->Tree()->viewport();
  const QPoint press = at(trackColumn);
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
  QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(30, 0)), viewport->mapToGlobal(QPointF(press + QPoint(30, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4}));
  EXPECT_FALSE(session.DraggingAlbum() || session.DraggingAlbumDetails()) << "the drag's end clears the flags";

  TInsertRecorder queue;
  TViewContextRegistration registration(QLatin1String(PlayQueueContextName), queue);
  FView->OnTavrinEvent(albdetDropFiles, 4, nullptr);
  ASSERT_EQ(queue.Inserted.size(), 1u);
  EXPECT_EQ(queue.Inserted[0].first, (QList<int>{3, 4}));
  EXPECT_EQ(queue.Inserted[0].second, 4);
}
