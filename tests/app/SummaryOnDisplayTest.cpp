// The summary tab in the program on a virtual X display without OpenGL (the tests' display has no GLX, as a
// remote X display may not): the web view inside it is composed in software, so the main window shows the page
// rather than turning black once the view is shown.
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class SummaryOnDisplayTest : public TKeyedDisplayTest
{
};

TEST_F(SummaryOnDisplayTest, ThePageShowsWithoutOpenGL)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool or ImageMagick";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  // The right sidebar opens on its "Summary" tab.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("Last RSBTab"), 1);
  });
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("window.png"));
  // The page's heading band, drawn by the web view: a window turned black never shows it.
  const QColor heading(74, 111, 150);
  int headingPixels = 0;
  int whitePixels = 0;
  const bool shown = QTest::qWaitFor(
      [&] {
        DisplayTool(Display(), QStringLiteral("import"),
                    {QStringLiteral("-display"), Display(), QStringLiteral("-window"), window, path});
        const QImage picture(path);
        headingPixels = picture.isNull() ? 0 : PixelsNear(picture, heading);
        whitePixels = picture.isNull() ? 0 : PixelsNear(picture, Qt::white);
        return headingPixels > 1000 && whitePixels > 10000;
      },
      40000);
  EXPECT_TRUE(shown) << "heading pixels " << headingPixels << ", white pixels " << whitePixels;
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
