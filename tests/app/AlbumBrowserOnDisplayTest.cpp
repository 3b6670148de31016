// The album browser in the program on a virtual X display, for a fresh user: four albums made by ffmpeg, each
// folder with a cover of its own colour, are added through the add-files dialog (Ctrl+Ins); F10 shows the album
// browser, and the colours of the covers it has room for are on the screen, each in a cover-sized block; the album
// thumbnails and album details of the content pane show the chosen album's cover large. The pictures
// docs/screenshots/album-browser.png, album-thumbnails.png and album-details.png come from here (TAVRIN_SCREENSHOT_TO names a file in the folder the
// pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include <signal.h>

namespace tavrin::test {
namespace {

class AlbumBrowserOnDisplayTest : public TKeyedDisplayTest
{
};


TEST_F(AlbumBrowserOnDisplayTest, CoversOfNewAlbumsShowAfterF10)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or import";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  const struct
  {
    const char *Album;
    QColor Cover;
  } albums[] = {{"Amber Fields", QColor(220, 40, 30)},
                {"Blue Hour", QColor(30, 60, 210)},
                {"Green Room", QColor(40, 180, 60)},
                {"Yellow Days", QColor(230, 210, 40)}};
  int n = 0;
  for (const auto &a : albums) {
    const QString folder = music.filePath(QLatin1String(a.Album));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(a.Cover);
    ASSERT_TRUE(cover.save(folder + QStringLiteral("/folder.jpg"), "JPEG", 95));
    for (int track = 1; track <= 2; ++track) {
      const QString file = folder + QStringLiteral("/%1 Track.mp3").arg(track, 2, 10, QLatin1Char('0'));
      ASSERT_NO_FATAL_FAILURE(MakeTone(file, 220 * ++n,
                                       {QStringLiteral("title=Track %1").arg(track),
                                        QStringLiteral("album=") + QLatin1String(a.Album),
                                        QStringLiteral("artist=Generator"), QStringLiteral("track=%1").arg(track)}));
    }
  }

  // F10: the album browser lists the four albums; their covers arrive from the workers.
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music.path(), QStringLiteral("F10"), QStringLiteral("AlbumBrowser"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 4 albums")))
      << run->JournalText().right(3000).toStdString();
  const QString shot = QDir(music.path()).filePath(QStringLiteral("screen.png"));
  QImage screen;
  // Every cover shows as a block of its colour (a 96-pixel cover holds some 9,000 pixels).
  const bool covers = QTest::qWaitFor(
      [&] {
        DisplayTool(Display(), QStringLiteral("import"),
                    {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot});
        screen = QImage(shot);
        if (screen.isNull())
          return false;
        // The sidebar has room for the first three; the fourth is below them.
        for (int i = 0; i < 3; ++i)
          if (PixelsNear(screen, albums[i].Cover) < 4000)
            return false;
        return true;
      },
      30000);
  EXPECT_TRUE(covers) << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("album-browser.png"));

  // A click on the first cover chooses its album, which fills the track list.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
                   QStringLiteral("190"), QStringLiteral("click"), QStringLiteral("1")})
                  .has_value());
  // The pointer off the album again: the album under it is drawn hot (blended, with its hover icons).
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("640"),
                   QStringLiteral("560")})
                  .has_value());

  // The content pane as album thumbnails, then as album details, from the View menu: Panes, Content Pane. The
  // album the browser chose shows its cover at 128 pixels there (some 16,000 pixels beside the browser's 9,000).
  const auto contentPane = [&](int AItem, const QString &AJournal) {
    QStringList keys{QStringLiteral("alt+v")};
    keys << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Right");
    keys << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Right");
    for (int i = 0; i < AItem; ++i)
      keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
    ASSERT_TRUE(Keys(keys));
    ASSERT_TRUE(run->WaitForJournal(AJournal)) << run->JournalText().right(3000).toStdString();
    // The notice about the album browser's single album, the first time: its box is answered.
    QString box;
    if (QTest::qWaitFor(
            [&] {
              for (const QString &w : VisibleWindows(Display(), *run))
                if (w != window)
                  box = w;
              return !box.isEmpty();
            },
            5000)) {
      ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box, QStringLiteral("key"),
                       QStringLiteral("--clearmodifiers"), QStringLiteral("Return")})
                      .has_value());
      ASSERT_TRUE(QTest::qWaitFor([&] { return !VisibleWindows(Display(), *run).contains(box); }, 20000));
    }
  };
  const auto bigCover = [&](QColor AColour) {
    return QTest::qWaitFor(
        [&] {
          DisplayTool(Display(), QStringLiteral("import"),
                      {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot});
          screen = QImage(shot);
          return !screen.isNull() && PixelsNear(screen, AColour) > 9000 + 14000;
        },
        30000);
  };
  ASSERT_NO_FATAL_FAILURE(contentPane(2, QStringLiteral("TThumbnailBrowserFileList.PopulateAlbumView: 1 albums")));
  EXPECT_TRUE(bigCover(albums[0].Cover)) << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("album-thumbnails.png"));
  ASSERT_NO_FATAL_FAILURE(contentPane(1, QStringLiteral("TAlbumDetailsFileList.PopulateView: 1 albums")));
  EXPECT_TRUE(bigCover(albums[0].Cover)) << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("album-details.png"));

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
