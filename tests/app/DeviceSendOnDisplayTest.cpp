// A music-explorer folder sent to a portable player in the program on a virtual X display, as a user does it: the
// test build's in-process player attached, the folder "Tones" (its tracks in CD1 and CD2) added to the library,
// opened in the explorer from the keyboard, its pop-up menu's "Copy to Device" and the player clicked, the player's
// "Music" folder taken in "Select destination folder", the progress window, and the player's tree afterwards. The
// picture docs/screenshots/devices.png (the submenu open over the explorer) comes from here (TAVRIN_SCREENSHOT_TO
// names a file in the pictures' folder).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>

namespace tavrin::test {
namespace {

class DeviceSendOnDisplayTest : public TKeyedDisplayTest
{
protected:
  static QStringList TreeUnder(const QString &ARoot)
  {
    QStringList tree;
    for (QDirIterator it(ARoot, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      tree << path.mid(ARoot.size() + 1) + (QFileInfo(path).isDir() ? QStringLiteral("/") : QString());
    }
    tree.sort();
    return tree;
  }
  // The rows of a menu window that hold text, top to bottom, as the centres of their bands (a separator's thin
  // line is no band): found in a picture of the window, left of the submenu arrows and right of the icons.
  QList<int> MenuRows(const QString &AWindow)
  {
    const QString shot = MakeTempDir(QStringLiteral("menu")) + QStringLiteral("/menu.png");
    DisplayTool(Display(), QStringLiteral("import"), {QStringLiteral("-display"), Display(), QStringLiteral("-window"),
                                                      AWindow, shot});
    const QImage image(shot);
    QList<int> rows;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
      bool ink = false;
      for (int x = 28; y < image.height() && x < image.width() - 28 && !ink; ++x)
        ink = qGray(image.pixel(x, y)) < 215;
      if (ink && start < 0)
        start = y;
      if (!ink && start >= 0) {
        if (y - start >= 5)
          rows << (start + y) / 2;
        start = -1;
      }
    }
    return rows;
  }
  // The window that maps after the keys or the click, not one of those mapped before.
  QString NewWindow(TProgramRun &ARun, const QSet<QString> &ABefore)
  {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          const QSet<QString> now = VisibleWindows(Display(), ARun) - ABefore;
          found = now.isEmpty() ? QString() : *now.begin();
          return !found.isEmpty();
        },
        10000);
    return found;
  }
  bool ClickIn(const QString &AWindow, int AX, int AY)
  {
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                QString::number(AY), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
  }
};

TEST_F(DeviceSendOnDisplayTest, AnExplorerFolderGoesToThePlayersMusicFolder)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no ffmpeg or ImageMagick";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString tones = run->Home() + QStringLiteral("/music/Tones");
  ASSERT_TRUE(QDir().mkpath(tones + QStringLiteral("/CD1")) && QDir().mkpath(tones + QStringLiteral("/CD2")));
  for (const char *file : {"CD1/01 Low.mp3", "CD1/02 Middle.mp3", "CD2/01 High.mp3"})
    ASSERT_NO_FATAL_FAILURE(MakeTone(tones + QLatin1Char('/') + QLatin1String(file), 330,
                                     {QStringLiteral("title=") + QFileInfo(QLatin1String(file)).baseName(),
                                      QStringLiteral("artist=Generator"), QStringLiteral("album=Tones")},
                                     20));
  // The player: a storage whose "Music" folder is there from the start.
  const QString player = run->Home() + QStringLiteral("/player");
  ASSERT_TRUE(QDir().mkpath(player + QStringLiteral("/65537/Music")));
  run->Environment().insert(QStringLiteral("TAVRIN_PSEUDO_PLAYER"), player);
  run->Process().setProcessEnvironment(run->Environment());
  // Portable players are looked for (a fresh setup leaves them out).
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteBool(QStringLiteral("DeactivateDeviceCheckMTP"), false);
  });
  QString window;
  ASSERT_NO_FATAL_FAILURE(StartWithLibrary(*run, window, run->Home() + QStringLiteral("/music")));
  ASSERT_FALSE(window.isEmpty());

  // The explorer's "My Computer", then each level opened and its first folder taken, down to "Tones".
  const QString drive = paths::MountPointOf(tones);
  const int levels = int(QFileInfo(tones).path().mid(drive.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
  ASSERT_TRUE(ClickIn(window, 86, 168));
  for (int i = 0; i < levels + 2; ++i) {
    ASSERT_TRUE(Keys({QStringLiteral("Right")}));
    QTest::qWait(700);
    ASSERT_TRUE(Keys({QStringLiteral("Down")}));
    QTest::qWait(300);
  }
  // Its pop-up menu; the eighth entry is "Copy to Device", whose submenu lists the player second (after the
  // header).
  QString submenu;
  for (int attempt = 0; attempt < 2 && submenu.isEmpty(); ++attempt) {
    const QSet<QString> before = VisibleWindows(Display(), *run);
    ASSERT_TRUE(Keys({QStringLiteral("Menu")}));
    const QString menu = NewWindow(*run, before);
    ASSERT_FALSE(menu.isEmpty()) << WindowNames(*run).toStdString();
    QTest::qWait(500);
    const QList<int> rows = MenuRows(menu);
    ASSERT_GE(rows.size(), 8) << rows.size();
    const QSet<QString> withMenu = VisibleWindows(Display(), *run);
    ASSERT_TRUE(ClickIn(menu, 60, rows[7]));
    submenu = NewWindow(*run, withMenu);
    if (submenu.isEmpty())
      Keys({QStringLiteral("Escape")});
  }
  ASSERT_FALSE(submenu.isEmpty()) << WindowNames(*run).toStdString();
  QTest::qWait(500);
  const QList<int> deviceRows = MenuRows(submenu);
  // Plays For Sure Devices, Pseudo Player, iPod Devices, (none), Refresh.
  ASSERT_EQ(deviceRows.size(), 5) << run->JournalText().right(3000).toStdString();
  {
    const QByteArray keep = qgetenv("TAVRIN_SCREENSHOT_TO");
    if (!keep.isEmpty())
      SettledScreenPicture(Display(),
                           QDir(QFileInfo(QString::fromLocal8Bit(keep)).absolutePath()).filePath(QStringLiteral("devices.png")));
  }
  ASSERT_TRUE(ClickIn(submenu, 60, deviceRows[1]));

  // "Select destination folder" opens on the player's music root; OK takes it.
  const QString browser = FocusedWindow(*run, QStringLiteral("^Select destination folder$"));
  ASSERT_FALSE(browser.isEmpty()) << WindowNames(*run).toStdString() << "\n"
                                  << run->JournalText().right(3000).toStdString();
  QTest::qWait(500);
  const QSet<QString> withBrowser = VisibleWindows(Display(), *run);
  ASSERT_TRUE(Keys({QStringLiteral("Return")}));
  // The small progress window shows while the files go, and closes at the end.
  bool progressShown = false;
  const QStringList expected{QStringLiteral("Music/"),
                             QStringLiteral("Music/Tones/"),
                             QStringLiteral("Music/Tones/CD1/"),
                             QStringLiteral("Music/Tones/CD1/01 Low.mp3"),
                             QStringLiteral("Music/Tones/CD1/02 Middle.mp3"),
                             QStringLiteral("Music/Tones/CD2/"),
                             QStringLiteral("Music/Tones/CD2/01 High.mp3")};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString &w : VisibleWindows(Display(), *run) - withBrowser)
          progressShown = progressShown ||
                          Xdo({QStringLiteral("getwindowname"), w}).value_or(QString()).trimmed() == u"Working...";
        return TreeUnder(player + QStringLiteral("/65537")) == expected &&
               VisibleWindows(Display(), *run).size() == 1;
      },
      60000))
      << TreeUnder(player + QStringLiteral("/65537")).join(u',').toStdString() << "\n"
      << WindowNames(*run).toStdString();
  EXPECT_TRUE(progressShown);
  for (const char *file : {"CD1/01 Low.mp3", "CD1/02 Middle.mp3", "CD2/01 High.mp3"})
    EXPECT_EQ(QFileInfo(player + QStringLiteral("/65537/Music/Tones/") + QLatin1String(file)).size(),
              QFileInfo(tones + QLatin1Char('/') + QLatin1String(file)).size())
        << file;
  EXPECT_EQ(run->Stop(SIGTERM), 0);
}

} // namespace
} // namespace tavrin::test
