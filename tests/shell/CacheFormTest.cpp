#include "shell/ShellFixture.h"

#include "database/cache/BackgroundCacheThread.h"
#include "shell/library/BackgroundCacheRunner.h"
#include "shell/library/CacheForm.h"
#include "shell/mainwindow/TavrinMainForm.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TEST(CacheForm, ShowsThePercentageAndCancelsWithoutANestedLoop)
{
  QMainWindow owner;
  owner.show();
  TCacheFormWindow window(&owner);
  TCacheForm *form = window.Form();
  EXPECT_EQ(form->objectName(), QStringLiteral("CacheForm"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Caching database items, please wait"));
  EXPECT_EQ(form->ProgressBar()->maximum(), 100);
  EXPECT_EQ(form->CancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  int cancels = 0;
  window.SetCancelHandler([&] { ++cancels; });

  window.Open();  // returns at once
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  window.SetProgress(42, QStringLiteral("42% cached so far"));
  EXPECT_EQ(form->ProgressBar()->value(), 42);
  EXPECT_EQ(form->PercentLabel()->text(), QStringLiteral("42% cached so far"));
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(cancels, 1);
  window.Close();
  EXPECT_FALSE(form->isVisible());

  TCacheFormWindow quiet(&owner);
  quiet.HideCancelButton();
  quiet.Open();
  EXPECT_FALSE(quiet.Form()->CancelButton()->isVisible());
}

// A load that begins while another window has the keyboard (the add job's closing message) gives it back when its
// window closes, not to the owner.
TEST(CacheForm, GivesTheKeyboardBackToTheWindowThatHadIt)
{
  QMainWindow owner;
  owner.show();
  QWidget message;
  message.show();
  message.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
  TCacheFormWindow window(&owner);
  window.Open();
  window.Form()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.Form()));
  window.Close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &message; }, 5000))
      << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none");
}

class BackgroundCacheRunnerTest : public ShellTest
{
};

// The main window starts the thread at idle time, a pause stops it, and only a resume lets the next idle time
// start another.
TEST_F(BackgroundCacheRunnerTest, IdlePauseAndResume)
{
  TTavrinMainForm form;
  TTavrinSession *s = TTavrinSession::GetInstance();
  QWidget *item = form.MainStatusBar()->findChild<QWidget *>(QStringLiteral("CacheSpTBXLabelItem"));
  ASSERT_TRUE(item);
  form.show();
  EXPECT_FALSE(item->isVisible());
  TBackgroundCacheRunner *runner = form.BackgroundCache();

  s->SetUseCache(false);
  runner->OnIdle();
  EXPECT_FALSE(runner->Thread()) << "without the cache setting nothing starts";
  s->SetUseCache(true);

  runner->OnIdle();
  TBackgroundCacheThread *first = runner->Thread();
  ASSERT_TRUE(first);
  EXPECT_TRUE(s->BackgroundCacheThreadActive());
  EXPECT_TRUE(item->isVisible());
  form.PauseBackgroundCacheThread();
  EXPECT_TRUE(first->isFinished());
  EXPECT_FALSE(s->BackgroundCacheThreadActive());
  EXPECT_FALSE(item->isVisible());
  runner->OnIdle();
  EXPECT_EQ(runner->Thread(), first) << "the paused thread's object stays until the resume";
  form.ResumeBackgroundCacheThread();
  EXPECT_FALSE(runner->Thread());

  // A thread that ends by itself (an empty library) leaves its object, so none starts again by itself.
  QSignalSpy ended(runner, &TBackgroundCacheRunner::ThreadEnded);
  runner->OnIdle();
  TBackgroundCacheThread *second = runner->Thread();
  ASSERT_TRUE(second);
  ASSERT_TRUE(ended.wait(30000));
  EXPECT_FALSE(s->BackgroundCacheThreadActive());
  EXPECT_FALSE(item->isVisible());
  runner->OnIdle();
  EXPECT_EQ(runner->Thread(), second);
}

} // namespace
