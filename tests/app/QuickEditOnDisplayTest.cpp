// The quick edit tab in the program on a virtual X display, for a user whose right sidebar last showed it: the
// program starts with the panel made and shown in the right sidebar, and a folder with one MP3 is added through
// the add-files dialog with the panel there. The picture docs/screenshots/quick-edit-window.png comes from here
// (TAVRIN_SCREENSHOT_TO names a file in the folder the pictures go to).
#include "app/KeyedDisplayTest.h"

#include "common/TestSupport.h"
#include "core/settings/RegTavrin.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtCore/qtestsupport_core.h>

#include <signal.h>

namespace tavrin::test {
namespace {

class QuickEditOnDisplayTest : public TKeyedDisplayTest
{
};

TEST_F(QuickEditOnDisplayTest, PanelShowsInTheRightSidebar)
{
  if (Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or xdotool";
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  std::unique_ptr<TProgramRun> run = Desktop.Program(QString());
  const QString music = run->Home() + QStringLiteral("/music");
  ASSERT_TRUE(QDir().mkpath(music));
  const QString file = music + QStringLiteral("/01 Quick.mp3");
  QByteArray err;
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-metadata"),
                        QStringLiteral("title=Before"), QStringLiteral("-metadata"), QStringLiteral("artist=Generator"),
                        file},
                       nullptr, &err, 60000),
            0)
      << err.constData();
  // The right sidebar opens on its "Quick Edit" tab.
  WithUserSettings(run->Home(), [] {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(TRegTavrin::KeyPath(QStringLiteral("Preferences")), true));
    reg.WriteInteger(QStringLiteral("Last RSBTab"), 2);
  });
  run->Start();
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("MainForm: Notifications enabled"))) << qPrintable(run->JournalText());
  const QString window = MainWindowOf(Display(), *run);
  ASSERT_FALSE(window.isEmpty()) << "no main window mapped";
  ASSERT_TRUE(run->WaitForJournal(QStringLiteral("TQuickEditFrame.ShowView"))) << qPrintable(run->JournalText().right(3000));

  AddFolderToLibrary(*run, window, music);
  if (HasFatalFailure())
    return;
  Picture(window, QStringLiteral("quick-edit-window.png"));
  EXPECT_EQ(run->Stop(SIGTERM), 0) << run->StdErr().constData();
}

} // namespace
} // namespace tavrin::test
