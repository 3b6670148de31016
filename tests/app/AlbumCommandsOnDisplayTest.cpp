// The album browser's commands in the program on a virtual X display, as a user reaches them: the hover icons over
// the album under the pointer ("Tags..." opens the tag editor on the album's files), "Save Album Picture to Album
// Folder" (the cover file copied into the album's folder, read back by ImageMagick's identify), the remove question,
// Send To > Device and "Change Drive Letter..."'s folder browser. docs/screenshots/album-hover-icons.png,
// album-hover-tags.png, album-picture-to-folder.png, album-remove.png, album-send-to-device.png and
// album-change-drive-letter.png come from here (TAVRIN_SCREENSHOT_TO names a file in the folder they go to).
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

class AlbumCommandsOnDisplayTest : public TKeyedDisplayTest
{
};

// Where the first hover icon of the first album lies in the main window at 96 pixels (the album row at 60, 190).
constexpr int kFirstIconX = 37, kIconY = 232;

TEST_F(AlbumCommandsOnDisplayTest, HoverIconsPictureToFolderAndTheRemoveQuestion)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("identify")))
    GTEST_SKIP() << "no ffmpeg or identify";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  ASSERT_NO_FATAL_FAILURE(MakeTwoCoveredAlbums(music.path(), files));
  const QString amber = music.filePath(QStringLiteral("Amber Fields"));
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music.path(), QStringLiteral("F10"), QStringLiteral("AlbumBrowser"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 2 albums")))
      << run->JournalText().right(3000).toStdString();
  const auto mouse = [&](int AX, int AY, const QStringList &AThen = {}) {
    return Xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(AX),
                           QString::number(AY)} +
               AThen)
        .has_value();
  };
  const auto windows = [&](int ACount) {
    return QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() == ACount; }, 10000);
  };
  // The first album chosen; the pointer over its picture shows the hover icons along its lower edge.
  ASSERT_TRUE(mouse(60, 190, {QStringLiteral("click"), QStringLiteral("1")}));
  Picture(window, QStringLiteral("album-hover-icons.png"));

  // The fourth icon of the default set is "Tags...": the tag editor on the album's file.
  ASSERT_TRUE(mouse(kFirstIconX + 3 * 17, kIconY, {QStringLiteral("click"), QStringLiteral("1")}));
  const QString tagger = FocusedWindow(*run, QStringLiteral("^Tag Editor"));
  ASSERT_FALSE(tagger.isEmpty()) << WindowNames(*run).toStdString();
  Picture(tagger, QStringLiteral("album-hover-tags.png"));
  // Closed unchanged: the editor asks whether to drop the (no) changes, Yes being the default.
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(windows(3)) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  ASSERT_TRUE(windows(1)) << WindowNames(*run).toStdString();

  const auto popup = [&] {
    ASSERT_TRUE(mouse(60, 190, {QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > 1; }, 10000));
  };
  const auto downs = [](int ACount) { return QStringList(ACount, QStringLiteral("Down")); };

  // Album view tools (the tenth entry) > Save Album Picture to Album Folder (its fourth item): which picture.
  ASSERT_NO_FATAL_FAILURE(popup());
  ASSERT_TRUE(Keys(downs(10) << QStringLiteral("Right") << downs(3) << QStringLiteral("Return")));
  const QString choice = FocusedWindow(*run, QStringLiteral("^Select Picture$"));
  ASSERT_FALSE(choice.isEmpty()) << WindowNames(*run).toStdString();
  Picture(choice, QStringLiteral("album-picture-to-folder.png"));
  // The original picture (checked, OK the default button): the cover file copied beside the music under the
  // album's name.
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  const QString placed = amber + QStringLiteral("/Generator - Amber Fields.jpg");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(placed).isFile(); }, 20000))
      << QDir(amber).entryList().join(u',').toStdString();
  QByteArray identified;
  ASSERT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), placed},
                       &identified),
            0);
  EXPECT_EQ(identified.trimmed(), QByteArray("JPEG 300 300"));
  EXPECT_TRUE(QFileInfo(amber + QStringLiteral("/folder.jpg")).isFile()) << "the original stays";

  // The remove question (Delete), cancelled.
  ASSERT_TRUE(mouse(60, 190, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(Keys({QStringLiteral("Delete")}));
  const QString remove = FocusedWindow(*run, QStringLiteral("^Remove Items$"));
  ASSERT_FALSE(remove.isEmpty()) << WindowNames(*run).toStdString();
  Picture(remove, QStringLiteral("album-remove.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(windows(1)) << WindowNames(*run).toStdString();

  // Send To (the seventh entry) > Device (its last item): no devices yet, which it says.
  ASSERT_NO_FATAL_FAILURE(popup());
  ASSERT_TRUE(Keys(downs(7) << QStringLiteral("Right") << QStringLiteral("Up") << QStringLiteral("Right")));
  Picture(QStringLiteral("root"), QStringLiteral("album-send-to-device.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")}));
  ASSERT_TRUE(windows(1)) << WindowNames(*run).toStdString();

  // Album view tools > Change Drive Letter... (its sixth item): the folder browser, cancelled.
  ASSERT_NO_FATAL_FAILURE(popup());
  ASSERT_TRUE(Keys(downs(10) << QStringLiteral("Right") << downs(5) << QStringLiteral("Return")));
  const QString browse = FocusedWindow(*run, QStringLiteral("^Browse For Folder$"));
  ASSERT_FALSE(browse.isEmpty()) << WindowNames(*run).toStdString();
  Picture(browse, QStringLiteral("album-change-drive-letter.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Escape")}));
  ASSERT_TRUE(windows(1)) << WindowNames(*run).toStdString();

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
