// The file browser and the cover flow on a virtual X display, worked as a user works them. The file browser: a
// folder made by ffmpeg and mutagen, two of its files in the library, chosen as the music explorer chooses one;
// the rows come in with their tags, a click on the Artist header sorts by artist, Ctrl+A selects the audio files
// (not the cue file) and the title line counts them. The cover flow: forty covers of distinct colours
// read by the loader; Right five times and a click on a neighbour move the selection, and End goes to the last.
//
// The windows run in a child process of this test on Xvfb; the test drives them with xdotool and reads what they
// show from a state file the child rewrites after every change. TAVRIN_SCREENSHOT_TO keeps a picture of the file
// browser, TAVRIN_COVERFLOW_SCREENSHOT_TO one of the cover flow.

#include "browser/coverflow/GUIMotions.h"
#include "common/TestSupport.h"
#include "tracklists/filebrowser/FBFileList.h"

#include "TrackListWalk.h"

#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

const char *const kFBWalkDirVar = "TAVRIN_FB_WALK_DIR";

// --- The children.

class FileBrowserWalkChild : public DataModuleOnVolumeTest
{
};

void FBWalkWriteState(const QString &AFile, TFBFileList &AView, const QString &AStage)
{
  QJsonObject state;
  state[QStringLiteral("stage")] = AStage;
  QJsonArray names, artists;
  const TQWJContainerModel &model = AView.ListView().Model();
  for (int row = 0; row < model.Count(); ++row) {
    names.append(model.Row(row).FileName());
    artists.append(model.Row(row).Artist());
  }
  state[QStringLiteral("names")] = names;
  state[QStringLiteral("artists")] = artists;
  state[QStringLiteral("reading")] = AView.ListView().ReadRunning();
  state[QStringLiteral("selected")] = AView.SelectedCount();
  state[QStringLiteral("caption")] = AView.TitleCaptionLabel()->text();
  QHeaderView *header = AView.Tree()->header();
  const int artist = model.IndexOfColumnId(QStringLiteral("cn_artist"));
  const int x = header->sectionViewportPosition(artist) + header->sectionSize(artist) / 2;
  state[QStringLiteral("artistHeader")] = WalkPoint(header->viewport(), QPoint(x, header->height() / 2));
  state[QStringLiteral("firstRow")] = WalkPoint(AView.Tree()->viewport(), QPoint(60, 8));
  state[QStringLiteral("window")] = QString::number(AView.window()->winId());
  WriteWalkState(AFile, state);
}

TEST_P(FileBrowserWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kFBWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  TestTranslation();
  const QString folder = dir + QStringLiteral("/tree/m/rock");
  AddTrack(FVolume, folder, QStringLiteral("a.mp3"));
  AddTrack(FVolume, folder, QStringLiteral("b.flac"));
  TTavrinSession &session = *TTavrinSession::GetInstance();
  session.SetAppLoaded(true);
  session.SetFBPerformDBCheck(true);
  session.SetMusicExplorerView(mevFileBrowser);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavrin file browser"));
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  std::unique_ptr<TFBFileList> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TFBFileList>(true);
  view->setParent(&window);
  layout->addWidget(view.get());
  window.resize(1024, 600);
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QString stateFile = dir + QStringLiteral("/state.json");
  QString stage = QStringLiteral("ready");
  const auto write = [&] { FBWalkWriteState(stateFile, *view, stage); };
  TQWJContainerModel &model = view->ListView().Model();
  QObject::connect(&model, &QAbstractItemModel::modelReset, &window, write, Qt::QueuedConnection);
  QObject::connect(&model, &QAbstractItemModel::layoutChanged, &window, write, Qt::QueuedConnection);
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &window, write, Qt::QueuedConnection);
  QObject::connect(&view->ListView(), &TQWJAFEContainer::ReadingFinished, &window, write, Qt::QueuedConnection);
  QObject::connect(view->Tree()->selectionModel(), &QItemSelectionModel::selectionChanged, &window, write,
                   Qt::QueuedConnection);
  // The music explorer hands the view its folder so.
  BrowserEventManager().CastNotification(cbfFBFolderSelected, folder);
  write();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  view->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, FileBrowserWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

TEST(CoverFlowWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kFBWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  TGUIMotions flow;
  flow.setWindowTitle(QStringLiteral("Tavrin cover flow"));
  flow.resize(1024, 560);
  flow.move(0, 0);
  TGUIMotionsScrollBar bar;
  bar.Visible = true;
  flow.SetScrollBar(bar);
  flow.SetCaptionPosition(spTopCenter);
  for (int i = 0; i < 40; ++i) {
    TGUIMotionsImage &image = flow.Add();
    image.Caption = QStringLiteral("Album %1").arg(i + 1, 2, 10, QLatin1Char('0'));
    image.ThreadedPictureLocation = dir + QStringLiteral("/covers/%1.png").arg(i);
    image.ThreadStatus = stInitialized;
  }
  flow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&flow));
  const QString stateFile = dir + QStringLiteral("/flow.json");
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &flow, [&] {
    QJsonObject state;
    state[QStringLiteral("stage")] = QStringLiteral("ready");
    state[QStringLiteral("selected")] = flow.GetCurrentSelectedImage();
    state[QStringLiteral("animating")] = flow.Animating();
    state[QStringLiteral("idle")] = flow.LoaderIdle();
    state[QStringLiteral("prepared")] = flow.PreparedCount();
    const int right = std::min(flow.Count() - 1, flow.GetCurrentSelectedImage() + 1);
    const QRect r = flow.Image(right) ? flow.Image(right)->DrawnRect() : QRect();
    state[QStringLiteral("rightNeighbour")] = WalkPoint(&flow, QPoint(r.right() - 10, r.center().y()));
    state[QStringLiteral("centre")] = WalkPoint(&flow, QPoint(flow.width() / 2, flow.height() / 2));
    state[QStringLiteral("window")] = QString::number(flow.winId());
    WriteWalkState(stateFile, state);
  });
  poll.start(50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
}

// --- The test: Xvfb, the files, xdotool.

class FileBrowserOnDisplay : public TrackListWalk
{
protected:
  QJsonObject Flow() const
  {
    QFile f(FDir + QStringLiteral("/flow.json"));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  // This test program again, running only the child test AFilter on the display.
  void StartChild(QProcess &AChild, const QString &AFilter)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseDisplayEnvironment(env, Display);
    env.insert(QString::fromLatin1(kFBWalkDirVar), FDir);
    AChild.setProcessEnvironment(env);
    AChild.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    AChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + AFilter});
  }
  bool Key(const QString &AWindow, const QString &AKey)
  {
    return Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                QStringLiteral("--clearmodifiers"), AKey})
        .has_value();
  }
  void Shot(const char *AVariable, const QString &AWindow)
  {
    const QByteArray keep = qgetenv(AVariable);
    if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
      DisplayTool(Display, QStringLiteral("import"),
                  {QStringLiteral("-display"), Display, QStringLiteral("-window"), AWindow, QString::fromLocal8Bit(keep)});
  }
};

TEST_F(FileBrowserOnDisplay, FolderRowsSortByArtistAndCtrlASelectsTheAudioFiles)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  FDir = MakeTempDir(QStringLiteral("fbwalk"));
  ASSERT_EQ(RunProgram(SystemPython(),
                       {tavrin::test::SourcePath("/tests/tracklists/make_file_browser_tree.py"),
                        FDir + QStringLiteral("/tree")},
                       nullptr, nullptr, 180000),
            0);
  QProcess child;
  StartChild(child, QStringLiteral("Engines/FileBrowserWalkChild.Window/Sqlite"));
  ASSERT_TRUE(child.waitForStarted());
  // Twelve rows (the text file is no extra type a new user shows), read to the end: the tags' artists are there.
  ASSERT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("names")].toArray().size() == 12 && !s[QStringLiteral("reading")].toBool() &&
           s[QStringLiteral("artists")].toArray().contains(QStringLiteral("Ann"));
  })) << QJsonDocument(State()).toJson().constData();

  // The Artist header sorts by artist.
  ASSERT_TRUE(Click(State()[QStringLiteral("artistHeader")]));
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    QStringList artists;
    for (const QJsonValue &v : s[QStringLiteral("artists")].toArray())
      artists << v.toString();
    QStringList sorted = artists;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return artists == sorted && artists.first() != artists.last();
  })) << QJsonDocument(State()).toJson().constData();

  // Ctrl+A selects the eleven audio files, not the cue file; the title line counts them.
  ASSERT_TRUE(Click(State()[QStringLiteral("firstRow")]));
  ASSERT_TRUE(Key(State()[QStringLiteral("window")].toString(), QStringLiteral("ctrl+a")));
  EXPECT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 11; }))
      << QJsonDocument(State()).toJson().constData();
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("caption")].toString().contains(QStringLiteral("11 of 12 files selected"));
  })) << State()[QStringLiteral("caption")].toString().toStdString();
  Shot("TAVRIN_SCREENSHOT_TO", State()[QStringLiteral("window")].toString());

  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
}

TEST_F(FileBrowserOnDisplay, CoverFlowMovesByKeysAndClicks)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  FDir = MakeTempDir(QStringLiteral("cfwalk"));
  QDir().mkpath(FDir + QStringLiteral("/covers"));
  for (int i = 0; i < 40; ++i) {
    QImage cover(600, 600, QImage::Format_RGB32);
    cover.fill(QColor::fromHsv(i * 9 % 360, 160, 220));
    QPainter p(&cover);
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(180);
    p.setFont(font);
    p.drawText(cover.rect(), Qt::AlignCenter, QString::number(i + 1));
    p.end();
    ASSERT_TRUE(cover.save(FDir + QStringLiteral("/covers/%1.png").arg(i)));
  }
  QProcess child;
  StartChild(child, QStringLiteral("CoverFlowWalkChild.Window"));
  ASSERT_TRUE(child.waitForStarted());
  const auto flowIs = [&](const std::function<bool(const QJsonObject &)> &ACondition) {
    return QTest::qWaitFor([&] { return ACondition(Flow()); }, 30000);
  };
  ASSERT_TRUE(flowIs([](const QJsonObject &s) { return s[QStringLiteral("stage")] == QStringLiteral("ready"); }));
  const QString window = Flow()[QStringLiteral("window")].toString();
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Key(window, QStringLiteral("Right")));
  EXPECT_TRUE(flowIs([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 5; }));
  EXPECT_TRUE(flowIs([](const QJsonObject &s) {
    return !s[QStringLiteral("animating")].toBool() && s[QStringLiteral("idle")].toBool();
  }));
  // A click on the right neighbour selects it.
  const QJsonValue neighbour = Flow()[QStringLiteral("rightNeighbour")];
  ASSERT_TRUE(Click(neighbour));
  EXPECT_TRUE(flowIs([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 6; }));
  ASSERT_TRUE(Key(window, QStringLiteral("End")));
  EXPECT_TRUE(flowIs([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 39; }));
  ASSERT_TRUE(Key(window, QStringLiteral("Home")));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Key(window, QStringLiteral("Right")));
  EXPECT_TRUE(flowIs([](const QJsonObject &s) {
    return s[QStringLiteral("selected")].toInt() == 3 && !s[QStringLiteral("animating")].toBool() &&
           s[QStringLiteral("idle")].toBool() && s[QStringLiteral("prepared")].toInt() >= 7;
  })) << QJsonDocument(Flow()).toJson().constData();
  Shot("TAVRIN_COVERFLOW_SCREENSHOT_TO", window);

  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
} // namespace tavrin::test
