// The start-up tips with a given clock: which tips hold, and switching one off.
#include "shell/mainwindow/StartupInfoForm.h"

#include "ShellFixture.h"

#include <QAbstractItemModel>
#include <QListView>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class StartupTips : public ShellTest
{
};

QList<TStartupWarningTypes> Types(const QList<TStartupInfoItem> &ATips)
{
  QList<TStartupWarningTypes> t;
  for (const TStartupInfoItem &i : ATips)
    t << i.WarningType;
  return t;
}

} // namespace

TEST_F(StartupTips, WhichTipsHold)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QDateTime now = QDateTime::currentDateTime();
  // First start: no backup stored counts as one made now; update checks on by default.
  EXPECT_TRUE(TStartupInfoForm::BuildTips(reg, now).isEmpty());
  EXPECT_EQ(TStartupInfoForm::HandleStartupMessages(nullptr, now), nullptr);
  const struct
  {
    int BackupDaysAgo, NextCheckDaysAgo;
    bool AutoCheck;
    QList<TStartupWarningTypes> Tips;
  } cases[] = {
      {29, 0, true, {}},
      {31, 0, true, {swtBackup}},
      {-31, 0, true, {swtBackup}}, // either direction
      {0, 40, true, {}},          // automatic checks on: never the update tip
      {0, 40, false, {swtUpdate}},
      {45, 31, false, {swtBackup, swtUpdate}},
      {0, -31, false, {swtUpdate}}, // a check date far ahead: the clock was put back
      {0, -30, false, {}},          // the date the tip itself sets
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.BackupDaysAgo);
    reg.SetLastBackup(TRegTavrin::DateTimeToDays(now.addDays(-c.BackupDaysAgo)));
    reg.SetUpdates_NextUpdateCheck(TRegTavrin::DateTimeToDays(now.addDays(-c.NextCheckDaysAgo)));
    reg.SetUpdates_AutoCheckForUpdates(c.AutoCheck);
    EXPECT_EQ(Types(TStartupInfoForm::BuildTips(reg, now)), c.Tips);
    if (c.Tips.contains(swtUpdate)) { // the next check moved 30 days on
      EXPECT_NEAR(reg.Updates_NextUpdateCheck(), TRegTavrin::DateTimeToDays(now.addDays(30)), 1e-6);
    }
  }
}

TEST_F(StartupTips, SwitchingATipOffDropsItsRowAndStoresFalse)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QDateTime now = QDateTime::currentDateTime();
  reg.SetLastBackup(TRegTavrin::DateTimeToDays(now.addDays(-60)));
  reg.SetUpdates_AutoCheckForUpdates(false);
  reg.SetUpdates_NextUpdateCheck(TRegTavrin::DateTimeToDays(now.addDays(-60)));
  TStartupInfoForm *f = TStartupInfoForm::HandleStartupMessages(nullptr, now);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->List()->model()->rowCount(), 2);
  f->SwitchOff(0);
  EXPECT_FALSE(reg.StartupWarn_Backup());
  EXPECT_TRUE(reg.StartupWarn_UpdateCheck());
  EXPECT_EQ(f->List()->model()->rowCount(), 1);
  EXPECT_EQ(f->Tips().value(0).WarningType, swtUpdate);
  f->accept();
  // Next start: the backup tip stays off, the update tip waits 30 days.
  EXPECT_TRUE(TStartupInfoForm::BuildTips(reg, now).isEmpty());
  EXPECT_EQ(Types(TStartupInfoForm::BuildTips(reg, now.addDays(61))), QList<TStartupWarningTypes>{swtUpdate});
}
