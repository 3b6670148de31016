// The artist browser in the program on a virtual X display, for a fresh user: four artists' albums made by
// ffmpeg are added through the add-files dialog (Ctrl+Ins); F9 shows the artist browser with the four artists;
// the pop-up menu's "Artist view tools", "Grouping..." groups them by first letter (two names differing in the
// case of their first letter in one group); "Pictures", "Add/Update..." gives three of them a picture of its own
// colour through the picture dialog, each then on the screen in a tile-sized block; expanding an artist shows its
// albums, and focusing one fills the track list; removing the pictures of all the checked artists asks about
// them first. The pictures docs/screenshots/artist-browser.png and artist-multi-confirm.png come from here
// (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

#include <signal.h>

namespace tavrin::test {
namespace {

class ArtistBrowserOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // A right click on the tile at (AX, AY) of the window focuses it and opens the pop-up menu (which takes the keys
  // once it is on the screen; on a tile other than the focused one, once the track list shows its tracks); the
  // entry AEntry (the first: 0) of its submenu at that place.
  bool PopupCommand(TProgramRun &ARun, const QString &AWindow, int AX, int AY, int ASubmenu, int AEntry = 0)
  {
    const int before = int(VisibleWindows(Display(), ARun).size());
    if (!Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX), QString::number(AY),
              QStringLiteral("click"), QStringLiteral("3")})
             .has_value() ||
        !QTest::qWaitFor([&] { return VisibleWindows(Display(), ARun).size() > before; }, 10000))
      return false;
    QStringList keys;
    for (int i = 0; i < ASubmenu; ++i)
      keys << QStringLiteral("Down");
    keys << QStringLiteral("Right");
    if (!Keys(keys) || !QTest::qWaitFor([&] { return VisibleWindows(Display(), ARun).size() > before + 1; }, 10000))
      return false;
    keys.clear();
    for (int i = 0; i < AEntry; ++i)
      keys << QStringLiteral("Down");
    return Keys(keys << QStringLiteral("Return"));
  }
  // The focused tree row moved to a place: Home, then Down as often.
  bool ToRow(int ARow)
  {
    QStringList keys{QStringLiteral("Home")};
    for (int i = 0; i < ARow; ++i)
      keys << QStringLiteral("Down");
    return Keys(keys);
  }
};

TEST_F(ArtistBrowserOnDisplayTest, GroupedArtistsWithPicturesOpenOntoTheirAlbums)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or import";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  const struct
  {
    const char *Artist;
    QColor Picture;  // invalid: none
  } artists[] = {{"Amber Voices", QColor(220, 40, 30)},
                 {"Blue Notes", QColor(30, 60, 210)},
                 {"bright Lights", QColor()},
                 {"Green Men", QColor(40, 180, 60)}};
  int n = 0;
  for (const auto &a : artists) {
    for (int album = 1; album <= 2; ++album) {
      const QString title = QStringLiteral("%1 Album %2").arg(QLatin1String(a.Artist)).arg(album);
      const QString folder = music.filePath(QStringLiteral("%1/%2").arg(QLatin1String(a.Artist), title));
      ASSERT_TRUE(QDir().mkpath(folder));
      for (int track = 1; track <= album; ++track) {
        QByteArray err;
        ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                              QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(200 + 40 * ++n),
                              QStringLiteral("-metadata"), QStringLiteral("title=Song %1").arg(track),
                              QStringLiteral("-metadata"), QStringLiteral("album=") + title,
                              QStringLiteral("-metadata"), QStringLiteral("artist=") + QLatin1String(a.Artist),
                              QStringLiteral("-metadata"), QStringLiteral("track=%1").arg(track),
                              folder + QStringLiteral("/%1.mp3").arg(track, 2, 10, QLatin1Char('0'))},
                             nullptr, &err, 60000),
                  0)
            << err.constData();
      }
    }
    if (a.Picture.isValid()) {
      QImage picture(400, 300, QImage::Format_RGB32);
      picture.fill(a.Picture);
      ASSERT_TRUE(picture.save(music.filePath(QStringLiteral("%1.png").arg(QLatin1String(a.Artist)))));
    }
  }

  // F9: the artist browser lists the four artists, flat.
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music.path(), QStringLiteral("F9"), QStringLiteral("ArtistBrowser"));
  if (HasFatalFailure())
    return;
  const QString listed = QStringLiteral("TArtistBrowserFrame.CreateArtistList: 4 artists");
  ASSERT_TRUE(run->WaitForJournal(listed)) << run->JournalText().right(3000).toStdString();

  // The first tile's pop-up menu: Artist view tools, Grouping...
  ASSERT_TRUE(PopupCommand(*run, window, 150, 190, 8));
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Artist Grouping$")).isEmpty()) << WindowNames(*run).toStdString();
  // "Artist (First Letter)", ascending, OK.
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Up"), QStringLiteral("space"),
                    QStringLiteral("Return")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return run->JournalText().count(listed) >= 2; }, 20000))
      << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000));
  // Rows now: A, Amber Voices, B, Blue Notes, bright Lights, G, Green Men; the sidebar shows the first two
  // tiles below their group rows, and after End the last one at the bottom.
  const struct
  {
    bool ToEnd;
    int Y;
  } tiles[] = {{false, 215}, {false, 340}, {false, 0}, {true, 350}};

  // Pictures, Add/Update...: the picture dialog takes the file's name.
  for (int i = 0; i < 4; ++i) {
    if (!artists[i].Picture.isValid())
      continue;
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
    ASSERT_TRUE(Keys({tiles[i].ToEnd ? QStringLiteral("End") : QStringLiteral("Home")}));
    ASSERT_TRUE(PopupCommand(*run, window, 150, tiles[i].Y, 4));
    ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Add/Update Artist Picture$")).isEmpty())
        << WindowNames(*run).toStdString();
    ASSERT_TRUE(Type(music.filePath(QStringLiteral("%1.png").arg(QLatin1String(artists[i].Artist)))));
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 20000));
  }

  // The first artist opens onto its two albums; the second album, focused, fills the track list.
  const int loadsBefore = int(run->JournalText().count(QStringLiteral("UpdateListViewContents")));
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(ToRow(1));
  ASSERT_TRUE(Keys({QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down")}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return run->JournalText().count(QStringLiteral("UpdateListViewContents")) >= loadsBefore + 2; }, 20000))
      << run->JournalText().right(3000).toStdString();

  // The pictures show in the tiles the sidebar has room for (a 96-pixel square holds some 9,000 pixels, the
  // 4:3 pictures some 6,900), the pointer away from them (a tile under it is drawn pale).
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("540"),
                   QStringLiteral("330")})
                  .has_value());
  const QString shot = QDir(music.path()).filePath(QStringLiteral("screen.png"));
  // Waits until the window shows at least that many pixels of each artist's picture colour.
  const auto shows = [&](std::initializer_list<std::pair<int, int>> AArtistPixels) {
    return QTest::qWaitFor(
        [&] {
          DisplayTool(Display(), QStringLiteral("import"),
                      {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot});
          const QImage screen(shot);
          if (screen.isNull())
            return false;
          for (const auto &[artist, pixels] : AArtistPixels)
            if (PixelsNear(screen, artists[artist].Picture) <= pixels)
              return false;
          return true;
        },
        30000);
  };
  EXPECT_TRUE(shows({{0, 6000}, {1, 3000}})) << run->JournalText().right(3000).toStdString();
  Picture(window, QStringLiteral("artist-browser.png"));

  // Scrolled to the end, the last artist's picture shows too.
  ASSERT_TRUE(Keys({QStringLiteral("End")}));
  EXPECT_TRUE(shows({{3, 6000}}));


  // All artists checked (Select, Select All), then Pictures, Remove...: first one question for the four artists.
  // "No" keeps every picture; "Yes" leads on to the removal's own question, cancelled here. The question is
  // docs/screenshots/artist-multi-confirm.png.
  const auto windows = [&] { return int(VisibleWindows(Display(), *run).size()); };
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("Home")}));
  ASSERT_TRUE(PopupCommand(*run, window, 150, tiles[0].Y, 7));
  ASSERT_TRUE(QTest::qWaitFor([&] { return windows() == 1; }, 20000));
  const auto removeCommand = [&] {
    ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
    ASSERT_TRUE(PopupCommand(*run, window, 150, tiles[0].Y, 4, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows() == 2; }, 20000)) << WindowNames(*run).toStdString();
  };
  removeCommand();
  const QString question = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
  Picture(question, QStringLiteral("artist-multi-confirm.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return windows() == 1; }, 20000));
  removeCommand();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  // The removal's question follows the first one.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString focused = Xdo({QStringLiteral("getwindowfocus")}).value_or(QString()).trimmed();
        return windows() == 2 && !focused.isEmpty() && focused != question && focused != window;
      },
      20000))
      << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return windows() == 1; }, 20000));
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("540"),
                   QStringLiteral("330")})
                  .has_value());
  EXPECT_TRUE(shows({{0, 6000}})) << "the pictures stay";

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
