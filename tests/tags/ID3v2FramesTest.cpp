// ID3v2 headers, frames and the tag reader's repairs and conversions, on small tags built in memory.
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrin;

namespace {

// The bytes of a literal, zeros included.
template <size_t N> QByteArray B(const char (&AText)[N]) { return QByteArray(AText, N - 1); }

QByteArray SyncSafe(quint32 n)
{
  const char bytes[4] = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
  return QByteArray(bytes, 4);
}

QByteArray BigEndian(quint32 n)
{
  const char bytes[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  return QByteArray(bytes, 4);
}

QByteArray Frame(const char *key, const QByteArray &data, int major = 3, const QByteArray &flags = QByteArray(2, '\0'))
{
  return QByteArray(key) + (major == 4 ? SyncSafe(quint32(data.size())) : BigEndian(quint32(data.size()))) + flags +
         data;
}

QByteArray Tag(int major, const QByteArray &frames, char flags = 0)
{
  return QByteArray("ID3") + char(major) + char(0) + flags + SyncSafe(quint32(frames.size())) + frames;
}

struct Loaded
{
  explicit Loaded(const QByteArray &bytes, TID3v2TagModes modes = {})
  {
    Data = bytes;
    Buffer.setBuffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    Tag.SetID3v2TagModes(modes);
    Tag.LoadFromStream(Buffer, QStringLiteral("mem"), 0, TSeekOrigin::soBeginning);
  }
  QString Text(const char *key) const { return Tag.GetContentByKey(key); }
  QByteArray Data;
  QBuffer Buffer;
  TQWJAudioFileID3v2TagClass Tag;
};

QByteArray Saved(TQWJID3v2BaseTagField &frame, TID3v2TagModes modes)
{
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  frame.SaveToStream(out, modes);
  return out.data();
}

} // namespace

TEST(ID3v2Frames, TagHeaderValidity)
{
  struct Case { QByteArray bytes; bool valid; qint64 size; bool footer; };
  const QByteArray body(300, '\0');
  const Case cases[] = {
      {B("ID3\x03\x00\x00") + SyncSafe(257) + body, true, 257, false},
      {B("ID3\x02\x00\x00") + SyncSafe(10) + body, true, 10, false},
      {B("ID3\x04\x00\x10") + SyncSafe(10) + body, true, 10, true},
      {B("ID3\x04\x00\x02") + SyncSafe(10) + body, true, 10, false},
      {B("ID3\x01\x00\x00") + SyncSafe(10) + body, false, 10, false},
      {B("ID3\x05\x00\x00") + SyncSafe(10) + body, false, 10, false},
      {B("ID3\x03\x00\x00") + SyncSafe(0) + body, false, 0, false},
      // Beyond the stream, and a size byte with its top bit set (2^28 or more): refused.
      {B("ID3\x03\x00\x00") + SyncSafe(100000) + body, false, 0, false},
      {B("ID3\x03\x00\x00\x80\x00\x00\x01") + body, false, 0, false},
      {QByteArray("TAG") + body, false, -1, false},
  };
  for (const auto &c : cases) {
    QBuffer b;
    b.setData(c.bytes);
    b.open(QIODevice::ReadOnly);
    TInternalID3v2TagHeader header;
    header.LoadFromStream(b);
    EXPECT_EQ(header.ValidTag(), c.valid) << c.bytes.left(10).toHex().constData();
    EXPECT_EQ(header.TagSize(), c.size) << c.bytes.left(10).toHex().constData();
    EXPECT_EQ(header.FooterPresent(), c.footer) << c.bytes.left(10).toHex().constData();
  }
  for (const auto &[modes, version] : {std::pair{TID3v2TagModes(tmSaveID3v24), '\x04'}, std::pair{TID3v2TagModes(), '\x03'}}) {
    TInternalID3v2TagHeader header;
    header.Update(1000, modes);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    header.SaveToStream(out);
    EXPECT_EQ(out.data(), QByteArray("ID3") + version + B("\x00\x00\x00\x00\x07\x68"));
  }
}

TEST(ID3v2Frames, FrameFlagsFollowTheVersion)
{
  struct Case { TID3v2TagModes modes; quint8 status, format; qint64 size; bool compression, unsync, dli, readOnly; };
  const Case cases[] = {
      {{}, 0x00, 0x00, 256, false, false, false, false},
      {tmTrueID3v24, 0x00, 0x00, 128, false, false, false, false},
      {{}, 0x20, 0x80, 256, true, false, false, true},     // 2.3: %abc00000 %ijk00000
      {tmTrueID3v24, 0x10, 0x08, 128, true, false, false, true}, // 2.4: %0abc0000 %0h00kmnp
      {tmTrueID3v24, 0x00, 0x03, 128, false, true, true, false},
      {{}, 0x00, 0x03, 256, false, false, false, false}, // 2.3 has no such bits
  };
  for (const auto &c : cases) {
    QBuffer b;
    b.setData(B("TIT2\x00\x00\x01\x00") + char(c.status) + char(c.format));
    b.open(QIODevice::ReadOnly);
    TID3v2FrameHeader header;
    header.LoadFromStream(b, c.modes);
    EXPECT_EQ(header.Size(), c.size);
    EXPECT_EQ(header.FirstFourBytesAsString(), B("\x00\x00\x01\x00"));
    EXPECT_EQ(header.Compression, c.compression);
    EXPECT_EQ(header.Unsynchronization, c.unsync);
    EXPECT_EQ(header.DataLengthIndicator, c.dli);
    EXPECT_EQ(header.ReadOnly, c.readOnly);
  }
}

TEST(ID3v2Frames, TextFrameReadingAndWriting)
{
  struct Case { const char *key; QByteArray data; QString content; bool exists; };
  const Case cases[] = {
      {"TBPM", B("\x00" "120"), QStringLiteral("120"), true},
      {"TBPM", B("\x00" "12000"), QStringLiteral("120"), true},
      {"TBPM", B("\x00" "fast"), QStringLiteral("000"), false},
      {"TBPM", B("\x00" "0"), QStringLiteral("0"), false},
      {"TIT2", B("\x01\xFE\xFF\x04\x10\x00\x42"), QStringLiteral("\u0410B"), true},
      {"TIT2", B("\x01\xFF\xFE\x10\x04\x42\x00"), QStringLiteral("\u0410B"), true},
      {"TIT2", B("\x03" "Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Gr\u00fc\u00dfe"), true},
      {"TIT2", B("\x00" "a\0b "), QStringLiteral("ab"), true},
      {"TIPL", B("\x00" "producer\0Name"), QStringLiteral("producer") + QChar(0) + QStringLiteral("Name"), true},
      {"TIT2", B("\x02\x00\x41"), QString(), false},
  };
  for (const auto &c : cases) {
    Loaded l(Tag(3, Frame(c.key, c.data) + Frame("TALB", B("\x00" "next"))));
    const auto *frame = dynamic_cast<TQWJID3v2TextField *>(l.Tag.FindTextFrame(c.key));
    ASSERT_NE(frame, nullptr) << c.key;
    EXPECT_EQ(frame->Content(), c.content) << c.data.toHex().constData();
    EXPECT_EQ(frame->Exists(), c.exists) << c.data.toHex().constData();
    // Whatever the frame held, the one after it is read.
    EXPECT_EQ(l.Text("TALB"), QStringLiteral("next"));
  }

  TQWJID3v2TextField bpm(QByteArray("TBPM"), true);
  bpm.SetContent(QStringLiteral("120"));
  EXPECT_EQ(Saved(bpm, tmSavePCDJBPM), B("TBPM\x00\x00\x00\x06\x00\x00\x00" "12000"));
  EXPECT_EQ(Saved(bpm, tmSavePCDJBPM), Saved(bpm, tmSavePCDJBPM)); // writing twice gives the same bytes
  TQWJID3v2TextField date(QByteArray("TDRC"), true);
  date.SetContent(QStringLiteral("2009"));
  EXPECT_TRUE(Saved(date, {}).startsWith("TYER"));
  EXPECT_TRUE(Saved(date, tmSaveID3v24).startsWith("TDRC"));
  TQWJID3v2TextField title(QByteArray("TIT2"), true);
  title.SetContent(QStringLiteral("abc"));
  EXPECT_EQ(Saved(title, tmSaveUnicode), B("TIT2\0\0\0\x09\0\0\x01\xFF\xFE" "a\0b\0c\0"));
  EXPECT_EQ(Saved(title, {}), B("TIT2\0\0\0\x04\0\0\x00" "abc"));
}

TEST(ID3v2Frames, UserTextCommentLyricsRatingAndCounter)
{
  const QByteArray frames =
      Frame("TXXX", B("\x02garbage")) +
      Frame("TXXX", B("\x03" "D\xC3\xA9sc\0V\xC3\xA4l")) +
      Frame("TXXX", B("\x00#Tavrin2 Rating\0" "4")) +
      Frame("COMM", B("\x00" "engSongs-DB_Custom1\0x")) +
      Frame("COMM", B("\x00" "ENGSongs-DB_Custom2\0y")) +
      Frame("USLT", B("\x03" "eng\0Zeile \xC3\xA4\nzwei\r\ndrei")) +
      Frame("PCNT", B("\x00\x00\x03\xE8")) + Frame("TRCK", B("\x00" "2-07"));
  Loaded l(Tag(3, frames));
  TID3v2TagIterator *it = l.Tag.ID3v2Iterator();
  // The encoding-2 frame's data is skipped whole: it holds nothing and is never written.
  ASSERT_EQ(it->TXXXCount(), 3);
  EXPECT_FALSE(it->GetTXXXFrame(0)->Exists());
  EXPECT_EQ(it->FindTXXXFrame(QStringLiteral("d\u00e9SC"))->Content(), QStringLiteral("V\u00e4l"));
  EXPECT_EQ(it->FindTXXXFrame(QStringLiteral("#tavrin rating"))->Content(), QStringLiteral("204"));
  ASSERT_EQ(it->POPMCount(), 1); // added from the converted rating
  EXPECT_EQ(it->GetPOPMFrame(0)->Rating(), 204);
  EXPECT_EQ(QString::fromLatin1(it->GetPOPMFrame(0)->EMail()), QStringLiteral("Tavrin"));
  ASSERT_EQ(it->COMMCount(), 2);
  EXPECT_TRUE(it->GetCOMMFrame(0)->IsNative()); // the language test is case-sensitive
  EXPECT_FALSE(it->GetCOMMFrame(1)->IsNative());
  EXPECT_EQ(it->NumberOfNativeComments(), 1);
  EXPECT_EQ(l.Tag.PropertyGetter()->GetLyrics(), QStringLiteral("Zeile \u00e4\r\nzwei\r\ndrei"));
  EXPECT_EQ(l.Tag.PCNTValue(), 1000u); // big-endian
  EXPECT_EQ(l.Text("TRCK"), QStringLiteral("207"));
  EXPECT_EQ(l.Text("TPOS"), QStringLiteral("2"));

  TQWJID3v2PCNTField counter(QByteArray("PCNT"), true);
  counter.SetCounter(1);
  EXPECT_EQ(Saved(counter, {}).mid(10), B("\x00\x00\x00\x01"));
  TQWJID3v2USLTField lyrics(QByteArray("USLT"), true);
  lyrics.SetContent(QStringLiteral("la"));
  EXPECT_EQ(Saved(lyrics, {}).mid(10), B("\x00" "ENGGenerated by Tavrin\0la"));
  TQWJID3v2CommentField comment(QByteArray("COMM"), true);
  comment.SetLanguage("de");
  comment.SetContent(QStringLiteral("x"));
  EXPECT_EQ(Saved(comment, {}).mid(10), B("\x00" "de\0\0x"));
}

TEST(ID3v2Frames, RatingsAreSnappedToSteps)
{
  struct Case { quint8 in, out; };
  for (const auto &c : {Case{100, 127}, Case{97, 102}, Case{0, 0}, Case{250, 255}, Case{1, 25}, Case{204, 204}, Case{47, 76}}) {
    Loaded l(Tag(3, Frame("POPM", B("a@b\0") + char(c.in) + B("\0\0\0\x07"))));
    ASSERT_EQ(l.Tag.ID3v2Iterator()->POPMCount(), 1);
    EXPECT_EQ(l.Tag.PropertyGetter()->GetRating(), c.out) << int(c.in);
    EXPECT_EQ(l.Tag.ID3v2Iterator()->GetPOPMFrame(0)->Counter(), B("\0\0\0\x07"));
  }
}

TEST(ID3v2Frames, DamagedTagsReadAsFarAsTheyAreSound)
{
  // TYER after TDRC is dropped; TYER alone becomes TDRC.
  Loaded both(Tag(3, Frame("TDRC", B("\x00" "2001")) + Frame("TYER", B("\x00" "1999"))));
  EXPECT_EQ(both.Text("TDRC"), QStringLiteral("2001"));
  EXPECT_EQ(both.Tag.TagList().size(), 1u);
  Loaded year(Tag(3, Frame("TYER", B("\x00" "1999"))));
  EXPECT_EQ(year.Text("TDRC"), QStringLiteral("1999"));
  EXPECT_TRUE(year.Tag.ID3v2Iterator()->ContainsConvertedID3v23Tags());

  // A frame that claims far more than the tag holds reads what is there and no further.
  QByteArray lying = QByteArray("TIT2") + BigEndian(100000) + QByteArray(2, '\0') + B("\x00" "short");
  Loaded l(Tag(3, lying) + QByteArray(64, 'Z'));
  EXPECT_EQ(l.Text("TIT2"), QStringLiteral("short"));

  // Padding ends the frames; a header directly followed by another one is an empty frame.
  Loaded padded(Tag(3, Frame("TIT2", B("\x00" "a")) + QByteArray(40, '\0')));
  EXPECT_EQ(padded.Tag.TagList().size(), 1u);
  Loaded empty(Tag(3, B("TPE1\0\0\0\x05\0\0") + Frame("TIT2", B("\x00" "t"))));
  EXPECT_EQ(empty.Text("TIT2"), QStringLiteral("t"));

  // 2.4 frame-level unsynchronisation with a data-length field.
  const QByteArray unsynced("\x00" "\xFF\x00\xE0", 4);
  Loaded v24(Tag(4, Frame("TIT2", BigEndian(3) + unsynced, 4, B("\x00\x03"))));
  EXPECT_EQ(v24.Text("TIT2"), QStringLiteral("\u00ff\u00e0"));

  // Every truncation of a real tag reads without fault.
  const QByteArray full = Tag(4, Frame("TIT2", B("\x03" "abc"), 4) +
                                     Frame("APIC", B("\x00image/png\0\x03\0") + QByteArray(100, 'p'), 4));
  for (qsizetype cut = 0; cut <= full.size(); ++cut)
    Loaded(full.left(cut));
}

// Frames too large to keep (unknown kinds over 128 KiB, experimental ones of 1 MiB or more) are skipped by their
// size when it fits in the tag, so the frames after them are read; a frame whose size runs past the tag is
// still taken as garbage.
TEST(ID3v2Frames, LargeFramesThatAreNotKeptAreSkippedWhole)
{
  const QByteArray title = Frame("TIT2", B("\x00" "Title"));
  const QByteArray artist = Frame("TPE1", B("\x00" "Artist"));
  const struct
  {
    const char *Name;
    QByteArray Tag;
    size_t Frames; // kept frames
  } cases[] = {
      {"volume adjustment of 200 KiB first", Tag(3, Frame("RVAD", QByteArray(200 * 1024, 'v')) + title + artist), 2},
      {"chapter of 200 KB between", Tag(3, title + Frame("CHAP", QByteArray(200000, 'c')) + artist), 2},
      {"unknown frame of 128 KiB is kept", Tag(3, Frame("RVAD", QByteArray(131072, 'v')) + title + artist), 3},
      {"version 2.4", Tag(4, Frame("RVA2", QByteArray(150000, 'r'), 4) + Frame("TIT2", B("\x03" "Title"), 4) +
                               Frame("TPE1", B("\x03" "Artist"), 4)), 2},
      {"experimental frame of 1 MiB", Tag(3, Frame("XOWN", QByteArray(1048576, 'x')) + title + artist), 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Loaded l(c.Tag);
    EXPECT_EQ(l.Text("TIT2"), QStringLiteral("Title"));
    EXPECT_EQ(l.Text("TPE1"), QStringLiteral("Artist"));
    EXPECT_EQ(l.Tag.TagList().size(), c.Frames);
  }

  // A size beyond the tag's end is no frame: nothing of it is kept, and the reading ends inside the tag.
  Loaded beyond(Tag(3, title + QByteArray("QQQQ") + BigEndian(500000) + QByteArray(2, '\0') + QByteArray(300, 'q')));
  EXPECT_EQ(beyond.Text("TIT2"), QStringLiteral("Title"));
  EXPECT_EQ(beyond.Tag.TagList().size(), 1u);
}

// A chapter frame holding a large picture, as mutagen writes it, first in the tag. (mutagen itself puts large
// frames last, so the frame is taken out of its tag and put before ours.)
TEST(ID3v2Frames, ChapterWithALargePictureKeepsTheFramesAfterIt)
{
  const QString dir = test::MakeTempDir();
  const char *script = R"(
import sys
from mutagen.id3 import ID3, CHAP, APIC
tag = ID3()
tag.add(CHAP(element_id="ch0", start_time=0, end_time=1000,
             sub_frames=[APIC(encoding=0, mime="image/png", type=3, desc="", data=b"\x89PNG" + bytes(200000))]))
tag.save(sys.argv[1], v2_version=int(sys.argv[2]), padding=lambda info: 0)
)";
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    const QString path = dir + QStringLiteral("/chapter%1.id3").arg(version);
    QByteArray err;
    ASSERT_EQ(test::RunProgram(test::SystemPython(),
                               {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(version)},
                               nullptr, &err),
              0)
        << err.constData();
    const QByteArray chapter = test::ReadAll(path).mid(10);
    ASSERT_TRUE(chapter.startsWith("CHAP"));
    ASSERT_GT(chapter.size(), 200000);
    Loaded l(Tag(version, chapter + Frame("TIT2", B("\x00" "Title"), version) +
                              Frame("TPE1", B("\x00" "Artist"), version)));
    EXPECT_EQ(l.Text("TIT2"), QStringLiteral("Title"));
    EXPECT_EQ(l.Text("TPE1"), QStringLiteral("Artist"));
  }
}

// An MCDI frame whose size counts four bytes too many: the frame after it is still read.
TEST(ID3v2Frames, MusicCdIdentifierSizeRepair)
{
  const QByteArray toc(40, '\x01');
  const QByteArray title = Frame("TIT2", B("\x00" "Title"));
  auto mcdi = [&](int extra) { return QByteArray("MCDI") + BigEndian(quint32(toc.size() + extra)) + B("\0\0") + toc; };
  const struct
  {
    const char *Name;
    QByteArray Tag;
    size_t Frames;
  } cases[] = {
      {"four too many", Tag(3, mcdi(4) + title + Frame("TPE1", B("\x00" "Artist"))), 2},
      {"right size", Tag(3, mcdi(0) + title + Frame("TPE1", B("\x00" "Artist"))), 2},
      {"four too many, last before padding", Tag(3, title + mcdi(4) + QByteArray(64, '\0')), 1},
      {"four too many, last frame", Tag(3, title + mcdi(4)), 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Loaded l(c.Tag);
    EXPECT_EQ(l.Text("TIT2"), QStringLiteral("Title"));
    EXPECT_EQ(l.Tag.TagList().size(), c.Frames);
    if (c.Frames == 2) {
      EXPECT_EQ(l.Text("TPE1"), QStringLiteral("Artist"));
    }
  }
}

TEST(ID3v2Frames, PicturesKeepUnusualDescriptions)
{
  const QByteArray data(100, 'p');
  struct Case { QByteArray head; QString description; };
  const Case cases[] = {
      {B("\x00image/png\0\x03" "front\0"), QStringLiteral("front")},
      {B("\x03image/png\0\x03" "fr\xC3\xBCh\0"), QStringLiteral("fr\u00fch")},
      {B("\x02image/png\0\x03\x04\x10\0\0"), QStringLiteral("\u0410")},
      {B("\x01image/png\0\x19\xFF\xFE" "a\0\0\0"), QStringLiteral("a")},
  };
  for (const auto &c : cases) {
    Loaded l(Tag(3, Frame("APIC", c.head + data)));
    TID3v2TagIterator *it = l.Tag.ID3v2Iterator();
    ASSERT_EQ(it->APICCount(), 1) << c.head.toHex().constData();
    EXPECT_EQ(it->GetAPICFrame(0)->Description(), c.description);
    EXPECT_EQ(it->GetAPICFrame(0)->PictureData(), data);
  }
  // Type 25 reads as 0; 64 bytes of data is no picture; a link ("-->") is none either.
  Loaded typed(Tag(3, Frame("APIC", B("\x00image/png\0\x19\0") + data)));
  EXPECT_EQ(typed.Tag.ID3v2Iterator()->GetAPICFrame(0)->PictureType(), 0);
  Loaded small(Tag(3, Frame("APIC", B("\x00image/png\0\x03\0") + QByteArray(64, 'p'))));
  EXPECT_EQ(small.Tag.ID3v2Iterator()->APICCount(), 0);
  Loaded link(Tag(3, Frame("APIC", B("\x00-->\0\x03\0") + data)));
  EXPECT_EQ(link.Tag.ID3v2Iterator()->APICCount(), 0);
  EXPECT_EQ(TQWJID3v2AttachedPictureField::GetPictureTypeDisplay(21), QStringLiteral("Other"));

  // Saved to a file named after the description, and exported with that file's path.
  TQWJID3v2AttachedPictureField picture(QByteArray("APIC"), true);
  picture.SetMIMETypeFromExtension(QStringLiteral("png"));
  picture.SetPictureType(3);
  picture.SetPictureData(data);
  picture.SetDescription(QStringLiteral("Cover: front/back"));
  const QString dir = QDir::tempPath() + QStringLiteral("/tavrin-apic-") + QString::number(QCoreApplication::applicationPid());
  QDir().mkpath(dir);
  const QString saved = picture.SavePictureToFilename(dir, 0, QString(), false);
  EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Cover_ front_back.png"));
  picture.SetDescription(QString());
  EXPECT_EQ(QFileInfo(picture.SavePictureToFilename(dir, 2, QString(), false)).fileName(),
            QStringLiteral("No Description. (Index 3).png"));
  // A long description is cut at the file system's 255 bytes, between characters (CJK takes three bytes each,
  // an emoji four), the prefix and extension included; a second picture of that name gets a name of its own.
  for (const QString &description :
       {QString(120, QChar(0x65E5)), QString(40, QLatin1Char('a')) + QString::fromUtf8("\U0001F3B5").repeated(70)}) {
    picture.SetDescription(description);
    for (int copy = 0; copy < 3; ++copy) {
      const QString written = picture.SavePictureToFilename(dir, 0, QStringLiteral("prop_"), false);
      const QString name = QFileInfo(written).fileName();
      EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
      EXPECT_GT(name.toUtf8().size(), 200) << name.toStdString();
      QString cut = QFileInfo(written).completeBaseName().mid(5); // without the prefix
      if (copy > 0)
        cut = cut.section(QLatin1String(" of "), 1);
      EXPECT_TRUE(!cut.isEmpty() && description.startsWith(cut)) << name.toStdString();
      EXPECT_TRUE(test::ReadAll(written) == data) << name.toStdString();
    }
  }
  picture.SetDescription(QString());
  const QString xml = picture.ToXML();
  EXPECT_TRUE(xml.contains(QStringLiteral("picture_type=\"Cover (front)\" mime_type=\"image/png\" picture_type_byte=\"3\"")))
      << qPrintable(xml);
  const qsizetype at = xml.indexOf(QStringLiteral("filename=\"")) + 10;
  const QString exported = xml.mid(at, xml.indexOf(QLatin1Char('"'), at) - at);
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(exported);
  EXPECT_EQ(file.readAll(), data);
  QDir(dir).removeRecursively();
}

TEST(MpegFrames, HeaderTestAndVbriHeader)
{
  struct Case { quint8 b[4]; bool valid; quint16 length; };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0x00}, true, 417},  // MPEG 1 Layer III 128 kbit/s 44100 Hz
      {{0xFF, 0xFF, 0x10, 0x00}, true, 32},   // MPEG 1 Layer I 32 kbit/s 44100 Hz
      {{0xFF, 0xFF, 0x12, 0x00}, true, 36},   // ... with padding
      {{0xFF, 0xF5, 0x84, 0x00}, true, 384},  // MPEG 2 Layer II 64 kbit/s 24000 Hz
      {{0xFF, 0xFB, 0xF0, 0x00}, false, 0},   // bit-rate index 15
      {{0xFF, 0xFB, 0x9C, 0x00}, false, 0},   // sample-rate index 3
      {{0xFF, 0xEB, 0x90, 0x00}, false, 0},   // reserved version
      {{0xFF, 0xFB, 0x90, 0x02}, false, 0},   // reserved emphasis
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TQWJAudioFileMPEGFile::IsFrameHeader(c.b), c.valid);
    if (c.valid) {
      EXPECT_EQ(TQWJAudioFileMPEGFile::FrameLength(TQWJAudioFileMPEGFile::DecodeHeader(c.b)), c.length);
    }
  }

  // A VBRI frame (MPEG 1 Layer III, joint stereo) of 100 frames and 50,000 bytes, then a second frame.
  QByteArray frame(417, '\0');
  frame.replace(0, 4, B("\xFF\xFB\x90\x40"));
  frame.replace(36, 4, "VBRI");
  frame.replace(36 + 10, 4, BigEndian(50000));
  frame.replace(36 + 14, 4, BigEndian(100));
  frame[4] = 1; // not a Xing frame: the next header must confirm it
  QByteArray file = frame + frame + QByteArray(4000, '\0');
  QBuffer b(&file);
  b.open(QIODevice::ReadOnly);
  TQWJAudioFileMPEGFile mpeg;
  mpeg.LoadFromStream(b, QString(), 0);
  ASSERT_TRUE(mpeg.Exists());
  EXPECT_TRUE(mpeg.IsVBR());
  EXPECT_EQ(mpeg.VBR().ID, QByteArray("VBRI"));
  EXPECT_EQ(mpeg.ProfileName(), QStringLiteral("FhG"));
  EXPECT_EQ(mpeg.Duration(), 3u);            // 1152 * 100 / 44100 = 2.6
  EXPECT_EQ(mpeg.Bitrate(), 153);            // 500 bytes a frame * 44100 / 144 / 1000
  EXPECT_EQ(mpeg.Channels(), 2);
  EXPECT_EQ(mpeg.ChannelMode(), 1);
  EXPECT_EQ(mpeg.Version(), QStringLiteral("MPEG 1 (Layer III)"));
}
