#include "core/helpers/ExtractArtists.h"
#include "core/helpers/ExtractArtistsListHandler.h"

#include "foundation/Errors.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class ExtractArtists : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FDir = test::MakeTempDir();
    Rules().LoadFromFile(FDir + u"/ExtractArtists.xml"_qs);
  }
  static TExtractArtistsListHandler &Rules() { return TExtractArtistsListHandler::GetInstance(); }
  static QStringList Aside(const QString &dir)
  {
    return QDir(dir).entryList({u"ExtractArtists.xml.broken-*"_qs}, QDir::Files);
  }
  QString FDir;
};

TEST_F(ExtractArtists, SplitsByTheDefaultRules)
{
  const struct
  {
    const char16_t *Text;
    QStringList Artists, Commands;
    const char16_t *Full, *ForSave;
  } cases[] = {
      {u"A ft B", {u"A"_qs, u"B"_qs}, {u""_qs, u"feat."_qs}, u"A feat. B", u"|A|feat.|B|"},
      {u"A Feat. B & C", {u"A"_qs, u"B"_qs, u"C"_qs}, {u""_qs, u"feat."_qs, u"&"_qs}, u"A feat. B & C",
       u"|A|feat.|B|&|C|"},
      {u"Earth, Wind & Fire", {}, {}, u"", u""},
      {u"earth, wind & fire", {}, {}, u"", u""},
      {u"Earth, Wind & Fire ft X", {u"Earth, Wind & Fire"_qs, u"X"_qs}, {u""_qs, u"feat."_qs},
       u"Earth, Wind & Fire feat. X", u"|Earth, Wind & Fire|feat.|X|"},
      {u"A, B ft C", {u"A"_qs, u"B"_qs, u"C"_qs}, {u""_qs, u","_qs, u"feat."_qs}, u"A , B feat. C",
       u"|A|,|B|feat.|C|"},
      {u"A ft B/C", {u"A"_qs, u"B"_qs, u"C"_qs}, {u""_qs, u"/"_qs, u"/"_qs}, u"A / B / C", u"|A|/|B|/|C|"},
      {u"ft B", {u""_qs, u"B"_qs}, {u""_qs, u"feat."_qs}, u"feat. B", u"||feat.|B|"},
      {u"A remixed by B", {u"A remixed by B"_qs}, {u""_qs}, u"A remixed by B", u"|A remixed by B|"},
      {u"Simon And Garfunkel + Friends", {u"Simon"_qs, u"Garfunkel"_qs, u"Friends"_qs},
       {u""_qs, u"and"_qs, u"and"_qs}, u"Simon and Garfunkel and Friends", u"|Simon|and|Garfunkel|and|Friends|"},
      {u"  Solo  Artist ", {u"Solo Artist"_qs}, {u""_qs}, u"Solo Artist", u"|Solo Artist|"},
      {u"DJ A vs. DJ B pres C", {u"DJ A"_qs, u"DJ B"_qs, u"C"_qs}, {u""_qs, u"vs."_qs, u"presents"_qs},
       u"DJ A vs. DJ B presents C", u"|DJ A|vs.|DJ B|presents|C|"},
  };
  for (const auto &c : cases) {
    const TExtractArtistsClass split(QString::fromUtf16(c.Text));
    SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
    EXPECT_EQ(split.ArtistList(), c.Artists);
    EXPECT_EQ(split.CommandList(), c.Commands);
    EXPECT_EQ(split.FullString(), QString::fromUtf16(c.Full));
    EXPECT_EQ(split.FullStringForSave(), QString::fromUtf16(c.ForSave));
    EXPECT_EQ(split.HasMultipleArtists(), c.Artists.size() > 1);
  }
}

TEST_F(ExtractArtists, RuleLookups)
{
  EXPECT_EQ(Rules().Count(), 24);
  EXPECT_EQ(Rules().ExcludeCount(), 3);
  EXPECT_TRUE(Rules().IsCommand(u"FEATURING"_qs));
  EXPECT_FALSE(Rules().IsCommand(u"remixed"_qs));
  EXPECT_EQ(Rules().GetProperCommandString(u"Pres."_qs), u"presents"_qs);
  EXPECT_EQ(Rules().GetProperCommandString(u"nope"_qs), u"nope"_qs);
  EXPECT_TRUE(Rules().IsExcluded(u"JAM & SPOON"_qs));
  EXPECT_TRUE(Rules().EntryExists(u"+"_qs, u"AND"_qs));
  EXPECT_FALSE(Rules().EntryExists(u"+"_qs, u"&"_qs));
}

TEST_F(ExtractArtists, FileIsCreatedWellFormedAndReadBack)
{
  const QString file = FDir + u"/ExtractArtists.xml"_qs;
  ASSERT_TRUE(QFileInfo::exists(file));
  const QByteArray bytes = test::ReadAll(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<xmldata id=\"ExtractArtists2\">"));

  // User rules with characters that need escaping survive a save and a load exactly.
  Rules().Clear();
  Rules().AddEntry(u"x<&>\"y'"_qs, u"\u00e9\U0001F3B5"_qs);
  Rules().AddExcludeCommand(u"AC/DC & \u00c9milie ]]> <b>"_qs);
  Rules().SaveToFile(file);
  if (test::HaveProgram(u"xmllint"_qs)) {
    EXPECT_EQ(test::RunProgram(u"xmllint"_qs, {u"--noout"_qs, file}), 0);
  }
  Rules().Clear();
  Rules().LoadFromFile(file);
  ASSERT_EQ(Rules().Count(), 6); // the user's rule and the five that are always there
  EXPECT_EQ(Rules().GetItem(0).Original, u"x<&>\"y'"_qs);
  EXPECT_EQ(Rules().GetItem(0).Replacement, u"\u00e9\U0001F3B5"_qs);
  EXPECT_EQ(Rules().GetItem(5).Original, u"und"_qs);
  ASSERT_EQ(Rules().ExcludeCount(), 1);
  EXPECT_EQ(Rules().GetExcludeCommand(0), u"AC/DC & \u00c9milie ]]> <b>"_qs);
  // Every load writes the file back, the always-present rules included.
  EXPECT_TRUE(test::ReadAll(file).contains("<original>presenting</original>"));
  EXPECT_TRUE(Aside(FDir).isEmpty());
}

TEST_F(ExtractArtists, UnusableFilesAreKeptAsideBeforeTheDefaults)
{
  const QString file = FDir + u"/ExtractArtists.xml"_qs;
  const QByteArray cases[] = {
      "<?xml version=\"1.0\"?><xmldata id=\"ExtractArtists2\"><items><item>", // cut short
      "<?xml version=\"1.0\"?><xmldata id=\"ExtractArtists\"><items/></xmldata>", // older kind
      "",
  };
  int kept = 0;
  for (const QByteArray &content : cases) {
    test::WriteAll(file, content);
    Rules().Clear();
    Rules().LoadFromFile(file);
    EXPECT_EQ(Rules().Count(), 24) << content.constData();
    EXPECT_EQ(Rules().ExcludeCount(), 3);
    const QStringList aside = Aside(FDir);
    ASSERT_EQ(aside.size(), 1) << content.constData();
    EXPECT_EQ(test::ReadAll(FDir + u"/"_qs + aside.first()), content);
    QFile::remove(FDir + u"/"_qs + aside.first());
    ++kept;
  }
  EXPECT_EQ(kept, 3);

  // A right file without its lists reads them as empty.
  test::WriteAll(file, "<?xml version=\"1.0\"?><xmldata id=\"ExtractArtists2\"/>");
  Rules().LoadFromFile(file);
  EXPECT_EQ(Rules().Count(), 5);
  EXPECT_EQ(Rules().ExcludeCount(), 0);
}

TEST_F(ExtractArtists, SavingIntoAFolderThatCannotBeWrittenRaises)
{
  // A missing folder is made; one that cannot be (a file stands in its place) fails the save.
  test::WriteAll(FDir + u"/file"_qs, "x");
  EXPECT_THROW(Rules().SaveToFile(FDir + u"/file/folder/ExtractArtists.xml"_qs), EFileError);
  Rules().SaveToFile(FDir + u"/new/folder/ExtractArtists.xml"_qs);
  EXPECT_TRUE(QFileInfo::exists(FDir + u"/new/folder/ExtractArtists.xml"_qs));
  EXPECT_EQ(Rules().Count(), 24);
  EXPECT_TRUE(TExtractArtistsListHandler::BaseFilename().endsWith(u"/ExtractArtists.xml"_qs));
}

} // namespace
} // namespace tavrin
