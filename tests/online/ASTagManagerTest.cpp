/*
 * Runs TASTagManager against a tag file in a temporary folder, checking what loading makes of its
 * content, what saving writes and when saving writes nothing. SaveToFile takes no path and writes
 * to the one last given to LoadFromFile, so the tests load first, even when no file exists yet.
 */
#include "services/online/lastfm/ASTagManager.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class ASTagManagerTest : public ::testing::Test
{
protected:
  QString File = test::MakeTempDir(QStringLiteral("astags")) + QStringLiteral("/ASTags.xml");
};

TEST_F(ASTagManagerTest, TheFileDecidesTheList)
{
  struct Case
  {
    const char *Name;
    std::optional<QByteArray> Content;  // none: no file
    QStringList Tags;
  };
  // Only a missing file gives the four defaults; broken XML gives an empty list. Of "rock" and
  // "Rock" the first spelling stays, and the kept leading spaces sort "  jazz" before "Ambient".
  const QList<Case> cases = {
      {"no file", std::nullopt, {"Dance", "Pop", "Rock", "Techno"}},
      {"a root without children", "<tags/>", {}},
      {"any root, sorted, one of each",
       "<x><tag><![CDATA[rock]]></tag><a>Ambient</a><tag>Rock</tag><tag>  jazz</tag></x>", {"  jazz", "Ambient", "rock"}},
      {"an older file in ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<tags>\r\n<tag><![CDATA[Caf\xe9]]></tag>\r\n</tags>",
       {QStringLiteral("Caf\u00e9")}},
      {"not XML", "<tags><tag>", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(File);
    if (c.Content)
      test::WriteAll(File, *c.Content);
    TASTagManager tags({});
    tags.LoadFromFile(File);
    EXPECT_EQ(tags.TagList(), c.Tags);
  }
}

TEST_F(ASTagManagerTest, TagsRoundTripInUtf8AndTheListIgnoresCase)
{
  TASTagManager tags({QStringLiteral("tavrin")});
  tags.LoadFromFile(File);  // the defaults
  // Refused because the default "Rock" differs only in case.
  EXPECT_FALSE(tags.Add(QStringLiteral("rock")));
  EXPECT_TRUE(tags.Add(QStringLiteral("  chill")));
  EXPECT_TRUE(tags.Add(QStringLiteral("\u043f\u043e\u0441\u0442-\u0440\u043e\u043a")));
  // "]]>" would end a CDATA section early, so this tag shows that the writer copes with it.
  EXPECT_TRUE(tags.Add(QStringLiteral("a]]>b & <c>")));
  tags.SaveToFile();
  const QByteArray bytes = test::ReadAll(File);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<tags>\r\n"));
  EXPECT_TRUE(bytes.contains("<tag><![CDATA[Rock]]></tag>\r\n"));
  QByteArray err;
  EXPECT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File}, nullptr, &err), 0)
      << err.toStdString();

  TASTagManager read({});
  read.LoadFromFile(File);
  EXPECT_EQ(read.TagList(), tags.TagList());
  EXPECT_TRUE(read.TagList().contains(QStringLiteral("a]]>b & <c>")));
  EXPECT_EQ(read.TagList().first(), QStringLiteral("  chill"));
  // Four defaults plus the three accepted tags; the refused "rock" adds none.
  EXPECT_EQ(read.TagList().size(), 7);

  // Replaces all seven tags; the trailing line break adds no empty one.
  read.SetContent(QStringLiteral("b\r\nA\r\na\r\n"));
  EXPECT_EQ(read.TagList(), QStringList({"A", "b"}));
}

TEST_F(ASTagManagerTest, StartedWithRegserverTheFileIsNotWritten)
{
  // The switch counts with either prefix and in either case.
  for (const char *sw : {"/regserver", "-REGSERVER"}) {
    TASTagManager tags({QStringLiteral("tavrin"), QString::fromLatin1(sw)});
    tags.LoadFromFile(File);
    tags.SaveToFile();
    EXPECT_FALSE(QFile::exists(File)) << sw;
  }
}

} // namespace
} // namespace tavrin
