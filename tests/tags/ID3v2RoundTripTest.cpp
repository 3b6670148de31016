// ID3v2 tags written by mutagen, eyeD3 and by hand (2.2, unsynchronised, extended headers, several comments and
// pictures), read and saved in each mode with Unicode saving on and off; mutagen (frames as stored), eyeD3 and
// ffprobe then read back what the program's tag object holds. The master cache of each file read back through
// the facade gives the same fields.
#include "tags/QWJAudioFile.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include "SessionFlags.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <map>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The same script serves both directions: SetUpTestSuite runs it with "make" to produce the
// fixtures, and Dump runs it with "dump" to read files back.
const QString Script = tavrin::test::SourcePath("/tests/tags/id3_round_trip.py");

// Holds what the tests of this suite share: the temporary directory, the fixture names and the
// reason for skipping. The fields are static because googletest builds a new object for each test
// but runs SetUpTestSuite once.
class ID3v2RoundTrip : public ::testing::Test
{
public:
  // Makes a short tone, encodes it as base.mp3 and lets the script derive the tagged fixtures from
  // it. A failing step leaves its reason in Missing and returns, and SetUp then turns each test
  // into a skip rather than a failure.
  static void SetUpTestSuite()
  {
    Dir = MakeTempDir(QStringLiteral("id3rt"));
    const QString wav = Dir + QStringLiteral("/tone.wav");
    // The order within the condition matters: lame reads the tone.wav that ffmpeg writes, and the
    // || starts lame only when ffmpeg returned 0.
    if (RunProgram(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                    QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"), wav}) != 0 ||
        RunProgram(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"), wav,
                                            Dir + QStringLiteral("/base.mp3")}) != 0) {
      Missing = QStringLiteral("ffmpeg or lame failed");
      return;
    }
    QByteArray out, err;
    if (RunProgram(SystemPython(), {Script, QStringLiteral("make"), Dir + QStringLiteral("/base.mp3"), Dir}, &out,
                   &err) != 0) {
      Missing = QStringLiteral("fixtures not made: ") + QString::fromLocal8Bit(err);
      return;
    }
    // The script prints a JSON array of file names. They are relative to Dir, so every use below
    // puts Dir in front.
    for (const QJsonValue &name : QJsonDocument::fromJson(out).array())
      Fixtures << name.toString();
  }

  void SetUp() override
  {
    if (!Missing.isEmpty())
      GTEST_SKIP() << qPrintable(Missing);
  }

  // What mutagen, eyeD3 (and ffprobe) read from each file.
  static QJsonObject Dump(const QStringList &AFiles)
  {
    // A failed run is reported with EXPECT, as an ASSERT cannot be used in a function that returns
    // a value. Output that is not JSON gives an empty object, so callers must check the size
    // before relying on the entries.
    QByteArray out, err;
    EXPECT_EQ(RunProgram(SystemPython(), QStringList{Script, QStringLiteral("dump")} + AFiles, &out, &err, 120000), 0)
        << err.constData();
    return QJsonDocument::fromJson(out).object();
  }

  static inline QString Dir;
  static inline QString Missing;
  static inline QStringList Fixtures;
};

// Hex text lets pictures and raw frames take part in the line comparison as short strings instead
// of binary data.
QByteArray Md5(const QByteArray &AData)
{
  return QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex();
}

// Tests UTF-16 units, which is enough for characters beyond U+FFFF too: both halves of a surrogate
// pair lie above 0xFF. An empty text fits.
bool FitsLatin1(const QString &AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Frames as the test expects them stored: the id written, the encoding byte and the texts, in mutagen's terms.
QStringList ExpectedFrames(const TQWJAudioFileID3v2TagClass &ATag, TID3v2TagModes AModes)
{
  // Each existing field becomes one compact JSON array, in the same form that Lines gives
  // mutagen's frames, so the two lists can be compared as plain strings. The modes must be those
  // the tag was saved with, because they decide ids and encodings.
  const bool v24 = AModes.testFlag(tmSaveID3v24);
  const bool unicode = AModes.testFlag(tmSaveUnicode);
  const auto encoding = [unicode](std::initializer_list<QString> ATexts) {
    return unicode || !std::all_of(ATexts.begin(), ATexts.end(), FitsLatin1) ? 1 : 0;
  };
  QStringList lines;
  for (const auto &field : ATag.TagList()) {
    if (!field->Exists())
      continue;
    QString id = QString::fromLatin1(field->Key());
    QJsonArray line;
    // The first cast that succeeds decides the form of the line. A class derived from one tested
    // earlier would be taken by that earlier branch, so a more derived type has to come first.
    if (const auto *text = dynamic_cast<const TQWJID3v2TextField *>(field.get())) {
      QString content = text->Content();
      // Version 2.3 keeps the year alone in "TYER"; its day goes into "TDAT".
      if (!v24 && id == QLatin1String("TDRC")) {
        id = QStringLiteral("TYER");
        content = content.left(4);
      }
      // Only the true 2.3 mode renames this frame. The compatible mode keeps the 2.4 id, and the
      // content stays whole in either case.
      if (!v24 && !AModes.testFlag(tmCompatible) && id == QLatin1String("TDOR"))
        id = QStringLiteral("TORY");
      line = {id, encoding({content}), content};
    } else if (const auto *user = dynamic_cast<const TQWJID3v2TXXXWXXXField *>(field.get())) {
      // One class stands for both ids. The line for a "WXXX" has no place for the encoding, so its
      // encoding is not compared.
      line = id == QLatin1String("TXXX") ? QJsonArray{id, user->Description(),
                                                      encoding({user->Description(), user->Content()}), user->Content()}
                                         : QJsonArray{id, user->Description(), user->Content()};
    } else if (const auto *comment = dynamic_cast<const TQWJID3v2CommentField *>(field.get())) {
      line = {id, QString::fromLatin1(comment->Language()), comment->Description(),
              encoding({comment->Description(), comment->Content()}), comment->Content()};
    } else if (const auto *lyrics = dynamic_cast<const TQWJID3v2USLTField *>(field.get())) {
      line = {id, QString::fromLatin1(lyrics->Language()), lyrics->Description(),
              encoding({lyrics->Description(), lyrics->Content()}), lyrics->Content()};
    } else if (const auto *picture = dynamic_cast<const TQWJID3v2AttachedPictureField *>(field.get())) {
      line = {id, QString::fromLatin1(picture->MIMEType()), picture->PictureType(), picture->Description(),
              QString::fromLatin1(Md5(picture->PictureData()))};
    } else if (const auto *rating = dynamic_cast<const TQWJID3v2POPMField *>(field.get())) {
      // The counter is a run of big-endian bytes: 00 00 03 E8 becomes 3 and then 3 * 256 + 232 =
      // 1000, and an empty counter gives 0. Without the quint8 cast a byte such as E8 could be
      // sign-extended where char is signed and overwrite the higher bits.
      qint64 count = 0;
      for (const char c : rating->Counter())
        count = count << 8 | quint8(c);
      line = {id, QString::fromLatin1(rating->EMail()), rating->Rating(), count};
    } else if (const auto *counter = dynamic_cast<const TQWJID3v2PCNTField *>(field.get())) {
      line = {id, qint64(counter->Counter())};
    } else if (const auto *url = dynamic_cast<const TQWJID3v2WebField *>(field.get())) {
      line = {id, QString::fromLatin1(url->URL())};
    } else if (const auto *raw = dynamic_cast<const TQWJID3v2UndefinedField *>(field.get())) {
      line = {id, QString::fromLatin1(Md5(raw->Data()))};
    }
    // A field that none of the casts accepts still adds "[]". A new field class therefore shows up
    // as a difference in the comparison instead of vanishing from it.
    lines << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
  }
  // Sorting takes the order of frames out of the comparison, while a frame that is missing or
  // stored twice still makes the lists differ.
  lines.sort();
  return lines;
}

// Gives a JSON list of lists the form that ExpectedFrames produces. The entries must be arrays
// themselves: any other value turns into "[]" and its content no longer counts. A missing list
// gives no lines.
QStringList Lines(const QJsonValue &AList)
{
  QStringList lines;
  for (const QJsonValue &value : AList.toArray())
    lines << QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  lines.sort();
  return lines;
}

// eyeD3's view, each list sorted: pictures are written front cover first.
QJsonObject Sorted(QJsonObject AView)
{
  // Works on its own copy of the view. Only arrays are replaced, by their sorted lines; other
  // values stay as they are and are compared directly.
  for (const QString &key : AView.keys())
    if (AView[key].isArray())
      AView[key] = QJsonArray::fromStringList(Lines(AView[key]));
  return AView;
}

// The tag of AFile read into ATag and saved in AModes.
QByteArray LoadAndSave(TQWJAudioFileID3v2TagClass &ATag, const QString &AFile, TID3v2TagModes AModes, int APadding)
{
  // The tag is read before the modes are set, so AModes and APadding are applied only for the
  // save. ATag stays filled for the caller, who derives the expected frames from it. Saves that
  // are compared byte for byte need the same padding.
  QFile in(AFile);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(AFile);
  ATag.LoadFromStream(in, AFile, 0, TSeekOrigin::soBeginning);
  ATag.SetID3v2TagModes(AModes);
  ATag.SetPaddingSize(APadding);
  return ATag.SaveToByteArray();
}

qint64 AudioStart(const QByteArray &AFile)
{
  // Without a tag the audio starts at 0, so a caller's mid() keeps the whole file.
  if (!AFile.startsWith("ID3"))
    return 0;
  // Each size byte carries seven bits and the ten header bytes are not counted in the size: 00 00
  // 02 01 means 2 * 128 + 1 = 257, and the audio starts at 267. At least ten bytes must be
  // present.
  return 10 + ((qint64(AFile[6]) << 21) | (qint64(AFile[7]) << 14) | (qint64(AFile[8]) << 7) | qint64(AFile[9]));
}

// The file-level tags FFmpeg reads, for many files in one run: title, artist and album of each, in order.
std::vector<std::map<QString, QString>> FfmpegTags(const QStringList &AFiles)
{
  QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")};
  for (const QString &file : AFiles)
    args << QStringLiteral("-i") << file;
  QByteArray out, err;
  RunProgram(QStringLiteral("ffmpeg"), args, &out, &err); // fails for want of an output, after listing the inputs
  // Every "Input #" line opens a new map, so entry i belongs to AFiles[i] as long as ffmpeg could
  // open all files. Callers check the count before they index.
  std::vector<std::map<QString, QString>> result;
  bool inFormat = false;
  for (const QString &line : QString::fromUtf8(err).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("Input #"))) {
      result.emplace_back();
      inFormat = true;
    } else if (inFormat && line.startsWith(QLatin1String("    ")) && !line.startsWith(QLatin1String("     "))) {
      // Only lines indented by exactly four spaces get here. In "    title           : Song" the
      // first " : " separates the key, trimmed to "title", from the value "Song"; a later " : "
      // stays part of the value. A line without the separator gives -1 and is passed over.
      const qsizetype colon = line.indexOf(QLatin1String(" : "));
      const QString key = line.left(colon).trimmed();
      if (colon > 0 &&
          (key == QLatin1String("title") || key == QLatin1String("artist") || key == QLatin1String("album")))
        result.back()[key] = line.mid(colon + 3);
    } else if (!line.startsWith(QLatin1String("  Metadata:"))) {
      // Any other line, such as the one with the duration, closes the block of file-level tags.
      // Tags listed further down for a stream are thus not taken for those of the file.
      inFormat = false;
    }
  }
  return result;
}

// Name becomes part of the output file names as well as the trace text, so it must be unique and
// valid in a file name.
struct Mode
{
  const char *Name;
  TID3v2TagModes Modes;
};

// The order is part of the contract: later tests pick entries 0, 2 and 4 by index as true 2.3,
// compatible 2.3 and 2.4, each without Unicode saving. An entry inserted in between would silently
// change what they test.
const Mode Modes[] = {
    {"true23", {}},
    {"true23-unicode", tmSaveUnicode},
    {"compatible", tmCompatible},
    {"compatible-unicode", tmCompatible | tmSaveUnicode},
    {"v24", tmSaveID3v24},
    {"v24-unicode", tmSaveID3v24 | tmSaveUnicode},
};

// Works in two passes: first every fixture is saved in every mode, then the other tools read all
// the files in one run each and the results are matched to the saved records.
TEST_F(ID3v2RoundTrip, OtherToolsReadWhatWasWritten)
{
  // Keeps what the tag object held at the time of saving, since the object is gone when the tools'
  // answers arrive.
  struct Saved
  {
    QString Fixture, Mode, File;
    QStringList Frames;
    char Version;
    QString Title, Artist, Album;
  };
  std::vector<Saved> saved;
  for (const QString &fixture : Fixtures) {
    const QByteArray original = ReadAll(Dir + QLatin1Char('/') + fixture);
    for (const Mode &mode : Modes) {
      TQWJAudioFileID3v2TagClass tag;
      const QByteArray bytes = LoadAndSave(tag, Dir + QLatin1Char('/') + fixture, mode.Modes, 512);
      ASSERT_TRUE(tag.Exists()) << qPrintable(fixture);
      // Only the part before the first dot is used, so "x.y.mp3" gives "x". Fixture names must
      // differ in that part, or one output would overwrite another.
      const QString file = Dir + QStringLiteral("/out-%1-%2.mp3").arg(fixture.section('.', 0, 0), mode.Name);
      // The fixture's old tag is cut off before its audio is appended, so the new file starts with
      // the newly saved tag alone.
      WriteAll(file, bytes + original.mid(AudioStart(original)));
      // Read back and saved again unchanged, the tag gives the same bytes.
      TQWJAudioFileID3v2TagClass again;
      EXPECT_TRUE(LoadAndSave(again, file, mode.Modes, 512) == bytes) << qPrintable(fixture) << " " << mode.Name;
      saved.push_back({fixture, QLatin1String(mode.Name), file, ExpectedFrames(tag, mode.Modes),
                       mode.Modes.testFlag(tmSaveID3v24) ? '4' : '3', tag.PropertyGetter()->GetTitle(),
                       tag.PropertyGetter()->GetArtist(), tag.PropertyGetter()->GetAlbum()});
    }
  }
  // The fixtures go into the same dump because eyeD3's view of each one is the reference for the
  // files made from it. Full paths are needed, as the results are looked up by path.
  QStringList files = Fixtures;
  for (QString &file : files)
    file.prepend(Dir + QLatin1Char('/'));
  for (const Saved &s : saved)
    files << s.File;
  const QJsonObject dump = Dump(files);
  // Stops here when the dump failed or paths collided; the lookups below would otherwise compare
  // empty objects.
  ASSERT_EQ(dump.size(), files.size());

  for (const Saved &s : saved) {
    SCOPED_TRACE(qPrintable(s.Fixture + QLatin1Char(' ') + s.Mode));
    const QJsonObject read = dump[s.File].toObject();
    const QJsonObject mutagen = read[QStringLiteral("mutagen")].toObject();
    EXPECT_EQ(mutagen[QStringLiteral("version")].toInt(), s.Version - '0');
    // Keeps the next comparison from passing on two nearly empty lists.
    ASSERT_GE(s.Frames.size(), 6);
    EXPECT_EQ(Lines(mutagen[QStringLiteral("frames")]), s.Frames);
    // eyeD3 reads the same comments, pictures and user texts as from the tool's own tag.
    const QJsonObject before =
        Sorted(dump[Dir + QLatin1Char('/') + s.Fixture].toObject()[QStringLiteral("eyed3")].toObject());
    const QJsonObject after = Sorted(read[QStringLiteral("eyed3")].toObject());
    EXPECT_EQ(after, before);
  }
  QStringList outputs;
  for (const Saved &s : saved)
    outputs << s.File;
  const auto probed = FfmpegTags(outputs);
  // The loop below pairs both lists by index, so a file that ffmpeg did not list must end the test
  // here.
  ASSERT_EQ(probed.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    const Saved &s = saved[i];
    SCOPED_TRACE(qPrintable(s.Fixture + QLatin1Char(' ') + s.Mode));
    const std::map<QString, QString> expected = {
        {QStringLiteral("title"), s.Title}, {QStringLiteral("artist"), s.Artist}, {QStringLiteral("album"), s.Album}};
    auto present = expected;
    // FfmpegTags has no entry for a field that ffmpeg does not print, so fields the tag leaves
    // empty must be absent here too.
    std::erase_if(present, [](const auto &entry) { return entry.second.isEmpty(); });
    EXPECT_EQ(probed[i], present);
  }
}

// The fixture loaded into "before" is never changed and serves as the reference for all modes. For
// each mode a second object is loaded, writes its cache file, and a third reads that file.
TEST_F(ID3v2RoundTrip, MasterCacheGivesTheSameFields)
{
  // What a true 2.3 tag does not hold: the frames version 2.3 lacks are left out.
  const QStringList lostIn23 = {
      QStringLiteral("TIPL"),           QStringLiteral("TMCL"),           QStringLiteral("ArtistSortOrder"),
      QStringLiteral("AlbumSortOrder"), QStringLiteral("TitleSortOrder"), QStringLiteral("Mood"),
      QStringLiteral("ProducedNotice")};
  for (const QString &fixture : Fixtures) {
    TQWJAudioFile before;
    ASSERT_TRUE(before.LoadFromFile(Dir + QLatin1Char('/') + fixture));
    for (const Mode &mode : Modes) {
      SCOPED_TRACE(qPrintable(fixture + QLatin1Char(' ') + QLatin1String(mode.Name)));
      const bool true23 = !mode.Modes.testFlag(tmSaveID3v24) && !mode.Modes.testFlag(tmCompatible);
      TQWJAudioFile file;
      // Loaded anew for each mode, so the modes and the save of one round cannot affect the next.
      ASSERT_TRUE(file.LoadFromFile(Dir + QLatin1Char('/') + fixture));
      file.ID3v2Tag().SetID3v2TagModes(mode.Modes);
      const QString cache = Dir + QStringLiteral("/master-%1-%2.ID32").arg(fixture.section('.', 0, 0), mode.Name);
      file.SaveID3v2CacheAsFile(cache);
      TQWJAudioFile back;
      ASSERT_TRUE(back.LoadFromFile(cache));
      // For the frames a true 2.3 tag lacks, the field must come back empty; it is not merely left
      // out of the check. The names in lostIn23 are matched against the getter's name, so renaming
      // a getter means changing that list as well.
      const auto check = [&](const char *AName, const QString &ABack, const QString &ABefore) {
        if (true23 && lostIn23.contains(QLatin1String(AName)))
          EXPECT_EQ(ABack, QString()) << AName;
        else
          EXPECT_EQ(ABack, ABefore) << AName;
      };
// The included list expands this macro for its entries, and Name serves both as the text for
// lostIn23 and as the method called on both objects. The other three arguments are not used here.
// The macro must be defined before the include.
#define TAVRIN_TEXT_FIELD(Name, Getter, Lyrics3, ID3v1) check(#Name, back.Name(), before.Name());
#include "tags/QWJAudioFileTextFields.inc"
#undef TAVRIN_TEXT_FIELD
      EXPECT_EQ(back.CurrentTrack(), before.CurrentTrack());
      EXPECT_EQ(back.TotalTrack(), before.TotalTrack());
      EXPECT_EQ(back.Rating(), before.Rating());
      EXPECT_EQ(back.RecordingDate().Year, before.RecordingDate().Year);
      EXPECT_EQ(back.ID3v2Iterator()->APICCount(), before.ID3v2Iterator()->APICCount());
      EXPECT_EQ(back.ID3v2Iterator()->COMMCount(), before.ID3v2Iterator()->COMMCount());
      // Unicode saving off loses no character.
      if (fixture.startsWith(QLatin1String("mutagen"))) {
        // Also checked in the modes without tmSaveUnicode, where these characters force the wider
        // encoding. Fixtures whose names start with "mutagen" must therefore carry them in the
        // title.
        EXPECT_TRUE(back.Title().contains(QStringLiteral("\u6771\u4eac")));
      }
    }
  }
}

// A 2.2 tag as iTunes writes it: lyrics, sort orders, the encoder's settings, volume adjustment, a play counter, a
// user text and the compilation flag. Saved as 2.3 and 2.4, every frame that those versions know comes out as
// mutagen reads it there, the compilation flag as the release type, and a second save gives the same bytes.
TEST_F(ID3v2RoundTrip, AVersion22TagKeepsEveryFrameTheLaterVersionsKnow)
{
  // A 2.2 frame has a three-letter id and a three-byte big-endian size, and no flags: five bytes
  // of data give 00 00 05.
  const auto frame = [](const char *AKey, const QByteArray &AData) {
    const quint32 size = quint32(AData.size());
    return QByteArray(AKey, 3) + char(size >> 16) + char(size >> 8) + char(size) + AData;
  };
  // The lengths are given because the data contains zero bytes, at which a plain literal would
  // end. "\0" "1" is written in two pieces, as "\01" would be read as a single octal escape. The
  // 64 zeros at the end are padding and count towards the tag size.
  const QByteArray body =
      frame("TT2", QByteArray("\0Song", 5)) + frame("TP1", QByteArray("\0Artist", 7)) +
      frame("TCP", QByteArray("\0" "1", 2)) + frame("ULT", QByteArray("\0eng\0These are the lyrics", 25)) +
      frame("TST", QByteArray("\0Song, The", 10)) + frame("TSA", QByteArray("\0Album, The", 11)) +
      frame("TSP", QByteArray("\0Artist, The", 12)) + frame("TS2", QByteArray("\0Band, The", 10)) +
      frame("TSC", QByteArray("\0Composer, The", 14)) + frame("TSS", QByteArray("\0iTunes v7.0", 12)) +
      frame("RVA", QByteArray("\x03\x10\x01\x00\x02\x00\x10\x00\x20\x00", 10)) +
      frame("CNT", QByteArray("\0\0\0\x07", 4)) + frame("TXX", QByteArray("\0Key\0Value", 10)) +
      frame("WXX", QByteArray("\0Home\0https://example.org/", 26)) + QByteArray(64, '\0');
  QByteArray tag = QByteArray("ID3\x02\0\0", 6);
  // Writes the size as four groups of seven bits, highest first. The 14 frames take 242 bytes,
  // with the padding 306, which is 2 * 128 + 50 and gives 00 00 02 32.
  for (int shift = 21; shift >= 0; shift -= 7)
    tag += char((body.size() >> shift) & 0x7F);
  tag += body;
  const QByteArray base = ReadAll(Dir + QStringLiteral("/base.mp3"));
  const QByteArray audio = base.mid(AudioStart(base));
  const QString source = Dir + QStringLiteral("/itunes22.mp3");
  WriteAll(source, tag + audio);

  QStringList files;
  // The compatible 2.3 mode keeps the sort orders that a true 2.3 tag leaves out (see MasterCacheGivesTheSameFields).
  for (const Mode &mode : {Modes[2], Modes[4]}) {
    SCOPED_TRACE(mode.Name);
    TQWJAudioFileID3v2TagClass read, again;
    const QByteArray saved = LoadAndSave(read, source, mode.Modes, 256);
    const QString file = Dir + QStringLiteral("/itunes22-%1.mp3").arg(QLatin1String(mode.Name));
    WriteAll(file, saved + audio);
    EXPECT_TRUE(LoadAndSave(again, file, mode.Modes, 256) == saved) << "the second save changed the tag";
    files << file;
  }
  // translate=False makes mutagen report the frames as stored instead of converting them to 2.4.
  // For the volume adjustment only its presence is reported, so its values are not compared.
  const char *script = R"(
import json, sys
from mutagen.id3 import ID3
out = {}
for path in sys.argv[1:]:
    tag = ID3(path, translate=False)
    frames = {}
    for f in tag.values():
        if f.FrameID in ("USLT", "TXXX", "WXXX"):
            value = [f.desc, f.url if f.FrameID == "WXXX" else str(f)]
        elif f.FrameID == "PCNT":
            value = f.count
        elif f.FrameID == "RVAD":
            value = 1
        else:
            value = str(f)
        frames.setdefault(f.FrameID, []).append(value)
    out[path] = {"frames": frames, "unknown": len(tag.unknown_frames)}
print(json.dumps(out))
)";
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + files, &out,
                       &err),
            0)
      << err.constData();
  const QJsonObject dump = QJsonDocument::fromJson(out).object();
  for (const QString &file : files) {
    SCOPED_TRACE(qPrintable(file));
    const QJsonObject frames = dump[file].toObject()[QStringLiteral("frames")].toObject();
    const auto text = [&](const char *AKey) { return frames[QLatin1String(AKey)].toArray().first().toString(); };
    EXPECT_EQ(text("TIT2"), QStringLiteral("Song"));
    EXPECT_EQ(text("TSOT"), QStringLiteral("Song, The"));
    EXPECT_EQ(text("TSOA"), QStringLiteral("Album, The"));
    EXPECT_EQ(text("TSOP"), QStringLiteral("Artist, The"));
    EXPECT_EQ(text("TSO2"), QStringLiteral("Band, The"));
    EXPECT_EQ(text("TSOC"), QStringLiteral("Composer, The"));
    EXPECT_EQ(text("TSSE"), QStringLiteral("iTunes v7.0"));
    EXPECT_EQ(frames[QStringLiteral("USLT")].toArray().first().toArray().at(1).toString(),
              QStringLiteral("These are the lyrics"));
    EXPECT_EQ(frames[QStringLiteral("PCNT")].toArray().first().toInt(), 7);
    EXPECT_EQ(frames[QStringLiteral("WXXX")].toArray().first().toArray().at(1).toString(),
              QStringLiteral("https://example.org/"));
    EXPECT_EQ(frames[QStringLiteral("RVAD")].toArray().size(), 1);
    // The user text and the compilation flag as the release type (8), each a whole frame.
    QStringList userTexts;
    for (const QJsonValue &value : frames[QStringLiteral("TXXX")].toArray())
      userTexts << value.toArray().at(0).toString() + QLatin1Char('=') + value.toArray().at(1).toString();
    userTexts.sort();
    // Comparing the whole sorted list also catches a user text that the save added or doubled.
    EXPECT_EQ(userTexts, (QStringList{QStringLiteral("#Tavrin2 ReleaseType=8"), QStringLiteral("Key=Value")}));
    EXPECT_EQ(dump[file].toObject()[QStringLiteral("unknown")].toInt(), 0);
  }
}

// A 2.3 tag holds a date's year in "TYER", its day and month in "TDAT" and its time in "TIME" (as mutagen writes
// them): read as one date, and every version written gives mutagen the same date back, a second save the same bytes.
TEST_F(ID3v2RoundTrip, Version23DatesKeepTheirDayAndTime)
{
  // A value of -1 stands for a part that the date does not have.
  struct TCase
  {
    const char *Date;
    int Year, Month, Day, Hours, Minutes;
  };
  const TCase cases[] = {{"2001", 2001, -1, -1, -1, -1},
                         {"2001-05-12", 2001, 5, 12, -1, -1},
                         {"1999-12-31T23:58:00", 1999, 12, 31, 23, 58}};
  const char *make = R"(
import sys
from mutagen.id3 import ID3, TDRC, TIT2
t = ID3(); t.add(TIT2(encoding=3, text='Dated')); t.add(TDRC(encoding=3, text=sys.argv[2])); t.save(sys.argv[1], v2_version=3)
)";
  // mutagen joins the 2.3 frames into one TDRC and prints a space between date and time, which is
  // turned back into the "T" of the cases. "TIME" holds only hours and minutes, so the seconds in
  // a case must be 00.
  const char *read = R"(
import json, sys
from mutagen.id3 import ID3
print(json.dumps([str(ID3(p)['TDRC']).replace(' ', 'T') if 'TDRC' in ID3(p) else '' for p in sys.argv[1:]]))
)";
  const QByteArray base = ReadAll(Dir + QStringLiteral("/base.mp3"));
  const QByteArray audio = base.mid(AudioStart(base));
  QStringList files, expected;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Date);
    // The number of files written so far serves as the counter. It grows by three per case, so the
    // sources are dated-0, dated-3 and dated-6, while the outputs count from 0 to 8.
    const QString source = Dir + QStringLiteral("/dated-%1.mp3").arg(files.size());
    WriteAll(source, audio);
    ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(make), source, QLatin1String(c.Date)}),
              0);
    for (const Mode &mode : {Modes[0], Modes[2], Modes[4]}) {
      TQWJAudioFileID3v2TagClass tag, again;
      const QByteArray saved = LoadAndSave(tag, source, mode.Modes, 64);
      const TQWJAudioFileDateRecord date = tag.PropertyGetter()->GetRecordingDate();
      // The extra parentheses keep the commas inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((std::array{date.Year, date.Month, date.Day, date.Hours, date.Minutes}),
                (std::array{c.Year, c.Month, c.Day, c.Hours, c.Minutes}));
      const QString file = Dir + QStringLiteral("/dated-%1-%2.mp3").arg(files.size()).arg(QLatin1String(mode.Name));
      WriteAll(file, saved + audio);
      EXPECT_TRUE(LoadAndSave(again, file, mode.Modes, 64) == saved)
          << mode.Name << ": the second save changed the tag";
      files << file;
      // Grows in step with files, so the position alone ties each date mutagen prints to its case:
      // nine entries, three for each date.
      expected << QLatin1String(c.Date);
    }
  }
  QByteArray out, err;
  ASSERT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QLatin1String(read)} + files, &out, &err), 0)
      << err.constData();
  QStringList dates;
  for (const QJsonValue &v : QJsonDocument::fromJson(out).array())
    dates << v.toString();
  EXPECT_EQ(dates, expected);
}

} // namespace
