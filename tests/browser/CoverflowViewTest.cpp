// The cover-flow view on each engine over a library list of three albums: the covers in the template's order with
// their captions, the stored album brought to the front once, pictures from files and from the database, the
// id table beyond the bound limit, the track list of the front album loaded once after a run of keys, the album
// commands on every track of the album, a removed picture, and the column template kept over a restart.

#include "browser/coverflow/CoverflowFileList.h"
#include "viewkit/menus/DatabaseListMenus.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "shell/commands/ActionDataModule.h"
#include "browser/AlbumPlaylistMenuProbe.h"
#include "tracklists/TrackListTestDoubles.h"
#include "browser/coverflow/GUIMotions.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"
#include "viewkit/selection/SelectionManager.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace tavrin::test {
namespace {

// Each test gets a database volume with three albums and six tracks, a library list loaded with
// them, and a cover view made on top. The list is the view's source, so it must be filled before
// the view is populated, and emptying it leaves the view without covers. Tests fill the view, move
// the strip, run the selection timer's slot by hand and then read captions, track ids or the
// database. Session settings, the registry, the data cache and the bound-id limit outlive a test,
// so set-up and tear-down put them into a known state.
class CoverflowView : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or fatal failure in the base set-up returns only from the base function. Without this
    // check the code below would run with no usable database.
    if (IsSkipped() || HasFatalFailure())
      return;
    TestTranslation();
    DbSession().SetUseCache(true);
    DbSession().SetInPlaylistMode(false);
    DbSession().SetTracklistViewMode(tvmCoverflow);
    DbSession().SetUseSortOrder(false);
    DbSession().SetCFUseThumbs(false);
    // -1 stands for no stored album, so the first cover of the sort order comes to the front.
    DbSession().SetStoredCFAlbumID(-1);
    TRegTavrin &reg = *Glo()->Reg();
    reg.SetSortField1(QStringLiteral("cn_path"));
    reg.SetSortField2(QStringLiteral("cn_filename"));
    reg.SetSortField3(QString());
    // With no group field the top level of the track list holds the tracks themselves, which
    // ShownTracks relies on.
    reg.SetGroupField1(QString());
    reg.SetPREFS_ActiveCoverflowTemplate(QString());
    // The cache is one instance for the process. It is emptied so that entries of an earlier test
    // cannot answer for rows of this database that carry the same ids.
    TDataCacheManager::GetInstance().ClearCache();
    ASSERT_TRUE(FFiles.isValid());
    FPicture = FFiles.filePath(QStringLiteral("red.jpg"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(FPicture, "JPEG"));

    // "Zeta" by Ann with its picture file, "Alpha" (subtitle "Live") by Bob whose file is gone, "Mid" by Cy with
    // a picture in the database only.
    FZeta = AddAlbum("Zeta", "Ann", "", FPicture);
    FAlpha = AddAlbum("Alpha", "Bob", "Live", FFiles.filePath(QStringLiteral("gone.jpg")));
    FMid = AddAlbum("Mid", "Cy", "", QString());
    // The encoded file is read back instead of being encoded again, so the database, the extracted
    // file and the picture handed to the tag command can be compared byte for byte.
    QFile jpeg(FPicture);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    FStoredBytes = jpeg.readAll();
    Con().Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = ? WHERE Album_ID = ?"), {FStoredBytes, FMid});
    // The albums have two, one and three tracks. The counts differ, so a count of three selected
    // tracks can only mean the whole of "Mid".
    const struct
    {
      const char *Path, *File;
      int Album;
    } tracks[] = {{"/m/z", "1.mp3", FZeta}, {"/m/z", "2.mp3", FZeta}, {"/m/a", "1.mp3", FAlpha},
                  {"/m/m", "1.mp3", FMid},  {"/m/m", "2.mp3", FMid},  {"/m/m", "3.mp3", FMid}};
    for (const auto &t : tracks) {
      const int id = AddTrack(FVolume, QString::fromUtf8(t.Path), QString::fromUtf8(t.File), 0, t.Album);
      Con().Execute(QStringLiteral("UPDATE tblDetail SET songlength = 60, filesize = 1000 WHERE detail_id = ?"), {id});
      // The ids are kept in the order of insertion, which is ascending. ShownTracks sorts its
      // result, so the two can be compared directly.
      FTracks[t.Album].push_back(id);
    }
    FLibrary = TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(false);
    FLibrary->OnTavrinEvent(artShowMultipleArtists,
                            QVariant::fromValue(TSQLCondition(QStringLiteral("tblDetail.detail_id > ?"), {0})), nullptr);
    // The list and the data cache finish separately, so both must be idle before the cover view is
    // made.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !FLibrary->IsLoading() && !TDataCacheManager::GetInstance().IsCaching(); }, 30000));
    QCoreApplication::processEvents();
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TCoverflowFileList>(false);
    FView->resize(900, 600);
  }
  // GoogleTest runs this after a skipped or failed set-up too, when both views may still be null;
  // resetting an empty pointer does nothing. The cover view goes before the list it reads from.
  void TearDown() override
  {
    FView.reset();
    FLibrary.reset();
    TDataCacheManager::GetInstance().ClearCache();
    DbSession().SetTracklistViewMode(tvmDetails);
    // The limit is static. Left at the 2 that one test sets, it would change the statements of
    // every later test.
    TCoverflowFileList::SetMaxBoundIDs(30000);
    Glo()->Reg()->SetPREFS_ActiveCoverflowTemplate(QString());
    DataModuleOnVolumeTest::TearDown();
  }
  // Returns the new Album_ID, taken from the connection directly after the insert; another insert
  // in between would give a different id.
  int AddAlbum(const char *AName, const char *AArtist, const char *ASubtitle, const QString &APicture)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumSubtitle, AlbumPicturePath) "
                                 "VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(AName), QString::fromUtf8(AArtist), QString::fromUtf8(ASubtitle), APicture});
    return int(Con().LastInsertId());
  }
  // The fill can end after PopulateView has returned, so its end is seen by a counter. The counter
  // is read before the call so that a fill that ends within the call also counts. A timeout here
  // marks the test as failed but returns only from this helper.
  void Fill()
  {
    const int before = FView->FillsRun();
    FView->PopulateView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FView->FillsRun() > before; }, 30000));
  }
  QStringList Captions() const
  {
    QStringList captions;
    for (int i = 0; i < FView->Strip()->Count(); ++i)
      captions << FView->Strip()->Image(i)->Caption;
    return captions;
  }
  // The ids are sorted because the list shows its tracks by path and file name, while the tests
  // only ask which tracks are there.
  std::vector<int> ShownTracks() const
  {
    std::vector<int> ids;
    const TTrackNodeModel &m = FView->NodeModel();
    for (int i = 0; i < m.ChildCount(TTrackNodeModel::kNoNode); ++i)
      ids.push_back(m.IDOf(m.Child(TTrackNodeModel::kNoNode, i)));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Each call overwrites the same file and points the setting at it, so it must come before the
  // action that reads the template.
  void WriteTemplate(const TCoverflowTemplateRecord &ARecord)
  {
    const QString file = FFiles.filePath(QStringLiteral("order.xml"));
    ASSERT_TRUE(TCoverflowTemplate::SaveTemplate(file, QStringLiteral("Order"), ARecord));
    Glo()->Reg()->SetPREFS_ActiveCoverflowTemplate(file);
  }

  // The directory and its files are deleted with this member. It is declared before the views and
  // so destroyed after them.
  QTemporaryDir FFiles;
  QString FPicture;
  QByteArray FStoredBytes;
  int FZeta = 0, FAlpha = 0, FMid = 0;
  // Track ids by album id.
  std::map<int, std::vector<int>> FTracks;
  std::unique_ptr<TDatabaseBrowserFileListView> FLibrary;
  std::unique_ptr<TCoverflowFileList> FView;
};

TEST_P(CoverflowView, CoversFollowTheTemplateWithTheirCaptions)
{
  // The default template: album names ascending, artist first, the subtitle in brackets.
  Fill();
  EXPECT_EQ(Captions(), (QStringList{"Bob - Alpha [Live]", "Cy - Mid", "Ann - Zeta"}));
  EXPECT_EQ(FView->SelectedAlbumID(), FAlpha);

  // Each boolean belongs to the sort field at the same position: false for AlbumArtist gives Cy,
  // Bob, Ann. The last number picks the caption, 0 for artist first and 1 for album first.
  const struct
  {
    const char *Name;
    TCoverflowTemplateRecord Record;
    QStringList Expected;
  } cases[] = {
      {"artist descending, album first", {QStringLiteral("tblAlbums.AlbumArtist"), {}, {}, false, false, false, 1},
       {"Mid - Cy", "Alpha [Live] - Bob", "Zeta - Ann"}},
      {"no sort field: the query's order is the engine's, all three shown",
       {QString(), QString(), QString(), true, true, true, 0},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    WriteTemplate(c.Record);
    // Answers for the sort dialog as if it had been accepted, so the action runs without a window
    // and goes on with the template just written.
    FView->SetSortDialogHook([] { return true; });
    FView->CFSortingActionExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FView->Strip()->Count() == 3; }, 30000));
    // An empty expectation means that the order is left open and only the number of covers is
    // checked.
    if (!c.Expected.isEmpty()) {
      EXPECT_EQ(Captions(), c.Expected);
    }
    // The record has gone through the XML file and back, so this also checks that every field
    // survives saving and loading.
    EXPECT_EQ(FView->ActiveTemplate(), c.Record);
  }
}

TEST_P(CoverflowView, StoredAlbumComesToTheFrontOnceAndAnEmptyListQueriesNothing)
{
  // "Zeta" is last in the default order, so finding it in front cannot be confused with the normal
  // choice of the first cover, "Alpha".
  DbSession().SetStoredCFAlbumID(FZeta);
  Fill();
  EXPECT_EQ(FView->SelectedAlbumID(), FZeta);
  // The first fill uses up the stored id. The second one therefore falls back to the first cover.
  EXPECT_EQ(DbSession().StoredCFAlbumID(), -1);
  Fill();
  EXPECT_EQ(FView->SelectedAlbumID(), FAlpha);

  // The library list emptied: no statement, no covers, no tracks.
  FLibrary->ClearTree();
  TVTManager::GetInstance().SetNeedToRefreshAlbumList(true);
  // Used only in the failure message, to show the earlier statement if the last one was not
  // cleared.
  const QString before = FView->LastAlbumStatement();
  Fill();
  EXPECT_EQ(FView->Strip()->Count(), 0);
  EXPECT_TRUE(FView->LastAlbumStatement().isEmpty()) << before.toStdString();
  EXPECT_EQ(FView->NodeModel().ChildCount(TTrackNodeModel::kNoNode), 0);
}

TEST_P(CoverflowView, PicturesFromFilesOrFromTheDatabaseInAPrivateFolder)
{
  // Finds a cover by its Tag, which holds the album id. The text for a missing cover differs from
  // an empty location, so a lost cover cannot pass as one with the default picture.
  const auto location = [&](int AAlbum) {
    for (int i = 0; i < FView->Strip()->Count(); ++i)
      if (FView->Strip()->Image(i)->Tag == AAlbum)
        return FView->Strip()->Image(i)->ThreadedPictureLocation;
    return QStringLiteral("<no cover>");
  };
  Fill();
  EXPECT_EQ(location(FZeta), FPicture);
  EXPECT_EQ(location(FAlpha), QString()) << "a missing file gives the default picture";
  // The database does hold a picture for this album, but it is left unused while CFUseThumbs is
  // off.
  EXPECT_EQ(location(FMid), QString());

  DbSession().SetCFUseThumbs(true);
  Fill();
  const QString extracted = location(FMid);
  // The extracted file is named after the album id, so albums cannot overwrite each other's
  // pictures.
  EXPECT_EQ(extracted, QStringLiteral("%1/%2.jpg").arg(FView->TemporaryFolder()).arg(FMid));
  QFile file(extracted);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), FStoredBytes);
  // Masks out all but the rights of other users; none of the three may be set on the folder.
  EXPECT_EQ(QFileInfo(FView->TemporaryFolder()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  EXPECT_EQ(location(FAlpha), QString()) << "an album with no stored picture keeps the default";
}

TEST_P(CoverflowView, IdsBeyondTheBoundLimitGoThroughATemporaryTable)
{
  Fill();
  const QStringList bound = Captions();
  // A question mark in the statement shows that the ids were passed as bound parameters.
  EXPECT_TRUE(FView->LastAlbumStatement().contains(QLatin1String("?"))) << FView->LastAlbumStatement().toStdString();
  // The library has six tracks in three albums, so the ids exceed a limit of two whichever of them
  // are counted.
  TCoverflowFileList::SetMaxBoundIDs(2);
  Fill();
  EXPECT_EQ(Captions(), bound);
  EXPECT_TRUE(FView->LastAlbumStatement().contains(QLatin1String("tmpCoverflowIDs")));
  // Twice on the same worker connection: the table of the last fill is gone.
  Fill();
  EXPECT_EQ(Captions(), bound);
}

TEST_P(CoverflowView, HeldKeysLoadTheFrontAlbumsTracksOnceWhenReleased)
{
  Fill();
  // The fill may have started the timer already. It is stopped so that a running timer below can
  // only come from the keys.
  FView->SelectedTimer().stop();
  const int loads = FView->TrackListLoads();
  for (int i = 0; i < 10; ++i) {
    // The last argument marks the event as auto-repeat, as a held key sends it. The release below
    // leaves it false and so counts as the real end of the run.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(FView->Strip(), &press);
  }
  EXPECT_FALSE(FView->SelectedTimer().isActive()) << "no cover is reported while the key is held";
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(FView->Strip(), &release);
  EXPECT_TRUE(FView->SelectedTimer().isActive());
  EXPECT_EQ(FView->SelectedTimer().interval(), 750);
  // The slot is called directly instead of waiting out the 750 ms.
  FView->SelectedTimerTimer();
  EXPECT_EQ(FView->TrackListLoads(), loads + 1);
  // The run stops at the last cover. If ten single steps from index 0 wrapped round three covers,
  // they would end at 10 mod 3 = 1, which is "Mid".
  EXPECT_EQ(FView->SelectedAlbumID(), FZeta);
  EXPECT_EQ(ShownTracks(), FTracks[FZeta]);
  EXPECT_EQ(FView->CaptionLabel()->text(), "Ann - Zeta");
  EXPECT_TRUE(FView->TitleCaptionLabel()->text().startsWith(QLatin1String("Tracks - 2 tracks")))
      << FView->TitleCaptionLabel()->text().toStdString();
}

TEST_P(CoverflowView, AlbumRatingAndPictureToTagsReachEveryTrackOfTheFrontAlbum)
{
  auto actions = std::make_unique<TActionDataModule>(nullptr);
  TActionDataModule::SetInstance(actions.get());
  // The album menu takes the module's commands in when the view is made.
  FView.reset();
  FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TCoverflowFileList>(false);
  Fill();
  // Index 1 in the default order is "Mid", the album with three tracks.
  FView->Strip()->ForceSelectImage(1);
  FView->SelectedTimerTimer();
  ASSERT_EQ(ShownTracks(), FTracks[FMid]);
  // One of the three selected by the user; the album command takes all.
  FView->Tree()->setCurrentIndex(FView->NodeModel().index(0, 0));
  // -1 tells a handler that never ran from one that ran with nothing selected.
  int selectedWhenRun = -1;
  // The module's tag editors from the album menu: on the album's every track.
  for (QAction *command : {actions->TagEditorAction, actions->FileListTaggerAction, actions->actFRWizard}) {
    SCOPED_TRACE(command->objectName().toStdString());
    // The previous command leaves the whole album selected, so each pass goes back to one track.
    // Otherwise the count of three would prove nothing after the first pass.
    FView->Tree()->setCurrentIndex(FView->NodeModel().index(0, 0));
    selectedWhenRun = -1;
    actions->SetHandler(command, [&] { selectedWhenRun = FView->SelectionManager().SelectedCount(); });
    QAction *item = FView->AlbumMenu()->findChild<QAction *>(command->objectName() + QStringLiteral("AlbumItem"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(selectedWhenRun, 3);
  }
  // "Rename Files..." drops down the rename templates below the album's command; the album's "Device" is hidden.
  const QMenu *rename = FView->AlbumMenu()->findChild<QMenu *>(QStringLiteral("FRWTBXSubmenuItem"));
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->actions().value(0)->objectName(), QStringLiteral("actFRWizardAlbumItem"));
  const QMenu *device = FView->AlbumMenu()->findChild<QMenu *>(QStringLiteral("DeviceTBXSubmenuItem"));
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->menuAction()->isVisible());
  FView->Tree()->setCurrentIndex(FView->NodeModel().index(0, 0));
  // The command's own handler writes the tags; here it only reports what it would act on.
  actions->SetHandler(actions->SetRatingAction, [&] { selectedWhenRun = FView->SelectionManager().SelectedCount(); });
  QAction *awesome = FView->AlbumMenu()->findChild<QAction *>(QStringLiteral("RatingAlbumTBXSubmenuItem_10"));
  ASSERT_NE(awesome, nullptr);
  awesome->trigger();
  EXPECT_EQ(selectedWhenRun, 3);
  EXPECT_EQ(actions->Rating, 255);

  // "Save to tags...": the stored picture (the album has no file) into every track of the album.
  FView->Tree()->setCurrentIndex(FView->NodeModel().index(0, 0));
  // Stands in for the question which picture to use. "Mid" has no picture path, so no original is
  // offered, and the answer picks the stored picture.
  actions->SetAlbumPictureChoice([](bool AOriginalExists, std::function<void(TActionDataModule::TAlbumPictureType)> AChosen) {
    EXPECT_FALSE(AOriginalExists);
    AChosen(TActionDataModule::aptThumbnail);
  });
  selectedWhenRun = -1;
  QByteArray written;
  // The file is read inside the handler, while the command is running, so the check does not
  // depend on how long that file is kept.
  actions->SetHandler(actions->actApplyFrontCover, [&] {
    selectedWhenRun = FView->SelectionManager().SelectedCount();
    QFile file(actions->FrontCoverFilename);
    if (file.open(QIODevice::ReadOnly))
      written = file.readAll();
  });
  FView->Action(QStringLiteral("SavePictureToTagsAction"))->trigger();
  EXPECT_EQ(selectedWhenRun, 3);
  EXPECT_EQ(written, FStoredBytes);
  // The module is destroyed at the end of this test, but the view lives until tear-down, so the
  // global pointer is cleared first.
  TActionDataModule::SetInstance(nullptr);
}

TEST_P(CoverflowView, AddToPlaylistIsFilledByThePlaylistsWithTheFrontAlbumsTracks)
{
  Fill();
  FView->Strip()->ForceSelectImage(1);
  FView->SelectedTimerTimer();
  ASSERT_EQ(ShownTracks(), FTracks[FMid]);
  const TAlbumPlaylistMenuProbe probe(FView->AlbumMenu());
  EXPECT_EQ(probe.Parent, QStringLiteral("PlaylistsAlbumTBXSubmenuItem"));
  EXPECT_EQ(probe.NewAction, QStringLiteral("AddToNewPlaylistCFAction"));
  // Tracks is a callable that the next lines run, so it must be set before the test goes on.
  ASSERT_TRUE(probe.Tracks);
  // The whole album, whatever the user selected.
  FView->Tree()->setCurrentIndex(FView->NodeModel().index(0, 0));
  // Called after the selection was cut down to one row, so a result taken from the selection would
  // have one id instead of three.
  QList<int> ids = probe.Tracks();
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected(FTracks[FMid].begin(), FTracks[FMid].end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), expected);
}

TEST_P(CoverflowView, TrackMenuHasNoneOfTheLibraryListsOwnItems)
{
  QMenu *menu = FView->TrackMenus()->ListviewMenu();
  // The signal is sent by hand, so the menu brings its items up to date without being opened on
  // screen.
  Q_EMIT menu->aboutToShow();
  for (const char *name : {"ExpandAllGroupsAction", "CollapseAllGroupsAction"}) {
    const QAction *item = menu->findChild<QAction *>(QLatin1String(name));
    // The items exist in this menu as well and are only hidden, so a missing item is a failure of
    // its own.
    ASSERT_NE(item, nullptr) << name;
    EXPECT_FALSE(item->isVisible()) << name;
  }
  // The library list keeps them.
  TDatabaseListMenus library(*FLibrary->Tree(), *FLibrary);
  Q_EMIT library.ListviewMenu()->aboutToShow();
  EXPECT_TRUE(library.ListviewMenu()->findChild<QAction *>(QStringLiteral("ExpandAllGroupsAction"))->isVisible());
}

TEST_P(CoverflowView, RemovedPictureLeavesTheDefaultPictureInFront)
{
  Fill();
  const int index = Captions().indexOf(QStringLiteral("Ann - Zeta"));
  FView->show();
  FView->Strip()->ForceSelectImage(index);
  // The colour in the middle of the front cover once the loader and the animation are done.
  const auto frontColour = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return FView->Strip()->LoaderIdle() && !FView->Strip()->Animating(); }, 20000));
    FView->Strip()->repaint();
    const QImage shot = FView->Strip()->grab().toImage();
    return shot.pixelColor(FView->Strip()->Image(index)->DrawnRect().center());
  };
  const QColor before = frontColour();
  // Bounds instead of exact values, because JPEG is lossy and the cover is drawn scaled.
  EXPECT_GT(before.red(), 200);
  EXPECT_LT(before.green(), 60);

  // Through the command module, the file kept (the database only).
  auto actions = std::make_unique<TActionDataModule>(nullptr);
  TActionDataModule::SetInstance(actions.get());
  actions->SetRemovePictureQuestion([](std::function<void(bool, bool)> AAnswer) { AAnswer(true, true); });
  FView->Action(QStringLiteral("RemovePictureAction"))->trigger();
  TActionDataModule::SetInstance(nullptr);
  EXPECT_TRUE(QFile::exists(FPicture));
  EXPECT_EQ(FView->SelectedAlbumID(), FZeta);
  EXPECT_TRUE(FView->Strip()->Image(index)->ThreadedPictureLocation.isEmpty());
  // A null value and an empty text both read as an empty string here, so either is accepted for
  // the path. The picture column below must be null.
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {FZeta}).toString(),
            QString());
  EXPECT_TRUE(Con().Scalar(QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {FZeta}).isNull());
  // The default picture is grey.
  const QColor after = frontColour();
  // The red cover had more than 200 red and less than 60 green, a difference above 140, so a limit
  // of 30 clearly tells the grey picture from it.
  EXPECT_LT(std::abs(after.red() - after.green()), 30) << after.name().toStdString();
  EXPECT_EQ(FView->Strip()->GetCurrentSelectedImage(), index);
}

// "Album picture..." asks the command module's picture search for the album in front; the picture taken is stored
// and the front cover shows it.
TEST_P(CoverflowView, ADownloadedPictureBecomesTheFrontCoversPicture)
{
  Fill();
  const int index = Captions().indexOf(QStringLiteral("Ann - Zeta"));
  FView->show();
  FView->Strip()->ForceSelectImage(index);
  QImage green(200, 200, QImage::Format_RGB32);
  green.fill(QColor(20, 200, 40));
  const QString found = FFiles.filePath(QStringLiteral("found.png"));
  ASSERT_TRUE(green.save(found));
  // The album's folder on disc, where the picture taken is placed.
  const QString folder = FFiles.filePath(QStringLiteral("z/"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The fixture's path "/m/z" is only a name in the database. The tracks are moved to a folder
  // that exists, so that the picture can be written there.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET path = ? WHERE album_id = ?"), {folder, FZeta});
  auto actions = std::make_unique<TActionDataModule>(nullptr);
  TActionDataModule::SetInstance(actions.get());
  QStringList asked;
  // Replaces the search with one that notes what was asked for and answers at once with the green
  // file, so no network is needed.
  actions->SetAlbumPictureSearch([&](QWidget *, const QString &AArtist, const QString &AAlbum,
                                     std::function<void(const QString &)> AFound) {
    asked << AArtist + QStringLiteral(" / ") + AAlbum;
    AFound(found);
  });
  FView->Action(QStringLiteral("DownloadAlbumPictureAction"))->trigger();
  const auto storedPath = [&] {
    return Con().Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {FZeta}).toString();
  };
  // The new path reaches the database first and the cover after it, so each is waited for. The
  // module stays registered until both are done.
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedPath() != FPicture && !storedPath().isEmpty(); }, 20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FView->Strip()->Image(index)->ThreadedPictureLocation == storedPath(); }, 20000));
  TActionDataModule::SetInstance(nullptr);
  // Comparing the whole list also checks that the search was asked exactly once.
  EXPECT_EQ(asked, QStringList{QStringLiteral("Ann / Zeta")});
  EXPECT_TRUE(QFileInfo::exists(storedPath()));
}

TEST_P(CoverflowView, ChosenColumnTemplateIsUsedAfterARestart)
{
  const QString file = FFiles.filePath(QStringLiteral("cf-columns.xml"));
  QFile::copy(QStringLiteral(":/DBE/CoverflowColumns"), file);
  // A file copied out of the Qt resources is read-only, so the owner's write permission is added.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  FView->LoadColumnTemplate(file);
  EXPECT_EQ(Glo()->Reg()->CoverflowTemplate(), file);
  // The restart is played by destroying the view and making a new one. Only the path kept in the
  // registry links the two.
  FView.reset();
  FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TCoverflowFileList>(false);
  EXPECT_EQ(FView->ColumnFilename(), file);
  // The library list keeps its own template.
  EXPECT_NE(TVTManager::GetInstance().ColumnFilename(), file);
}

// Runs every CoverflowView test once for each engine, so an expected order or text must hold on
// both.
INSTANTIATE_TEST_SUITE_P(Engines, CoverflowView, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(CoverflowRules, DragFactorsByCoverCount)
{
  // The counts sit on both sides of each step: 149 still gives 1.15 and 150 already 1.0, and
  // likewise at 600 and 1000. A step therefore belongs to the higher range, and the factor falls
  // as the covers grow in number.
  const struct
  {
    int Count;
    double Factor;
  } cases[] = {{1, 1.15}, {149, 1.15}, {150, 1.0}, {599, 1.0}, {600, 0.9}, {999, 0.9}, {1000, 0.75}, {5000, 0.75}};
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(TCoverflowFileList::DragFactor(c.Count), c.Factor) << c.Count;
}

} // namespace
} // namespace tavrin::test
