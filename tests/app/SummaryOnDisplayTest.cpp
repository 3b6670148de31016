// The summary tab in the program on a virtual X display, with the display's OpenGL turned off (as a remote X
// display may have none) and with it there (Xvfb's GLX, drawn by Mesa in software): the web view inside it is
// composed in software, so the main window shows the page rather than turning black once the view is shown, and
// the program loads no OpenGL driver even then (with Mesa's software rasteriser and its compiler, some 50 MiB).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class SummaryOnDisplayTest : public TKeyedDisplayTest
{
protected:
  // Starts the program on its summary tab, waits until the page shows and stops it.
  void ShowSummary(bool AOpenGLOff);
};

// The shared libraries of an OpenGL driver the process has mapped, one a line; empty when none.
QString OpenGLDriversOf(qint64 pid)
{
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly))
    return QStringLiteral("(no maps)");
  QStringList found;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    if ((path.contains(QLatin1String("/dri/")) || path.contains(QLatin1String("libGLX_mesa")) ||
         path.contains(QLatin1String("libEGL_mesa")) || path.contains(QLatin1String("libLLVM"))) &&
        !found.contains(path))
      found << path;
  }
  return found.join(QLatin1Char('\n'));
}

TEST_F(SummaryOnDisplayTest, ThePageShowsInSoftwareAndNoOpenGLDriverIsLoaded)
{
  if (Display().isEmpty() || !HaveProgram(QStringLiteral("import")))
    GTEST_SKIP() << "no Xvfb, xdotool or ImageMagick";
  struct TCase
  {
    const char *Name;
    bool OpenGLOff;
  };
  for (const TCase &c : {TCase{"display's OpenGL turned off", true}, TCase{"display's OpenGL there", false}}) {
    SCOPED_TRACE(c.Name);
    ShowSummary(c.OpenGLOff);
  }
}

void SummaryOnDisplayTest::ShowSummary(bool AOpenGLOff)
{
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  if (AOpenGLOff)
    run->Environment().insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
  else
    run->Environment().remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
  run->Process().setProcessEnvironment(run->Environment());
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
  EXPECT_EQ(OpenGLDriversOf(run->Process().processId()).toStdString(), "");
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
