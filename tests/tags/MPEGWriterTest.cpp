// The MPEG writer (ID3v2 in front, APEv2, Lyrics3 and ID3v1 behind) and the APEv2 writer of Musepack, WavPack,
// Monkey's Audio and MP3 files: tags made by mutagen, audio checked by ffmpeg and wvunpack.
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"

#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "QuestionRecorder.h"
#include "tags/TagCacheWriters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <sys/stat.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

const QString Tools = tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR "/mpeg_writer_tools.py");

// An ID3v1.1 tag with this title.
QByteArray V1(const QByteArray &ATitle)
{
  QByteArray tag = "TAG" + ATitle.leftJustified(30, '\0', true) + QByteArray("Artist").leftJustified(30, '\0') +
                   QByteArray(30, '\0') + "2001" + QByteArray(28, '\0');
  tag += '\0';
  tag += char(7);
  tag += char(17);
  return tag;
}

// The ID3v1 tag of nothing: the cache that removes the file's tag.
QByteArray EmptyV1()
{
  return "TAG" + QByteArray(124, '\0') + QByteArray(1, char(255));
}

QByteArray Lyrics3(const QByteArray &ALyrics)
{
  const QByteArray body = "LYRICSBEGININD00003100LYR" + QByteArray::number(ALyrics.size()).rightJustified(5, '0') + ALyrics;
  return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

// A tag of mutagen's with APadding bytes of padding, as laid into ASize bytes: the frames, then zeros.
QByteArray Fitted(const QByteArray &ATag, qint64 APadding, qint64 ASize)
{
  QByteArray tag = ATag.left(ATag.size() - APadding);
  tag.append(QByteArray(ASize - tag.size(), '\0'));
  quint32 size = quint32(ASize - 10);
  for (int i = 9; i >= 6; --i, size >>= 7)
    tag[i] = char(size & 0x7F);
  return tag;
}

quint64 Inode(const QString &APath)
{
  struct stat st {};
  ::stat(QFile::encodeName(APath).constData(), &st);
  return quint64(st.st_ino);
}

// What mutagen reads from each file (see mpeg_writer_tools.py).
QJsonObject MutagenRead(const QStringList &AFiles)
{
  QByteArray out;
  RunProgram(SystemPython(), QStringList{Tools, QStringLiteral("read")} + AFiles, &out);
  return QJsonDocument::fromJson(out).object();
}

// The decoded audio of a Musepack file as mpcdec gives it (ffmpeg misreads some with an ID3v2 tag in front).
QByteArray MpcdecAudio(const QString &APath)
{
  const QString wav = MakeTempDir(QStringLiteral("mpcdec")) + QStringLiteral("/out.wav");
  RunProgram(QStringLiteral("mpcdec"), {APath, wav});
  return QCryptographicHash::hash(ReadAll(wav), QCryptographicHash::Md5);
}

QString Sh(const QString &AProgram, const QStringList &AArgs) { return RunTool(AProgram, AArgs); }

// A cache argument: not named, named but missing, or a file holding these bytes.
struct TCache
{
  enum { None, Missing, Bytes } Kind = None;
  QByteArray Content;
  static TCache Of(const QByteArray &A) { return {Bytes, A}; }
};

// Writes the cache into AFolder and answers the name to give the writer.
QString Place(const TCache &ACache, const QString &AFolder, const QString &AName)
{
  if (ACache.Kind == TCache::None)
    return {};
  const QString path = AFolder + QLatin1Char('/') + AName;
  if (ACache.Kind == TCache::Bytes)
    WriteAll(path, ACache.Content);
  return path;
}

class TrailingTagWriters : public TTagWriterTest<TrailingTagWriters>
{
protected:
  static void SetUpTestSuite()
  {
    // ffmpeg trims the end of a gapless MP3 stream or not by how many bytes follow it (tags included): every
    // decoded sample is compared instead.
    FDecodeOptions = {QStringLiteral("-flags2"), QStringLiteral("+skip_manual")};
    FMissing = MissingTools({"sox", "lame", "ffmpeg", "wavpack", "wvunpack", "mpcenc", "mpcdec"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("mpegwriter"));
    const QString wav = FDir + QStringLiteral("/a.wav");
    FMissing = Sh(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "1", "pinknoise"});
    // VBR: the first frame is the Xing/LAME frame.
    for (const auto &[tool, args] : std::initializer_list<std::pair<const char *, QStringList>>{
             {"lame", {"--quiet", "-V", "4", wav, FDir + "/plain.mp3"}},
             {"wavpack", {"-q", wav, "-o", FDir + "/plain.wv"}},
             {"mpcenc", {"--silent", wav, FDir + "/plain.mpc"}}})
      if (FMissing.isEmpty())
        FMissing = Sh(QString::fromLatin1(tool), args);
    if (FMissing.isEmpty())
      FMissing = Sh(SystemPython(), {Tools, "make", FDir});
    // No encoder of Monkey's Audio here: a small file made by its own encoder.
    QFile::copy(tavrin::test::SourcePath("/tests/data/audio/monkeys-audio.ape"), FDir + "/plain.ape");
  }

  static QByteArray Fixture(const QString &AName) { return ReadAll(FDir + QLatin1Char('/') + AName); }
  static QString Put(const QByteArray &AData, const QString &AName)
  {
    const QString path = MakeTempDir(QStringLiteral("mpegcase")) + QLatin1Char('/') + AName;
    WriteAll(path, AData);
    return path;
  }
  // The MPEG writer through its row of the writer table.
  static void SaveMPEG(const QString &AFile, const QString &AID3v2, const QString &ALyrics3, const QString &AID3v1)
  {
    TCacheWriteJob job;
    job.Filename = AFile;
    job.ID3v2CacheFile = AID3v2;
    job.Lyrics3CacheFile = ALyrics3;
    job.ID3v1CacheFile = AID3v1;
    TagCacheWriters::Write(TCacheWriterKind::MPEG, job);
  }
  // The APEv2 writer from a master cache; the APEv2 cache lands beside the master.
  static void SaveAPEv2(TCacheWriterKind AKind, const QString &AFile, const QString &AMaster,
                        const QString &AID3v1 = QString())
  {
    TCacheWriteJob job;
    job.Filename = AFile;
    job.ID3v2CacheFile = AMaster;
    job.ID3v1CacheFile = AID3v1;
    job.APEv2CacheFile = AMaster + QStringLiteral(".ape2");
    TagCacheWriters::Write(AKind, job);
  }
  // A master cache holding mutagen's tag AName.
  static QString Master(const QString &AName)
  {
    const QString path = MakeTempDir(QStringLiteral("master")) + QStringLiteral("/master.ID32");
    WriteAll(path, Fixture(AName));
    return path;
  }
};

enum class TWay { Unchanged, InPlace, Rewrite };

// Each layout of tags around the MPEG audio, saved twice: the file is exactly the new tags around the untouched
// stream (the Xing/LAME frame included), in place only where the new tags fill the old space, mutagen reads the
// new title, ffmpeg decodes the same audio, and the second save changes nothing.
TEST_F(TrailingTagWriters, MPEGLayouts)
{
  const QByteArray mp3 = Fixture(QStringLiteral("plain.mp3"));
  const QByteArray small = Fixture(QStringLiteral("small.id3")), padded = Fixture(QStringLiteral("padded.id3"));
  const QByteArray big = Fixture(QStringLiteral("big.id3")), fits = Fixture(QStringLiteral("fits.id3"));
  const QByteArray fits23 = Fixture(QStringLiteral("fits23.id3")), ape = Fixture(QStringLiteral("ape.bin"));
  const QByteArray oldV1 = V1("Old v1"), newV1 = V1("New v1");
  const QByteArray shortLyrics = Lyrics3("short"), longLyrics = Lyrics3("a good deal longer");
  const QByteArray sameSizeLyrics = Lyrics3("SHORT");
  ASSERT_GT(big.size(), padded.size());
  const TCache none, missing{TCache::Missing, {}}, zeroBytes = TCache::Of(QByteArray());
  struct Row
  {
    const char *Name;
    QByteArray Lead, Tail;
    TCache ID3v2, Lyrics, ID3v1;
    QByteArray NewLead, NewTail;
    TWay Way;
    const char *Title; // the ID3v2 title mutagen reads after the save; nullptr: no ID3v2 tag
  };
  const std::vector<Row> rows = {
      {"new ID3v2 larger than the old tag and its padding", small, oldV1, TCache::Of(big), none, none, big, oldV1,
       TWay::Rewrite, "New title "},
      {"new ID3v2 within the old padding", padded, oldV1, TCache::Of(fits), none, none,
       Fitted(fits, 64, padded.size()), oldV1, TWay::InPlace, "New"},
      {"2.3 tag within the old padding", padded, {}, TCache::Of(fits23), none, none,
       Fitted(fits23, 300, padded.size()), {}, TWay::InPlace, "New 2.3"},
      {"no tag before", {}, oldV1, TCache::Of(fits), none, none, fits, oldV1, TWay::Rewrite, "New"},
      {"master cache missing: the tag goes", padded, oldV1, missing, none, none, {}, oldV1, TWay::Rewrite, nullptr},
      {"no master named: the tag stays", padded, oldV1, none, none, TCache::Of(newV1), padded, newV1, TWay::InPlace,
       "Old"},
      {"ID3v1 added", padded, {}, none, none, TCache::Of(newV1), padded, newV1, TWay::Rewrite, "Old"},
      {"ID3v1 removed by the empty tag", padded, oldV1, none, none, TCache::Of(EmptyV1()), padded, {}, TWay::Rewrite,
       "Old"},
      {"ID3v1 kept: no name", padded, oldV1, TCache::Of(fits), none, none, Fitted(fits, 64, padded.size()), oldV1,
       TWay::InPlace, "New"},
      {"ID3v1 kept: 0-byte cache", padded, oldV1, TCache::Of(fits), none, zeroBytes, Fitted(fits, 64, padded.size()),
       oldV1, TWay::InPlace, "New"},
      {"Lyrics3 growing", padded, shortLyrics + oldV1, none, TCache::Of(longLyrics), none, padded, longLyrics + oldV1,
       TWay::Rewrite, "Old"},
      {"Lyrics3 shrinking", padded, longLyrics + oldV1, none, TCache::Of(shortLyrics), none, padded,
       shortLyrics + oldV1, TWay::Rewrite, "Old"},
      {"Lyrics3 of the same size", padded, shortLyrics + oldV1, none, TCache::Of(sameSizeLyrics), none, padded,
       sameSizeLyrics + oldV1, TWay::InPlace, "Old"},
      {"Lyrics3 kept when none is given", padded, shortLyrics + oldV1, TCache::Of(fits), none, TCache::Of(newV1),
       fits, shortLyrics + newV1, TWay::Rewrite, "New"},
      {"APEv2 kept", small, ape + shortLyrics + oldV1, TCache::Of(big), TCache::Of(longLyrics), TCache::Of(newV1), big,
       ape + longLyrics + newV1, TWay::Rewrite, "New title "},
      {"both regions change in size-keeping ways: one new file", padded, oldV1, TCache::Of(fits), none,
       TCache::Of(newV1), fits, newV1, TWay::Rewrite, "New"},
      {"nothing new", padded, ape + oldV1, TCache::Of(padded), none, TCache::Of(oldV1), padded, ape + oldV1,
       TWay::Unchanged, "Old"},
      // Another program's tag in front of the first: both are the leading region, replaced or removed as one.
      {"two leading tags replaced by one", small + fits23, oldV1, TCache::Of(big), none, none, big, oldV1,
       TWay::Rewrite, "New title "},
      {"two leading tags, the new one within their room", small + padded, oldV1, TCache::Of(fits), none, none,
       Fitted(fits, 64, small.size() + padded.size()), oldV1, TWay::InPlace, "New"},
      {"two leading tags, master cache missing: both go", small + fits23, oldV1, missing, none, none, {}, oldV1,
       TWay::Rewrite, nullptr},
  };
  const QString audio = FfmpegAudioMd5(FDir + QStringLiteral("/plain.mp3"), FDecodeOptions);
  ASSERT_FALSE(audio.isEmpty());
  QStringList files;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = Put(row.Lead + mp3 + row.Tail, QStringLiteral("song.mp3"));
    const QString caches = MakeTempDir(QStringLiteral("caches"));
    const QString id3v2 = Place(row.ID3v2, caches, QStringLiteral("c.ID32"));
    const QString lyrics = Place(row.Lyrics, caches, QStringLiteral("c.LYR"));
    const QString id3v1 = Place(row.ID3v1, caches, QStringLiteral("c.ID31"));
    const quint64 inode = Inode(path);
    SaveMPEG(path, id3v2, lyrics, id3v1);
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved == row.NewLead + mp3 + row.NewTail);
    EXPECT_EQ(Inode(path) == inode, row.Way != TWay::Rewrite);
    if (row.Way != TWay::Rewrite) {
      EXPECT_EQ(saved.size(), row.Lead.size() + mp3.size() + row.Tail.size());
    }
    EXPECT_EQ(FfmpegAudioMd5(path, FDecodeOptions), audio);
    SaveMPEG(path, id3v2, lyrics, id3v1);
    EXPECT_TRUE(ReadAll(path) == saved) << "the second save changed the file";
    files << path;
  }
  const QJsonObject read = MutagenRead(files);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    const QJsonObject file = read[files[qsizetype(i)]].toObject();
    if (!rows[i].Title) {
      EXPECT_TRUE(file[QStringLiteral("id3v2")].isNull());
      continue;
    }
    const QJsonObject frames = file[QStringLiteral("id3v2")].toObject();
    EXPECT_TRUE(frames[QStringLiteral("TIT2")].toString().startsWith(QLatin1String(rows[i].Title)));
    EXPECT_EQ(frames[QStringLiteral("TPE1")].toString(), QStringLiteral("Artist"));
    EXPECT_EQ(file[QStringLiteral("id3v2_size")].toInt(), rows[i].NewLead.size());
    EXPECT_EQ(file[QStringLiteral("id3v1")].toBool(), !rows[i].NewTail.isEmpty());
  }
  // mutagen finds the APEv2 tag behind the audio, its binary item included, with the new Lyrics3 and ID3v1 after it.
  const auto apeKept = std::find_if(rows.begin(), rows.end(), [](const Row &r) { return r.Name == std::string_view("APEv2 kept"); });
  const QJsonObject apeRow = read[files[apeKept - rows.begin()]].toObject()[QStringLiteral("ape")].toObject();
  EXPECT_EQ(apeRow[QStringLiteral("Title")].toString(), QStringLiteral("APE title"));
  EXPECT_EQ(apeRow[QStringLiteral("Cover Art (Front)")].toString(), QStringLiteral("binary:266"));
}

// A cache that is not one whole tag, or a file whose tags claim more than there is, stops the save with an error
// and leaves the file as it was.
TEST_F(TrailingTagWriters, BadCachesAndLyingTagsLeaveTheFileAlone)
{
  const QByteArray mp3 = Fixture(QStringLiteral("plain.mp3")), padded = Fixture(QStringLiteral("padded.id3"));
  const QByteArray fits = Fixture(QStringLiteral("fits.id3")), ape = Fixture(QStringLiteral("ape.bin"));
  const QByteArray good = padded + mp3 + Lyrics3("words") + V1("Old");
  QByteArray apeTooLong = ape;
  apeTooLong[apeTooLong.size() - 32 + 12] = char(0xF0); // footer size: more than the file
  QByteArray lyricsTooLong = Lyrics3("words");
  lyricsTooLong.replace(lyricsTooLong.size() - 15, 6, "099999");
  QByteArray id3v2TooLong = padded;
  id3v2TooLong[6] = 0x7F;
  struct Row
  {
    const char *Name;
    QByteArray File;
    TCache ID3v2, Lyrics, ID3v1;
  };
  const std::vector<Row> rows = {
      {"ID3v2 cache cut short", good, TCache::Of(fits.left(fits.size() - 20)), {}, {}},
      {"ID3v2 cache with bytes after the tag", good, TCache::Of(fits + "junk"), {}, {}},
      {"ID3v2 cache that is no tag", good, TCache::Of(QByteArray(200, 'x')), {}, {}},
      {"ID3v2 cache of 0 bytes", good, TCache::Of(QByteArray()), {}, {}},
      {"ID3v1 cache cut short", good, {}, {}, TCache::Of(V1("New").left(100))},
      {"ID3v1 cache without TAG", good, {}, {}, TCache::Of("XYZ" + V1("New").mid(3))},
      {"Lyrics3 cache with a wrong size", good, {}, TCache::Of(lyricsTooLong), {}},
      {"Lyrics3 cache cut short", good, {}, TCache::Of(Lyrics3("words").left(20)), {}},
      {"file's ID3v2 tag longer than the file", id3v2TooLong + mp3, TCache::Of(fits), {}, {}},
      {"file's APEv2 tag reaching before the file", mp3 + apeTooLong + V1("Old"), TCache::Of(fits), {}, {}},
      {"file's Lyrics3 tag reaching before the file", mp3 + lyricsTooLong, TCache::Of(fits), {}, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString path = Put(row.File, QStringLiteral("bad.mp3"));
    const QString caches = MakeTempDir(QStringLiteral("caches"));
    EXPECT_THROW(SaveMPEG(path, Place(row.ID3v2, caches, QStringLiteral("c.ID32")),
                          Place(row.Lyrics, caches, QStringLiteral("c.LYR")),
                          Place(row.ID3v1, caches, QStringLiteral("c.ID31"))),
                 EQWJAudioFile);
    EXPECT_TRUE(ReadAll(path) == row.File);
  }
  // The APEv2 writer checks its cache the same way.
  const QString path = Put(good, QStringLiteral("bad.mp3"));
  const QString cache = MakeTempDir(QStringLiteral("caches")) + QStringLiteral("/c.ape2");
  for (const QByteArray &bad : {ape.left(ape.size() - 1), ape.mid(1), QByteArray("APETAGEX")}) {
    WriteAll(cache, bad);
    EXPECT_THROW(TQWJAudioFile().ApplyCachedAPE2Tag(path, QString(), cache), EQWJAudioFile);
    EXPECT_TRUE(ReadAll(path) == good);
  }
}

// A read-only file is not written unless the writer may make it writable, and then gets its mode back.
TEST_F(TrailingTagWriters, ReadOnlyFiles)
{
  const QByteArray file = Fixture(QStringLiteral("padded.id3")) + Fixture(QStringLiteral("plain.mp3"));
  const QString master = Master(QStringLiteral("big.id3"));
  for (const bool override : {false, true}) {
    SCOPED_TRACE(override ? "override" : "no override");
    const QString path = Put(file, QStringLiteral("ro.mp3"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    TQWJAudioFile writer;
    writer.SetOverrideReadOnly(override);
    if (override) {
      writer.ApplyID3AndLyricsTagsToMPEGFile(path, master, QString(), QString());
      EXPECT_TRUE(ReadAll(path).startsWith(Fixture(QStringLiteral("big.id3"))));
    } else {
      EXPECT_THROW(writer.ApplyID3AndLyricsTagsToMPEGFile(path, master, QString(), QString()), EFileOpenError);
      EXPECT_TRUE(ReadAll(path) == file);
    }
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}

// Trailing tags past 4 GiB go in place on a sparse file; one that needs a new file asks for the disc space first,
// and Cancel or Abort stop the save with the file as it was.
TEST_F(TrailingTagWriters, PastFourGiBInPlaceAndTheDiscSpaceQuestion)
{
  const QString path = MakeTempDir(QStringLiteral("sparse")) + QStringLiteral("/big.mp3");
  const QByteArray head = Fixture(QStringLiteral("padded.id3")) + Fixture(QStringLiteral("plain.mp3"));
  const QByteArray tail = Lyrics3("words") + V1("Old");
  // Larger than the free space, so that a new file cannot fit.
  const qint64 size = std::max<qint64>(qint64(5) << 30, QStorageInfo(QFileInfo(path).path()).bytesAvailable() +
                                                            (qint64(1) << 30));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    ASSERT_TRUE(f.resize(size - tail.size()));
    ASSERT_TRUE(f.seek(size - tail.size()));
    f.write(tail);
  }
  const auto tailOf = [&path](qint64 ALength) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek(f.size() - ALength);
    return f.read(ALength);
  };
  const QString caches = MakeTempDir(QStringLiteral("caches"));
  WriteAll(caches + QStringLiteral("/c.ID31"), V1("New"));
  WriteAll(caches + QStringLiteral("/c.LYR"), Lyrics3("WORDS"));
  SaveMPEG(path, QString(), caches + QStringLiteral("/c.LYR"), caches + QStringLiteral("/c.ID31"));
  EXPECT_EQ(QFileInfo(path).size(), size);
  EXPECT_TRUE(tailOf(tail.size()) == Lyrics3("WORDS") + V1("New"));

  WriteAll(caches + QStringLiteral("/c.LYR"), Lyrics3("a good deal longer"));
  using H = TQWJAudioFileHelper;
  for (const int answer : {int(H::mrCancel), int(H::mrAbort)}) {
    TQuestionLog log{{answer}, {}, {}};
    H::SetUserQuestion(std::make_unique<TQuestionRecorder>(&log));
    EXPECT_THROW(SaveMPEG(path, QString(), caches + QStringLiteral("/c.LYR"), QString()), EQWJAudioFile);
    H::SetUserQuestion(nullptr);
    EXPECT_EQ(log.Asked(), 1);
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_TRUE(tailOf(tail.size()) == Lyrics3("WORDS") + V1("New"));
  }
}

// The APEv2 writer on MP3 (APEv2 and ID3v1 instead of ID3v2), Musepack, WavPack and Monkey's Audio: the decoded
// audio stays, a leading ID3v2 tag goes (its old values would answer before the new APEv2 tag's), the file's own
// ID3v1 and Lyrics3 tags and the APEv2 items the master has no place for (cover art) stay, our reader and mutagen
// read the new title, and a second save changes nothing.
TEST_F(TrailingTagWriters, APEv2Formats)
{
  const QByteArray padded = Fixture(QStringLiteral("padded.id3")), oldApe = Fixture(QStringLiteral("ape.bin"));
  struct Row
  {
    const char *Name;
    const char *Plain;
    TCacheWriterKind Kind;
    QByteArray Lead, Tail;
  };
  const std::vector<Row> rows = {
      {"MP3 with APEv2 and ID3v1", "plain.mp3", TCacheWriterKind::APEv2Family, padded, oldApe + Lyrics3("w") + V1("v1")},
      {"MP3 without tags", "plain.mp3", TCacheWriterKind::APEv2Family, {}, {}},
      {"Musepack with an ID3v2 tag in front", "plain.mpc", TCacheWriterKind::APEv2Family, padded, oldApe + V1("v1")},
      {"Musepack", "plain.mpc", TCacheWriterKind::APEv2Family, {}, oldApe},
      {"WavPack", "plain.wv", TCacheWriterKind::APEv2Family, {}, oldApe},
      {"WavPack with ID3v1", "plain.wv", TCacheWriterKind::APEv2Family, {}, V1("v1")},
      {"WavPack with an ID3v2 tag in front", "plain.wv", TCacheWriterKind::APEv2Family, padded, oldApe},
      {"Monkey's Audio with an ID3v2 tag in front", "plain.ape", TCacheWriterKind::APEv2Family, padded, oldApe},
  };
  const QString longMaster = Master(QStringLiteral("big.id3")), shortMaster = Master(QStringLiteral("fits.id3"));
  struct TSnapshot
  {
    QString Path;
    const char *Row;
    const char *Title;
    bool Cover;
  };
  std::vector<TSnapshot> snapshots;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QByteArray audio = Fixture(QLatin1String(row.Plain));
    const QString path = Put(row.Lead + audio + row.Tail, QLatin1String(row.Plain));
    // Musepack by its own decoder.
    const bool musepack = QLatin1String(row.Plain) == QLatin1String("plain.mpc");
    const auto decoded = [&] {
      return musepack ? MpcdecAudio(path) : FfmpegAudioMd5(path, FDecodeOptions).toLatin1();
    };
    const QByteArray md5 = decoded();
    ASSERT_FALSE(md5.isEmpty());
    const TTagRegions old = ReadTagRegions(Put(row.Lead + audio + row.Tail, QStringLiteral("old")));
    for (const QString &master : {longMaster, shortMaster, longMaster}) {
      SaveAPEv2(row.Kind, path, master);
      const QByteArray saved = ReadAll(path);
      EXPECT_TRUE(saved.startsWith(audio));
      const TTagRegions regions = ReadTagRegions(path);
      EXPECT_EQ(regions.ID3v2End, 0);
      EXPECT_EQ(regions.AudioEnd, audio.size());
      TQWJAudioFile ours;
      ASSERT_TRUE(ours.LoadFromFile(path));
      EXPECT_TRUE(ours.Title().startsWith(master == longMaster ? QStringLiteral("New title ") : QStringLiteral("New")))
          << qPrintable(ours.Title());
      EXPECT_TRUE(regions.Lyrics3 == old.Lyrics3);
      EXPECT_TRUE(regions.ID3v1 == old.ID3v1);
      EXPECT_EQ(decoded(), md5);
      SaveAPEv2(row.Kind, path, master);
      EXPECT_TRUE(ReadAll(path) == saved) << "the second save changed the file";
      // Each state for mutagen, read at the end in one go.
      snapshots.push_back({Put(saved, QStringLiteral("snapshot")), row.Name, master == longMaster ? "New title " : "New",
                           row.Tail.contains("APETAGEX")});
    }
    if (QLatin1String(row.Plain) == QLatin1String("plain.wv")) {
      QByteArray out, err;
      EXPECT_EQ(RunProgram(QStringLiteral("wvunpack"), {QStringLiteral("-v"), path}, &out, &err), 0) << err.data();
    }
  }
  QStringList paths;
  for (const TSnapshot &snapshot : snapshots)
    paths << snapshot.Path;
  const QJsonObject read = MutagenRead(paths);
  for (const TSnapshot &snapshot : snapshots) {
    SCOPED_TRACE(snapshot.Row);
    const QJsonObject ape = read[snapshot.Path].toObject()[QStringLiteral("ape")].toObject();
    EXPECT_TRUE(ape[QStringLiteral("Title")].toString().startsWith(QLatin1String(snapshot.Title)));
    EXPECT_EQ(ape[QStringLiteral("Artist")].toString(), QStringLiteral("Artist"));
    EXPECT_EQ(ape[QStringLiteral("Cover Art (Front)")].toString(),
              snapshot.Cover ? QStringLiteral("binary:266") : QString());
  }
}

// Items the master has no place for stay; one it sets replaces the file's item in whatever case that key is
// spelt, rather than standing beside it.
TEST_F(TrailingTagWriters, APEv2WriterKeepsOtherItemsAndReplacesKeysIgnoringCase)
{
  const QString path = Put(Fixture(QStringLiteral("plain.wv")) + Fixture(QStringLiteral("ape_others.bin")),
                           QStringLiteral("a.wv"));
  SaveAPEv2(TCacheWriterKind::APEv2Family, path, Master(QStringLiteral("fits.id3")));
  const QJsonObject read = MutagenRead({path})[path].toObject();
  const QJsonObject ape = read[QStringLiteral("ape")].toObject();
  EXPECT_EQ(ape[QStringLiteral("Title")].toString(), QStringLiteral("New"));
  EXPECT_EQ(ape[QStringLiteral("REPLAYGAIN_TRACK_GAIN")].toString(), QStringLiteral("-3.10 dB"));
  EXPECT_EQ(ape[QStringLiteral("My Own Field")].toString(), QStringLiteral("mine"));
  // mutagen folds keys that differ in case into one: the items as stored.
  const QByteArray saved = ReadAll(path);
  EXPECT_FALSE(saved.contains(QByteArray("TITLE\0", 6)));
  EXPECT_EQ(saved.count(QByteArray("Title\0", 6)), 1);
}

// The ID3v1 cache given to the APEv2 writer replaces the file's own tag with its first 128 bytes.
TEST_F(TrailingTagWriters, APEv2WriterTakesTheID3v1Cache)
{
  const QByteArray audio = Fixture(QStringLiteral("plain.wv"));
  const QString path = Put(audio + V1("Old"), QStringLiteral("a.wv"));
  const QString cache = MakeTempDir(QStringLiteral("caches")) + QStringLiteral("/c.ID31");
  WriteAll(cache, V1("New") + "and more");
  SaveAPEv2(TCacheWriterKind::APEv2Family, path, Master(QStringLiteral("fits.id3")), cache);
  EXPECT_TRUE(ReadAll(path).endsWith(V1("New")));
}

// The Monkey's Audio fixture: its audio bytes stay as they are.
TEST_F(TrailingTagWriters, MonkeysAudioBytesStay)
{
  const QByteArray original = ReadAll(tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR "/../data/audio/monkeys-audio.ape"));
  ASSERT_FALSE(original.isEmpty());
  const TTagRegions before = ReadTagRegions(Put(original, QStringLiteral("before.ape")));
  const QByteArray audio = original.mid(before.ID3v2End, before.AudioEnd - before.ID3v2End);
  const QString path = Put(original, QStringLiteral("a.ape"));
  for (const char *tag : {"big.id3", "fits.id3"}) {
    SaveAPEv2(TCacheWriterKind::Monkey, path, Master(QLatin1String(tag)));
    const QByteArray saved = ReadAll(path);
    const TTagRegions after = ReadTagRegions(path);
    EXPECT_TRUE(saved.mid(after.ID3v2End, after.AudioEnd - after.ID3v2End) == audio);
    TQWJAudioFile read;
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_TRUE(read.Title().startsWith(QLatin1String(tag[0] == 'b' ? "New title " : "New")));
  }
}

// Saves killed at random moments, in place and by rewrite: every file reads as the old or the new tag set, its
// audio unchanged.
TEST_F(TrailingTagWriters, KillLoop)
{
  const QString dir = MakeTempDir(QStringLiteral("kill"));
  const QString caches = MakeTempDir(QStringLiteral("killcaches"));
  const QByteArray padded = Fixture(QStringLiteral("padded.id3"));
  TKillLoop loop;
  loop.Files = {dir + "/inplace.mp3", dir + "/rewrite.mp3", dir + "/ape.mp3", dir + "/a.mpc", dir + "/a.wv"};
  WriteAll(loop.Files[0], padded + Fixture(QStringLiteral("plain.mp3")) + V1("v1"));
  WriteAll(loop.Files[1], Fixture(QStringLiteral("small.id3")) + Fixture(QStringLiteral("plain.mp3")));
  WriteAll(loop.Files[2], padded + Fixture(QStringLiteral("plain.mp3")));
  WriteAll(loop.Files[3], Fixture(QStringLiteral("plain.mpc")));
  WriteAll(loop.Files[4], Fixture(QStringLiteral("plain.wv")));
  // Tag set A fits the padding, B does not: in-place saves on the first file, rewrites on the second.
  WriteAll(caches + "/A.ID32", Fixture(QStringLiteral("fits.id3")));
  WriteAll(caches + "/B.ID32", Fixture(QStringLiteral("big.id3")));
  WriteAll(caches + "/A.ID31", V1("A"));
  WriteAll(caches + "/B.ID31", V1("B"));
  loop.Kills = 24 * int(loop.Files.size());
  loop.Write = [caches](const QString &APath, bool ASetB) {
    const QString set = caches + (ASetB ? "/B" : "/A");
    if (APath.endsWith(QLatin1String("inplace.mp3")))
      SaveMPEG(APath, caches + "/A.ID32", QString(), set + ".ID31");
    else if (APath.endsWith(QLatin1String("rewrite.mp3")))
      SaveMPEG(APath, set + ".ID32", QString(), QString());
    else
      SaveAPEv2(TCacheWriterKind::APEv2Family, APath, set + ".ID32");
  };
  loop.Read = [](const QString &APath) {
    TKillLoopState state;
    try {
      const TTagRegions regions = ReadTagRegions(APath);
      const QByteArray file = ReadAll(APath);
      state.Audio = QCryptographicHash::hash(file.mid(regions.ID3v2End, regions.AudioEnd - regions.ID3v2End),
                                             QCryptographicHash::Md5);
      TQWJAudioFile read;
      read.SetGiveAPE2Priority(true);
      read.LoadFromFile(APath);
      const QString title = APath.endsWith(QLatin1String("inplace.mp3")) ? read.ID3v1Tag().GetContentByKey("Title")
                                                                          : read.Title();
      state.TagSet = title == QLatin1String("New") || title == QLatin1String("A") ? QStringLiteral("A")
                     : title.startsWith(QLatin1String("New title ")) || title == QLatin1String("B")
                         ? QStringLiteral("B")
                         : title;
    } catch (const Exception &e) {
      state.Error = e.Message();
    }
    return state;
  };
  ExpectKillLoopPasses(loop);
}

} // namespace
