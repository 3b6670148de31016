// The cover-flow view on a virtual X display, worked as a new user works it: a library of twelve albums with
// covers of distinct colours, three tracks each; the strip shows the covers with the first album's tracks
// beneath, Right three times brings the fourth album to the front and its tracks follow once the keys rest, and
// a right click on the strip opens the album menu. TAVRIN_COVERFLOW_VIEW_SCREENSHOT_TO keeps a picture.
//
// The window runs in a child process of this test on Xvfb; the test drives it with xdotool and reads what it
// shows from a state file the child rewrites while it runs.

#include "browser/coverflow/CoverflowFileList.h"

#include "tracklists/TrackListWalk.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/TrackDataCache.h"
#include "browser/coverflow/GUIMotions.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

// Two tests of one executable work as a pair, joined by the folder this variable names. The parent
// paints the covers into it and starts the child, which fills a database, shows the view and
// rewrites state.json there on a 50 ms timer. The parent sends clicks and keys, then waits until
// the state shows their effect. A file named "quit" ends the child, and without the variable the
// child skips itself.
const char *const kCoverflowWalkDirVar = "TAVRIN_CF_VIEW_WALK_DIR";
// Used by both sides: the child inserts this many albums, and the parent paints as many covers and
// waits for that count.
constexpr int kCoverflowWalkAlbums = 12;

class CoverflowViewWalkChild : public DataModuleOnVolumeTest
{
};

TEST_P(CoverflowViewWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kCoverflowWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  TestTranslation();
  DbSession().SetUseCache(true);
  DbSession().SetTracklistViewMode(tvmCoverflow);
  Glo()->Reg()->SetSortField1(QStringLiteral("cn_track"));
  const char *const artists[] = {"Ann", "Bob", "Cy", "Dee"};
  // Album numbers count from one while covers and folders count from zero. For a = 3 this gives
  // "Album 04" by "Dee" with covers/3.jpg and the tracks "Song 4.1" to "Song 4.3", which the
  // parent later expects. The two-digit padding keeps "Album 10" behind "Album 09" in text order.
  for (int a = 0; a < kCoverflowWalkAlbums; ++a) {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName, AlbumArtist, AlbumPicturePath) VALUES (?, ?, ?)"),
                  {QStringLiteral("Album %1").arg(a + 1, 2, 10, QLatin1Char('0')), QString::fromLatin1(artists[a % 4]),
                   dir + QStringLiteral("/covers/%1.jpg").arg(a)});
    // Read right after the insert, before AddTrack adds rows of its own, since the tracks below
    // need this album's id.
    const int album = int(Con().LastInsertId());
    for (int t = 1; t <= 3; ++t) {
      const int id = AddTrack(FVolume, QStringLiteral("/music/%1").arg(a), QStringLiteral("%1.mp3").arg(t), 0, album);
      Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, title = ?, album = ?, current_track = ?, "
                                   "songlength = ?, filesize = ? WHERE detail_id = ?"),
                    {QString::fromLatin1(artists[a % 4]), QStringLiteral("Song %1.%2").arg(a + 1).arg(t),
                     QStringLiteral("Album %1").arg(a + 1, 2, 10, QLatin1Char('0')), t, 180 + t, qint64(4000000), id});
    }
  }
  auto library = TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(false);
  // Ids start above 0, so the condition takes in every track.
  library->OnTavrinEvent(artShowMultipleArtists,
                         QVariant::fromValue(TSQLCondition(QStringLiteral("tblDetail.detail_id > ?"), {0})), nullptr);
  // Loading and caching must both be over before the cover flow is filled, so that it starts from
  // a settled library.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !library->IsLoading() && !TDataCacheManager::GetInstance().IsCaching(); },
                              30000));

  QWidget window;
  window.setWindowTitle(QStringLiteral("Tavrin cover flow"));
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The unique_ptr stays the owner although the window becomes the Qt parent on the next line.
  std::unique_ptr<TCoverflowFileList> view = TTavrinAbstractBrowserSubViewFrame::CreateView<TCoverflowFileList>(true);
  view->setParent(&window);
  layout->addWidget(view.get());
  window.resize(1100, 720);
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Filled once the window is exposed, so the strip already has its real size.
  view->PopulateView();

  const QString stateFile = dir + QStringLiteral("/state.json");
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    TGUIMotions &strip = *view->Strip();
    QJsonObject state;
    state[QStringLiteral("stage")] = QStringLiteral("ready");
    // Covers, selection, caption and titles are reported separately because they need not change
    // together; the parent waits for the combination it wants.
    state[QStringLiteral("covers")] = strip.Count();
    state[QStringLiteral("selected")] = strip.GetCurrentSelectedImage();
    state[QStringLiteral("animating")] = strip.Animating();
    state[QStringLiteral("idle")] = strip.LoaderIdle();
    state[QStringLiteral("prepared")] = strip.PreparedCount();
    state[QStringLiteral("caption")] = view->CaptionLabel()->text();
    state[QStringLiteral("titles")] = WalkTitles(view->NodeModel());
    state[QStringLiteral("title")] = view->TitleCaptionLabel()->text();
    state[QStringLiteral("menu")] = view->AlbumMenu()->isVisible();
    // Passed to Click by the parent as it stands, so the parent needs no knowledge of the window's
    // layout.
    state[QStringLiteral("centre")] = WalkPoint(&strip, QPoint(strip.width() / 2, strip.height() / 2));
    // Sent as text, the form in which xdotool takes it as an argument.
    state[QStringLiteral("window")] = QString::number(window.winId());
    state[QStringLiteral("focus")] = QApplication::focusWidget() == &strip;
    WriteWalkState(stateFile, state);
  });
  poll.start(50);
  // The wait runs the event loop, which drives the window and the timer. It is an EXPECT, so that
  // after a timeout the view is still taken out of the window below.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  // Takes the view away from its Qt parent, leaving the unique_ptr as the only one to delete it.
  view->setParent(nullptr);
}

// The parent's filter is put together from these names,
// "Engines/CoverflowViewWalkChild.Window/Sqlite"; after a change here it would match no test and
// no window would appear.
INSTANTIATE_TEST_SUITE_P(Engines, CoverflowViewWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

class CoverflowViewOnDisplay : public TrackListWalk
{
protected:
  bool Key(const QString &AWindow, const QString &AKey)
  {
    // Focus and key go in one xdotool call, and --sync waits for the focus before the key is sent.
    // --clearmodifiers keeps a held modifier from changing the key.
    return Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), AWindow, QStringLiteral("key"),
                QStringLiteral("--clearmodifiers"), AKey})
        .has_value();
  }
};

TEST_F(CoverflowViewOnDisplay, CoversWithTheFrontAlbumsTracksByKeysAndTheAlbumMenu)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  FDir = MakeTempDir(QStringLiteral("cfviewwalk"));
  QDir().mkpath(FDir + QStringLiteral("/covers"));
  for (int i = 0; i < kCoverflowWalkAlbums; ++i) {
    QImage cover(500, 500, QImage::Format_RGB32);
    // Steps of 30 degrees give twelve different hues, 0 to 330. The bar below takes the opposite
    // hue: cover 3 has 90 and its bar 270.
    cover.fill(QColor::fromHsv(i * 30 % 360, 150, 210));
    QPainter p(&cover);
    p.fillRect(0, 330, 500, 90, QColor::fromHsv((i * 30 + 180) % 360, 180, 120));
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(150);
    p.setFont(font);
    // The number shown matches the album name, so 3.jpg carries a 4.
    p.drawText(QRect(0, 0, 500, 330), Qt::AlignCenter, QString::number(i + 1));
    // Ends the painting before the image is saved.
    p.end();
    ASSERT_TRUE(cover.save(FDir + QStringLiteral("/covers/%1.jpg").arg(i), "JPG", 90));
  }
  // A QProcess kills a child still running when it is destroyed, so a failed ASSERT leaves no
  // window behind.
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Changes only the child's environment; the test process keeps its own display.
  UseDisplayEnvironment(env, Display);
  env.insert(QString::fromLatin1(kCoverflowWalkDirVar), FDir);
  child.setProcessEnvironment(env);
  // The child's error output appears with the test's own, which helps when the window never comes
  // up.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Engines/CoverflowViewWalkChild.Window/Sqlite")});
  ASSERT_TRUE(child.waitForStarted());
  // Twelve covers, the first album in front with its three tracks beneath.
  ASSERT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("covers")].toInt() == kCoverflowWalkAlbums && s[QStringLiteral("titles")].toArray().size() == 3;
  })) << QJsonDocument(State()).toJson().constData();
  EXPECT_EQ(State()[QStringLiteral("caption")].toString(), "Ann - Album 01");
  EXPECT_EQ(State()[QStringLiteral("titles")].toArray().first().toString(), "Song 1.1");

  const QString window = State()[QStringLiteral("window")].toString();
  // The click gives the strip the keyboard focus. It must not move the selection, because three
  // steps from index 0 have to end at 3.
  ASSERT_TRUE(Click(State()[QStringLiteral("centre")]));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Key(window, QStringLiteral("Right")));
  // Waits for all three values, as the tracks follow later than the selection and the caption.
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("selected")].toInt() == 3 && s[QStringLiteral("caption")].toString() == "Dee - Album 04" &&
           s[QStringLiteral("titles")].toArray().first().toString() == "Song 4.1";
  })) << QJsonDocument(State()).toJson().constData();
  EXPECT_TRUE(State()[QStringLiteral("title")].toString().contains(QLatin1String("3 tracks")))
      << State()[QStringLiteral("title")].toString().toStdString();
  // The strip has to be at rest with its covers loaded before a picture is taken.
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    return !s[QStringLiteral("animating")].toBool() && s[QStringLiteral("idle")].toBool() &&
           s[QStringLiteral("prepared")].toInt() >= 7;
  })) << QJsonDocument(State()).toJson().constData();
  const QByteArray keep = qgetenv("TAVRIN_COVERFLOW_VIEW_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
    DisplayTool(Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Display, QStringLiteral("-window"), window, QString::fromLocal8Bit(keep)});

  // A right click on the strip opens the album menu; Escape closes it.
  ASSERT_TRUE(Click(State()[QStringLiteral("centre")], 3));
  EXPECT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("menu")].toBool(); }));
  // No window is named, so the key goes to whatever holds the keyboard, which is the open menu.
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}).has_value());
  EXPECT_TRUE(WaitState([](const QJsonObject &s) { return !s[QStringLiteral("menu")].toBool(); }));

  // Opening for writing creates the file, and its existence is the whole signal; the temporary
  // object closes it at once.
  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  // Carries the child's own result: a failed check there ends it with another code.
  EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
} // namespace tavrin::test
