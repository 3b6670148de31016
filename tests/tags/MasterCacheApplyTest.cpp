// The master cache applied to each writable format by its writer, then read back through the facade.
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Builds one set of fixtures for the whole suite, then has the tests work on copies of them in
// temporary directories and compare results by tags, audio hashes or raw bytes. The suite setup
// stores the fixture directory in FDir, or a reason in FMissing, and the tests take the audio
// files and the master cache from FDir. One route calls a format writer directly with a job; the
// other goes through the update manager, which gets no writer kind from the test. Mutagen, ffmpeg
// and flac serve as outside judges, so an error shared by the writer and the facade's reader can
// still show.
class MasterCacheApplyTest : public TTagWriterTest<MasterCacheApplyTest>
{
public:
  static void SetUpTestSuite()
  {
    // Missing tools are recorded, not asserted, and the early return leaves FDir unset, so no
    // fixture path may be used once FMissing has text.
    FMissing = MissingTools({"sox", "flac", "oggenc", "ffmpeg", "lame", "mpcenc", "wavpack"});
    if (!FMissing.isEmpty())
      return;
    FDir = MakeTempDir(QStringLiteral("master"));
    QByteArray err;
    // The script gets the target directory as its only argument. On a nonzero exit its stderr
    // becomes part of the reason in FMissing.
    if (RunProgram(SystemPython(), {tavrin::test::SourcePath("/tests/tags/make_master_apply.py"), FDir},
                   nullptr, &err, 120000) != 0)
      FMissing = QStringLiteral("fixtures not made: ") + QString::fromLocal8Bit(err);
  }
};

// One row of the format table: the fixture to copy, the writer to call on it, and the picture
// result to expect.
struct Format
{
  const char *File;
  TCacheWriterKind Kind;
  // Compared for equality with HasPictures() after the write, so a false row also fails when a
  // picture does turn up.
  bool TakesPictures;
};

TEST_F(MasterCacheApplyTest, EveryFormatReadsBackTheMaster)
{
  const QString master = FDir + QStringLiteral("/master.ID32");
  TQWJAudioFile expected;
  // The expected values come from the same facade that later reads the written files. The literal
  // title and year below keep a reader that returns nothing from passing by matching empty against
  // empty.
  ASSERT_TRUE(expected.LoadFromFile(master));
  ASSERT_EQ(expected.Title(), QStringLiteral("Title \u00e9 \u65e5\u672c"));
  ASSERT_EQ(expected.RecordingDate().Year, 2001);

  // The writer is chosen by Kind and not by the file name: a.mp3 goes once through the MPEG writer
  // and once through the APEv2 one, and the two WAV fixtures share a writer but differ in the
  // picture result.
  const Format formats[] = {{"a.flac", TCacheWriterKind::FLAC, true},
                            {"a.ogg", TCacheWriterKind::Ogg, false},
                            {"a.wav", TCacheWriterKind::Wave, false},
                            // the "id3 " chunk takes the master, pictures and all
                            {"id3.wav", TCacheWriterKind::Wave, true},
                            {"a.m4a", TCacheWriterKind::MP4, true},
                            {"a.wma", TCacheWriterKind::WMA, true},
                            {"a.mp3", TCacheWriterKind::MPEG, true},
                            {"a.mp3", TCacheWriterKind::APEv2Family, false},
                            {"a.mpc", TCacheWriterKind::APEv2Family, false},
                            {"a.wv", TCacheWriterKind::APEv2Family, false}};
  for (const Format &format : formats) {
    SCOPED_TRACE(format.File);
    // Each row works on its own copy. QFile::copy does not overwrite, and the second a.mp3 row has
    // to start from the fixture, not from what the MPEG writer left.
    const QString file = MakeTempDir(QStringLiteral("apply")) + QLatin1Char('/') + QLatin1String(format.File);
    ASSERT_TRUE(QFile::copy(FDir + QLatin1Char('/') + QLatin1String(format.File), file));
    // Every decoded sample: ffmpeg trims a gapless MP3 stream or not by the bytes that follow it.
    const QStringList untrimmed{QStringLiteral("-flags2"), QStringLiteral("+skip_manual")};
    // The hash has to be taken before the write and with the same options as the one after it, or
    // the two could not be compared.
    const QString audio = FfmpegAudioMd5(file, untrimmed);
    TCacheWriteJob job;
    job.Filename = file;
    job.ID3v2CacheFile = master;
    job.APEv2CacheFile = file + QStringLiteral(".ape2");
    try {
      // A missing writer counts as a failure of this row only: ADD_FAILURE with continue lets the
      // remaining formats run, where an ASSERT would end the test.
      TagCacheWriters::Write(format.Kind, job);
    } catch (const ETagWriterMissing &) {
      ADD_FAILURE() << "no writer";
      continue;
    }
    EXPECT_EQ(FfmpegAudioMd5(file, untrimmed), audio);

    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(file));
    EXPECT_EQ(written.Title(), expected.Title());
    EXPECT_EQ(written.Artist(), expected.Artist());
    EXPECT_EQ(written.Album(), expected.Album());
    EXPECT_EQ(written.Genre(), expected.Genre());
    EXPECT_EQ(written.Comment(), expected.Comment());
    EXPECT_EQ(written.Composer(), expected.Composer());
    // Track and year are checked against literals, so a value the facade misreads alike from the
    // master and from the written file still fails.
    EXPECT_EQ(written.CurrentTrack(), 3);
    EXPECT_EQ(written.TotalTrack(), expected.TotalTrack());
    EXPECT_EQ(written.CurrentCD(), expected.CurrentCD());
    EXPECT_EQ(written.RecordingDate().Year, 2001);
    EXPECT_EQ(written.RecordingDate().Month, expected.RecordingDate().Month);
    EXPECT_EQ(written.HasPictures(), format.TakesPictures);
    // HasPictures() only tells that some picture exists; this script asks for exactly two APIC
    // frames. It prints nothing when its asserts hold, and a failed one reports the tags.
    if (QLatin1String(format.File) == QLatin1String("id3.wav")) {
      // what mutagen reads of a WAV file: its "id3 " chunk
      EXPECT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                         QStringLiteral("import sys, mutagen.wave\n"
                                                        "tags = mutagen.wave.WAVE(sys.argv[1]).tags\n"
                                                        "assert str(tags['TIT2']) == sys.argv[2], tags.pprint()\n"
                                                        "assert len(tags.getall('APIC')) == 2"),
                                         file, expected.Title()}),
                QString());
    }

    // A second application of the same master leaves the file as it is.
    const QByteArray once = ReadAll(file);
    // The job is reused unchanged, and the call stands outside the try because the first write has
    // already shown that this kind has a writer.
    TagCacheWriters::Write(format.Kind, job);
    const QByteArray twice = ReadAll(file);
    EXPECT_EQ(twice.size(), once.size());
    // Comparing inside EXPECT_TRUE keeps whole audio files out of the failure message; the loop
    // below prints a short window instead.
    EXPECT_TRUE(twice == once);
    if (twice != once && twice.size() == once.size())
      for (qsizetype i = 0; i < once.size(); ++i)
        if (once[i] != twice[i]) {
          // Shows 16 bytes before the difference and 32 from it on: for i = 100, bytes 84 to 131.
          // Near the start mid() cuts off the negative part, so i = 4 gives bytes 0 to 35.
          ADD_FAILURE() << "first difference at " << i << ": " << once.mid(i - 16, 48).toHex().constData() << " / "
                        << twice.mid(i - 16, 48).toHex().constData();
          break;
        }
  }
}

// FLAC files with an ID3v2 tag in front exist in the wild, and that tag may hold the only pictures: the writer
// keeps it byte for byte (its removal is the tag removal's) and puts the master into the FLAC blocks behind it.
TEST_F(MasterCacheApplyTest, AFlacWriteKeepsALeadingID3v2TagAndItsPicture)
{
  const QString file = MakeTempDir(QStringLiteral("applyid3")) + QStringLiteral("/front.flac");
  ASSERT_TRUE(QFile::copy(FDir + QStringLiteral("/a.flac"), file));
  // The old title differs from the master's, so the two tags can be told apart later, and the
  // picture data runs through every byte value eight times, 2048 bytes in all.
  ASSERT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                     QStringLiteral("import sys, mutagen.id3 as m\n"
                                                    "t = m.ID3()\n"
                                                    "t.add(m.TIT2(encoding=3, text='Old title'))\n"
                                                    "t.add(m.APIC(encoding=3, mime='image/png', type=3, desc='front',"
                                                    " data=bytes(range(256)) * 8))\n"
                                                    "t.save(sys.argv[1])"),
                                     file}),
            QString());
  const QByteArray before = ReadAll(file);
  // An ID3v2 size holds seven bits per byte and leaves out the 10-byte header. Size bytes 00 00 02
  // 01 give 2 * 128 + 1 = 257, so the tag takes up 267 bytes. Padding is part of that size and is
  // thus compared too.
  const qsizetype id3Size = 10 + ((before[6] & 0x7F) << 21 | (before[7] & 0x7F) << 14 | (before[8] & 0x7F) << 7 |
                                  (before[9] & 0x7F));
  ASSERT_TRUE(before.startsWith("ID3"));
  const QString audio = FfmpegAudioMd5(file);

  TCacheWriteJob job;
  job.Filename = file;
  job.ID3v2CacheFile = FDir + QStringLiteral("/master.ID32");
  TagCacheWriters::Write(TCacheWriterKind::FLAC, job);

  const QByteArray after = ReadAll(file);
  EXPECT_EQ(after.left(id3Size), before.left(id3Size));
  EXPECT_EQ(FfmpegAudioMd5(file), audio);
  // With -s flac prints only problems, and -t decodes the whole stream, so broken metadata blocks
  // or frames would show up as output.
  EXPECT_EQ(RunTool(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-t"), file}), QString());
  // Reads the two tags separately: the front tag must still have the old title and its single
  // picture, while the FLAC blocks must have the master's title and a picture of their own.
  EXPECT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                     QStringLiteral("import sys, mutagen.id3, mutagen.flac\n"
                                                    "t = mutagen.id3.ID3(sys.argv[1])\n"
                                                    "assert str(t['TIT2']) == 'Old title', t.pprint()\n"
                                                    "p = t.getall('APIC')\n"
                                                    "assert len(p) == 1 and p[0].data == bytes(range(256)) * 8\n"
                                                    "f = mutagen.flac.FLAC(sys.argv[1])\n"
                                                    "assert f['TITLE'] == [sys.argv[2]], f.pprint()\n"
                                                    "assert f.pictures"),
                                     file, QStringLiteral("Title \u00e9 \u65e5\u672c")}),
            QString());
}

// The direct path (the edited facade handed to the writer) leaves each file exactly as the cache files of the
// same edit do, trailing ID3v1 and Lyrics3v2 tags included, and writes no cache file.
TEST_F(MasterCacheApplyTest, TheDirectPathWritesWhatTheCacheFilesWrite)
{
  const struct
  {
    const char *File;
    // Passed on to both paths alike, so a row compares the same choice of tag; a.mp3 is run with
    // both values.
    bool APEv2;
  } formats[] = {{"a.flac", false}, {"a.ogg", false}, {"a.wav", false}, {"id3.wav", false}, {"a.m4a", false},
                 {"a.wma", false},  {"a.mp3", false}, {"a.mp3", true},   {"a.mpc", false},   {"a.wv", false}};
  // Both paths run this same edit on their own copy, so differing bytes can only come from the way
  // of writing. It covers a non-ASCII title, an emptied artist and the play counter. The ASSERT
  // needs a void lambda, and its failure leaves the lambda, not the test.
  const auto edit = [](TQWJAudioFile &AFile, const QString &APath) {
    ASSERT_TRUE(AFile.LoadFromFile(APath));
    AFile.RemapTagContentsToID3v2();
    AFile.SetTitle(QStringLiteral("Direct \u00e9 \u65e5"));
    AFile.SetArtist(QString());
    AFile.UpdatePCNT(7);
  };
  for (const auto &format : formats) {
    SCOPED_TRACE(std::string(format.File) + (format.APEv2 ? " APEv2" : ""));
    const QString source = FDir + QLatin1Char('/') + QLatin1String(format.File);
    // Caches, cached copy and direct copy sit in separate directories, so that the listings at the
    // end can show a leftover file in the first or last.
    const QString caches = MakeTempDir(QStringLiteral("caches"));
    const QString cached = MakeTempDir(QStringLiteral("cached")) + QLatin1Char('/') + QLatin1String(format.File);
    const QString direct = MakeTempDir(QStringLiteral("direct")) + QLatin1Char('/') + QLatin1String(format.File);
    ASSERT_TRUE(QFile::copy(source, cached));
    ASSERT_TRUE(QFile::copy(source, direct));
    // The MP3 fixture gets an ID3v1 tag, so that the trailing tags are filled from the master too.
    if (QLatin1String(format.File) == QLatin1String("a.mp3")) {
      // Both copies must get the same tag, or the byte comparison would fail before any path is at
      // fault. In mutagen v1=2 creates an ID3v1 tag where there is none.
      for (const QString &file : {cached, direct}) {
        ASSERT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                           QStringLiteral("import sys, mutagen.id3 as m\n"
                                                          "try:\n    t = m.ID3(sys.argv[1])\n"
                                                          "except m.ID3NoHeaderError:\n    t = m.ID3()\n"
                                                          "t.add(m.TIT2(text='v1'))\n"
                                                          "t.save(sys.argv[1], v1=2)"),
                                           file}),
                  QString());
      }
    }

    // These paths stay null unless the loaded file has the tag in question; the assignments inside
    // the save calls set them as the cache is saved.
    QString id3v1, lyrics3;
    {
      TQWJAudioFile file;
      edit(file, cached);
      file.SaveID3v2CacheAsFile(caches + QStringLiteral("/m.ID32"));
      TContainedTags present;
      file.GetTags(present);
      if (present.ID3v1)
        file.SaveID3v1CacheAsFile(id3v1 = caches + QStringLiteral("/m.ID31"));
      if (present.Lyrics3v2)
        file.SaveLyrics3v2CacheAsFile(lyrics3 = caches + QStringLiteral("/m.LYR"));
    }
    // Runs after the block above has closed, so the facade that made the caches is gone and the
    // edit can reach the file only through the cache files.
    ASSERT_TRUE(TThrededTagUpdateManager::ApplyCachedTags(cached, caches + QStringLiteral("/m.ID32"), id3v1, lyrics3,
                                                          -1, format.APEv2, false, nullptr, true, false, nullptr));
    {
      // Here the facade stays in scope during the call, since the job is made from it and not from
      // files on disk.
      TQWJAudioFile file;
      edit(file, direct);
      ASSERT_TRUE(TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(direct, file, true, true), -1,
                                                      format.APEv2, nullptr, false, nullptr));
    }
    // Equal bytes alone would also result if neither path wrote anything; the title check below
    // rules that out.
    EXPECT_TRUE(ReadAll(direct) == ReadAll(cached));
    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(direct));
    EXPECT_EQ(written.Title(), QStringLiteral("Direct \u00e9 \u65e5"));
    // The m.ID32 saved above must be gone by now: a successful application removes its cache
    // files, in contrast to a refused one, which keeps them.
    EXPECT_TRUE(QDir(caches).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(QFileInfo(direct).path()).entryList(QDir::Files), QStringList{QLatin1String(format.File)});
  }
}

} // namespace

// A file whose kind has no writer is refused with a message saying so: an Ogg stream named ".oga" and a checksum
// list keep their bytes (mutagen still reads the Ogg file as Ogg), and the cache stays for a later try.
TEST_F(MasterCacheApplyTest, AFileOfAKindWithoutAWriterIsRefused)
{
  const QString dir = MakeTempDir(QStringLiteral("nowriter"));
  const QString oga = dir + QStringLiteral("/stream.oga");
  const QString sums = dir + QStringLiteral("/album.md5");
  ASSERT_TRUE(QFile::copy(FDir + QStringLiteral("/a.ogg"), oga));
  WriteAll(sums, "d41d8cd98f00b204e9800998ecf8427e  01 - Song.flac\n");
  // Both files share one directory and one cache name, so the cache is copied in afresh on each
  // pass and removed at its end; QFile::copy would fail on a leftover.
  for (const QString &file : {oga, sums}) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray before = ReadAll(file);
    const QString cache = dir + QStringLiteral("/master.ID32");
    ASSERT_TRUE(QFile::copy(FDir + QStringLiteral("/master.ID32"), cache));
    // A new list on each pass, so the count of one below belongs to this file alone.
    QList<TTagSaveError> errors;
    EXPECT_FALSE(TThrededTagUpdateManager::ApplyCachedTags(file, cache, QString(), QString(), -1, false, false,
                                                           nullptr, true, false, &errors));
    // Has to be an ASSERT, because first() may not be called on an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().ExceptionMessage.contains(QLatin1String("writes no tags into files of this kind")))
        << errors.first().ExceptionMessage.toStdString();
    EXPECT_TRUE(ReadAll(file) == before);
    EXPECT_TRUE(QFileInfo::exists(cache));
    QFile::remove(cache);
  }
  EXPECT_EQ(RunTool(SystemPython(), {QStringLiteral("-c"),
                                     QStringLiteral("import sys, mutagen.oggvorbis as o; o.OggVorbis(sys.argv[1])"), oga}),
            QString());
}
