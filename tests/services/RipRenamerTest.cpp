// Ripped files named by the ripper's folder template, on real MP3 files tagged by ffmpeg: the default template
// (album artist, album, "track - artist - title", the empty texts for missing tags), a template without folder
// rows (straight into the output folder), one stored without a destination (below the output folder); a name
// taken gets the unique-name prefix and the file there is kept; a file that cannot be moved keeps its path.
#include "services/discs/rip/RipRenamer.h"
#include "services/rename/FRW_TemplateHandling.h"
#include "services/rename/ParseObject.h"

#include "RenameTestSupport.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct TTags
{
  const char *AlbumArtist, *Album, *Artist, *Title, *Track;
};

// An encoder's output "TrackNN.mp3" in AFolder with the tags given (empty ones left out; the album artist as the
// program writes it, a TXXX frame "#Tavrin2 AlbumArtist").
QString RippedFile(const QString &AFolder, int ANumber, const TTags &ATags)
{
  const QString file = AFolder + QStringLiteral("/Track%1.mp3").arg(ANumber, 2, 10, QLatin1Char('0'));
  QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                   QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"),
                   QStringLiteral("0.2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
  const std::pair<const char *, const char *> tags[] = {{"#Tavrin2 AlbumArtist", ATags.AlbumArtist}, {"album", ATags.Album},
                                                        {"artist", ATags.Artist}, {"title", ATags.Title},
                                                        {"track", ATags.Track}};
  for (const auto &[key, value] : tags)
    if (*value)
      args << QStringLiteral("-metadata") << QStringLiteral("%1=%2").arg(QLatin1String(key), QString::fromUtf8(value));
  args << file;
  QByteArray err;
  EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"), args, nullptr, &err), 0) << err.toStdString();
  return file;
}

enum TTemplateKind { tkDefault, tkNoFolderRows, tkNoDestination };

TFRW_TemplateHandling MakeTemplate(TTemplateKind AKind, const QString &AOut)
{
  TestTranslation();  // the field names of the templates
  TFRW_TemplateHandling handling;
  const QString file = MakeTempDir(QStringLiteral("ripper")) + QStringLiteral("/folders.xml");
  TFRW_TemplateHandling::CreateDefaultFile(file, AOut);
  handling.LoadTemplate(file);
  if (AKind == tkNoFolderRows)
    handling.Template().DirFields = {};
  if (AKind == tkNoDestination)
    handling.Template().DestinationDir.clear();
  return handling;
}

} // namespace

TEST(RipRenamer, FilesAreNamedByTheFolderTemplate)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  struct TCase
  {
    const char *Name;
    TTemplateKind Kind;
    TTags Tags;
    QString Expected;  // below the output folder
  };
  const QList<TCase> cases = {
      {"the default template", tkDefault, {"The Band", "First Light", "Ann Lee", "Opening", "1"},
       QStringLiteral("The Band/First Light/01 - Ann Lee - Opening.mp3")},
      {"no album artist: the artist's folder", tkDefault, {"", "First Light", "Ann Lee", "Opening", "7"},
       QStringLiteral("Ann Lee/First Light/07 - Ann Lee - Opening.mp3")},
      {"no tags but the track: the empty texts", tkDefault, {"", "", "", "", "5"},
       QStringLiteral("Various Artists/Unknown Album/05 - Unknown Artist - Unknown Title.mp3")},
      {"characters a name cannot hold", tkDefault, {"AC/DC", "Live?", "AC/DC", "What: Now", "2"},
       QStringLiteral("AC_DC/Live_/02 - AC_DC - What_ Now.mp3")},
      {"no folder rows", tkNoFolderRows, {"The Band", "First Light", "Ann Lee", "Opening", "3"},
       QStringLiteral("03 - Ann Lee - Opening.mp3")},
      {"stored without a destination", tkNoDestination, {"The Band", "First Light", "Ann Lee", "Opening", "4"},
       QStringLiteral("The Band/First Light/04 - Ann Lee - Opening.mp3")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString out = MakeTempDir(QStringLiteral("out"));
    TFRW_TemplateHandling tpl = MakeTemplate(c.Kind, out);
    TToolFileList list;
    const QString ripped = RippedFile(out, 1, c.Tags);
    list.AddFile(ripped, 0, false);
    TParseObject parser;
    parser.LoadCharacterReplacements(QStringLiteral("/nonexistent/CharacterReplacement.xml"));
    EXPECT_EQ(RenameRippedFiles(list, tpl.Template(), out, parser), 0);
    EXPECT_EQ(list.GetOldFilename(0), ripped);
    EXPECT_EQ(list.GetFilename(0).toStdString(), (out + QLatin1Char('/') + c.Expected).toStdString());
    EXPECT_TRUE(QFileInfo(list.GetFilename(0)).isFile());
    EXPECT_FALSE(QFileInfo::exists(ripped));
  }
}

TEST(RipRenamer, ATakenNameIsKeptAndAnUnmovableFileKeepsItsPath)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString out = MakeTempDir(QStringLiteral("out"));
  TFRW_TemplateHandling tpl = MakeTemplate(tkDefault, out);
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/The Band/First Light")));
  WriteAll(out + QStringLiteral("/The Band/First Light/01 - Ann Lee - Opening.mp3"), "already here");
  // Where the second file's folder should be, a file.
  WriteAll(out + QStringLiteral("/Ben Ray"), "not a folder");
  TToolFileList list;
  const QString first = RippedFile(out, 1, {"The Band", "First Light", "Ann Lee", "Opening", "1"});
  const QString second = RippedFile(out, 2, {"Ben Ray", "Second", "Ben Ray", "Closing", "2"});
  list.AddFile(first, 0, false);
  list.AddFile(second, 1, false);
  TParseObject parser;
  parser.LoadCharacterReplacements(QStringLiteral("/nonexistent/CharacterReplacement.xml"));
  EXPECT_EQ(RenameRippedFiles(list, tpl.Template(), out, parser), 1);

  EXPECT_EQ(list.GetFilename(0), out + QStringLiteral("/The Band/First Light/Copy of 01 - Ann Lee - Opening.mp3"));
  EXPECT_EQ(ReadAll(out + QStringLiteral("/The Band/First Light/01 - Ann Lee - Opening.mp3")), "already here");
  EXPECT_TRUE(QFileInfo(list.GetFilename(0)).isFile());
  // The item names the file where it really is, for the library to add.
  EXPECT_EQ(list.GetOldFilename(1), second);
  EXPECT_EQ(list.GetFilename(1), second);
  EXPECT_TRUE(QFileInfo(second).isFile());
  EXPECT_EQ(ReadAll(out + QStringLiteral("/Ben Ray")), "not a folder");
}
