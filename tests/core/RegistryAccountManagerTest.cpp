/*
 * Checks how the settings a user has are filled from the machine-wide copy. Install writes that
 * copy into the local machine hive, SetUser prepares the user's own hive, ValidateCurrentAccount
 * merges the two, and User reads the result back as text. ValidateCurrentAccount returns true for
 * an account it treats as new and false for one that already has an install folder. Error boxes go
 * to a recorder instead of the screen, so a test can check them as well.
 */
#include "core/global/CoreWindows.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/RegistryAccountManager.h"

#include "core/RegTavrinTestFixture.h"

#include <QDir>
#include <QFile>

namespace tavrin {
namespace {

const QString Maker = QStringLiteral("\\Software\\Corvalenti Software");
// Worked out during static initialisation, before any SetUp runs, so the key paths cannot depend
// on the folders of a single test.
const QString kPrefsKey = TRegTavrin::KeyPath(QStringLiteral("Preferences"));
const QString PathsKey = TRegTavrin::KeyPath(QStringLiteral("Preferences\\Paths"));

// The error boxes the store would show, kept.
class TAccountBoxRecorder : public TCoreWindows
{
public:
  explicit TAccountBoxRecorder(QStringList &ABoxes) : FBoxes(ABoxes) {}
  void ShowErrorBox(const QString &text) override { FBoxes << text; }

private:
  // Refers to the fixture's list, so the recorder must be taken out before the fixture is
  // destroyed; TearDown does that.
  QStringList &FBoxes;
};

class RegistryAccountManagerTest : public test::StoreTest
{
protected:
  void SetUp() override
  {
    // Must come first, because FMachineFolder is built from the FDir it sets.
    StoreTest::SetUp();
    // Needed because one test calls SetUp again for each of its cases and would otherwise carry
    // boxes over.
    FBoxes.clear();
    SetCoreWindows(std::make_unique<TAccountBoxRecorder>(FBoxes));
    FMachineFolder = FDir + QStringLiteral("/machine db");
    // The folder has to exist on disk, since a path value is judged by whether its folder is
    // there.
    QDir().mkpath(FMachineFolder);
  }
  void TearDown() override { SetCoreWindows(nullptr); }

  // The machine-wide copy as an installation leaves it.
  void Install(const QString &installDir)
  {
    TRegistry m(HKEY_LOCAL_MACHINE);
    m.OpenKey(Maker, true);
    m.WriteString(QStringLiteral("InstallDir"), installDir);
    m.OpenKey(kPrefsKey, true);
    m.WriteString(QStringLiteral("Language File"), FMachineFolder);
    m.WriteInteger(QStringLiteral("Last View"), 5);
    // Stored unexpanded and with its own type; the copy must keep both.
    m.WriteExpandString(QStringLiteral("Home"), QStringLiteral("%HOME%"));
    m.WriteBinaryData(QStringLiteral("DatabasePassword"), QByteArray("xyz"));
    m.WriteFloat(QStringLiteral("NextUpdateCheck"), 1.0);
    m.OpenKey(PathsKey, true);
    m.WriteString(QStringLiteral("Recent Database"), FMachineFolder);
    m.WriteString(QStringLiteral("Other Folder"), FMachineFolder);
  }
  static QString User(const QString &key, const QString &name)
  {
    TRegistry u;
    // A missing key and a missing value give the same marker, which keeps them apart from a value
    // that holds empty text.
    if (!u.OpenKeyReadOnly(key) || !u.ValueExists(name))
      return QStringLiteral("<missing>");
    switch (u.GetDataType(name)) {
    case rdInteger:
      return QString::number(u.ReadInteger(name));
    case rdBinary:
      return QStringLiteral("<binary>");
    default:
      return u.ReadString(name);
    }
  }
  static void SetUser(const QString &key, const QString &name, const QString &value)
  {
    TRegistry u;
    u.OpenKey(key, true);
    u.WriteString(name, value);
  }

  QString FMachineFolder;
  QStringList FBoxes;
};

TEST_F(RegistryAccountManagerTest, NewUserGetsTextAndNumbersOnly)
{
  EXPECT_FALSE(TRegistryAccountManager::MainKeyExists());
  Install(QStringLiteral("/opt/tavrin"));
  EXPECT_TRUE(TRegistryAccountManager::MainKeyExists());
  EXPECT_TRUE(TRegistryAccountManager::ValidateCurrentAccount());
  EXPECT_EQ(User(kPrefsKey, QStringLiteral("Language File")), FMachineFolder);
  EXPECT_EQ(User(kPrefsKey, QStringLiteral("Last View")), QStringLiteral("5"));
  EXPECT_EQ(User(kPrefsKey, QStringLiteral("Home")), QStringLiteral("%HOME%"));
  TRegistry u;
  u.OpenKeyReadOnly(kPrefsKey);
  EXPECT_EQ(u.GetDataType(QStringLiteral("Home")), rdExpandString);
  // Binary and floating-point values stay behind in the machine hive, while text, expandable text
  // and integers are copied.
  EXPECT_EQ(User(kPrefsKey, QStringLiteral("DatabasePassword")), QStringLiteral("<missing>"));
  EXPECT_EQ(User(kPrefsKey, QStringLiteral("NextUpdateCheck")), QStringLiteral("<missing>"));
  EXPECT_EQ(User(PathsKey, QStringLiteral("Other Folder")), FMachineFolder);
  // Only the product key is copied; the maker's key is the user's own.
  EXPECT_EQ(User(Maker, QStringLiteral("InstallDir")), QStringLiteral("<missing>"));
  EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(RegistryAccountManagerTest, WhatTheUserHasStaysUnlessItIsAPathGoneOrMoved)
{
  const QString userFolder = FDir + QStringLiteral("/user db");
  QDir().mkpath(userFolder);
  // The machine's folder replaces the user's when the install folders differ, even if the user's
  // folder exists, or when the user's folder is missing or empty.
  const struct {
    const char *what;
    QString userInstall;
    QString recentDatabase; // a path value
    bool machineWins;
  } cases[] = {
      {"same installation", QStringLiteral("/opt/tavrin"), userFolder, false},
      {"program moved", QStringLiteral("/usr/local/tavrin"), userFolder, true},
      {"folder deleted", QStringLiteral("/opt/tavrin"), userFolder + QStringLiteral("/deleted"), true},
      {"empty path", QStringLiteral("/opt/tavrin"), QString(), true},
  };
  for (const auto &c : cases) {
    // Starts each case with new hives and a new FMachineFolder; userFolder keeps the path made
    // before the loop.
    SetUp();
    Install(QStringLiteral("/opt/tavrin"));
    SetUser(Maker, QStringLiteral("InstallDir"), c.userInstall);
    SetUser(PathsKey, QStringLiteral("Recent Database"), c.recentDatabase);
    SetUser(PathsKey, QStringLiteral("Other Folder"), userFolder); // not a path value: always kept
    // Text where the machine has the integer 5: the user's value stays although its type differs.
    SetUser(kPrefsKey, QStringLiteral("Last View"), QStringLiteral("mine"));
    EXPECT_FALSE(TRegistryAccountManager::ValidateCurrentAccount()) << c.what;
    EXPECT_EQ(User(PathsKey, QStringLiteral("Recent Database")), c.machineWins ? FMachineFolder : c.recentDatabase)
        << c.what;
    EXPECT_EQ(User(PathsKey, QStringLiteral("Other Folder")), userFolder) << c.what;
    EXPECT_EQ(User(kPrefsKey, QStringLiteral("Last View")), QStringLiteral("mine")) << c.what;
    EXPECT_EQ(User(kPrefsKey, QStringLiteral("Language File")), FMachineFolder) << c.what; // was missing
  }
}

TEST_F(RegistryAccountManagerTest, MakerKeyWithoutInstallDirCountsAsNew)
{
  Install(QStringLiteral("/opt/tavrin"));
  // The key alone does not make an existing user; the InstallDir value in it decides.
  TRegistry().CreateKey(Maker);
  EXPECT_TRUE(TRegistryAccountManager::ValidateCurrentAccount());
  EXPECT_EQ(User(Maker, QStringLiteral("InstallDir")), QStringLiteral("c:\\"));
}

TEST_F(RegistryAccountManagerTest, MissingMachineKeyIsReportedAndNothingCopied)
{
  // The result is still true, as for a new user, so the box is the one sign that there was nothing
  // to copy from.
  EXPECT_TRUE(TRegistryAccountManager::ValidateCurrentAccount());
  ASSERT_EQ(FBoxes.size(), 1);
  EXPECT_TRUE(FBoxes.first().endsWith(QStringLiteral("Tavrin 7 does not exist.")));
}

TEST(RegistryAccountManagerPaths, PathValuesCompareLoosely)
{
  // Letter case, a leading backslash and doubled backslashes make no difference, but the whole
  // path counts: RENW is a path value under Preferences\Paths and not directly under Preferences.
  const struct {
    const char *path;
    bool isPath;
  } cases[] = {
      {"Software\\Corvalenti Software\\Tavrin 7\\Preferences\\Paths\\RENW", true},
      {"\\SOFTWARE\\corvalenti software\\Tavrin 7\\\\Preferences\\Cache\\path", true},
      {"Software\\Corvalenti Software\\Tavrin 7\\Wizards\\FN2T\\Template Path", true},
      {"Software\\Corvalenti Software\\Tavrin 7\\Preferences\\Paths\\Temporary", false},
      {"Software\\Corvalenti Software\\Tavrin 7\\Preferences\\RENW", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TRegistryAccountManager::CheckIfPathValue(QString::fromLatin1(c.path)), c.isPath) << c.path;
  EXPECT_FALSE(TRegistryAccountManager::CheckIfPathExist(QString()));
  EXPECT_TRUE(TRegistryAccountManager::CheckIfPathExist(QDir::tempPath()));
}

} // namespace
} // namespace tavrin
