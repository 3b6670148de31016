// The database track list on a virtual X display, worked as a user works it: a fresh user ("Use New Track
// Filter" off, so the Content Filter sits above the list) whose small generated library was added by the
// add-files job; Reset in the Content Filter lists every track, whose titles equal mutagen's reading of the
// files; a click on the Title header sorts; Ctrl+A selects every row and the title line says so.
//
// The window runs in a child process of this test on Xvfb (Qt's xcb platform); the test drives it with xdotool
// and reads what it shows from a state file the child rewrites after every change. TAVRIN_SCREENSHOT_TO keeps a
// picture of the window.

#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "TrackListWalk.h"

#include "browser/filters/QuickFilterFrame.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/files/FileVolumeList.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DataModuleFixture.h"
#include "database/cache/TrackDataCache.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tavrin::test {
namespace {

const char *const kWalkDirVar = "TAVRIN_TRACKLIST_WALK_DIR";

// --- The child: the window over the library, its state written for the test.

class DatabaseTrackListWalkChild : public DataModuleOnVolumeTest
{
};

void WalkWriteState(const QString &AFile, TDatabaseBrowserFileListView &AView, TQuickFilterFrame &AFilter,
                    const QString &AStage)
{
  QJsonObject state;
  state[QStringLiteral("stage")] = AStage;
  state[QStringLiteral("titles")] = WalkTitles(AView.NodeModel());
  state[QStringLiteral("selected")] = int(AView.Tree()->selectionModel()->selectedRows().size());
  state[QStringLiteral("caption")] = AView.TitleCaptionLabel()->text();
  const auto centre = WalkPoint;
  state[QStringLiteral("reset")] = centre(AFilter.ResetButton(), AFilter.ResetButton()->rect().center());
  QHeaderView *header = AView.Tree()->header();
  const int titleColumn = AView.NodeModel().IndexOfColumnId(QStringLiteral("cn_title"));
  const int x = header->sectionViewportPosition(titleColumn) + header->sectionSize(titleColumn) / 2;
  state[QStringLiteral("titleHeader")] = centre(header->viewport(), QPoint(x, header->height() / 2));
  state[QStringLiteral("firstRow")] = centre(AView.Tree()->viewport(), QPoint(40, 8));
  state[QStringLiteral("window")] = QString::number(AView.window()->winId());
  WriteWalkState(AFile, state);
}

TEST_P(DatabaseTrackListWalkChild, Window)
{
  const QString dir = qEnvironmentVariable(kWalkDirVar);
  if (dir.isEmpty())
    GTEST_SKIP() << "runs as the child of the on-display test";
  TestTranslation();
  // A fresh user without the new track filter: the Content Filter is the quick filter.
  Glo()->Reg()->SetUseNewTrackFilter(false);
  DbSession().SetUseNewTrackFilter(false);
  DbSession().SetUseCache(true);
  DbSession().SetTracklistViewMode(tvmDetails);

  // The library as the add-files job makes it.
  TFileVolumeList list;
  QFile files(dir + QStringLiteral("/files.txt"));
  ASSERT_TRUE(files.open(QIODevice::ReadOnly));
  for (const QString &file : QString::fromUtf8(files.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    list.AddItem(file, FVolume, true);
  {
    TManagementDataModule module;
    TAddFilesManager job(list, DbSession().ConnectionParams(), true, QString(), {}, &module);
    job.Start();
    job.Wait();
    job.FreeAllocatedData();
  }

  QWidget window;
  window.setObjectName(QStringLiteral("TrackListWalkWindow"));
  window.setWindowTitle(QStringLiteral("Tavrin track list"));
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  std::unique_ptr<TQuickFilterFrame> filter = TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickFilterFrame>(true);
  std::unique_ptr<TDatabaseBrowserFileListView> view =
      TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(true);
  filter->setParent(&window);
  view->setParent(&window);
  layout->addWidget(filter.get());
  layout->addWidget(view.get(), 1);
  window.resize(1024, 600);
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QString stateFile = dir + QStringLiteral("/state.json");
  QString stage = QStringLiteral("ready");
  const auto write = [&] { WalkWriteState(stateFile, *view, *filter, stage); };
  QObject::connect(&view->NodeModel(), &QAbstractItemModel::modelReset, &window, write, Qt::QueuedConnection);
  QObject::connect(&view->NodeModel(), &QAbstractItemModel::layoutChanged, &window, write, Qt::QueuedConnection);
  QObject::connect(view->Tree()->selectionModel(), &QItemSelectionModel::selectionChanged, &window, write,
                   Qt::QueuedConnection);
  write();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + QStringLiteral("/quit")); }, 180000));
  filter->setParent(nullptr);
  view->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTrackListWalkChild, ::testing::Values(TTestEngine::Sqlite), EngineName);

// --- The test: Xvfb, the files, xdotool.

class DatabaseTrackListOnDisplay : public TrackListWalk
{
protected:
  static QStringList Strings(const QJsonValue &AValue)
  {
    QStringList result;
    for (const QJsonValue &v : AValue.toArray())
      result << v.toString();
    return result;
  }
};

TEST_F(DatabaseTrackListOnDisplay, ContentFilterResetListsEveryTrackHeaderSortsCtrlASelects)
{
  if (Display.isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  FDir = MakeTempDir(QStringLiteral("walk"));
  const QString music = FDir + QStringLiteral("/music");
  QDir().mkpath(music);
  const QStringList titles = {QStringLiteral("Zebra Crossing"), QStringLiteral("alpha Song"),
                              QString::fromUtf8("\xC3\x89t\xC3\xA9 indien"), QStringLiteral("Morning 10"),
                              QStringLiteral("Morning 9"), QString::fromUtf8("\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C")};
  QStringList files;
  for (int i = 0; i < titles.size(); ++i) {
    const QString file = music + QStringLiteral("/%1.mp3").arg(i + 1, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-metadata",
                          QStringLiteral("title=") + titles[i], "-metadata", "artist=Walker", "-metadata",
                          "album=Walk", "-metadata", QStringLiteral("track=%1").arg(i + 1), "-y", file},
                         nullptr, nullptr, 60000),
              0);
    files << file;
  }
  {
    QFile list(FDir + QStringLiteral("/files.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(files.join(QLatin1Char('\n')).toUtf8());
  }
  // mutagen's reading of the titles: the oracle.
  QByteArray read;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys, json, mutagen\n"
                                       "print(json.dumps([mutagen.File(f, easy=True)['title'][0] for f in sys.argv[1:]]))"),
                        files[0], files[1], files[2], files[3], files[4], files[5]},
                       &read),
            0);
  QStringList mutagenTitles;
  for (const QJsonValue &v : QJsonDocument::fromJson(read).array())
    mutagenTitles << v.toString();
  ASSERT_EQ(mutagenTitles.size(), titles.size());

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  UseDisplayEnvironment(env, Display);
  env.insert(QString::fromLatin1(kWalkDirVar), FDir);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Engines/DatabaseTrackListWalkChild.Window/Sqlite")});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("stage")] == QStringLiteral("ready"); }))
      << "the window did not come up";

  // Reset in the Content Filter: every track.
  ASSERT_TRUE(Click(State()[QStringLiteral("reset")].toArray()));
  ASSERT_TRUE(WaitState([&](const QJsonObject &s) { return s[QStringLiteral("titles")].toArray().size() == 6; }))
      << QJsonDocument(State()).toJson().constData();
  QStringList shown = Strings(State()[QStringLiteral("titles")]);
  QStringList expected = mutagenTitles;
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);

  // A click on the Title header sorts by title (the locale's order).
  ASSERT_TRUE(Click(State()[QStringLiteral("titleHeader")].toArray()));
  QStringList sorted = mutagenTitles;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
  EXPECT_TRUE(WaitState([&](const QJsonObject &s) { return Strings(s[QStringLiteral("titles")]) == sorted; }))
      << QJsonDocument(State()).toJson().constData();

  // Ctrl+A in the list selects every row; the title line counts them.
  ASSERT_TRUE(Click(State()[QStringLiteral("firstRow")].toArray()));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), State()[QStringLiteral("window")].toString(),
                   QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")})
                  .has_value());
  EXPECT_TRUE(WaitState([](const QJsonObject &s) { return s[QStringLiteral("selected")].toInt() == 6; }));
  EXPECT_TRUE(WaitState([](const QJsonObject &s) {
    return s[QStringLiteral("caption")].toString().contains(QStringLiteral("6 of 6 tracks selected"));
  })) << State()[QStringLiteral("caption")].toString().toStdString();

  const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (!keep.isEmpty() && HaveProgram(QStringLiteral("import")))
    DisplayTool(Display, QStringLiteral("import"),
                {QStringLiteral("-display"), Display, QStringLiteral("-window"), State()[QStringLiteral("window")].toString(),
                 QString::fromLocal8Bit(keep)});

  QFile(FDir + QStringLiteral("/quit")).open(QIODevice::WriteOnly);
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
} // namespace tavrin::test
