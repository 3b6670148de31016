// The pictures pane in the program on a virtual X display, as a new user meets it: two albums with covers in the
// library, the album browser shown, the pane switched on through View > Panes > Pictures, then each album and
// its track clicked shows the album's cover large in the pane. docs/screenshots/pictures-pane.png comes from here
// (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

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
  StartWithTwoCoveredAlbums(run, window, music.path(), files);
  if (HasFatalFailure())
    return;

  // View (Views, Toolbars, Columns, Panes) > Panes (menu bar, left and right sidebars, content pane, play queue,
  // Pictures).
  ASSERT_TRUE(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value());
  ASSERT_TRUE(Keys({QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));

  const auto shows = [&](const char *AAlbum) {
    return QTest::qWaitFor(
        [&] {
          return run->JournalText().contains(QStringLiteral("TPicturesPaneFrame.ShowEntry: ") + music.path() +
                                             QLatin1Char('/') + QLatin1String(AAlbum) + QStringLiteral("/folder.jpg"));
        },
        15000);
  };
  // An album clicked, then its track in the list: the pane shows the album's cover.
  const auto click = [&](int AX, int AY) {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(AX),
                QString::number(AY), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  };
  ASSERT_TRUE(click(60, 190));
  ASSERT_TRUE(click(350, 167));
  EXPECT_TRUE(shows("Amber Fields")) << run->JournalText().right(3000).toStdString();
  ASSERT_TRUE(click(60, 290));
  ASSERT_TRUE(click(350, 167));
  EXPECT_TRUE(shows("Blue Hour")) << run->JournalText().right(3000).toStdString();
  Picture(QStringLiteral("root"), QStringLiteral("pictures-pane.png"));

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
