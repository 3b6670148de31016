// The music explorer's "Remove..." of a library or volume over the main data module, on both engines: No keeps
// everything; Yes removes the volume with its tracks (or the library with its volumes) and tells the views; the
// other libraries and volumes stay. A moved folder takes its tracks to the volume of its new place and tells
// the play queue; a taken name refuses the move. Folders are removed as the user chose, categories made below
// their node, renamed and removed after asking, and dropped tracks join a category (a move leaves the others).

#include "database/DataModuleFixture.h"

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "tags/ToolFileList.h"
#include "browser/ExplorerTestSupport.h"
#include "browser/FakeConditionRow.h"
#include "viewkit/filters/FilterFrame.h"
#include "ui/controls/QWJDropDownTree.h"
#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/MusicExplorerCache.h"

#include <QApplication>
#include <QInputDialog>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Runs the explorer frame's editing commands on a seeded database and checks what they leave
// behind: rows, folders on disk, broadcasts and dialogs. The fixture creates two libraries with
// three volumes and builds the frame on first use, passing it connections, engine and write
// functions through an environment. A test walks the tree by caption, calls a command, then looks
// for the dialog the command left open and answers it. Small recorders take the place of the event
// listener, the play queue and the track removal. Tree loading and some commands go on after the
// call returns, so tests wait until the frame is no longer busy and fetch nodes again after a
// change.
class TLibraryCommandCasts : public ITavrinEventListener
{
public:
  // Listens for as long as the object lives. The destructor signs off by the fixed ID below, so a
  // test holds one recorder at a time.
  TLibraryCommandCasts() { BrowserEventManager().RegisterListener(this); }
  ~TLibraryCommandCasts() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("LibraryCommandCasts"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    // Keeps four kinds of event only, so that other broadcasts cannot disturb the exact list
    // comparisons. An entry is "event:value"; a refresh that names no library or volume carries
    // -1.
    if (AEventType == dvgDeleteLibrary || AEventType == dvgDeleteVolume || AEventType == dvgRefreshViews ||
        AEventType == dflClearList)
      Casts << QStringLiteral("%1:%2").arg(int(AEventType)).arg(AValue.toInt());
  }
  QStringList Casts;
};

class MusicExplorerLibraryCommands : public DataModuleTest
{
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    // A skip or fatal failure in the base set-up ends only that function, so it has to be checked
    // here before the connection is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    TestTranslation();
    // The factory is shared state outside the fixture. It is put in place before Frame() first
    // builds the view and taken back in TearDown.
    SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
    // The cache is a singleton that outlives a test. Without this reset the tree could show lists
    // or a filter left from an earlier database.
    TMusicExplorerCache::GetInstance().SetFilter(TSQLCondition());
    TMusicExplorerCache::GetInstance().ClearCache();
    TTavrinSession::GetInstance()->SetMusicExplorerCacheThreadActive(false);
    FMain = AddLibrary(QStringLiteral("Main"));
    FFirst = AddVolume(FMain, QStringLiteral("First"));
    FSecond = AddVolume(FMain, QStringLiteral("Second"));
    FOther = AddLibrary(QStringLiteral("Other"));
    FThird = AddVolume(FOther, QStringLiteral("Third"));
    // Gives each volume one track in a folder named after its ID: volume 7 would get /m/7/a.mp3.
    // The checks that add volume rows and track rows and expect 2 count on exactly one of each.
    for (int volume : {FFirst, FSecond, FThird})
      AddTrack(volume, QStringLiteral("/m/%1").arg(volume), QStringLiteral("a.mp3"));
  }
  void TearDown() override
  {
    // The frame goes first: its environment holds lambdas that reach into this fixture for the
    // connection and the data module, which the base TearDown then takes down.
    FFrame.reset();
    SetQuickFilterConditionRowFactory(nullptr);
    TMusicExplorerCache::GetInstance().ClearCache();
    DataModuleTest::TearDown();
  }

  // Builds the view on the first call and returns the same one afterwards. Whatever the
  // environment copies, above all FWrites, must therefore be set before a test first calls Frame()
  // or Expand().
  TCustomBrowserViewFrame &Frame()
  {
    if (!FFrame) {
      TCustomBrowserEnvironment env;
      // The connection settings are copied here and captured by value, so opening a worker's
      // connection does not touch the main one. Each call opens a separate connection that the
      // lease owns.
      const TAdoConnectParams params = Con().Params();
      env.OpenWorkerConnection = [params] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(params)); };
      env.MainConnection = [this] { return &Con(); };
      const TDatabaseType engine = IsMySql() ? dtMySQL : dtAccess;
      env.Context = [engine] {
        TExplorerContext c;
        c.Engine = engine;
        c.Translation = &TestTranslation();
        return c;
      };
      env.MountPoints = [] { return QStringList{QStringLiteral("/")}; };
      // Looks up the data module at the time of the call, unlike the write functions on the next
      // line, which are fixed when the frame is built.
      env.DataModule = [this] { return FDm.get(); };
      env.Writes = FWrites;
      FFrame = TTavrinAbstractBrowserSubViewFrame::CreateView<TCustomBrowserViewFrame>(false, env);
      FFrame->show();
      FFrame->PopulateWithDefaultNodes();
    }
    return *FFrame;
  }
  // Expands a node and keeps the event loop running until its children are loaded, for at most 20
  // seconds. It returns the index it was given, so that calls nest: Expand(Child(Expand(root),
  // name)). A timeout is reported but does not stop the test.
  QModelIndex Expand(const QModelIndex &AIndex)
  {
    Frame().Tree()->expand(AIndex);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }, 20000));
    return AIndex;
  }
  QModelIndex Child(const QModelIndex &AParent, const QString &ACaption)
  {
    return ChildByCaption(*Frame().Model(), AParent, ACaption);
  }
  // Answers the open question with the button.
  static bool Answer(QMessageBox::StandardButton AButton, QString *AText = nullptr)
  {
    // Works because the commands return while their question is still open. The result false means
    // that no message box is visible, which tests also use to prove that nothing was asked. The
    // box must have the requested button.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
        // The text is read before the click, since the click closes the box.
        if (AText)
          *AText = box->text();
        box->button(AButton)->click();
        return true;
      }
    return false;
  }
  int Count(const QString &ASQL, const QVariantList &AValues) { return Con().Scalar(ASQL, AValues).toInt(); }
  // Waits like Expand but without expanding anything. It uses FFrame directly, so the frame must
  // already exist.
  void WaitSettledHere() { EXPECT_TRUE(QTest::qWaitFor([this] { return !FFrame->Busy(); }, 20000)); }

  // The frame's removal and tag writes (none: not available).
  std::shared_ptr<IExplorerWrites> FWrites;
  std::unique_ptr<TCustomBrowserViewFrame> FFrame;
  int FMain = -1, FFirst = -1, FSecond = -1, FOther = -1, FThird = -1;
};

// Goes through No on a volume, Yes on the same volume, then Yes on the whole library, so that each
// step starts from the rows the one before it left.
TEST_P(MusicExplorerLibraryCommands, RemoveAsksThenTakesTheVolumeOrLibraryWithItsTracks)
{
  const QModelIndex root = Expand(Frame().FindRootNode(mltLibraryVolumeRoot));
  const QModelIndex main = Expand(Child(root, QStringLiteral("Main")));
  ASSERT_TRUE(Child(main, QStringLiteral("Second")).isValid());
  const QString volumes = QStringLiteral("SELECT COUNT(*) FROM tblVolumes WHERE Volume_ID = ?");
  const QString tracks = QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE volume_id = ?");

  TLibraryCommandCasts casts;
  QString question;
  Frame().RemoveLibraryOrVolume(Child(main, QStringLiteral("Second")));
  ASSERT_TRUE(Answer(QMessageBox::No, &question));
  EXPECT_EQ(question, TestTranslation().MiscString(110));
  EXPECT_EQ(Count(volumes, {FSecond}), 1);
  EXPECT_TRUE(casts.Casts.isEmpty());

  Frame().RemoveLibraryOrVolume(Child(main, QStringLiteral("Second")));
  ASSERT_TRUE(Answer(QMessageBox::Yes));
  EXPECT_EQ(Count(volumes, {FSecond}), 0);
  EXPECT_EQ(Count(tracks, {FSecond}), 0);
  // One volume row plus one track row makes 2; a loss of either shows in the sum.
  EXPECT_EQ(Count(volumes, {FFirst}) + Count(tracks, {FFirst}), 2) << "the library's other volume stays";
  // The order counts here: first the deletion with the volume's ID, then the refresh of the views,
  // then the clearing of the list.
  EXPECT_EQ(casts.Casts, (QStringList{QStringLiteral("%1:%2").arg(int(dvgDeleteVolume)).arg(FSecond),
                                      QStringLiteral("%1:-1").arg(int(dvgRefreshViews)),
                                      QStringLiteral("%1:-1").arg(int(dflClearList))}));

  casts.Casts.clear();
  Frame().RemoveLibraryOrVolume(Child(root, QStringLiteral("Main")));
  ASSERT_TRUE(Answer(QMessageBox::Yes, &question));
  EXPECT_EQ(question, TestTranslation().MiscString(109));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblLibraries WHERE Library_ID = ?"), {FMain}), 0);
  EXPECT_EQ(Count(volumes, {FFirst}) + Count(tracks, {FFirst}), 0);
  EXPECT_EQ(Count(volumes, {FThird}) + Count(tracks, {FThird}), 2) << "another library stays";
  ASSERT_FALSE(casts.Casts.isEmpty());
  // For a library only the first broadcast is compared, and it must name the library itself.
  EXPECT_EQ(casts.Casts.front(), QStringLiteral("%1:%2").arg(int(dvgDeleteLibrary)).arg(FMain));

  // Other nodes ask nothing.
  Frame().RemoveLibraryOrVolume(Frame().FindRootNode(mltArtistRoot));
  EXPECT_FALSE(Answer(QMessageBox::Yes));
}

// The queue as a folder move tells it.
class TMovedEntriesRecorder : public IPlayQueueContext
{
public:
  // Joins both paths into one string, "old > new", so a test can compare a whole move at once.
  void MoveEntries(const QString &AFolder, const QString &ANewFolder) override { Moves << AFolder + " > " + ANewFolder; }
  QStringList Moves;
};

TEST_P(MusicExplorerLibraryCommands, AMovedFolderTakesItsTracksToTheVolumeOfItsNewPlace)
{
  const QString root = MakeTempDir(QStringLiteral("move"));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/a/live")));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/b")));
  // Ties the folder a to volume First and the folder b to volume Third. The volume expected after
  // the move follows from which of these paths covers the new place.
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?), (?, ?)"),
                {FFirst, root + QStringLiteral("/a/"), FThird, root + QStringLiteral("/b/")});
  // Only the row exists; no l.mp3 is written to disk. The test follows the folder itself and the
  // path stored for the track.
  const int live = AddTrack(FFirst, root + QStringLiteral("/a/live"), QStringLiteral("l.mp3"));
  auto queue = std::make_shared<TMovedEntriesRecorder>();
  // The registration refers to the queue object, so it is declared after it and ends before it.
  const TViewContextRegistration registered(QLatin1String(PlayQueueContextName), *queue);

  // The second argument is the folder to move into, not the new name: a/live moved to b/ becomes
  // b/live.
  ASSERT_TRUE(Frame().MoveFolderTo(root + QStringLiteral("/a/live"), root + QStringLiteral("/b/")));
  const auto row = Con().Query(QStringLiteral("SELECT path, volume_id FROM tblDetail WHERE detail_id = ?"), {live});
  EXPECT_EQ(row->Field(0).toString(), root + QStringLiteral("/b/live"));
  EXPECT_EQ(row->Field(1).toInt(), FThird) << "the volume of the new place";
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/b/live")).isDir());
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a/live")));
  EXPECT_EQ(queue->Moves, QStringList{root + QStringLiteral("/a/live > ") + root + QStringLiteral("/b/live")});

  // Onto a taken name: refused with a message, nothing moves.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/a/live")));
  // Tries the way back after a/live has been created again, so the name is taken. The stored path
  // must still be b/live, and the queue must know of the first move only.
  EXPECT_FALSE(Frame().MoveFolderTo(root + QStringLiteral("/b/live"), root + QStringLiteral("/a/")));
  QString text;
  EXPECT_TRUE(Answer(QMessageBox::Ok, &text));
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(Con().Query(QStringLiteral("SELECT path FROM tblDetail WHERE detail_id = ?"), {live})->Field(0).toString(),
            root + QStringLiteral("/b/live"));
  EXPECT_EQ(queue->Moves.size(), 1);
}

TEST_P(MusicExplorerLibraryCommands, TracksDroppedOnAnotherFolderMoveThereAndAFilteredFolderMoveAsksFirst)
{
  const QString root = MakeTempDir(QStringLiteral("drop"));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/a")));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/b")));
  // Opening for writing creates the empty file, and the temporary QFile closes it again at the end
  // of the statement. Unlike in the folder move, real files are needed here because the files
  // themselves are moved.
  for (const char *name : {"/a/1.mp3", "/b/2.mp3"})
    ASSERT_TRUE(QFile(root + QLatin1String(name)).open(QIODevice::WriteOnly));
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?), (?, ?)"),
                {FFirst, root + QStringLiteral("/a/"), FThird, root + QStringLiteral("/b/")});
  const int one = AddTrack(FFirst, root + QStringLiteral("/a"), QStringLiteral("1.mp3"));
  AddTrack(FThird, root + QStringLiteral("/b"), QStringLiteral("2.mp3"));
  auto queue = std::make_shared<TMovedEntriesRecorder>();
  const TViewContextRegistration registered(QLatin1String(PlayQueueContextName), *queue);
  // The folder nodes of the two folders, below the drive "(/)".
  const auto folderNode = [this, &root](const char *AName) {
    // Walks down from the drive one path part at a time: /tmp/drop gives "tmp", then "drop", and
    // the empty part before the first slash is skipped. Since it starts at the root on each call,
    // it also finds the node after the tree has been refreshed.
    QModelIndex parent = Expand(Child(Expand(Frame().FindRootNode(mltMyComputerRoot)), QStringLiteral("(/)")));
    for (const QString &part : root.split(QLatin1Char('/'), Qt::SkipEmptyParts))
      parent = Expand(Child(parent, part));
    return Child(parent, QString::fromLatin1(AName));
  };
  const QModelIndex a = folderNode("a"), b = folderNode("b");
  ASSERT_TRUE(a.isValid() && b.isValid());
  Frame().Tree()->setCurrentIndex(a);

  EXPECT_FALSE(Frame().DropTracksOnNode(a, {root + QStringLiteral("/a/1.mp3")}, true)) << "onto the folder it shows";
  EXPECT_TRUE(Frame().DropTracksOnNode(b, {root + QStringLiteral("/a/1.mp3")}, true));
  WaitSettledHere();  // moved in the worker, then the tree refreshed
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/b/1.mp3")).isFile());
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a/1.mp3")));
  const auto row = Con().Query(QStringLiteral("SELECT path, filename, volume_id FROM tblDetail WHERE detail_id = ?"), {one});
  EXPECT_EQ(row->Field(0).toString(), root + QStringLiteral("/b"));
  EXPECT_EQ(row->Field(2).toInt(), FThird) << "the volume of the new place";
  // For dropped tracks the queue is told the full file paths, not the folders as in a folder move.
  EXPECT_EQ(queue->Moves, QStringList{root + QStringLiteral("/a/1.mp3 > ") + root + QStringLiteral("/b/1.mp3")});

  // "Move Folder..." under a filter asks first (No by default); only Yes goes on to the choice of the target.
  const auto visible = [](const char *AClass) -> QWidget * {
    // Finds the window by its class name, which for a class in a namespace must include the
    // namespace.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->inherits(AClass))
        return w;
    return nullptr;
  };
  // Rejects the dialog so that no move follows and the next round does not find it still open.
  const auto closeFolderChoice = [&visible] {
    if (auto *d = qobject_cast<QDialog *>(visible("tavrin::TBrowseForFolderForm")))
      d->reject();
  };
  WaitSettledHere(); // the drop refreshed the tree
  Frame().Tree()->setCurrentIndex(folderNode("b"));
  Frame().MoveFolderActionExecute();
  EXPECT_FALSE(visible("QMessageBox")) << "no filter: no question";
  EXPECT_TRUE(visible("tavrin::TBrowseForFolderForm"));
  closeFolderChoice();
  // Ticking volume Third is what makes the filter non-empty. The check after it makes sure of
  // that, as the question would otherwise not be due.
  Frame().FilterFrame()->VolumeTree()->CheckItemsFromRegistryString(QString::number(FThird));
  ASSERT_FALSE(Frame().FilterFrame()->GetSQLArgument(false).IsEmpty());
  // No comes first and must not lead to the folder choice; Yes must. While the question is open
  // the choice may not show yet, and Enter would pick No.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    Frame().MoveFolderActionExecute();
    auto *question = qobject_cast<QMessageBox *>(visible("QMessageBox"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), TestTranslation().CustomViewString(74));
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
    EXPECT_FALSE(visible("tavrin::TBrowseForFolderForm"));
    question->button(answer)->click();
    EXPECT_EQ(visible("tavrin::TBrowseForFolderForm") != nullptr, answer == QMessageBox::Yes);
    closeFolderChoice();
  }
}

TEST_P(MusicExplorerLibraryCommands, GenresAndStylesDraggedInTheTreeChangeTheirStyleOrCategory)
{
  // Guitar Music > Hard Rock > Rock; Electronic > Techno; Jazz without a style.
  Con().Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_id, genre_style_name, genre_style_parent_id) "
                               "VALUES (1, 'Guitar Music', NULL), (2, 'Hard Rock', 1), (3, 'Electronic', NULL), "
                               "(4, 'Techno', 3)"));
  // Rock starts in style 2 and Synth in style 4, while Jazz has no style and so appears under the
  // uncategorised node.
  Con().Execute(QStringLiteral("INSERT INTO tblGenres (Genre_ID, GenreName, genre_style_id) VALUES (1, 'Rock', 2), "
                               "(2, 'Jazz', NULL), (3, 'Synth', 4)"));
  Con().Execute(QStringLiteral("UPDATE tblDetail SET genre = 'Synth' WHERE volume_id = ?"), {FThird});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET genre = 'Rock' WHERE volume_id = ?"), {FFirst});
  Con().Execute(QStringLiteral("UPDATE tblDetail SET genre = 'Jazz' WHERE volume_id = ?"), {FSecond});
  // The levels below the genre root are a stored setting. The old value is kept by copy and put
  // back by the guard, even when an ASSERT leaves the test early.
  TIntegerList stored;
  Glo()->Reg()->GetMusicLibraryNodeContents(mltGenreRoot, stored);
  // Category, style and genre give the three levels that the captions below are looked up in.
  Glo()->Reg()->SetMusicLibraryNodeContents(mltGenreRoot, TIntegerList{mltGenreCategory, mltGenreStyle, mltGenre});
  const auto restore = qScopeGuard([stored] { Glo()->Reg()->SetMusicLibraryNodeContents(mltGenreRoot, stored); });
  const auto styleOf = [this](const char *AGenre) {
    return Con().Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenres WHERE GenreName = ?"),
                        {QString::fromLatin1(AGenre)}).toInt();
  };
  const auto genres = [this] { return Expand(Frame().FindRootNode(mltGenreRoot)); };
  QModelIndex root = genres();
  const QModelIndex guitar = Expand(Child(root, QStringLiteral("Guitar Music")));
  const QModelIndex hardRock = Expand(Child(guitar, QStringLiteral("Hard Rock")));
  const QModelIndex rock = Child(hardRock, QStringLiteral("Rock"));
  const QModelIndex techno = Child(Expand(Child(root, QStringLiteral("Electronic"))), QStringLiteral("Techno"));
  QModelIndex uncategorised;
  // Looks for the uncategorised node by its type instead of its caption, which depends on the
  // translation.
  for (int row = 0; row < Frame().Model()->rowCount(root); ++row)
    if (Frame().Model()->index(row, 0, root).data(TMusicLibraryModel::NodeTypeRole).toInt() == mltUncategorizedGenres)
      uncategorised = Expand(Frame().Model()->index(row, 0, root));
  const QModelIndex jazz = Child(uncategorised, QStringLiteral("Jazz"));
  // If a node is missing, the message lists the captions of all nodes, joined by a bar. The lambda
  // runs only on failure.
  ASSERT_TRUE(rock.isValid() && techno.isValid() && jazz.isValid()) << [&] {
    QStringList all;
    for (const QModelIndex &i : Frame().Model()->AllNodes())
      all << i.data().toString();
    return all.join(QLatin1Char('|')).toStdString();
  }();
  // A genre may go onto a style and a style onto a category. Refused are a genre onto a category,
  // a style onto a style, a category onto the root and a node onto itself.
  const struct
  {
    QModelIndex Dragged, Target;
    bool Accepted;
  } cases[] = {
      {rock, techno, true},    {jazz, hardRock, true},   {hardRock, Child(root, QStringLiteral("Electronic")), true},
      {rock, guitar, false},   {hardRock, techno, false}, {guitar, root, false}, {rock, rock, false},
  };
  // Only asks whether a drop would be taken and changes nothing, so the same indexes can still be
  // used for the first real drop.
  for (const auto &c : cases)
    EXPECT_EQ(Frame().AcceptsNodeDrop(c.Dragged, c.Target), c.Accepted)
        << c.Dragged.data().toString().toStdString() << " onto " << c.Target.data().toString().toStdString();

  // The genre without a style is found by its name.
  EXPECT_TRUE(Frame().DropNodeOnNode(jazz, hardRock));
  // Jazz had no style before; 2 is Hard Rock.
  EXPECT_EQ(styleOf("Jazz"), 2);
  WaitSettledHere();
  // A style onto another category.
  root = genres();
  EXPECT_TRUE(Frame().DropNodeOnNode(Child(Expand(Child(root, QStringLiteral("Guitar Music"))), QStringLiteral("Hard Rock")),
                                     Child(root, QStringLiteral("Electronic"))));
  // The style's parent changes from 1, Guitar Music, to 3, Electronic. Its genres keep their style
  // ID and move along with it.
  EXPECT_EQ(Con().Scalar(QStringLiteral("SELECT genre_style_parent_id FROM tblGenreStyles WHERE genre_style_id = 2")).toInt(), 3);
  WaitSettledHere();
  // A genre found by its category, style and name, onto another style.
  root = genres();
  // Hard Rock now sits below Electronic, so Rock has to be reached through its new category. The
  // indexes taken before the drops are not used again.
  const QModelIndex electronic = Expand(Child(root, QStringLiteral("Electronic")));
  EXPECT_TRUE(Frame().DropNodeOnNode(Child(Expand(Child(electronic, QStringLiteral("Hard Rock"))), QStringLiteral("Rock")),
                                     Child(electronic, QStringLiteral("Techno"))));
  // Rock goes from style 2 to 4, while Jazz, which shares its old style, must stay at 2.
  EXPECT_EQ(styleOf("Rock"), 4);
  EXPECT_EQ(styleOf("Jazz"), 2);
}

// The program's removal as the explorer calls it: what it was given, and the files it "could not trash".
class TRemovalRecorder : public IExplorerWrites
{
public:
  // The tag and album writes refuse everything, as the folder test needs only the removal below.
  bool ChangeTag(const QStringList &, TTagChangeType, const QString &) override { return false; }
  bool ChangeTitleBySortOrder(const QStringList &, const QString &) override { return false; }
  bool MoveTracksToAlbum(const QStringList &, int, const QString &, int, bool,
                         std::function<void(const QList<QPair<QString, QString>> &)>) override
  {
    return false;
  }
  QStringList RemoveTracks(const QList<QPair<QString, int>> &ATracks, bool AKeepFiles) override
  {
    // Notes the call but deletes neither rows nor files. That is why each later removal of the
    // same folder counts 2 tracks again. The flag is written as 1 or 0.
    Calls << QStringLiteral("%1 tracks, keep files: %2").arg(ATracks.size()).arg(AKeepFiles);
    // The returned paths are the files that stay. An empty list means that every file went, which
    // allows the folder to go as well.
    return Stay;
  }
  QStringList Calls, Stay;
};

TEST_P(MusicExplorerLibraryCommands, RemovingAFolderAsksHowAndTrashesTheFolderOnlyWhenEveryFileWent)
{
  const QString root = MakeTempDir(QStringLiteral("remove"));
  for (const char *dir : {"x/sub", "y"})
    ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(dir)));
  Con().Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                {FFirst, root + QLatin1Char('/')});
  AddTrack(FFirst, root + QStringLiteral("/x"), QStringLiteral("1.mp3"));
  AddTrack(FFirst, root + QStringLiteral("/x/sub"), QStringLiteral("2.mp3"));
  AddTrack(FFirst, root + QStringLiteral("/y"), QStringLiteral("3.mp3"));
  auto tools = std::make_shared<TRemovalRecorder>();
  // Has to come before the first Frame() call, which copies the pointer into the frame's
  // environment.
  FWrites = tools;
  // The folder's node below the drive "/".
  const auto folderNode = [&](const QString &AName) {
    const QModelIndex computer = Expand(Frame().FindRootNode(mltMyComputerRoot));
    QModelIndex node;
    for (int row = 0; row < Frame().Model()->rowCount(computer); ++row)
      if (Frame().Model()->index(row, 0, computer).data().toString().endsWith(QLatin1String("(/)")))
        node = Expand(Frame().Model()->index(row, 0, computer));
    // Drops the leading slash before splitting, so no empty part comes first: /tmp/remove with x
    // gives tmp, remove, x. The last node is expanded as well.
    for (const QString &part : (root.mid(1) + QLatin1Char('/') + AName).split(QLatin1Char('/')))
      node = Expand(Child(node, part));
    return node;
  };
  const QModelIndex x = folderNode(QStringLiteral("x"));
  ASSERT_TRUE(x.isValid());
  // The question names the count; Cancel does nothing.
  Frame().Tree()->setCurrentIndex(x);
  Frame().RemoveFolderActionExecute();
  QString question;
  ASSERT_TRUE(Answer(QMessageBox::Cancel, &question));
  // Two tracks, because the count takes in the subfolder: 1.mp3 in x and 2.mp3 in x/sub, but not
  // 3.mp3 in y.
  EXPECT_TRUE(question.startsWith(QStringLiteral("2 tracks"))) << question.toStdString();
  EXPECT_TRUE(tools->Calls.isEmpty());

  using R = TCustomBrowserViewFrame::TFolderRemoval;
  // Library only: the rows go, the files are kept.
  EXPECT_TRUE(Frame().RemoveFolder(x, R::LibraryOnly).isEmpty());
  EXPECT_EQ(tools->Calls, QStringList{QStringLiteral("2 tracks, keep files: 1")});
  // The whole folder with a file that would not go: the folder stays, the file is named.
  tools->Calls.clear();
  tools->Stay = {root + QStringLiteral("/x/1.mp3")};
  // The node is looked up again because the removal before it may have changed the tree.
  EXPECT_EQ(Frame().RemoveFolder(folderNode(QStringLiteral("x")), R::WholeFolder), tools->Stay);
  EXPECT_EQ(tools->Calls, QStringList{QStringLiteral("2 tracks, keep files: 0")});
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/x/sub")).isDir());
  // Every file went: the folder follows them to the trash; the folder beside it stays. (Where the desktop's
  // trash cannot be found, as in this test process, Qt keeps it below the working folder: a temporary one here.)
  tools->Stay.clear();
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(MakeTempDir(QStringLiteral("trash"))));
  // The working folder belongs to the whole process, so it is set back however the test ends.
  const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
  EXPECT_TRUE(Frame().RemoveFolder(folderNode(QStringLiteral("x")), R::WholeFolder).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/x")));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/y")).isDir());
}

TEST_P(MusicExplorerLibraryCommands, CategoriesAreMadeBelowTheNodeRenamedAndRemovedAfterAsking)
{
  // Types a name into the open name dialog and presses OK (or Cancel).
  const auto typeName = [](const QString &AName, bool AOk = true) {
    // The counterpart of Answer() for the name dialog: true when one was open and has been closed,
    // false when there was none. With AOk false the name is typed but then rejected.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *dialog = qobject_cast<QInputDialog *>(w); dialog && dialog->isVisible()) {
        dialog->setTextValue(AName);
        AOk ? dialog->accept() : dialog->reject();
        return true;
      }
    return false;
  };
  const auto parentOf = [this](const QString &AName) {
    // Gives "parent icon" for a category, such as "-1 0" for one at the top with icon 0, or "none"
    // when no category has that name. One string thus covers place, icon and existence.
    const auto rs = Con().Query(QStringLiteral("SELECT category_parent_id, category_icon FROM tblCategories WHERE "
                                               "category_name = ?"),
                                {AName});
    return rs->Eof() ? QStringLiteral("none") : QStringLiteral("%1 %2").arg(rs->Field(0).toInt()).arg(rs->Field(1).toInt());
  };
  const auto idOf = [this](const QString &AName) {
    return Con().Scalar(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_name = ?"), {AName}).toInt();
  };
  // Finds and expands the root anew on each call, as adding, renaming and removing categories
  // change the nodes below it.
  const auto categories = [this] { return Expand(Frame().FindRootNode(mltUserCategoriesRoot)); };

  // Under the root: a top-level category with icon 0; an empty name or Cancel makes none.
  Frame().NewCategory(categories());
  // The dialog is accepted with blanks only, which must count as an empty name.
  ASSERT_TRUE(typeName(QStringLiteral("  ")));
  Frame().NewCategory(categories());
  ASSERT_TRUE(typeName(QStringLiteral("Nope"), false));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblCategories"), {}), 0);
  Frame().NewCategory(categories());
  ASSERT_TRUE(typeName(QStringLiteral("Live")));
  EXPECT_EQ(parentOf(QStringLiteral("Live")), QStringLiteral("-1 0"));
  // Under a category: its sub-category.
  const QModelIndex live = Child(categories(), QStringLiteral("Live"));
  ASSERT_TRUE(live.isValid());
  Frame().NewCategory(live);
  ASSERT_TRUE(typeName(QStringLiteral("Bootlegs")));
  // The new category's parent is the ID of Live, so the node passed to NewCategory decides the
  // level.
  EXPECT_EQ(parentOf(QStringLiteral("Bootlegs")), QStringLiteral("%1 0").arg(idOf(QStringLiteral("Live"))));
  // Renamed; then removed only after Yes.
  Frame().EditCategory(Child(categories(), QStringLiteral("Live")));
  ASSERT_TRUE(typeName(QStringLiteral("Concerts")));
  EXPECT_EQ(parentOf(QStringLiteral("Concerts")), QStringLiteral("-1 0"));
  // The old name must be gone, which tells a rename from a second category under the new name.
  EXPECT_EQ(parentOf(QStringLiteral("Live")), QStringLiteral("none"));
  const QModelIndex concerts = Child(categories(), QStringLiteral("Concerts"));
  ASSERT_TRUE(concerts.isValid());
  Frame().RemoveCategory(concerts);
  QString question;
  ASSERT_TRUE(Answer(QMessageBox::No, &question));
  EXPECT_EQ(question, TestTranslation().MiscString(117));
  EXPECT_EQ(parentOf(QStringLiteral("Concerts")), QStringLiteral("-1 0"));
  Frame().RemoveCategory(Child(categories(), QStringLiteral("Concerts")));
  ASSERT_TRUE(Answer(QMessageBox::Yes));
  EXPECT_EQ(parentOf(QStringLiteral("Concerts")), QStringLiteral("none"));
  // The root itself cannot be edited or removed.
  Frame().RemoveCategory(categories());
  Frame().EditCategory(categories());
  // Neither a question nor a name dialog may be open after both calls on the root.
  EXPECT_FALSE(Answer(QMessageBox::Yes));
  EXPECT_FALSE(typeName(QStringLiteral("x")));
}

TEST_P(MusicExplorerLibraryCommands, TracksDroppedOnACategoryJoinItAndAMoveLeavesTheOthers)
{
  const int one = AddTrack(FFirst, QStringLiteral("/m/x"), QStringLiteral("1.mp3"));
  const int two = AddTrack(FFirst, QStringLiteral("/m/x"), QStringLiteral("2.mp3"));
  Con().Execute(QStringLiteral("INSERT INTO tblCategories (category_name, category_parent_id, category_icon) VALUES "
                               "('Old', -1, 0), ('New', -1, 0)"));
  const auto idOf = [this](const char *AName) {
    return Con().Scalar(QStringLiteral("SELECT category_id FROM tblCategories WHERE category_name = ?"),
                        {QString::fromLatin1(AName)}).toInt();
  };
  // Both tracks start in Old, so the copy of one and the move of the other can be told apart by
  // whether Old remains.
  Con().Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (category_id, detail_id) VALUES (?, ?), (?, ?)"),
                {idOf("Old"), one, idOf("Old"), two});
  const auto categoriesOf = [this](int ADetail) {
    QStringList out;
    // The names come sorted, so the joined text is the same on both engines: "New,Old" for a track
    // in both categories.
    for (auto rs = Con().Query(QStringLiteral("SELECT c.category_name FROM tblCategory_x_Detail x JOIN tblCategories c "
                                              "ON c.category_id = x.category_id WHERE x.detail_id = ? ORDER BY "
                                              "c.category_name"),
                               {ADetail});
         !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toString();
    return out.join(QLatin1Char(','));
  };
  const QModelIndex categories = Expand(Frame().FindRootNode(mltUserCategoriesRoot));
  const QModelIndex target = Child(categories, QStringLiteral("New"));
  ASSERT_TRUE(target.isValid());
  // A copy joins; a move leaves every other category first; a file the library does not hold is passed over.
  EXPECT_TRUE(Frame().DropTracksOnNode(target, {QStringLiteral("/m/x/1.mp3"), QStringLiteral("/m/x/none.mp3")}, false));
  EXPECT_EQ(categoriesOf(one), QStringLiteral("New,Old"));
  // The move takes the second track out of Old before it joins New. The target is looked up again
  // after the first drop.
  EXPECT_TRUE(Frame().DropTracksOnNode(Child(Expand(Frame().FindRootNode(mltUserCategoriesRoot)), QStringLiteral("New")),
                                       {QStringLiteral("/m/x/2.mp3")}, true));
  EXPECT_EQ(categoriesOf(two), QStringLiteral("New"));
  // The categories root itself takes no tracks.
  EXPECT_FALSE(Frame().DropTracksOnNode(Frame().FindRootNode(mltUserCategoriesRoot), {QStringLiteral("/m/x/1.mp3")}, true));
  // The refused drop was a move, so this also shows that no category was left on the way to the
  // refusal.
  EXPECT_EQ(categoriesOf(one), QStringLiteral("New,Old"));
}

// Runs every test above once for each engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, MusicExplorerLibraryCommands,
                         ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin::test
