/*
 * Checks when a command is let through in party mode, when the password is asked for, and how the
 * stored password is kept. A hook stands in for running the password dialog: it counts each
 * request and passes the form to the handler a test has set, or refuses if there is none. The
 * tests first put the mode, level and password into the global session and settings, then call the
 * guard and compare its answer with the count. The last test works on the password storage alone,
 * without a dialog.
 */
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/PartyModePasswordForm.h"

#include "ShellFixture.h"
#include "shell/commands/PartyModePasswordFormTesting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class PartyModeTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    FModule = std::make_unique<TActionDataModule>(nullptr);
    SetPartyModePasswordExecHook([this](TPartyModePasswordForm *f) {
      ++Asked;
      return Dialog ? Dialog(f) : int(QDialog::Rejected);
    });
  }
  void TearDown() override
  {
    // The hook captures this fixture, so it is removed before the fixture goes.
    SetPartyModePasswordExecHook({});
    FModule.reset();
    ShellTest::TearDown();
  }
  // The typed password is checked in the background, so the OK button may be read only after the
  // check has come to rest.
  static void WaitForCheck(TPartyModePasswordForm *f) { ASSERT_TRUE(QTest::qWaitFor([&] { return bool(f->CheckIdle()); }, 10000)); }

  std::unique_ptr<TActionDataModule> FModule;
  int Asked = 0;
  std::function<int(TPartyModePasswordForm *)> Dialog;
};

} // namespace

TEST_F(PartyModeTest, GuardByLevel)
{
  struct Row
  {
    const char *name;
    bool active;
    int level;
    bool allowOnNormal;
    bool bypass;
    bool asks;
  } rows[] = {
      {"off: everything runs", false, 0, false, false, false},
      {"normal level lets the play commands through", true, 1, true, false, false},
      {"normal level asks for the others", true, 1, false, false, true},
      {"hard level asks even for Enqueue Next", true, 0, true, false, true},
      {"bypass never asks", true, 0, false, true, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    Asked = 0;
    TTavrinSession::GetInstance()->SetPartyModeActive(r.active);
    TTavrinSession::GetInstance()->SetPartyModeRestrictionLevel(uint8_t(r.level));
    FModule->BypassPartyMode = r.bypass;
    const bool allowed = FModule->CommandAllowed(r.allowOnNormal);
    EXPECT_EQ(Asked, r.asks ? 1 : 0);
    // No handler is set, so the hook refuses: at level 1 with allowOnNormal false the guard asks
    // once and the command is denied, while the rows that do not ask are allowed.
    EXPECT_EQ(allowed, !r.asks) << "the dialog is refused here";
  }
  // The last row left party mode active at level 0 with the bypass on; once that is cleared, both
  // calls below have to ask.
  FModule->BypassPartyMode = false;
  Asked = 0;
  FModule->CommandAllowed(false);
  FModule->CommandAllowed(false);
  EXPECT_EQ(Asked, 2) << "the guard keeps no memory";
}

TEST_F(PartyModeTest, RightPasswordEnablesOK)
{
  TPartyModePassword::StorePassword(*Glo()->Reg(), QStringLiteral("secret"));
  const QString stored = Glo()->Reg()->PartyModePassword();
  EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << "only a one-way hash is stored";
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  Dialog = [](TPartyModePasswordForm *f) {
    EXPECT_FALSE(f->OKButton()->isEnabled());
    QTest::keyClicks(f->PasswordEdit(), QStringLiteral("secret"));
    WaitForCheck(f);
    EXPECT_TRUE(f->OKButton()->isEnabled());
    QTest::keyClicks(f->PasswordEdit(), QStringLiteral("x"));
    WaitForCheck(f);
    EXPECT_FALSE(f->OKButton()->isEnabled()) << "one more character disables it again";
    QTest::keyClick(f->PasswordEdit(), Qt::Key_Backspace);
    WaitForCheck(f);
    // Accepts only if the Backspace brought "secret" back and enabled OK again, so the guard's
    // answer below depends on that last check too.
    return f->OKButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  EXPECT_TRUE(FModule->CommandAllowed(false));
}

TEST_F(PartyModeTest, NoPasswordStoredOpensWithOKEnabled)
{
  TTavrinSession::GetInstance()->SetPartyModeActive(true);
  // Starts false, so the test also fails if the guard lets the command through without opening the
  // dialog.
  bool enabled = false;
  Dialog = [&](TPartyModePasswordForm *f) {
    enabled = f->OKButton()->isEnabled();
    return int(QDialog::Accepted);
  };
  EXPECT_TRUE(FModule->CommandAllowed(false));
  EXPECT_TRUE(enabled);
}

TEST_F(PartyModeTest, AnOldStoredPasswordIsReplacedByItsHash)
{
  struct Row
  {
    const char *name;
    bool protectedForm;
  } rows[] = {{"plain text of an old version", false}, {"protected form", true}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const QString key = TRegTavrin::KeyPath(QStringLiteral("Preferences"));
    if (r.protectedForm)
      Glo()->Reg()->WritePassword(key, QStringLiteral("pmp"), QStringLiteral("old one"));
    else
      Glo()->Reg()->WriteStringValue(key, QStringLiteral("pmp"), QStringLiteral("old one"));
    // Reading the hash is what converts the old entry: it returns the hash and also writes it over
    // "pmp", as the last check of the loop shows. The second row then overwrites that hash with an
    // unhashed password again.
    const QString hash = TPartyModePassword::StoredHash(*Glo()->Reg());
    EXPECT_TRUE(TPartyModePassword::IsHash(hash));
    EXPECT_TRUE(TPartyModePassword::Verify(QStringLiteral("old one"), hash));
    EXPECT_FALSE(TPartyModePassword::Verify(QStringLiteral("old on"), hash));
    EXPECT_EQ(Glo()->Reg()->ReadStringDef(key, QStringLiteral("pmp"), QString()), hash);
  }
}
