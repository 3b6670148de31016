// The options dialog's filename-to-tag page over the program's engine: the lists and modes read from the engine,
// written to its settings file (well-formed, read back by the settings' own reader) and handed to the engine again;
// a file that cannot be written raises.
#include "tageditor/fn2t/FilenameToTagOptions.h"

#include "common/TestSupport.h"
#include "foundation/Errors.h"
#include "shell/options/FilenameToTagSettings.h"
#include "services/fn2t/ZQFN2TClass.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class FilenameToTagOptions : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FBefore = TZQFN2TClass::GetInstance().TemplateFile();
    FFile = MakeTempDir(QStringLiteral("fn2toptions")) + QStringLiteral("/FilenameToTagSettings.xml");
    WriteAll(FFile, TZQFN2TSettings::Defaults().ToText(0));
    TZQFN2TClass::GetInstance().LoadTemplateFile(FFile);
    RegisterFilenameToTagOptions();
  }
  void TearDown() override
  {
    SetFilenameToTagSettings(nullptr);
    if (!FBefore.isEmpty())
      TZQFN2TClass::GetInstance().LoadTemplateFile(FBefore);
  }
  QString FBefore, FFile;
};

} // namespace

TEST_F(FilenameToTagOptions, ListsGoToTheEnginesFileAndBack)
{
  IFilenameToTagSettings *owner = FilenameToTagSettings();
  ASSERT_TRUE(owner);
  const TZQFN2TSettings defaults = TZQFN2TSettings::Defaults();
  TFilenameToTagLists lists = owner->Lists();
  EXPECT_EQ(lists.RemoveList, defaults.RemoveList);
  EXPECT_EQ(lists.ReplaceList.size(), qsizetype(defaults.ReplaceList.size()));

  lists.FullPathParsing = true;
  lists.GreedyMode = true;
  lists.RemoveList = {QStringLiteral("[www]"), QStringLiteral("<&>")};
  lists.RemoveEndList = {QStringLiteral(" (live)")};
  lists.ReplaceList = {qMakePair(QStringLiteral("_"), QStringLiteral(" ")), qMakePair(QStringLiteral("%20"), QStringLiteral(" "))};
  lists.UserTemplates = {QStringLiteral("%art - %tit")};
  owner->SetLists(lists);
  if (HaveProgram(QStringLiteral("xmllint"))) {
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), FFile}), 0);
  }
  TZQFN2TSettings read;
  ASSERT_TRUE(read.LoadFromFile(FFile));
  EXPECT_EQ(read.FullPathParsing, 1);
  EXPECT_TRUE(read.GreedyMode);
  EXPECT_EQ(read.RemoveList, lists.RemoveList);
  EXPECT_EQ(read.RemoveEndList, lists.RemoveEndList);
  EXPECT_EQ(read.ReplaceList, (std::vector<TFN2TReplacementItem>{{QStringLiteral("_"), QStringLiteral(" ")},
                                                                  {QStringLiteral("%20"), QStringLiteral(" ")}}));
  EXPECT_EQ(read.UserDefinedTemplatesList, lists.UserTemplates);
  EXPECT_EQ(owner->Lists(), lists) << "the engine has the file again";

  // A settings file below a plain file cannot be written: the save raises, nothing is said to have been kept.
  const QString plain = MakeTempDir(QStringLiteral("fn2tplain")) + QStringLiteral("/plain");
  WriteAll(plain, "not a folder");
  TZQFN2TClass::GetInstance().LoadTemplateFile(plain + QStringLiteral("/FilenameToTagSettings.xml"));
  EXPECT_THROW(owner->SetLists(lists), EFileError);
}
