/*
 * Clicks through the backup and restore windows on real files in a temporary folder and checks
 * what they show, write and remember. The fixture routes message requests into Messages and
 * answers them at once, so no box waits for a person. The jobs report back through callbacks or
 * Running(), and the tests keep the event loop turning until that happens or 20 seconds have
 * passed. Messages has to be cleared before a further click whose texts are compared by position
 * or count.
 */
#include "dbadmin/backup/BackupToolBaseForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tavrin {
namespace {

// The form must already be shown: children of a hidden window do not count as visible, so the
// search would end in null.
QPushButton *ButtonOf(QWidget *AForm, const QString &AText)
{
  for (QPushButton *button : AForm->findChildren<QPushButton *>())
    if (button->text() == AText && button->isVisible())
      return button;
  return nullptr;
}

class BackupWindowsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    // A request that offers Yes gets Yes, which carries a restore past its question; other
    // requests get OK.
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Messages << ARequest.Text;
      TMessageAnswer answer;
      answer.Result = ARequest.Buttons.testFlag(QMessageBox::Yes) ? mrYes : mrOk;
      return answer;
    });
  }
  // The interceptor captures this fixture, so it has to go before the fixture is destroyed.
  void TearDown() override { SetMessageInterceptor({}); }

  QStringList Messages;
  QString Root = test::MakeTempDir(QStringLiteral("bkwindow"));
};

// The user chooses a destination and clicks OK: the job runs off the main thread, its lines reach the status
// list, Misc 94 names the archive, and the destination is remembered.
TEST_F(BackupWindowsTest, BackupWindowWritesTheArchiveAndTellsItsName)
{
  TBackupSources sources;
  sources.UserBasePath = Root + QStringLiteral("/");
  test::WriteAll(Root + QStringLiteral("/extapps.xml"), "<apps/>");
  sources.ExternalAppsFile = Root + QStringLiteral("/extapps.xml");
  TBackupToolBaseForm form(nullptr, sources);
  form.show();
  QString archive;
  bool finished = false;
  // Set before the click, so that the end of the job cannot come before there is a callback to
  // receive it.
  form.OnFinished = [&](const QString &AArchive) {
    archive = AArchive;
    finished = true;
  };
  form.DestinationEdit()->setText(Root + QStringLiteral("/out"));
  QPushButton *ok = ButtonOf(&form, QStringLiteral("OK"));
  ASSERT_TRUE(ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(ok->isEnabled()) << "one backup per opening";
  form.reject();
  EXPECT_TRUE(form.isVisible()) << "the window stays while the backup runs";
  QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
  ASSERT_TRUE(QFileInfo(archive).isFile());
  // An ASSERT, because last() on an empty list is undefined.
  ASSERT_FALSE(Messages.isEmpty());
  EXPECT_TRUE(Messages.last().contains(archive)) << Messages.last().toStdString();
  EXPECT_EQ(form.StatusList()->item(form.StatusList()->count() - 1)->text(), QStringLiteral("All done."));
  EXPECT_EQ(Glo()->Reg()->BACKUP_LastPath(), Root + QStringLiteral("/out"));
  EXPECT_TRUE(test::ReadAll(Glo()->GetLogsFolder() + QStringLiteral("tavrin-backup.txt")).contains("Compressing backup"));
}

// Restore: a missing file is refused before anything runs; an archive without an index gives Misc 103 and leaves
// the window open; a backup is restored after the question and the program is told to end.
TEST_F(BackupWindowsTest, RestoreWindowAsksThenRestoresAndEndsTheProgram)
{
  TRestoreToolBaseForm form(nullptr);
  form.show();
  bool ended = false;
  form.OnCompleted = [&] { ended = true; };
  form.ArchiveEdit()->setText(Root + QStringLiteral("/none.zip"));
  QTest::mouseClick(ButtonOf(&form, QStringLiteral("OK")), Qt::LeftButton);
  ASSERT_EQ(Messages, QStringList{QStringLiteral("No backup file selected")});
  EXPECT_FALSE(form.Running());

  const QString plain = Root + QStringLiteral("/tavrin backup plain.zip");
  QByteArray out;
  // A valid zip holding just a.txt: the archive itself opens, and what stops the restore is the
  // absent index.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'a')"),
                              plain}),
            0);
  form.ArchiveEdit()->setText(plain);
  Messages.clear();
  QTest::mouseClick(ButtonOf(&form, QStringLiteral("OK")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 20000);
  // The question (102) is answered Yes by the interceptor, then the refusal (103) follows, hence
  // two texts.
  ASSERT_EQ(Messages.size(), 2) << Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Messages[0], TTavrinTranslationEngine::GetInstance().MiscString(102));
  EXPECT_EQ(Messages[1], TTavrinTranslationEngine::GetInstance().MiscString(103));
  EXPECT_FALSE(ended);
  EXPECT_TRUE(form.isVisible());

  TBackupSources sources;
  sources.UserBasePath = Root + QStringLiteral("/");
  // Run directly, without a window: Run returns when the archive is written, so ArchivePath() can
  // be used on the next line.
  TBackupJob job(sources, {});
  ASSERT_TRUE(job.Run(Root + QStringLiteral("/archives")));
  form.ArchiveEdit()->setText(job.ArchivePath());
  Messages.clear();
  QTest::mouseClick(ButtonOf(&form, QStringLiteral("OK")), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_TRUE(Messages[1].contains(TRegTavrin::GetUserBasePath(false) + QStringLiteral("Data/"))) << Messages[1].toStdString();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Glo()->Reg()->RESTORE_LastPath(), job.ArchivePath());
}

} // namespace
} // namespace tavrin
