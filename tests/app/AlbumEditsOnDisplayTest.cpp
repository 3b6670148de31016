// The album browser's edits in the program on a virtual X display, as a user reaches them: the pop-up menu's
// Edit > Rating, then Album view tools > Rename Album..., whose new name the tag commands write into the album's
// files (read back by ffprobe). docs/screenshots/album-edit-rating.png and album-rename.png come from here
// (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class AlbumEditsOnDisplayTest : public TKeyedDisplayTest
{
};

// The album tag of a file, as ffprobe reads it.
QString ProbedAlbum(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
              QStringLiteral("format_tags=album"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), AFile},
             &out, nullptr, 30000);
  return QString::fromUtf8(out).trimmed();
}

TEST_F(AlbumEditsOnDisplayTest, RenameAlbumWritesTheNewNameIntoItsFiles)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("ffprobe")))
    GTEST_SKIP() << "no ffmpeg";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithTwoCoveredAlbums(run, window, music.path(), files);
  if (HasFatalFailure())
    return;

  // The first album chosen, its pop-up menu opened: Edit (the fifth entry) > Rating (the fourth of Edit's).
  const auto popup = [&] {
    ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
                     QStringLiteral("190"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("click"),
                     QStringLiteral("3")})
                    .has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > 1; }, 10000));
  };
  ASSERT_NO_FATAL_FAILURE(popup());
  ASSERT_TRUE(Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Right")}));
  Picture(QStringLiteral("root"), QStringLiteral("album-edit-rating.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == 1; }, 10000));

  // Album view tools (the tenth entry) > Rename Album... (the fifth of its items).
  ASSERT_NO_FATAL_FAILURE(popup());
  QStringList keys;
  for (int i = 0; i < 10; ++i)
    keys << QStringLiteral("Down");
  keys << QStringLiteral("Right") << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Down")
       << QStringLiteral("Down") << QStringLiteral("Return");
  ASSERT_TRUE(Keys(keys));
  const QString dialog = FocusedWindow(*run, QStringLiteral("^Rename Album$"));
  ASSERT_FALSE(dialog.isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("ctrl+a")}));
  ASSERT_TRUE(Type(QStringLiteral("Amber Renamed")));
  Picture(dialog, QStringLiteral("album-rename.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ProbedAlbum(files[0]) == QLatin1String("Amber Renamed"); }, 30000))
      << ProbedAlbum(files[0]).toStdString() << run->JournalText().right(3000).toStdString();
  EXPECT_EQ(ProbedAlbum(files[1]), QStringLiteral("Blue Hour")) << "the other album is left as it was";

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
