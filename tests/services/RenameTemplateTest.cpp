// Rename templates: written as version 2.5 and read back, older versions read, the file checked by xmllint.
#include "services/rename/FRW_TemplateHandling.h"

#include "common/TestSupport.h"
#include "services/RenameTestSupport.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using test::ReadAll;
using test::WriteAll;


// Fixture whose tests work on template files in a temporary folder. GoogleTest builds a new
// fixture object for each test, so files left by one test are not seen by the next.
class RenameTemplateTest : public ::testing::Test
{
protected:
  QString P(const char *AName) const { return QDir(Dir.path()).filePath(QLatin1String(AName)); }
  // Sets only the members named here and clears nothing first, so a caller sets its own RenameMode
  // or UseFolders afterwards. The values hold characters that XML must escape (& < > and quotes)
  // and non-ASCII letters; three folder rows are used, which the tests rely on as FolderRowCount()
  // 3.
  static void Fill(TFRW_Template &t)
  {
    t.TemplateName = QStringLiteral("Tom & Jerry's <best> \"of\" @ home");
    t.FileFields.Field[0] = test::RenameField("Current Track", "", 1);
    t.FileFields.Field[1] = test::RenameField("Artist", " - ", 0, "Unknown & Co", 20);
    t.FileFields.Field[1].Suffix = QStringLiteral("]");
    t.FileFields.Field[2] = test::RenameField("Title", " - ");
    t.DirFields[0].Field[0] = test::RenameField("Album Artist (Artist)", "", 0, "Various Artists");
    t.DirFields[1].Field[0] = test::RenameField("Release Year", "(", 0, "", 4);
    t.DirFields[1].Field[1] = test::RenameField("Album", ") ");
    t.DirFields[2].Field[0] = test::RenameField("Current CD", "CD ", 0);
    t.DestinationDir = QStringLiteral("/home/u/Musik & mehr/ä ö");
    t.RenameMode = rmRenameAndMove;
  }
  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir Dir;
};

// Saves with one handler and loads with a second one, so the compared values can only have come
// through the file. Two flags, PadZero and UseFolders, are set before saving but are expected to
// come back false.
TEST_F(RenameTemplateTest, SavedAndLoadedAgainGivesTheSameTemplate)
{
  for (TRenameMode mode : {rmRename, rmRenameAndCopy, rmRenameAndMove}) {
    SCOPED_TRACE(int(mode));
    TFRW_TemplateHandling a;
    Fill(a.Template());
    // Has to follow Fill, which sets rmRenameAndMove itself.
    a.Template().RenameMode = mode;
    a.Template().FileFields.Field[0].PadZero = true;
    a.Template().UseFolders = true;
    // -1 leaves out no folder row. With true the name is used as the full path; the next test
    // omits it and finds its files in the template folder.
    a.SaveTemplate(P("t.xml"), -1, true);
    const QByteArray text = ReadAll(P("t.xml"));
    // The file begins with the UTF-8 byte order mark, directly followed by the declaration.
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.contains("\n\n"));
    // Each CRLF contains one LF, so equal counts mean that no bare LF was written.
    EXPECT_EQ(text.count("\r\n"), text.count('\n'));
    // The stored numbers are 0 for rename, 1 for rename and move, 2 for rename and copy.
    EXPECT_TRUE(text.contains(QByteArray("<option name=\"rename_mode\" value=\"") +
                              (mode == rmRenameAndMove ? "1" : mode == rmRenameAndCopy ? "2" : "0") + "\"/>"));
    QByteArray lint;
    // xmllint exits with 0 when the file is well-formed; otherwise its output becomes the failure
    // message.
    ASSERT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), P("t.xml")}, &lint), 0) << lint.toStdString();

    TFRW_TemplateHandling b;
    b.LoadTemplate(P("t.xml"));
    const TFRW_Template &x = a.Template(), &y = b.Template();
    EXPECT_EQ(y.TemplateName, x.TemplateName);
    EXPECT_EQ(y.TemplateVersion, QStringLiteral("2.5"));
    // A copy of the saved fields with the one expected difference: PadZero is not restored from a
    // 2.5 file, while the padding length of 1 is.
    TFRW_NodeInfo expectedFile = x.FileFields;
    expectedFile.Field[0].PadZero = false;
    EXPECT_TRUE(y.FileFields == expectedFile);
    // Goes one row past the three that are filled, so an empty row must come back empty too.
    for (int row = 0; row < 4; ++row)
      EXPECT_TRUE(y.DirFields[size_t(row)] == x.DirFields[size_t(row)]) << row;
    EXPECT_EQ(y.FolderRowCount(), 3);
    EXPECT_EQ(y.DestinationDir, x.DestinationDir);
    EXPECT_EQ(y.RenameMode, mode);
    // The flag is not restored, yet HasFolders() is true because folder rows were loaded.
    EXPECT_FALSE(y.UseFolders);
    EXPECT_TRUE(b.HasFolders());
    EXPECT_TRUE(b.VerifyTemplate(P("t.xml")));
  }
}

TEST_F(RenameTemplateTest, SkippedRowsAndTheTemplateFolder)
{
  TFRW_TemplateHandling a;
  Fill(a.Template());
  // Row 1 of three left out: rows 0 and 2 remain.
  a.SaveTemplate(QStringLiteral("Mine.XML"), 1);
  const QString folder = Glo()->GetFileRenameWizardTemplatePath();
  // The check for an existing ending is case-sensitive: "Mine.XML" gets ".xml" added, while
  // "Mine.xml" below is kept as it is.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Mine.XML.xml")));
  a.SaveTemplate(QStringLiteral("Mine.xml"), 1);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Mine.xml")));
  TFRW_TemplateHandling b;
  b.LoadTemplate(folder + QStringLiteral("Mine.xml"));
  // The remaining rows close up: "Current CD" was row 2 and is loaded as row 1.
  ASSERT_EQ(b.Template().FolderRowCount(), 2);
  EXPECT_EQ(b.Template().DirFields[0].Field[0].Name, QStringLiteral("Album Artist (Artist)"));
  EXPECT_EQ(b.Template().DirFields[1].Field[0].Name, QStringLiteral("Current CD"));
  // Leaving out row 0 makes "Release Year" come first. That is the row both saves skipped, so
  // saving did not remove it from the template in memory.
  const QString dirs = a.GetDirectoriesAsXML(0);
  EXPECT_TRUE(dirs.startsWith(QLatin1String("<dirfields>\r\n<dir>\r\n<field name=\"Release Year\" prefix=\"(\"")));
  EXPECT_TRUE(dirs.endsWith(QLatin1String("</dir>\r\n</dirfields>\r\n")));
}

TEST_F(RenameTemplateTest, OlderVersionsAndOptions)
{
  struct Case
  {
    const char *Name;
    const char *Version;
    const char *Options;
    // Added to both the file field and the folder field, so the two must be read alike.
    const char *FieldAttributes;
    TRenameMode Mode;
    int Padding;
    bool PadZero;
    bool UseFolders;
  };
  // In 1.0 the order of options matters: copy_method 1 gives a move only if use_folders came
  // before it, otherwise a plain rename. pad_numbers acts as a switch there, so 7 still gives
  // length 1. In 2.0 padzero carries the length: 2 gives length 2 with PadZero set, 0 gives
  // neither. In 2.5 the length comes from paddinglength, and padzero="1" leaves PadZero false. An
  // unknown mode such as 9 falls back to rmRename.
  const Case cases[] = {
      {"1.0, folders then copy method", "1.0",
       "<option name=\"use_folders\" value=\"1\"/><option name=\"copy_method\" value=\"1\"/><option name=\"pad_numbers\" value=\"1\"/>",
       "", rmRenameAndMove, 1, true, true},
      {"1.0, copy method before folders", "1.0",
       "<option name=\"copy_method\" value=\"1\"/><option name=\"use_folders\" value=\"1\"/>", "", rmRename, 0, false, true},
      {"1.0, copy", "1.0", "<option name=\"copy_method\" value=\"0\"/><option name=\"pad_numbers\" value=\"7\"/>", "",
       rmRenameAndCopy, 1, true, false},
      {"2.0 padzero", "2.0", "<option name=\"rename_mode\" value=\"2\"/>", " padzero=\"2\"", rmRenameAndCopy, 2, true, false},
      {"2.0 unknown mode", "2.0", "<option name=\"rename_mode\" value=\"9\"/>", " padzero=\"0\"", rmRename, 0, false, false},
      {"2.5", "2.5", "<option name=\"rename_mode\" value=\"1\"/>", " paddinglength=\"3\" padzero=\"1\"", rmRenameAndMove, 3, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The file field has both a description and a name, and "Title" is expected below, so the
    // description wins over "x". The folder field has a name alone.
    WriteAll(P("old.xml"), QByteArray("<?xml version=\"1.0\"?><template id=\"#Tavrin2_rename_template\" name=\"Old\" version=\"") +
                               c.Version + "\"><options>" + c.Options +
                               "</options><filefields><field description=\"Title\" name=\"x\" prefix=\"a\" suffix=\"b\" "
                               "emptytext=\"e\" limitlength=\"5\"" + c.FieldAttributes +
                               "/></filefields><dirfields><dir><field name=\"Album\" prefix=\"\" suffix=\"\" "
                               "emptytext=\"\" limitlength=\"0\"" + c.FieldAttributes + "/></dir></dirfields></template>");
    TFRW_TemplateHandling t;
    t.LoadTemplate(P("old.xml"));
    const TFRW_Field &f = t.Template().FileFields.Field[0];
    EXPECT_EQ(f.Name, QStringLiteral("Title"));
    EXPECT_EQ(f.Prefix + f.Suffix + f.EmptyText, QStringLiteral("abe"));
    EXPECT_EQ(f.LimitLength, 5);
    EXPECT_EQ(f.PaddingLength, c.Padding);
    EXPECT_EQ(f.PadZero, c.PadZero);
    EXPECT_EQ(t.Template().DirFields[0].Field[0].PaddingLength, c.Padding);
    EXPECT_EQ(t.Template().RenameMode, c.Mode);
    EXPECT_EQ(t.Template().UseFolders, c.UseFolders);
    // Loading keeps the version found in the file and does not raise it to 2.5.
    EXPECT_EQ(t.Template().TemplateVersion, QString::fromLatin1(c.Version));
  }
}

// A missing file leaves the loaded template as it was, whereas a file that exists but cannot be
// used throws and leaves the template empty.
TEST_F(RenameTemplateTest, BrokenFilesAndTheMusicFolder)
{
  TFRW_TemplateHandling t;
  Fill(t.Template());
  t.LoadTemplate(P("missing.xml"));
  EXPECT_EQ(t.Template().FolderRowCount(), 3); // unchanged
  EXPECT_FALSE(t.VerifyTemplate(P("missing.xml")));
  // A foreign id, no id, XML that breaks off, and binary data. The last needs its length of 8
  // given, since it starts with a zero byte that would otherwise end the string.
  for (const QByteArray &text : {QByteArray("<template id=\"#other\" version=\"2.5\"/>"), QByteArray("<template version=\"2.5\"/>"),
                                 QByteArray("<template id=\"#Tavrin2_rename_template\"><filefields>"), QByteArray("\0\1binary", 8)}) {
    SCOPED_TRACE(text.toStdString());
    // Filled again in each round, because the failed load before it emptied the template and the
    // zero counts below would then prove nothing.
    Fill(t.Template());
    WriteAll(P("bad.xml"), text);
    EXPECT_THROW(t.LoadTemplate(P("bad.xml")), ERenameTemplateError);
    EXPECT_EQ(t.Template().FolderRowCount(), 0);
    EXPECT_EQ(t.Template().FileFields.Count(), 0);
  }
  // bad.xml still holds the binary data of the last round.
  EXPECT_FALSE(t.VerifyTemplate(P("bad.xml")));
  // An unknown version: the record stays cleared but keeps its name.
  WriteAll(P("v.xml"), "<template id=\"#Tavrin2_rename_template\" name=\"N\" version=\"3.0\"><filefields>"
                       "<field name=\"Title\"/></filefields></template>");
  // Unlike the broken files this does not throw; the "Title" field in the file is ignored.
  t.LoadTemplate(P("v.xml"));
  EXPECT_EQ(t.Template().TemplateName, QStringLiteral("N"));
  EXPECT_EQ(t.Template().FileFields.Count(), 0);
  // The program's music folder stands for "%KVX_ROOT%" exactly, not for other spellings.
  for (const char *value : {"%KVX_ROOT%", "%kvx_root%"}) {
    WriteAll(P("k.xml"), QByteArray("<template id=\"#Tavrin2_rename_template\" name=\"K\" version=\"2.5\"><options>"
                                    "<option name=\"destination_dir\" value=\"") + value + "\"/></options></template>");
    t.LoadTemplate(P("k.xml"));
    // The exact spelling is replaced by the music folder; the lower-case one is kept as literal
    // text.
    EXPECT_EQ(t.Template().DestinationDir,
              qstrcmp(value, "%KVX_ROOT%") == 0 ? TQWJClassHelper::MyMusicKVXPath() : QString::fromLatin1(value));
  }
}

// The ripper's default file is written by a static method, with an ampersand in the destination
// that must survive escaping and loading.
TEST_F(RenameTemplateTest, TheDefaultFilesOfTheRipper)
{
  TFRW_TemplateHandling::CreateDefaultFile(P("rip.xml"), QStringLiteral("/music/rip & co"));
  QByteArray lint;
  ASSERT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), P("rip.xml")}, &lint), 0) << lint.toStdString();
  // Here the declaration is the very first byte and names ISO-8859-1, unlike saved templates,
  // which start with a byte order mark and UTF-8.
  EXPECT_TRUE(ReadAll(P("rip.xml")).startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template"));
  TFRW_TemplateHandling t;
  t.LoadTemplate(P("rip.xml"));
  const TFRW_Template &r = t.Template();
  EXPECT_EQ(r.TemplateName, QStringLiteral("CDRipperFolders"));
  ASSERT_EQ(r.FileFields.Count(), 3);
  EXPECT_EQ(r.FileFields.Field[1].Prefix, QStringLiteral(" - "));
  EXPECT_EQ(r.FileFields.Field[2].EmptyText, QStringLiteral("Unknown Title"));
  ASSERT_EQ(r.FolderRowCount(), 2);
  EXPECT_EQ(r.DirFields[0].Field[0].Name, QStringLiteral("Album Artist (Artist)"));
  EXPECT_EQ(r.DirFields[1].Field[0].PaddingLength, 0);
  EXPECT_EQ(r.DestinationDir, QStringLiteral("/music/rip & co"));
  EXPECT_EQ(r.RenameMode, rmRenameAndMove);
  TFRW_TemplateHandling d;
  // Builds the default in memory, without any file.
  d.CreateDefaultTemplate();
  EXPECT_EQ(d.Template().FolderRowCount(), 2);
  EXPECT_EQ(d.Template().DirFields[1].Field[0].Name, QStringLiteral("Album"));
}

} // namespace
} // namespace tavrin
