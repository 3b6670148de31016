// The pictures pane in the program on a virtual X display, as a new user meets it: two albums with covers in the
// library, the album browser shown, the pane switched on through View > Panes > Pictures, then each album clicked
// (alone, then with its track) shows the album's cover large in the pane; switched to the playing track's picture
// by its menu, the pane follows each track that starts playing and not the album chosen.
// docs/screenshots/pictures-pane.png comes from here (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures
// go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class PicturesPaneOnDisplayTest : public TKeyedDisplayTest
{
};

TEST_F(PicturesPaneOnDisplayTest, SelectedAlbumsCoverShownLarge)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  std::unique_ptr<TProgramRun> run;
  QString window;
  // Tones long enough to be playing when the pane is looked at, played to the null output.
  StartWithTwoCoveredAlbums(run, window, music.path(), files, 30, [](TProgramRun &ARun) {
    WithUserSettings(ARun.Home(), [] {
      TRegistry reg(HKEY_CURRENT_USER);
      ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
      reg.WriteInteger(QStringLiteral("BASS Sound Device"), 0);
      reg.WriteBool(QStringLiteral("BASS Use Crossfader"), false);
    });
  });
  if (HasFatalFailure())
    return;

  // View (Views, Toolbars, Columns, Panes) > Panes (menu bar, left and right sidebars, content pane, play queue,
  // Pictures).
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));

  // The album's cover shown since the journal had AFrom characters.
  const auto shows = [&](const char *AAlbum, qsizetype AFrom = 0) {
    return QTest::qWaitFor(
        [&] {
          return run->JournalText().indexOf(QStringLiteral("TPicturesPaneFrame.ShowEntry: ") + music.path() +
                                                QLatin1Char('/') + QLatin1String(AAlbum) +
                                                QStringLiteral("/folder.jpg"),
                                            AFrom) >= 0;
        },
        15000);
  };
  // An album clicked, then its track in the list: the pane shows the album's cover.
  const auto click = [&](int AX, int AY) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(AX),
                QString::number(AY), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  };
  // An album clicked alone.
  ASSERT_TRUE(click(60, 290));
  EXPECT_TRUE(shows("Blue Hour")) << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(click(60, 190));
  ASSERT_TRUE(click(350, 167));
  EXPECT_TRUE(shows("Amber Fields")) << run->JournalText().right(3000).toStdString();
  qsizetype mark = run->JournalText().size();
  ASSERT_TRUE(click(60, 290));
  ASSERT_TRUE(click(350, 167));
  EXPECT_TRUE(shows("Blue Hour", mark)) << run->JournalText().right(3000).toStdString();

  // The pane's menu: "Now Playing Picture (Active File)", the second of its modes. Nothing plays yet.
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("138"),
                   QStringLiteral("385"), QStringLiteral("click"), QStringLiteral("3")})
                  .has_value());
  QTest::qWait(500);
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
  // Each track played brings its album's picture, the album browser's selection left aside.
  const auto play = [&](int AAlbumY, const char *AAlbum) {
    const qsizetype from = run->JournalText().size();
    if (!click(60, AAlbumY))
      return false;
    // A double click on the album's track, until it plays and the pane shows its picture.
    const auto shown = [&] {
      return run->JournalText().indexOf(QStringLiteral("TPicturesPaneFrame.ShowEntry: ") + music.path() +
                                            QLatin1Char('/') + QLatin1String(AAlbum) + QStringLiteral("/folder.jpg"),
                                        from) >= 0;
    };
    return QTest::qWaitFor(
        [&] {
          Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("350"),
               QStringLiteral("167"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
               QStringLiteral("1")});
          return QTest::qWaitFor([&] { return Command(115) == 1 && shown(); }, 3000);
        },
        20000);
  };
  EXPECT_TRUE(play(190, "Amber Fields")) << run->JournalText().right(3000).toStdString();
  EXPECT_TRUE(play(290, "Blue Hour")) << run->JournalText().right(3000).toStdString();
  mark = run->JournalText().size();
  // Choosing the other album alone leaves the playing track's picture.
  ASSERT_TRUE(click(60, 190));
  QTest::qWait(1500);
  EXPECT_LT(run->JournalText().indexOf(QStringLiteral("TPicturesPaneFrame.ShowEntry: ") + music.path() +
                                          QStringLiteral("/Amber Fields/folder.jpg"),
                                      mark),
            0)
      << run->JournalText().right(3000).toStdString();
  // Blue Hour's track playing, Amber Fields chosen: the pane keeps the playing track's cover.
  Picture(QStringLiteral("root"), QStringLiteral("pictures-pane.png"));

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
