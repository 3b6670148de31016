// The ripper's folder template as the options store and load it, each file checked by xmllint and read back by
// the rename template reader: a missing "folders.xml" is written as the default for the output folder; a
// template stored while the output folder is missing has no destination; one cleared to its file-name row rips
// straight into the output folder.
#include "services/discs/rip/RipRenamer.h"
#include "services/discs/rip/RipperFolders.h"
#include "services/rename/ParseObject.h"

#include "RenameTestSupport.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Without xmllint the check is passed over instead of failing, so the tests that call it still run
// their other expectations. When the file is malformed, xmllint's own error text is added to the
// failure.
void ExpectWellFormed(const QString &AFile)
{
  if (!HaveProgram(QStringLiteral("xmllint")))
    return;
  QByteArray err;
  EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), AFile}, nullptr, &err), 0)
      << err.toStdString();
}

// Reads only the first Count() fields, in order, so a comparison with the result checks the number
// and the sequence of a row's fields as well as their names.
QStringList RowNames(const TFRW_NodeInfo &ARow)
{
  QStringList names;
  for (int i = 0; i < ARow.Count(); ++i)
    names << ARow.Field[size_t(i)].Name;
  return names;
}

} // namespace

TEST(RipperFolders, AMissingTemplateIsWrittenAsTheDefaultForTheOutputFolder)
{
  // Must come before a template is made or read, because the field names that the template uses
  // are translated texts.
  TestTranslation();
  const QString out = MakeTempDir(QStringLiteral("rippedout"));
  // MakeTempDir makes the folder only; "folders.xml" itself doesn't exist yet, which is the case
  // that makes LoadRipperFolders write the default.
  const QString file = MakeTempDir(QStringLiteral("CDRipper")) + QStringLiteral("/folders.xml");
  TFRW_TemplateHandling handling;
  LoadRipperFolders(handling, file, out);
  ASSERT_TRUE(QFileInfo(file).isFile());
  ExpectWellFormed(file);
  const TFRW_Template &tpl = handling.Template();
  EXPECT_EQ(tpl.TemplateName, RipperFoldersName);
  EXPECT_EQ(tpl.DestinationDir, out);
  // An assertion, not an expectation, because the next lines index rows 0 and 1 and would read
  // past the end if there were fewer.
  ASSERT_EQ(tpl.FolderRowCount(), 2);
  EXPECT_EQ(RowNames(tpl.DirFields[0]), QStringList{QStringLiteral("Album Artist (Artist)")});
  EXPECT_EQ(tpl.DirFields[0].Field[0].EmptyText, QStringLiteral("Various Artists"));
  EXPECT_EQ(RowNames(tpl.DirFields[1]), QStringList{QStringLiteral("Album")});
  EXPECT_EQ(RowNames(tpl.FileFields),
            (QStringList{QStringLiteral("Current Track"), QStringLiteral("Artist"), QStringLiteral("Title")}));
  // An existing file is read, not rewritten.
  const QByteArray written = ReadAll(file);
  TFRW_TemplateHandling again;
  // A different output folder is passed on purpose. The destination stored in the file has to win,
  // and the file's bytes have to stay as they were.
  LoadRipperFolders(again, file, MakeTempDir(QStringLiteral("otherout")));
  EXPECT_EQ(ReadAll(file), written);
  EXPECT_EQ(again.Template().DestinationDir, out);
}

TEST(RipperFolders, StoringKeepsTheRowsAndAnExistingDestinationOnly)
{
  TestTranslation();
  TFRW_NodeInfo artist, album, name;
  // Each row uses its first field only. The album's empty text is given explicitly so that the
  // test can see it survive storing and loading.
  artist.Field[0] = RenameField("Artist");
  album.Field[0] = RenameField("Album", "", 0, "Unknown Album");
  name.Field[0] = RenameField("Title");
  const QString out = MakeTempDir(QStringLiteral("rippedout"));
  struct TCase
  {
    const char *Name;
    QString Output;
    QString Destination;
  };
  // "gone" is below a real folder but is never created. For it the stored destination must come
  // back empty, while the rows and the mode are the same as in the first case.
  const QList<TCase> cases = {
      {"an existing output folder", out, out},
      {"a missing output folder", out + QStringLiteral("/gone"), QString()},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new folder for each case, so no case can read the file that an earlier one stored.
    const QString file = MakeTempDir(QStringLiteral("CDRipper")) + QStringLiteral("/folders.xml");
    StoreRipperFolders(file, {artist, album}, name, c.Output);
    ExpectWellFormed(file);
    TFRW_TemplateHandling handling;
    handling.LoadTemplate(file);
    const TFRW_Template &tpl = handling.Template();
    EXPECT_EQ(tpl.TemplateName, RipperFoldersName);
    EXPECT_EQ(tpl.DestinationDir, c.Destination);
    // The mode isn't passed to StoreRipperFolders, so this value is its own choice and has to
    // survive the round trip through the file.
    EXPECT_EQ(tpl.RenameMode, rmRenameAndMove);
    ASSERT_EQ(tpl.FolderRowCount(), 2);
    EXPECT_EQ(tpl.DirFields[1].Field[0].EmptyText, QStringLiteral("Unknown Album"));
    EXPECT_EQ(RowNames(tpl.FileFields), QStringList{QStringLiteral("Title")});
  }
}

TEST(RipperFolders, AClearedTemplateRipsIntoTheOutputFolderItself)
{
  // Checked before anything is stored, since the test needs a real MP3 file to move and cannot
  // prove its point without one.
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  TestTranslation();
  const QString out = MakeTempDir(QStringLiteral("rippedout"));
  const QString file = MakeTempDir(QStringLiteral("CDRipper")) + QStringLiteral("/folders.xml");
  TFRW_NodeInfo name;
  name.Field[0] = RenameField("Title");
  // The empty list means no folder rows: only the file-name row is left, so the new path is the
  // output folder plus the title.
  StoreRipperFolders(file, {}, name, out);
  TFRW_TemplateHandling handling;
  handling.LoadTemplate(file);
  EXPECT_EQ(handling.Template().FolderRowCount(), 0);

  const QString ripped = out + QStringLiteral("/Track01.mp3");
  // A fifth of a second of silence is enough, as only the tag matters. The title is the one tag
  // written because the template asks for no other.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                        QStringLiteral("0.2"), QStringLiteral("-metadata"), QStringLiteral("title=Opening"), ripped}),
            0);
  TToolFileList list;
  list.AddFile(ripped, 0, false);
  TParseObject parser;
  // The path names no file, so the expected name doesn't depend on a replacement table found on
  // the machine.
  parser.LoadCharacterReplacements(QStringLiteral("/nonexistent/CharacterReplacement.xml"));
  // The result counts the files that could not be moved, so 0 means that the single file reached
  // its new name.
  EXPECT_EQ(RenameRippedFiles(list, handling.Template(), out, parser), 0);
  EXPECT_EQ(list.GetFilename(0), out + QStringLiteral("/Opening.mp3"));
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/Opening.mp3")).isFile());
}
