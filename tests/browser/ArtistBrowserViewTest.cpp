// The artist browser over a small library on the file database and on MariaDB: the list read on the worker's own
// connection and grouped by first letter, each node kind's hand-over condition run as the track list runs it,
// expansion into albums and release-type sub-groups, incremental search, and the pictures painted from the
// thumbnail worker (none decoded in the main thread); the tile's lines at each size; the grouping dialog; the
// filter's toggles.

#include "browser/BrowserTestSupport.h"
#include "browser/QueueRecorder.h"
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/artists/ArtistBrowserFrame.h"
#include "browser/artists/ArtistFilterFrame.h"
#include "browser/artists/ArtistGroupingForm.h"
#include "browser/artists/ArtistHintWindow.h"
#include "browser/artists/ArtistItemDelegate.h"
#include "browser/artists/ArtistTreeModel.h"
#include "browser/artists/ArtistViewDataModule.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "browser/summary/SummaryItems.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/events/TrackListRequest.h"
#include "core/global/ActiveViewQueries.h"
#include "core/global/Z9DataTypes.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseSchema.h"
#include "database/cache/SQLDetailIDCache.h"
#include "foundation/IntegerList.h"
#include "query/QueryTestLibrary.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "ui/pictures/TavrinImageCacheController.h"
#include "viewkit/artists/ArtistInfoEditor.h"
#include "viewkit/database/DatabaseTrackListSQL.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

namespace tavrin::test {
namespace {

class ArtistBrowserView : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TTavrinTranslationEngine::SetInstance(&TestTranslation());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetDBE_ARTBPictureFilter(QStringLiteral("0\r\n0\r\n0\r\n0"));
    reg.SetDBE_ArtistViewFilterLibraryID(-1);
    reg.SetDBE_ArtistViewFilterVolumeID(-1);
    reg.SetArtistBrowserFilterVolumes(QString());
    reg.SetDBE_ApplyARBFilterToFileList(true);
    reg.SetStoredArtistBrowserID(-1);
    reg.SetArtistBrowserShowChecks(false);
    reg.SetArtistBrowserShowTooltips(false);
    TTavrinSession::GetInstance()->SetUseSortOrder(false);
    TTavrinSession::GetInstance()->SetArtistAlbumArtistMode(false);
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FEngine = DatabaseTypeOf(GetParam());
    schema::CreateSchema(*FCon, FEngine, schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc')"));
    // id, name, person, picture
    AddArtist(1, "Abba", false, Qt::red);
    AddArtist(2, "abc", false, QColor());
    AddArtist(3, "The Beatles", false, Qt::blue);
    AddArtist(4, "Bj\u00f6rk", true, QColor());
    // id, name, artist, release type
    AddAlbum(10, "Arrival", 2);
    AddAlbum(11, "Voulez-Vous", 0);
    AddAlbum(12, "Help!", 2);
    AddAlbum(13, "Debut", 2);
    AddAlbum(14, "Lexicon", 2);
    FTracks[1] = {AddTrack(1, 10, 2), AddTrack(1, 10, 2), AddTrack(1, 11, 0)};
    FTracks[2] = {AddTrack(2, 14, 2)};
    FTracks[3] = {AddTrack(3, 12, 2)};
    FTracks[4] = {AddTrack(4, 13, 2)};
    const TAdoConnectParams params = FDb->Params();
    FModule = std::make_unique<TArtistViewDataModule>(
        [this] { return TConnectionLease::Borrow(FCon.get()); },
        [this, params] {
          if (QThread::currentThread() == qApp->thread())
            ++FOpenedOnMain;
          return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
        });
    FModule->SetWorkerConnection([this, params] {
      if (QThread::currentThread() == qApp->thread())
        ++FOpenedOnMain;
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
    });
    FTemplateFile = TArtistBrowserTemplate::GetFilename();
    QFile::remove(FTemplateFile);
  }
  void TearDown() override
  {
    FModule.reset();
    FCon.reset();
    FDb.reset();
    if (!FTemplateFile.isEmpty())
      QFile::remove(FTemplateFile);
  }

  void AddArtist(int AID, const char *AName, bool APerson, QColor APicture)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, IsArtist, HasPicture, ArtistPicture) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {AID, QString::fromUtf8(AName), APerson ? 1 : 0, APicture.isValid() ? QVariant(1) : QVariant(),
                   APicture.isValid() ? QVariant(ColourJpeg(APicture, 128)) : QVariant(QMetaType(QMetaType::QByteArray))});
  }
  void AddAlbum(int AID, const char *AName, int AReleaseType)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, Releasetype) "
                                 "VALUES (?, ?, '', 1, ?)"),
                  {AID, QLatin1String(AName), AReleaseType});
  }
  qint64 AddTrack(int AArtistID, int AAlbumID, int AReleaseType)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, current_track, "
                                 "ReleaseType) VALUES (1, ?, ?, ?, ?, ?)"),
                  {FMusicDir.path(), QStringLiteral("%1.mp3").arg(++FTrack), AAlbumID, FTrack, AReleaseType});
    const qint64 detail = FCon->LastInsertId();
    FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) "
                                 "VALUES (?, ?, '', 0)"),
                  {AArtistID, detail});
    return detail;
  }
  // The tracks the track list shows for a handed-over condition.
  QList<qint64> TracksOf(const TSQLCondition &AWhere)
  {
    const TSQLCondition sql =
        DatabaseTrackListSQL::BuildStatement(AWhere, {}, false, DatabaseTrackListSQL::kCDTrackOrder, FEngine).Full;
    QList<qint64> ids;
    FCon->ReadRows(sql.SQL, sql.Values, [&ids](const TAdoRow &ARow) {
      ids << ARow.Int64(0);
      return true;
    });
    return ids;
  }
  std::unique_ptr<TArtistBrowserFrame> ShownView()
  {
    auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TArtistBrowserFrame>(false, FModule.get());
    QSignalSpy shown(view.get(), &TArtistBrowserFrame::ArtistListShown);
    view->resize(420, 600);
    view->show();
    view->RefreshAction();
    EXPECT_TRUE(shown.wait(10000));
    return view;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TArtistViewDataModule> FModule;
  TDatabaseType FEngine = dtAccess;
  QString FTemplateFile;
  std::map<int, QList<qint64>> FTracks;
  std::atomic<int> FOpenedOnMain{0};
  int FTrack = 0;
  // The tracks' folder (empty: a test makes the files it needs on disc).
  QTemporaryDir FMusicDir;
};

TEST_P(ArtistBrowserView, GroupedListHandsEachNodeKindOver)
{
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("1"), true, QStringLiteral("0"), true}));
  auto view = ShownView();
  // The tester fetches artists' albums from its own reset handler, where it counts insertions as faults: it
  // watches this list, not the rebuilds below.
  auto tester = std::make_unique<QAbstractItemModelTester>(view->Model(),
                                                           QAbstractItemModelTester::FailureReportingMode::Warning);
  TArtistTreeModel &model = *view->Model();
  TBrowserCastRecorder recorder(artSelectArtist);
  // First letters differing in case share their group.
  QStringList groups;
  for (int r = 0; r < model.rowCount(); ++r) {
    const QModelIndex group = model.index(r, 0);
    QStringList names;
    for (int c = 0; c < model.rowCount(group); ++c)
      names << model.index(c, 0, group).data().toString();
    groups << group.data().toString().toUpper() + QStringLiteral(": ") + names.join(u',');
  }
  EXPECT_EQ(groups, (QStringList{QStringLiteral("A: Abba,abc"), QStringLiteral("B: Bj\u00f6rk"),
                                 QStringLiteral("T: The Beatles")}));
  EXPECT_EQ(view->ShownItemCount(), 4);
  EXPECT_EQ(FOpenedOnMain.load(), 0) << "the list and pictures are read off the main thread";

  // An artist: its tracks; the same artist again hands nothing over.
  const QModelIndex abba = model.index(0, 0, model.index(0, 0));
  view->Tree()->setCurrentIndex(abba);
  ASSERT_EQ(recorder.Selected.size(), 1);
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1]);
  EXPECT_EQ(view->SelectedArtist(), QStringLiteral("Abba"));
  ASSERT_TRUE(view->SelectArtistByID(1, false));
  EXPECT_EQ(recorder.Selected.size(), 1);
  // Shown again after another view filled the track list: the highlighted artist's tracks once more.
  view->ShowView();
  ASSERT_EQ(recorder.Selected.size(), 2);
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1]);
  // Its albums, and an album's tracks.
  view->Tree()->expand(abba);
  ASSERT_EQ(model.rowCount(abba), 2);
  EXPECT_EQ(model.index(0, 0, abba).data().toString(), QStringLiteral("Arrival"));
  view->Tree()->setCurrentIndex(model.index(0, 0, abba));
  EXPECT_EQ(view->SelectedAlbumID(), 10);
  EXPECT_EQ(view->GetSelectedItem(), nullptr);
  ASSERT_NE(view->GetSelectedItemEx(), nullptr);
  EXPECT_EQ(view->GetSelectedItemEx()->ArtistID, 1);
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1].mid(0, 2));
  // A group hands nothing over.
  const int before = int(recorder.Selected.size());
  view->Tree()->setCurrentIndex(model.index(1, 0));
  EXPECT_EQ(recorder.Selected.size(), before);

  // Sub-grouped by release type: the sub-group's tracks, and an album's under its sub-group.
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("0"), true, QStringLiteral("1"), true}));
  tester.reset();
  QSignalSpy shown(view.get(), &TArtistBrowserFrame::ArtistListShown);
  view->ApplyTemplate(FTemplateFile);
  ASSERT_TRUE(shown.wait(10000));
  const QModelIndex flatAbba = model.IndexOfArtist(1);
  ASSERT_TRUE(flatAbba.isValid());
  EXPECT_FALSE(flatAbba.parent().isValid());
  // The view lays the new list out first: the expansion reads the albums then.
  view->Tree()->expand(flatAbba);
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount(flatAbba) == 2; }, 5000));
  ASSERT_EQ(model.rowCount(flatAbba), 2);
  QStringList subGroups;
  for (int r = 0; r < 2; ++r)
    subGroups << model.index(r, 0, flatAbba).data(TArtistTreeModel::KeyRole).toString();
  EXPECT_EQ(subGroups, (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
  const QModelIndex albums = model.index(1, 0, flatAbba);
  view->Tree()->setCurrentIndex(albums);
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1].mid(0, 2));
  ASSERT_EQ(model.rowCount(albums), 1);
  view->Tree()->setCurrentIndex(model.index(0, 0, albums));
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1].mid(0, 2));
  const QModelIndex noType = model.index(0, 0, flatAbba);
  view->Tree()->setCurrentIndex(model.index(0, 0, noType));
  EXPECT_EQ(TracksOf(recorder.Selected.back()), FTracks[1].mid(2, 1));

  // Incremental search over the artists' names.
  view->Tree()->keyboardSearch(QStringLiteral("bj"));
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->ArtistID, 4);
  // Find Artist: forward from the focused one, around nothing.
  EXPECT_TRUE(view->FindArtist(QStringLiteral("b"), true, true));
  EXPECT_EQ(view->GetSelectedItem()->ArtistID, 1);
  EXPECT_TRUE(view->FindArtist(QStringLiteral("B"), true, false));
  EXPECT_EQ(view->GetSelectedItem()->ArtistID, 2);
  EXPECT_FALSE(view->FindArtist(QStringLiteral("zzz"), true, true));

  // The artist focused when the view goes is focused in the next one's first list.
  view.reset();
  EXPECT_EQ(Glo()->Reg()->StoredArtistBrowserID(), 2);
  auto next = ShownView();
  ASSERT_NE(next->GetSelectedItem(), nullptr);
  EXPECT_EQ(next->GetSelectedItem()->ArtistID, 2);
}

TEST_P(ArtistBrowserView, PicturesComeFromTheWorker)
{
  Glo()->Reg()->SetPREFS_ArtistPICSize(64);
  auto view = ShownView();
  const int before = TThumbnailLoader::MainThreadDecodes();
  view->Tree()->viewport()->repaint();
  TThumbnailLoader &loader = FModule->Thumbnails();
  // Two artists have a picture; the others never ask.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loader.Cache().PictureCount() == 2 && loader.WaitIdle(10); }, 20000));
  EXPECT_EQ(loader.Cache().Count(), 2);
  QApplication::processEvents();
  const QImage shot = view->Tree()->viewport()->grab().toImage();
  const auto pictureAt = [&](int AArtistID) {
    const QRect row = view->Tree()->visualRect(view->Model()->IndexOfArtist(AArtistID));
    return shot.pixelColor(row.left() + 32, row.top() + 4 + 32);
  };
  EXPECT_GT(pictureAt(1).red(), 200) << "Abba's red picture";
  EXPECT_GT(pictureAt(3).blue(), 200) << "The Beatles' blue picture";
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), before) << "no picture decoded in the main thread";
  EXPECT_EQ(view->Tree()->visualRect(view->Model()->IndexOfArtist(1)).height(), 64 + 8);

  // Every tile size: the row's height and the picture in its square, decoded at that size by the worker.
  for (const int size : {32, 96, 128, 64}) {
    SCOPED_TRACE(size);
    view->SetPictureSize(size);
    view->Tree()->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.Thumbnail(1, size) && loader.Thumbnail(3, size); }, 20000));
    QApplication::processEvents();
    const QImage tiles = view->Tree()->viewport()->grab().toImage();
    const QRect row = view->Tree()->visualRect(view->Model()->IndexOfArtist(1));
    EXPECT_EQ(row.height(), size + 8);
    EXPECT_GT(tiles.pixelColor(row.left() + size / 2, row.top() + 4 + size / 2).red(), 200);
    EXPECT_LT(tiles.pixelColor(row.left() + size / 2, row.top() + 4 + size / 2).blue(), 60);
  }
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), before);

  // The hint, when hints are on: the picture at 128 pixels from the worker too, and the tile's lines.
  Glo()->Reg()->SetArtistBrowserShowTooltips(false);
  const QPoint abba = view->Tree()->visualRect(view->Model()->IndexOfArtist(1)).center();
  EXPECT_FALSE(view->ShowHintAt(abba));
  Glo()->Reg()->SetArtistBrowserShowTooltips(true);
  ASSERT_TRUE(view->ShowHintAt(abba));
  TArtistHintWindow &hint = *view->Hint();
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.size(), QSize(408, 136));
  EXPECT_EQ(hint.ArtistID(), 1);
  EXPECT_EQ(hint.Lines().size(), 5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return loader.Thumbnail(1, 128) != nullptr; }, 20000));
  const QImage drawn = hint.grab().toImage();
  EXPECT_GT(drawn.pixelColor(4 + 64, 4 + 64).red(), 200) << "Abba's red picture in the hint";
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), before);
  Glo()->Reg()->SetArtistBrowserShowTooltips(false);
  EXPECT_EQ(FOpenedOnMain.load(), 0);
}

// The play-queue commands hand over each node kind's tracks in disc and track order; a picture file dropped on a
// tile is stored as JPEG, two files are ignored; a removed picture and a mark are written and shown.
TEST_P(ArtistBrowserView, CommandsEnqueueStorePicturesAndMark)
{
  Glo()->Reg()->SetPREFS_ArtistPICSize(96);
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("0"), true, QStringLiteral("1"), true}));
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  std::vector<std::vector<int32_t>> enqueued;
  std::optional<TQueueRecorder> queueRecorder;
  queueRecorder.emplace([&enqueued](const std::vector<int32_t> &AIDs, TAlbumEnqueueKind) { enqueued.push_back(AIDs); });
  const auto tracks = [this](int AArtist, int AFrom, int ACount) {
    std::vector<int32_t> ids;
    for (qint64 id : FTracks[AArtist].mid(AFrom, ACount))
      ids.push_back(int32_t(id));
    return ids;
  };
  const QModelIndex abba = model.IndexOfArtist(1);
  view->Tree()->setCurrentIndex(abba);
  view->Action(QStringLiteral("PlayArtistAction"))->trigger();
  view->Tree()->expand(abba);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(abba) == 2; }, 5000));
  const QModelIndex albums = model.index(1, 0, abba);  // release type 2
  view->Tree()->setCurrentIndex(albums);
  view->Action(QStringLiteral("EnqueueNextArtistAction"))->trigger();
  view->Tree()->setCurrentIndex(model.index(0, 0, model.index(0, 0, abba)));  // the album without release type
  view->Action(QStringLiteral("EnqueueLastArtistAction"))->trigger();
  queueRecorder.reset();
  ASSERT_EQ(enqueued.size(), 3u);
  EXPECT_EQ(enqueued[0], tracks(1, 0, 3));
  EXPECT_EQ(enqueued[1], tracks(1, 0, 2));
  EXPECT_EQ(enqueued[2], tracks(1, 2, 1));

  // The first hover icon of a tile (Enqueue and Play by default) enqueues its artist.
  queueRecorder.emplace([&enqueued](const std::vector<int32_t> &AIDs, TAlbumEnqueueKind) { enqueued.push_back(AIDs); });
  const QRect beatles = view->Tree()->visualRect(model.IndexOfArtist(3));
  const QRect icon = TArtistItemDelegate::HoverIconRects(beatles, 96).front();
  // The tile under the pointer is drawn hot, with its icons; without hover events on the viewport it never was.
  QWidget *viewport = view->Tree()->viewport();
  QTest::mouseMove(viewport, QPoint(viewport->width() - 2, viewport->height() - 2));
  QCoreApplication::processEvents();
  const QImage cold = viewport->grab(beatles).toImage();
  QTest::mouseMove(viewport, beatles.center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewport->grab(beatles).toImage() != cold; }, 2000));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, icon.center());
  queueRecorder.reset();
  ASSERT_EQ(enqueued.size(), 4u);
  EXPECT_EQ(enqueued.back(), tracks(3, 0, 1));
  EXPECT_EQ(view->GetSelectedItem()->ArtistID, 3);

  // Check boxes: the selection commands, the checked artists browsed together and enqueued artist by artist.
  view->SelectArtists(TArtistBrowserFrame::asStartingWith, QStringLiteral("b"));
  EXPECT_TRUE(Glo()->Reg()->ArtistBrowserShowChecks());
  EXPECT_EQ(model.CheckedArtists(), QList<int>{4});
  view->SelectArtists(TArtistBrowserFrame::asContaining, QStringLiteral("B"));
  EXPECT_EQ(model.CheckedArtists(), (QList<int>{1, 2, 4, 3}));
  view->SelectArtists(TArtistBrowserFrame::asWithPictures);
  EXPECT_EQ(model.CheckedArtists(), (QList<int>{1, 3}));
  EXPECT_EQ(model.data(model.IndexOfArtist(3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  view->SelectArtists(TArtistBrowserFrame::asInvert);
  EXPECT_EQ(model.CheckedArtists(), (QList<int>{2, 4}));
  TBrowserCastRecorder multiple(artShowMultipleArtists);
  view->BrowseSelectedArtists();
  ASSERT_EQ(multiple.Selected.size(), 1);
  QList<qint64> expected = FTracks[2] + FTracks[4];
  std::sort(expected.begin(), expected.end());
  QList<qint64> browsed = TracksOf(multiple.Selected.back());
  std::sort(browsed.begin(), browsed.end());
  EXPECT_EQ(browsed, expected);
  queueRecorder.emplace([&enqueued](const std::vector<int32_t> &AIDs, TAlbumEnqueueKind) { enqueued.push_back(AIDs); });
  view->Action(QStringLiteral("EnqueueLastArtistAction"))->trigger();
  queueRecorder.reset();
  std::vector<int32_t> both = tracks(2, 0, 1);
  const std::vector<int32_t> fourth = tracks(4, 0, 1);
  both.insert(both.end(), fourth.begin(), fourth.end());
  EXPECT_EQ(enqueued.back(), both);
  view->SelectArtists(TArtistBrowserFrame::asNone);
  EXPECT_FALSE(model.AnyChecked());
  view->BrowseSelectedArtists();
  EXPECT_EQ(multiple.Clears, 1);
  Glo()->Reg()->SetArtistBrowserShowChecks(false);

  // Drops onto Björk's tile.
  const QString folder = MakeTempDir(QStringLiteral("artistdrop"));
  const QString green = WritePicture(folder, QStringLiteral("green.png"), 300, 200, "PNG", Qt::green);
  const QString other = WritePicture(folder, QStringLiteral("other.png"), 300, 200, "PNG", Qt::yellow);
  const QRect bjork = view->Tree()->visualRect(model.IndexOfArtist(4));
  const auto picture = [this](int AID) {
    return FCon->Scalar(QStringLiteral("SELECT ArtistPicture FROM tblArtists WHERE Artist_ID = ?"), {AID}).toByteArray();
  };
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(green), QUrl::fromLocalFile(other)});
  EXPECT_FALSE(view->DropPicture(bjork.center(), two));
  EXPECT_TRUE(picture(4).isEmpty());
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(green)});
  EXPECT_TRUE(view->DropPicture(bjork.center(), one));
  const QImage stored = QImage::fromData(picture(4), "JPEG");
  EXPECT_EQ(stored.size(), QSize(128, 128));
  EXPECT_GT(stored.pixelColor(64, 64).green(), 200);
  EXPECT_TRUE(FModule->ViewItemList()[size_t(FModule->FindViewItemIndexByArtistID(4))]->HasPicture);

  // Remove and mark.
  view->RemovePicture(4);
  EXPECT_TRUE(picture(4).isEmpty());
  view->Tree()->setCurrentIndex(model.IndexOfArtist(1));
  view->MarkFocused(true);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT IsArtist FROM tblArtists WHERE Artist_ID = 1")).toInt(), 1);
  EXPECT_TRUE(view->GetSelectedItem()->IsArtist);
  // Favourites: the focused artist, then the checked ones.
  const auto favourite = [this](int AID) {
    return FCon->Scalar(QStringLiteral("SELECT isfavourite FROM tblArtists WHERE Artist_ID = ?"), {AID}).toInt() == 1;
  };
  // The music explorer reads its favourites nodes again: the cached id lists go.
  TSQLDetailIDCacheClass &idCache = TSQLDetailIDCacheClass::GetInstance();
  idCache.AddToCache(QStringLiteral("SELECT detail_id FROM favourites"), TIntegerList{1});
  view->SetFavourite(true);
  EXPECT_EQ(idCache.Count(), 0);
  EXPECT_TRUE(favourite(1));
  EXPECT_TRUE(view->GetSelectedItem()->IsFavourite);
  // The checked artists: the command asks first, and "No" changes nothing.
  DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("Artist Browser Multi Mode Operation"), true);
  QStringList asked;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  const auto noInterceptor = qScopeGuard([] { SetMessageInterceptor({}); });
  view->SelectArtists(TArtistBrowserFrame::asAll);
  view->SetFavourite(false);
  EXPECT_TRUE(favourite(1));
  answer = mrYes;
  view->SetFavourite(false);
  EXPECT_EQ(asked.size(), 2);
  for (int id = 1; id <= 4; ++id)
    EXPECT_FALSE(favourite(id)) << id;
  EXPECT_FALSE(view->GetSelectedItem()->IsFavourite);
  Glo()->Reg()->SetArtistBrowserShowChecks(false);
}

TEST_P(ArtistBrowserView, ValuesAndDroppedTracksGoToTheArtistsFiles)
{
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("0"), true, QStringLiteral("1"), true}));
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  auto recorder = std::make_shared<TFieldChangeRecorder>();
  recorder->Install();
  QStringList asked;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  const auto restore = qScopeGuard([] {
    TFieldChangeRecorder::Remove();
    SetMessageInterceptor({});
    Glo()->Reg()->SetArtistBrowserShowChecks(false);
  });

  // The focused artist's tracks, then its album's, each value in the scale the tags keep; a sub-group gives none.
  const QModelIndex abba = model.IndexOfArtist(1);
  view->Tree()->setCurrentIndex(abba);
  view->SetValueExecute(TArtistBrowserFrame::avRating, 8);
  view->Tree()->expand(abba);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(abba) == 2; }, 5000));
  const QModelIndex noType = model.index(0, 0, abba);
  view->Tree()->expand(noType);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(noType) == 1; }, 5000));
  view->Tree()->setCurrentIndex(model.index(0, 0, noType));  // Voulez-Vous
  view->SetValueExecute(TArtistBrowserFrame::avReleaseType, 13);
  view->Tree()->setCurrentIndex(noType);
  view->SetValueExecute(TArtistBrowserFrame::avQuality, 3);
  ASSERT_EQ(recorder->Changes.size(), 2u);
  EXPECT_EQ(recorder->Changes[0].Type, tctRating);
  EXPECT_EQ(recorder->Changes[0].Value.toInt(), 204);
  EXPECT_EQ(recorder->Changes[0].IDs, FTracks[1]);
  EXPECT_EQ(recorder->Changes[1].Type, tctReleaseType);
  EXPECT_EQ(recorder->Changes[1].Value.toInt(), 13);
  EXPECT_EQ(recorder->Changes[1].IDs, QList<qint64>{FTracks[1][2]});
  EXPECT_TRUE(asked.isEmpty()) << "no question without checked artists";

  // Checked artists: asked first; No stops, Yes writes every checked artist's tracks in tree order.
  view->SelectArtists(TArtistBrowserFrame::asContaining, QStringLiteral("B"));
  ASSERT_EQ(model.CheckedArtists(), (QList<int>{1, 2, 4, 3}));
  view->SetValueExecute(TArtistBrowserFrame::avPopularity, 8);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QStringLiteral("executed on the 4 selected artists"))) << qPrintable(asked[0]);
  EXPECT_EQ(recorder->Changes.size(), 2u);
  answer = mrYes;
  view->SetValueExecute(TArtistBrowserFrame::avPopularity, 8);
  ASSERT_EQ(recorder->Changes.size(), 3u);
  EXPECT_EQ(recorder->Changes[2].Type, tctObscure);
  EXPECT_EQ(recorder->Changes[2].Value.toInt(), int(TQWJClassHelper::UpsizeObscure(8)));
  EXPECT_EQ(recorder->Changes[2].IDs, FTracks[1] + FTracks[2] + FTracks[4] + FTracks[3]);
  view->SelectArtists(TArtistBrowserFrame::asNone);

  // Tracks dragged onto Björk's tile take her name through the command module's drop; a file the library does not
  // hold, or one gone from the disc, is left out, a drop beside the tiles changes nothing, and while files are
  // added the drop is refused with its message.
  TActionDataModule actions(view.get());
  TActionDataModule::SetInstance(&actions);
  const auto noActions = qScopeGuard([] {
    TActionDataModule::SetInstance(nullptr);
    TTavrinSession::GetInstance()->SetAddingFiles(false);
  });
  actions.SetTrackValueCommand([&](TTagChangeType AType, const QVariant &AValue, const QList<QPair<QString, int>> &ATracks) {
    QList<qint64> ids;
    for (const auto &track : ATracks)
      ids << track.second;
    recorder->Changes.push_back({AType, AValue, ids});
  });
  const auto fileOf = [&](qint64 AID) {
    return FMusicDir.path() + QLatin1Char('/') +
           FCon->Scalar(QStringLiteral("SELECT filename FROM tblDetail WHERE Detail_ID = ?"), {AID}).toString();
  };
  const QString abcFile = fileOf(FTracks[2][0]), goneFile = fileOf(FTracks[3][0]);
  QFile made(abcFile);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  const QRect bjork = view->Tree()->visualRect(model.IndexOfArtist(4));
  asked.clear();
  EXPECT_TRUE(view->DropTracks(bjork.center(), {abcFile, goneFile, QStringLiteral("/elsewhere/x.mp3")}));
  ASSERT_EQ(recorder->Changes.size(), 4u);
  EXPECT_EQ(recorder->Changes[3].Type, tctArtist);
  EXPECT_EQ(recorder->Changes[3].Value.toString(), QStringLiteral("Bj\u00f6rk"));
  EXPECT_EQ(recorder->Changes[3].IDs, FTracks[2]);
  EXPECT_FALSE(view->DropTracks(QPoint(5, view->Tree()->viewport()->height() - 2), {abcFile}));
  EXPECT_FALSE(view->DropTracks(bjork.center(), {QStringLiteral("/elsewhere/x.mp3")}));
  EXPECT_FALSE(view->DropTracks(bjork.center(), {goneFile}));
  EXPECT_TRUE(asked.isEmpty());
  TTavrinSession::GetInstance()->SetAddingFiles(true);
  EXPECT_FALSE(view->DropTracks(bjork.center(), {abcFile}));
  EXPECT_EQ(asked, QStringList{TTavrinTranslationEngine::GetInstance().ActionDMString(4)});
  EXPECT_EQ(recorder->Changes.size(), 4u);
}

// A right press on another node moves the focus and waits for the database track list to show its tracks
// before the menu opens; a track list that never reports, or a press that hands nothing over, opens it at once.
// The picture commands over checked artists ask once before they touch any of them: "No" leaves every artist as
// it was; the removal then asks its own question and, for the database alone, keeps the original files.
TEST_P(ArtistBrowserView, PictureCommandsOnCheckedArtistsAskFirst)
{
  auto view = ShownView();
  // The command module's statements run on the library's connection.
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TDatabaseType type = TDatabaseType(session.DatabaseType());
  const TAdoConnectParams params = session.ConnectionParams();
  session.SetDatabaseType(FEngine);
  session.SetConnectionParams(FDb->Params());
  TDatabaseCommandHelper::SetMainConnection(FCon.get());
  TActionDataModule actions(view.get());
  TActionDataModule::SetInstance(&actions);
  QStringList asked;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  const auto restore = qScopeGuard([&session, type, params] {
    TActionDataModule::SetInstance(nullptr);
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    session.SetDatabaseType(type);
    session.SetConnectionParams(params);
    SetMessageInterceptor({});
    Glo()->Reg()->SetArtistBrowserShowChecks(false);
  });
  DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("Artist Browser Multi Mode Operation"), true);
  int removalAsked = 0;
  actions.SetRemovePictureQuestion([&removalAsked](std::function<void(bool, bool)> AAnswer) {
    ++removalAsked;
    AAnswer(true, true);
  });
  const QString folder = MakeTempDir(QStringLiteral("artistoriginals"));
  const QString original = WritePicture(folder, QStringLiteral("abba.png"), 300, 300, "PNG", Qt::red);
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistPicturePath = ?"), {original});
  const auto pictures = [this] {
    return FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblArtists WHERE ArtistPicture IS NOT NULL")).toInt();
  };
  const int stored = pictures();
  ASSERT_GT(stored, 1);
  view->SelectArtists(TArtistBrowserFrame::asAll);
  ASSERT_EQ(view->Model()->CheckedArtists().size(), 4);
  const QString question = QStringLiteral("executed on the 4 selected artists");

  struct Step
  {
    const char *Label;
    int Answer;
    int Pictures, RemovalQuestions;
  } steps[] = {{"no: nothing removed", mrNo, stored, 0}, {"yes: every checked artist's picture", mrYes, 0, 1}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.Label);
    asked.clear();
    answer = step.Answer;
    view->Action(QStringLiteral("RemovePictureAction"))->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(question)) << qPrintable(asked[0]);
    EXPECT_EQ(pictures(), step.Pictures);
    EXPECT_EQ(removalAsked, step.RemovalQuestions);
  }
  EXPECT_TRUE(QFileInfo::exists(original)) << "the database alone was asked for";

  // Save to tags: "No" stops before the pictures are looked at (none are left, which "Yes" is told).
  asked.clear();
  answer = mrNo;
  view->Action(QStringLiteral("SavePictureToTagsAction"))->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(question)) << qPrintable(asked[0]);
  answer = mrYes;
  view->Action(QStringLiteral("SavePictureToTagsAction"))->trigger();
  ASSERT_EQ(asked.size(), 3);
  EXPECT_TRUE(asked[1].contains(question)) << qPrintable(asked[1]);
  EXPECT_EQ(asked[2], TTavrinTranslationEngine::GetInstance().MiscString(342));
}

TEST_P(ArtistBrowserView, RightPressOnAnotherNodeOpensItsMenuOnceTheTracksAreShown)
{
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("1"), true, QStringLiteral("0"), true}));
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const TTracklistViewMode mode = session.TracklistViewMode();
  const auto menuShown = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; };
  const auto closeMenu = [] {
    if (QWidget *popup = QApplication::activePopupWidget())
      popup->close();
  };
  const auto restore = qScopeGuard([&] {
    session.SetTracklistViewMode(mode);
    closeMenu();
  });
  QWidget *viewport = view->Tree()->viewport();
  // A press on the text of a tile, away from its hover icons.
  const auto pointOf = [&](const QModelIndex &AIndex) {
    const QRect r = view->Tree()->visualRect(AIndex);
    return QPoint(r.right() - 10, r.center().y());
  };
  const auto rightClick = [&](const QModelIndex &AIndex) {
    const QPoint at = pointOf(AIndex);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
  };
  const QModelIndex groupA = model.index(0, 0);
  const QModelIndex abba = model.index(0, 0, groupA);
  const QModelIndex abc = model.index(1, 0, groupA);
  ASSERT_EQ(abc.data().toString(), QStringLiteral("abc"));
  struct Case
  {
    const char *What;
    TTracklistViewMode Mode;
    QModelIndex Before, Focused, Pressed;
    bool Waits;
  };
  const Case cases[] = {
      {"another artist, track details", tvmDetails, abba, abba, abc, true},
      {"another artist, album details", tvmAlbumDetails, abc, abc, abba, true},
      {"another artist, thumbnails", tvmThumbnails, abba, abba, abc, false},
      {"another artist, cover flow", tvmCoverflow, abc, abc, abba, false},
      {"the focused artist", tvmDetails, abba, abba, abba, false},
      {"a group", tvmDetails, abba, abba, groupA, false},
      {"the artist whose tracks are shown already", tvmDetails, abba, groupA, abba, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    session.SetTracklistViewMode(c.Mode);
    view->Tree()->setCurrentIndex(c.Before);
    view->Tree()->setCurrentIndex(c.Focused);
    rightClick(c.Pressed);
    EXPECT_EQ(view->Tree()->currentIndex(), c.Pressed);
    EXPECT_EQ(menuShown(), !c.Waits);
    EXPECT_EQ(view->PopupPending(), c.Waits);
    view->OnTavrinEvent(artFileListUpdated, -1, nullptr);
    EXPECT_TRUE(menuShown());
    EXPECT_FALSE(view->PopupPending());
    closeMenu();
  }

  // Any other press drops a waiting menu: the track list's report opens nothing then.
  session.SetTracklistViewMode(tvmDetails);
  view->Tree()->setCurrentIndex(abba);
  rightClick(abc);
  ASSERT_TRUE(view->PopupPending());
  QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(abc));
  EXPECT_FALSE(view->PopupPending());
  view->OnTavrinEvent(artFileListUpdated, -1, nullptr);
  EXPECT_FALSE(menuShown());
  // The report before the request (a track list answering at once): the menu opens on the request.
  view->Tree()->setCurrentIndex(abba);
  const QPoint at = pointOf(abc);
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  view->OnTavrinEvent(artFileListUpdated, -1, nullptr);
  EXPECT_FALSE(menuShown());
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &request);
  EXPECT_TRUE(menuShown());
}

// Right after a tagging run that leaves the tree's structure standing, a refresh re-reads the focused artist
// alone: its row and children come again, the album focused before is focused and handed over again; a change
// the sub-groups stand on, or an artist left without tracks, reads the whole list.
TEST_P(ArtistBrowserView, RefreshAfterTaggingRereadsTheFocusedArtistOnly)
{
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(FTemplateFile, QStringLiteral("Default Template"),
                                                   {QStringLiteral("2"), true, QStringLiteral("1"), true}));
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = 3 WHERE Artist_ID = 1"));
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  TArtistTaggingChanges changed;
  view->SetTaggingChangesSource([&changed] { return changed; });
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetOptimizedRefresh(true);
  const auto restore = qScopeGuard([&session] { session.SetOptimizedRefresh(false); });
  const auto expandArtist = [&](int AID) {
    const QModelIndex artist = model.IndexOfArtist(AID);
    view->Tree()->expand(artist);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount(artist) == 2; }, 5000));
    return artist;
  };
  const auto albumsOf = [&](const QModelIndex &ASubGroup) {
    QStringList names;
    for (int r = 0; r < model.rowCount(ASubGroup); ++r)
      names << model.index(r, 0, ASubGroup).data().toString();
    names.sort();
    return names;
  };
  QModelIndex abba = expandArtist(1);
  // Arrival, in the second sub-group: not the first album below the artist.
  view->Tree()->setCurrentIndex(model.index(0, 0, model.index(1, 0, abba)));
  ASSERT_EQ(view->SelectedAlbumID(), 10);

  // The tagging run gave Abba another album of the same type and changed a genre.
  AddAlbum(15, "Super Trouper", 2);
  FTracks[1] << AddTrack(1, 15, 2);
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = 4, ArtistURL = 'abba.example' WHERE Artist_ID = 1"));
  changed.Genre = true;
  const QPersistentModelIndex beatles(model.IndexOfArtist(3));
  TBrowserCastRecorder recorder(artSelectArtist);
  QSignalSpy rebuilt(view.get(), &TArtistBrowserFrame::ArtistListShown);
  view->SetRebuildList(true);
  view->RefreshAction();
  EXPECT_TRUE(beatles.isValid()) << "the list was not read again";
  abba = model.IndexOfArtist(1);
  ASSERT_EQ(model.rowCount(abba), 2);
  EXPECT_EQ(albumsOf(model.index(1, 0, abba)), (QStringList{QStringLiteral("Arrival"), QStringLiteral("Super Trouper")}));
  EXPECT_EQ(view->SelectedAlbumID(), 10) << "the album focused before";
  ASSERT_EQ(recorder.Selected.size(), 1);
  EXPECT_EQ(TracksOf(recorder.Selected[0]), FTracks[1].mid(0, 2));
  ASSERT_NE(view->GetSelectedItemEx(), nullptr);
  EXPECT_EQ(view->GetSelectedItemEx()->ArtistURL, QStringLiteral("abba.example")) << "the artist's row read again";

  // The artist itself focused: handed over again though its tracks are shown already.
  view->Tree()->setCurrentIndex(abba);
  recorder.Selected.clear();
  view->RefreshAction();
  ASSERT_EQ(recorder.Selected.size(), 1);
  EXPECT_EQ(TracksOf(recorder.Selected[0]), FTracks[1]);
  EXPECT_EQ(view->GetSelectedItem(), view->GetSelectedItemEx());
  EXPECT_TRUE(beatles.isValid());
  EXPECT_EQ(rebuilt.count(), 0);

  // A changed release type moves albums between sub-groups: the whole list.
  changed.RelType = true;
  view->SetRebuildList(true);
  view->RefreshAction();
  EXPECT_TRUE(rebuilt.count() == 1 || rebuilt.wait(10000));
  EXPECT_FALSE(beatles.isValid());

  // An artist left without tracks: the whole list too.
  changed = TArtistTaggingChanges();
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET TotalItems = 0 WHERE Artist_ID = 1"));
  const QPersistentModelIndex abbaNow(model.IndexOfArtist(1));
  view->Tree()->setCurrentIndex(abbaNow);
  view->SetRebuildList(true);
  view->RefreshAction();
  EXPECT_TRUE(rebuilt.count() == 2 || rebuilt.wait(10000));
  EXPECT_FALSE(abbaNow.isValid());
}

// What the artist browser hands the track lists: one artist's tracks or the checked artists' together.
struct TArtistHandOverRecorder : ITavrinEventListener
{
  TArtistHandOverRecorder() { BrowserEventManager().RegisterListener(this); }
  ~TArtistHandOverRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("ArtistHandOverRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    if (AEvent == artSelectArtist || AEvent == artShowMultipleArtists)
      Heard.push_back({AEvent == artShowMultipleArtists, TTrackListRequest::ConditionOf(AValue)});
  }
  std::vector<std::pair<bool, TSQLCondition>> Heard;
};

// Focusing a checked artist while others are checked shows the tracks of all checked artists when the session
// asks for it, else the artist's own; an unchecked artist shows its own. While the session is busy or the
// database works the user's keys, presses and typed search leave the focus where it is, and while it is busy a
// focus change hands nothing over.
TEST_P(ArtistBrowserView, FocusShowsTheCheckedArtistsAndStaysWhileTheSessionIsBusy)
{
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const auto restore = qScopeGuard([&session] {
    session.SetShowMultipleArtistContents(false);
    session.SetBusy(false);
    session.SetDatabaseActivity(false);
  });
  view->SelectArtists(TArtistBrowserFrame::asWithPictures);
  ASSERT_EQ(model.CheckedArtists(), (QList<int>{1, 3}));
  const auto sorted = [](QList<qint64> AIDs) {
    std::sort(AIDs.begin(), AIDs.end());
    return AIDs;
  };
  struct TCase
  {
    const char *What;
    bool Multiple;
    int Focused;
    bool ShowsChecked;
  };
  const TCase cases[] = {
      {"a checked artist, the setting off", false, 1, false},
      {"a checked artist", true, 3, true},
      {"an unchecked artist", true, 2, false},
      {"another checked artist", true, 1, true},
      {"the unchecked artist shown before them", true, 2, false},
  };
  // No artist is current to begin with: the list's first show may already have focused the first artist (the
  // window's focus-in, or the artist stored by an earlier view), and focusing it again would hand nothing over.
  QCoreApplication::processEvents();
  view->Tree()->setCurrentIndex(QModelIndex());
  TArtistHandOverRecorder recorder;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    session.SetShowMultipleArtistContents(c.Multiple);
    recorder.Heard.clear();
    view->Tree()->setCurrentIndex(model.IndexOfArtist(c.Focused));
    ASSERT_EQ(recorder.Heard.size(), 1u);
    EXPECT_EQ(recorder.Heard[0].first, c.ShowsChecked);
    EXPECT_EQ(sorted(TracksOf(recorder.Heard[0].second)),
              c.ShowsChecked ? sorted(FTracks[1] + FTracks[3]) : FTracks[c.Focused]);
    EXPECT_FALSE(session.Busy());
  }
  session.SetShowMultipleArtistContents(false);

  QWidget *viewport = view->Tree()->viewport();
  // On the text of a tile, away from its hover icons.
  const auto pointOf = [&](int AArtistID) {
    const QRect r = view->Tree()->visualRect(model.IndexOfArtist(AArtistID));
    return QPoint(r.right() - 10, r.center().y());
  };
  const QModelIndex abc = model.IndexOfArtist(2);
  view->Tree()->setCurrentIndex(abc);
  recorder.Heard.clear();
  for (void (TTavrinSession::*lock)(const bool &) : {&TTavrinSession::SetBusy, &TTavrinSession::SetDatabaseActivity}) {
    (session.*lock)(true);
    QTest::keyClick(view->Tree(), Qt::Key_Down);
    EXPECT_EQ(view->Tree()->currentIndex(), abc);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(3));
    EXPECT_EQ(view->Tree()->currentIndex(), abc);
    view->Tree()->keyboardSearch(QStringLiteral("the"));
    EXPECT_EQ(view->Tree()->currentIndex(), abc);
    (session.*lock)(false);
  }
  session.SetBusy(true);
  view->Tree()->setCurrentIndex(model.IndexOfArtist(4));
  session.SetBusy(false);
  EXPECT_TRUE(recorder.Heard.empty());
  // Idle again: a press focuses and hands over.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(3));
  EXPECT_EQ(view->Tree()->currentIndex(), model.IndexOfArtist(3));
  ASSERT_EQ(recorder.Heard.size(), 1u);
  EXPECT_EQ(TracksOf(recorder.Heard[0].second), FTracks[3]);
}

// The status bar texts the program casts, panel 2.
struct TArtistStatusTextRecorder : ITavrinEventListener
{
  TArtistStatusTextRecorder() { ApplicationEventManager().RegisterListener(this); }
  ~TArtistStatusTextRecorder() override { ApplicationEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("ArtistStatusTextRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &AValue, QObject *) override
  {
    if (AEvent != heUpdateStatusBar)
      return;
    const TStatusBarUpdater update = AValue.value<TStatusBarUpdater>();
    if (update.StatusbarIndex == 2)
      Texts << update.Text;
  }
  QStringList Texts;
};

// Refreshes held by a command do nothing; after an artist's information was edited the next refresh reads that
// artist's row and picture again and nothing else; a full read shows the wait cursor and "Loading artists..."
// until the list is in.
TEST_P(ArtistBrowserView, RefreshesHeldEditedArtistAndTheLoadingText)
{
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  TThumbnailLoader &loader = FModule->Thumbnails();
  const int size = int(Glo()->Reg()->PREFS_ArtistPICSize());
  const auto centreOf = [&](int AArtistID) {
    view->Tree()->viewport()->repaint();
    QApplication::processEvents();
    const QImage shot = view->Tree()->viewport()->grab().toImage();
    const QRect row = view->Tree()->visualRect(model.IndexOfArtist(AArtistID));
    return shot.pixelColor(row.left() + size / 2, row.top() + 4 + size / 2);
  };
  view->Tree()->setCurrentIndex(model.IndexOfArtist(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return centreOf(1).red() > 200; }, 20000)) << "Abba's red picture";
  const QPersistentModelIndex beatles(model.IndexOfArtist(3));
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistURL = 'abba.example', ArtistPicture = ? WHERE Artist_ID = 1"),
                {ColourJpeg(Qt::green, 128)});
  TArtistStatusTextRecorder status;
  QSignalSpy shown(view.get(), &TArtistBrowserFrame::ArtistListShown);

  view->SetNoRefreshes(true);
  view->SetRebuildList(true);
  view->RefreshAction();
  view->SetNoRefreshes(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(status.Texts.isEmpty()) << "a held refresh reads nothing";

  view->SetEditArtistRefresh(true);
  view->RefreshAction();
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->ArtistURL, QStringLiteral("abba.example"));
  EXPECT_TRUE(beatles.isValid()) << "the list was not read again";
  EXPECT_TRUE(status.Texts.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return centreOf(1).green() > 200 && centreOf(1).red() < 100; }, 20000))
      << "the new picture in the tile";
  EXPECT_NE(loader.Thumbnail(1, size), nullptr);

  // The edit served once: the next refresh reads the whole list.
  view->SetRebuildList(true);
  view->RefreshAction();
  EXPECT_NE(QApplication::overrideCursor(), nullptr) << "while the list is read";
  const QString loading = TTavrinTranslationEngine::GetInstance().MiscString(359);
  EXPECT_FALSE(loading.isEmpty());
  EXPECT_EQ(status.Texts.value(0), loading);
  ASSERT_TRUE(shown.count() == 1 || shown.wait(10000));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(beatles.isValid());
}

// Stands in for the artist information editor: records what it was opened on and keeps the call that reports
// the user's OK.
class TArtistInfoEditorStandIn : public IArtistInfoEditor
{
public:
  void EditArtistInfo(QWidget *, IArtistInfoData &, int AArtistID, const QString &AArtistName, int ADefaultTab,
                      std::function<void()> ASaved) override
  {
    Opened << std::tuple{AArtistID, AArtistName, ADefaultTab};
    Saved = std::move(ASaved);
  }
  QList<std::tuple<int, QString, int>> Opened;
  std::function<void()> Saved;
};

// The summary is shown: what the browser tells it.
class TArtistSummaryViews : public TActiveViewQueries
{
public:
  bool HasActiveView() const override { return true; }
  bool BrowserFrameActive() const override { return true; }
  bool IsSummaryActive() const override { return true; }
};

struct TArtistSummaryRecorder : ITavrinEventListener
{
  TArtistSummaryRecorder() { BrowserEventManager().RegisterListener(this); }
  ~TArtistSummaryRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("ArtistSummaryRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *AObject) override
  {
    if (AEvent == qeArtistSelected) {
      auto *artist = qobject_cast<TArtistItemObject *>(AObject);
      Heard << QStringLiteral("artist ") + (artist ? artist->Item.ArtistName : QStringLiteral("none"));
    } else if (AEvent == qeAlbumSelected) {
      auto *album = qobject_cast<TAlbumItemObject *>(AObject);
      Heard << QStringLiteral("album ") + (album ? album->Item.Album : QStringLiteral("none"));
    } else if (AEvent == dvgRefreshSummary) {
      Heard << QStringLiteral("refresh");
    }
  }
  QStringList Heard;
};

// F2 opens the registered editor on the focused artist (without one it says it is not available); once the
// editor stored the edits the artist's row is read again and the summary refreshes. While the summary is shown,
// focusing an artist or an album hands it that record, and the view answers the focused artist's.
TEST_P(ArtistBrowserView, InformationEditorAndSummaryHearOfTheFocusedArtist)
{
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  QStringList messages;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    messages << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  const auto restore = qScopeGuard([] {
    SetMessageInterceptor({});
    SetActiveViewQueries(nullptr);
  });
  view->Tree()->setCurrentIndex(model.IndexOfArtist(1));
  QAction *information = view->Action(QStringLiteral("ArtistInformationAction"));
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(information->shortcut(), QKeySequence(Qt::Key_F2));
  information->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("not available"))) << messages[0].toStdString();

  auto standIn = std::make_shared<TArtistInfoEditorStandIn>();
  TArtistInfoEditorStandIn &editor = *standIn;
  view->SetInfoEditor(standIn);
  TArtistSummaryRecorder summary;
  const QPersistentModelIndex beatles(model.IndexOfArtist(3));
  information->trigger();
  ASSERT_EQ(editor.Opened.size(), 1);
  EXPECT_EQ(editor.Opened[0], (std::tuple{1, QStringLiteral("Abba"), 0}));
  FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistURL = 'abba.example', IsArtist = 1 WHERE Artist_ID = 1"));
  ASSERT_TRUE(editor.Saved);
  editor.Saved();
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->ArtistURL, QStringLiteral("abba.example"));
  EXPECT_TRUE(view->GetSelectedItem()->IsArtist);
  EXPECT_TRUE(beatles.isValid()) << "the list was not read again";
  EXPECT_EQ(summary.Heard, QStringList{QStringLiteral("refresh")});
  EXPECT_EQ(messages.size(), 1);

  summary.Heard.clear();
  SetActiveViewQueries(std::make_unique<TArtistSummaryViews>());
  view->Tree()->setCurrentIndex(model.IndexOfArtist(3));
  const QModelIndex shown = model.IndexOfArtist(3);
  view->Tree()->expand(shown);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(shown) == 1; }, 5000));
  view->Tree()->setCurrentIndex(model.index(0, 0, shown));
  EXPECT_EQ(summary.Heard, (QStringList{QStringLiteral("artist The Beatles"), QStringLiteral("album Help!")}));
  view->Tree()->setCurrentIndex(shown);
  auto *selected = qobject_cast<TArtistItemObject *>(view->SelectedItem());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Item.ArtistID, 3);
}

// "Download > Artist information...": the focused artist's name, or the checked artists' names after the
// confirmation, go to the download window that writes into the library; the artists are read again after it and a
// batch's check marks are cleared.
TEST_P(ArtistBrowserView, DownloadedArtistInformationIsReadAgain)
{
  auto view = ShownView();
  TArtistTreeModel &model = *view->Model();
  QStringList asked;
  SetMessageInterceptor([&asked](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{mrYes, false};
  });
  QVariantList opened;
  RegisterToolWindow(QStringLiteral("ArtistInfoDownload"), [this, &opened](const TToolWindowRequest &ARequest) {
    opened << ARequest.Argument;
    FCon->Execute(QStringLiteral("UPDATE tblArtists SET ArtistURL = 'downloaded.example'"));
    return true;
  });
  const auto restore = qScopeGuard([] {
    SetMessageInterceptor({});
    RegisterToolWindow(QStringLiteral("ArtistInfoDownload"), {});
    Glo()->Reg()->SetArtistBrowserShowChecks(false);
  });
  DSAIdentsSetState(DSADefaultStorage(), QStringLiteral("Artist Browser Multi Mode Operation"), true);
  view->Tree()->setCurrentIndex(model.IndexOfArtist(1));
  QAction *download = view->Action(QStringLiteral("DownloadArtistInformationAction"));
  ASSERT_NE(download, nullptr);
  download->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QVariant(QStringLiteral("Abba")));
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->ArtistURL, QStringLiteral("downloaded.example"));

  view->SelectArtists(TArtistBrowserFrame::asAll);
  ASSERT_EQ(model.CheckedArtists().size(), 4);
  download->trigger();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[1].typeId(), QMetaType::QStringList);
  EXPECT_EQ(opened[1].toStringList().size(), 4);
  EXPECT_TRUE(opened[1].toStringList().contains(QStringLiteral("The Beatles")));
  EXPECT_EQ(asked.size(), 1) << "the checked artists are confirmed first";
  EXPECT_TRUE(model.CheckedArtists().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ArtistBrowserView, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// The refresh after tagging re-reads the focused artist alone unless a changed field decides the grouping or the
// sub-grouping; the session's flag allows it whatever changed, no grouping never.
TEST(ArtistPartialRefresh, AllowedUnlessTheGroupsStandOnAChangedField)
{
  using TField = bool TArtistTaggingChanges::*;
  struct Case
  {
    const char *Grouping, *SubGrouping;
    bool Partial;
    TField Changed;
    bool Allowed;
  };
  using C = TArtistTaggingChanges;
  const Case cases[] = {
      {"1", "0", false, &C::Artist, false},     {"1", "0", false, &C::Genre, true},
      {"3", "0", false, &C::Publisher, false},  {"3", "0", false, &C::Artist, true},
      {"6", "0", false, &C::Genre, false},      {"7", "0", false, &C::RelYear, false},
      {"7", "0", false, &C::RecYear, true},     {"2", "0", false, &C::Artist, true},
      {"4", "0", false, &C::Artist, true},      {"5", "0", false, &C::Genre, true},
      {"0", "0", false, nullptr, false},        {"", "0", false, nullptr, false},
      {"8", "0", false, nullptr, false},        {"0", "0", true, &C::Artist, true},
      {"1", "10", true, &C::Artist, true},      {"2", "1", false, &C::RelType, false},
      {"2", "1", false, &C::RelYear, true},     {"2", "2", false, &C::RelYear, false},
      {"2", "3", false, &C::Genre, false},      {"2", "4", false, &C::RecYear, false},
      {"2", "5", false, &C::Tempo, false},      {"2", "6", false, &C::Mood, false},
      {"2", "7", false, &C::Preference, false}, {"2", "8", false, &C::Situation, false},
      {"2", "9", false, &C::Publisher, false},  {"2", "9", false, &C::Genre, true},
      {"2", "10", false, nullptr, false},       {"2", "14", false, nullptr, false},
      {"2", "15", false, nullptr, true},        {"1", "1", false, &C::RelType, false},
      {"1", "3", false, &C::Artist, false},     {"4", "2", false, &C::Mood, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Grouping << "/" << c.SubGrouping << " partial " << c.Partial);
    TArtistTaggingChanges changed;
    if (c.Changed)
      changed.*c.Changed = true;
    const TArtistBrowserTemplateRecord record{QLatin1String(c.Grouping), true, QLatin1String(c.SubGrouping), true};
    EXPECT_EQ(ArtistPartialRefreshAllowed(record, c.Partial, changed), c.Allowed);
  }
  // Without a record of the changes every field counts as changed.
  EXPECT_FALSE(ArtistPartialRefreshAllowed({QStringLiteral("2"), true, QStringLiteral("1"), true}, false,
                                           ArtistTaggingChanges({})));
}

TEST(ArtistTile, LinesForEachSize)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  TTavrinSession::GetInstance()->SetUseSortOrder(false);
  const TDateClass dates(QStringLiteral("dd.MM.yyyy"));
  TArtistDBItem person;
  person.IsArtist = true;
  person.ArtistName = QStringLiteral("Bj\u00f6rk");
  person.ArtistSortOrder = person.ArtistName;
  person.BornName = QStringLiteral("Bj\u00f6rk Gu\u00f0mundsd\u00f3ttir");
  person.FormedYear = 1965;
  person.FormedDate = QStringLiteral("1121");
  person.TrackCount = 7;
  person.ArtistURL = QStringLiteral("https://bjork.example");
  TArtistDBItem group;
  group.ArtistName = QStringLiteral("The Beatles");
  group.ArtistSortOrder = QStringLiteral("Beatles, The");
  group.CountryName = QStringLiteral("England");
  group.FormedYear = 1960;
  group.DisbandedYear = 1970;
  TArtistDBItem bare = group;
  bare.BornName = QStringLiteral("ignored for a group");
  bare.FormedYear = 0;
  bare.ArtistSortOrder = bare.ArtistName;
  const auto shown = [&dates](const TArtistDBItem &AItem, int ASize) {
    QStringList lines;
    for (const TArtistTileLine &line : TArtistItemDelegate::TileLines(AItem, ASize, dates))
      lines << (line.Label.isEmpty() ? line.Value : line.Label + QLatin1Char(' ') + line.Value);
    return lines.join(QStringLiteral(" | "));
  };
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const QString country = tr.MiscString(320), born = tr.MiscString(321), formed = tr.MiscString(322),
                died = tr.MiscString(323), disbanded = tr.MiscString(324), tracks = tr.MiscString(325),
                sort = tr.MiscString(326);
  struct TCase
  {
    const TArtistDBItem *Item;
    int Size;
    QString Expected;
  };
  const TCase cases[] = {
      {&person, 32, QStringLiteral("Bj\u00f6rk | %1 -").arg(country)},
      {&person, 64,
       QStringLiteral("Bj\u00f6rk | %1 - | %2 Bj\u00f6rk Gu\u00f0mundsd\u00f3ttir, 21.11.1965 | %3 -")
           .arg(country, born, died)},
      {&person, 128,
       QStringLiteral("Bj\u00f6rk | %1 - | %2 Bj\u00f6rk Gu\u00f0mundsd\u00f3ttir, 21.11.1965 | %3 - | %4 7 | "
                      "URL https://bjork.example")
           .arg(country, born, died, tracks)},
      {&group, 96,
       QStringLiteral("The Beatles | %1 England | %2 1960 | %3 1970 | %4 0 | %5 Beatles, The")
           .arg(country, formed, disbanded, tracks, sort)},
      // A group's born name is not shown; no formed year is "-"; a sort order equal to the name has no line.
      {&bare, 128, QStringLiteral("The Beatles | %1 England | %2 - | %3 1970 | %4 0").arg(country, formed, disbanded, tracks)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Size);
    EXPECT_EQ(shown(*c.Item, c.Size), c.Expected);
  }
  // The hint's years: the date's month and day after the year.
  EXPECT_EQ(TArtistHintWindow::HintYear(1965, QStringLiteral("1121"), QLatin1Char('.')), QStringLiteral("1965.11.21"));
  EXPECT_EQ(TArtistHintWindow::HintYear(1970, QString(), QLatin1Char('.')), QStringLiteral("1970"));
  EXPECT_EQ(TArtistHintWindow::HintYear(0, QStringLiteral("0101"), QLatin1Char('.')), QStringLiteral("-"));
  // Captions of group and sub-group rows.
  EXPECT_EQ(TArtistItemDelegate::RowCaption(QStringLiteral("Rock & Roll"), false), QStringLiteral("Rock & Roll"));
  EXPECT_EQ(TArtistItemDelegate::RowCaption(QStringLiteral("-1"), false), QStringLiteral("N/A"));
  EXPECT_EQ(TArtistItemDelegate::RowCaption(QString(), true), tr.MiscString(319));
}

TEST(ArtistFirstLetters, GroupsFollowTheListAndDirectionOrdersInsideThem)
{
  std::vector<std::unique_ptr<TArtistDBItem>> items;
  const auto add = [&items](int AID, const char *AName, const char *ASortOrder) {
    items.push_back(std::make_unique<TArtistDBItem>());
    items.back()->ArtistID = AID;
    items.back()->ArtistName = QString::fromUtf8(AName);
    items.back()->ArtistSortOrder = QString::fromUtf8(ASortOrder);
  };
  // The list in name order; an empty sort order has already become the name.
  add(1, "abba", "abba");
  add(2, "Aerosmith", "Aerosmith");
  add(3, "The Beatles", "Beatles, The");
  add(4, "\xc3\x84rzte", "Aerzte");
  add(5, "\xf0\x9d\x84\x9e Clef", "\xf0\x9d\x84\x9e Clef");  // a letter beyond the basic plane
  const auto layout = [](const std::vector<TArtistGroupRow> &ARows) {
    QStringList out;
    for (const TArtistGroupRow &row : ARows)
      out << QStringLiteral("%1%2").arg(row.Value).arg(row.ArtistID);
    return out.join(u' ');
  };
  EXPECT_EQ(layout(TArtistTreeModel::FirstLetterRows(items, true, false)),
            QStringLiteral("a1 A2 T3 \u00c44 \U0001D11E5"));
  EXPECT_EQ(layout(TArtistTreeModel::FirstLetterRows(items, false, false)),
            QStringLiteral("A2 a1 T3 \u00c44 \U0001D11E5"));
  EXPECT_EQ(layout(TArtistTreeModel::FirstLetterRows(items, true, true)),
            QStringLiteral("a1 A2 A4 B3 \U0001D11E5"));
}

TEST(ArtistGroupingDialog, OkSavesTheDefaultTemplateAndCancelNothing)
{
  const QString file = MakeTempDir(QStringLiteral("arbg")) + QStringLiteral("/artistbrowser-grp.xml");
  ASSERT_TRUE(TArtistBrowserTemplate::SaveTemplate(file, QStringLiteral("Mine"),
                                                   {QStringLiteral("6"), false, QStringLiteral("3"), true}));
  {
    TArtistGroupingForm form(nullptr, file);
    EXPECT_EQ(form.GroupingComboBox()->currentText(), QStringLiteral("Genre"));
    EXPECT_TRUE(form.DescGroupingRadioButton()->isChecked());
    EXPECT_EQ(form.SubGroupingComboBox()->currentText(), QStringLiteral("Genre"));
    EXPECT_TRUE(form.SubGAscRadioButton()->isChecked());
    form.GroupingComboBox()->setCurrentIndex(1);
    form.CancelButton()->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  TArtistBrowserTemplate kept;
  kept.LoadTemplate(file);
  EXPECT_EQ(kept.Description(), QStringLiteral("Mine"));
  {
    TArtistGroupingForm form(nullptr, file);
    form.GroupingComboBox()->setCurrentIndex(1);
    form.AscGroupingRadioButton()->setChecked(true);
    form.SubGroupingComboBox()->setCurrentIndex(14);
    form.SubGDescRadioButton()->setChecked(true);
    form.OKButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TArtistBrowserTemplate saved;
  saved.LoadTemplate(file);
  EXPECT_EQ(saved.Description(), QStringLiteral("Default Template"));
  EXPECT_EQ(saved.GetData(), (TArtistBrowserTemplateRecord{QStringLiteral("1"), true, QStringLiteral("14"), false}));
}

TEST(ArtistFilter, TogglesAlonePairedAndStored)
{
  TArtistFilterFrame frame;
  frame.ResetFilter();
  ASSERT_TRUE(frame.GetSQLArgument(false).IsEmpty());
  struct TCase
  {
    const char *Name;
    QList<QAction *> On;
    bool IgnorePictures;
    QString Expected;
  };
  const TCase cases[] = {
      {"pictures", {frame.PicturesAction()}, false, QStringLiteral("(tblArtists.HasPicture = 1)")},
      {"no pictures", {frame.NoPicturesAction()}, false, QStringLiteral("(tblArtists.HasPicture is null)")},
      {"both picture toggles", {frame.PicturesAction(), frame.NoPicturesAction()}, false, QString()},
      {"pictures ignored", {frame.PicturesAction(), frame.BiographyAction()}, true,
       QStringLiteral("(tblArtists.HasBiography = 1)")},
      {"no biography and groups", {frame.NoBiographyAction(), frame.GroupsAction()}, false,
       QStringLiteral("(tblArtists.HasBiography is null) AND (tblArtists.IsArtist <> 1)")},
      {"artists, pictures", {frame.ArtistsAction(), frame.PicturesAction()}, false,
       QStringLiteral("(tblArtists.HasPicture = 1) AND (tblArtists.IsArtist = 1)")},
      {"both person toggles", {frame.ArtistsAction(), frame.GroupsAction()}, false, QString()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    frame.ResetFilter();
    for (QAction *a : c.On)
      a->setChecked(true);
    EXPECT_EQ(frame.GetSQLArgument(c.IgnorePictures).SQL, c.Expected);
  }
  // The stored lines: two lines set the picture toggles and leave the biography ones as they are.
  frame.ResetFilter();
  frame.BiographyAction()->setChecked(true);
  frame.ApplyPictureState(QStringLiteral("1\r\n1\r\n"));
  EXPECT_TRUE(frame.PicturesAction()->isChecked());
  EXPECT_TRUE(frame.NoPicturesAction()->isChecked());
  EXPECT_TRUE(frame.BiographyAction()->isChecked());
  EXPECT_EQ(frame.PictureState(), QStringLiteral("1\r\n1\r\n1\r\n0\r\n"));

  // Saved and restored as the next run does: the picture and biography toggles come back, person and group not.
  frame.ResetFilter();
  frame.PicturesAction()->setChecked(true);
  frame.NoBiographyAction()->setChecked(true);
  frame.GroupsAction()->setChecked(true);
  frame.SaveFilterState(QStringLiteral("ArtistBrowser.xml"));
  EXPECT_EQ(Glo()->Reg()->DBE_ARTBPictureFilter(), QStringLiteral("1\r\n0\r\n0\r\n1\r\n"));
  TArtistFilterFrame next;
  next.RestoreArtistBrowserFilter();
  EXPECT_TRUE(next.PicturesAction()->isChecked());
  EXPECT_FALSE(next.NoPicturesAction()->isChecked());
  EXPECT_TRUE(next.NoBiographyAction()->isChecked());
  EXPECT_FALSE(next.GroupsAction()->isChecked());
  EXPECT_EQ(next.GetSQLArgument(false).SQL, QStringLiteral("(tblArtists.HasPicture = 1) AND (tblArtists.HasBiography is null)"));
  Glo()->Reg()->SetDBE_ARTBPictureFilter(QStringLiteral("0\r\n0\r\n0\r\n0"));
}

} // namespace
} // namespace tavrin::test
