// The play-queue columns file: completion with the default set, odd ids and visibility texts, what is written
// (read back by xmllint) and a damaged file.

#include "playlists/nowplaying/ActivePlaylistColumnManager.h"

#include "core/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace test;

// Puts the body between a valid head and tail without escaping it, so a caller can pass damaged
// XML. Each call writes into a new temporary folder.
QString APColumnsFile(const QByteArray &ABody)
{
  const QString file = MakeTempDir(QStringLiteral("apcolumns")) + QStringLiteral("/apcolumns.xml");
  WriteAll(file, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Active Playlist Columns\">\r\n"
                 "<columns>\r\n" + ABody + "</columns>\r\n</xmldata>\r\n");
  return file;
}

// Flattens each column to "name|id|width|visible", such as "Title|1|300|1", so one comparison
// covers the contents and the order of the whole list.
QStringList APColumnRows(const TActivePlaylistColumnManager &AManager)
{
  QStringList rows;
  for (const TAPColumn &c : AManager.Columns())
    rows << QStringLiteral("%1|%2|%3|%4").arg(c.Name).arg(c.id).arg(c.width).arg(c.visible ? 1 : 0);
  return rows;
}

// The two columns from the file stay in front in the file's order, with their own width and
// visibility. The eleven missing ones follow, which makes 13.
TEST(APColumns, AFileWithArtistAndTitleIsCompletedInDefaultOrder)
{
  TActivePlaylistColumnManager m;
  m.LoadFromFile(APColumnsFile("<column name=\"Title\" id=\"1\" width=\"300\" visible=\"-1\"/>\r\n"
                               "<column name=\"Artist\" id=\"0\" width=\"20\" visible=\"0\"/>\r\n"));
  EXPECT_EQ(APColumnRows(m),
            (QStringList{"Title|1|300|1", "Artist|0|20|0", "Rating|2|80|1", "Length|3|59|1", "Album|5|235|1",
                         "Genre|6|89|1", "Filename|7|102|0", "BPM|4|43|0", "Rel. Year|8|60|1", "Rec. Year|9|60|0",
                         "Popularity|10|100|0", "Mood|11|100|0", "Situation|12|100|0"}));
}

// Of the visibility texts tried here, "-1" alone shows a column; "1", "true" and a missing
// attribute hide it. An unreadable width becomes -1 and a missing one 0, while a missing id
// becomes -1. Columns with unknown ids are kept, but replace no default.
TEST(APColumns, OddIdsVisibilityTextsAndMissingAttributes)
{
  TActivePlaylistColumnManager m;
  m.LoadFromFile(APColumnsFile("<column name=\"Own &amp; Odd\" id=\"20\" width=\"70\" visible=\"-1\"/>\r\n"
                               "<column name=\"Artist\" id=\"0\" width=\"1\" visible=\"1\"/>\r\n"
                               "<column name=\"Title\" id=\"1\" width=\"2\" visible=\"true\"/>\r\n"
                               "<column name=\"Genre\" id=\"6\" width=\"wide\"/>\r\n"
                               "<column/>\r\n"));
  const QStringList rows = APColumnRows(m);
  ASSERT_GE(rows.size(), 5);
  EXPECT_EQ(rows.mid(0, 5), (QStringList{"Own & Odd|20|70|1", "Artist|0|1|0", "Title|1|2|0", "Genre|6|-1|0", "|-1|0|0"}));
  EXPECT_EQ(rows.size(), 5 + 10); // Genre was in the file: ten defaults are added
  // Id 20 has no built-in caption, so the name in the file is all there is to show for it.
  EXPECT_EQ(TActivePlaylistColumnManager::NativeCaption(20), QString());
}

// An empty body stands for a file that does not exist; the other body breaks off inside a tag.
// Both must load as the 13 defaults.
TEST(APColumns, DamagedOrMissingFilesGiveTheDefaultsWithoutRewriting)
{
  for (const QByteArray &body : {QByteArray("<column name=\"Artist\" id=\"0\""), QByteArray()}) {
    SCOPED_TRACE(body.constData());
    const QString file = body.isEmpty() ? MakeTempDir(QStringLiteral("nofile")) + QStringLiteral("/apcolumns.xml")
                                        : APColumnsFile(body);
    const QByteArray before = body.isEmpty() ? QByteArray() : ReadAll(file);
    TActivePlaylistColumnManager m;
    m.LoadFromFile(file);
    EXPECT_EQ(m.Count(), 13);
    EXPECT_EQ(m.Columns().front().Name, QStringLiteral("Artist"));
    // Loading must neither create the missing file nor remove the damaged one.
    EXPECT_EQ(QFile::exists(file), !body.isEmpty());
    if (!body.isEmpty()) {
      EXPECT_EQ(ReadAll(file), before);
    }
  }
}

TEST(APColumns, WrittenFileIsWellFormedAndNeverHoldsTheNumberColumn)
{
  const QString file = MakeTempDir(QStringLiteral("apwrite")) + QStringLiteral("/apcolumns.xml");
  TActivePlaylistColumnManager m;
  m.AddColumn(QStringLiteral("#"), 50, false, true, TActivePlaylistColumnManager::NumberColumnID);
  // The name holds characters that XML reserves, so the file is well formed only if the writer
  // escapes them.
  m.AddColumn(QStringLiteral("<Mine> & \"yours\""), 33, false, true, 20);
  m.CreateDefaultColumns(file);
  const QByteArray bytes = ReadAll(file);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Active Playlist Columns\">\r\n<columns>\r\n"));
  EXPECT_TRUE(bytes.endsWith("</columns>\r\n</xmldata>\r\n"));
  EXPECT_TRUE(bytes.contains("<column name=\"Artist\" id=\"0\" width=\"136\" visible=\"-1\"/>\r\n"));
  EXPECT_TRUE(bytes.contains("<column name=\"Filename\" id=\"7\" width=\"102\" visible=\"0\"/>\r\n"));
  EXPECT_EQ(XmllintErrors(file), QString());
  // The XPath checks need xmllint; without it the test ends after the byte checks.
  if (!HaveProgram(QStringLiteral("xmllint")))
    return;
  const QString doc = QString::fromUtf8(bytes);
  // The 13 defaults and the user's own column make 14; the number column would have made 15.
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("count(//column)")), QStringLiteral("14"));
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("count(//column[@id='99'])")), QStringLiteral("0"));
  EXPECT_EQ(XmllintXPath(doc, QStringLiteral("string(//column[1]/@name)")), QStringLiteral("<Mine> & \"yours\""));
  // Read back by our reader, the list is the same.
  TActivePlaylistColumnManager back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Count(), 14);
  EXPECT_EQ(back.Columns().front().Name, QStringLiteral("<Mine> & \"yours\""));
}

} // namespace
} // namespace tavrin
