#include "core/global/StartupManager.h"

#include "common/TestSupport.h"
#include "foundation/Errors.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin {
namespace {

using test::MakeTempDir;
using test::ReadAll;
using test::WriteAll;

void SetTime(const QString &file, const QDateTime &when)
{
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList AsideCopies(const QString &folder, const QString &name)
{
  return QDir(folder).entryList({name + QStringLiteral(".user-*")}, QDir::Files);
}

class StartupManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FRoot = MakeTempDir(QStringLiteral("startup"));
    FSource = FRoot + QStringLiteral("/source");
    FTarget = FRoot + QStringLiteral("/target");
    FManifest = FRoot + QStringLiteral("/manifest");
    QDir().mkpath(FSource + QStringLiteral("/css"));
  }
  void TearDown() override { StartupServices() = TStartupServices(); }

  void Verify() { TStartupManager::VerifyTemplateSet(FSource, FTarget, {QStringLiteral("labeling.xsl")}, false, FManifest); }

  QString FRoot, FSource, FTarget, FManifest;
};

TEST_F(StartupManagerTest, DefaultTemplatesAreCopiedOnceAndAnEditedCopyIsKeptAside)
{
  const QDateTime old = QDateTime::currentDateTime().addDays(-2);
  WriteAll(FSource + QStringLiteral("/css/skin.css"), "v1");
  WriteAll(FSource + QStringLiteral("/LABELING.XSL"), "never copied");
  SetTime(FSource + QStringLiteral("/css/skin.css"), old);
  Verify();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/skin.css")), "v1");
  EXPECT_FALSE(QFileInfo::exists(FTarget + QStringLiteral("/LABELING.XSL"))) << "labeling.xsl in any case is skipped";

  // A newer default replaces the copy start-up made.
  WriteAll(FSource + QStringLiteral("/css/skin.css"), "v2");
  SetTime(FSource + QStringLiteral("/css/skin.css"), old.addDays(1));
  Verify();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/skin.css")), "v2");
  EXPECT_TRUE(AsideCopies(FTarget + QStringLiteral("/css"), QStringLiteral("skin.css")).isEmpty());

  // The user edits the copy; a newer default then keeps the user's file aside before it is copied.
  WriteAll(FTarget + QStringLiteral("/css/skin.css"), "mine");
  SetTime(FTarget + QStringLiteral("/css/skin.css"), old.addDays(1));
  WriteAll(FSource + QStringLiteral("/css/skin.css"), "v3");
  Verify();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/skin.css")), "v3");
  const QStringList aside = AsideCopies(FTarget + QStringLiteral("/css"), QStringLiteral("skin.css"));
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/") + aside.first()), "mine");
}

TEST_F(StartupManagerTest, ATargetAsNewAsOrNewerThanTheDefaultIsLeftAlone)
{
  const QDateTime when = QDateTime::currentDateTime().addDays(-1);
  QDir().mkpath(FTarget);
  for (const auto &[what, targetTime] : {std::pair{"equal time", when}, {"newer target", when.addSecs(60)}}) {
    SCOPED_TRACE(what);
    WriteAll(FSource + QStringLiteral("/a.xsl"), "default");
    SetTime(FSource + QStringLiteral("/a.xsl"), when);
    WriteAll(FTarget + QStringLiteral("/a.xsl"), "user");
    SetTime(FTarget + QStringLiteral("/a.xsl"), targetTime);
    Verify();
    EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/a.xsl")), "user");
  }
}

TEST_F(StartupManagerTest, FilenameToTagSettingsAreLoadedConvertedOrMadeFromTheDefaults)
{
  const struct {
    const char *what;
    bool settings, old, conversionFails;
    const char *loaded; // content of the settings file when it was loaded
    bool oldRemains, oldAside;
  } cases[] = {
      {"settings file", true, true, false, "settings", true, false},
      {"old file converted", false, true, false, "", false, false}, // the conversion leaves it loaded
      {"conversion raised", false, true, true, "defaults", false, true},
      {"nothing yet", false, false, false, "defaults", false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = MakeTempDir(QStringLiteral("fn2t"));
    const QString settings = folder + QStringLiteral("/FilenameToTagSettings.xml");
    const QString old = folder + QStringLiteral("/fn2tsettings.xml");
    if (c.settings)
      WriteAll(settings, "settings");
    if (c.old)
      WriteAll(old, "old");
    QByteArray loaded;
    StartupServices().LoadFN2TSettings = [&](const QString &file) { loaded = ReadAll(file); };
    StartupServices().ConvertFN2TSettings = [&](const QString &, const QString &target) {
      if (c.conversionFails) {
        WriteAll(target, "half"); // a failing conversion may leave a partial file behind
        throw EFileError(QStringLiteral("broken"));
      }
      WriteAll(target, "converted");
    };
    StartupServices().FN2TDefaults = "defaults";
    TStartupManager::PrepareFN2TSettings(folder);
    EXPECT_EQ(loaded, QByteArray(c.loaded));
    EXPECT_EQ(QFileInfo::exists(old), c.oldRemains);
    EXPECT_EQ(AsideCopies(folder, QStringLiteral("fn2tsettings.xml")).size(), c.oldAside ? 1 : 0);
  }
}

TEST_F(StartupManagerTest, TheLegacyDatabaseIsDeletedOnlyAfterItsConversion)
{
  const struct {
    const char *what;
    bool converter, fails;
    bool fileRemains, backup, aside;
  } cases[] = {
      {"converted", true, false, false, true, false},
      {"conversion failed", true, true, false, false, true},
      {"no converter in this build", false, false, true, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString data = MakeTempDir(QStringLiteral("data")) + QLatin1Char('/');
    WriteAll(data + QStringLiteral("systemdb2007.dat"), "legacy");
    StartupServices().ConvertStandardDB = nullptr;
    if (c.converter)
      StartupServices().ConvertStandardDB = [&](const QString &) {
        if (c.fails)
          throw EFileError(QStringLiteral("cannot read"));
      };
    TStartupManager::ConvertLegacyDatabase(data);
    EXPECT_EQ(QFileInfo::exists(data + QStringLiteral("systemdb2007.dat")), c.fileRemains);
    EXPECT_EQ(QFileInfo::exists(data + QStringLiteral("(backup)systemdb2007.dat")), c.backup);
    EXPECT_EQ(AsideCopies(data, QStringLiteral("systemdb2007.dat")).size(), c.aside ? 1 : 0);
    if (c.backup) {
      EXPECT_EQ(ReadAll(data + QStringLiteral("(backup)systemdb2007.dat")), "legacy");
    }
  }
}

TEST_F(StartupManagerTest, ComponentsNotBuiltAreNoFailureAndOnlyThreeAreFatal)
{
  QString errors;
  bool fatal = true;
  EXPECT_TRUE(TStartupManager::TestCOMObjects(errors, fatal));
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_FALSE(fatal);

  StartupServices().ComponentProbes[QStringLiteral("CoCorvalentiGenPUID")] = [] { return QStringLiteral("gone"); };
  EXPECT_FALSE(TStartupManager::TestCOMObjects(errors, fatal));
  EXPECT_EQ(errors, QStringLiteral("CoCorvalentiGenPUID\r\n"));
  EXPECT_FALSE(fatal);

  StartupServices().ComponentProbes[QStringLiteral("CoCorvalentiDBLibrary")] = []() -> QString {
    throw EFileError(QStringLiteral("missing"));
  };
  StartupServices().ComponentProbes[QStringLiteral("CoWMAManager")] = [] { return QString(); };
  EXPECT_FALSE(TStartupManager::TestCOMObjects(errors, fatal));
  EXPECT_EQ(errors, QStringLiteral("CoCorvalentiDBLibrary\r\nCoCorvalentiGenPUID\r\n")) << "in the table's order";
  EXPECT_TRUE(fatal);
  EXPECT_TRUE(ComponentFailureText(errors, true).contains(QStringLiteral("you will need to reinstall")));
  EXPECT_TRUE(ComponentFailureText(errors, false).contains(QStringLiteral("we recommend you to to reinstall")));
}

} // namespace
} // namespace tavrin
