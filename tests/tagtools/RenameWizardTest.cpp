// The rename window run through: the preview arrives, OK moves the files with their rows on a connection of
// its own, the template keeps the chosen mode, the playing file is let go and taken up at its new path, the play
// queue hears of the moves, the lists' cached tracks name the new files at once and are read again, the files
// that go with an album folder follow it and the album rows follow, and emptied folders go to the trash, each as
// the rename options say; a file whose move fails keeps the player on its old path.
#include "tagtools/rename/ui/RenameWizardForm.h"
#include "tagtools/rename/ui/RenameWizardCommand.h"

#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Paths.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "viewkit/menus/DatabaseListMenus.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "database/CollectionTestDatabase.h"
#include "services/RenameTestSupport.h"
#include "services/player/TagEditorPlayer.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QImage>
#include <QToolButton>
#include <QTreeView>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

class TRenameFakePlayer : public ITagEditorPlayer
{
public:
  QString ActiveFile() const override { return File; }
  bool IsPlaying() const override { return true; }
  void Suspend() override { Calls << QStringLiteral("suspend"); }
  bool IsSuspended() const override { return false; }
  void Stop() override {}
  void Resume(bool AStartPlay, const QString &AFile) override
  {
    Calls << QStringLiteral("resume %1 %2").arg(AStartPlay).arg(AFile);
  }
  QString File;
  QStringList Calls;
};

class TRenameFakeQueue : public IPLSDataModule
{
public:
  QString GetNextFilename() override { return {}; }
  QString GetPreviousFilename() override { return {}; }
  void FilesRenamed(const QHash<QString, QString> &AOldToNew) override { Moves.insert(AOldToNew); }
  QHash<QString, QString> Moves;
};

class RenameWizardTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    TestTranslation();
    Root = MakeTempDir(QStringLiteral("wizardrun"));
    Player = std::make_shared<TRenameFakePlayer>();
    SetTagEditorPlayer(Player);
    // A library with one volume, as every collection has: moved rows take it for their new folders.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Music')"),
                  {FCon->Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries"))});
    Volume = FCon->Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
  }
  void TearDown() override { SetTagEditorPlayer(nullptr); }

  QString Root;
  int Volume = -1;
  std::shared_ptr<TRenameFakePlayer> Player;
};

TEST_P(RenameWizardTest, OKMovesTheFilesWithTheirRowsAndThePlayerFollows)
{
  std::vector<TRenameWizardFile> files;
  for (int i = 0; i < 3; ++i) {
    const QString path = Root + QStringLiteral("/in/sub/t%1.mp3").arg(i);
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, "audio " + QByteArray::number(i));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename) VALUES (?, ?, ?)"),
                  {i + 1, QFileInfo(path).path(), QFileInfo(path).fileName()});
    TKVXTrack t;
    t.SetArtist(QStringLiteral("Band"));
    t.SetTitle(QStringLiteral("Song %1").arg(i));
    t.CurrentTrack = i + 1;
    files.push_back({path, i + 1, t});
  }
  Player->File = files[1].Path;
  // The lists' cached tracks of the files, as a list showed them before the run: they take the new names.
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  const TAdoConnectParams sessionParams = DbSession().ConnectionParams();
  DbSession().SetConnectionParams(FDb->Params());
  const auto forget = qScopeGuard([&] {
    for (int i = 0; i < 3; ++i)
      cache.RemoveItemByID(i + 1);
    DbSession().SetConnectionParams(sessionParams);
  });
  for (int i = 0; i < 3; ++i) {
    auto cached = std::make_shared<TKVXTrack>(*files[size_t(i)].Track);
    cached->ID = i + 1;
    cached->SetPath(QFileInfo(files[size_t(i)].Path).path());
    cached->SetFileName(QFileInfo(files[size_t(i)].Path).fileName());
    cache.Cache().Replace(cached);
  }
  TFRW_TemplateHandling t;
  t.Template().TemplateName = QStringLiteral("By artist");
  t.Template().DirFields[0].Field[0] = RenameField("Artist");
  t.Template().FileFields.Field[0] = RenameField("Current Track", "", 1);
  t.Template().FileFields.Field[1] = RenameField("Title", " - ");
  t.Template().DestinationDir = Root + QStringLiteral("/lib");
  t.Template().RenameMode = rmRename;
  t.SaveTemplate(QStringLiteral("ByArtist"));
  const QString templateFile = Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("ByArtist.xml");
  bool done = false, renamed = false;
  // What a list enqueues or plays the moment the window is done: the cached tracks, not yet read again.
  QStringList cachedAtDone;
  QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, files, templateFile, [&](bool ARenamed, bool) {
    done = true;
    renamed = ARenamed;
    for (int i = 0; i < 3; ++i)
      if (const TTrackPtr track = cache.GetItemByKey(i + 1))
        cachedAtDone << paths::Join(track->Path(), track->FileName());
  });
  form->SetConnectParams(FDb->Params());
  TRenameFakeQueue queue;
  form->SetPlayQueue([&queue]() -> IPLSDataModule * { return &queue; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 30000));
  // The window's move button; the preview follows.
  form->findChild<QRadioButton *>(QStringLiteral("MoveRadioButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 30000));
  ASSERT_EQ(form->PreviewModel().Rows()[0].Path, Root + QStringLiteral("/lib/Band/01 - Song 0.mp3"));
  // No registered folder holds the new one: the default volume takes it.
  EXPECT_EQ(form->PreviewModel().Rows()[0].VolumeName, QStringLiteral("Music"));
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
  EXPECT_TRUE(renamed);
  EXPECT_EQ(queue.Moves.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QString now = Root + QStringLiteral("/lib/Band/0%1 - Song %2.mp3").arg(i + 1).arg(i);
    EXPECT_EQ(queue.Moves.value(files[size_t(i)].Path), now);
    EXPECT_EQ(ReadAll(now), "audio " + QByteArray::number(i));
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT path || '/' || filename FROM tblDetail WHERE detail_id = ?"), {i + 1}).toString(),
              now);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT volume_id FROM tblDetail WHERE detail_id = ?"), {i + 1}).toInt(), Volume);
  }
  QStringList moved;
  for (int i = 0; i < 3; ++i)
    moved << Root + QStringLiteral("/lib/Band/0%1 - Song %2.mp3").arg(i + 1).arg(i);
  EXPECT_EQ(cachedAtDone, moved) << "a list would enqueue the files where they were";
  // The cached tracks are read again: a list shows, and plays, each file where it now is.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (int i = 0; i < 3; ++i) {
          const TTrackPtr track = cache.GetItemByKey(i + 1);
          if (!track || paths::Join(track->Path(), track->FileName()) !=
                            Root + QStringLiteral("/lib/Band/0%1 - Song %2.mp3").arg(i + 1).arg(i))
            return false;
        }
        return true;
      },
      30000))
      << qPrintable(paths::Join(cache.GetItemByKey(1)->Path(), cache.GetItemByKey(1)->FileName()));
  // The new folder was registered with that volume, once.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ?"), {Volume}).toString(),
            Root + QStringLiteral("/lib/Band/"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT Count(*) FROM tblVolumePaths")).toInt(), 1);
  EXPECT_EQ(Player->Calls, (QStringList{QStringLiteral("suspend"),
                                        QStringLiteral("resume 1 ") + Root + QStringLiteral("/lib/Band/02 - Song 1.mp3")}));
  // The emptied folders went to the trash, their parent with files stays.
  EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/in/sub")));
  // The window stored the chosen mode in the template.
  TFRW_TemplateHandling stored;
  stored.LoadTemplate(templateFile);
  EXPECT_EQ(stored.Template().RenameMode, rmRenameAndMove);
}

TEST_P(RenameWizardTest, UnrenamableFilesAreAskedAboutAndNoLeavesEverythingAlone)
{
  const QString path = Root + QStringLiteral("/in/t.mp3");
  QDir().mkpath(Root + QStringLiteral("/in"));
  WriteAll(path, "audio");
  const QString other = Root + QStringLiteral("/in/u.mp3");
  WriteAll(other, "other");
  TKVXTrack bad, good;
  bad.SetArtist(QStringLiteral("no title: no name"));
  good.SetTitle(QStringLiteral("Fine"));
  TFRW_TemplateHandling t;
  t.Template().FileFields.Field[0] = RenameField("Title");
  t.Template().RenameMode = rmRename;
  t.SaveTemplate(QStringLiteral("TitleOnly"));
  bool done = false;
  QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, {{path, -1, bad}, {other, -1, good}},
                                                    Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("TitleOnly.xml"),
                                                    [&](bool, bool) { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 30000));
  ASSERT_TRUE(form->PreviewModel().Rows()[0].Unrenamable);
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  QMessageBox *question = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (question = form->findChild<QMessageBox *>(QStringLiteral("UnrenamableQuestion"))); }, 5000));
  question->button(QMessageBox::No)->click();
  QTest::qWait(0);
  EXPECT_FALSE(done);
  EXPECT_TRUE(QFileInfo::exists(other));
  // Yes renames the others and leaves the unrenamable one.
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return (question = form->findChild<QMessageBox *>(QStringLiteral("UnrenamableQuestion"))); }, 5000));
  question->button(QMessageBox::Yes)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
  EXPECT_EQ(ReadAll(Root + QStringLiteral("/in/Fine.mp3")), QByteArray("other"));
  EXPECT_EQ(ReadAll(path), QByteArray("audio"));
}

// In a collection without any volume a library row has nowhere to go: the list says so, and confirming the
// question moves the other files and leaves that one where it is, its row unchanged.
TEST_P(RenameWizardTest, ALibraryRowWithoutAVolumeForItsNewFolderStaysWhereItIs)
{
  FCon->Execute(QStringLiteral("DELETE FROM tblVolumes"));
  QDir().mkpath(Root + QStringLiteral("/in"));
  const QString kept = Root + QStringLiteral("/in/k.mp3"), loose = Root + QStringLiteral("/in/l.mp3");
  WriteAll(kept, "kept");
  WriteAll(loose, "loose");
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename) VALUES (1, ?, 'k.mp3')"), {Root + QStringLiteral("/in")});
  TKVXTrack a, b;
  a.SetTitle(QStringLiteral("Kept"));
  b.SetTitle(QStringLiteral("Loose"));
  TFRW_TemplateHandling t;
  t.Template().FileFields.Field[0] = RenameField("Title");
  t.Template().DestinationDir = Root + QStringLiteral("/out");
  t.Template().RenameMode = rmRenameAndMove;
  t.SaveTemplate(QStringLiteral("MoveByTitle"));
  bool done = false;
  QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, {{kept, 1, a}, {loose, -1, b}},
                                                    Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("MoveByTitle.xml"),
                                                    [&](bool, bool) { done = true; });
  // The library given after the window opened: the preview is made anew with its volumes.
  form->SetConnectParams(FDb->Params());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 30000));
  const TRenamePreviewModel &model = form->PreviewModel();
  EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("<Unrenamable>"));
  EXPECT_EQ(model.data(model.index(2, 2), Qt::DisplayRole).toString(), QStringLiteral("<Not In Database>"));
  form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
  QMessageBox *question = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (question = form->findChild<QMessageBox *>(QStringLiteral("UnrenamableQuestion"))); }, 5000));
  question->button(QMessageBox::Yes)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
  EXPECT_EQ(ReadAll(kept), QByteArray("kept"));
  EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/out/Kept.mp3")));
  EXPECT_EQ(ReadAll(Root + QStringLiteral("/out/Loose.mp3")), QByteArray("loose"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE detail_id = 1")).toString(), Root + QStringLiteral("/in"));
}

// A move run follows the rename options: the files that go with an album folder (all, some extensions, none)
// follow its last audio file, the album row's picture and path follow, and the emptied folder goes to the trash
// only while that option is on.
TEST_P(RenameWizardTest, AMoveFollowsTheOptionsForAccompanyingFilesAndEmptiedFolders)
{
  struct Case
  {
    const char *Accompanying;
    bool RemoveEmpty;
    bool CoverMoves, NotesMove, FolderStays;
  };
  const Case cases[] = {{"*", true, true, true, false},
                        {"*", false, true, true, true},
                        {"jpg,png", true, true, false, true},
                        {"", true, false, false, true}};
  TRegTavrin *reg = Glo()->Reg();
  const QString keptAccompanying = reg->RENW_RemainingFilesToMove();
  const bool keptRemove = reg->RENW_RemoveEmptyFolders();
  int round = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Accompanying) + (c.RemoveEmpty ? " remove" : " keep"));
    reg->SetRENW_RemainingFilesToMove(QString::fromLatin1(c.Accompanying));
    reg->SetRENW_RemoveEmptyFolders(c.RemoveEmpty);
    const QString in = Root + QStringLiteral("/r%1/in/Kind").arg(++round);
    const QString lib = Root + QStringLiteral("/r%1/lib").arg(round);
    QDir().mkpath(in);
    WriteAll(in + QStringLiteral("/cover.jpg"), "picture");
    WriteAll(in + QStringLiteral("/notes.txt"), "notes");
    const int album = 100 + round;
    const QString name = QStringLiteral("Kind %1").arg(round);
    FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumPath, AlbumPicturePath) VALUES (?, ?, ?, ?)"),
                  {album, name, in, in + QStringLiteral("/cover.jpg")});
    std::vector<TRenameWizardFile> files;
    for (int i = 0; i < 2; ++i) {
      const QString path = in + QStringLiteral("/t%1.mp3").arg(i);
      WriteAll(path, "audio " + QByteArray::number(i));
      const int id = album * 10 + i;
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, path, filename, album, album_id) VALUES (?, ?, ?, ?, ?)"),
                    {id, in, QFileInfo(path).fileName(), name, album});
      TKVXTrack t;
      t.SetArtist(QStringLiteral("Band"));
      t.SetTitle(QStringLiteral("Song %1").arg(i));
      files.push_back({path, id, t});
    }
    TFRW_TemplateHandling t;
    t.Template().DirFields[0].Field[0] = RenameField("Artist");
    t.Template().FileFields.Field[0] = RenameField("Title");
    t.Template().DestinationDir = lib;
    t.Template().RenameMode = rmRenameAndMove;
    t.SaveTemplate(QStringLiteral("Moves"));
    bool done = false;
    QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, files,
                                                      Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("Moves.xml"),
                                                      [&](bool, bool) { done = true; });
    form->SetConnectParams(FDb->Params());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewReady(); }, 30000));
    form->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    const QString to = lib + QStringLiteral("/Band");
    EXPECT_EQ(ReadAll(to + QStringLiteral("/Song 1.mp3")), QByteArray("audio 1"));
    EXPECT_EQ(QFileInfo::exists(to + QStringLiteral("/cover.jpg")), c.CoverMoves);
    EXPECT_EQ(QFileInfo::exists(in + QStringLiteral("/cover.jpg")), !c.CoverMoves);
    EXPECT_EQ(QFileInfo::exists(to + QStringLiteral("/notes.txt")), c.NotesMove);
    EXPECT_EQ(QFileInfo::exists(in), c.FolderStays);
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE Album_ID = ?"), {album}).toString(),
              (c.CoverMoves ? to : in) + QStringLiteral("/cover.jpg"));
    // The album's path is where its tracks are now.
    EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT AlbumPath FROM tblAlbums WHERE Album_ID = ?"), {album}).toString().toStdString(),
              to.toStdString());
  }
  reg->SetRENW_RemainingFilesToMove(keptAccompanying);
  reg->SetRENW_RemoveEmptyFolders(keptRemove);
}

// The window opens as the options and the user left it: the template chosen last when none is asked for, the
// settings panel shown or hidden, the volume column by its option.
TEST_P(RenameWizardTest, TheWindowOpensWithTheTemplatePanelAndColumnsLeftLastTime)
{
  TRegTavrin *reg = Glo()->Reg();
  const QString keptTemplate = reg->RENW_LastTemplate();
  const bool keptPanel = reg->RENW_RSBPanelVisible();
  const bool keptVolumes = reg->RENW_ShowVolumeColumn();
  const QString path = Root + QStringLiteral("/last/t.mp3");
  QDir().mkpath(QFileInfo(path).path());
  WriteAll(path, "audio");
  for (const char *name : {"Alpha", "Beta"}) {
    TFRW_TemplateHandling t;
    t.Template().TemplateName = QString::fromLatin1(name);
    t.Template().FileFields.Field[0] = RenameField("Title");
    t.SaveTemplate(QString::fromLatin1(name));
  }
  const QString beta = Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("Beta.xml");
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    reg->SetRENW_RSBPanelVisible(shown);
    reg->SetRENW_ShowVolumeColumn(shown);
    reg->SetRENW_LastTemplate(shown ? beta : QString());
    QPointer<TNewFRWForm> form = TNewFRWForm::ShowFRW(nullptr, {{path, -1, TKVXTrack()}}, QString(), {});
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("TemplateComboBox"));
    ASSERT_TRUE(combo);
    if (shown) {
      EXPECT_EQ(combo->currentText(), QStringLiteral("Beta"));
    }
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("RenameSettingsPanel"))->isVisibleTo(form), shown);
    EXPECT_EQ(form->findChild<QTreeView *>(QStringLiteral("VST"))->isColumnHidden(2), !shown);
    // Choosing a template keeps it for next time; the panel button keeps the panel's state.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Alpha")));
    Q_EMIT combo->activated(combo->currentIndex());
    EXPECT_EQ(QFileInfo(reg->RENW_LastTemplate()).fileName(), QStringLiteral("Alpha.xml"));
    // The panel button's picture says whether the panel is there, and changes with it.
    auto *panel = form->findChild<QToolButton *>(QStringLiteral("PanelTBXItem"));
    const auto pictured = [panel](bool AShown) {
      const QImage want = QImage(AShown ? QStringLiteral(":/pictures/SidePanelShown.png")
                                        : QStringLiteral(":/pictures/SidePanelHidden.png"))
                              .convertToFormat(QImage::Format_ARGB32);
      return !want.isNull() && panel->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) == want;
    };
    EXPECT_TRUE(pictured(shown));
    panel->click();
    EXPECT_EQ(reg->RENW_RSBPanelVisible(), !shown);
    EXPECT_TRUE(pictured(!shown));
    form->reject();
  }
  reg->SetRENW_LastTemplate(keptTemplate);
  reg->SetRENW_RSBPanelVisible(keptPanel);
  reg->SetRENW_ShowVolumeColumn(keptVolumes);
}

// The window as the tool window the play queue opens: the files handed over that are on disc, with their ids;
// none there opens nothing.
TEST_P(RenameWizardTest, ToolWindowOpensOnTheHandedFilesThatExist)
{
  TActionDataModule actions(nullptr);
  InstallRenameWizardCommand(actions);
  ASSERT_TRUE(HasToolWindow(QStringLiteral("FileRenameWizard")));
  const QString path = Root + QStringLiteral("/queue/t.mp3");
  QDir().mkpath(Root + QStringLiteral("/queue"));
  WriteAll(path, "audio");
  TToolWindowRequest request;
  request.Files = QStringList{Root + QStringLiteral("/queue/gone.mp3")};
  request.Argument = QVariantList{4};
  EXPECT_FALSE(OpenToolWindow(QStringLiteral("FileRenameWizard"), request, QStringLiteral("Rename Files...")));
  // A template chosen from a "Rename Files..." drop-down is the one the window opens on.
  TRegTavrin *reg = Glo()->Reg();
  const QString keptTemplate = reg->RENW_LastTemplate();
  for (const char *name : {"Gamma", "Delta"}) {
    TFRW_TemplateHandling t;
    t.Template().TemplateName = QString::fromLatin1(name);
    t.Template().FileFields.Field[0] = RenameField("Title");
    t.SaveTemplate(QString::fromLatin1(name));
  }
  QMenu dropDown;
  dropDown.setObjectName(QStringLiteral("FRWTBXSubmenuItem"));
  dropDown.addAction(QStringLiteral("Rename Files..."));
  FillSubmenuOnOpening(dropDown);
  Q_EMIT dropDown.aboutToShow();
  QAction *delta = nullptr;
  for (QAction *a : dropDown.actions())
    if (a->text() == QLatin1String("Delta"))
      delta = a;
  ASSERT_NE(delta, nullptr);
  delta->trigger();
  EXPECT_EQ(QFileInfo(reg->RENW_LastTemplate()).fileName(), QStringLiteral("Delta.xml"));
  // The opening view hears once that the window closed.
  QStringList finished;
  request.Finished = [&finished](bool AChanged, const TToolFileList &AFiles) {
    finished << QStringLiteral("%1 %2").arg(AChanged).arg(AFiles.Count());
  };
  request.Files << path;
  request.Argument = QVariantList{4, 5};
  ASSERT_TRUE(OpenToolWindow(QStringLiteral("FileRenameWizard"), request, QStringLiteral("Rename Files...")));
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_TRUE(TTavrinSession::GetInstance()->ToolActive());
  // A window an earlier test closed may still wait for its deletion: only the one shown now counts.
  QPointer<TNewFRWForm> form;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = dynamic_cast<TNewFRWForm *>(w); f && f->isVisible())
      form = f;
  ASSERT_FALSE(form.isNull());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull() || form->PreviewReady(); }, 30000));
  ASSERT_FALSE(form.isNull()) << "the window went before its preview";
  ASSERT_EQ(form->PreviewModel().Rows().size(), size_t(1));
  EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("TemplateComboBox"))->currentText(), QStringLiteral("Delta"));
  form->reject();
  EXPECT_FALSE(TTavrinSession::GetInstance()->ToolActive());
  EXPECT_EQ(finished, QStringList{QStringLiteral("0 0")});
  reg->SetRENW_LastTemplate(keptTemplate);
  SetTrackListSubmenuFiller(QStringLiteral("FRWTBXSubmenuItem"), {});
  RegisterToolWindow(QStringLiteral("FileRenameWizard"), {});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, RenameWizardTest, ::testing::Values(TTestEngine::Sqlite), EngineName);

} // namespace
} // namespace tavrin
