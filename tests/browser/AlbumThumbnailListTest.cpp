/*
 * Tests the album thumbnail view on three levels: the functions that cut an album list into groups
 * and place the hover buttons, the grid over a bare model, and the whole view. The view takes its
 * albums from the tracks loaded in the active tree and their facts from process-wide caches, which
 * the fixture clears before and after each test. Facts missing from the cache are read through a
 * data module on a worker, and the AlbumsShown signal tells when the grid is filled. Tests that
 * need a database build a second view with a module of its own, over the fixture's tree and
 * loader.
 */
#include "browser/albums/ThumbnailBrowserFileList.h"

#include "browser/albums/AlbumViewDataModule.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/VTManager.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/TrackDataCache.h"
#include "tracklists/TrackListTestDoubles.h"
#include "browser/albums/AlbumHoverCommands.h"
#include "platform_ado/AdoTestEngines.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::TestTranslation;
using namespace tavrin::test;

namespace {

// Each album is 600 seconds long, has a size of 50 and holds two tracks, so the totals in the
// title line can be worked out by counting albums. Year and release type 0 and an empty publisher
// mean the value is not known.
std::unique_ptr<TKVXAlbumInformationItem> ThumbAlbum(int AID, const char *AArtist, const char *AAlbum, int AYear = 0,
                                                     int AReleaseType = 0, const char *APublisher = "")
{
  auto a = std::make_unique<TKVXAlbumInformationItem>();
  a->AlbumID = AID;
  a->AlbumArtist = QString::fromUtf8(AArtist);
  a->Album = QString::fromUtf8(AAlbum);
  a->ReleaseYear = AYear;
  a->ReleaseType = quint8(AReleaseType);
  a->Publisher = QString::fromUtf8(APublisher);
  a->AlbumLength = 600;
  a->Size = 50;
  a->TotalItems = 2;
  return a;
}

// Writes each group as caption:first row x count, so a whole grouping compares as one line:
// "Z:3x1" is one album, at row 3, under the caption Z.
QString GroupsText(const std::vector<TThumbnailGroup> &AGroups)
{
  QStringList parts;
  for (const TThumbnailGroup &g : AGroups)
    parts << QStringLiteral("%1:%2x%3").arg(g.Caption).arg(g.First).arg(g.Count);
  return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(AlbumThumbnailGroups, FollowRunsOfEqualKeysInListOrder)
{
  // Owns the albums, while the functions under test get plain pointers to them. A change made
  // through owned later, such as the rating below, is therefore seen without building the second
  // list again.
  std::vector<std::unique_ptr<TKVXAlbumInformationItem>> owned;
  owned.push_back(ThumbAlbum(1, "Abba", "Gold", 1992, 3, "Polar"));
  owned.push_back(ThumbAlbum(2, "Aerosmith", "Toys", 1975, 3, "Columbia"));
  owned.push_back(ThumbAlbum(3, "", "", 1975, 0, ""));
  owned.push_back(ThumbAlbum(4, "ZZ Top", "Eliminator", 1983, 1, "Warner"));
  owned.push_back(ThumbAlbum(5, "Alice", "Again", 1992, 1, "Polar"));
  std::vector<const TKVXAlbumInformationItem *> albums;
  for (const auto &a : owned)
    albums.push_back(a.get());
  const TTavrinTranslationEngine &tr = TestTranslation();
  // The text numbers run one ahead of the stored release types: type 3 has text 4, type 0 has text
  // 1 and type 1 has text 2.
  const QString album = tr.ReleaseTypeString(4), empty = tr.ReleaseTypeString(1), single = tr.ReleaseTypeString(2);
  // Groups are runs in list order, not a sorted set. By year, rows 1 and 2 share 1975 and make
  // "1975:1x2", while 1992 at rows 0 and 4 gives two groups. Empty values get an "Undefined"
  // caption of their own.
  const struct
  {
    TThumbnailGroupingField Field;
    QString Expected;
  } cases[] = {
      {tgfUngrouped, QString()},
      // The first letter groups; equal letters apart make groups of their own.
      {tgfArtist, "A:0x2 Undefined Artist:2x1 Z:3x1 A:4x1"},
      {tgfAlbum, "G:0x1 T:1x1 Undefined Album:2x1 E:3x1 A:4x1"},
      {tgfReleaseYear, "1992:0x1 1975:1x2 1983:3x1 1992:4x1"},
      {tgfPublisher, "Polar:0x1 Columbia:1x1 Undefined Publisher:2x1 Warner:3x1 Polar:4x1"},
      {tgfReleaseType, QStringLiteral("%1:0x2 %2:2x1 %3:3x2").arg(album, empty, single)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GroupsText(BuildThumbnailGroups(albums, c.Field, tr)), c.Expected) << int(c.Field);
  // Rating groups show their picture alone: the 1..10 step of the stored rating.
  owned[0]->Rating = 255;
  // Only the first album is rated: 255 is the top step, 10. The other four have no rating and fall
  // together into one group with picture 0.
  const std::vector<TThumbnailGroup> ratings = BuildThumbnailGroups(albums, tgfRating, tr);
  ASSERT_EQ(ratings.size(), 2u);
  EXPECT_EQ(ratings[0].Image, 10);
  EXPECT_TRUE(ratings[0].Caption.isEmpty());
  EXPECT_EQ(ratings[1].Image, 0);
}

TEST(AlbumThumbnailGroups, HoverCommandSettingsAndSquares)
{
  // A part that is no number becomes 0 and keeps its place, so the commands after it don't move to
  // another square; blanks around a number are ignored. An empty setting gives an empty list, not
  // a single 0.
  const struct
  {
    const char *Setting;
    QList<int> Commands;
  } cases[] = {{"1,4,6,7", {1, 4, 6, 7}}, {"1,2", {1, 2}}, {"99", {99}}, {"x, 3", {0, 3}}, {"", {}}};
  for (const auto &c : cases)
    EXPECT_EQ(ParseHoverCommands(QString::fromLatin1(c.Setting)), c.Commands) << c.Setting;
  const QList<QRect> squares = HoverCommandSquares(QPoint(30, 110), 17, 6);
  ASSERT_EQ(squares.size(), 4) << "four buttons at most";
  // The fourth square starts at 30 + 3 * 17 = 81. A step of 17 with squares of 16 leaves one pixel
  // between neighbours.
  EXPECT_EQ(squares[3], QRect(81, 110, 16, 16));
  // The squares start at x = 30, 47, 64 and 81. The point at 48 is in the second one and so means
  // the second command, 4; the one at 65 is in the third, for which the list has no entry.
  EXPECT_EQ(HoverCommandAt({1, 4}, squares, QPoint(48, 111)), ahcAddPicture);
  EXPECT_EQ(HoverCommandAt({1, 4}, squares, QPoint(65, 111)), ahcUndefined) << "no command in the third square";
  EXPECT_EQ(HoverCommandAt({99}, squares, QPoint(31, 111)), ahcUndefined) << "an unknown number does nothing";
}

TEST(AlbumThumbnailGrid, LaysOutBandsAndCellsAndPaintsOnlyWhatShows)
{
  TThumbnailAlbumModel model;
  std::vector<std::unique_ptr<TKVXAlbumInformationItem>> owned;
  std::vector<const TKVXAlbumInformationItem *> albums;
  for (int i = 0; i < 40; ++i) {
    owned.push_back(ThumbAlbum(i + 1, "A", "B"));
    albums.push_back(owned.back().get());
  }
  model.SetAlbums(albums);
  // Watches the model from here on and stops the test run if it breaks the rules of Qt's item
  // models.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  TThumbnailGrid grid;
  grid.setModel(&model);
  // Frame and scroll bar are added on top, so about 350 pixels remain for cells: three columns of
  // 100 and an empty strip at the right, which the point at x = 320 checks.
  grid.resize(350 + grid.frameWidth() * 2 + grid.verticalScrollBar()->sizeHint().width(), 400);
  grid.SetCellSize(QSize(100, 120));
  grid.SetGroups({TThumbnailGroup{0, 4, "x", "x"}, TThumbnailGroup{4, 36, "y", "y"}});
  grid.show();
  ASSERT_EQ(grid.Columns(), 3);
  // Group two starts below group one's band and two lines of cells.
  EXPECT_EQ(grid.CellRect(4), QRect(0, 24 + 2 * 120 + 24, 100, 120));
  // Row 8 is the fifth album of group two: second line, second column. Its top is 24 + 240 + 24 +
  // 120 = 408.
  EXPECT_EQ(grid.CellRect(8), QRect(100, 24 + 2 * 120 + 24 + 120, 100, 120));
  // Finding a cell's place and finding the cell at a place must undo each other, also for row 20,
  // which lies far below the visible part.
  for (int row : {0, 3, 4, 8, 20})
    EXPECT_EQ(grid.indexAt(grid.visualRect(model.index(row, 0)).center()).row(), row);
  EXPECT_FALSE(grid.indexAt(QPoint(10, 5)).isValid()) << "a band holds no album";
  EXPECT_FALSE(grid.indexAt(QPoint(320, 30)).isValid()) << "right of the last column";
  EXPECT_FALSE(grid.indexAt(QPoint(150, 24 + 120 + 60)).isValid()) << "the empty place after group one";
  // Only the cells in the window are painted.
  const std::vector<int> shown = grid.RowsIn(grid.viewport()->rect());
  // A loose upper limit. In a window of 400 pixels the lines starting at 24, 144 and 288 show,
  // while the one at 408 is already outside, so about seven of the forty rows are expected.
  EXPECT_LE(shown.size(), 12u);
  EXPECT_EQ(shown.front(), 0);
  grid.scrollTo(model.index(39, 0));
  // The last cell must be in view as a whole, not just touch the edge.
  EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(model.index(39, 0))));
  EXPECT_EQ(grid.RowsIn(grid.viewport()->rect()).back(), 39);
  // Collapsed groups keep their bands only.
  grid.SetAllGroupsExpanded(false);
  // A row in a collapsed group has no place at all, which a null rectangle tells.
  EXPECT_TRUE(grid.CellRect(5).isNull());
  // Two bands of 24 pixels fit the window, so nothing is left to scroll, although the grid stood
  // at its end just before.
  EXPECT_EQ(grid.verticalScrollBar()->maximum(), 0);
}

// Builds a view over three albums, 11, 12 and 13, with two tracks each. All facts are cached, so a
// fill needs neither a database nor a worker unless a test removes some.
class AlbumThumbnailListTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
    // The grouping lives in the session and in the stored preferences. A header click changes the
    // preferences, so both are set back or one test's grouping would reach the next.
    TTavrinSession::GetInstance()->SetThumbnailGrouping(tgfUngrouped);
    Glo()->Reg()->SetPREFS_ThumbnailGrouping(0);
    TTavrinSession::GetInstance()->SetThumbnailModeSize(128);
    TVTManager::GetInstance().SetActiveTree(&FTree);
    // Three albums of two tracks each; their facts are in the album cache already.
    int id = 1;
    // The elements of a braced list are const, so these albums can't be moved out of it. They
    // serve as patterns, and the cache gets a new album built from each one below.
    for (const auto &a : {ThumbAlbum(11, "Blue Artist", "Blue", 2001, 3), ThumbAlbum(12, "Red Artist", "Red", 1999),
                          ThumbAlbum(13, "Green Artist", "Green")}) {
      for (int t = 0; t < 2; ++t) {
        auto track = std::make_shared<TKVXTrack>();
        track->ID = id;
        track->Album_ID = a->AlbumID;
        track->SetAlbum(a->Album);
        track->SetPath(QStringLiteral("/music"));
        track->SetFileName(QStringLiteral("%1.mp3").arg(id));
        TDataCacheManager::GetInstance().Cache().Replace(track);
        // The tree holds just the track number; everything else about the track comes from the
        // cache filled above. Numbers run on over the albums: 1 and 2 belong to album 11, 3 and 4
        // to album 12, 5 and 6 to album 13.
        FTree.Model.AddNode(TTrackNodeModel::kNoNode, tnkTrack, id++);
      }
      TAlbumInformationCache::GetInstance().AddItem(ThumbAlbum(a->AlbumID, a->AlbumArtist.toUtf8().constData(),
                                                               a->Album.toUtf8().constData(), a->ReleaseYear,
                                                               a->ReleaseType));
    }
    // Marks the album list as out of date, so that the next PopulateAlbumView builds it from the
    // tree just filled.
    TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TThumbnailBrowserFileList>(false, &FLoader);
    FView->resize(560, 420);
  }
  void TearDown() override
  {
    // The view goes first, while the tree and the loader it works with still exist. The manager
    // must then forget the tree, which is a member here and would leave it with a dangling
    // pointer.
    FView.reset();
    TVTManager::GetInstance().ForgetTree(&FTree);
    TDataCacheManager::GetInstance().ClearCache();
    TAlbumInformationCache::GetInstance().ClearCache();
  }
  // Rows change with order and grouping, so tests look an album up by its id just before they use
  // the row. -1 when it is not listed. It searches FView only, not a second view built in a test.
  int RowOf(int AAlbumID) const
  {
    for (int r = 0; r < FView->AlbumModel()->rowCount(); ++r)
      if (FView->AlbumModel()->Album(r)->AlbumID == AAlbumID)
        return r;
    return -1;
  }

  // Tree and loader are declared before the view, so they are also destroyed after it.
  TrackListTestTree FTree;
  TThumbnailLoader FLoader;
  std::unique_ptr<TThumbnailBrowserFileList> FView;
};

TEST_F(AlbumThumbnailListTest, FillsFromTheTrackListWithTheAlbumsFacts)
{
  FView->PopulateAlbumView(true);
  ASSERT_EQ(FView->AlbumModel()->rowCount(), 3);
  EXPECT_EQ(FView->AlbumModel()->Album(0)->Album, "Blue") << "album order by default";
  // The text is "artist - album (year)"; without a year, as for album 13, the brackets are left
  // out.
  EXPECT_EQ(FView->AlbumModel()->data(FView->AlbumModel()->index(0, 0)).toString(), "Blue Artist - Blue (2001)");
  EXPECT_EQ(FView->AlbumModel()->data(FView->AlbumModel()->index(1, 0)).toString(), "Green Artist - Green");
  // Ungrouped is still one group, holding all albums, whose band has no height; the list of groups
  // is not empty.
  EXPECT_TRUE(FView->Grid()->Groups().size() == 1 && FView->Grid()->BandHeight() == 0) << "ungrouped";
  // 3 * 600 seconds make 00:30:00 and 3 * 50 make 150 MB.
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Thumbnails - 3 albums, 00:30:00, 150 MB");

  // Grouped by artist from the header: the groups follow the artists' order; a second click turns it round.
  FView->Header()->setSortIndicator(0, Qt::AscendingOrder);
  // The click passes only the column, so the direction has to be set on the header's sort
  // indicator beforehand.
  FView->HeaderClicked(0);
  EXPECT_EQ(GroupsText(FView->Grid()->Groups()), "B:0x1 G:1x1 R:2x1");
  FView->Header()->setSortIndicator(0, Qt::DescendingOrder);
  FView->HeaderClicked(0);
  EXPECT_EQ(GroupsText(FView->Grid()->Groups()), "R:0x1 G:1x1 B:2x1");
  EXPECT_EQ(Glo()->Reg()->PREFS_ThumbnailGrouping(), int(tgfArtist));

  // Selecting an album selects its loaded tracks; the title line tells of it.
  const int red = RowOf(12);
  FView->Grid()->selectionModel()->select(FView->AlbumModel()->index(red, 0), QItemSelectionModel::ClearAndSelect);
  // The selection is in terms of tracks: album 12 stands for tracks 3 and 4, and the file name
  // below is that of the first of them.
  EXPECT_EQ(FView->GetSelectedIDList(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(FView->SelectedAlbumID(), 12);
  EXPECT_EQ(FView->SelectedFilename(), "/music/3.mp3");
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Thumbnails - 1 of 3 albums selected: 2 tracks, 00:10:00, 50 MB");
  FView->Grid()->selectionModel()->select(FView->AlbumModel()->index(RowOf(11), 0), QItemSelectionModel::Select);
  // Select adds to the selection where ClearAndSelect replaced it, so two albums count: 20 minutes
  // and 100 MB. The number of tracks is given for a single selected album only.
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), "Album Thumbnails - 2 of 3 albums selected, 00:20:00, 100 MB");
}

TEST_F(AlbumThumbnailListTest, PaintsReadyPicturesAndOnlyTheFrameOfOnesOnTheirWay)
{
  // Album 11's thumbnail is ready (pure red); 12 is known to have none; 13 is on its way.
  QImage red(128, 128, QImage::Format_RGB32);
  red.fill(Qt::red);
  FLoader.Cache().AddItem(TTavrinImageCacheItem{11, 128, red});
  // A null image is an answer too: it records that the album has no picture. Album 13 has no entry
  // at all, which means its picture must still be loaded.
  FLoader.Cache().AddItem(TTavrinImageCacheItem{12, 128, QImage()});
  FView->PopulateAlbumView(true);
  FView->show();
  const QImage shot = FView->Grid()->viewport()->grab().toImage();
  // Samples the middle of the cell's width, 80 pixels below its top, a point well inside a picture
  // of 128 pixels. The grab and visualRect both use the viewport's coordinates.
  const auto centre = [&](int AAlbumID) {
    const QRect cell = FView->Grid()->visualRect(FView->AlbumModel()->index(RowOf(AAlbumID), 0));
    return shot.pixelColor(cell.x() + cell.width() / 2, cell.y() + 8 + 72);
  };
  EXPECT_EQ(centre(11), QColor(Qt::red));
  EXPECT_NE(centre(12), QColor(Qt::red));
  EXPECT_NE(centre(13), QColor(Qt::red));
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), 0) << "the main thread decodes no picture";

  // At 64 pixels the cells are smaller: the same picture is asked for at that size.
  FView->SetPictureSize(64);
  // A cell is the picture size plus 32 in width and plus 58 in height: 64 gives 96 x 122 and 128
  // gives 160 x 186.
  EXPECT_EQ(FView->Grid()->CellSize(), QSize(96, 122));
  EXPECT_EQ(TTavrinSession::GetInstance()->ThumbnailModeSize(), 64);
  EXPECT_EQ(TThumbnailBrowserFileList::CellSizeFor(96), QSize(128, 154));
  EXPECT_EQ(TThumbnailBrowserFileList::CellSizeFor(128), QSize(160, 186));
  FView->SetPictureSize(128);
}

// An album whose facts are not cached yet: they are read on a worker through a connection of its own, and the grid
// fills when they are in.
TEST_F(AlbumThumbnailListTest, FactsNotCachedAreReadOnAWorker)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  // The row differs on purpose from the facts SetUp cached (Blue Artist, 2001), so the text
  // checked below can only come from the database.
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, ReleaseYear, TotalItems) "
                             "VALUES (11, 'Blue', 'Cobalt', 1987, 2)"));
  // Only album 11 is taken out. One album without facts is enough to hold back the whole grid,
  // which stays empty although 12 and 13 are cached.
  TAlbumInformationCache::GetInstance().RemoveItemsFromCache(TIntegerList{11});
  TAlbumViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  TWorkerConnectionProbe probe;
  // The probe counts the connections opened, and separately those opened on the main thread, which
  // must remain at zero.
  module.SetWorkerConnection(probe.To(db.Params()));
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TThumbnailBrowserFileList>(false, &FLoader, &module);
  view->resize(560, 420);
  // Set up before the fill so that no signal is missed; the second fill below emits it within the
  // call, and there is no wait for it.
  QSignalSpy shown(view.get(), &TThumbnailBrowserFileList::AlbumsShown);
  view->PopulateAlbumView(true);
  EXPECT_EQ(view->AlbumModel()->rowCount(), 0) << "the grid waits for the facts";
  ASSERT_TRUE(shown.wait(10000));
  ASSERT_EQ(view->AlbumModel()->rowCount(), 3);
  QStringList texts;
  for (int r = 0; r < 3; ++r)
    texts << view->AlbumModel()->data(view->AlbumModel()->index(r, 0)).toString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Cobalt - Blue (1987)"))) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(probe.Opened.load(), 1);
  EXPECT_EQ(probe.OpenedOnMain.load(), 0);
  // Everything cached now: the grid fills at once.
  shown.clear();
  TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
  view->PopulateAlbumView(true);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(view->AlbumModel()->rowCount(), 3);
  // Still the one connection from the first fill: the facts read then were put into the cache.
  EXPECT_EQ(probe.Opened.load(), 1);
}

// A picture file dropped on a cell: the album under it takes it, the others keep what they had. (Qt hands a drop
// only to the target of a running drag, so the grid's own drop goes by the cell under the point, as here.)
TEST_F(AlbumThumbnailListTest, APictureDroppedOnACellBecomesItsAlbums)
{
  TTestDatabase db(TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
  con.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, TotalItems) VALUES (11, 'Blue', 2), (12, 'Red', 2)"));
  TAlbumViewDataModule module([&con] { return TConnectionLease::Borrow(&con); });
  const QString dropFolder = MakeTempDir(QStringLiteral("placed"));
  // Not named again, but it has to live to the end of the test: the dropped picture is stored by
  // its command.
  TrackListPictureCommands commands(dtAccess, db.Params(), dropFolder);
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TThumbnailBrowserFileList>(false, &FLoader, &module);
  view->resize(560, 420);
  view->PopulateAlbumView(true);
  view->show();
  QSignalSpy dropped(view.get(), &TThumbnailBrowserFileList::PictureDropped);
  const QString file = MakeTempDir(QStringLiteral("thumbdrop")) + QStringLiteral("/cover.png");
  QImage cover(90, 90, QImage::Format_RGB32);
  cover.fill(Qt::blue);
  // Saved as PNG, so the JPEG start bytes found in the database later show that the picture was
  // converted and not copied.
  ASSERT_TRUE(cover.save(file, "PNG"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(file)});
  // AcceptsDrop is a function that may be unset, so it is tested before it is called.
  ASSERT_TRUE(view->Grid()->acceptDrops() && view->Grid()->AcceptsDrop && view->Grid()->AcceptsDrop(data));
  // A point on no cell answers false without calling Drop, just as a drop beside the albums should
  // change nothing.
  const auto drop = [&](const QPoint &AAt) {
    const QModelIndex at = view->Grid()->indexAt(AAt);
    return at.isValid() && view->Grid()->Drop(at.row(), data);
  };
  const auto picture = [&](int AID) {
    return con.Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE album_id = ?"), {AID}).toByteArray();
  };
  // Three cells of 160 pixels fill a single line at the top left, so the bottom right corner is on
  // no album.
  EXPECT_FALSE(drop(QPoint(view->Grid()->viewport()->width() - 5, view->Grid()->viewport()->height() - 5)));
  EXPECT_TRUE(picture(11).isEmpty() && picture(12).isEmpty());
  int red = -1;
  for (int r = 0; r < view->AlbumModel()->rowCount(); ++r)
    if (view->AlbumModel()->Album(r)->AlbumID == 12)
      red = r;
  ASSERT_GE(red, 0);
  // True means only that the drop was taken. The picture is stored later, so the database may be
  // read only after PictureDropped has come.
  ASSERT_TRUE(drop(view->Grid()->visualRect(view->AlbumModel()->index(red, 0)).center()));
  ASSERT_TRUE(dropped.wait(20000));  // stored by the command module's picture command on its worker
  EXPECT_EQ(dropped.takeFirst().at(0).toInt(), 12);
  EXPECT_TRUE(picture(12).startsWith("\xFF\xD8")) << "a JPEG";
  EXPECT_TRUE(picture(11).isEmpty());
}
