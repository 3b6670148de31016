// The album browser's picture and the files' tags in the program on a virtual X display, as a user works them: an
// album added with its cover (folder.jpg) gets it in the browser; its pop-up menu's "Album Picture", "Save to
// tags..." asks which picture and writes the chosen one as front cover into every track, as mutagen reads them.
// The picture docs/screenshots/album-picture-tags.png (the menu open) comes from here (TAVRIN_SCREENSHOT_TO names a
// file in the folder the pictures go to).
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

class AlbumPictureTagsOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // The front covers of an MP3 file as mutagen reads them ("<mime> <width>" each).
  static QStringList MutagenFrontCovers(const QString &AFile)
  {
    QByteArray out;
    RunProgram(SystemPython(),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, io\nfrom mutagen.id3 import ID3\n"
                               "for p in ID3(sys.argv[1]).getall('APIC'):\n"
                               "    if p.type == 3: print(p.mime, len(p.data) > 0)"),
                AFile},
               &out);
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

TEST_F(AlbumPictureTagsOnDisplayTest, SaveToTagsWritesTheAlbumsPictureIntoItsTracks)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or import";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  const QColor red(220, 40, 30);
  const QString folder = music.filePath(QStringLiteral("Amber Fields"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QImage cover(300, 300, QImage::Format_RGB32);
  cover.fill(red);
  ASSERT_TRUE(cover.save(folder + QStringLiteral("/folder.jpg"), "JPEG", 95));
  QStringList tracks;
  for (int track = 1; track <= 2; ++track) {
    QByteArray err;
    tracks << folder + QStringLiteral("/%1 Track.mp3").arg(track, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:duration=1").arg(330 * track),
                          QStringLiteral("-metadata"), QStringLiteral("title=Track %1").arg(track),
                          QStringLiteral("-metadata"), QStringLiteral("album=Amber Fields"),
                          QStringLiteral("-metadata"), QStringLiteral("artist=Generator"),
                          QStringLiteral("-metadata"), QStringLiteral("track=%1").arg(track), tracks.last()},
                         nullptr, &err, 60000),
              0)
        << err.constData();
    ASSERT_TRUE(MutagenFrontCovers(tracks.last()).isEmpty());
  }

  // F10: the album browser shows the album with its cover.
  std::unique_ptr<TProgramRun> run;
  QString window;
  StartWithLibraryInView(run, window, music.path(), QStringLiteral("F10"), QStringLiteral("AlbumBrowser"));
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TAlbumBrowserViewFrame.CreateAlbumList: 1 albums")))
      << run->JournalText().right(3000).toStdString();
  const QString shot = QDir(music.path()).filePath(QStringLiteral("screen.png"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        DisplayTool(Display(), QStringLiteral("import"),
                    {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, shot});
        const QImage screen(shot);
        return !screen.isNull() && PixelsNear(screen, red) > 4000;
      },
      30000))
      << run->JournalText().right(3000).toStdString();

  // The album's pop-up menu (a right click on its cover), "Album Picture" (the ninth entry, below "Edit", "Tools",
  // "Send To" and "Download"), then up from the submenu's first item to its last, "Save to tags...".
  const int before = int(VisibleWindows(Display(), *run).size());
  ASSERT_TRUE(Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
                   QStringLiteral("190"), QStringLiteral("click"), QStringLiteral("3")})
                  .has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > before; }, 10000));
  QStringList down(9, QStringLiteral("Down"));
  ASSERT_TRUE(Keys(down << QStringLiteral("Right")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > before + 1; }, 10000));
  ASSERT_TRUE(Keys({QStringLiteral("Up")}));
  Picture(QStringLiteral("root"), QStringLiteral("album-picture-tags.png"));
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));

  // "Select Picture": OK, the default, writes the album's original picture.
  ASSERT_FALSE(FocusedWindow(*run, QStringLiteral("^Select Picture$")).isEmpty()) << WindowNames(*run).toStdString();
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  for (const QString &track : tracks) {
    SCOPED_TRACE(track.toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return MutagenFrontCovers(track) == QStringList{QStringLiteral("image/jpeg True")}; },
                                60000))
        << MutagenFrontCovers(track).join(u',').toStdString() << "\n" << run->JournalText().right(3000).toStdString();
  }

  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
