#include "services/fn2t/FN2TStartupEngine.h"
#include "services/fn2t/ZQFN2TClass.h"

#include "common/TestSupport.h"
#include "core/global/StartupManager.h"
#include "foundation/Journal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class TFN2TTestStartupServices : public TStartupServices
{
public:
  // Hands out the address of a member, so the pointer is valid as long as these services are
  // installed.
  TFN2TSettingsEngine *FN2TEngine() override { return &Engine; }
  TFN2TStartupEngine Engine;
};

class FN2TStartupTest : public ::testing::Test
{
protected:
  void SetUp() override { SetStartupServices(std::make_unique<TFN2TTestStartupServices>()); }
  // Passing null removes the services, and with them the engine that the pointer refers to.
  void TearDown() override { SetStartupServices(nullptr); }
  QTemporaryDir Dir;
  QString File(const char *name) const { return QDir(Dir.path()).filePath(QLatin1String(name)); }
};

TEST_F(FN2TStartupTest, FirstStartWritesTheDefaultsAndLoadsThem)
{
  TStartupManager::PrepareFN2TSettings(Dir.path());
  EXPECT_EQ(test::ReadAll(File("FilenameToTagSettings.xml")), TZQFN2TSettings::Defaults().ToText(0));
  EXPECT_EQ(TZQFN2TClass::GetInstance().Settings(), TZQFN2TSettings::Defaults());
  EXPECT_EQ(TZQFN2TClass::GetInstance().TemplateFile(), File("FilenameToTagSettings.xml"));
  // The next start loads the user's file as it stands.
  TZQFN2TClass::GetInstance().Settings().RemoveList = {QStringLiteral("mine")};
  // Saved without a reload, so the file now differs from the defaults. A second start that wrote
  // them again would lose "mine".
  TZQFN2TClass::GetInstance().SaveTemplateFile(false);
  TStartupManager::PrepareFN2TSettings(Dir.path());
  EXPECT_EQ(TZQFN2TClass::GetInstance().Settings().RemoveList, QStringList{QStringLiteral("mine")});
}

TEST_F(FN2TStartupTest, OldFileIsConvertedOnceAndRemoved)
{
  test::WriteAll(File("fn2tsettings.xml"), "<template><options>"
                                           "<option name=\"FN2T User Defined Template\">%tit (%rly)</option>"
                                           "</options></template>");
  // Clears what an earlier test may have left in the shared object, so the template found below
  // must come from the conversion.
  TZQFN2TClass::GetInstance().Settings() = TZQFN2TSettings();
  TStartupManager::PrepareFN2TSettings(Dir.path());
  EXPECT_FALSE(QFile::exists(File("fn2tsettings.xml")));
  EXPECT_EQ(TZQFN2TClass::GetInstance().Settings().UserDefinedTemplatesList,
            QStringList{QStringLiteral("%tit (%rly)")});
  // Reads the new file through a separate object, because the old one is gone and this is now the
  // only copy on disk.
  EXPECT_EQ(TZQFN2TClass(File("FilenameToTagSettings.xml")).Settings().UserDefinedTemplatesList,
            QStringList{QStringLiteral("%tit (%rly)")});
  // The engine parses with the converted template.
  EXPECT_EQ(TZQFN2TClass::GetInstance()
                .GetResultSet(QStringLiteral("/m/Song (1999).mp3"))
                .ValueOfCode(QStringLiteral("%rly")),
            QStringLiteral("1999"));
}

} // namespace
} // namespace tavrin
