/*
 * Checks how the parser's settings are written to XML, read back, replaced by defaults when a file
 * can't be read, and converted from an older format. The tests go through the class that ties
 * settings to a file: its settings are changed in memory, saved with or without a reload, and
 * compared with a separately built expectation or with a second object reading the same file.
 * Whether a save reloads matters, because some values change on the way through the file.
 */
#include "services/fn2t/ZQFN2TClass.h"
#include "services/fn2t/ZQFN2TSettings.h"

#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::ReadAll;
using test::WriteAll;

// The framework builds a new fixture for each test, so each one has its own folder, which is
// deleted with it.
class FN2TSettingsTest : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  QString File(const char *name) const { return QDir(Dir.path()).filePath(QLatin1String(name)); }
};

TEST_F(FN2TSettingsTest, EmptySettingsWriteTheFrameOnly)
{
  // Compared byte for byte: the byte order mark, the CRLF line ends and the lower-case "false" are
  // part of the format. Empty lists leave no element behind.
  EXPECT_EQ(TZQFN2TSettings().ToText(0),
            QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<Settings xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                       "<ParseMode>0</ParseMode>\r\n<GreedyMode>false</GreedyMode>\r\n</Settings>\r\n"));
}

TEST_F(FN2TSettingsTest, WrittenAndReadBack)
{
  TZQFN2TClass c(File("FilenameToTagSettings.xml"));
  // A reference to the object's own settings, so the lines below change what the next save writes.
  TZQFN2TSettings &s = c.Settings();
  s = TZQFN2TSettings::Defaults();
  s.FullPathParsing = 1;
  s.GreedyMode = true;
  // Characters that XML must escape, and one outside ASCII, to test escaping and encoding on the
  // way out and back.
  s.RemoveList << QStringLiteral("<&>\"é");
  s.ReplaceList = {{QStringLiteral("a b"), QStringLiteral("%SPACE")}, {QStringLiteral("&"), QStringLiteral("and")}};
  s.UserDefinedTemplatesList << QStringLiteral("%art/%alb/%ctr - %tit");
  c.SaveTemplateFile(true);
  // The first save still writes the word as it stood in memory. The reload after it turns "%SPACE"
  // into a blank, which is why the second save gives a different text.
  EXPECT_TRUE(ReadAll(c.TemplateFile()).contains("Replacement=\"%SPACE\" />\r\n"));
  // Read back "%SPACE" is a blank, written as a character reference.
  c.SaveTemplateFile(true);
  const QByteArray text = ReadAll(c.TemplateFile());
  EXPECT_TRUE(text.contains("<Replacement Original=\"a&#32;b\" Replacement=\"&#32;\" />\r\n")) << text.constData();
  EXPECT_TRUE(text.endsWith("</Settings>\r\n"));
  // Built anew instead of compared with s, which refers to the same settings and would equal
  // itself. The one difference from the values set above is the blank in place of "%SPACE".
  TZQFN2TSettings expected = TZQFN2TSettings::Defaults();
  expected.FullPathParsing = 1;
  expected.GreedyMode = true;
  expected.RemoveList << QStringLiteral("<&>\"é");
  expected.ReplaceList = {{QStringLiteral("a b"), QStringLiteral(" ")}, {QStringLiteral("&"), QStringLiteral("and")}};
  expected.UserDefinedTemplatesList << QStringLiteral("%art/%alb/%ctr - %tit");
  EXPECT_EQ(c.Settings(), expected);
  // A second object knows nothing but the file, so equality here shows that the file carries
  // everything.
  TZQFN2TClass other(c.TemplateFile());
  EXPECT_EQ(other.Settings(), expected);
  // The reloaded engine parses with the new template and the full path.
  EXPECT_EQ(c.GetResultSet(QStringLiteral("/m/Art/Alb/01 - T.mp3")).ValueOfCode(QStringLiteral("%alb")),
            QStringLiteral("Alb"));
  // Extract mode writes 2 and keeps the mode in memory until the reload reads it.
  c.SetExtractMode(true);
  // Set after the extract mode so that memory and file differ: the 2 found in the file can't come
  // from this field.
  c.Settings().FullPathParsing = 1;
  c.SaveTemplateFile(false);
  EXPECT_EQ(c.Settings().FullPathParsing, 1);
  EXPECT_TRUE(ReadAll(c.TemplateFile()).contains("<ParseMode>2</ParseMode>"));
  c.SaveTemplateFile(true);
  EXPECT_EQ(c.Settings().FullPathParsing, 2);
}

TEST_F(FN2TSettingsTest, ElementEdgeCases)
{
  TZQFN2TSettings s;
  // A value other than 0, so that a kept mode can be told from one reset to 0.
  s.FullPathParsing = 1;
  ASSERT_TRUE(s.LoadFromText(QStringLiteral("<Settings><GreedyMode>False</GreedyMode><Other>x</Other>"
                                            "<remove>lower</remove><Remove>|</Remove></Settings>")));
  EXPECT_TRUE(s.GreedyMode);        // only "false" turns it off
  EXPECT_EQ(s.FullPathParsing, 1);  // no ParseMode: kept
  EXPECT_EQ(s.RemoveList, QStringList{QStringLiteral("|")}); // names are case-sensitive
  // Loaded into the same object: a ParseMode that is no number gives 0, while a missing one kept
  // the old value. The "|" of the first load is gone, so a load replaces the lists and does not
  // add to them.
  ASSERT_TRUE(s.LoadFromText(QStringLiteral("<Settings><ParseMode>one</ParseMode><GreedyMode>false</GreedyMode></Settings>")));
  EXPECT_EQ(s.FullPathParsing, 0);
  EXPECT_FALSE(s.GreedyMode);
  EXPECT_TRUE(s.RemoveList.isEmpty());
}

TEST_F(FN2TSettingsTest, DefaultsHaveTheDocumentedLists)
{
  const TZQFN2TSettings d = TZQFN2TSettings::Defaults();
  EXPECT_EQ(d.RemoveEndList.size(), 54);
  // This ending is why the engine's test reads "Artist - Song - iwm" as the title "Song".
  EXPECT_EQ(d.RemoveEndList.last(), QStringLiteral("- iwm"));
  TZQFN2TSettings back;
  // Drops the three bytes of the byte order mark before the text is decoded.
  ASSERT_TRUE(back.LoadFromText(QString::fromUtf8(d.ToText(0).mid(3))));
  EXPECT_EQ(back, d);
}

TEST_F(FN2TSettingsTest, BrokenFilesGiveDefaultsAndAJournalLine)
{
  // The journal has to exist before the loads, since the message they write is looked for below.
  CreateJournal(false);
  struct Broken
  {
    const char *Name;
    QByteArray Bytes;
  };
  // Three ways to fail: cut off inside a closing tag, no XML at all, and well-formed XML with
  // another root. The binary bytes need an explicit length because they begin with a zero byte,
  // which would otherwise end the text.
  const std::vector<Broken> files = {
      {"truncated.xml", "<?xml version=\"1.0\"?><Settings><Remove>x</Remo"},
      {"binary.xml", QByteArray("\x00\x01\xff\xfe garbage", 13)},
      {"otherroot.xml", "<template><Remove>x</Remove></template>"},
  };
  for (const Broken &b : files) {
    SCOPED_TRACE(b.Name);
    WriteAll(File(b.Name), b.Bytes);
    TZQFN2TClass c{QString()};
    c.LoadTemplateFile(File(b.Name));
    TZQFN2TSettings expected = TZQFN2TSettings::Defaults();
    // The truncated file holds a complete Remove element before the break. Equality with the
    // defaults shows that nothing read up to there is kept.
    EXPECT_EQ(c.Settings(), expected);
    EXPECT_EQ(ReadAll(File(b.Name)), b.Bytes); // the user's file is kept
    // The message carries the full path, so each round finds its own line and not that of the file
    // before.
    EXPECT_TRUE(ReadAll(GetLogFolder() + JournalFileName())
                    .contains(QStringLiteral("FN2T settings not read, defaults used: %1").arg(File(b.Name)).toUtf8()));
  }
  FreeJournal();
}

TEST_F(FN2TSettingsTest, AFailedWriteIsReportedAndChangesNothing)
{
  WriteAll(File("plainfile"), "x");
  // The path leads through a regular file as if it were a folder, so the write fails whatever
  // rights the user has.
  TZQFN2TClass c(File("plainfile") + QStringLiteral("/FilenameToTagSettings.xml"));
  c.Settings().RemoveList << QStringLiteral("w");
  EXPECT_THROW(c.SaveTemplateFile(true), EFileReplaceError);
  // The exception comes before the reload, so the unsaved word is still in memory and the user can
  // try again.
  EXPECT_EQ(c.Settings().RemoveList, QStringList{QStringLiteral("w")});
  EXPECT_EQ(ReadAll(File("plainfile")), QByteArray("x"));
}

TEST_F(FN2TSettingsTest, OldFileConvertedOnce)
{
  // The old format is a flat list of named options. Originals and replacements are separate
  // entries paired by position, "%space" becomes a blank in lower case too, and an unknown name is
  // skipped.
  WriteAll(File("fn2tsettings.xml"),
            "<template id=\"#z9fn2ttemplate\"><options>"
            "<option name=\"FN2T Replace Original Words\">feat</option>"
            "<option name=\"FN2T Replace Replacement Words\">%space</option>"
            "<option name=\"FN2T User Defined Template\">%ctr - %tit</option>"
            "<option name=\"FN2T Remove Words\">www</option>"
            "<option name=\"FN2T Remove Last Words\">-grp</option>"
            "<option name=\"Unknown\">x</option>"
            "</options></template>");
  TZQFN2TClass c{QString()};
  c.ConvertOldTemplate(File("fn2tsettings.xml"), File("FilenameToTagSettings.xml"));
  // Starts empty, so the comparison also fails if the conversion mixes in defaults.
  TZQFN2TSettings expected;
  expected.ReplaceList = {{QStringLiteral("feat"), QStringLiteral(" ")}};
  expected.UserDefinedTemplatesList = {QStringLiteral("%ctr - %tit")};
  expected.RemoveList = {QStringLiteral("www")};
  expected.RemoveEndList = {QStringLiteral("-grp")};
  EXPECT_EQ(c.Settings(), expected);
  // After the conversion the object belongs to the new file, and later saves go there.
  EXPECT_EQ(c.TemplateFile(), File("FilenameToTagSettings.xml"));
  EXPECT_EQ(TZQFN2TClass(File("FilenameToTagSettings.xml")).Settings(), expected);

  // Three words to find and two replacements: no replacement, the rest converted.
  WriteAll(File("uneven.xml"), "<template><options>"
                                "<option name=\"FN2T Replace Original Words\">a</option>"
                                "<option name=\"FN2T Replace Original Words\">b</option>"
                                "<option name=\"FN2T Replace Original Words\">c</option>"
                                "<option name=\"FN2T Replace Replacement Words\">1</option>"
                                "<option name=\"FN2T Replace Replacement Words\">2</option>"
                                "<option name=\"FN2T Remove Words\">r</option>"
                                "</options></template>");
  TZQFN2TClass u{QString()};
  u.ConvertOldTemplate(File("uneven.xml"), File("uneven-new.xml"));
  // Pairing by position has no partner for "c", and the whole list is dropped instead of keeping
  // the pairs for "a" and "b".
  EXPECT_TRUE(u.Settings().ReplaceList.empty());
  EXPECT_EQ(u.Settings().RemoveList, QStringList{QStringLiteral("r")});

  // An unreadable old file raises and writes nothing.
  WriteAll(File("bad.xml"), "<template><options>");
  TZQFN2TClass b{QString()};
  EXPECT_THROW(b.ConvertOldTemplate(File("bad.xml"), File("bad-new.xml")), EFN2TConvertError);
  EXPECT_FALSE(QFile::exists(File("bad-new.xml")));
}

} // namespace
} // namespace tavrin
