/*
 * Saves tags into MP4 files through TM4AWriter or the TQWJAudioFile facade and reads the result
 * back with mutagen, ffprobe and the project's own reader. The suite makes its source files once
 * in a shared folder, and the tests save only into copies of them. Checksums of the streams, taken
 * before and after the saves in most tests, show that a tag edit leaves audio and chapter samples
 * as they were. A null shared folder means the tools or source files are not available, and the
 * tests are then skipped.
 */
#include "common/AudioFixtures.h"
#include "common/TestSupport.h"

#include "platform/fileio/FileEdit.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mp4/M4AWriter.h"
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Python script whose first argument picks the job: "dump", "nochpl" or "co64" in the calls below.
const QString kTools = tavrin::test::SourcePath(TAVRIN_TAGS_MP4_TOOLS);

// Returns the text RunTool gives back, which callers take as an error: empty means success. "-y"
// overwrites an existing output without asking, so ffmpeg never waits for an answer.
QString Ffmpeg(const QStringList &AArgs)
{
  return RunTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + AArgs);
}

// Per file: a checksum of every decoded audio frame and of every packet of the other streams (the chapter
// track's text samples). One ffmpeg run for all files: its start-up dominates.
QMap<QString, QByteArray> StreamChecksums(const QStringList &AFiles)
{
  QStringList args{"-v", "error"};
  // The order of the inputs fixes each file's index, which the maps and the stream ranges below
  // rely on. The "?" in the data map lets a file without a chapter track through instead of
  // failing the whole run.
  for (const QString &file : AFiles)
    args << "-i" << file;
  // The tracks only: a cover item shows as a picture stream, which is not ours to decode.
  for (int i = 0; i < AFiles.size(); ++i)
    args << "-map" << QStringLiteral("%1:a").arg(i) << "-map" << QStringLiteral("%1:d?").arg(i);
  // Data packets are hashed as stored; audio has no codec option here and is therefore decoded, so
  // its sums cover samples rather than compressed bytes.
  args << "-c:d" << "copy" << "-f" << "framemd5" << "-";
  QByteArray out;
  EXPECT_EQ(RunProgram(QStringLiteral("ffmpeg"), args, &out, nullptr, 120000), 0);
  // Streams are numbered in input order; each line starts with its stream's number.
  QList<int> firstStream{0};
  // The output does not name the files, so the ranges come from counting each file's "trak" atoms.
  // The list has one entry more than there are files: with 1, 2 and 1 tracks it is 0, 1, 3, 4, and
  // streams 1 and 2 belong to the second file. This needs each track to be mapped as exactly one
  // stream; a track of another kind would shift the files after it.
  for (const QString &file : AFiles) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    TM4AFile m4a;
    m4a.LoadFromStream(f, file, 0);
    int tracks = 0;
    for (const TM4AAtom &atom : m4a.Tree().Atoms())
      tracks += atom.Name == "trak";
    firstStream << firstStream.back() + tracks;
  }
  // A file without any matching line gets no entry, and a lookup then gives an empty array.
  // Callers must check for that, or two failed runs would compare as equal.
  QMap<QString, QByteArray> sums;
  for (const QByteArray &line : out.split('\n')) {
    if (line.startsWith('#') || line.isEmpty())
      continue;
    // The stream number is only used to find the file and is cut from what is kept. A file's sum
    // therefore does not depend on its place in the run: "2, 0, ..." and "0, 0, ..." both leave ",
    // 0, ...".
    const int stream = line.left(line.indexOf(',')).toInt();
    for (int i = 0; i < AFiles.size(); ++i)
      if (stream >= firstStream[i] && stream < firstStream[i + 1])
        sums[AFiles[i]] += line.mid(line.indexOf(',')) + '\n';
  }
  return sums;
}

// The exit code is not checked here; a failed run shows as missing title, artist or chapters in
// the returned object.
QJsonObject Probe(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {"-v", "error", "-show_chapters", "-show_format", "-of", "json", AFile}, &out);
  return QJsonDocument::fromJson(out).object();
}

// One run dumps all files, and the result is keyed by the path exactly as passed in. Under each
// path, "tags" holds the values mutagen interprets and "raw" the items it does not.
QJsonObject MutagenM4A(const QStringList &AFiles)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), QStringList{kTools, QStringLiteral("dump")} + AFiles, &out, &err);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// One set of values written through the tag's setters, as the writer of the master tag does.
struct TValues
{
  QString Title;
  QString Artist;
  TQWJAudioFileTrackRecord Track;
  // A 0 is still written as an item by the setter used in Fill: Expect wants the "tmpo" key
  // whatever the value.
  qint32 Tempo = 0;
  // JPEG data; empty means that the saved file must have no cover item.
  QByteArray Cover;
  QString Custom;

  // Removes the old items first and then sets the new ones, so the outcome does not depend on what
  // the file held before. Expect is its counterpart, and a key added here must be added there too.
  void Fill(TM4ATag &ATag) const
  {
    ATag.PrepareForSave();
    // The inner loop runs until the key is gone, since a key can occur more than once. "\xA9" and
    // "ART" are separate literals because a hex escape takes every hex digit that follows, and the
    // A of ART is one; "nam" starts with no hex digit and can stay joined.
    for (const char *key : {"zcf1", "\xA9nam", "\xA9" "ART", "trkn", "disk", "tmpo", "cpil", "covr"})
      while (ATag.IndexOfAtom(key) >= 0)
        ATag.RemoveAtom(key);
    ATag.SetContentByKey("\xA9nam", Title);
    ATag.SetContentByKey("\xA9" "ART", Artist);
    ATag.SetTrackContentByKey("trkn", Track);
    // Fixed at 1 of 2 for every set of values; Expect compares with the same literal.
    ATag.SetTrackContentByKey("disk", {1, 2});
    ATag.SetIntegerContentByKey("tmpo", Tempo);
    ATag.SetBooleanByKey("cpil", true);
    ATag.SetContentByKey("zcf1", Custom);
    // With no cover nothing is added, and as the loop above has removed "covr", a save without one
    // also drops the file's earlier picture.
    if (!Cover.isEmpty()) {
      TQWJID3v2AttachedPictureField picture("APIC", true);
      picture.SetMIMEType("image/jpeg");
      picture.SetPictureData(Cover);
      ATag.SetPictureContentByKey("covr", picture);
    }
  }

  // What mutagen reported (its dump of the file), what ffprobe reported and what our reader reads.
  void Expect(const QString &AFile, const QJsonObject &dump, const QJsonObject &AProbe) const
  {
    const QJsonObject tags = dump[QStringLiteral("tags")].toObject();
    EXPECT_EQ(tags[QStringLiteral("\u00A9nam")].toArray()[0].toString(), Title);
    EXPECT_EQ(tags[QStringLiteral("\u00A9ART")].toArray()[0].toString(), Artist);
    // The numbers must come back unsigned: the larger set of values has a total of 40000, above
    // the signed 16-bit limit of 32767.
    EXPECT_EQ(tags[QStringLiteral("trkn")].toArray()[0], (QJsonArray{Track.Current, Track.Total}));
    EXPECT_EQ(tags[QStringLiteral("disk")].toArray()[0], (QJsonArray{1, 2}));
    EXPECT_EQ(tags[QStringLiteral("tmpo")].toArray()[0].toInt(), Tempo);
    EXPECT_EQ(tags[QStringLiteral("cpil")].toArray()[0].toBool(), true);
    const QJsonArray covers = tags[QStringLiteral("covr")].toArray();
    if (Cover.isEmpty()) {
      EXPECT_TRUE(covers.isEmpty());
    } else {
      ASSERT_EQ(covers.size(), 1);
      // 13 is the MP4 data type for JPEG; PNG has 14.
      EXPECT_EQ(covers[0][QStringLiteral("format")].toInt(), 13);
      EXPECT_EQ(covers[0][QStringLiteral("bytes")].toString().toLatin1(), Cover.toHex());
    }
    // Our own items are text items of type 0, which mutagen leaves raw.
    const QJsonArray custom = dump[QStringLiteral("raw")][QStringLiteral("zcf1")].toArray();
    // Exactly one: a save that added its item beside the old one would show two here.
    ASSERT_EQ(custom.size(), 1);
    EXPECT_EQ(custom[0][QStringLiteral("text")].toString(), Custom);
    // Nothing else: the encoder's item is among those the master rewrites.
    QStringList keys{"\u00A9ART", "\u00A9nam", "cpil", "disk", "tmpo", "trkn"};
    if (!Cover.isEmpty())
      keys << QStringLiteral("covr");
    // QJsonObject::keys() comes sorted, so the expected list has to be sorted as well. "zcf1" is
    // not in it because mutagen reports it under "raw".
    keys.sort();
    EXPECT_EQ(tags.keys(), keys);

    // ffprobe reads the same values.
    const QJsonObject format = AProbe[QStringLiteral("format")][QStringLiteral("tags")].toObject();
    EXPECT_EQ(format[QStringLiteral("title")].toString(), Title);
    EXPECT_EQ(format[QStringLiteral("artist")].toString(), Artist);
    // ffprobe takes the numbers for signed ones; mutagen above checked the whole range.
    if (Track.Current < 0x8000 && Track.Total < 0x8000) {
      // A total of 40000 read as a signed 16-bit number would be 40000 - 65536 = -25536, so the
      // larger set is left out of this comparison.
      EXPECT_EQ(format[QStringLiteral("track")].toString(), QStringLiteral("%1/%2").arg(Track.Current).arg(Track.Total));
    }

    // And so does our reader.
    QFile file(AFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TM4AFile m4a;
    // Parses the atom tree, which has to be there before LoadTag is called on it.
    m4a.LoadFromStream(file, AFile, 0);
    TM4ATag tag;
    ASSERT_TRUE(m4a.LoadTag(file, tag));
    EXPECT_EQ(tag.PropertyGetter()->GetTitle(), Title);
    EXPECT_EQ(tag.PropertyGetter()->GetCurrentTrack(), Track.Current);
    EXPECT_EQ(tag.PropertyGetter()->GetTotalTrack(), Track.Total);
  }
};

class M4AWriter : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Returning before FDir is set is what makes SetUp skip every test.
    if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("ffprobe")) ||
        RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
      return;
    FDir = new QString(MakeTempDir(QStringLiteral("m4a-writer")));
    // Keeps the undo data under the suite's own folder, which the teardown removes as a whole.
    SetFileEditUndoFolder(*FDir + QStringLiteral("/undo"));
    const QString d = *FDir + QLatin1Char('/');
    const QStringList sine{"-f", "lavfi", "-i", "sine=frequency=440:duration=3"};
    QFile chapters(d + QStringLiteral("chapters.txt"));
    chapters.open(QIODevice::WriteOnly);
    // The time base of 1/1000 makes the numbers milliseconds: three chapters of one second each
    // fill the three seconds of the sine tone.
    chapters.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=Three\n");
    // Closing flushes the text to disc before ffmpeg reads it for the books.
    chapters.close();
    // One after another: later steps read what earlier ones made.
    QString errors;
    // A real picture: ffmpeg drops the chapter track's packets of a file whose cover it cannot decode.
    errors += Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames", "1", "-q:v", "2", d + "cover.jpg"});
    // By default ffmpeg writes the "moov" atom after the media data; "+faststart" below moves it
    // to the front. The MovieFirst column of the layout test depends on this difference.
    errors += Ffmpeg(sine + QStringList{"-c:a", "aac", "-b:a", "64k", d + "end.m4a"});
    errors += Ffmpeg(sine + QStringList{"-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart", d + "start.m4a"});
    errors += Ffmpeg(sine + QStringList{"-c:a", "alac", d + "alac.m4a"});
    for (const QString &book : {QStringLiteral("book.m4b"), QStringLiteral("book-end.m4b")}) {
      // Both books copy the audio of end.m4a, made above, and take metadata and chapters from the
      // second input, the text file. Only book.m4b gets "+faststart", which gives one chaptered
      // file for each position of the movie atom.
      errors += Ffmpeg(QStringList{"-i", d + "end.m4a", "-i", d + "chapters.txt", "-map", "0", "-map_metadata", "1",
                                   "-map_chapters", "1", "-c", "copy"} +
                       (book == "book.m4b" ? QStringList{"-movflags", "+faststart"} : QStringList{}) +
                       QStringList{d + book});
      errors += RunTool(SystemPython(), {kTools, "nochpl", d + book});
    }
    // Media data in movie fragments, with a "moov" that holds no samples: the writer has to refuse
    // such a file.
    errors += Ffmpeg(sine + QStringList{"-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", d + "fragments.m4a"});
    errors += RunTool(SystemPython(), {kTools, "co64", d + "start.m4a", d + "co64.m4a"});
    // Tests must not run on half-made sources, so an error is reported once here and the null
    // folder then skips them.
    if (!errors.isEmpty()) {
      ADD_FAILURE() << errors.toStdString();
      delete FDir;
      FDir = nullptr;
    }
  }

  static void TearDownTestSuite()
  {
    // The folder is null when the set-up gave up, and there is nothing to remove then.
    if (FDir)
      QDir(*FDir).removeRecursively();
    delete FDir;
    FDir = nullptr;
  }

  void SetUp() override
  {
    // Also true after the set-up failed to make its sources, which has been reported by then.
    if (!FDir)
      GTEST_SKIP() << "ffmpeg, ffprobe or mutagen missing";
  }

  // Gives each caller a private copy under the same file name. QFile::copy does not overwrite, so
  // copying one source twice, as the refusal test does, needs the new folder made for each copy.
  static QString Copy(const QString &AName)
  {
    const QString copy = MakeTempDir(QStringLiteral("m4a")) + QLatin1Char('/') + AName;
    EXPECT_TRUE(QFile::copy(*FDir + QLatin1Char('/') + AName, copy));
    return copy;
  }

  // Returns how the file was changed (Unchanged, InPlace or Rewrite), which the tests check along
  // with the content.
  static TFileEditWay Save(const QString &AFile, const TValues &AValues)
  {
    return TM4AWriter::SaveTag(AFile, [&AValues](TM4ATag &ATag) { AValues.Fill(ATag); });
  }

  // Owned by the suite, made in SetUpTestSuite and deleted in its teardown. Null is the sign that
  // the tests cannot run.
  static inline QString *FDir = nullptr;
};

} // namespace

TEST_F(M4AWriter, EveryLayoutKeepsItsAudioAndChaptersThroughGrowingAndShrinkingSaves)
{
  // MovieFirst matters because a growing movie atom in front of the media data moves that data,
  // and the chunk offsets must then follow, in their 32-bit or 64-bit form.
  const struct
  {
    const char *Name;
    const char *File;
    bool MovieFirst;
    int Chapters;
  } layouts[] = {
      {"AAC, movie after the media data", "end.m4a", false, 0},
      {"AAC, movie first (faststart)", "start.m4a", true, 0},
      {"ALAC, movie after the media data", "alac.m4a", false, 0},
      {"audio book with a chapter track, movie first", "book.m4b", true, 3},
      {"audio book with a chapter track, movie last", "book-end.m4b", false, 3},
      {"64-bit chunk offsets, movie first", "co64.m4a", true, 0},
  };
  // Larger than the room ffmpeg leaves for items, so that the first save has to rewrite every
  // layout. It also covers non-Latin text and a number above 32767.
  const TValues grown{QStringLiteral("A title \u00FCber \u6F22\u5B57"), QStringLiteral("Artist"), {3, 40000}, 121,
                      ReadAll(*FDir + QStringLiteral("/cover.jpg")), QStringLiteral("custom one")};
  // Each value takes no more room than its counterpart above and the cover is gone, so these items
  // fit where the larger ones were.
  const TValues shrunk{QStringLiteral("Short"), QStringLiteral("A"), {7, 12}, 0, {}, QStringLiteral("c")};
  // Each step for all layouts at once: the tools' start-up is what costs.
  QStringList files;
  for (const auto &layout : layouts) {
    files << Copy(QString::fromLatin1(layout.File));
    QFile f(files.back());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TM4AFile m4a;
    m4a.LoadFromStream(f, files.back(), 0);
    // Confirms that the source really has the layout its row names; otherwise the saves below
    // would test the same case twice unnoticed.
    ASSERT_EQ(!m4a.MOOVAtomAppearsAfterMDATAtom(), layout.MovieFirst) << layout.Name;
  }
  // The reference for all later checks, so it has to be taken before the first save.
  const QMap<QString, QByteArray> streams = StreamChecksums(files);
  QMap<QString, QJsonArray> chapters;
  for (size_t i = 0; i < std::size(layouts); ++i) {
    SCOPED_TRACE(layouts[i].Name);
    // Without this, a file for which ffmpeg gave no lines would later compare empty with empty and
    // pass.
    ASSERT_FALSE(streams[files[i]].isEmpty());
    // Files without chapters get no map entry; the check below then expects the empty array that
    // value() returns for them.
    if (layouts[i].Chapters) {
      chapters[files[i]] = Probe(files[i])[QStringLiteral("chapters")].toArray();
      ASSERT_EQ(chapters[files[i]].size(), layouts[i].Chapters);
    }
  }
  // Reads the files as they are at the moment of the call, so it has to run after one round of
  // saves and before the next overwrites them.
  auto check = [&](const TValues &values) {
    const QJsonObject dump = MutagenM4A(files);
    const QMap<QString, QByteArray> after = StreamChecksums(files);
    for (size_t i = 0; i < std::size(layouts); ++i) {
      SCOPED_TRACE(layouts[i].Name);
      const QJsonObject probe = Probe(files[i]);
      values.Expect(files[i], dump[files[i]].toObject(), probe);
      EXPECT_EQ(after[files[i]], streams[files[i]]);
      EXPECT_EQ(probe[QStringLiteral("chapters")].toArray(), chapters.value(files[i]));
    }
  };

  QList<QByteArray> saved;
  for (size_t i = 0; i < std::size(layouts); ++i) {
    SCOPED_TRACE(layouts[i].Name);
    EXPECT_EQ(Save(files[i], grown), TFileEditWay::Rewrite);
    saved << ReadAll(files[i]);
    // Saving the same values again must find nothing to write, and the bytes must stay identical,
    // padding included.
    EXPECT_EQ(Save(files[i], grown), TFileEditWay::Unchanged);
    EXPECT_EQ(ReadAll(files[i]), saved.back());
  }
  check(grown);

  // Smaller items leave their room to the "free" atom: same size, only the "meta" bytes change.
  for (size_t i = 0; i < std::size(layouts); ++i) {
    SCOPED_TRACE(layouts[i].Name);
    EXPECT_EQ(Save(files[i], shrunk), TFileEditWay::InPlace);
    EXPECT_EQ(ReadAll(files[i]).size(), saved[qsizetype(i)].size());
  }
  check(shrunk);
  for (size_t i = 0; i < std::size(layouts); ++i) {
    SCOPED_TRACE(layouts[i].Name);
    // The larger items fit again because the smaller save kept their room. The result must equal
    // the first save byte for byte, which also shows that no trace of the smaller set remains.
    EXPECT_EQ(Save(files[i], grown), TFileEditWay::InPlace);
    EXPECT_EQ(ReadAll(files[i]), saved[qsizetype(i)]);
  }
}

TEST_F(M4AWriter, FilesWithoutAPlaceForItemsOrWithFragmentsAreRefusedAndLeftAlone)
{
  const TValues values{QStringLiteral("T"), QStringLiteral("A"), {1, 2}, 0, {}, QStringLiteral("c")};
  // A "udta" that holds only a "free" atom: that atom becomes the items' "meta" atom.
  const QString freed = Copy(QStringLiteral("end.m4a"));
  // No "udta" at all (made a "free" atom of the movie): nowhere to put items.
  const QString bare = Copy(QStringLiteral("end.m4a"));
  for (const QString &file : {freed, bare}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TM4AFile m4a;
    m4a.LoadFromStream(f, file, 0);
    // The same step prepares both files: hiding "meta" leaves a "udta" with room in it, while
    // hiding "udta" takes the whole place for items away.
    const TM4AAtom *atom = m4a.FindAtomByName(file == freed ? "meta" : "udta");
    ASSERT_NE(atom, nullptr);
    // Makes sure the conversion really changed the file; otherwise the cases below would run on an
    // ordinary one.
    ASSERT_NE(ApplyFileEdits(file, TM4AFile::ConvertAtomToFree(*atom)), TFileEditWay::Unchanged);
  }
  // Taken after the conversion and before the save, so that only the save is judged.
  const QByteArray streams = StreamChecksums({freed})[freed];
  // Either way of writing will do here; what counts is that the items arrive.
  EXPECT_NE(Save(freed, values), TFileEditWay::Unchanged);
  values.Expect(freed, MutagenM4A({freed})[freed].toObject(), Probe(freed));
  EXPECT_EQ(StreamChecksums({freed})[freed], streams);

  const struct
  {
    const char *Name;
    QString File;
  } refused[] = {
      {"no \"udta\"", bare},
      {"movie fragments", Copy(QStringLiteral("fragments.m4a"))},
  };
  for (const auto &row : refused) {
    SCOPED_TRACE(row.Name);
    const QByteArray before = ReadAll(row.File);
    try {
      // Expected to throw, so the next line is reached only when the writer accepted the file.
      Save(row.File, values);
      ADD_FAILURE() << "saved";
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error writing M4A file"))) << e.what();
    }
    // The refusal must come before any byte is written.
    EXPECT_EQ(ReadAll(row.File), before);
  }
}

// The facade's writer: a master made by mutagen (ID3v2 frames and two pictures) goes into an MP4 file, and the
// file read back through the facade gives the same native values and pictures.
TEST_F(M4AWriter, TheMasterCacheGoesIntoTheItemsAndReadsBackThroughTheFacade)
{
  const QString dir = MakeTempDir(QStringLiteral("m4a-master"));
  const QString mp3 = dir + QStringLiteral("/master.mp3");
  // Ffmpeg returns its error text, so comparing with an empty string both checks for success and
  // prints the reason for a failure.
  ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", mp3}), QString());
  const QString png = dir + QStringLiteral("/back.png");
  ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames", "1", png}), QString());
  const QString script = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TPE2, TCON, TRCK, TPOS, TBPM, COMM, TCOM, TCOP, TDRC, TIT3, USLT, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Title \u00e9\u6f22"))
t.add(TPE1(encoding=3, text="Artist"))
t.add(TALB(encoding=3, text="Album"))
t.add(TPE2(encoding=3, text="Album Artist"))
t.add(TCON(encoding=3, text="Rock"))
t.add(TRCK(encoding=3, text="5/12"))
t.add(TPOS(encoding=3, text="1/2"))
t.add(TBPM(encoding=3, text="128"))
t.add(COMM(encoding=3, lang="eng", desc="", text="A comment"))
t.add(TCOM(encoding=3, text="Composer"))
t.add(TCOP(encoding=3, text="Copyright"))
t.add(TDRC(encoding=3, text="2010"))
t.add(TIT3(encoding=3, text="Subtitle"))
t.add(USLT(encoding=3, lang="eng", desc="", text="Line one\nLine two"))
t.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="front", data=open(sys.argv[2], "rb").read()))
t.add(APIC(encoding=3, mime="image/png", type=4, desc="back", data=open(sys.argv[3], "rb").read()))
t.save(sys.argv[1])
)");
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {"-c", script, mp3, *FDir + QStringLiteral("/cover.jpg"), png}, nullptr, &err), 0)
      << err.constData();
  TQWJAudioFile master;
  ASSERT_TRUE(master.LoadFromFile(mp3));
  const QString cache = dir + QStringLiteral("/master.ID32");
  // The writer below takes its values from a cache file, not from this object, so the master has
  // to be saved first.
  master.SaveID3v2CacheAsFile(cache);

  const QString file = Copy(QStringLiteral("start.m4a"));
  const QMap<QString, QByteArray> streams = StreamChecksums({file});
  TQWJAudioFile writer;
  writer.WriteM4ATagToFileFromID3v2Tag(file, cache, false);
  // Kept to compare with the file after the second, identical write.
  const QByteArray saved = ReadAll(file);
  writer.WriteM4ATagToFileFromID3v2Tag(file, cache, false);
  EXPECT_EQ(ReadAll(file), saved); // a save of the same values changes nothing
  EXPECT_EQ(StreamChecksums({file}), streams);

  TQWJAudioFile written, cached;
  ASSERT_TRUE(written.LoadFromFile(file));
  ASSERT_TRUE(cached.LoadFromFile(cache));
  // The cache is loaded as a file of its own and its values are listed under the MP4 keys, so both
  // lists can be compared entry by entry.
  const QList<TNativeTagValue> expected = NativeTagValues(cached, TNativeTagKind::MP4);
  const QList<TNativeTagValue> actual = NativeTagValues(written, TNativeTagKind::MP4);
  // Has to stop the test on a mismatch, as the loop indexes both lists by the same i.
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].Key.toStdString());
    EXPECT_EQ(actual[i].Key, expected[i].Key);
    EXPECT_EQ(actual[i].Text, expected[i].Text);
    EXPECT_EQ(actual[i].Integer, expected[i].Integer);
    EXPECT_EQ(actual[i].Current, expected[i].Current);
    EXPECT_EQ(actual[i].Total, expected[i].Total);
  }
  // Fixed values from the script, so that two lists that are wrong in the same way do not pass.
  // "5/12" must arrive as 5 and 12.
  EXPECT_EQ(written.Artist(), QStringLiteral("Artist"));
  EXPECT_EQ(written.CurrentTrack(), 5);
  EXPECT_EQ(written.TotalTrack(), 12);

  // Every picture of the master, in its frame order, as mutagen sees them.
  const TID3v2TagIterator &frames = *cached.ID3v2Tag().ID3v2Iterator();
  const QJsonArray covers = MutagenM4A({file})[file][QStringLiteral("tags")][QStringLiteral("covr")].toArray();
  ASSERT_EQ(covers.size(), 2);
  ASSERT_EQ(frames.APICCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TQWJID3v2AttachedPictureField &frame = *frames.GetAPICFrame(i);
    EXPECT_EQ(covers[i][QStringLiteral("format")].toInt(), frame.MIMEType() == "image/png" ? 14 : 13);
    EXPECT_EQ(covers[i][QStringLiteral("bytes")].toString().toLatin1(), frame.PictureData().toHex());
  }
  // Compares with the picture files themselves, independently of how the cache was read. Both
  // lists are sorted because the order has been checked above.
  QStringList pictures{covers[0][QStringLiteral("bytes")].toString(), covers[1][QStringLiteral("bytes")].toString()};
  pictures.sort();
  QStringList made{QString::fromLatin1(ReadAll(*FDir + QStringLiteral("/cover.jpg")).toHex()),
                   QString::fromLatin1(ReadAll(png).toHex())};
  made.sort();
  EXPECT_EQ(pictures, made);
}

// An edit of another field leaves a file without a tempo item without one (ffmpeg writes none) and a file's own
// tempo as it was; a BPM cleared or set to 0 removes the item, as does a write of a file whose item says 0 (no
// tempo, which the master holds as no BPM). Read by mutagen.
TEST_F(M4AWriter, TheTempoItemIsWrittenOnlyForATempo)
{
  struct TTempoCase
  {
    const char *Name;
    int FileTempo;   // -1: the file as ffmpeg made it, without "tmpo"
    const char *BPM; // nullptr: the title is edited instead
    int Want;        // -1: no "tmpo" item
  };
  // A null BPM and an empty one differ: null leaves the tempo alone and edits the title, while ""
  // calls SetBPM with an empty string to clear it.
  const TTempoCase cases[] = {
      {"no item, title edited", -1, nullptr, -1}, {"item 120, title edited", 120, nullptr, 120},
      {"item 0, title edited", 0, nullptr, -1},   {"item 120, BPM cleared", 120, "", -1},
      {"no item, BPM 95", -1, "95", 95},          {"no item, BPM 0", -1, "0", -1},
      {"item 120, BPM 0", 120, "0", -1},
  };
  for (const TTempoCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Copy(QStringLiteral("end.m4a"));
    // 0 passes this test on purpose, so that mutagen really stores an item saying 0; only -1
    // leaves the file without one.
    if (c.FileTempo >= 0) {
      QByteArray err;
      ASSERT_EQ(RunProgram(SystemPython(),
                           {QStringLiteral("-c"),
                            QStringLiteral("import sys\nfrom mutagen.mp4 import MP4\nf = MP4(sys.argv[1])\n"
                                           "f['tmpo'] = [int(sys.argv[2])]\nf.save()"),
                            file, QString::number(c.FileTempo)},
                           nullptr, &err),
                0)
          << err.toStdString();
    }
    TQWJAudioFile master;
    ASSERT_TRUE(master.LoadFromFile(file));
    // Brings the MP4 file's values into the ID3v2 tag before the edit, since that tag is what gets
    // saved as the cache below.
    master.RemapTagContentsToID3v2();
    if (c.BPM)
      master.SetBPM(QString::fromLatin1(c.BPM));
    else
      master.SetTitle(QStringLiteral("Edited"));
    const QString cache = MakeTempDir(QStringLiteral("m4a-tempo")) + QStringLiteral("/tempo.ID32");
    master.SaveID3v2CacheAsFile(cache);
    // Both writes go to the same file, so the second one starts from what the first left and must
    // reach the same result.
    for (const bool keepOriginal : {true, false}) {
      SCOPED_TRACE(keepOriginal);
      TQWJAudioFile().WriteM4ATagToFileFromID3v2Tag(file, cache, keepOriginal);
      const QJsonObject tags = MutagenM4A({file})[file][QStringLiteral("tags")].toObject();
      // No item reads as no values.
      EXPECT_EQ(tags.value(QStringLiteral("tmpo")).toArray(), c.Want >= 0 ? QJsonArray{c.Want} : QJsonArray{});
      // Only the rows with a null BPM set the title; there it shows that the save took place, even
      // where the tempo is expected to stay as it was.
      if (!c.BPM) {
        EXPECT_EQ(tags.value(QStringLiteral("\u00A9nam")).toArray(), QJsonArray{QStringLiteral("Edited")});
      }
    }
  }
}
