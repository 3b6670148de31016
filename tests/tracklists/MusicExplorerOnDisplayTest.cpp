// The music explorer beside the database track list on a virtual X display, worked as a user works it: a fresh
// user's small generated library (two albums of one artist) added by the add-files job; a click on the artist
// root, then keys only: Right opens a level, Down moves into it, until the first album is selected. The list then
// holds exactly that album's tracks, whose titles equal mutagen's reading of the files.
//
// The window runs in a child process on Xvfb; the test drives it with xdotool and reads what it shows from a
// state file the child rewrites after every change. TAVRIN_SCREENSHOT_TO keeps a picture of the window.

#include "browser/explorer/CustomBrowserViewFrame.h"
#include "browser/explorer/MusicLibraryModel.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "TrackListWalk.h"
#include "core/files/FileVolumeList.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DataModuleFixture.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "ui/look/ResourceDataModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSplitter>
#include <QTest>

namespace tavrin::test {
namespace {

// Names the environment variable that hands the child process its working directory. It also tells
// the two roles apart, since parent and child are the same test binary: where it is unset, the
// child test skips itself.
const char *const kExplorerWalkDirVar = "TAVRIN_EXPLORER_WALK_DIR";

// The child's half of the test. It adds nothing to the database fixture it derives from, but gives
// the window process a suite name of its own, which the parent spells out in its filter.
class MusicExplorerWalkChild : public DataModuleOnVolumeTest
{
};

// Takes one snapshot of both widgets for the parent, which has no other view into this process.
// The fields are gathered in one go, so the caption of the current node and its open flag belong
// to the same moment. Taking it may scroll the tree.
void ExplorerWriteState(const QString &AFile, TCustomBrowserViewFrame &AExplorer, TDatabaseBrowserFileListView &AList,
                        const QString &AStage)
{
  QJsonObject state;
  state[QStringLiteral("stage")] = AStage;
  state[QStringLiteral("titles")] = WalkTitles(AList.NodeModel());
  QTreeView *tree = AExplorer.Tree();
  state[QStringLiteral("current")] = tree->currentIndex().data().toString();
  const QModelIndex root = AExplorer.FindRootNode(mltArtistRoot);
  // The root has to be in view before its rectangle is taken, or the centre could lie outside the
  // viewport and the click would miss it. The point is then mapped to screen coordinates, because
  // the parent moves the mouse on the display and not within the window.
  tree->scrollTo(root);
  const QPoint p = tree->viewport()->mapToGlobal(tree->visualRect(root).center());
  state[QStringLiteral("artistRoot")] = QJsonArray{p.x(), p.y()};
  // The focused node's branch: open, its children built.
  const QModelIndex current = tree->currentIndex();
  // Expanded alone is not enough: while the children are still loading, a Down key would have no
  // child row to move into. With no current node the index is invalid, and the flag is false.
  state[QStringLiteral("currentOpen")] = tree->isExpanded(current) && !AExplorer.Model()->IsLoading(current) &&
                                         AExplorer.Model()->rowCount(current) > 0;
  // Written as text because the parent passes it on unchanged as a command line argument, both for
  // the key presses and for the screenshot.
  state[QStringLiteral("window")] = QString::number(AExplorer.window()->winId());
  WriteWalkState(AFile, state);
}

// Builds the library, shows the window, then serves the parent until a file named "quit" appears
// in the shared directory. In an ordinary run of the whole binary it skips.
TEST_P(MusicExplorerWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kExplorerWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  TestTranslation();
  DbSession().SetUseCache(true);
  DbSession().SetTracklistViewMode(tvmDetails);
  TResourceDataModule resources;
  TResourceDataModule::SetInstance(&resources);

  TFileVolumeList list;
  QFile files(dir + QStringLiteral("/files.txt"));
  ASSERT_TRUE(files.open(QIODevice::ReadOnly));
  // The parent writes one UTF-8 path per line; empty lines are dropped. The paths are filed under
  // the fixture's volume.
  for (const QString &file : QString::fromUtf8(files.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    list.AddItem(file, FVolume, true);
  {
    // The job is waited for, so the tracks are stored before the explorer first reads the
    // database. The inner scope destroys the job before the module it points to, and both before
    // the file list.
    TManagementDataModule module;
    TAddFilesManager job(list, DbSession().ConnectionParams(), true, QString(), {}, &module);
    job.Start();
    job.Wait();
    job.FreeAllocatedData();
  }

  TCustomBrowserEnvironment env = TCustomBrowserEnvironment::Program();
  const TAdoConnectParams params = DbSession().ConnectionParams();
  // Each call builds a new connection owned by its lease, from parameters copied into the lambda.
  // The main connection below is different: it is borrowed from the fixture.
  env.OpenWorkerConnection = [params] { return TConnectionLease::Own(std::make_unique<TAdoConnection>(params)); };
  env.MainConnection = [this] { return &Con(); };
  QSplitter window;
  window.setObjectName(QStringLiteral("MusicExplorerWalkWindow"));
  window.setWindowTitle(QStringLiteral("Tavrin music explorer"));
  std::unique_ptr<TCustomBrowserViewFrame> explorer =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TCustomBrowserViewFrame>(true, env);
  std::unique_ptr<TDatabaseBrowserFileListView> view =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(true);
  // From here each widget has a Qt parent as well as its unique_ptr; the end of the test undoes
  // the parent link.
  window.addWidget(explorer.get());
  window.addWidget(view.get());
  window.setSizes({300, 724});
  window.resize(1024, 600);
  window.move(0, 0);
  window.show();
  explorer->ShowView();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QString stateFile = dir + QStringLiteral("/state.json");
  const auto write = [&] { ExplorerWriteState(stateFile, *explorer, *view, QStringLiteral("ready")); };
  // Queued, so the snapshot is taken from the event loop after the other direct handlers of the
  // same signal have run, not in the middle of a model or selection change.
  QObject::connect(&view->NodeModel(), &QAbstractItemModel::modelReset, &window, write, Qt::QueuedConnection);
  QObject::connect(&view->NodeModel(), &QAbstractItemModel::layoutChanged, &window, write, Qt::QueuedConnection);
  QObject::connect(explorer->Tree()->selectionModel(), &QItemSelectionModel::currentChanged, &window, write,
                   Qt::QueuedConnection);
  QObject::connect(explorer->Model(), &QAbstractItemModel::rowsInserted, &window, write, Qt::QueuedConnection);
  QObject::connect(explorer->Tree(), &QTreeView::expanded, &window, write, Qt::QueuedConnection);
  // The parent waits for the stage "ready" before its first click, so one snapshot is written
  // without waiting for a signal.
  write();
  // This wait also runs the event loop, so keys, clicks, loading results and queued snapshots are
  // handled here. If the parent never asks it to quit, the child gives up after 180000 ms, three
  // minutes, and fails.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  // Takes both widgets out of the splitter, which leaves the unique_ptrs as their sole owners.
  explorer->setParent(nullptr);
  view->setParent(nullptr);
  // The instance is an object on this stack frame, so the global pointer is cleared before the
  // object goes.
  TResourceDataModule::SetInstance(nullptr);
}

// Prefix, suite, test and engine name combine to "Engines/MusicExplorerWalkChild.Window/Sqlite",
// the exact filter the parent starts the child with. Renaming one part means changing the filter
// too, or the window never comes up.
INSTANTIATE_TEST_SUITE_P(Engines, MusicExplorerWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

// The parent's half. Its helpers pair an input with a wait on the state file, and return bool so
// that the test can assert at the call and print the last state.
class MusicExplorerOnDisplay : public TrackListWalk
{
protected:
  // One key, as a user types it (pressed and let go).
  bool Key(const QString &AKey)
  {
    // Focus and key go in one xdotool call, and --sync holds the key back until the window has the
    // focus. Success says that the command ran, not that the tree reacted; Opened and Current
    // check that.
    return Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), State()[QStringLiteral("window")].toString(),
                QStringLiteral("key"), QStringLiteral("--clearmodifiers"), AKey})
        .has_value();
  }
  // The focused node was opened and its children are there.
  bool Opened()
  {
    // The flag describes whichever node is current, so call this after Current has confirmed the
    // last move. A snapshot naming the new node already carries that node's own flag, which keeps
    // a true left by the previous branch from being taken for this one.
    return WaitState([](const QJsonObject &s) { return s[QStringLiteral("currentOpen")].toBool(); });
  }
  bool Current(const QString &ACaption)
  {
    return WaitState([&](const QJsonObject &s) { return s[QStringLiteral("current")].toString() == ACaption; });
  }

};

TEST_F(MusicExplorerOnDisplay, KeysOpenTheArtistBranchAndTheAlbumFillsTheList)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  FDir = MakeTempDir(QStringLiteral("explorer-walk"));
  const QString music = FDir + QStringLiteral("/music");
  QDir().mkpath(music);
  struct TFile
  {
    const char *Title, *Album;
  };
  // Run has two tracks and Walk three, so a list of two can be neither the other album nor the
  // whole library of five. Run also sorts before Walk, which makes it the first album the Down key
  // reaches. The accented title checks text beyond ASCII.
  const TFile made[] = {{"Morning", "Run"}, {"Évening", "Run"}, {"Night", "Walk"}, {"Dawn", "Walk"}, {"Noon", "Walk"}};
  QStringList files;
  for (int i = 0; i < int(std::size(made)); ++i) {
    // Pads the number to two digits: 01.mp3 to 05.mp3.
    const QString file = music + QStringLiteral("/%1.mp3").arg(i + 1, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-metadata",
                          QStringLiteral("title=") + QString::fromUtf8(made[i].Title), "-metadata", "artist=Walker",
                          "-metadata", QStringLiteral("album=") + QString::fromUtf8(made[i].Album), "-metadata",
                          QStringLiteral("track=%1").arg(i + 1), "-y", file},
                         nullptr, nullptr, 60000),
              0);
    files << file;
  }
  {
    // The scope closes the file, and so flushes it, before the child is started and reads it.
    QFile list(FDir + QStringLiteral("/files.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(files.join(QLatin1Char('\n')).toUtf8());
  }
  // mutagen's reading: the titles of the album "Run".
  QByteArray read;
  // Easy mode gives each tag as a list, hence the [0]. The JSON output escapes non-ASCII letters,
  // so the accented title does not depend on the console encoding. A file without a title or album
  // raises an error and fails the exit code check.
  QStringList args = {QStringLiteral("-c"),
                      QStringLiteral("import sys, json, mutagen\n"
                                     "tags = [mutagen.File(f, easy=True) for f in sys.argv[1:]]\n"
                                     "print(json.dumps([t['title'][0] for t in tags if t['album'][0] == 'Run']))")};
  args << files;
  ASSERT_EQ(RunProgram(SystemPython(), args, &read), 0);
  QStringList expected;
  for (const QJsonValue &v : QJsonDocument::fromJson(read).array())
    expected << v.toString();
  // Output that does not parse gives an empty list; this stops the test before such a list is used
  // as the expectation.
  ASSERT_EQ(expected.size(), 2);

  // Should an assertion return early, the destructor of this object kills the child, so no window
  // is left running.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  UseDisplayEnvironment(env, Display);
  env.insert(QString::fromLatin1(kExplorerWalkDirVar), FDir);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Engines/MusicExplorerWalkChild.Window/Sqlite")});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("stage")] == QStringLiteral("ready"); }))
      << "the window did not come up";

  // A click on the artist root, then the keyboard: open, down into the letter, open, down to the artist, open,
  // down to the first album.
  const QJsonArray root = State()[QStringLiteral("artistRoot")].toArray();
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(root[0].toInt()),
                   QString::number(root[1].toInt()), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  ASSERT_TRUE(Current(TestTranslation().CustomViewString(1))) << QJsonDocument(State()).toJson().constData();
  // Each pair is a key and the caption it must lead to. An empty caption marks a key that opens
  // the current branch, so the loop waits for its children instead. From the root: Right, Down to
  // "W", Right, Down to "Walker", Right, Down to "Run". Waiting after each key keeps the next one
  // from overtaking the loading.
  const QString steps[][2] = {{"Right", ""}, {"Down", "W"}, {"Right", ""}, {"Down", "Walker"}, {"Right", ""},
                              {"Down", "Run"}};
  for (const auto &step : steps) {
    SCOPED_TRACE(step[0].toStdString() + " " + step[1].toStdString());
    ASSERT_TRUE(Key(step[0]));
    if (step[1].isEmpty())
      ASSERT_TRUE(Opened()) << QJsonDocument(State()).toJson().constData();
    else
      ASSERT_TRUE(Current(step[1])) << QJsonDocument(State()).toJson().constData();
  }
  // The list fills after the selection has moved, so its size is waited for before the titles are
  // compared.
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("titles")].toArray().size() == 2; }))
      << QJsonDocument(State()).toJson().constData();
  QStringList shown;
  for (const QJsonValue &v : State()[QStringLiteral("titles")].toArray())
    shown << v.toString();
  // Both sides are sorted because the test is about which tracks are shown, not about their order.
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);

  // Has to come before the quit file, while the window still exists.
  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
    DisplayTool(Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Display, QStringLiteral("-window"), State()[QStringLiteral("window")].toString(),
                 QString::fromLocal8Bit(keep)});

  // Opening for writing creates the empty file; the child looks at its existence, not its content.
  // An exit code of 0 then also means that the child's own expectations held.
  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
} // namespace tavrin::test
