#include "common/TestSupport.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/vorbis/OggPageReader.h"
#include "tags/vorbis/OggPageWriter.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/RemoveOggVorbisTagsHelper.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <QDir>

#include <random>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using TComments = QList<QPair<QString, QString>>;

// One page as an independent walk over the file finds it (not our reader).
struct TPage
{
  quint32 Serial = 0;
  quint32 Number = 0;
  qint64 Granule = 0;
  quint8 Flags = 0;
  QByteArray Body;
  bool ChecksumOk = false;
};

std::vector<TPage> WalkPages(const QByteArray &AFile, qint64 AFrom = 0)
{
  std::vector<TPage> pages;
  qint64 pos = AFile.indexOf("OggS", AFrom);
  while (pos >= 0 && pos + 27 <= AFile.size()) {
    const char *h = AFile.constData() + pos;
    const int segments = quint8(h[26]);
    qint64 body = 0;
    for (int i = 0; i < segments; ++i)
      body += quint8(h[27 + i]);
    const qint64 size = 27 + segments + body;
    if (pos + size > AFile.size())
      break;
    TPage page;
    page.Serial = GetU32LE(h + 14);
    page.Number = GetU32LE(h + 18);
    page.Granule = qint64(GetU64LE(h + 6));
    page.Flags = quint8(h[5]);
    page.Body = AFile.mid(pos + 27 + segments, body);
    page.ChecksumOk = TOggPageReader::PageChecksum(AFile.mid(pos, size)) == GetU32LE(h + 22);
    pages.push_back(page);
    pos = AFile.indexOf("OggS", pos + size);
  }
  return pages;
}

// The pages behind the Vorbis headers (the first stream's pages from its first granule above 0 on, and every
// page of other streams): what a comment rewrite must leave alone, page numbers aside.
std::vector<TPage> AudioPages(const QByteArray &AFile)
{
  std::vector<TPage> pages = WalkPages(AFile);
  std::vector<TPage> audio;
  const quint32 serial = pages.empty() ? 0 : pages.front().Serial;
  bool headers = true;
  for (const TPage &page : pages) {
    if (page.Serial == serial && headers && page.Granule <= 0)
      continue;
    if (page.Serial == serial)
      headers = false;
    audio.push_back(page);
  }
  return audio;
}

// Runs a Python script (mutagen) on one file; its exit code.
int Python(const char *AScript, const QString &APath)
{
  return RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromUtf8(AScript), APath});
}

QString Tool(const QString &AProgram, const QStringList &AArgs, int *ACode = nullptr)
{
  QByteArray out, err;
  const int code = RunProgram(AProgram, AArgs, &out, &err);
  if (ACode)
    *ACode = code;
  return QString::fromUtf8(out + err);
}

QByteArray AudioMd5(const QString &APath)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"),
             {"-v", "error", "-i", APath, "-map", "0:a", "-f", "md5", "-"}, &out);
  return out.trimmed();
}

// vorbiscomment -l, one NAME=value a line.
QStringList VorbisCommentList(const QString &APath)
{
  QByteArray out;
  EXPECT_EQ(RunProgram(QStringLiteral("vorbiscomment"), {"-l", "-R", APath}, &out), 0) << APath.toStdString();
  QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  return lines;
}

// What mutagen reads: vendor and comments in file order.
QJsonObject MutagenOgg(const QString &APath)
{
  QByteArray out, err;
  const int code = RunProgram(SystemPython(),
                              {"-c",
                               "import json,sys\n"
                               "from mutagen.oggvorbis import OggVorbis\n"
                               "o=OggVorbis(sys.argv[1])\n"
                               "print(json.dumps({'vendor':o.tags.vendor,'tags':[[k,v] for k,v in o.tags],"
                               "'length':o.info.length}))",
                               APath},
                              &out, &err);
  EXPECT_EQ(code, 0) << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// ogginfo's verdict: no warnings, no errors.
void ExpectOgginfoClean(const QString &APath)
{
  int code = 0;
  const QString report = Tool(QStringLiteral("ogginfo"), {APath}, &code);
  EXPECT_EQ(code, 0) << report.toStdString();
  EXPECT_FALSE(report.contains(QLatin1String("WARNING"))) << report.toStdString();
  EXPECT_FALSE(report.contains(QLatin1String("ERROR"))) << report.toStdString();
}

TComments ToComments(const QJsonArray &AArray)
{
  TComments comments;
  for (const QJsonValue &pair : AArray)
    comments.append({pair.toArray()[0].toString(), pair.toArray()[1].toString()});
  return comments;
}

QStringList CommentLines(const TComments &AComments)
{
  QStringList lines;
  for (const auto &[key, value] : AComments)
    lines.append(key + QLatin1Char('=') + value);
  return lines;
}

void SaveOgg(const QString &APath, const TComments &AComments)
{
  TQWJAudioFileVorbisCommentTag tag;
  for (const auto &[key, value] : AComments)
    tag.AppendContent(key.toUtf8(), value);
  TQWJAudioFileOGGVorbisFile().SaveTag(APath, tag, true);
}

QString Copy(const QString &AFrom, const QString &AName)
{
  const QString to = MakeTempDir(QStringLiteral("ogg")) + QLatin1Char('/') + AName;
  WriteAll(to, ReadAll(AFrom));
  return to;
}

class OggVorbisWriter : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    for (const char *tool : {"ffmpeg", "oggenc", "vorbiscomment", "ogginfo", "ffprobe"})
      if (!HaveProgram(QLatin1String(tool)))
        return;
    FDir = MakeTempDir(QStringLiteral("oggwriter"));
    const QString wav = FDir + QStringLiteral("/tone.wav");
    if (RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                                              "-ac", "2", "-ar", "44100", wav}) != 0)
      return;
    FPlain = FDir + QStringLiteral("/plain.ogg");
    FSecond = FDir + QStringLiteral("/second.ogg");
    if (RunProgram(QStringLiteral("oggenc"), {"-Q", "-q", "0", "-s", "2000", "-o", FSecond, wav}) != 0)
      return;
    if (RunProgram(QStringLiteral("oggenc"), {"-Q", "-q", "2", "-s", "1000", "-c", "TITLE=Old", "-c", "ARTIST=One", "-c",
                                              "ARTIST=Two", "-c", "REPLAYGAIN_TRACK_GAIN=-3.00 dB", "-c",
                                              "MYFIELD=first", "-c", "MYFIELD=second", "-o", FPlain, wav}) != 0)
      return;
    FPlainMd5 = AudioMd5(FPlain);
    FReady = !FPlainMd5.isEmpty();
  }
  void SetUp() override
  {
    if (!FReady)
      GTEST_SKIP() << "ffmpeg, oggenc, vorbiscomment, ogginfo or ffprobe missing";
  }

  static inline QString FDir;
  static inline QString FPlain;
  static inline QString FSecond;
  static inline QByteArray FPlainMd5;
  static inline bool FReady = false;
};

} // namespace

TEST_F(OggVorbisWriter, HeaderPacketsAreLaidOutAsTheEncoderLaysThem)
{
  const QByteArray original = ReadAll(FPlain);
  QBuffer device;
  device.setData(original);
  device.open(QIODevice::ReadOnly);
  TOggPageReader reader;
  ASSERT_TRUE(reader.Read(device, 0, 3));
  ASSERT_EQ(reader.Packets().size(), 3u);
  const TOggPage &first = reader.Pages()[1];
  const TOggPage &last = reader.Pages()[size_t(reader.PacketEndPage()[2])];
  int count = 0;
  const QByteArray laid = TOggPageWriter::LayPackets(first.Serial, first.PageNumber,
                                                     {reader.Packets()[1], reader.Packets()[2]}, false, count);
  EXPECT_EQ(laid, original.mid(first.Position, last.End() - first.Position));
  EXPECT_EQ(count, reader.PacketEndPage()[2]);

  // A packet of exactly two full segments needs a third, empty one to end.
  const QByteArray packet(510, 'x');
  const QByteArray page = TOggPageWriter::LayPackets(7, 1, {packet}, false, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(page.mid(26, 4), QByteArray("\x03\xFF\xFF\x00", 4));
  EXPECT_TRUE(TOggPageWriter::ChecksumVerifies(page));
  EXPECT_EQ(GetU32LE(page.constData() + 18), 1u);
  EXPECT_EQ(quint8(page[5]), 0); // neither continued, nor first, nor last page of the stream
}

// The comment grows from one page to several and shrinks back; every step reads back exactly through the
// Vorbis tools, mutagen and ffprobe, the audio pages stay as they were (numbers moved), and the vendor stays.
TEST_F(OggVorbisWriter, CommentGrowsOverSeveralPagesAndBack)
{
  // Behind the stream: a second, chained stream (its pages keep their numbers) and a few bytes that are no
  // page at all (they go through as they are).
  const QString chained = FDir + QStringLiteral("/chained.ogg");
  WriteAll(chained, ReadAll(FPlain) + ReadAll(FSecond) + QByteArray(128, 'T'));
  const QString big = QString(200 * 1024, QLatin1Char('b'));
  struct Case
  {
    const char *Label;
    TComments Comments;
    bool SeveralPages;
  };
  const Case steps[] = {
      {"small", {{"TITLE", "New"}, {"ARTIST", "A"}, {"ARTIST", "B"}, {"MYFIELD", "x"}}, false},
      {"big value", {{"TITLE", "New"}, {"DESCRIPTION", big}, {"ALBUM", QStringLiteral("Bj\u00F6rk")}}, true},
      {"small again", {{"TITLE", "Back"}}, false},
      {"empty", {}, false},
  };
  // A comment over several pages as another writer laid it out.
  const QString laidByMutagen = Copy(FPlain, QStringLiteral("mutagen.ogg"));
  ASSERT_EQ(Python("import sys\n"
                   "from mutagen.oggvorbis import OggVorbis\n"
                   "o=OggVorbis(sys.argv[1])\n"
                   "o['TITLE']='x'*300000\n"
                   "o.save()",
                   laidByMutagen),
            0);
  for (const QString &source : {FPlain, chained, laidByMutagen}) {
    const QString path = Copy(source, QStringLiteral("song.ogg"));
    const QByteArray original = ReadAll(path);
    const QByteArray md5 = source == FPlain ? FPlainMd5 : AudioMd5(path);
    const QString vendor = MutagenOgg(path)[QStringLiteral("vendor")].toString();
    const std::vector<TPage> audio = AudioPages(original);
    for (const Case &step : steps) {
      SCOPED_TRACE(step.Label);
      SCOPED_TRACE(source.toStdString());
      SaveOgg(path, step.Comments);
      EXPECT_EQ(VorbisCommentList(path), CommentLines(step.Comments));
      const QJsonObject mutagen = MutagenOgg(path);
      EXPECT_EQ(mutagen[QStringLiteral("vendor")].toString(), vendor);
      EXPECT_EQ(ToComments(mutagen[QStringLiteral("tags")].toArray()), step.Comments);
      if (source != chained)
        ExpectOgginfoClean(path);

      const QByteArray now = ReadAll(path);
      const std::vector<TPage> pages = WalkPages(now);
      ASSERT_FALSE(pages.empty());
      for (const TPage &page : pages)
        EXPECT_TRUE(page.ChecksumOk);
      // Header pages: the identification page, then as many as the comment needs.
      EXPECT_EQ(pages.size() - AudioPages(now).size() > 2, step.SeveralPages);
      const std::vector<TPage> nowAudio = AudioPages(now);
      ASSERT_EQ(nowAudio.size(), audio.size());
      for (size_t i = 0; i < audio.size(); ++i) {
        EXPECT_EQ(nowAudio[i].Body, audio[i].Body);
        EXPECT_EQ(nowAudio[i].Granule, audio[i].Granule);
        EXPECT_EQ(nowAudio[i].Flags, audio[i].Flags);
        EXPECT_EQ(nowAudio[i].Serial, audio[i].Serial);
      }
      // The first stream's pages are numbered without a gap; the chained one's are as they were.
      quint32 expected = 0;
      for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].Serial != pages.front().Serial)
          break;
        EXPECT_EQ(pages[i].Number, expected++);
      }
      if (source == chained) {
        EXPECT_EQ(now.right(128), QByteArray(128, 'T'));
        EXPECT_EQ(nowAudio.back().Number, audio.back().Number);
      }
    }
    // The pages above are compared byte for byte at every step; the decoder's word once at the end.
    EXPECT_EQ(AudioMd5(path), md5);
  }
}

// ffprobe reads what was written; a second save of the same comment, and a save of what the file already
// holds, leave the file as it is (not even rewritten).
TEST_F(OggVorbisWriter, SecondSaveLeavesTheFileAlone)
{
  const QString path = Copy(FPlain, QStringLiteral("again.ogg"));
  const TComments comments = {{"TITLE", "T\u00EDtulo"}, {"ARTIST", "A"}, {"ARTIST", "B"}, {"DATE", "2001"}};
  SaveOgg(path, comments);
  QByteArray out;
  ASSERT_EQ(RunProgram(QStringLiteral("ffprobe"),
                       {"-v", "error", "-show_entries", "stream_tags", "-of", "json", path}, &out),
            0);
  const QJsonObject tags =
      QJsonDocument::fromJson(out).object()["streams"].toArray()[0].toObject()["tags"].toObject();
  EXPECT_EQ(tags["TITLE"].toString(), QStringLiteral("T\u00EDtulo"));
  EXPECT_EQ(tags["DATE"].toString(), QStringLiteral("2001"));
  EXPECT_TRUE(tags["ARTIST"].toString().contains(QLatin1Char('B')));

  const QByteArray first = ReadAll(path);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  SaveOgg(path, comments);
  TQWJAudioFileVorbisCommentTag unchanged;
  unchanged.LoadVorbisTagsFromOggFile(path);
  TQWJAudioFileOGGVorbisFile().SaveTag(path, unchanged, true);
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  EXPECT_EQ(ReadAll(path), first);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Players and mutagen ignore a wrong page checksum: the comments on such a page are read as they read them,
// and a save writes every page with its right checksum, the audio as it was.
TEST_F(OggVorbisWriter, ACommentPageWithAWrongChecksumIsReadAndSavedRight)
{
  const QString path = Copy(FPlain, QStringLiteral("checksum.ogg"));
  QByteArray bytes = ReadAll(path);
  const qint64 second = bytes.indexOf("OggS", 4);
  ASSERT_GT(second, 0);
  bytes[second + 22] = char(bytes[second + 22] ^ 0x5A);
  WriteAll(path, bytes);
  ASSERT_FALSE(WalkPages(bytes)[1].ChecksumOk);
  const TComments theirs = ToComments(MutagenOgg(path)["tags"].toArray());
  ASSERT_TRUE(theirs.contains({QStringLiteral("TITLE"), QStringLiteral("Old")}));

  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(path));
  EXPECT_EQ(file.Title(), QStringLiteral("Old"));
  EXPECT_EQ(file.VorbisTag().GetContentByKey("MYFIELD"), QStringLiteral("first;second"));

  SaveOgg(path, {{"TITLE", "New"}, {"ARTIST", "One"}});
  for (const TPage &page : WalkPages(ReadAll(path)))
    EXPECT_TRUE(page.ChecksumOk) << page.Number;
  EXPECT_EQ(CommentLines(ToComments(MutagenOgg(path)["tags"].toArray())),
            (QStringList{QStringLiteral("TITLE=New"), QStringLiteral("ARTIST=One")}));
  EXPECT_EQ(AudioMd5(path), FPlainMd5);
  ExpectOgginfoClean(path);
}

// Unless told to modify it, the rewrite keeps the time stamp; a read-only file stays read-only.
TEST_F(OggVorbisWriter, RewriteKeepsModeAndTimeStamp)
{
  for (bool modify : {false, true}) {
    SCOPED_TRACE(modify);
    const QString path = Copy(FPlain, QStringLiteral("stamp.ogg"));
    const QByteArray native = QFile::encodeName(path);
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    TQWJAudioFileVorbisCommentTag tag;
    tag.AppendContent("TITLE", QStringLiteral("stamped"));
    TQWJAudioFileOGGVorbisFile().SaveTag(path, tag, modify);
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec == 1000000000, !modify);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(VorbisCommentList(path), QStringList{QStringLiteral("TITLE=stamped")});
  }
}

TEST_F(OggVorbisWriter, LeadingID3v2TagStaysInFront)
{
  const QString path = Copy(FPlain, QStringLiteral("id3.ogg"));
  ASSERT_EQ(Python("import sys\n"
                   "from mutagen.id3 import ID3, TIT2\n"
                   "t=ID3()\n"
                   "t.add(TIT2(encoding=3,text='front'))\n"
                   "t.save(sys.argv[1])",
                   path),
            0);
  const QByteArray before = ReadAll(path);
  const qint64 tagSize = before.indexOf("OggS");
  ASSERT_GT(tagSize, 10);
  SaveOgg(path, {{"TITLE", QString(100000, QLatin1Char('t'))}});
  const QByteArray after = ReadAll(path);
  EXPECT_EQ(after.left(tagSize), before.left(tagSize));
  const QString bare = FDir + QStringLiteral("/bare.ogg");
  WriteAll(bare, after.mid(tagSize));
  EXPECT_EQ(VorbisCommentList(bare), QStringList{QStringLiteral("TITLE=") + QString(100000, QLatin1Char('t'))});
  ExpectOgginfoClean(bare);
  EXPECT_EQ(AudioMd5(bare), FPlainMd5);
}

// A file the writer cannot rewrite raises and stays as it was.
TEST_F(OggVorbisWriter, FilesWithoutACommentHeaderAreRefused)
{
  const QByteArray plain = ReadAll(FPlain);
  const QString opus = FDir + QStringLiteral("/t.opus");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", FDir + QStringLiteral("/tone.wav"),
                                                  "-c:a", "libopus", "-f", "ogg", opus}),
            0);
  QByteArray noComment = plain;
  // The comment packet's type byte damaged (its page checksum recomputed, so the page itself reads).
  {
    QBuffer device(&noComment);
    device.open(QIODevice::ReadOnly);
    TOggPageReader reader;
    ASSERT_TRUE(reader.Read(device, 0, 2));
    const TOggPage &second = reader.Pages()[1];
    noComment[second.BodyStart()] = '\x05';
    QByteArray page = noComment.mid(second.Position, second.End() - second.Position);
    const quint32 crc = TOggPageReader::PageChecksum(page);
    for (int i = 0; i < 4; ++i)
      noComment[second.Position + 22 + i] = char(crc >> (8 * i));
  }
  struct Case
  {
    const char *Label;
    QByteArray Data;
  };
  const Case cases[] = {
      {"not Ogg", QByteArray(4096, 'x')},
      {"Opus", ReadAll(opus)},
      {"no comment header", noComment},
      {"cut inside the headers", plain.left(3000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    const QString path = Copy(FPlain, QStringLiteral("refused.ogg"));
    WriteAll(path, c.Data);
    EXPECT_THROW(SaveOgg(path, {{"TITLE", "x"}}), Exception);
    EXPECT_THROW(TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(path), Exception);
    EXPECT_EQ(ReadAll(path), c.Data);
  }
}

// Removal keeps the vendor; asked to, it keeps the ReplayGain values and the comments the program does not
// know, repeated ones included, as they were.
TEST_F(OggVorbisWriter, RemovingTheComments)
{
  struct Case
  {
    const char *Label;
    bool PreserveReplayGain;
    QStringList Left;
  };
  const Case cases[] = {
      {"everything", false, {}},
      {"keeping ReplayGain", true, {"REPLAYGAIN_TRACK_GAIN=-3.00 dB", "MYFIELD=first", "MYFIELD=second"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    const QString path = Copy(FPlain, QStringLiteral("remove.ogg"));
    TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(path, c.PreserveReplayGain);
    EXPECT_EQ(VorbisCommentList(path), c.Left);
    EXPECT_EQ(MutagenOgg(path)[QStringLiteral("vendor")], MutagenOgg(FPlain)[QStringLiteral("vendor")]);
    ExpectOgginfoClean(path);
    EXPECT_EQ(AudioMd5(path), FPlainMd5);
  }
}

// Copying the file's comments into a new tag: repeated comments the program does not map stay separate ones;
// a key it maps keeps one field (the master writes it).
TEST_F(OggVorbisWriter, RepeatedUnknownCommentsAreCopiedOneByOne)
{
  TQWJAudioFileVorbisCommentTag read;
  read.LoadVorbisTagsFromOggFile(FPlain);
  struct Case
  {
    const char *Label;
    bool All;
    QStringList Written;
  };
  const Case cases[] = {
      {"every field", true,
       {"TITLE=Old", "ARTIST=Two", "REPLAYGAIN_TRACK_GAIN=-3.00 dB", "MYFIELD=first", "MYFIELD=second"}},
      {"what the master does not own", false,
       {"REPLAYGAIN_TRACK_GAIN=-3.00 dB", "MYFIELD=first", "MYFIELD=second"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    TQWJAudioFileVorbisCommentTag fresh;
    fresh.CopyFieldsFrom(read, c.All);
    const QString path = Copy(FPlain, QStringLiteral("copy.ogg"));
    TQWJAudioFileOGGVorbisFile().SaveTag(path, fresh, true);
    EXPECT_EQ(VorbisCommentList(path), c.Written);
  }
}

// The master cache goes into the comment; the file's own comments stay as the copy rule says, repeated unknown
// ones one by one, and nothing empty is written.
TEST_F(OggVorbisWriter, MasterCacheIsWrittenIntoTheComment)
{
  const QString cache = FDir + QStringLiteral("/master.ID32");
  ASSERT_EQ(Python("import sys\n"
                   "from mutagen.id3 import ID3, TIT2, TPE1, TALB\n"
                   "open(sys.argv[1],'wb').close()\n"
                   "t=ID3()\n"
                   "t.add(TIT2(encoding=3,text='Master Title'))\n"
                   "t.add(TPE1(encoding=3,text='Master Artist'))\n"
                   "t.add(TALB(encoding=3,text='Master \u00c1lbum'))\n"
                   "t.save(sys.argv[1])",
                   cache),
            0);
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    const QString path = Copy(FPlain, QStringLiteral("master.ogg"));
    TQWJAudioFile().WriteVorbisTagToOGGFileFromID3v2Tag(path, cache, copy);
    QStringList written = VorbisCommentList(path);
    written.sort();
    EXPECT_EQ(written, (QStringList{"ALBUM=Master \u00C1lbum", "ARTIST=Master Artist", "MYFIELD=first",
                                    "MYFIELD=second", "REPLAYGAIN_TRACK_GAIN=-3.00 dB", "TITLE=Master Title"}));
    EXPECT_EQ(MutagenOgg(path)[QStringLiteral("vendor")], MutagenOgg(FPlain)[QStringLiteral("vendor")]);
    ExpectOgginfoClean(path);
  }
}

// A writing child killed at random moments: the file always reads back as one of the two comments, its audio
// pages as they were, and it stays one file (a killed save's temporary is removed by the next save).
TEST_F(OggVorbisWriter, KilledSavesLeaveTheOldOrTheNewComment)
{
  const QString path = Copy(FPlain, QStringLiteral("killed.ogg"));
  const QString folder = QFileInfo(path).absolutePath();
  const std::vector<TPage> audio = AudioPages(ReadAll(path));
  const QString small = QStringLiteral("small");
  const QString big = QString(150000, QLatin1Char('B')); // several pages: every later page renumbered
  std::mt19937 random(12345);
  int kills = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        TQWJAudioFileVorbisCommentTag tag;
        tag.AppendContent("TITLE", (i + round) % 2 ? big : small);
        try {
          TQWJAudioFileOGGVorbisFile().SaveTag(path, tag, true);
        } catch (...) {
          ::_exit(3);
        }
      }
    }
    ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writing child failed";
    ++kills;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TQWJAudioFileOGGVorbisFile ogg;
    ogg.LoadFromStream(file, path, 0);
    TQWJAudioFileVorbisCommentTag tag;
    ogg.LoadVorbisTag(tag);
    const QString title = tag.GetContentByKey("TITLE");
    ASSERT_TRUE(title == small || title == big || title == QStringLiteral("Old")) << round;
    const std::vector<TPage> now = AudioPages(ReadAll(path));
    ASSERT_EQ(now.size(), audio.size());
    for (size_t i = 0; i < audio.size(); ++i)
      ASSERT_EQ(now[i].Body, audio[i].Body);
  }
  EXPECT_EQ(kills, 200);
  // One more save clears what the last kill left; the file is then alone in its folder.
  SaveOgg(path, {{"TITLE", "final"}});
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("killed.ogg")});
  EXPECT_EQ(VorbisCommentList(path), QStringList{QStringLiteral("TITLE=final")});
  ExpectOgginfoClean(path);
  EXPECT_EQ(AudioMd5(path), FPlainMd5);
}

TEST(VorbisCommentTagWriting, ClearKeepsUnknownAndReplayGainFieldsWhenAsked)
{
  for (bool preserve : {false, true}) {
    SCOPED_TRACE(preserve);
    TQWJAudioFileVorbisCommentTag tag;
    tag.AppendContent("ARTIST", QStringLiteral("a"));
    tag.AppendContent("REPLAYGAIN_TRACK_GAIN", QStringLiteral("-1 dB"));
    tag.TagList().push_back(std::make_unique<TFLACPicture>());
    tag.AppendContent("MYFIELD", QStringLiteral("m"));
    tag.ClearVorbisTag(preserve);
    EXPECT_EQ(tag.TagList().size(), preserve ? 3u : 0u);
    EXPECT_EQ(tag.GetContentByKey("ARTIST"), QString());
    EXPECT_EQ(tag.GetContentByKey("MYFIELD"), preserve ? QStringLiteral("m") : QString());
    EXPECT_EQ(tag.GetContentByKey("REPLAYGAIN_TRACK_GAIN"), preserve ? QStringLiteral("-1 dB") : QString());
  }
}
