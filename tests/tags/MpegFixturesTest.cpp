// Tags and audio properties of MP3 files made at test time by ffmpeg and lame, tagged by mutagen, read back
// through our classes and compared with what mutagen and ffprobe report for the same files.
#include "common/TestSupport.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tags/TagFileStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <tuple>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The tests share one temporary directory and one JSON object, filled a single time before the
// first test runs. The tests read the prepared files; the padding test also writes its own files
// there under names starting with "padded-", so it does not touch what the others read.
class MpegFixtures : public ::testing::Test
{
protected:
  // Builds the inputs in three steps that depend on each other: ffmpeg makes a one-second stereo
  // tone, lame encodes it four ways, and the Python script gets base.mp3 plus the directory to
  // work in. What the script prints on its standard output is the JSON the tests compare with, so
  // it must print nothing else there.
  static void SetUpTestSuite()
  {
    Dir = MakeTempDir(QStringLiteral("mpeg"));
    const QString wav = Dir + QStringLiteral("/tone.wav");
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-ar"),
                          QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), wav}),
              0);
    // The four encodes cover different stream headers: constant bitrate, variable bitrate, a
    // single channel, and a 22.05 kHz sample rate, which belongs to MPEG-2 rather than MPEG-1. The
    // names matter: base.mp3 is the script's input, and vbr.mp3 is the reference for the padding
    // test.
    const QStringList encodes[] = {
        {QStringLiteral("-b"), QStringLiteral("128"), wav, Dir + QStringLiteral("/base.mp3")},
        {QStringLiteral("-V"), QStringLiteral("5"), wav, Dir + QStringLiteral("/vbr.mp3")},
        {QStringLiteral("-b"), QStringLiteral("96"), QStringLiteral("-m"), QStringLiteral("m"), wav,
         Dir + QStringLiteral("/mono.mp3")},
        {QStringLiteral("-b"), QStringLiteral("64"), QStringLiteral("--resample"), QStringLiteral("22.05"), wav,
         Dir + QStringLiteral("/mpeg2.mp3")},
    };
    // Taken by value because the option is prepended to the list.
    for (QStringList args : encodes) {
      args.prepend(QStringLiteral("--quiet"));
      ASSERT_EQ(RunProgram(QStringLiteral("lame"), args), 0) << qPrintable(args.join(' '));
    }
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(),
                         {tavrin::test::SourcePath("/tests/tags/make_mpeg_fixtures.py"),
                          Dir + QStringLiteral("/base.mp3"), Dir},
                         &out, &err),
              0)
        << err.constData();
    // Output that does not parse gives an empty object, and a lookup in it gives empty values.
    // That is why the ID3v2 test first asserts that its entry is not empty.
    Expected = QJsonDocument::fromJson(out).object();
  }

  static QString Path(const QString &name) { return Dir + QLatin1Char('/') + name; }

  // Static because googletest creates a new fixture object for each test, while these values have
  // to last for the whole suite.
  static inline QString Dir;
  static inline QJsonObject Expected;
};

// Opens the file read-only on construction and closes it when the object goes out of scope, so
// each loop pass or block works on its own handle and position.
struct OpenFile
{
  explicit OpenFile(const QString &path) : File(path) { File.open(QIODevice::ReadOnly); }
  QFile File;
};

// Collects the comment frames as (language, description, text) in a set, so the order in which the
// two readers list frames does not matter. Identical triples collapse into one on both sides of
// the comparison.
std::set<std::tuple<QString, QString, QString>> CommentsOf(TID3v2TagIterator *it)
{
  std::set<std::tuple<QString, QString, QString>> result;
  for (qsizetype i = 0; i < it->COMMCount(); ++i) {
    const auto *c = it->GetCOMMFrame(i);
    result.insert({QString::fromLatin1(c->Language()), c->Description(), c->Content()});
  }
  return result;
}

} // namespace

TEST_F(MpegFixtures, ID3v2TagsReadAsMutagenReadsThem)
{
  // Each name is both the key in the JSON and the stem of the file, so "v23" stands for v23.mp3
  // and its expected values.
  for (const char *name : {"v24", "v23", "v23unsync", "v24ext", "v22"}) {
    SCOPED_TRACE(name);
    const QJsonObject want = Expected.value(QLatin1String(name)).toObject();
    ASSERT_FALSE(want.isEmpty());
    OpenFile f(Path(QLatin1String(name) + QStringLiteral(".mp3")));
    TQWJAudioFileID3v2TagClass tag;
    tag.LoadFromStream(f.File, f.File.fileName(), 0, TSeekOrigin::soBeginning);
    ASSERT_TRUE(tag.Exists());
    // The major version alone is our number, so 3 becomes "2.3" before it is compared with the
    // text from the JSON.
    EXPECT_EQ(QStringLiteral("2.%1").arg(tag.MajorVersion()), want.value(QLatin1String("version")).toString());
    EXPECT_EQ(tag.Size(), want.value(QLatin1String("size")).toInt());

    TQWJAudioFileAbstractPropertyGetter *get = tag.PropertyGetter();
    const QJsonObject text = want.value(QLatin1String("text")).toObject();
    EXPECT_EQ(get->GetTitle(), text.value(QLatin1String("TIT2")).toString());
    EXPECT_EQ(get->GetArtist(), text.value(QLatin1String("TPE1")).toString());
    EXPECT_EQ(get->GetAlbum(), text.value(QLatin1String("TALB")).toString());
    EXPECT_EQ(get->GetGenre(), text.value(QLatin1String("TCON")).toString());
    // The expected text goes through our own splitting helper, so this checks that the getter
    // picked the right frame and splits it the same way, not the splitting rules themselves.
    const auto track = TQWJAudioFileHelper::SplitTrackIntoParts(text.value(QLatin1String("TRCK")).toString());
    EXPECT_EQ(get->GetCurrentTrack(), track.Current);
    EXPECT_EQ(get->GetTotalTrack(), track.Total);
    const auto disc = TQWJAudioFileHelper::SplitTrackIntoParts(text.value(QLatin1String("TPOS")).toString());
    EXPECT_EQ(get->GetCurrentCD(), disc.Current);
    EXPECT_EQ(get->GetTotalCD(), disc.Total);
    // 2.3 keeps the year in TYER (day and month in TDAT, a frame kept raw); mutagen joins them.
    const auto date = TQWJAudioFileHelper::GetDateItem(want.value(QLatin1String("date")).toString());
    EXPECT_EQ(get->GetRecordingDate().Year, date.Year);
    // Only a 2.4 tag holds the complete date in one frame, so day and month are compared there and
    // nowhere else.
    if (tag.MajorVersion() == 4) {
      EXPECT_EQ(get->GetRecordingDate(), date);
    }

    std::set<std::tuple<QString, QString, QString>> comments;
    for (const auto &c : want.value(QLatin1String("comments")).toArray()) {
      const QJsonObject o = c.toObject();
      comments.insert({o.value(QLatin1String("lang")).toString(), o.value(QLatin1String("desc")).toString(),
                       o.value(QLatin1String("text")).toString()});
    }
    EXPECT_EQ(CommentsOf(tag.ID3v2Iterator()), comments);

    const QJsonArray pictures = want.value(QLatin1String("pictures")).toArray();
    TID3v2TagIterator *it = tag.ID3v2Iterator();
    ASSERT_EQ(it->APICCount(), pictures.size());
    for (const auto &p : pictures) {
      const QJsonObject o = p.toObject();
      // Looked up by picture type instead of by position, so the two readers may list the pictures
      // in different orders. The count was compared before, so an extra picture on our side does
      // not go unnoticed.
      const qsizetype index = it->FindAPICIndexForType(o.value(QLatin1String("type")).toInt());
      ASSERT_GE(index, 0);
      const auto *apic = it->GetAPICFrame(index);
      // Only our side is put in lower case; the JSON has to hold the MIME type in lower case
      // already.
      EXPECT_EQ(QString::fromLatin1(apic->MIMEType()).toLower(), o.value(QLatin1String("mime")).toString());
      EXPECT_EQ(apic->Description(), o.value(QLatin1String("desc")).toString());
      EXPECT_EQ(apic->PictureSize(), o.value(QLatin1String("size")).toInt());
      // The first eight bytes as 16 hex digits. Together with the size they show that the data
      // starts right after the description and not a byte early or late.
      EXPECT_EQ(QString::fromLatin1(apic->PictureData().left(8).toHex()), o.value(QLatin1String("head")).toString());
    }

    const QJsonArray popm = want.value(QLatin1String("popm")).toArray();
    ASSERT_EQ(it->POPMCount(), popm.size());
    if (!popm.isEmpty()) {
      EXPECT_EQ(get->GetRating(), popm[0].toObject().value(QLatin1String("rating")).toInt());
      EXPECT_EQ(QString::fromLatin1(it->GetPOPMFrame(0)->EMail()), popm[0].toObject().value(QLatin1String("email")).toString());
      // The counter is kept as raw big-endian bytes, here the value 5. The length 4 must be given,
      // because the literal starts with zero bytes and would otherwise end at the first one.
      EXPECT_EQ(it->GetPOPMFrame(0)->Counter(), QByteArray("\0\0\0\x05", 4));
    }
    // A file without a play counter has no "pcnt" number to convert, which gives 0, so the tag has
    // to report 0 as well.
    EXPECT_EQ(tag.PCNTValue(), quint32(want.value(QLatin1String("pcnt")).toInt()));
    // The comment the getter returns is the user text frame described as "#Tavrin Comment", not
    // one of the comment frames compared above.
    EXPECT_EQ(get->GetComment(), want.value(QLatin1String("txxx")).toObject().value(QLatin1String("#Tavrin Comment")).toString());
    const QJsonArray lyrics = want.value(QLatin1String("uslt")).toArray();
    // With several lyrics frames the first one counts; with none the getter has to return an empty
    // string.
    EXPECT_EQ(get->GetLyrics(), lyrics.isEmpty() ? QString() : lyrics[0].toString());
    EXPECT_EQ(get->GetArtistURL(), want.value(QLatin1String("woar")).toString());
  }
}

TEST_F(MpegFixtures, ID3v1AndTrailingTags)
{
  struct Case { const char *name; const char *version; };
  for (const Case c : {Case{"v10", "1.0"}, Case{"v11", "1.1"}}) {
    SCOPED_TRACE(c.name);
    const QJsonObject want = Expected.value(QLatin1String(c.name)).toObject();
    OpenFile f(Path(QLatin1String(c.name) + QStringLiteral(".mp3")));
    TQWJID3v1Tag tag;
    // An offset of 0 from the end means that the tag ends where the file ends. The APE and Lyrics3
    // blocks below pass -128 instead, because there a 128-byte ID3v1 tag follows the one being
    // read.
    tag.LoadFromStream(f.File, QString(), 0, TSeekOrigin::soEnd);
    ASSERT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Version(), QLatin1String(c.version));
    EXPECT_EQ(tag.OffsetInStream(), f.File.size() - 128);
    EXPECT_EQ(tag.GetContentByKey("title"), want.value(QLatin1String("title")).toString());
    EXPECT_EQ(tag.GetContentByKey("Artist"), want.value(QLatin1String("artist")).toString());
    EXPECT_EQ(tag.GetContentByKey("Comment"), want.value(QLatin1String("comment")).toString());
    EXPECT_EQ(tag.GetContentByKeyAsInteger("Year"), want.value(QLatin1String("year")).toInt());
    EXPECT_EQ(tag.GetContentByKeyAsInteger("Track"), want.value(QLatin1String("track")).toInt());
    // The genre is compared as its number in the ID3v1 list, so differences in how genre names are
    // spelled play no part.
    EXPECT_EQ(tag.GenreField()->GenreIndex(), want.value(QLatin1String("genre")).toInt());
    // Written back, the block is byte for byte the one read.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    tag.SaveToStream(out);
    // Loading and size queries may leave the position elsewhere, so it is set to the start of the
    // block before the stored bytes are read.
    f.File.seek(f.File.size() - 128);
    EXPECT_EQ(out.data(), f.File.read(128));
  }

  {
    // APEv2 in front of an ID3v1 tag, with a binary cover item that keeps its bytes and flags.
    OpenFile f(Path(QStringLiteral("ape.mp3")));
    TQWJAPEv2Tag ape;
    ape.LoadFromStream(f.File, QString(), -128, TSeekOrigin::soEnd);
    ASSERT_TRUE(ape.Exists());
    const QJsonObject want = Expected.value(QLatin1String("ape")).toObject();
    // Equal counts here plus a lookup of each expected key below mean that our list has neither a
    // missing nor an additional item.
    EXPECT_EQ(qsizetype(ape.TagList().size()), want.size());
    for (auto i = want.begin(); i != want.end(); ++i) {
      // A null result stays null through the cast, so the assertion below still catches a key that
      // was not found.
      const auto *item = static_cast<TQWJAPE2TextField *>(ape.FieldByKey(i.key().toLatin1()));
      ASSERT_NE(item, nullptr) << qPrintable(i.key());
      // In the JSON a binary item is an object holding just its byte count, while a text item is a
      // plain string. The type of the value therefore decides which check applies.
      if (i.value().isObject()) {
        EXPECT_TRUE(item->IsBinary());
        EXPECT_EQ(item->Value().size(), i.value().toObject().value(QLatin1String("binary")).toInt());
      } else {
        EXPECT_EQ(item->Content(), i.value().toString());
      }
    }
    EXPECT_EQ(ape.GetTrack(), (TQWJAudioFileTrackRecord{3, 12}));
    EXPECT_EQ(ape.Version(), QStringLiteral("2.0"));
    // Rewritten, the tag reads back the same items, the cover unchanged.
    QBuffer out;
    // Opened for both directions because the tag just written is read back from the same buffer.
    out.open(QIODevice::ReadWrite);
    ape.SaveToStream(out);
    TQWJAPEv2Tag again;
    // Unlike in the file, nothing follows the tag in the buffer, so it is looked for at the very
    // end, without the 128 bytes.
    again.LoadFromStream(out, QString(), 0, TSeekOrigin::soEnd);
    ASSERT_TRUE(again.Exists());
    // The key is given in lower case here and in mixed case two lines below, and both have to find
    // the item: the lookup ignores case.
    const auto *cover = static_cast<TQWJAPE2TextField *>(again.FieldByKey("cover art (front)"));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->Value(), static_cast<TQWJAPE2TextField *>(ape.FieldByKey("Cover Art (Front)"))->Value());
    // In APEv2 item flags the content type sits above the lowest bit, so type 1, binary, gives the
    // value 2. Losing it would turn the cover into a text item.
    EXPECT_EQ(cover->Flags(), 2u);
  }

  {
    OpenFile f(Path(QStringLiteral("lyrics3.mp3")));
    TQWJLyrics3v2Tag lyrics;
    lyrics.LoadFromStream(f.File, QString(), -128, TSeekOrigin::soEnd);
    ASSERT_TRUE(lyrics.Exists());
    const QJsonObject want = Expected.value(QLatin1String("lyrics3")).toObject();
    EXPECT_EQ(lyrics.Size(), want.value(QLatin1String("size")).toInt());
    // The size counts the whole block, from its first byte to the one before the ID3v1 tag. The
    // offset follows from it, and the byte comparison below reads exactly that many bytes.
    EXPECT_EQ(lyrics.OffsetInStream(), f.File.size() - 128 - lyrics.Size());
    for (const char *key : {"LYR", "ETT", "IMG"})
      EXPECT_EQ(lyrics.GetContentByKey(key), want.value(QLatin1String(key)).toString()) << key;
    // Written back: the same bytes (the indicator "110": lyrics with time stamps).
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    lyrics.SaveToStream(out);
    f.File.seek(lyrics.OffsetInStream());
    EXPECT_EQ(out.data(), f.File.read(lyrics.Size()));
  }
}

TEST_F(MpegFixtures, AudioPropertiesAgreeWithFfprobe)
{
  // The four plain encodes, and one file with an ID3v2 tag in front so that the start offset is
  // used as well.
  for (const char *name : {"base.mp3", "vbr.mp3", "mono.mp3", "mpeg2.mp3", "v24.mp3"}) {
    SCOPED_TRACE(name);
    QByteArray out;
    ASSERT_EQ(RunProgram(QStringLiteral("ffprobe"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("stream=sample_rate,channels,bit_rate:stream_tags=encoder:format=duration"),
                          QStringLiteral("-of"), QStringLiteral("json"), Path(QLatin1String(name))},
                         &out),
              0);
    const QJsonObject probe = QJsonDocument::fromJson(out).object();
    const QJsonObject stream = probe.value(QLatin1String("streams")).toArray().at(0).toObject();
    // ffprobe gives duration, sample rate and bitrate as JSON strings, so these need a text
    // conversion first; the channel count is a real number and is read directly.
    const double duration = probe.value(QLatin1String("format")).toObject().value(QLatin1String("duration")).toString().toDouble();

    OpenFile f(Path(QLatin1String(name)));
    // Starts at 0 and receives the size of a leading tag. The loader takes it as the offset from
    // which to look for the first frame.
    qint64 id3Size = 0;
    TQWJAudioFileID3v2TagClass::ID3v2TagExists(f.File, id3Size);
    TQWJAudioFileMPEGFile mpeg;
    mpeg.LoadFromStream(f.File, f.File.fileName(), id3Size);
    ASSERT_TRUE(mpeg.Exists());
    // A tolerance of one second, because the duration of our class may be coarser than the
    // fraction ffprobe reports.
    EXPECT_NEAR(double(mpeg.Duration()), duration, 1.0);
    EXPECT_EQ(mpeg.SampleRate(), stream.value(QLatin1String("sample_rate")).toString().toUInt());
    EXPECT_EQ(mpeg.Channels(), stream.value(QLatin1String("channels")).toInt());
    // Ours is in kbit/s and ffprobe's in bit/s: 128 becomes 128000, and a difference of up to 1
    // kbit/s is accepted.
    EXPECT_NEAR(mpeg.Bitrate() * 1000.0, stream.value(QLatin1String("bit_rate")).toString().toDouble(), 1000.0);
    const QString encoder = stream.value(QLatin1String("tags")).toObject().value(QLatin1String("encoder")).toString();
    if (encoder.startsWith(QLatin1String("LAME")) && mpeg.IsVBR()) {
      // "LAME 3.10" for the vendor text LAME3.100.
      EXPECT_TRUE(mpeg.ProfileName().startsWith(QLatin1String("LAME ")));
      // The vendor text has no space after "LAME" and our name has one, hence the cuts at 4 and 5.
      // "LAME3.100" leaves "3.100", which starts with the "3.10" left from "LAME 3.10".
      EXPECT_TRUE(encoder.mid(4).startsWith(mpeg.ProfileName().mid(5))) << qPrintable(mpeg.ProfileName());
    }
    EXPECT_EQ(mpeg.FileSize(), f.File.size());
  }
}

// Zero bytes between the ID3v2 tag and the first frame are skipped, however many (up to the reader's limit), and
// a file without them is read as before: the same frame, duration and bitrate as the file without a tag.
TEST_F(MpegFixtures, ZeroPaddingAfterTheTagIsSkipped)
{
  // The reference is the variable bitrate file, read from offset 0. Its duration and bitrate would
  // come out differently if the reader started at a wrong frame.
  const QByteArray audio = ReadAll(Path(QStringLiteral("vbr.mp3")));
  TTagFileStream plainStream;
  ASSERT_EQ(plainStream.Open(Path(QStringLiteral("vbr.mp3"))), TTagFileStream::orOpened);
  TQWJAudioFileMPEGFile plain;
  plain.LoadFromStream(plainStream, Path(QStringLiteral("vbr.mp3")), 0);
  ASSERT_TRUE(plain.Exists());
  // A ID3v2.3 tag of 2,000 bytes of its own padding.
  const QByteArray tag = QByteArray("ID3\x03\x00\x00\x00\x00\x0f\x50", 10) + QByteArray(2000, '\0');
  // The last two size bytes in the tag above carry seven bits each: 0x0f and 0x50 give 15 * 128 +
  // 80 = 2000. That excludes the ten header bytes, so the whole tag is 2010 bytes long.
  for (const int zeros : {0, 1, 3000, 40000}) {
    SCOPED_TRACE(zeros);
    const QString path = Path(QStringLiteral("padded-%1.mp3").arg(zeros));
    WriteAll(path, tag + QByteArray(zeros, '\0') + audio);
    TTagFileStream stream;
    ASSERT_EQ(stream.Open(path), TTagFileStream::orOpened);
    TQWJAudioFileMPEGFile mpeg;
    // The offset points just behind the tag, where the additional zeros begin. With 3000 of them
    // the first frame is at 2010 + 3000 = 5010, and the reader has to get there by itself.
    mpeg.LoadFromStream(stream, path, tag.size());
    ASSERT_TRUE(mpeg.Exists());
    // Exact equality is right here, without the tolerances used against ffprobe, because the same
    // reader sees the same frames both times.
    EXPECT_EQ(mpeg.Duration(), plain.Duration());
    EXPECT_EQ(mpeg.Bitrate(), plain.Bitrate());
    EXPECT_EQ(mpeg.IsVBR(), plain.IsVBR());
    EXPECT_EQ(mpeg.SampleRate(), plain.SampleRate());
  }
}
