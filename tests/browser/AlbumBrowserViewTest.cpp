// The album browser over a small library on the file database and on MariaDB: the groups of the templates
// (release-type names, added dates ordered as dates, values merged whatever their case, filtered albums and
// empty groups absent, collection and volume joined), the model under QAbstractItemModelTester, the hand-over of
// the focused album to the track lists, incremental search, and covers painted from the worker's thumbnails.

#include "browser/QueueRecorder.h"
#include "browser/AlbumPlaylistMenuProbe.h"
#include "browser/albums/AlbumBrowserTemplate.h"
#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumFilterFrame.h"
#include "browser/albums/AlbumHintWindow.h"
#include "browser/albums/AlbumRemoval.h"
#include "libraryupdate/ManagementDataModule.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "browser/albums/AlbumItemDelegate.h"
#include "browser/albums/AlbumTreeBuilder.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "browser/BrowserTestSupport.h"
#include "browser/explorer/ExplorerNodeCommands.h"
#include "core/helpers/QWJClassHelper.h"
#include "tags/ToolFileList.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/events/TrackListRequest.h"
#include "core/global/Z9Global.h"
#include "core/pictures/AlbumPictureCacheManager.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/TavrinDataModule.h"
#include "database/cache/AlbumInformationCache.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/Favourites.h"
#include "foundation/IntegerList.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoRow.h"
#include "query/QueryTestLibrary.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "browser/frame/BrowserItemPainting.h"
#include "ui/look/ResourceDataModule.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "ui/dragdrop/TrackMimeData.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QPainter>
#include <optional>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QLabel>
#include <QDir>
#include <QCheckBox>
#include <QAction>
#include <QFileInfo>
#include <QScopeGuard>
#include <QBuffer>
#include <QInputDialog>
#include <QLocale>
#include <QMimeData>
#include <QUrl>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

#include <QThreadPool>

#include <atomic>
#include <future>
#include <thread>

namespace tavrin::test {
namespace {

// The session a test changes for the workers of the picture and removal commands (they open the session's
// database), put back when the test ends, and no command module left registered.
struct TAlbumSessionBack
{
  TTavrinSession &S = DbSession();
  TDatabaseType Type = TDatabaseType(S.DatabaseType());
  TAdoConnectParams Params = S.ConnectionParams();
  TManualPictureOption Mode = S.Pictures_ManualMode();
  bool ToAlbumFolder = S.Pictures_DownloadToAlbumFolder();
  QString Custom = S.Pictures_CustomAlbumPictureFolder();
  ~TAlbumSessionBack()
  {
    S.SetDatabaseType(Type);
    S.SetConnectionParams(Params);
    S.SetPictures_ManualMode(Mode);
    S.SetPictures_DownloadToAlbumFolder(ToAlbumFolder);
    S.SetPictures_CustomAlbumPictureFolder(Custom);
    S.SetAddingFiles(false);
    TActionDataModule::SetInstance(nullptr);
  }
};

class AlbumBrowser : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TTavrinTranslationEngine::SetInstance(&TestTranslation());
    // The orders below are a case-blind locale's, whatever locale an earlier test of the process left set.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // No album filter stored by an earlier test of the process: the view would narrow its list by it.
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetDBE_AVRTPictureFilter(QStringList(17, QStringLiteral("0")).join(QStringLiteral("\r\n")));
    reg.SetDBE_AVRatingFilter(QStringList(11, QStringLiteral("0")).join(QStringLiteral("\r\n")));
    reg.SetDBE_AlbumViewFilterLibraryID(-1);
    reg.SetDBE_AlbumViewFilterVolumeID(-1);
    reg.SetAlbumBrowserFilterVolumes(QString());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    FEngine = DatabaseTypeOf(GetParam());
    schema::CreateSchema(*FCon, FEngine, schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Main'), (2, 'Other')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Disc'), "
                                 "(2, 2, 'Usb')"));
    // id, name, artist, genre, release type, added, volume, picture colour
    AddAlbum(1, "Alpha", "x", "Rock", 2, QDate(2021, 1, 5), 1, Qt::red);
    AddAlbum(2, "beta", "y", "rock", 14, QDate(2020, 12, 31), 1, Qt::blue);
    AddAlbum(3, "Gamma", "z", "Jazz", 0, QDate(2021, 1, 5), 2, QColor());
    AddAlbum(4, "Delta", "x", "Blues", 2, QDate(2019, 2, 1), 2, Qt::green);
    FModule = std::make_unique<TAlbumViewDataModule>([this] { return TConnectionLease::Borrow(FCon.get()); });
    TAlbumInformationCache::GetInstance().ClearCache();
    TAlbumPictureCacheManager::GetInstance().ClearCache();
  }
  void TearDown() override
  {
    FModule.reset();
    FCon.reset();
    FDb.reset();
    TAlbumInformationCache::GetInstance().ClearCache();
    TAlbumPictureCacheManager::GetInstance().ClearCache();
  }

  void AddAlbum(int AID, const char *AName, const char *AArtist, const char *AGenre, int AType, QDate AAdded,
                int AVolume, QColor APicture)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, TotalItems, "
                                 "Releasetype, AddedDate, AlbumPicture) VALUES (?, ?, ?, ?, 1, ?, ?, ?)"),
                  {AID, QLatin1String(AName), QLatin1String(AArtist), QLatin1String(AName), AType,
                   QDateTime(AAdded, QTime(12, 0)),
                   APicture.isValid() ? QVariant(ColourJpeg(APicture)) : QVariant(QMetaType(QMetaType::QByteArray))});
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, genre) VALUES (?, ?, 'a.mp3', ?, ?)"),
                  {AVolume, QStringLiteral("/m/%1").arg(AID), AID, QLatin1String(AGenre)});
  }

  // A browser over the module, shown 400 x 500 with its list read.
  std::unique_ptr<TAlbumBrowserViewFrame> ListedView(TThumbnailLoader &ALoader)
  {
    auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &ALoader);
    view->resize(400, 500);
    view->show();
    view->RefreshAction();
    return view;
  }

  // One track of the album AID on the first volume.
  void AddTrackOf(int AID)
  {
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id) VALUES (1, ?, 'a.mp3', ?)"),
                  {QStringLiteral("/m/%1").arg(AID), AID});
  }

  // A browser over the module whose list is read on a worker through a connection of its own (not shown yet);
  // AOpened counts the connections opened.
  std::unique_ptr<TAlbumBrowserViewFrame> WorkerReadView(TThumbnailLoader &ALoader, std::atomic<int> *AOpened = nullptr)
  {
    const TAdoConnectParams params = FDb->Params();
    FModule->SetWorkerConnection([params, AOpened] {
      if (AOpened)
        ++*AOpened;
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
    });
    return TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &ALoader);
  }

  // The module reads and writes on workers through connections of their own, counted (and those opened on the
  // main thread, which should stay none).
  void CountWorkerConnections(std::atomic<int> &AOpened, std::atomic<int> &AOpenedOnMain)
  {
    FModule->SetWorkerConnection([&AOpened, &AOpenedOnMain, params = FDb->Params()] {
      ++AOpened;
      if (QThread::currentThread() == qApp->thread())
        ++AOpenedOnMain;
      return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
    });
  }

  // The groups of a grouping, as "value: album ids".
  QStringList Groups(const QString &AField, bool AAscending, const TSQLCondition &AFilter = {})
  {
    TAlbumBrowserTemplateRecord r = TAlbumBrowserTemplateRecord::Defaults();
    r.GroupingField = AField;
    r.AscendingGrouping = AAscending;
    TAlbumTreeOptions options;
    options.Engine = FEngine;
    FModule->CreateAlbumListExNew(AFilter, TAlbumBrowserTemplateSQL::GetOrderByClause(r, FEngine));
    std::vector<TAlbumGroupRow> rows;
    FCon->ReadRows(GroupingQuery(r, options), {}, [&rows](const TAdoRow &ARow) {
      rows.push_back({ARow.Value(0), int(ARow.Int64(1)), QVariant()});
      return true;
    });
    const TAlbumTree tree = BuildGroupedAlbumTree(rows, FModule->ViewItemList(), r, options);
    QStringList out;
    for (const TAlbumGroup &g : tree.Groups) {
      QStringList ids;
      for (int i : g.Items)
        ids << QString::number(FModule->ViewItemList()[size_t(i)]->AlbumID);
      out << g.GroupValue + QStringLiteral(": ") + ids.join(QLatin1Char(','));
    }
    return out;
  }

  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  std::unique_ptr<TAlbumViewDataModule> FModule;
  TDatabaseType FEngine = dtAccess;
};

TEST_P(AlbumBrowser, GroupsOfTheTemplates)
{
  // Case-merged genres, sorted ascending in memory. The merged group is named by one of its spellings: which one
  // is the engine's choice (MariaDB's case-insensitive grouping gives either), so names are compared folded.
  const auto folded = [](QStringList AGroups) {
    for (QString &g : AGroups)
      g = g.toLower();
    return AGroups;
  };
  EXPECT_EQ(folded(Groups(QStringLiteral("tblDetail.genre"), true)),
            (QStringList{QStringLiteral("blues: 4"), QStringLiteral("jazz: 3"), QStringLiteral("rock: 1,2")}));
  // Release types by name; type 0 has no name.
  const QStringList types = Groups(QStringLiteral("tblAlbums.Releasetype"), true);
  EXPECT_TRUE(types.contains(QStringLiteral("Album: 1,4"))) << types.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(types.contains(QStringLiteral("EP: 2"))) << types.join(QLatin1Char('|')).toStdString();
  // Added dates as dates, newest first (as text "12/31/20" would come after "1/5/21").
  const QString d2021 = QLocale().toString(QDate(2021, 1, 5), QLocale::ShortFormat);
  const QString d2020 = QLocale().toString(QDate(2020, 12, 31), QLocale::ShortFormat);
  const QString d2019 = QLocale().toString(QDate(2019, 2, 1), QLocale::ShortFormat);
  EXPECT_EQ(Groups(QStringLiteral("tblAlbums.AddedDate"), false),
            (QStringList{d2021 + QStringLiteral(": 1,3"), d2020 + QStringLiteral(": 2"), d2019 + QStringLiteral(": 4")}));
  // Collection and volume joined (Concat on MariaDB, || on the file database).
  EXPECT_EQ(Groups(QStringLiteral("tblLibraries.LibraryName + '/' + tblVolumes.VolumeName"), true),
            (QStringList{QStringLiteral("Main/Disc: 1,2"), QStringLiteral("Other/Usb: 4,3")}));
  // A filtered album is absent, and a group left empty is gone.
  EXPECT_EQ(folded(Groups(QStringLiteral("tblDetail.genre"), true,
                          TSQLCondition(QStringLiteral("tblAlbums.Album_ID <> ?"), {3}))),
            (QStringList{QStringLiteral("blues: 4"), QStringLiteral("rock: 1,2")}));
}

TEST_P(AlbumBrowser, ViewHandsTheFocusedAlbumOverAndPaintsItsCover)
{
  Glo()->Reg()->SetPREFS_PICSize(64);
  Glo()->Reg()->SetDBE_ApplyABFilterToFileList(true);
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(true, FModule.get(), &loader);
  QAbstractItemModelTester tester(view->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  TBrowserCastRecorder recorder(albSelectAlbum);
  view->resize(400, 500);
  view->show();
  view->RefreshAction();
  ASSERT_EQ(view->Model()->rowCount(), 4);
  EXPECT_EQ(view->ShownItemCount(), 4);
  // Default template: album sort order, case ignored.
  QStringList names;
  for (int row = 0; row < 4; ++row)
    names << view->Model()->index(row, 0).data().toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Delta"), QStringLiteral("Gamma")}));

  view->Tree()->setCurrentIndex(view->Model()->index(2, 0));
  ASSERT_EQ(recorder.Selected.size(), 1);
  EXPECT_EQ(recorder.Selected.back().SQL, QStringLiteral("tblDetail.album_id=?"));
  EXPECT_EQ(recorder.Selected.back().Values, QVariantList{4});
  EXPECT_EQ(view->SelectedAlbumID(), 4);
  // The same album again hands nothing over.
  view->SelectAlbumByID(4, false);
  EXPECT_EQ(recorder.Selected.size(), 1);
  // Shown again after another view filled the track list: the highlighted album's tracks once more.
  view->ShowView();
  ASSERT_EQ(recorder.Selected.size(), 2);
  EXPECT_EQ(recorder.Selected.back().Values, QVariantList{4});

  // Incremental search over the active field (the album name).
  view->Tree()->keyboardSearch(QStringLiteral("g"));
  EXPECT_EQ(view->SelectedAlbumID(), 3);

  // Covers: the JPEGs are in memory; the worker decodes them and the view paints them.
  TAlbumPictureCacheManager::GetInstance().CacheAlbumEntries(*FCon, TIntegerList{1, 2, 3, 4});
  const int before = TThumbnailLoader::MainThreadDecodes();
  view->Tree()->scrollToTop();
  view->Tree()->viewport()->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loader.Cache().PictureCount() == 3 && loader.WaitIdle(10); }, 20000));
  QApplication::processEvents();
  const QImage shot = view->Tree()->viewport()->grab().toImage();
  const QRect first = view->Tree()->visualRect(view->Model()->index(0, 0));
  const QColor cover = shot.pixelColor(first.left() + 32, first.top() + 4 + 32);
  EXPECT_GT(cover.red(), 200) << "album 1's red cover";
  EXPECT_LT(cover.blue(), 60);
  EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), before) << "no picture decoded in the main thread";
  EXPECT_EQ(view->Tree()->visualRect(view->Model()->index(0, 0)).height(), 64 + 8);
}

// The pop-up menu's commands on both engines: check-box selections, lending the checked albums out and back (read
// from the album rows again), and Find Album over the template's first field.
TEST_P(AlbumBrowser, MenuCommandsSelectLendAndFind)
{
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  ASSERT_EQ(view->Model()->rowCount(), 4);
  const auto checked = [&] {
    QList<int> ids = view->Model()->CheckedAlbums();
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  const struct
  {
    const char *Action;
    QList<int> Checked;
  } selections[] = {{"SelectAllAction", {1, 2, 3, 4}}, {"SelectNoneAction", {}},
                    {"SelectWithoutPicturesAction", {3}}, {"InvertSelectAction", {1, 2, 4}},
                    {"SelectWithPicturesAction", {1, 2, 4}}};
  for (const auto &c : selections) {
    ASSERT_NE(view->Action(QLatin1String(c.Action)), nullptr) << c.Action;
    view->Action(QLatin1String(c.Action))->trigger();
    EXPECT_EQ(checked(), c.Checked) << c.Action;
  }
  EXPECT_TRUE(view->Model()->ChecksShown());
  // By text, ignoring case (albums Alpha, beta, Gamma, Delta by artists x, y, z, x); an empty text changes nothing.
  const struct
  {
    TAlbumBrowserViewFrame::TAlbumTextSelection Which;
    const char *Text;
    QList<int> Checked;
  } byText[] = {{TAlbumBrowserViewFrame::atsStartingWith, "a", {1}},
                {TAlbumBrowserViewFrame::atsContaining, "TA", {2, 4}},
                {TAlbumBrowserViewFrame::atsArtistStartingWith, "X", {1, 4}},
                {TAlbumBrowserViewFrame::atsArtistContaining, "z", {3}},
                {TAlbumBrowserViewFrame::atsContaining, "", {3}},
                {TAlbumBrowserViewFrame::atsStartingWith, "lph", {}}};
  for (const auto &c : byText) {
    view->SelectAlbumsByText(c.Which, QLatin1String(c.Text));
    EXPECT_EQ(checked(), c.Checked) << c.Text;
  }
  // The menu's command asks for the text.
  view->Action(QStringLiteral("SelectContainingAction"))->trigger();
  auto *input = view->findChild<QInputDialog *>(QStringLiteral("SelectAlbumsByTextDialog"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->windowTitle(), TTavrinTranslationEngine::GetInstance().AlbumViewString(35));
  input->setTextValue(QStringLiteral("mm"));
  input->accept();
  EXPECT_EQ(checked(), (QList<int>{3})) << "Gamma";

  // Lent out: the checked albums (1, 4), with today's date, after the question for checked albums: No lends
  // nothing; Yes with the box ticked lends them, and from then on the question is not asked.
  const QString ident = QStringLiteral("Album Browser Multi Mode Operation");
  DSAIdentsSetState(DSADefaultStorage(), ident, true);
  int asked = 0;
  TMessageAnswer answer{mrNo, false};
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    ++asked;
    EXPECT_EQ(ARequest.Text, QStringLiteral("Apply this to the 2 checked albums?"));
    return answer;
  });
  view->Action(QStringLiteral("SelectNoneAction"))->trigger();
  view->Model()->setData(view->Model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  view->Model()->setData(view->Model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  view->LendOut(QStringLiteral("nobody"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE LendOutTo = 'nobody'")).toInt(), 0);
  answer = {mrYes, true};
  view->LendOut(QStringLiteral("  O'Neil %_ "));
  EXPECT_EQ(asked, 2);
  const auto lentTo = [&] {
    QStringList to;
    for (const auto &item : FModule->ViewItemList())
      to << QStringLiteral("%1:%2").arg(item->AlbumID).arg(item->LendOutTo);
    to.sort();
    return to;
  };
  EXPECT_EQ(lentTo(), (QStringList{"1:O'Neil %_", "2:", "3:", "4:O'Neil %_"}));
  view->LendOut(QStringLiteral("   "));
  EXPECT_EQ(lentTo(), (QStringList{"1:O'Neil %_", "2:", "3:", "4:O'Neil %_"})) << "an empty name lends nothing";
  EXPECT_TRUE(checked().isEmpty()) << "the checks are cleared after the loans";
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 4; });
  view->ClearLoaned();
  EXPECT_EQ(asked, 2) << "ticked: not asked again";
  EXPECT_EQ(lentTo(), (QStringList{"1:O'Neil %_", "2:", "3:", "4:"}));
  EXPECT_TRUE(checked().isEmpty()) << "the checks are cleared after the loans";
  SetMessageInterceptor({});
  DSAIdentsSetState(DSADefaultStorage(), ident, true);

  // Find Album over the album name: forward from the start, then on from the focused album, then backward.
  ASSERT_TRUE(view->FindAlbum(QStringLiteral("TA"), true, true));
  EXPECT_EQ(view->SelectedAlbumID(), 2) << "beta";
  ASSERT_TRUE(view->FindAlbum(QStringLiteral("ta"), true, false));
  EXPECT_EQ(view->SelectedAlbumID(), 4) << "Delta";
  EXPECT_FALSE(view->FindAlbum(QStringLiteral("ta"), true, false)) << "Gamma holds no 'ta'";
  ASSERT_TRUE(view->FindAlbum(QStringLiteral("ta"), false, false));
  EXPECT_EQ(view->SelectedAlbumID(), 2);
  EXPECT_FALSE(view->FindAlbum(QStringLiteral("zzz"), true, true));
}

// Favourites: the focused album, or the checked ones after the question, become favourites or stop being ones (the
// rows and the listed items). "Browse Selected Albums" hands the track list the checked albums, says so without
// any, and follows each check-box selection when the session asks.
TEST_P(AlbumBrowser, FavouritesAndBrowsingTheCheckedAlbums)
{
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  ASSERT_EQ(view->Model()->rowCount(), 4);
  const auto favourites = [&] {
    QList<int> ids;
    FCon->ReadRows(QStringLiteral("SELECT Album_ID FROM tblAlbums WHERE isfavourite = 1 ORDER BY Album_ID"), {},
                   [&ids](const TAdoRow &ARow) {
                     ids << int(ARow.Int64(0));
                     return true;
                   });
    return ids;
  };
  const QString ident = QStringLiteral("Album Browser Multi Mode Operation");
  DSAIdentsSetState(DSADefaultStorage(), ident, true);
  QStringList asked;
  SetMessageInterceptor([&asked](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{mrYes, false};
  });
  view->Tree()->setCurrentIndex(view->Model()->index(0, 0));  // Alpha
  // The music explorer reads its favourites nodes again: the cached id lists go.
  TSQLDetailIDCacheClass &idCache = TSQLDetailIDCacheClass::GetInstance();
  idCache.AddToCache(QStringLiteral("SELECT detail_id FROM favourites"), TIntegerList{1});
  view->Action(QStringLiteral("AddToFavouritesAction"))->trigger();
  EXPECT_EQ(idCache.Count(), 0);
  EXPECT_EQ(favourites(), (QList<int>{1}));
  EXPECT_TRUE(asked.isEmpty());
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 2 || AItem.AlbumID == 4; });
  view->Action(QStringLiteral("AddToFavouritesAction"))->trigger();
  EXPECT_EQ(favourites(), (QList<int>{1, 2, 4}));
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 1; });
  view->Action(QStringLiteral("RemoveAlbumFromFavouritesAction"))->trigger();
  EXPECT_EQ(favourites(), (QList<int>{2, 4}));
  EXPECT_EQ(asked.size(), 2) << "asked for the checked albums only";
  ASSERT_NE(view->ListedItem(1), nullptr);
  EXPECT_FALSE(view->ListedItem(1)->IsFavourite);
  EXPECT_TRUE(view->ListedItem(4)->IsFavourite);
  // Flagged by another view's command (a track list's "Add Album"): the cast that names the album gives the listed
  // item the flag at once (the view is not registered here, so the cast is handed to it).
  ASSERT_FALSE(view->ListedItem(3)->IsFavourite);
  TAlbumInformationCache::GetInstance().CacheItem(3, FCon.get());
  SetFavourites(*FCon, favourites::TKind::Album, TIntegerList{3}, true);
  view->OnTavrinEvent(albAlbumCached, QVariant::fromValue(QList<int>{3}), nullptr);
  EXPECT_TRUE(view->ListedItem(3)->IsFavourite);
  TAlbumInformationCache::GetInstance().ClearCache();

  TBrowserCastRecorder shown(albShowMultipleAlbums);
  asked.clear();
  view->Action(QStringLiteral("SelectNoneAction"))->trigger();
  view->Action(QStringLiteral("BrowseMultipleAlbumsAction"))->trigger();
  EXPECT_EQ(asked, QStringList{TTavrinTranslationEngine::GetInstance().MiscString(217)});
  EXPECT_TRUE(shown.Selected.isEmpty());
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID != 3; });
  view->Action(QStringLiteral("BrowseMultipleAlbumsAction"))->trigger();
  ASSERT_EQ(shown.Selected.size(), 1);
  QList<int> browsed;
  FCon->ReadRows(QStringLiteral("SELECT DISTINCT tblDetail.album_id FROM tblDetail WHERE ") + shown.Selected[0].SQL +
                     QStringLiteral("ORDER BY tblDetail.album_id"),
                 shown.Selected[0].Values, [&browsed](const TAdoRow &ARow) {
                   browsed << int(ARow.Int64(0));
                   return true;
                 });
  EXPECT_EQ(browsed, (QList<int>{1, 2, 4}));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetShowMultipleAlbumContents(true);
  view->SelectAlbumsByText(TAlbumBrowserViewFrame::atsStartingWith, QStringLiteral("g"));
  session.SetShowMultipleAlbumContents(false);
  ASSERT_EQ(shown.Selected.size(), 2);
  EXPECT_EQ(shown.Selected[1].Values, (QVariantList{3}));
  SetMessageInterceptor({});
  DSAIdentsSetState(DSADefaultStorage(), ident, true);
}

// The Edit menu's values, the album name and the publisher go into the files of the focused album, or of the
// checked ones after the question (the name only ever into the focused album's), on the scales the tags keep.
TEST_P(AlbumBrowser, EditsWriteTheAlbumsFilesThroughTheTagCommands)
{
  FCon->Execute(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id) VALUES (1, '/m/1', 'b.mp3', 1)"));
  const int second = int(FCon->LastInsertId());
  QList<int> tracks;
  FCon->ReadRows(QStringLiteral("SELECT detail_id FROM tblDetail ORDER BY album_id, detail_id"), {},
                 [&tracks](const TAdoRow &ARow) {
                   tracks << int(ARow.Int64(0));
                   return true;
                 });
  ASSERT_EQ(tracks.size(), 5);
  const auto of = [&](int AIndex) { return QString::number(tracks[AIndex]); };
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  ASSERT_EQ(view->Model()->rowCount(), 4);
  auto recorder = std::make_shared<TFieldChangeRecorder>();
  // "type value id ..." of each change.
  const auto changes = [&] {
    QStringList out;
    for (const TFieldChangeRecorder::TChange &c : recorder->Changes) {
      QStringList change{QString::number(int(c.Type)), c.Value.toString()};
      for (const qint64 id : c.IDs)
        change << QString::number(id);
      out << change.join(QLatin1Char(' '));
    }
    return out;
  };
  recorder->Install();
  const QString ident = QStringLiteral("Album Browser Multi Mode Operation");
  DSAIdentsSetState(DSADefaultStorage(), ident, true);
  QStringList asked;
  int answer = mrNo;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  const auto restore = qScopeGuard([&] {
    TFieldChangeRecorder::Remove();
    SetMessageInterceptor({});
    DSAIdentsSetState(DSADefaultStorage(), ident, true);
  });
  const auto item = [&](const char *AName) {
    QAction *a = view->PopupMenu()->findChild<QAction *>(QLatin1String(AName));
    EXPECT_NE(a, nullptr) << AName;
    return a;
  };
  view->Tree()->setCurrentIndex(view->Model()->IndexOfAlbum(1));  // Alpha, two tracks
  item("AlbumRatingTBXSubmenuItem_8")->trigger();
  item("AlbumReleaseTypeTBXSubmenuItem_13")->trigger();
  item("AlbumQualityTBXSubmenuItem_0")->trigger();
  const QString alpha = of(0) + QLatin1Char(' ') + QString::number(second);
  EXPECT_EQ(changes(), (QStringList{QStringLiteral("%1 204 ").arg(int(tctRating)) + alpha,
                                    QStringLiteral("%1 13 ").arg(int(tctReleaseType)) + alpha,
                                    QStringLiteral("%1 0 ").arg(int(tctQuality)) + alpha}));
  EXPECT_TRUE(asked.isEmpty()) << "no question without checked albums";

  // Checked albums: asked first; No stops, Yes writes each checked album's files in the list's order.
  recorder->Changes.clear();
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 2 || AItem.AlbumID == 4; });
  item("AlbumPopularityTBXSubmenuItem_8")->trigger();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(recorder->Changes.empty());
  answer = mrYes;
  item("AlbumPopularityTBXSubmenuItem_8")->trigger();
  const QString checked = of(2) + QLatin1Char(' ') + of(4);  // beta (2), then Delta (4)
  const int obscure = int(TQWJClassHelper::UpsizeObscure(8));
  EXPECT_EQ(changes(), QStringList{QStringLiteral("%1 %2 ").arg(int(tctObscure)).arg(obscure) + checked});

  // The name: empty refused with the message, unchanged nothing, else the focused album alone.
  recorder->Changes.clear();
  asked.clear();
  view->RenameAlbum(QStringLiteral("  "));
  EXPECT_EQ(asked, QStringList{TTavrinTranslationEngine::GetInstance().AlbumViewString(9)});
  view->RenameAlbum(QStringLiteral("Alpha"));
  view->RenameAlbum(QStringLiteral("Omega"));
  EXPECT_EQ(changes(), QStringList{QStringLiteral("%1 Omega ").arg(int(tctAlbum)) + alpha});
  // Once written the list was read again, its check boxes with it; the focused album stays.
  EXPECT_FALSE(view->Model()->AnyChecked());
  EXPECT_EQ(view->SelectedAlbumID(), 1);
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 2 || AItem.AlbumID == 4; });
  // The publisher: the checked albums, after the question.
  view->ChangePublisher(QStringLiteral("Label"));
  EXPECT_EQ(asked.size(), 2);
  ASSERT_EQ(changes().size(), 2);
  EXPECT_EQ(changes()[1], QStringLiteral("%1 Label ").arg(int(tctPublisher)) + checked);
  view->SelectAlbums(TAlbumBrowserViewFrame::asNone);
}

// The play-queue commands hand the tracks of the checked albums (or the focused one) over in album order, each
// album's by CD and track; without a play queue registered nothing is handed over.
TEST_P(AlbumBrowser, PlayQueueCommandsHandOverTheAlbumsTracksInOrder)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id, current_cd, current_track) "
                               "VALUES (1, '/m/1', 'z3.mp3', 1, 2, 1), (1, '/m/1', 'z2.mp3', 1, 1, 3), "
                               "(1, '/m/1', 'z1.mp3', 1, 1, 2)"));
  const auto idOf = [&](const char *AFile) {
    return int32_t(FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = 1 AND filename = ?"),
                                {QLatin1String(AFile)})
                       .toLongLong());
  };
  const int32_t album4 = int32_t(FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = 4")).toLongLong());
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->RefreshAction();
  QList<QPair<std::vector<int32_t>, int>> handed;
  std::optional<TQueueRecorder> queueRecorder;
  queueRecorder.emplace([&](const std::vector<int32_t> &AIDs, TAlbumEnqueueKind AKind) { handed << qMakePair(AIDs, int(AKind)); });
  view->SelectAlbumByID(1, true);
  view->Action(QStringLiteral("PlayAlbumAction"))->trigger();
  ASSERT_EQ(handed.size(), 1);
  // The album's first track (no CD or track number) first, then CD 1 tracks 2 and 3, then CD 2.
  const std::vector<int32_t> first = handed[0].first;
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(std::vector<int32_t>(first.begin() + 1, first.end()), (std::vector<int32_t>{idOf("z1.mp3"), idOf("z2.mp3"), idOf("z3.mp3")}));
  EXPECT_EQ(handed[0].second, int(aekAndPlay));
  view->Action(QStringLiteral("SelectNoneAction"))->trigger();
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 4; });
  view->Action(QStringLiteral("EnqueueAlbumAction"))->trigger();
  ASSERT_EQ(handed.size(), 2);
  EXPECT_EQ(handed[1].first, std::vector<int32_t>{album4}) << "the checked album, not the focused one";
  EXPECT_EQ(handed[1].second, int(aekLast));
  queueRecorder.reset();
  view->Action(QStringLiteral("EnqueueNextAction"))->trigger();
  EXPECT_EQ(handed.size(), 2);
}

// Pictures dropped on an album through the command module: two files or a group do nothing, one bitmap file is
// stored as a JPEG (identify looks at what the album row holds), and with the filter showing albums without
// pictures only, the album leaves the list.
TEST_P(AlbumBrowser, ADroppedBitmapBecomesTheAlbumsJpegAndLeavesAFilterOfAlbumsWithout)
{
  TAlbumSessionBack back;
  DbSession().SetDatabaseType(FEngine);
  DbSession().SetConnectionParams(FDb->Params());
  DbSession().SetPictures_ManualMode(mpoLeavePictureAsIs);
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  const QString folder = MakeTempDir();
  QImage image(200, 150, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  const QString bitmap = folder + QStringLiteral("/Cover.BMP"), other = folder + QStringLiteral("/other.png");
  ASSERT_TRUE(image.save(bitmap, "BMP"));
  ASSERT_TRUE(image.save(other, "PNG"));
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->resize(400, 500);
  view->show();
  TAlbumFilterFrame &filter = *view->FilterFrame();
  filter.PicturesAction()->setChecked(false);
  filter.NoPicturesAction()->setChecked(true);
  view->FilterAction();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Model()->rowCount() == 1; }, 20000));
  const QPoint onAlbum = view->Tree()->visualRect(view->Model()->IndexOfAlbum(3)).center();
  const auto files = [](const QStringList &AFiles) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &f : AFiles)
      urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
  };
  EXPECT_FALSE(view->DropPicture(onAlbum, *files({bitmap, other})));
  EXPECT_FALSE(view->DropPicture(QPoint(5, 480), *files({bitmap})));  // below the rows
  QSignalSpy done(view.get(), &TAlbumBrowserViewFrame::PictureCommandDone);
  ASSERT_TRUE(view->DropPicture(onAlbum, *files({bitmap})));
  ASSERT_TRUE(done.wait(20000));
  const QString stored = FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 3")).toString();
  EXPECT_TRUE(stored.endsWith(QStringLiteral(".jpg"))) << qPrintable(stored);
  const QString picture = folder + QStringLiteral("/stored.bin");
  WriteAll(picture, FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 3")).toByteArray());
  QByteArray out;
  RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), picture}, &out);
  EXPECT_EQ(out.trimmed(), QByteArray("JPEG 128x128"));
  // The album has a picture now: a list of albums without leaves it out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->Model()->rowCount() == 0; }, 20000));
  EXPECT_TRUE(QFileInfo::exists(bitmap));
}

// Tracks dragged from the track list land on an album other than the one selected, and only while nothing else
// drags; the drop hands the album to the move command once the drag has ended.
TEST_P(AlbumBrowser, TracksDraggedFromTheTrackListMoveIntoTheAlbumTheyAreDroppedOn)
{
  TAlbumSessionBack back;
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  QList<int> asked;
  actions.SetMoveItemsToAlbum([&asked](int AAlbum) { asked << AAlbum; });
  TThumbnailLoader loader;
  auto view = ListedView(loader);
  ASSERT_EQ(view->Model()->rowCount(), 4);
  view->Tree()->setCurrentIndex(view->Model()->IndexOfAlbum(4));
  const QPoint gamma = view->Tree()->visualRect(view->Model()->IndexOfAlbum(3)).center();
  const QPoint delta = view->Tree()->visualRect(view->Model()->IndexOfAlbum(4)).center();
  // The track list's drag: its tracks under the program's own type, the files beside them.
  TTrackDrag tracks;
  tracks.Source = QLatin1String(kTrackListDragSource);
  TDraggedTrack track;
  track.DetailID = 7;
  track.Filename = QStringLiteral("/music/a.mp3");
  tracks.Tracks = {track};
  TTrackMimeData data(tracks, {track.Filename});
  const auto accepted = [&](const QPoint &APoint) {
    QDragMoveEvent move(APoint, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the view's filter: the application's delivery of drag events needs a drag running.
    static_cast<QObject *>(view.get())->eventFilter(view->Tree()->viewport(), &move);
    return move.isAccepted();
  };
  struct TCase
  {
    const char *Name;
    bool Playlist, Albums, Toolbar;
    QPoint At;
    bool Accepted;
  };
  const TCase cases[] = {{"another album", false, false, false, gamma, true},
                         {"the selected album", false, false, false, delta, false},
                         {"below the rows", false, false, false, QPoint(5, 490), false},
                         {"the playlist drags too", true, false, false, gamma, false},
                         {"the album browser drags", false, true, false, gamma, false},
                         {"the toolbar is customised", false, false, true, gamma, false}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    DbSession().SetActivePlaylistDragging(c.Playlist);
    DbSession().SetAlbumBrowserDragging(c.Albums);
    DbSession().SetCustomizingToolbar(c.Toolbar);
    EXPECT_EQ(accepted(c.At), c.Accepted);
  }
  DbSession().SetActivePlaylistDragging(false);
  DbSession().SetAlbumBrowserDragging(false);
  DbSession().SetCustomizingToolbar(false);
  QDropEvent drop(QPointF(gamma), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject *>(view.get())->eventFilter(view->Tree()->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(asked.isEmpty());  // not inside the drag
  ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
  EXPECT_EQ(asked, QList<int>{3});
  TActionDataModule::SetInstance(nullptr);
}

// Picture data dropped on an album: placed by the picture manager's drop rules (here the custom picture folder),
// stored, and the JPEG of our own made for it gone afterwards.
TEST_P(AlbumBrowser, DroppedPictureDataIsPlacedStoredAndOurFileRemoved)
{
  TAlbumSessionBack back;
  const QString custom = MakeTempDir();
  DbSession().SetDatabaseType(FEngine);
  DbSession().SetConnectionParams(FDb->Params());
  DbSession().SetPictures_DownloadToAlbumFolder(false);
  DbSession().SetPictures_CustomAlbumPictureFolder(custom);
  TActionDataModule actions(nullptr);
  TActionDataModule::SetInstance(&actions);
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->resize(400, 500);
  view->show();
  view->RefreshAction();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Model()->rowCount() == 4; }, 20000));
  QMimeData data;
  QImage yellow(160, 160, QImage::Format_RGB32);
  yellow.fill(Qt::yellow);
  data.setImageData(yellow);
  QSignalSpy done(view.get(), &TAlbumBrowserViewFrame::PictureCommandDone);
  ASSERT_TRUE(view->DropPicture(view->Tree()->visualRect(view->Model()->IndexOfAlbum(3)).center(), data));
  ASSERT_TRUE(done.wait(20000));
  const QString stored = FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = 3")).toString();
  EXPECT_TRUE(stored.startsWith(custom + QLatin1Char('/')) && QFileInfo::exists(stored)) << qPrintable(stored);
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = 3")).toByteArray().startsWith("\xFF\xD8"));
  EXPECT_TRUE(QDir(TempFolder()).entryList({QStringLiteral("album-drop-*")}).isEmpty()) << "our JPEG is gone";
}

// Removing albums: the library alone keeps every file; otherwise the files and the listed extras go to the
// desktop trash (gio lists them), a file of another kind stays and with it its folder, and the folders left empty
// go upwards until one holds something. The list is read again without the removed albums.
TEST_P(AlbumBrowser, RemovedAlbumsTakeTheirFilesToTheTrashAndTheEmptiedFoldersWithThem)
{
  const QString home = MakeTempDir();
  // The desktop trash of this test's own data folder; the process's is put back afterwards.
  struct TDataHomeBack
  {
    QByteArray Before = qgetenv("XDG_DATA_HOME");
    ~TDataHomeBack() { Before.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", Before); }
  } dataHome;
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
  QDir().mkpath(home + QStringLiteral("/data"));
  // album 10: music/A/B/Ten (a.mp3, cover.jpg); album 11: music/A/Eleven (b.mp3, notes.txt); music/A keeps keep.mp3
  const QString ten = home + QStringLiteral("/music/A/B/Ten"), eleven = home + QStringLiteral("/music/A/Eleven");
  for (const QString &f : {ten + QStringLiteral("/a.mp3"), ten + QStringLiteral("/Cover.JPG"), eleven + QStringLiteral("/b.mp3"),
                           eleven + QStringLiteral("/notes.txt"), home + QStringLiteral("/music/A/keep.mp3"),
                           home + QStringLiteral("/music/Twelve/c.mp3")}) {
    QDir().mkpath(QFileInfo(f).absolutePath());
    WriteAll(f, "x");
  }
  const auto addAlbum = [&](int AID, const QString &AFolder, const char *AFile) {
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumSortOrder, TotalItems) VALUES (?, ?, ?, 1)"),
                  {AID, QStringLiteral("Album %1").arg(AID), QStringLiteral("Album %1").arg(AID)});
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id) VALUES (1, ?, ?, ?)"),
                  {AFolder + QLatin1Char('/'), QLatin1String(AFile), AID});
  };
  addAlbum(10, ten, "a.mp3");
  addAlbum(11, eleven, "b.mp3");
  addAlbum(12, home + QStringLiteral("/music/Twelve"), "c.mp3");
  TManagementDataModule module;
  const TAlbumRemovalResult libraryOnly =
      RemoveAlbumsFromLibrary({12}, TAlbumRemovalChoice{true, true}, QStringLiteral("jpg,cue"), module, *FCon);
  EXPECT_EQ(libraryOnly.RemovedAlbums, QList<int>{12});
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/music/Twelve/c.mp3")));

  const TAlbumRemovalResult removed =
      RemoveAlbumsFromLibrary({10, 11}, TAlbumRemovalChoice{false, true}, QStringLiteral("JPG, cue"), module, *FCon);
  EXPECT_EQ(removed.RemovedAlbums, (QList<int>{10, 11}));
  EXPECT_TRUE(removed.NotTrashed.isEmpty()) << qPrintable(removed.NotTrashed.join(QLatin1Char(' ')));
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/music/A/B"))) << "emptied, and its parent after it";
  EXPECT_TRUE(QFileInfo::exists(eleven + QStringLiteral("/notes.txt"))) << "not a listed extra";
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/music/A/keep.mp3")));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Album_ID IN (10, 11, 12)")).toInt(), 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE Album_ID IN (10, 11, 12)")).toInt(), 0);
  const QByteArray trash = DesktopTrashListing(home).toUtf8();
  for (const char *name : {"a.mp3", "Cover.JPG", "b.mp3"})
    EXPECT_TRUE(trash.contains(name)) << name << " in " << trash.constData();
  EXPECT_FALSE(trash.contains("c.mp3"));
  EXPECT_FALSE(trash.contains("notes.txt"));

  // A folder never goes past its volume's root.
  RemoveEmptyFolderChain(QStringLiteral("/"));
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/tmp")));
}

// The view's command: refused while files are being added; otherwise asked, run on a worker, the list read again
// with the next album focused.
TEST_P(AlbumBrowser, RemoveCommandAsksRunsAndFocusesTheNextAlbum)
{
  TAlbumSessionBack back;
  DbSession().SetDatabaseType(FEngine);
  DbSession().SetConnectionParams(FDb->Params());
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->RefreshAction();
  int asked = 0;
  bool yes = false;
  view->SetRemoveAlbumQuestion([&](int ACount, std::function<void(bool, const TAlbumRemovalChoice &)> AAnswer) {
    asked += ACount;
    AAnswer(yes, TAlbumRemovalChoice{true, false});
  });
  view->SelectAlbumByID(2, true);  // Alpha, beta, Delta, Gamma
  DbSession().SetAddingFiles(true);
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{}; });
  view->Action(QStringLiteral("DeleteAlbumAction"))->trigger();
  EXPECT_EQ(asked, 0);
  DbSession().SetAddingFiles(false);
  view->Action(QStringLiteral("DeleteAlbumAction"))->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(view->Model()->rowCount(), 4) << "answered no";
  yes = true;
  QSignalSpy removed(view.get(), &TAlbumBrowserViewFrame::AlbumsRemoved);
  view->Action(QStringLiteral("DeleteAlbumAction"))->trigger();
  ASSERT_TRUE(removed.wait(20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Model()->rowCount() == 3; }, 20000));
  EXPECT_FALSE(view->Model()->IndexOfAlbum(2).isValid());
  EXPECT_EQ(view->SelectedAlbumID(), 4) << "the album after it";
  SetMessageInterceptor({});
}

// "Add to Playlist" hands the playlists the tracks of the checked albums (or the focused one) when an item runs.
TEST_P(AlbumBrowser, AddToPlaylistTakesTheAlbumsTracks)
{
  const int32_t album4 = int32_t(FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = 4")).toLongLong());
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->RefreshAction();
  const TAlbumPlaylistMenuProbe probe(view->PopupMenu());
  EXPECT_EQ(probe.Parent, QStringLiteral("PlaylistsAlbumTBXSubmenuItem"));
  EXPECT_EQ(probe.NewAction, QStringLiteral("AddToNewPlaylistABAction"));
  ASSERT_TRUE(probe.Tracks);
  view->SelectAlbumByID(4, true);
  EXPECT_EQ(probe.Tracks(), QList<int>{album4});
}

// The album hint: its facts as a table of captions and values, its cover the loader's thumbnail, none over a group
// or with hints switched off.
TEST_P(AlbumBrowser, HintShowsTheAlbumsCoverAndFacts)
{
  Glo()->Reg()->SetPREFS_PICSize(64);
  Glo()->Reg()->SetDBE_AVShowTooltips(true);
  TThumbnailLoader loader;
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
  view->resize(400, 500);
  view->show();
  view->RefreshAction();
  ASSERT_EQ(view->Model()->index(0, 0).data(TAlbumTreeModel::AlbumIDRole).toInt(), 1);
  QImage red(128, 128, QImage::Format_RGB32);
  red.fill(Qt::red);
  loader.Cache().AddItem(TTavrinImageCacheItem{1, 128, red});
  const QPoint over = view->Tree()->visualRect(view->Model()->index(0, 0)).center();
  ASSERT_TRUE(view->ShowHintAt(over));
  TAlbumHintWindow *hint = view->Hint();
  ASSERT_TRUE(hint && hint->isVisible());
  EXPECT_EQ(hint->size(), QSize(408, 136));
  EXPECT_EQ(hint->AlbumID(), 1);
  const TTavrinTranslationEngine &tr = TestTranslation();
  const QList<QPair<QString, QString>> expected = {
      {tr.AlbumViewString(20), "X"},   {tr.AlbumViewString(22), "N/A"}, {tr.AlbumViewString(14), "00:00"},
      {tr.AlbumViewString(12), "1"},   {tr.AlbumViewString(23), "N/A"}, {tr.AlbumViewString(13), "0 MB"},
      {tr.AlbumViewString(24), "N/A"}};
  EXPECT_EQ(hint->Lines(), expected);
  const QImage shot = hint->grab().toImage();
  EXPECT_EQ(shot.pixelColor(4 + 64, 4 + 64), QColor(Qt::red)) << "the ready thumbnail, not a decode";
  Glo()->Reg()->SetDBE_AVShowTooltips(false);
  EXPECT_FALSE(view->ShowHintAt(over));
  EXPECT_FALSE(hint->isVisible());
  Glo()->Reg()->SetDBE_AVShowTooltips(true);
}

// The keyed sort gives the order of the pairwise comparison over awkward names: accents, case, digits,
// punctuation, blanks, equal texts (stable), in the locale's order under several locales and in the natural order.
TEST(AlbumBrowserSort, KeyedSortKeepsTheComparisonOrder)
{
  const QStringList artists = {QStringLiteral("Ängel"), QStringLiteral("angel"), QStringLiteral("Angel"),
                               QStringLiteral("Zoë"), QStringLiteral("zoe"), QStringLiteral(""), QStringLiteral(" "),
                               QStringLiteral("10 Years"), QStringLiteral("2 Unlimited"), QStringLiteral("002 Band"),
                               QStringLiteral("Œuvre"), QStringLiteral("Ørjan"), QStringLiteral("ß-Band"),
                               QStringLiteral("O'Brien"), QStringLiteral("100%_\\"), QStringLiteral("Čech"),
                               QStringLiteral("Cech"), QStringLiteral("Ꮳherokee"), QStringLiteral("日本"),
                               QStringLiteral("a\u0301")};
  const QStringList names = {QStringLiteral("Live"), QStringLiteral("live"), QStringLiteral("Live 2"),
                             QStringLiteral("Live 10"), QStringLiteral("Élan"), QStringLiteral("")};
  std::vector<std::unique_ptr<TDBAlbumItem>> items;
  int id = 0;
  for (const QString &artist : artists)
    for (const QString &name : names)
      for (int year : {1999, 1970}) {
        auto item = std::make_unique<TDBAlbumItem>();
        item->AlbumID = ++id;
        item->Artist = artist;
        item->Album = name;
        item->ReleaseYear = year;
        items.push_back(std::move(item));
      }
  std::rotate(items.begin(), items.begin() + 37, items.end());  // not already in id order
  TAlbumBrowserTemplateRecord record;
  record.SortField1 = QStringLiteral("tblAlbums.AlbumArtist");
  record.Ascending1 = true;
  record.SortField2 = QStringLiteral("tblAlbums.AlbumName");
  record.Ascending2 = false;
  record.SortField3 = QStringLiteral("tblAlbums.ReleaseYear");
  record.Ascending3 = true;
  const auto ids = [](const std::vector<std::unique_ptr<TDBAlbumItem>> &AItems) {
    std::vector<int> out;
    for (const auto &item : AItems)
      out.push_back(item->AlbumID);
    return out;
  };
  const QLocale saved;
  for (const auto &[locale, natural] : std::vector<std::pair<QString, bool>>{
           {QStringLiteral("en_US"), false}, {QStringLiteral("sv_SE"), false}, {QStringLiteral("de_DE"), false},
           {QStringLiteral("C"), false}, {QStringLiteral("en_US"), true}}) {
    SCOPED_TRACE((locale + (natural ? QStringLiteral(" natural") : QString())).toStdString());
    QLocale::setDefault(QLocale(locale));
    TTavrinSession::GetInstance()->SetUseXPSorting(natural);
    std::vector<std::unique_ptr<TDBAlbumItem>> expected;
    for (const auto &item : items)
      expected.push_back(std::make_unique<TDBAlbumItem>(*item));
    std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
      return CompareAlbumItems(*a, *b, record, false) < 0;
    });
    std::vector<std::unique_ptr<TDBAlbumItem>> sorted;
    for (const auto &item : items)
      sorted.push_back(std::make_unique<TDBAlbumItem>(*item));
    SortAlbumList(sorted, record, false);
    EXPECT_EQ(ids(sorted), ids(expected));
    // The first page found without the whole sort: the sorted list's head, equal albums in list order too.
    const std::vector<int> all = ids(expected);
    for (const size_t count : {size_t(0), size_t(1), size_t(7), size_t(64), all.size(), all.size() + 5}) {
      std::vector<int> first;
      for (const size_t i : FirstAlbumsInOrder(items, record, false, count))
        first.push_back(items[i]->AlbumID);
      EXPECT_EQ(first, std::vector<int>(all.begin(), all.begin() + std::min(count, all.size()))) << count;
    }
  }
  TTavrinSession::GetInstance()->SetUseXPSorting(false);
  QLocale::setDefault(saved);
}

TEST_P(AlbumBrowser, WorkerReadsTheListOnItsOwnConnectionAndKeepsTheFocusedAlbum)
{
  Glo()->Reg()->SetPREFS_PICSize(64);
  std::atomic<int> opened{0}, openedOnMain{0};
  CountWorkerConnections(opened, openedOnMain);
  TThumbnailLoader loader;
  // Read on the worker, the list comes through the event loop: the spy made after the refresh hears it.
  auto view = ListedView(loader);
  QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
  // The call returns before the list is read; it comes in through the event loop.
  EXPECT_EQ(view->Model()->rowCount(), 0);
  ASSERT_TRUE(shown.wait(10000));
  QStringList names;
  for (int row = 0; row < view->Model()->rowCount(); ++row)
    names << view->Model()->index(row, 0).data().toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Delta"), QStringLiteral("Gamma")}));
  EXPECT_EQ(opened.load(), 1);
  EXPECT_EQ(openedOnMain.load(), 0);

  // Two refreshes in a row over a changed library: the later read is the one shown, the focused album kept, and
  // the old list stays in view until then.
  view->Tree()->setCurrentIndex(view->Model()->index(2, 0));
  AddAlbum(5, "Aardvark", "w", "Pop", 2, QDate(2022, 3, 1), 1, Qt::yellow);
  shown.clear();
  for (int i = 0; i < 2; ++i) {
    view->SetNeedsRefresh(true);
    view->RefreshAction();
  }
  EXPECT_EQ(view->Model()->rowCount(), 4);
  ASSERT_TRUE(shown.wait(10000));
  ASSERT_EQ(view->Model()->rowCount(), 5);
  EXPECT_EQ(view->Model()->index(0, 0).data().toString(), QStringLiteral("Aardvark"));
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->AlbumID, 4);
}

// The main window closed while a view's worker still reads the album list: the program's shutdown frees the global
// object that read uses (an album without an artist is named from it), so it waits for the worker first.
TEST_P(AlbumBrowser, ShutdownWaitsForAViewsWorkerThatStillReads)
{
  AddAlbum(6, "Nameless", "", "Pop", 2, QDate(2022, 3, 1), 1, QColor());
  std::promise<void> gate;
  const std::shared_future<void> open = gate.get_future().share();
  std::atomic<bool> reading{false};
  FModule->SetWorkerConnection([params = FDb->Params(), open, &reading] {
    reading = true;
    open.wait();
    return TConnectionLease::Own(std::make_unique<TAdoConnection>(params));
  });
  TThumbnailLoader loader;
  auto view = ListedView(loader);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }, 10000));
  view.reset();
  std::thread opener([&] { gate.set_value(); });
  FreeGlo();
  opener.join();
  EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

// The check-box selections as a table (albums 1, 2 and 4 have pictures, 3 has none): by picture they read which
// albums have one afresh, on the module's worker connection when it has one, never on the main thread there.
TEST_P(AlbumBrowser, CheckBoxSelectionsReadPicturesOffTheMainThread)
{
  std::atomic<int> opened{0}, openedOnMain{0};
  TThumbnailLoader loader;
  for (const bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker" : "main thread");
    if (worker)
      CountWorkerConnections(opened, openedOnMain);
    auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TAlbumBrowserViewFrame>(false, FModule.get(), &loader);
    QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
    view->resize(400, 500);
    view->show();
    view->RefreshAction();
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.count() > 0; }, 10000));
    const int openedBefore = opened.load();
    const struct
    {
      TAlbumBrowserViewFrame::TAlbumSelection Which;
      QList<int> Checked;
    } steps[] = {
        {TAlbumBrowserViewFrame::asAll, {1, 2, 3, 4}},        {TAlbumBrowserViewFrame::asNone, {}},
        {TAlbumBrowserViewFrame::asWithoutPictures, {3}},     {TAlbumBrowserViewFrame::asInvert, {1, 2, 4}},
        {TAlbumBrowserViewFrame::asNone, {}},                 {TAlbumBrowserViewFrame::asWithPictures, {1, 2, 4}},
    };
    for (const auto &step : steps) {
      QSignalSpy checked(view.get(), &TAlbumBrowserViewFrame::AlbumsChecked);
      view->SelectAlbums(step.Which);
      ASSERT_TRUE(QTest::qWaitFor([&checked] { return checked.count() > 0; }, 10000)) << int(step.Which);
      QList<int> ids = view->Model()->CheckedAlbums();
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, step.Checked) << int(step.Which);
    }
    if (worker) {
      EXPECT_EQ(opened.load(), openedBefore + 2);  // one read for each selection by picture
      EXPECT_EQ(openedOnMain.load(), 0);
    }
  }
}

// Lending out and clearing loans write on the module's worker connection: nothing is written on the main thread,
// the checked albums get today's loan, the focused one alone loses it.
TEST_P(AlbumBrowser, LoansAreWrittenOffTheMainThread)
{
  std::atomic<int> opened{0}, openedOnMain{0};
  CountWorkerConnections(opened, openedOnMain);
  TThumbnailLoader loader;
  // Read on the worker, the list comes through the event loop: the spy made after the refresh hears it.
  auto view = ListedView(loader);
  QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
  ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.count() > 0; }, 10000));
  const QString ident = QStringLiteral("Album Browser Multi Mode Operation");
  DSAIdentsSetState(DSADefaultStorage(), ident, true);
  SetMessageInterceptor([](const TMessageRequest &) { return TMessageAnswer{mrYes, false}; });
  const auto restore = qScopeGuard([&] {
    SetMessageInterceptor({});
    DSAIdentsSetState(DSADefaultStorage(), ident, true);
  });
  const auto loans = [&] {
    QStringList out;
    FCon->ReadRows(QStringLiteral("SELECT Album_ID, LendOutTo, LendOutDate FROM tblAlbums ORDER BY Album_ID"), {},
                   [&out](const TAdoRow &ARow) {
                     out << QStringLiteral("%1 %2 %3").arg(ARow.Int64(0)).arg(ARow.Text(1)).arg(
                                ARow.IsNull(2) ? QStringLiteral("-") : QString::number(ARow.Int64(2)));
                     return true;
                   });
    return out;
  };
  const QString today = QString::number(LendOutDayNumber(QDate::currentDate()));
  QSignalSpy written(view.get(), &TAlbumBrowserViewFrame::LoansWritten);
  const int openedBefore = opened.load();
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 1 || AItem.AlbumID == 2; });
  view->LendOut(QStringLiteral("Ann"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 1; }, 10000));
  EXPECT_EQ(loans(), (QStringList{QStringLiteral("1 Ann ") + today, QStringLiteral("2 Ann ") + today,
                                  QStringLiteral("3  -"), QStringLiteral("4  -")}));
  EXPECT_TRUE(view->Model()->CheckedAlbums().isEmpty());
  view->Tree()->setCurrentIndex(view->Model()->IndexOfAlbum(1));
  view->ClearLoaned();
  ASSERT_TRUE(QTest::qWaitFor([&] { return written.count() == 2; }, 10000));
  EXPECT_EQ(loans(), (QStringList{QStringLiteral("1  -"), QStringLiteral("2 Ann ") + today, QStringLiteral("3  -"),
                                  QStringLiteral("4  -")}));
  // Each command: the loans written through a worker's connection, then the list read again through another
  // (the second read may still be opening its connection when the loans are written).
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.load() >= openedBefore + 4; }, 10000));
  EXPECT_EQ(opened.load(), openedBefore + 4);
  EXPECT_EQ(openedOnMain.load(), 0);
}

// The list sorted in memory (PREFS_UseXPSorting 2) for a test, the setting put back when it ends.
struct TInMemorySorting
{
  TRegTavrin &Reg = *Glo()->Reg();
  int Value = Reg.PREFS_UseXPSorting();
  TInMemorySorting() { Reg.SetPREFS_UseXPSorting(2); }
  ~TInMemorySorting() { Reg.SetPREFS_UseXPSorting(Value); }
};

// A long list read afresh shows its first albums while the rest is sorted, and that page is the head of the
// sorted list; a refresh that keeps the focused album waits for the whole list (no jump to the top and back).
TEST_P(AlbumBrowser, LongListShowsItsFirstPageBeforeTheWholeList)
{
  TRegTavrin &reg = *Glo()->Reg();
  const TInMemorySorting sorting;
  reg.SetPREFS_PICSize(32);
  {
    TAdoTransaction transaction(*FCon);
    for (int id = 10; id < 210; ++id) {
      // Names against the id order: the page is not the statement's first rows.
      const QString name = QStringLiteral("Album %1").arg(1000 - id);
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, "
                                   "TotalItems) VALUES (?, ?, 'v', ?, 1)"),
                    {id, name, name});
      AddTrackOf(id);
    }
    transaction.Commit();
  }
  TThumbnailLoader loader;
  auto view = WorkerReadView(loader);
  const auto names = [&view] {
    QStringList out;
    for (int row = 0; row < view->Model()->rowCount(); ++row)
      out << view->Model()->index(row, 0).data().toString();
    return out;
  };
  QStringList arrivals, page;
  QObject::connect(view.get(), &TAlbumBrowserViewFrame::FirstPageShown, view.get(), [&] {
    arrivals << QStringLiteral("page");
    page = names();
  });
  QObject::connect(view.get(), &TAlbumBrowserViewFrame::AlbumListShown, view.get(),
                   [&arrivals] { arrivals << QStringLiteral("list"); });
  QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
  view->resize(400, 500);
  view->show();
  view->RefreshAction();
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_EQ(arrivals, (QStringList{QStringLiteral("page"), QStringLiteral("list")}));
  const QStringList whole = names();
  ASSERT_EQ(whole.size(), 204);
  EXPECT_EQ(whole.front(), QStringLiteral("Album 791"));
  EXPECT_EQ(page, whole.mid(0, 64));

  view->Tree()->setCurrentIndex(view->Model()->index(100, 0));
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  const int focused = view->GetSelectedItem()->AlbumID;
  arrivals.clear();
  shown.clear();
  view->SetNeedsRefresh(true);
  view->RefreshAction();
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_EQ(arrivals, (QStringList{QStringLiteral("list")}));
  ASSERT_NE(view->GetSelectedItem(), nullptr);
  EXPECT_EQ(view->GetSelectedItem()->AlbumID, focused);
}

// "Change Drive Letter...": which leading folder of a stored file the new volume takes the place of, so that the
// file is found there with the rest of its path kept.
TEST(AlbumBrowserDriveLetter, OldRootIsTheLeadingFolderThatFindsTheFileOnTheNewVolume)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString base = dir.path();
  const auto touch = [&](const QString &ARelative) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(base + ARelative).path()));
    QFile f(base + ARelative);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(QStringLiteral("/new/Music/A/x.mp3"));       // the whole path below the old volume
  touch(QStringLiteral("/deep/A/y.mp3"));            // only the album's own folder
  touch(QStringLiteral("/old/Music/A/z.mp3"));       // still where it was
  const struct
  {
    const char *File, *NewRoot, *OldRoot;
  } cases[] = {
      {"/old/Music/A/x.mp3", "/new", "/old"},
      {"/gone/Music/A/x.mp3", "/new", "/gone"},
      {"/old/Music/A/y.mp3", "/deep", "/old/Music"},
      {"/old/Music/A/missing.mp3", "/new", nullptr},  // nowhere on the new volume
      {"/old/Music/A/z.mp3", "/old", nullptr},        // the same place is no move
  };
  for (const auto &c : cases) {
    const QString old = MovedAlbumOldRoot(base + QLatin1String(c.File), base + QLatin1String(c.NewRoot));
    EXPECT_EQ(old, c.OldRoot ? base + QLatin1String(c.OldRoot) : QString()) << c.File << " onto " << c.NewRoot;
  }
  // The root itself as the old volume: a file stored at "/m/1/a.mp3" found under the new volume's "m/1".
  touch(QStringLiteral("/vol/m/1/a.mp3"));
  EXPECT_EQ(MovedAlbumOldRoot(QStringLiteral("/m/1/a.mp3"), base + QStringLiteral("/vol")), QStringLiteral("/"));
}

// The albums' stored folders follow their files onto the volume of the chosen folder; an album whose files are not
// there is named and keeps its folders.
TEST_P(AlbumBrowser, ChangeDriveLetterMovesTheAlbumsFoldersOntoTheChosenVolume)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString volume = dir.path() + QStringLiteral("/usb");
  ASSERT_TRUE(QDir().mkpath(volume + QStringLiteral("/m/1/CD2")));
  for (const char *file : {"/m/1/a.mp3", "/m/1/CD2/b.mp3"}) {
    QFile f(volume + QLatin1String(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  FCon->Execute(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id) VALUES (1, '/m/1/CD2', 'b.mp3', 1)"));
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  view->SetMountPointsSource([volume] { return QStringList{QStringLiteral("/"), volume}; });
  QStringList told;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{mrYes, false};
  });
  const auto restore = qScopeGuard([] { SetMessageInterceptor({}); });
  view->Model()->CheckAlbums([](const TDBAlbumItem &AItem, bool) { return AItem.AlbumID == 1 || AItem.AlbumID == 2; });
  QSignalSpy changed(view.get(), &TAlbumBrowserViewFrame::DriveLetterChanged);
  view->ChangeDriveLetter(volume + QStringLiteral("/m"));  // any folder of the volume names it
  ASSERT_TRUE(changed.count() > 0 || changed.wait(20000));
  EXPECT_EQ(changed.front().front().toStringList(), QStringList{QStringLiteral("beta")});
  QStringList paths;
  FCon->ReadRows(QStringLiteral("SELECT album_id, path FROM tblDetail WHERE album_id IN (1, 2) ORDER BY detail_id"), {},
                 [&paths](const TAdoRow &ARow) {
                   paths << QStringLiteral("%1 %2").arg(ARow.Int64(0)).arg(ARow.Text(1));
                   return true;
                 });
  EXPECT_EQ(paths, (QStringList{QStringLiteral("1 %1/m/1").arg(volume), QStringLiteral("2 /m/2"),
                                QStringLiteral("1 %1/m/1/CD2").arg(volume)}));
  EXPECT_FALSE(view->Model()->AnyChecked());
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.back().contains(QStringLiteral("beta")));
}

// "Save Album Picture to Album Folder": the stored picture becomes a JPEG inside the album's folder under a safe name
// (whatever the album is called), never over a file that is there; an album without a picture is told so.
TEST_P(AlbumBrowser, PictureSavedToTheAlbumFolderUnderASafeNameWithoutOverwriting)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + QStringLiteral("/album");
  ASSERT_TRUE(QDir().mkpath(folder));
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE album_id = 1"), {folder});
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumName = '../../x/Al:pha' WHERE Album_ID = 1"));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const bool overwrite = session.OverwriteExistsingAlbumPictures(), toFolder = session.RenameAlbumPicturesToFolder();
  session.SetOverwriteExistsingAlbumPictures(false);
  session.SetRenameAlbumPicturesToFolder(false);
  QStringList told;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  const auto restore = qScopeGuard([&] {
    SetMessageInterceptor({});
    session.SetOverwriteExistsingAlbumPictures(overwrite);
    session.SetRenameAlbumPicturesToFolder(toFolder);
  });
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  QSignalSpy saved(view.get(), &TAlbumBrowserViewFrame::PicturesSavedToFolder);
  const auto save = [&](int AAlbum) {
    saved.clear();
    view->SelectAlbumByID(AAlbum, true);
    view->Action(QStringLiteral("SavePicturesToFolderAction"))->trigger();
    return saved.count() > 0 || saved.wait(20000) ? saved.front().front().toStringList() : QStringList{QStringLiteral("none")};
  };
  const QStringList first = save(1);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(QFileInfo(first.front()).absolutePath(), QFileInfo(folder).absoluteFilePath()) << first.front().toStdString();
  EXPECT_TRUE(first.front().endsWith(QStringLiteral(".jpg")));
  if (HaveProgram(QStringLiteral("identify"))) {
    QByteArray out;
    ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), first.front()}, &out), 0);
    EXPECT_EQ(out.trimmed(), QByteArray("JPEG"));
  }
  // Again: a second file beside it, the first one as it was.
  QFile mark(first.front());
  ASSERT_TRUE(mark.open(QIODevice::Append));
  mark.write("mark");
  mark.close();
  const qint64 size = QFileInfo(first.front()).size();
  const QStringList second = save(1);
  ASSERT_EQ(second.size(), 1);
  EXPECT_NE(second.front(), first.front());
  EXPECT_EQ(QFileInfo(second.front()).absolutePath(), QFileInfo(folder).absoluteFilePath());
  EXPECT_EQ(QFileInfo(first.front()).size(), size) << "the file there was overwritten";
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("album")});
  // Gamma has no picture: told, nothing asked or written.
  told.clear();
  view->SelectAlbumByID(3, true);
  view->Action(QStringLiteral("SavePicturesToFolderAction"))->trigger();
  EXPECT_EQ(told, QStringList{TTavrinTranslationEngine::GetInstance().MiscString(342)});
}

// The hover icons of an album row: the one under the pointer shows the hand cursor and runs its command on release
// (here "Tags...", the tag editor's spreadsheet on the album's files); none at 32 pixels, none for a 0 place.
TEST_P(AlbumBrowser, HoverIconsRunTheirCommandsOnTheAlbumsFiles)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QString hover = reg.AlbumBrowserHoverCommands();
  const int size = reg.PREFS_PICSize();
  const bool checks = reg.AlbumBrowserShowChecks();
  reg.SetAlbumBrowserHoverCommands(QStringLiteral("7,x,6"));
  reg.SetPREFS_PICSize(96);
  reg.SetAlbumBrowserShowChecks(false);
  QList<QStringList> opened;
  RegisterToolWindow(QStringLiteral("SpreadsheetTagger"), [&opened](const TToolWindowRequest &ARequest) {
    QStringList ids;
    for (const QVariant &id : ARequest.Argument.toList())
      ids << id.toString();
    opened << (QStringList(ARequest.Files) << ids);
    return false;
  });
  QStringList told;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{mrOk, false};
  });
  const auto restore = qScopeGuard([&] {
    RegisterToolWindow(QStringLiteral("SpreadsheetTagger"), {});
    SetMessageInterceptor({});
    reg.SetAlbumBrowserHoverCommands(hover);
    reg.SetPREFS_PICSize(size);
    reg.SetAlbumBrowserShowChecks(checks);
  });
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  view->UpdateSettings();
  view->RefreshAction();
  const QModelIndex alpha = view->Model()->IndexOfAlbum(1);
  ASSERT_TRUE(alpha.isValid());
  const QRect row = view->Tree()->visualRect(alpha);
  QWidget *viewport = view->Tree()->viewport();
  // The squares over the picture's lower edge, 17 pixels apart.
  const QList<QRect> squares = TAlbumItemDelegate::HoverIconRects(row, 96);
  ASSERT_EQ(squares.size(), 4);
  const struct
  {
    int Square;
    int Command;
  } places[] = {{0, ahcTagEditor}, {1, ahcUndefined}, {2, ahcDownloadPicture}, {3, ahcUndefined}};
  for (const auto &p : places) {
    QTest::mouseMove(viewport, squares[p.Square].center());
    EXPECT_EQ(view->HoverCommandUnderPointer(), p.Command) << p.Square;
    EXPECT_EQ(viewport->cursor().shape(), p.Command ? Qt::PointingHandCursor : Qt::ArrowCursor) << p.Square;
  }
  QTest::mouseMove(viewport, row.center() + QPoint(60, 0));
  EXPECT_EQ(view->HoverCommandUnderPointer(), ahcUndefined);
  // A click on "Tags...": the album's files with their ids.
  QTest::mouseMove(viewport, squares[0].center());
  QTest::mouseClick(viewport, Qt::LeftButton, {}, squares[0].center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
  const QString track = FCon->Scalar(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = 1")).toString();
  EXPECT_EQ(opened.front(), (QStringList{QStringLiteral("/m/1/a.mp3"), track}));
  EXPECT_EQ(view->SelectedAlbumID(), 1);
  // The download: the window is not there yet, which the command says.
  QTest::mouseMove(viewport, squares[2].center());
  QTest::mouseClick(viewport, Qt::LeftButton, {}, squares[2].center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
  EXPECT_TRUE(told.front().contains(QStringLiteral("Album picture"))) << told.front().toStdString();
  // Painted: the row under the pointer with its icons against the same row without any; the squares of a 0 place
  // and of a missing fourth stay as they were, and at 32 pixels nothing changes.
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);
  const auto noResources = qScopeGuard([] { TResourceDataModule::SetInstance(nullptr); });
  // Icons of one colour each, whatever the icon theme has: the squares must show exactly them.
  QImage green(16, 16, QImage::Format_ARGB32), navy(16, 16, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  navy.fill(QColor(0, 0, 128));
  resources.SmallPngImageList.Replace(67, green);
  resources.SmallPngImageList.Replace(72, navy);
  ASSERT_EQ(*HoverCommandIcon(ahcTagEditor), green);
  const auto render = [&](const QList<int> &ACommands, int ASize) {
    TAlbumItemDelegate &delegate = *view->Delegate();
    delegate.SetPictureSize(ASize);
    delegate.SetHoverCommands(ACommands);
    QStyleOptionViewItem option;
    option.initFrom(viewport);
    option.widget = view->Tree();
    option.rect = QRect(0, 0, 300, ASize + 8);
    option.state |= QStyle::State_MouseOver;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, view->Model()->IndexOfAlbum(1));
    return image;
  };
  for (const int p : {64, 96, 128}) {
    const QImage with = render({ahcTagEditor, 0, ahcDownloadPicture}, p), without = render({}, p);
    const QList<QRect> at = TAlbumItemDelegate::HoverIconRects(QRect(0, 0, 300, p + 8), p);
    ASSERT_EQ(at.size(), 4);
    EXPECT_EQ(with.copy(at[0]), green.convertToFormat(with.format())) << p;
    EXPECT_EQ(with.copy(at[2]), navy.convertToFormat(with.format())) << p;
    EXPECT_EQ(with.copy(at[1]), without.copy(at[1])) << p << " a 0 place draws nothing";
    EXPECT_EQ(with.copy(at[3]), without.copy(at[3])) << p << " nor a missing one";
    EXPECT_EQ(with.copy(QRect(at[3].right() + 1, 0, 300 - at[3].right() - 1, p + 8)),
              without.copy(QRect(at[3].right() + 1, 0, 300 - at[3].right() - 1, p + 8)))
        << "the icons stay in their squares";
  }
  EXPECT_EQ(render({ahcTagEditor, ahcTagEditor}, 32), render({}, 32));
  view->UpdateSettings();

  // 32 pixels: no icons.
  view->SetPictureSize(32);
  QTest::mouseMove(viewport, view->Tree()->visualRect(view->Model()->IndexOfAlbum(1)).topLeft() + QPoint(10, 20));
  EXPECT_EQ(view->HoverCommandUnderPointer(), ahcUndefined);
}

// "No Category (Remove)" takes the focused album's own tracks out of every category, after the question, whatever
// else the track list selects; other albums' tracks stay in theirs.
TEST_P(AlbumBrowser, CategoryCommandsTakeTheFocusedAlbumsTracks)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblCategories (category_id, category_name) VALUES (1, 'Evening'), (2, 'Rain')"));
  FCon->Execute(
      QStringLiteral("INSERT INTO tblDetail (Volume_ID, path, filename, album_id) VALUES (1, '/m/1', 'b.mp3', 1)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (category_id, detail_id) SELECT 1, detail_id FROM "
                               "tblDetail WHERE album_id IN (1, 2)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (category_id, detail_id) SELECT 2, detail_id FROM "
                               "tblDetail WHERE album_id = 1"));
  TTavrinDataModule data;
  data.DBEConnection().SetParams(FDb->Params());
  data.DBEConnection().Open();
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  view->SetCategoryDataModule([&data] { return &data; });
  const auto inCategories = [&] {
    QStringList rows;
    FCon->ReadRows(QStringLiteral("SELECT c.category_id, d.album_id FROM tblCategory_x_Detail c JOIN tblDetail d ON "
                                  "d.detail_id = c.detail_id ORDER BY c.category_id, d.album_id"),
                   {}, [&rows](const TAdoRow &ARow) {
                     rows << QStringLiteral("%1:%2").arg(ARow.Int64(0)).arg(ARow.Int64(1));
                     return true;
                   });
    return rows;
  };
  const QStringList before = inCategories();
  ASSERT_EQ(before.size(), 5);
  view->SelectAlbumByID(1, true);
  const auto answer = [&](QMessageBox::StandardButton AButton) {
    view->Action(QStringLiteral("RemoveFromCategoryAction"))->trigger();
    auto *box = view->findChild<QMessageBox *>(QStringLiteral("RemoveFromAllCategoriesQuestion"));
    ASSERT_NE(box, nullptr);
    box->button(AButton)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  ASSERT_NO_FATAL_FAILURE(answer(QMessageBox::No));
  EXPECT_EQ(inCategories(), before);
  ASSERT_NO_FATAL_FAILURE(answer(QMessageBox::Yes));
  EXPECT_EQ(inCategories(), QStringList{QStringLiteral("1:2")});
}

// A new release type moves albums between groups and filters: the list is read again once the files are written.
TEST_P(AlbumBrowser, ReleaseTypeChangeReadsTheListAgain)
{
  TThumbnailLoader loader;
  const auto view = ListedView(loader);
  auto recorder = std::make_shared<TFieldChangeRecorder>();
  recorder->Install();
  const auto restore = qScopeGuard([] { TFieldChangeRecorder::Remove(); });
  view->SelectAlbumByID(1, true);
  // What the tag commands write, done before they say so.
  FCon->Execute(QStringLiteral("UPDATE tblAlbums SET Releasetype = 5 WHERE Album_ID = 1"));
  TAlbumInformationCache::GetInstance().ClearCache();
  QAction *sampler = view->PopupMenu()->findChild<QAction *>(QStringLiteral("AlbumReleaseTypeTBXSubmenuItem_5"));
  ASSERT_NE(sampler, nullptr);
  QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
  sampler->trigger();
  ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
  ASSERT_EQ(recorder->Changes.size(), 1u);
  const TDBAlbumItem *item = view->ListedItem(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ReleaseType, 5);
  EXPECT_EQ(view->SelectedAlbumID(), 1);
}

// The remove question: the language file's texts (the album's name in the one-album question), the library alone
// chosen first, and the folder choice only with the files going too (one album only).
TEST(AlbumRemovalQuestion, TextsAndChoicesFollowTheLanguageFile)
{
  TTavrinTranslationEngine::SetInstance(&TestTranslation());
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const struct
  {
    int Count;
    bool FromComputer, Folder;
    bool DatabaseOnly, RemoveFolder;
  } cases[] = {{1, false, true, true, false}, {1, true, true, false, true}, {1, true, false, false, false},
               {3, true, true, false, false}, {3, false, false, true, false}};
  for (const auto &c : cases) {
    QWidget parent;
    std::optional<TAlbumRemovalChoice> answer;
    AskAlbumRemoval(&parent, QStringLiteral("Rock & <Roll>"), c.Count,
                    [&answer](bool AOk, const TAlbumRemovalChoice &AChoice) {
                      if (AOk)
                        answer = AChoice;
                    });
    auto *form = parent.findChild<QDialog *>(QStringLiteral("RemoveItemsForm"));
    ASSERT_NE(form, nullptr);
    const QString question = form->findChild<QLabel *>(QStringLiteral("QueryLabel"))->text();
    EXPECT_EQ(question, c.Count == 1 ? FillTemplate(tr.MiscString(74), {QStringLiteral("Rock & <Roll>")})
                                     : tr.MiscString(85));
    EXPECT_FALSE(question.isEmpty());
    auto *databaseOnly = form->findChild<QRadioButton *>(QStringLiteral("DBOnlyRadioButton"));
    auto *fromComputer = form->findChild<QRadioButton *>(QStringLiteral("FileAndDBRadioButton"));
    auto *folder = form->findChild<QCheckBox *>(QStringLiteral("OptionCheckBox"));
    ASSERT_TRUE(databaseOnly && fromComputer && folder);
    EXPECT_TRUE(databaseOnly->isChecked());
    EXPECT_FALSE(folder->isEnabled()) << "the folder choice waits for the files' choice";
    EXPECT_EQ(folder->text(), tr.MiscString(179));
    EXPECT_EQ(folder->isVisibleTo(form), c.Count == 1);
    if (c.FromComputer)
      fromComputer->setChecked(true);
    if (c.Folder && folder->isEnabled())
      folder->setChecked(true);
    form->accept();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->DatabaseOnly, c.DatabaseOnly);
    EXPECT_EQ(answer->RemoveFolder, c.RemoveFolder) << c.Count << c.FromComputer << c.Folder;
  }
}

// The first page is found from the sort fields alone (on the file database read in two halves of the ids at once)
// and then read whole: for templates sorting by names with and without a stored sort order (an empty one falls
// back to the name), by artist and by year either way, it is the head of the whole sorted list with every fact of
// its albums, and the covers of its first screen come with it (decoded off the main thread, before the loader was
// asked for any).
TEST_P(AlbumBrowser, FirstPageIsTheHeadOfTheSortedListWithItsFactsAndCovers)
{
  const TInMemorySorting sorting;
  Glo()->Reg()->SetPREFS_PICSize(64);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  {
    TAdoTransaction transaction(*FCon);
    // Ids far apart: a list this wide is read in two halves of its ids, album 105 the last of the first half.
    for (int n = 10; n <= 210; ++n) {
      const int id = n * 20;
      const QString name = QStringLiteral("Album %1").arg((n * 37) % 200, 3, 10, QLatin1Char('0'));
      // Every third album without a sort order, and another name under which it sorts for every fifth.
      const QVariant sortOrder = n % 3 == 0   ? QVariant(QMetaType(QMetaType::QString))
                                 : n % 5 == 0 ? QVariant(QStringLiteral("Zz ") + name)
                                              : QVariant(name);
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumSortOrder, "
                                   "ReleaseYear, AlbumSubtitle, TotalItems, AlbumPicture) VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                    {id, name, QStringLiteral("Artist %1").arg(n * 7 % 13), sortOrder, 1990 + n * 11 % 25,
                     n % 4 == 0 ? QStringLiteral("Live") : QString(),
                     n % 7 == 0 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(ColourJpeg(colours[n % 3], 16))});
      AddTrackOf(id);
    }
    transaction.Commit();
  }
  TThumbnailLoader loader;
  std::atomic<int> opened{0};
  auto view = WorkerReadView(loader, &opened);
  view->resize(400, 500);
  view->show();
  // An album's facts as the view holds them.
  const auto facts = [&view](int ARow) {
    const TDBAlbumItem &a = *view->Model()->Item(view->Model()->index(ARow, 0));
    return QStringLiteral("%1 %2|%3|%4|%5|%6|%7")
        .arg(a.AlbumID)
        .arg(a.Album, a.AlbumSortOrder, a.Artist, a.Subtitle)
        .arg(a.ReleaseYear)
        .arg(a.TotalItems);
  };
  const auto rows = [&](int ACount) {
    QStringList out;
    for (int row = 0; row < ACount; ++row)
      out << facts(row);
    return out;
  };
  struct TSortCase
  {
    const char *Field1;
    bool Ascending1;
    const char *Field2;
    bool Ascending2;
  };
  const TSortCase cases[] = {
      {"tblAlbums.AlbumSortOrder", true, "tblAlbums.AlbumSubtitle", true},
      {"tblAlbums.AlbumName", false, "", true},
      {"tblAlbums.AlbumArtist", true, "tblAlbums.ReleaseYear", false},
      {"tblAlbums.ReleaseYear", true, "tblAlbums.AlbumName", true},
  };
  QTemporaryDir folder;
  for (const TSortCase &c : cases) {
    SCOPED_TRACE(std::string(c.Field1) + " " + c.Field2);
    TAlbumBrowserTemplateRecord record = TAlbumBrowserTemplateRecord::Defaults();
    record.SortField1 = QLatin1String(c.Field1);
    record.Ascending1 = c.Ascending1;
    record.SortField2 = QLatin1String(c.Field2);
    record.Ascending2 = c.Ascending2;
    record.SortField3.clear();
    const QString file = folder.filePath(QStringLiteral("t.xml"));
    ASSERT_TRUE(TAlbumBrowserTemplate::SaveTemplate(file, QStringLiteral("t"), record));
    loader.Reset();
    const int decodesBefore = TThumbnailLoader::MainThreadDecodes();
    QStringList page;
    int coversAtPage = 0, screen = 0;
    QColor firstCover;
    const QMetaObject::Connection first =
        QObject::connect(view.get(), &TAlbumBrowserViewFrame::FirstPageShown, view.get(), [&] {
          page = rows(view->Model()->rowCount());
          screen = view->Tree()->viewport()->height() / (64 + 8);
          for (int row = 0; row < screen; ++row) {
            const int id = view->Model()->Item(view->Model()->index(row, 0))->AlbumID, n = id / 20;
            if (loader.KnownEmpty(id, 64))
              ++coversAtPage;
            else if (const TTavrinImageCacheItem *cover = loader.Cache().FindItemByID(id, 64)) {
              ++coversAtPage;
              // The albums of this test (the fixture's four have covers of their own).
              if (!firstCover.isValid() && n >= 10 && n % 7 != 0) {
                firstCover = cover->Image.pixelColor(8, 8);
                EXPECT_EQ(firstCover.red() > 200, n % 3 == 0) << id;
                EXPECT_EQ(firstCover.green() > 100, n % 3 == 1) << id;
                EXPECT_EQ(firstCover.blue() > 200, n % 3 == 2) << id;
              }
            }
          }
        });
    QSignalSpy shown(view.get(), &TAlbumBrowserViewFrame::AlbumListShown);
    view->Tree()->setCurrentIndex(QModelIndex());
    opened = 0;
    view->ApplyTemplate(file);
    ASSERT_TRUE(shown.wait(10000));
    QObject::disconnect(first);
    ASSERT_EQ(view->Model()->rowCount(), 205);
    ASSERT_EQ(page.size(), 64) << "no first page";
    EXPECT_EQ(page, rows(64));
    EXPECT_GT(screen, 3);
    EXPECT_EQ(coversAtPage, screen) << "the first screen's covers come with the page";
    EXPECT_TRUE(firstCover.isValid());
    EXPECT_EQ(TThumbnailLoader::MainThreadDecodes(), decodesBefore);
    // The file database's sort fields came in two halves, each through a connection of its own.
    EXPECT_EQ(opened.load(), GetParam() == TTestEngine::Sqlite ? 2 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AlbumBrowser, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
