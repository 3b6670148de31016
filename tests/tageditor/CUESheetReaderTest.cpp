// Reading CUE sheets into subtracks: which INDEX starts a track, which tracks belong to the file, minutes past 99,
// the sheet's encodings, lines that cannot be read or start past the audio; the starts beside cuebreakpoints' over
// the same sheets; a sheet the grid exported reads back to the same rows, and shntool cuts a WAV by it into pieces
// of those lengths.
#include "tageditor/subtracks/CUESheetReader.h"

#include "common/TestSupport.h"
#include "viewkit/grid/DataEnterSubtracks.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace tavrin;
using namespace tavrin::test;
using namespace Qt::StringLiterals;

namespace {

struct TCueReadCase
{
  const char *Name;
  const char *Sheet;
  // One entry per accepted track in all three lists, so they have equal lengths. A track without a
  // title or performer has an empty string there to keep the lists in step.
  QStringList Starts, Titles, Artists;
  QList<int> Broken;
  int Length = 0;  // of the audio, in seconds; 0 when not known
};

// cuebreakpoints' breakpoints ("m:ss.ff", the starts of the second track on) over a sheet; empty without it.
QStringList CueReaderBreakpoints(const QString &AFile)
{
  QByteArray out;
  // A failed run gives a marker line, because an empty list is the right answer for a sheet with
  // one track.
  if (RunProgram(u"cuebreakpoints"_s, {AFile}, &out) != 0)
    return {u"<cuebreakpoints failed>"_s};
  return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// "mm:ss:ff" as cuebreakpoints writes a start.
QString CueReaderAsBreakpoint(const QString &AStart)
{
  // Converting the minutes to a number drops the leading zero: "03:10:40" becomes "3:10.40" and
  // "120:30:12" becomes "120:30.12". The start must have its three parts, since they are taken
  // without a check.
  const QStringList parts = AStart.split(u':');
  return u"%1:%2.%3"_s.arg(parts[0].toInt()).arg(parts[1], parts[2]);
}

TEST(CUESheetReader, TracksStartAtIndexOneAndBelongToTheFirstFile)
{
  // Two limits are worth tracing. A hundred hours are 6000 minutes, so 6000:00:00 is refused and
  // 5999:59:74 is the last start allowed, with 75 frames to the second. With 600 seconds of audio,
  // 10:00:01 passes and 10:01:00 does not: the end is compared in whole seconds and the frames are
  // ignored.
  const TCueReadCase cases[] = {
      {"pregaps are not the track", "FILE \"m.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 03:08:00\n    INDEX 01 03:10:40\n",
       {u"00:00:00"_s, u"03:10:40"_s}, {u"One"_s, u"Two"_s}, {QString(), QString()}, {}},
      {"a track with a pregap only starts there", "TRACK 01 AUDIO\n INDEX 00 00:00:00\nTRACK 02 AUDIO\n INDEX 00 01:00:00\n",
       {u"00:00:00"_s, u"01:00:00"_s}, {QString(), QString()}, {QString(), QString()}, {}},
      {"the sheet's own title and performer are no track",
       "REM GENRE Trance\nPERFORMER \"DJ\"\nTITLE \"The Mix\"\nFILE \"m.mp3\" MP3\n  TRACK 01 AUDIO\n"
       "    PERFORMER \"Ann\"\n    TITLE \"Up\"\n    FLAGS DCP\n    ISRC X\n    INDEX 01 00:00:00\n",
       {u"00:00:00"_s}, {u"Up"_s}, {u"Ann"_s}, {}},
      {"a second file ends the tracks",
       "FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 01 02:00:00\n"
       "FILE \"b.wav\" WAVE\n TRACK 03 AUDIO\n  INDEX 01 00:00:00\n",
       {u"00:00:00"_s, u"02:00:00"_s}, {QString(), QString()}, {QString(), QString()}, {}},
      {"minutes past 99 keep their digits",
       "FILE \"m.mp3\" MP3\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 01 120:30:12\n",
       {u"00:00:00"_s, u"120:30:12"_s}, {QString(), QString()}, {QString(), QString()}, {}},
      {"values with and without quotes, blanks and tabs around",
       "\tTRACK 01 AUDIO\r\n\t\tTITLE \"Say \"Hi\" now\"  \r\n\t\tPERFORMER Bare Name\r\n\t\tINDEX 01 00:00:00\r\n",
       {u"00:00:00"_s}, {u"Say Hi now"_s}, {u"Bare Name"_s}, {}},
      {"broken INDEX lines and a track that goes back are left out",
       "FILE \"m.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 01 ab:cd:ef\n"
       " TRACK 03 AUDIO\n  INDEX 01\n TRACK 04 AUDIO\n  INDEX 01 05:00:00\n TRACK 05 AUDIO\n  INDEX 01 04:00:00\n"
       " TRACK 06 AUDIO\n  INDEX 01 06:61:00\n",
       {u"00:00:00"_s, u"05:00:00"_s}, {QString(), QString()}, {QString(), QString()}, {4, 5, 6, 7, 10, 12, 13}},
      {"no track at all", "REM nothing\nTITLE \"x\"\nINDEX 01 00:00:00\n", {}, {}, {}, {}},
      {"keywords in lower case", "file \"m.wav\" wave\n track 01 audio\n  title \"One\"\n  performer \"A\"\n"
                                 "  index 01 00:00:00\n track 02 audio\n  Index 01 01:00:00\n",
       {u"00:00:00"_s, u"01:00:00"_s}, {u"One"_s, QString()}, {u"A"_s, QString()}, {}},
      {"control characters leave titles", "TRACK 01 AUDIO\n TITLE \"A\x01\x1b[31mB\"\n INDEX 01 00:00:00\n",
       {u"00:00:00"_s}, {u"A[31mB"_s}, {QString()}, {}},
      {"starts of 100 hours or more are refused",
       "TRACK 01 AUDIO\n INDEX 01 00:00:00\nTRACK 02 AUDIO\n INDEX 01 6000:00:00\nTRACK 03 AUDIO\n"
       " INDEX 01 35000000:00:00\nTRACK 04 AUDIO\n INDEX 01 5999:59:74\n",
       {u"00:00:00"_s, u"5999:59:74"_s}, {QString(), QString()}, {QString(), QString()}, {3, 4, 5, 6}},
      {"starts past the audio's end are refused",
       "TRACK 01 AUDIO\n INDEX 01 00:00:00\nTRACK 02 AUDIO\n INDEX 01 10:00:00\nTRACK 03 AUDIO\n INDEX 01 10:00:01\n"
       "TRACK 04 AUDIO\n INDEX 01 10:01:00\nTRACK 05 AUDIO\n INDEX 01 90:00:00\n",
       {u"00:00:00"_s, u"10:00:00"_s, u"10:00:01"_s}, {QString(), QString(), QString()},
       {QString(), QString(), QString()}, {7, 9}, 600},
  };
  QTemporaryDir dir;
  for (const TCueReadCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The second argument is the text correction, left empty here so that titles and performers
    // are compared as the sheet gives them.
    const TCUESheetTracks t = ReadCUESheet(QByteArray(c.Sheet), {}, c.Length);
    EXPECT_EQ(t.Starts, c.Starts);
    EXPECT_EQ(t.Titles, c.Titles);
    EXPECT_EQ(t.Artists, c.Artists);
    EXPECT_EQ(t.BrokenLines, c.Broken);
    // Where the sheet is a good one, cuebreakpoints splits it at the same places.
    if (!c.Broken.isEmpty() || t.Starts.isEmpty() || !HaveProgram(u"cuebreakpoints"_s) ||
        !QByteArray(c.Sheet).contains("FILE"))
      continue;
    // Only sheets without broken lines that name a FILE get this far. On the others the two
    // programs need not agree, so a comparison would prove nothing.
    const QString file = dir.filePath(u"case.cue"_s);
    WriteAll(file, c.Sheet);
    QStringList expected;
    // Starts at 1 because a breakpoint is a cut between tracks, and the first track's start is
    // none.
    for (int i = 1; i < t.Starts.size(); ++i)
      expected << CueReaderAsBreakpoint(t.Starts[i]);
    EXPECT_EQ(CueReaderBreakpoints(file), expected);
  }
}

TEST(CUESheetReader, SheetsInUtf8AndInAnEightBitCodePage)
{
  // The literal is split after \x87 because a hex escape takes in every hex digit that follows.
  // Unsplit, the "a" of "a plane" would be read as part of the number.
  const QByteArray utf8 = "\xEF\xBB\xBF" "TRACK 01 AUDIO\n TITLE \"\xC3\x87" "a plane\"\n INDEX 01 00:00:00\n";
  EXPECT_EQ(ReadCUESheet(utf8).Titles, QStringList{u"Ça plane"_s});
  // The byte F6 followed by "r" is not valid UTF-8, so the reader has to fall back to an eight-bit
  // code page to get "ö".
  const QByteArray latin1 = "TRACK 01 AUDIO\n PERFORMER \"Bj\xF6rk\"\n INDEX 01 00:00:00\n";
  EXPECT_EQ(ReadCUESheet(latin1).Artists, QStringList{u"Björk"_s});
  // UTF-16 by its byte order mark, both byte orders.
  const QString sheet = u"TRACK 01 AUDIO\r\n TITLE \"Ça plane\"\r\n INDEX 01 00:00:00\r\n"_s;
  for (const QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    // A new encoder is made for each byte order, since the mark is written only at the start of an
    // encoder's output.
    QStringEncoder encode(encoding, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encode(sheet);
    const TCUESheetTracks t = ReadCUESheet(bytes);
    EXPECT_EQ(t.Titles, QStringList{u"Ça plane"_s});
    EXPECT_EQ(t.Starts, QStringList{u"00:00:00"_s});
  }
  // The function passed in is applied to titles and performers alike.
  const auto upper = [](const QString &AText) { return AText.toUpper(); };
  const TCUESheetTracks corrected = ReadCUESheet(QByteArray("TRACK 01 AUDIO\n TITLE \"a\"\n PERFORMER \"b\"\n INDEX 01 00:00:00\n"), upper);
  EXPECT_EQ(corrected.Titles, QStringList{u"A"_s});
  EXPECT_EQ(corrected.Artists, QStringList{u"B"_s});
}

class CUESheetRoundTrip : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The model is given just the three columns that the tests fill. They are set up before any
    // rows, as the cells are addressed by column key.
    std::vector<TListColumn> columns;
    for (const char *key : {"cn_artist", "cn_title", "cn_length"}) {
      TListColumn column;
      column.Key = QString::fromLatin1(key);
      column.Caption = column.Key;
      columns.push_back(column);
    }
    FModel.SetColumns(columns);
  }
  void Rows(const QStringList &ATitles, const QStringList &AArtists, const std::vector<int> &ALengths)
  {
    // The number of lengths decides the number of rows, so titles and artists must have at least
    // as many entries. The rows are made before their cells are set.
    FModel.SetRows(std::vector<TEditNode>(ALengths.size()));
    for (int r = 0; r < int(ALengths.size()); ++r) {
      FModel.SetTextCell(u"cn_title", ATitles[r], false, false, r);
      FModel.SetTextCell(u"cn_artist", AArtists[r], false, false, r);
      FModel.SetIntCell(u"cn_length", ALengths[size_t(r)], false, r);
    }
  }
  std::vector<int> Lengths() const
  {
    std::vector<int> out;
    for (int r = 0; r < FModel.rowCount(); ++r)
      out.push_back(FModel.GetContentInt(u"cn_length", r));
    return out;
  }
  TDataEnterModel FModel;
};

TEST_F(CUESheetRoundTrip, AnExportedSheetReadsBackToTheSameRows)
{
  Rows({u"Intro \"live\""_s, QString(), u"Fin"_s}, {u"Ann"_s, u"Bea"_s, u"Ünal"_s}, {190, 230, 180});
  const QByteArray sheet = dataenter::CUESheetText(FModel, u"/m/set.mp3"_s);
  const TCUESheetTracks t = ReadCUESheet(sheet);
  // Each start is the sum of the lengths before it: 190 s is 03:10 and 190 + 230 = 420 s is 07:00.
  EXPECT_EQ(t.Starts, (QStringList{u"00:00:00"_s, u"03:10:00"_s, u"07:00:00"_s}));
  // Two titles change on the way. Double quotes would end the quoted value in the sheet and are
  // exported as single ones, and an empty title is written as "n/a".
  EXPECT_EQ(t.Titles, (QStringList{u"Intro 'live'"_s, u"n/a"_s, u"Fin"_s}));
  EXPECT_EQ(t.Artists, (QStringList{u"Ann"_s, u"Bea"_s, u"Ünal"_s}));
  // The lengths are worked out backwards from the starts. The last track has no next start, so it
  // needs the total: 600 - 420 = 180.
  dataenter::CreateSubtracksFromCUEListData(FModel, t.Starts, t.Artists, t.Titles, 600);
  EXPECT_EQ(Lengths(), (std::vector<int>{190, 230, 180}));
  // Frames count for nothing: a track at 03:10:40 starts at 190 s.
  const TCUESheetTracks framed = ReadCUESheet(QByteArray("TRACK 01 AUDIO\n INDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                                                         " INDEX 01 03:10:40\nTRACK 03 AUDIO\n INDEX 01 07:00:00\n"));
  dataenter::CreateSubtracksFromCUEListData(FModel, framed.Starts, framed.Artists, framed.Titles, 600);
  EXPECT_EQ(Lengths(), (std::vector<int>{190, 230, 180}));
  // A mix of more than 99 minutes.
  Rows({u"a"_s, u"b"_s}, {u"x"_s, u"y"_s}, {7230, 60});
  const TCUESheetTracks longMix = ReadCUESheet(dataenter::CUESheetText(FModel, u"/m/long.mp3"_s));
  dataenter::CreateSubtracksFromCUEListData(FModel, longMix.Starts, longMix.Artists, longMix.Titles, 7290);
  EXPECT_EQ(Lengths(), (std::vector<int>{7230, 60}));
}

TEST_F(CUESheetRoundTrip, ShntoolCutsAWavByTheExportedSheet)
{
  if (!HaveProgram(u"shnsplit"_s) || !HaveProgram(u"sox"_s))
    GTEST_SKIP() << "shntool or sox missing";
  QTemporaryDir dir;
  const QString wav = dir.filePath(u"set.wav"_s);
  // Ten seconds of sound at 44100 Hz, two channels, 16 bits. The row lengths 3, 5 and 2 add up to
  // exactly this, and the size calculation below relies on the format.
  ASSERT_EQ(RunProgram(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, wav, u"synth"_s,
                                  u"10"_s, u"sine"_s, u"440"_s}),
            0);
  Rows({u"One"_s, u"Two"_s, u"Three"_s}, {u"A"_s, u"B"_s, u"C"_s}, {3, 5, 2});
  const QString cue = dir.filePath(u"set.cue"_s);
  dataenter::ExportAsCUEFile(FModel, cue, wav);
  const QString out = dir.filePath(u"pieces"_s);
  QDir().mkpath(out);
  QByteArray log;
  ASSERT_EQ(RunProgram(u"shnsplit"_s, {u"-q"_s, u"-f"_s, cue, u"-d"_s, out, u"-a"_s, u"piece"_s, wav}, &log), 0) << log.toStdString();
  // Sorted by name, so that the numbered pieces line up with the rows they were cut from.
  const QStringList pieces = QDir(out).entryList({u"piece*.wav"_s}, QDir::Files, QDir::Name);
  ASSERT_EQ(pieces.size(), 3) << pieces.join(u' ').toStdString();
  std::vector<double> seconds;
  // The length follows from the file size: 44 bytes of WAV header are taken off, and a second
  // holds 44100 samples of 2 x 2 bytes, or 176400 bytes. Three seconds are thus 529200 bytes.
  for (const QString &p : pieces)
    seconds.push_back(double(QFileInfo(out + u'/' + p).size() - 44) / (44100.0 * 4));
  ASSERT_EQ(seconds.size(), 3u);
  // The tolerance of 0.01 s is smaller than one CUE frame, 1/75 s or about 0.013 s, so a cut that
  // is off by a single frame fails.
  EXPECT_NEAR(seconds[0], 3.0, 0.01);
  EXPECT_NEAR(seconds[1], 5.0, 0.01);
  EXPECT_NEAR(seconds[2], 2.0, 0.01);
}

} // namespace
