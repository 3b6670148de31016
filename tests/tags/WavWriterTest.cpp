/*
 * Saves and deletes INFO tags in WAV files and checks that nothing but the tag changes. The
 * helpers build RIFF files from raw bytes and split saved files into chunks again without going
 * through TQWJWAVFile, so the writer isn't judged by its own reader alone. The suite makes its
 * source files once with sox and ffmpeg, and the tests save into copies of them. Results are
 * compared as bytes, as ffprobe tags and as decoded audio, and the last test runs saves through a
 * kill loop.
 */
#include "common/KillLoop.h"
#include "common/TagWriterTest.h"

#include "platform/fileio/FileEdit.h"
#include "tags/BinaryReader.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/riff/QWJWavTag.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The length of 4 is passed on because the bytes may hold zeros: 16 gives 10 00 00 00, and a plain
// C string would end after the first byte.
QByteArray U32LE(quint32 v)
{
  char b[4];
  qToLittleEndian(v, b);
  return QByteArray(b, 4);
}

// The size field counts the data but not the pad byte. "adtlxyz" has 7 bytes, so the field says 7
// while the chunk takes 4 + 4 + 7 + 1 = 16. AId has to be four bytes long, blanks included.
QByteArray WavChunk(const QByteArray &AId, const QByteArray &AData)
{
  return AId + U32LE(quint32(AData.size())) + AData + (AData.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// The RIFF size counts "WAVE" and the chunks but not the 8 bytes in front of them, so it is the
// file size less 8. The chunks must come already padded.
QByteArray WavRiff(const QByteArrayList &AChunks)
{
  const QByteArray body = "WAVE" + AChunks.join();
  return "RIFF" + U32LE(quint32(body.size())) + body;
}

// An INFO list of one title item.
QByteArray InfoList(const QByteArray &ATitle)
{
  // The closing zero is part of the item and counts in its size: "Old" gives 4 bytes and no pad,
  // "Last" gives 5 and a pad byte.
  return WavChunk("LIST", "INFO" + WavChunk("INAM", ATitle + '\0'));
}

// Data holds neither the 8 header bytes nor the pad byte. It is shorter than the size field says
// if the file ends early.
struct TChunkView
{
  QByteArray Id;
  QByteArray Data;
};

// The chunks of a RIFF file as they stand, walked by the RIFF size.
std::vector<TChunkView> ChunksOf(const QByteArray &AFile)
{
  std::vector<TChunkView> chunks;
  // The smaller end wins, so a chunk behind the RIFF size isn't listed. The sum is 64-bit because
  // a size near 4 GiB plus 8 would overflow 32 bits.
  const qint64 end = std::min<qint64>(AFile.size(), 8 + qint64(GetU32LE(AFile.constData() + 4)));
  // The first chunk starts at 12, behind "RIFF", the size and "WAVE". A header that isn't whole
  // ends the walk.
  for (qint64 p = 12; p + 8 <= end;) {
    const quint32 size = GetU32LE(AFile.constData() + p + 4);
    chunks.push_back({AFile.mid(p, 4), AFile.mid(p + 8, size)});
    // An odd chunk is followed by a pad byte: 1001 bytes of data move p on by 8 + 1001 + 1 = 1010.
    p += 8 + size + (size & 1);
  }
  return chunks;
}

// A LIST id carries its list type, as in "LIST:INFO" or "LIST:adtl", so that the tag's list can be
// told from other lists.
QByteArrayList IdsOf(const QByteArray &AFile)
{
  QByteArrayList ids;
  for (const TChunkView &chunk : ChunksOf(AFile))
    ids << (chunk.Id == "LIST" ? chunk.Id + ':' + chunk.Data.left(4) : chunk.Id);
  return ids;
}

QByteArray DataOf(const QByteArray &AFile)
{
  for (const TChunkView &chunk : ChunksOf(AFile))
    if (chunk.Id == "data")
      return chunk.Data;
  return {};
}

// The album is the same in every tag, so two tags differ in size only through title and artist.
// Its umlaut puts a character outside ASCII through the save and ffprobe.
std::unique_ptr<TQWJWavTag> MakeWavTag(const QString &ATitle, const QString &AArtist)
{
  auto tag = std::make_unique<TQWJWavTag>();
  tag->SetContentByKey("INAM", ATitle);
  tag->SetContentByKey("IART", AArtist);
  tag->SetContentByKey("IPRD", QStringLiteral("Alb\u00fcm"));
  return tag;
}

// The exit code isn't looked at. Output that is no JSON ends as an empty object, and the
// comparisons with the expected texts then fail.
QJsonObject WavFfprobeTags(const QString &APath)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
              QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("json"), APath},
             &out);
  return QJsonDocument::fromJson(out).object()[QStringLiteral("format")].toObject()[QStringLiteral("tags")].toObject();
}

class WavWriterTest : public TTagWriterTest<WavWriterTest>
{
protected:
  // Each step runs only while FMissing is empty, so FMissing keeps the first failure and no tool
  // works on a source that wasn't made.
  static void SetUpTestSuite()
  {
    FMissing = MissingTools({"sox", "ffmpeg", "ffprobe"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("wavwriter"));
    // Half a second of 16-bit stereo at 44100 Hz is 22050 * 4 = 88200 bytes of audio.
    FMissing = RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                               QStringLiteral("16"), FDir + QStringLiteral("/plain.wav"),
                                               QStringLiteral("synth"), QStringLiteral("0.5"),
                                               QStringLiteral("pinknoise")});
    // 8-bit mono with an odd number of samples: the data chunk has a pad byte.
    if (FMissing.isEmpty())
      FMissing = RunTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                                 QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                 QStringLiteral("8"), FDir + QStringLiteral("/odd.wav"),
                                                 QStringLiteral("synth"), QStringLiteral("1001s"),
                                                 QStringLiteral("sine"), QStringLiteral("440")});
    // This has to follow the first sox run because it reads plain.wav. The title gives ffmpeg a
    // reason to write a LIST chunk, which it puts before the audio.
    if (FMissing.isEmpty())
      FMissing = RunTool(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                          FDir + QStringLiteral("/plain.wav"), QStringLiteral("-metadata"),
                          QStringLiteral("title=Old"), QStringLiteral("-bitexact"),
                          FDir + QStringLiteral("/listfirst.wav")});
  }

  static QByteArray Source(const QString &AName) { return ReadAll(FDir + QLatin1Char('/') + AName); }
  // The blank belongs to the four-byte id "fmt ".
  static QByteArray FmtOf(const QByteArray &AFile)
  {
    for (const TChunkView &chunk : ChunksOf(AFile))
      if (chunk.Id == "fmt ")
        return chunk.Data;
    return {};
  }
  // Tests save into this copy, so the sources in FDir stay as the suite made them.
  static QString Place(const QByteArray &AData, const QString &AName = QStringLiteral("song.wav"))
  {
    const QString path = MakeTempDir(QStringLiteral("wavcase")) + QLatin1Char('/') + AName;
    WriteAll(path, AData);
    return path;
  }

};

TEST_F(WavWriterTest, LayoutsKeepEveryOtherChunkAndReadBackInFfprobe)
{
  const QByteArray plain = Source(QStringLiteral("plain.wav")), odd = Source(QStringLiteral("odd.wav"));
  const QByteArray fmt = FmtOf(plain), data = DataOf(plain);
  const QByteArray oddFmt = FmtOf(odd), oddData = DataOf(odd);
  // 1001 samples of one byte each. With an even size the pad byte row would test nothing.
  ASSERT_EQ(oddData.size() % 2, 1);
  // An "id3 " chunk as mutagen writes it.
  const QString withId3 = Place(plain, QStringLiteral("id3.wav"));
  ASSERT_EQ(RunTool(SystemPython(),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys, mutagen.wave, mutagen.id3\nf = mutagen.wave.WAVE(sys.argv[1])\n"
                                    "f.add_tags()\nf.tags.add(mutagen.id3.TIT2(encoding=3, text='ID3 title'))\n"
                                    "f.save()"),
                     withId3}),
            QString());
  struct Row
  {
    const char *Name;
    QByteArray File;
    QByteArrayList Ids; // after the save
  };
  // An INFO list that stands alone keeps its place, and a new one goes to the end. Of two lists
  // the one before the audio disappears, and the single result stands behind it.
  const std::vector<Row> rows = {
      {"LIST before data, as ffmpeg writes it", Source(QStringLiteral("listfirst.wav")),
       {"fmt ", "LIST:INFO", "data"}},
      {"LIST after data", WavRiff({WavChunk("fmt ", fmt), WavChunk("data", data), InfoList("Old")}),
       {"fmt ", "data", "LIST:INFO"}},
      {"odd data chunk and its pad byte", WavRiff({WavChunk("fmt ", oddFmt), WavChunk("data", oddData), InfoList("Old")}),
       {"fmt ", "data", "LIST:INFO"}},
      {"no LIST yet", plain, {"fmt ", "data", "LIST:INFO"}},
      {"an id3 chunk stays", ReadAll(withId3), {"fmt ", "data", "id3 ", "LIST:INFO"}},
      {"two INFO lists become one", WavRiff({WavChunk("fmt ", fmt), InfoList("First"), WavChunk("data", data), InfoList("Last")}),
       {"fmt ", "data", "LIST:INFO"}},
      {"another LIST stays", WavRiff({WavChunk("fmt ", fmt), WavChunk("LIST", "adtlxyz"), WavChunk("data", data)}),
       {"fmt ", "LIST:adtl", "data", "LIST:INFO"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = Place(row.File);
    // Taken before the save as the reference. Without the check below it, two failed decodes would
    // compare equal as empty strings.
    const QString audio = FfmpegAudioMd5(path);
    ASSERT_FALSE(audio.isEmpty());
    // Ids and data are kept in file order, so the later comparison also notices chunks that
    // changed places.
    QByteArrayList others; // chunks other than INFO lists, whole
    for (const TChunkView &chunk : ChunksOf(row.File))
      if (!(chunk.Id == "LIST" && chunk.Data.startsWith("INFO")))
        others << chunk.Id + chunk.Data;

    auto tag = MakeWavTag(QStringLiteral("Title A"), QStringLiteral("Art\u00efst"));
    TQWJWAVFile wav;
    // Three items need more room than the one title in these files, so the list grows and the file
    // can't be edited in place.
    EXPECT_EQ(wav.SaveTag(path, *tag, false), TFileEditWay::Rewrite);

    const QByteArray saved = ReadAll(path);
    EXPECT_EQ(IdsOf(saved), row.Ids);
    EXPECT_EQ(GetU32LE(saved.constData() + 4), quint32(saved.size() - 8));
    QByteArrayList kept;
    for (const TChunkView &chunk : ChunksOf(saved))
      if (!(chunk.Id == "LIST" && chunk.Data.startsWith("INFO")))
        kept << chunk.Id + chunk.Data;
    EXPECT_EQ(kept, others);
    EXPECT_EQ(FfmpegAudioMd5(path), audio);
    const QJsonObject tags = WavFfprobeTags(path);
    EXPECT_EQ(tags[QStringLiteral("title")].toString(), QStringLiteral("Title A"));
    EXPECT_EQ(tags[QStringLiteral("artist")].toString(), QStringLiteral("Art\u00efst"));
    EXPECT_EQ(tags[QStringLiteral("album")].toString(), QStringLiteral("Alb\u00fcm"));

    // The same values again change nothing; values of the same size go in place.
    EXPECT_EQ(wav.SaveTag(path, *MakeWavTag(QStringLiteral("Title A"), QStringLiteral("Art\u00efst")), false),
              TFileEditWay::Unchanged);
    EXPECT_EQ(ReadAll(path), saved);
    // "Title A" and "Title B" are both 7 characters long, so the list keeps its size.
    EXPECT_EQ(wav.SaveTag(path, *MakeWavTag(QStringLiteral("Title B"), QStringLiteral("Art\u00efst")), false),
              TFileEditWay::InPlace);
    const QByteArray inPlace = ReadAll(path);
    EXPECT_EQ(inPlace.size(), saved.size());
    EXPECT_TRUE(inPlace.contains("Title B"));

    // Removing the tag leaves the rest.
    EXPECT_EQ(wav.DeleteTag(path, false), TFileEditWay::Rewrite);
    const QByteArray deleted = ReadAll(path);
    EXPECT_FALSE(IdsOf(deleted).contains("LIST:INFO"));
    EXPECT_EQ(GetU32LE(deleted.constData() + 4), quint32(deleted.size() - 8));
    // Compared with the row's own bytes, not with the saved file, so both edits together must have
    // left the audio alone.
    EXPECT_EQ(DataOf(deleted), DataOf(row.File));
    // The row is known by its bytes. That works because the saves went to the copy at path and
    // withId3 still holds what mutagen wrote.
    if (row.File == ReadAll(withId3)) {
      EXPECT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                         QStringLiteral("import sys, mutagen.wave\n"
                                                        "assert str(mutagen.wave.WAVE(sys.argv[1])['TIT2']) == "
                                                        "'ID3 title'"),
                                         path}),
                QString());
    }
  }
}

// Both calls have to throw before a byte is written; the file is compared after the two of them.
TEST_F(WavWriterTest, AFileWhoseRiffSizeEndsBeforeItsAudioIsNotWritten)
{
  const QByteArray plain = Source(QStringLiteral("plain.wav"));
  QByteArray shortRiff = plain;
  // "WAVE", a 16-byte fmt chunk with its header, the data header and 100 bytes make 136. The RIFF
  // part so ends at offset 144, while the audio starts at 44 and goes on.
  qToLittleEndian(quint32(4 + 8 + 16 + 8 + 100), shortRiff.data() + 4); // ends inside the data chunk
  QByteArray cut = plain.left(plain.size() - 10);                         // the data chunk runs past the end
  const std::pair<const char *, QByteArray> cases[] = {
      {"RIFF size inside the data chunk", shortRiff},
      {"RIFF size before the data chunk", WavRiff({WavChunk("fmt ", FmtOf(plain))}) + WavChunk("data", DataOf(plain))},
      {"data cut short", cut},
      {"not RIFF WAVE", "RIFX" + plain.mid(4)},
  };
  for (const auto &[name, bytes] : cases) {
    SCOPED_TRACE(name);
    const QString path = Place(bytes);
    TQWJWAVFile wav;
    EXPECT_THROW(wav.SaveTag(path, *MakeWavTag(QStringLiteral("T"), QStringLiteral("A")), false), EQWJAudioFile);
    EXPECT_THROW(wav.DeleteTag(path, false), EQWJAudioFile);
    EXPECT_EQ(ReadAll(path), bytes);
  }
}

TEST_F(WavWriterTest, AKilledSaveLeavesTheOldOrTheNewTags)
{
  const QByteArray plain = Source(QStringLiteral("plain.wav"));
  TKillLoop loop;
  // One file whose two tag sets differ in size (rewrites), one whose sets have the same size (in place).
  loop.Files = {Place(WavRiff({WavChunk("fmt ", FmtOf(plain)), WavChunk("data", DataOf(plain))}), QStringLiteral("grow.wav")),
                Place(WavRiff({WavChunk("fmt ", FmtOf(plain)), InfoList("x"), WavChunk("data", DataOf(plain))}),
                      QStringLiteral("same.wav"))};
  const QString same = loop.Files[1];
  // In grow.wav the artist changes between 6 and 500 characters, so the list changes its size with
  // each change of set. In same.wav just the one-letter title differs.
  loop.Write = [same](const QString &APath, bool ASetB) {
    const bool grow = APath != same;
    TQWJWAVFile wav;
    wav.SaveTag(APath,
                *MakeWavTag(ASetB ? QStringLiteral("B") : QStringLiteral("A"),
                         ASetB && grow ? QString(500, QLatin1Char('b')) : QStringLiteral("artist")),
                false);
  };
  loop.Read = [](const QString &APath) {
    TKillLoopState state;
    const QByteArray bytes = ReadAll(APath);
    QFile file(APath);
    TQWJWAVFile wav;
    // The order matters: the comma loads the file before Exists() is asked, and the size field is
    // read only once the reader has accepted the file.
    if (!file.open(QIODevice::ReadOnly) || (wav.LoadFromStream(file, APath, 0), !wav.Exists()) ||
        GetU32LE(bytes.constData() + 4) != quint32(bytes.size() - 8)) {
      state.Error = QStringLiteral("not a consistent WAV file");
      return state;
    }
    TQWJWavTag tag;
    wav.LoadTag(file, tag);
    // The title alone tells the sets apart, as "A" or "B". A missing field and one of another type
    // both give a null pointer here and are reported as "(no title)".
    const auto *title = dynamic_cast<const TQWJAbstractTextField *>(tag.FieldByKey("INAM"));
    state.TagSet = title ? title->Content() : QStringLiteral("(no title)");
    // Hashes the raw audio bytes, so lost or shifted audio shows even where the tags read well.
    state.Audio = QCryptographicHash::hash(DataOf(bytes), QCryptographicHash::Md5);
    return state;
  };
  ExpectKillLoopPasses(loop);
}

} // namespace
