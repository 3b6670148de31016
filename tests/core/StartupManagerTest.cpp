/*
 * Checks what the program does with its files at start-up: copying default templates, preparing
 * the filename-to-tag settings, converting the old database and probing components. The fixture
 * registers a test double of the services, and each test sets how its engine, converter and probes
 * behave before it calls TStartupManager. The outcome is then read from the files on disk, because
 * the main rule is that a file the user may have changed is kept under another name and not lost.
 */
#include "core/global/StartupManager.h"

#include "common/TestSupport.h"
#include "foundation/Errors.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace tavrin {
namespace {

using test::MakeTempDir;
using test::ReadAll;
using test::WriteAll;

// Call it after the last write to the file, since writing sets the time anew. A failed ASSERT here
// ends this helper but not the test that called it.
void SetTime(const QString &file, const QDateTime &when)
{
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList AsideCopies(const QString &folder, const QString &name)
{
  // The kept name is the old one with ".user-" and a varying ending, so tests count matches
  // instead of naming the file.
  return QDir(folder).entryList({name + QStringLiteral(".user-*")}, QDir::Files);
}

// A filename-to-tag engine that records what it loaded; its conversion writes the settings file or, failing,
// leaves a partial one behind and raises.
class TRecordingFN2TEngine : public TFN2TSettingsEngine
{
public:
  bool ConversionFails = false;
  QByteArray Loaded;

  // Keeps the content as it was at this moment, which shows what the file held when it was loaded
  // and not what was written later.
  void Load(const QString &ASettingsFile) override { Loaded = ReadAll(ASettingsFile); }
  bool Convert(const QString &, const QString &ASettingsFile) override
  {
    if (ConversionFails) {
      // Leaves "half" behind before raising, so a caller that merely looked for the settings file
      // would load a broken one.
      WriteAll(ASettingsFile, "half");
      throw EFileError(QStringLiteral("broken"));
    }
    // Does not set Loaded; an empty Loaded after a conversion therefore shows that Load was not
    // called as well.
    WriteAll(ASettingsFile, "converted");
    return true;
  }
  QByteArray Defaults() const override { return "defaults"; }
};

// The start-up services a test sets up: the engine above, a legacy database converter that may fail, and
// component probes by name (a probe answering "throw" raises).
class TTestStartupServices : public TStartupServices
{
public:
  TRecordingFN2TEngine Engine;
  bool HasConverter = false;
  bool ConverterFails = false;
  std::map<QString, QString> Probes;

  TFN2TSettingsEngine *FN2TEngine() override { return &Engine; }
  bool ConvertStandardDB(const QString &) override
  {
    // ConverterFails has an effect only together with HasConverter. Raising means the conversion
    // failed, while false means there is no converter.
    if (HasConverter && ConverterFails)
      throw EFileError(QStringLiteral("cannot read"));
    return HasConverter;
  }
  std::optional<QString> ProbeComponent(const QString &AName) override
  {
    // Three kinds of answer: no entry gives nullopt, for a component that is not built; an empty
    // text means it works; other text, or an exception, means it failed.
    const auto probe = Probes.find(AName);
    if (probe == Probes.end())
      return std::nullopt;
    if (probe->second == QLatin1String("throw"))
      throw EFileError(QStringLiteral("missing"));
    return probe->second;
  }
};

class StartupManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FRoot = MakeTempDir(QStringLiteral("startup"));
    FSource = FRoot + QStringLiteral("/source");
    FTarget = FRoot + QStringLiteral("/target");
    FManifest = FRoot + QStringLiteral("/manifest");
    // Only the source side is made here; creating the target folders is left to VerifyTemplateSet.
    QDir().mkpath(FSource + QStringLiteral("/css"));
    auto services = std::make_unique<TTestStartupServices>();
    // Taken before the move, which leaves the unique_ptr empty. The pointer is good only while
    // these services stay registered.
    FServices = services.get();
    SetStartupServices(std::move(services));
  }
  void TearDown() override { SetStartupServices(nullptr); }

  // Passes the same manifest path each time, so a later call in a test can build on what an
  // earlier one recorded there.
  void Verify() { TStartupManager::VerifyTemplateSet(FSource, FTarget, {QStringLiteral("labeling.xsl")}, false, FManifest); }

  QString FRoot, FSource, FTarget, FManifest;
  TTestStartupServices *FServices = nullptr;
};

TEST_F(StartupManagerTest, DefaultTemplatesAreCopiedOnceAndAnEditedCopyIsKeptAside)
{
  // The times lie in the past so that each later default can be newer than the one before: v1 is
  // two days old, v2 one day, and v3 keeps the time it is written.
  const QDateTime old = QDateTime::currentDateTime().addDays(-2);
  WriteAll(FSource + QStringLiteral("/css/skin.css"), "v1");
  WriteAll(FSource + QStringLiteral("/LABELING.XSL"), "never copied");
  SetTime(FSource + QStringLiteral("/css/skin.css"), old);
  Verify();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/skin.css")), "v1");
  EXPECT_FALSE(QFileInfo::exists(FTarget + QStringLiteral("/LABELING.XSL"))) << "labeling.xsl in any case is skipped";

  // A newer default replaces the copy start-up made.
  WriteAll(FSource + QStringLiteral("/css/skin.css"), "v2");
  // Still a day in the past: a target stamped with the moment of copying would count as newer than
  // this default and would not be replaced.
  SetTime(FSource + QStringLiteral("/css/skin.css"), old.addDays(1));
  Verify();
  EXPECT_EQ(ReadAll(FTarget + QStringLiteral("/css/skin.css")), "v2");
  EXPECT_TRUE(AsideCopies(FTarget + QStringLiteral("/css"), QStringLiteral("skin.css")).isEmpty());

  // The user edits the copy; a newer default then keeps the user's file aside before it is copied.
  WriteAll(FTarget + QStringLiteral("/css/skin.css"), "mine");
  // The same time the v2 default had, so the edit differs from v2 by its content and not by a
  // later time.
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
  // The first pair spells out its type, from which the element type is deduced; the second can
  // then be plain braces. Equal times count as up to date, so a default must be strictly newer to
  // replace a target.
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
  // An existing settings file wins and the old file is not touched. Without one the old file is
  // converted, and if that raises, it is put aside and the defaults are loaded in place of the
  // partial "half". With neither file, the defaults are used.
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
    // The engine is shared by all cases, so the content loaded in the previous one must go first.
    FServices->Engine.Loaded.clear();
    FServices->Engine.ConversionFails = c.conversionFails; // a failing conversion may leave a partial file behind
    TStartupManager::PrepareFN2TSettings(folder);
    EXPECT_EQ(FServices->Engine.Loaded, QByteArray(c.loaded));
    EXPECT_EQ(QFileInfo::exists(old), c.oldRemains);
    EXPECT_EQ(AsideCopies(folder, QStringLiteral("fn2tsettings.xml")).size(), c.oldAside ? 1 : 0);
  }
}

TEST_F(StartupManagerTest, WithoutRegisteredServicesStartUpTouchesNoFile)
{
  // Takes out the fixture's services, so FServices must not be used in the rest of this test.
  SetStartupServices(nullptr);
  const QString folder = MakeTempDir(QStringLiteral("none")) + QLatin1Char('/');
  WriteAll(folder + QStringLiteral("fn2tsettings.xml"), "old");
  WriteAll(folder + QStringLiteral("systemdb2007.dat"), "legacy");
  TStartupManager::PrepareFN2TSettings(folder);
  TStartupManager::ConvertLegacyDatabase(folder);
  // entryList sorts by name, which fixes the order. The exact match also shows that no settings
  // file was made from defaults.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            QStringList({QStringLiteral("fn2tsettings.xml"), QStringLiteral("systemdb2007.dat")}));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("fn2tsettings.xml")), "old");
  // StartupServices() can still be called with nothing registered and then answers with empty
  // results.
  EXPECT_TRUE(StartupServices().TestDataAccess().isEmpty());
  EXPECT_EQ(StartupServices().CreateMainForm(), nullptr);
}

TEST_F(StartupManagerTest, AnEngineWithoutConverterLeavesTheOldFileAndLoadsTheDefaults)
{
  class TNoConverterEngine : public TRecordingFN2TEngine
  {
  public:
    // False says there is no converter, unlike an exception. The old file therefore stays under
    // its own name, where a later start can still find it.
    bool Convert(const QString &, const QString &) override { return false; }
  };
  class TServices : public TStartupServices
  {
  public:
    TNoConverterEngine Engine;
    TFN2TSettingsEngine *FN2TEngine() override { return &Engine; }
  };
  auto services = std::make_unique<TServices>();
  // The reference stays good after the move, because only the ownership changes and not the
  // object.
  TServices &s = *services;
  SetStartupServices(std::move(services));
  const QString folder = MakeTempDir(QStringLiteral("noconv"));
  WriteAll(folder + QStringLiteral("/fn2tsettings.xml"), "old");
  TStartupManager::PrepareFN2TSettings(folder);
  EXPECT_EQ(s.Engine.Loaded, "defaults");
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/fn2tsettings.xml")), "old");
  EXPECT_TRUE(AsideCopies(folder, QStringLiteral("fn2tsettings.xml")).isEmpty());
}

TEST_F(StartupManagerTest, TheLegacyDatabaseIsDeletedOnlyAfterItsConversion)
{
  // Each result of the converter leaves the old database in a different place: true renames it to
  // "(backup)", an exception puts it aside with ".user-", and false leaves it where it is.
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
    FServices->HasConverter = c.converter;
    FServices->ConverterFails = c.fails;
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
  // Starts as true to show that the call itself sets it to false when nothing failed.
  bool fatal = true;
  EXPECT_TRUE(TStartupManager::TestCOMObjects(errors, fatal));
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_FALSE(fatal);

  FServices->Probes[QStringLiteral("CoCorvalentiGenPUID")] = QStringLiteral("gone");
  EXPECT_FALSE(TStartupManager::TestCOMObjects(errors, fatal));
  EXPECT_EQ(errors, QStringLiteral("CoCorvalentiGenPUID\r\n"));
  EXPECT_FALSE(fatal);

  FServices->Probes[QStringLiteral("CoCorvalentiDBLibrary")] = QStringLiteral("throw");
  FServices->Probes[QStringLiteral("CoWMAManager")] = QString();
  EXPECT_FALSE(TStartupManager::TestCOMObjects(errors, fatal));
  // The list is written anew on each call: CoCorvalentiGenPUID, reported by the call before,
  // appears once. CoWMAManager answered with an empty text and is not listed.
  EXPECT_EQ(errors, QStringLiteral("CoCorvalentiDBLibrary\r\nCoCorvalentiGenPUID\r\n")) << "in the table's order";
  EXPECT_TRUE(fatal);
  // The flag picks the wording, whatever the list holds. Both phrases are matched literally, so a
  // change to the message needs the same change here.
  EXPECT_TRUE(ComponentFailureText(errors, true).contains(QStringLiteral("you will need to reinstall")));
  EXPECT_TRUE(ComponentFailureText(errors, false).contains(QStringLiteral("we recommend you to to reinstall")));
}

} // namespace
} // namespace tavrin
