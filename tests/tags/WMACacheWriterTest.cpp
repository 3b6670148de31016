// The master cache (an ID3v2 tag written by mutagen) applied to WMA files through the applier's writer table.
#include "common/TestSupport.h"

#include "platform/fileio/FileEdit.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/asf/QWJAudioFileASFTag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QString FixtureScriptPath() { return tavrin::test::SourcePath("/tests/tags/asf_fixture.py"); }

// Reads the attributes back with a separate program, so that an error shared by the writer and
// reader under test cannot cancel out. Output that is not JSON gives an empty object.
QJsonObject MutagenTags(const QString &APath)
{
  QByteArray out;
  RunProgram(SystemPython(), {FixtureScriptPath(), QStringLiteral("dump"), APath}, &out);
  return QJsonDocument::fromJson(out).object()[QStringLiteral("tags")].toObject();
}

// An attribute is a list of pairs whose second part is the value, and the first pair is used. The
// marker text keeps an absent attribute apart from an empty one.
QString TagText(const QJsonObject &ATags, const char *AName)
{
  const QJsonArray values = ATags[QLatin1String(AName)].toArray();
  return values.isEmpty() ? QStringLiteral("<none>") : values[0].toArray()[1].toString();
}

} // namespace

// Every field goes to its attribute, every picture of the master replaces the file's, in frame order; what the
// master lacks leaves the file; "Z9/ReleaseYear" is kept up to date only where it was. The facade reads it back.
TEST(WMACacheWriter, MasterCacheReplacesTheAttributesAndPictures)
{
  if (!HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "ffmpeg missing";
  const QString dir = MakeTempDir(QStringLiteral("wma-master"));
  // The undo folder is a setting shared by the process, so it points into the test's own folder
  // here and is cleared at the end.
  SetFileEditUndoFolder(dir + QStringLiteral("/undo"));
  // Only the leading bytes look like a PNG. The rest is filler, as the data has to be carried over
  // unchanged and is never shown.
  const QByteArray front = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(3000, 'f');
  const QByteArray back = QByteArray("\xff\xd8\xff") + QByteArray(90000, 'b'); // over 64 KiB
  struct Row
  {
    const char *Label;
    const char *Fixture;
    // Python source for the frames, pasted into the script below. The picture data is opened
    // through script arguments 2 and 3, which are the two files written before the loop.
    const char *Frames;
    int Pictures;
  };
  const Row rows[] = {
      {"full master with two pictures", "legacy",
       "TIT2(encoding=3, text='Master Title'), TPE1(encoding=3, text='Master Artist'), "
       "TALB(encoding=3, text='Master Album'), TCON(encoding=3, text='Jazz'), TRCK(encoding=3, text='3/12'), "
       "TPOS(encoding=3, text='1/2'), TPE2(encoding=3, text='Band'), TCOM(encoding=3, text='Composer'), "
       "COMM(encoding=3, lang='eng', desc='', text='Note'), TDRL(encoding=3, text='2004'), "
       "TYER(encoding=3, text='2004'), "
       "APIC(encoding=3, mime='image/png', type=3, desc='Front', data=open(sys.argv[2], 'rb').read()), "
       "APIC(encoding=3, mime='image/jpeg', type=4, desc='Back', data=open(sys.argv[3], 'rb').read())",
       2},
      {"master without pictures", "picture", "TIT2(encoding=3, text='Only Title')", 0},
  };
  WriteAll(dir + QStringLiteral("/front.bin"), front);
  WriteAll(dir + QStringLiteral("/back.bin"), back);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Label);
    const QString wma = dir + QLatin1Char('/') + QLatin1String(row.Fixture) + QStringLiteral(".wma");
    ASSERT_EQ(RunProgram(SystemPython(), {FixtureScriptPath(), QStringLiteral("make"), wma,
                                          QLatin1String(row.Fixture)}),
              0);
    const QString master = wma + QStringLiteral(".ID32");
    {
      // Copying the module's names into the globals lets the frame texts call classes such as TIT2
      // directly. The tag is saved as ID3v2.3.
      const QString code = QStringLiteral("import sys\nimport mutagen.id3 as id3\nglobals().update(vars(id3))\nt = ID3()\n"
                                          "for f in [%1]:\n"
                                          "    t.add(f)\nt.save(sys.argv[1], v2_version=3)\n")
                               .arg(QLatin1String(row.Frames));
      QByteArray err;
      // After -c the script's arguments count from 1: the master, the front picture and the back
      // picture. Error output is caught so that a failure shows Python's message.
      ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), code, master, dir + QStringLiteral("/front.bin"),
                                            dir + QStringLiteral("/back.bin")},
                           nullptr, &err),
                0)
          << err.constData();
    }
    TCacheWriteJob job;
    job.Filename = wma;
    // The ID3v2 cache is the one source named in the job; its other members keep their initial
    // values.
    job.ID3v2CacheFile = master;
    TagCacheWriters::Write(TCacheWriterKind::WMA, job);

    const QJsonObject tags = MutagenTags(wma);
    TQWJAudioFile facade;
    // Loaded after the write, so the facade shows the file's new state.
    ASSERT_TRUE(facade.LoadFromFile(wma));
    const QJsonArray pictures = tags[QStringLiteral("WM/Picture")].toArray();
    ASSERT_EQ(pictures.size(), row.Pictures);
    ASSERT_EQ(facade.ASFTag().Iterator()->APICCount(), row.Pictures);
    // The master has a title and nothing else, so attributes without a matching frame must be
    // gone. The checks after this block belong to the full master.
    if (row.Pictures == 0) {
      EXPECT_EQ(TagText(tags, "Title"), QStringLiteral("Only Title"));
      EXPECT_EQ(facade.Title(), QStringLiteral("Only Title"));
      for (const char *gone : {"Author", "WM/AlbumTitle", "WM/Genre"})
        EXPECT_EQ(TagText(tags, gone), QStringLiteral("<none>")) << gone;
      continue;
    }
    EXPECT_EQ(TagText(tags, "Title"), QStringLiteral("Master Title"));
    EXPECT_EQ(TagText(tags, "Author"), QStringLiteral("Master Artist"));
    EXPECT_EQ(TagText(tags, "WM/AlbumTitle"), QStringLiteral("Master Album"));
    EXPECT_EQ(TagText(tags, "WM/Genre"), QStringLiteral("Jazz"));
    // One value shows that the genre was replaced and not added beside an old one.
    EXPECT_EQ(tags[QStringLiteral("WM/Genre")].toArray().size(), 1);
    EXPECT_EQ(TagText(tags, "WM/Composer"), QStringLiteral("Composer"));
    // Just the start is compared, so the total of 3/12 may or may not be part of the value.
    EXPECT_TRUE(TagText(tags, "WM/TrackNumber").startsWith(QLatin1Char('3'))) << TagText(tags, "WM/TrackNumber").toStdString();
    // Two absent attributes would also compare equal; the year check in the next line rules that
    // out.
    EXPECT_EQ(TagText(tags, "Z9/ReleaseYear"), TagText(tags, "WM/Year"));
    EXPECT_TRUE(TagText(tags, "WM/Year").startsWith(QStringLiteral("2004"))) << TagText(tags, "WM/Year").toStdString();
    EXPECT_EQ(TagText(tags, "WM/Track"), QStringLiteral("<none>"));
    // Both pictures, in the master's order (the big one puts both into the Metadata Library).
    EXPECT_EQ(QByteArray::fromHex(pictures[0].toArray()[1].toString().toLatin1()).right(front.size()), front);
    // The raw attribute holds type, MIME text and description ahead of the picture, so the
    // comparison takes the tail. The facade has already separated them and is compared whole.
    EXPECT_EQ(QByteArray::fromHex(pictures[1].toArray()[1].toString().toLatin1()).right(back.size()), back);
    EXPECT_EQ(facade.ASFTag().Iterator()->GetAPICFrame(0)->PictureData(), front);
    EXPECT_EQ(facade.ASFTag().Iterator()->GetAPICFrame(1)->PictureData(), back);
    EXPECT_EQ(facade.Title(), QStringLiteral("Master Title"));
    EXPECT_EQ(facade.Artist(), QStringLiteral("Master Artist"));
    EXPECT_EQ(facade.Album(), QStringLiteral("Master Album"));

    // Applying the same master again leaves the file byte for byte.
    const QByteArray once = ReadAll(wma);
    TagCacheWriters::Write(TCacheWriterKind::WMA, job);
    EXPECT_EQ(ReadAll(wma), once);
  }
  SetFileEditUndoFolder(QString());
}
