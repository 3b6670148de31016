// The album browser's picture download in the program on a virtual X display, as a new user with two picture
// plug-ins meets it: three albums checked, the pop-up menu's "Download" > "Album picture" opens the album picture
// manager on them, which searches at once; the user steps one album to its second downloaded picture, another
// back to its own and locks it, leaves the third (which had none) on its first, saves and closes, and the album
// browser shows the two new covers. The plug-ins are the tests' Python scripts, their pictures made by ImageMagick.
// docs/screenshots/album-picture-download.png comes from here (TAVRIN_SCREENSHOT_TO names a file in its folder).

#include "app/KeyedDisplayTest.h"

#include "common/FakePlugins.h"
#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <memory>

#include <signal.h>

namespace tavrin::test {
namespace {

class AlbumPictureDownloadOnDisplayTest : public TKeyedDisplayTest
{
protected:
  QImage Shot(const QString &AWindow, const QString &AFolder)
  {
    const QString path = QDir(AFolder).filePath(QStringLiteral("screen.png"));
    DisplayTool(Display(), QStringLiteral("import"),
                {QStringLiteral("-display"), Display(), QStringLiteral("-window"), AWindow, path});
    return QImage(path);
  }
};

TEST_F(AlbumPictureDownloadOnDisplayTest, ThreeAlbumsSteppedLockedAndSaved)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("convert")) ||
      !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool, ffmpeg or ImageMagick";
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  QStringList files;
  std::unique_ptr<TProgramRun> run;
  QString window;
  QString plugins;
  // A third album without a picture; the user's plug-in folder: one plug-in with a yellow and a green picture, one
  // with none.
  StartWithTwoCoveredAlbums(run, window, music.path(), files, 1, [&](TProgramRun &ARun) {
    const QString bare = music.path() + QStringLiteral("/Cloud Nine");
    ASSERT_TRUE(QDir().mkpath(bare));
    ASSERT_NO_FATAL_FAILURE(MakeTone(bare + QStringLiteral("/01 Track.mp3"), 880,
                                     {QStringLiteral("title=Track"), QStringLiteral("album=Cloud Nine"),
                                      QStringLiteral("artist=Generator")}));
    plugins = ARun.Home() + QStringLiteral("/data/Corvalenti Software/Tavrin 7/Data/plugins");
    ASSERT_TRUE(QDir().mkpath(plugins));
    ASSERT_TRUE(QFile::setPermissions(plugins, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteFakePicturePlugin(plugins, QStringLiteral("a-covers"), QStringLiteral("Cover Finder"),
                           {QStringLiteral("e0e020"), QStringLiteral("20c020")}, QStringLiteral("http://127.0.0.1:9"));
    WriteFakePicturePlugin(plugins, QStringLiteral("b-covers"), QStringLiteral("Cover Vault"), {},
                           QStringLiteral("http://127.0.0.1:9"));
  });
  if (HasFatalFailure())
    return;

  // All three albums checked (the pop-up menu's "Select" > "Select All"), then "Download" (the eighth entry) >
  // "Album picture".
  const auto at = [&](const QString &AWindow, int AX, int AY, const QStringList &AClick) {
    return Xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                           QString::number(AY)} +
               AClick)
        .has_value();
  };
  const auto menu = [&](int ADowns) {
    const int before = int(VisibleWindows(Display(), *run).size());
    if (!at(window, 60, 190, {QStringLiteral("click"), QStringLiteral("3")}) ||
        !QTest::qWaitFor([&] { return VisibleWindows(Display(), *run).size() > before; }, 10000))
      return false;
    return Keys(QStringList(ADowns, QStringLiteral("Down")) << QStringLiteral("Right") << QStringLiteral("Return"));
  };
  ASSERT_TRUE(at(window, 60, 190, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(menu(4));
  QTest::qWait(500);
  ASSERT_TRUE(menu(8));
  const QString manager = FocusedWindow(*run, QStringLiteral("^Album Picture Manager$"));
  ASSERT_FALSE(manager.isEmpty()) << WindowNames(*run).toStdString();

  // Both plug-ins asked; each album shows its first downloaded picture, yellow, the three on the tree's selection
  // node.
  const QString calls = plugins + QStringLiteral("/b-covers.calls");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(calls).isFile(); }, 30000)) << "the second plug-in not asked";
  ASSERT_TRUE(QTest::qWaitFor([&] { return PixelsNear(Shot(manager, run->Home()), QColor(0xe0, 0xe0, 0x20)) > 32000; },
                              30000))
      << "no downloaded pictures shown";
  // The cells stand right of the library tree, their arrows beside their pictures, the lock at the corner:
  // "Amber Fields" steps to the second picture (green), "Blue Hour" back to its own (blue) and is locked, "Cloud
  // Nine" keeps the first (yellow).
  const QPoint amber(26 + 213, 123), blue(26 + 213 + 228, 123);
  ASSERT_TRUE(at(manager, amber.x() + 188, amber.y() + 60, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(at(manager, blue.x() + 36, blue.y() + 60, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(at(manager, blue.x() + 8, blue.y() + 8, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shot = Shot(manager, run->Home());
        return PixelsNear(shot, QColor(0x20, 0xc0, 0x20)) > 4000 && PixelsNear(shot, QColor(30, 60, 210)) > 4000 &&
               PixelsNear(shot, QColor(0xe0, 0xe0, 0x20)) > 4000 && PixelsNear(shot, QColor(0xe0, 0xe0, 0x20)) < 20000;
      },
      10000))
      << "the stepped pictures not shown";
  Picture(manager, QStringLiteral("album-picture-download.png"));
  ASSERT_TRUE(at(manager, 379, 79, {QStringLiteral("click"), QStringLiteral("1")}));
  QTest::qWait(2500);
  ASSERT_TRUE(at(manager, 1048, 599, {QStringLiteral("click"), QStringLiteral("1")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return FocusedWindow(*run, QStringLiteral("^Album Picture Manager$")).isEmpty(); },
                              10000));

  // The album browser draws the new cover: green where the red one was, the blue album unchanged.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shot = Shot(window, run->Home());
        return PixelsNear(shot.copy(0, 140, 270, 110), QColor(0x20, 0xc0, 0x20)) > 4000 &&
               PixelsNear(shot.copy(0, 140, 270, 110), QColor(220, 40, 30)) < 100;
      },
      20000))
      << "the album browser does not show the new cover";
  EXPECT_GT(PixelsNear(Shot(window, run->Home()).copy(0, 250, 270, 100), QColor(30, 60, 210)), 4000);
  // The album that had none has the yellow picture.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return PixelsNear(Shot(window, run->Home()), QColor(0xe0, 0xe0, 0x20)) > 4000; }, 20000))
      << "the third album does not show its new cover";
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
