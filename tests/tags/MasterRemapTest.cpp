// Moving the values of other tags into the master, and copying between ID3v1 and the master, on files made by
// lame, flac and mutagen; mutagen reads what was saved.
#include "FormatCorpus.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJID3v1Tag.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// An MP3 file with an ID3v1.1 block and, when asked, an ID3v2 tag before it (title, "5/12", a release date);
// the block's fields and track byte come from the arguments.
const char *const kMakeMp3 = R"(
import sys
from mutagen import id3
base, out, title, artist, year, track, with_v2 = sys.argv[1:8]
data = open(base, "rb").read()
open(out, "wb").write(data)
id3.delete(out)  # the encoder's own tag
if with_v2 == "1":
    tag = id3.ID3()
    tag.add(id3.TIT2(encoding=3, text="v2 title"))
    tag.add(id3.TRCK(encoding=3, text="5/12"))
    tag.add(id3.TDRL(encoding=3, text="2001-02-03"))
    tag.save(out, v2_version=3)
def pad(text, n):
    return text.encode("latin-1")[:n].ljust(n, b"\0")
block = b"TAG" + pad(title, 30) + pad(artist, 30) + pad("v1 album", 30) + pad(year, 4) + pad("v1 comment", 28)
block += b"\0" + bytes([int(track)]) + bytes([17])
open(out, "ab").write(block)
)";

class MasterRemap : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")) ||
        RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
      return;
    FDir = MakeTempDir(QStringLiteral("remap"));
    FBase = FDir + QStringLiteral("/base.mp3");
    FReady = RunProgram(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i",
                                                   "sine=frequency=440:duration=0.5", "-c:a", "libmp3lame", FBase}) == 0;
  }
  void SetUp() override
  {
    if (!FReady)
      GTEST_SKIP() << "ffmpeg or mutagen missing";
  }
  static QString MakeMp3(const QString &AName, const char *ATitle, const char *AArtist, const char *AYear, int ATrack,
                         bool AWithID3v2 = true)
  {
    const QString out = MakeTempDir(QStringLiteral("mp3")) + QLatin1Char('/') + AName;
    QByteArray err;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kMakeMp3), FBase, out,
                                          QString::fromLatin1(ATitle), QString::fromLatin1(AArtist),
                                          QString::fromLatin1(AYear), QString::number(ATrack),
                                          AWithID3v2 ? QStringLiteral("1") : QStringLiteral("0")},
                         nullptr, &err),
              0)
        << err.toStdString();
    return out;
  }
  // What mutagen reads from a file (ID3v1 alone is translated into frames): frame id -> first text.
  static QJsonObject Mutagen(const QString &APath)
  {
    const char *script = R"(
import sys, json
from mutagen import id3
tag = id3.ID3(sys.argv[1])
print(json.dumps({k: str(v.text[0]) if hasattr(v, "text") and v.text else "" for k, v in tag.items()}))
)";
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(script), APath}, &out, &err), 0)
        << err.toStdString();
    return QJsonDocument::fromJson(out).object();
  }

  static inline bool FReady = false;
  static inline QString FDir, FBase;
};

// ID3v1.1 writes "no track" as 0: it is no track, so an overwriting copy keeps "5/12".
TEST_F(MasterRemap, CopyID3v1ToTheMaster)
{
  struct Row { const char *Name; bool Overwrite; const char *Title; int Track; const char *WantTitle; const char *WantTrack; const char *WantRelease; };
  const Row rows[] = {
      {"overwrite, no track", true, "v1 title", 0, "v1 title", "5/12", "1999-02-03"},
      {"overwrite, a track", true, "v1 title", 7, "v1 title", "7/12", "1999-02-03"},
      {"fill only, the master's title stays", false, "v1 title", 7, "v2 title", "5/12", "2001-02-03"},
      {"overwrite, an empty ID3v1 title", true, "  ", 0, "v2 title", "5/12", "1999-02-03"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(MakeMp3(QStringLiteral("a.mp3"), row.Title, "v1 artist", "1999", row.Track)));
    file.CopyID3v1ToID3v2(row.Overwrite);
    const TQWJAudioFileID3v2TagClass &master = file.ID3v2Tag();
    EXPECT_EQ(master.GetContentByKey("TIT2"), QLatin1String(row.WantTitle));
    EXPECT_EQ(master.GetContentByKey("TPE1"), QStringLiteral("v1 artist"));
    EXPECT_EQ(master.GetContentByKey("TRCK"), QLatin1String(row.WantTrack));
    EXPECT_EQ(master.GetContentByKey("TDRL"), QLatin1String(row.WantRelease));
    EXPECT_EQ(file.Comment(), QStringLiteral("v1 comment"));
    EXPECT_EQ(file.Genre(), QStringLiteral("Rock"));
  }
  // A tag given by the caller instead of the file's own, holding a track of 0.
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(MakeMp3(QStringLiteral("e.mp3"), "v1 title", "", "", 0)));
  QByteArray block = QByteArray("TAG") + QByteArray(" given ").leftJustified(30, '\0') + QByteArray(94, '\0');
  block += QByteArray(1, '\xFF');
  QBuffer buffer(&block);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  TQWJID3v1Tag given;
  given.LoadFromStream(buffer, QString(), -128, TSeekOrigin::soEnd);
  ASSERT_EQ(block.size(), 128);
  file.CopyID3v1ToID3v2(true, &given);
  EXPECT_EQ(file.ID3v2Tag().GetContentByKey("TIT2"), QStringLiteral("given"));
  EXPECT_EQ(file.ID3v2Tag().GetContentByKey("TRCK"), QStringLiteral("5/12"));
}

// The other way, into an ID3v1 cache file that mutagen reads back.
TEST_F(MasterRemap, CopyMasterToID3v1)
{
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(MakeMp3(QStringLiteral("b.mp3"), "", "v1 artist", "1999", 0)));
  file.SetTitle(QStringLiteral("Master Title \u00e9"));
  file.SetArtist(QStringLiteral("Master Artist"));
  file.SetCurrentTrack(9);
  file.CopyID3v2ToID3v1(false);
  // Only what the ID3v1 tag lacked: its artist and year stay, the title and track come from the master.
  EXPECT_EQ(file.ID3v1Tag().GetContentByKey("Title"), QStringLiteral("Master Title \u00e9"));
  EXPECT_EQ(file.ID3v1Tag().GetContentByKey("Artist"), QStringLiteral("v1 artist"));
  EXPECT_EQ(file.ID3v1Tag().GetContentByKeyAsInteger("Track"), 9);

  file.CopyID3v2ToID3v1(true);
  const QString cache = FDir + QStringLiteral("/b.ID31");
  file.SaveID3v1CacheAsFile(cache, true);
  const QJsonObject read = Mutagen(cache);
  EXPECT_EQ(read.value("TIT2").toString(), QStringLiteral("Master Title \u00e9"));
  EXPECT_EQ(read.value("TPE1").toString(), QStringLiteral("Master Artist"));
  EXPECT_EQ(read.value("TRCK").toString(), QStringLiteral("9"));
  EXPECT_EQ(read.value("TDRC").toString(), QStringLiteral("2001"));
}

// A play count into a file without an ID3v2 tag takes the ID3v1 values into the master first.
TEST_F(MasterRemap, PlayCountFillsAMasterFromID3v1)
{
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(MakeMp3(QStringLiteral("d.mp3"), "v1 title", "v1 artist", "1999", 3, false)));
  file.UpdatePCNT(41);
  file.UpdatePCNT(-1);
  EXPECT_EQ(file.ID3v2Tag().PCNTValue(), 42u);
  EXPECT_EQ(file.ID3v2Tag().GetContentByKey("TIT2"), QStringLiteral("v1 title"));
  EXPECT_EQ(file.ID3v2Tag().GetContentByKey("TRCK"), QStringLiteral("3"));
  EXPECT_EQ(file.ID3v2Tag().GetContentByKey("TDRL"), QStringLiteral("1999"));
}

TEST_F(MasterRemap, MergeID3v1CacheFillsEmptyFields)
{
  TQWJAudioFile donor;
  ASSERT_TRUE(donor.LoadFromFile(MakeMp3(QStringLiteral("c.mp3"), "v1 title", "v1 artist", "1999", 4)));
  const QString cache = FDir + QStringLiteral("/c.ID31");
  donor.SaveID3v1CacheAsFile(cache, true);

  // A master alone, read as the getters read an MPEG file's.
  TQWJAudioFile master;
  master.SetForceSaveContentsFromID3v2(true);
  ASSERT_EQ(master.ActiveFileType(), aftMPEG);
  master.SetTitle(QStringLiteral("kept"));
  master.MergeID3v1CacheFile(cache);
  EXPECT_EQ(master.ID3v2Tag().GetContentByKey("TIT2"), QStringLiteral("kept"));
  EXPECT_EQ(master.ID3v2Tag().GetContentByKey("TPE1"), QStringLiteral("v1 artist"));
  EXPECT_EQ(master.ID3v2Tag().GetContentByKey("TDRL"), QStringLiteral("1999"));
  EXPECT_EQ(master.ID3v2Tag().GetContentByKey("TRCK"), QStringLiteral("4"));
  EXPECT_THROW(master.MergeID3v1CacheFile(FDir + QStringLiteral("/none.ID31")), EQWJAudioFile);
}

// Pictures of FLAC, MP4 and WMA files become picture frames, in memory: no picture file is left behind.
TEST_F(MasterRemap, PicturesMoveIntoTheMaster)
{
  TAVRIN_NEED_CORPUS();
  const FormatCorpus &corpus = FormatCorpus::Get();
  struct Want { const char *Desc; int Type; const char *Mime; };
  struct Row { const char *File; void (TQWJAudioFile::*Remap)(); std::vector<Want> Pictures; };
  const Row rows[] = {
      {"t.flac", &TQWJAudioFile::RemapVorbisPicturesToID3v2, {{"front", 3, "image/png"}}},
      {"t.m4a", &TQWJAudioFile::RemapM4APicturesToID3v2,
       {{"Attached picture 1", 3, "image/png"}, {"Attached picture 2", 3, "image/jpeg"}}},
      {"t.wma", &TQWJAudioFile::RemapWMAPicturesToID3v2, {{"back", 4, "image/png"}, {"front", 3, "image/png"}}},
  };
  const QStringList tempBefore = QDir(TagSettings::TempPath()).entryList(QDir::Files);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.File);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(corpus.Path(QLatin1String(row.File))));
    (file.*row.Remap)();
    // A second run replaces the same pictures rather than adding them again.
    (file.*row.Remap)();
    const TID3v2TagIterator *master = file.ID3v2Iterator();
    ASSERT_EQ(master->APICCount(), qsizetype(row.Pictures.size()));
    for (qsizetype i = 0; i < master->APICCount(); ++i) {
      const TQWJID3v2AttachedPictureField *picture = master->GetAPICFrame(i);
      EXPECT_EQ(picture->Description(), QLatin1String(row.Pictures[size_t(i)].Desc));
      EXPECT_EQ(picture->PictureType(), row.Pictures[size_t(i)].Type);
      EXPECT_EQ(picture->MIMEType(), QByteArray(row.Pictures[size_t(i)].Mime));
      EXPECT_TRUE(picture->Exists());
    }
  }
  EXPECT_EQ(QDir(TagSettings::TempPath()).entryList(QDir::Files), tempBefore);
}

// A Vorbis comment the master has no field for is kept as a comment frame named after its key.
TEST_F(MasterRemap, UnknownVorbisCommentsBecomeComments)
{
  TAVRIN_NEED_CORPUS();
  const QString flac = MakeTempDir(QStringLiteral("vc")) + QStringLiteral("/x.flac");
  ASSERT_TRUE(QFile::copy(FormatCorpus::Get().Path(QStringLiteral("t.flac")), flac));
  QFile(flac).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                        QStringLiteral("import sys\nfrom mutagen.flac import FLAC\nf = FLAC(sys.argv[1])\n"
                                                       "f['MYKEY'] = 'my value \u00e9'\nf.save()"),
                                        flac}),
            0);
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(flac));
  file.RemapVorbisCommentsToID3v2();
  const TQWJID3v2CommentField *mine = file.ID3v2Iterator()->FindCOMMFrame(QStringLiteral("MYKEY"));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Content(), QStringLiteral("my value \u00e9"));
  EXPECT_EQ(mine->Language(), QByteArray("ENG"));
  EXPECT_EQ(file.ID3v2Iterator()->FindCOMMFrame(QStringLiteral("TITLE")), nullptr);
}

} // namespace
