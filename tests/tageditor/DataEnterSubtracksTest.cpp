// The data-entry grid over the subtracks of one file: CUE list data into rows and lengths, the last row's length,
// averages, subtracks in and out, text lines with and without a parser; the CUE sheet it writes read back by
// cuetools (cuebreakpoints, cueprint) and libcue with quotes, non-ASCII text and a mix past 99 minutes; the column-wide reads
// and checks hosts build look-ups from.
#include "viewkit/grid/DataEnterSubtracks.h"

#include "common/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::dataenter;
using namespace Qt::StringLiterals;

namespace {

// The key doubles as the caption; every other column setting stays at its TListColumn default.
TListColumn SubtrackTestColumn(const char *AKey)
{
  TListColumn column;
  column.Key = QString::fromLatin1(AKey);
  column.Caption = column.Key;
  return column;
}

// Each test starts with an empty grid that already has the columns, since GoogleTest builds a new
// fixture per test. The tests then replace the rows, through Fill or through the function under
// test.
class DataEnterSubtracks : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::vector<TListColumn> columns;
    for (const char *key : {"cn_artist", "cn_title", "cn_remix", "cn_subtitle", "cn_length", "cn_bpm", "cn_rating",
                            "cn_album", "cn_currenttrack", "cn_currentcd", "cn_relyear", "cn_genre", "cn_path",
                            "cn_filename", "cn_obscure", "puid"})
      columns.push_back(SubtrackTestColumn(key));
    FModel.SetColumns(columns);
  }
  // Replaces all rows, so nothing from an earlier Fill in the same test survives. The longest list
  // sets the row count, and shorter lists leave the remaining cells of their column unset. A key
  // has to be one of SetUp's columns, because its index goes into Data unchecked.
  void Fill(std::initializer_list<std::pair<const char *, std::vector<QVariant>>> AColumns)
  {
    size_t rows = 0;
    for (const auto &column : AColumns)
      rows = std::max(rows, column.second.size());
    // The rows must exist before the loop below writes into them through Row().
    FModel.SetRows(std::vector<TEditNode>(rows));
    for (const auto &[key, values] : AColumns)
      for (size_t r = 0; r < values.size(); ++r)
        FModel.Row(int(r)).Data[size_t(FModel.ColumnIndexByKey(QString::fromLatin1(key)))] = values[r];
  }

  // Declared before the tester, which takes its address: members are built in this order and
  // destroyed in reverse, so the tester never outlives its model. In Fatal mode, a broken model
  // rule aborts the run at the change that caused it.
  TDataEnterModel FModel;
  QAbstractItemModelTester FTester{&FModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataEnterSubtracks, CueListDataGivesRowsAndLengthsAndTheLastRowTheRestOfTheFile)
{
  // Each length is the next start minus the row's own: 190 - 0, then 420 - 190 = 230, and for the
  // last row 600 - 420 = 180. The 45 frames of the second start are dropped, not rounded up to
  // 191.
  CreateSubtracksFromCUEListData(FModel, {u"00:00:00"_s, u"03:10:45"_s, u"07:00:00"_s}, {u"A"_s, u"B"_s},
                                 {u"One"_s, u"Two"_s, u"Three"_s}, 600);
  ASSERT_EQ(FModel.rowCount(), 3);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 0), 190);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 1), 230);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 2), 180);
  EXPECT_EQ(FModel.GetContent(u"cn_artist", 2), QString());  // no third performer
  EXPECT_EQ(FModel.GetContent(u"cn_title", 2), u"Three"_s);
  EXPECT_EQ(GetTotalLength(FModel), 600);
  // The offset is the sum of the rows before it, 190 + 230, and leaves out the row's own length.
  EXPECT_EQ(GetTimeOffsetToTrack(FModel, 2), 420u);

  struct Case
  {
    const char *Time;
    int Seconds;
  };
  // With three parts the last is frames and does not count; with two parts they are minutes and
  // seconds, so 7:05 is 425. Minutes may exceed 99. Text that is not a time, the empty one
  // included, gives -1, which keeps it apart from a real start at 0.
  for (const Case c : {Case{"00:00:00", 0}, Case{"03:10:45", 190}, Case{"120:30:00", 7230}, Case{"7:05", 425},
                       Case{"x1:00:00", -1}, Case{"", -1}})
    EXPECT_EQ(CueTimeToSeconds(QString::fromLatin1(c.Time)), c.Seconds) << c.Time;

  // Without start times the three earlier rows are cleared, and the file length alone creates
  // none.
  CreateSubtracksFromCUEListData(FModel, {}, {}, {}, 600);
  EXPECT_EQ(FModel.rowCount(), 0);
}

TEST_F(DataEnterSubtracks, TheLastRowsLengthIsTheFilesRestOnlyWhenItHasNone)
{
  Fill({{"cn_length", {60, 90, 0}}});
  // 400 - (60 + 90) = 250 fills the zero.
  AdjustLengthForLastTrack(FModel, 400);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 2), 250);
  // The computed length does not count as a user's edit.
  EXPECT_EQ(FModel.Rows()[2].ChangedBy[size_t(FModel.ColumnIndexByKey(u"cn_length"))], cbcUnchanged);
  // Computing it again would give 900 - 150 = 750, so an unchanged 250 shows that an existing
  // length is kept.
  AdjustLengthForLastTrack(FModel, 900);  // it has one now
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 2), 250);
  SetTimeOnTrack(FModel, 0, 75);
  EXPECT_EQ(FModel.GetContentInt(u"cn_length", 0), 75);
}

TEST_F(DataEnterSubtracks, AveragesOfBeatsAndHalfStars)
{
  struct Case
  {
    std::vector<QVariant> Ratings;
    int Average;
  };
  // The plain means 89, 76.5 and 203.5 come out as 76, 76 and 204, steps of the half-star scale.
  // Zero means unrated and is left out: counting it in the last case would give 170 instead of
  // 255.
  for (const Case &c : {Case{{76, 102}, 76}, Case{{51, 102}, 76}, Case{{178, 229}, 204}, Case{{0, 0}, 0},
                        Case{{255, 255, 0}, 255}}) {
    Fill({{"cn_rating", c.Ratings}});
    EXPECT_EQ(GetAverageRating(FModel), c.Average) << c.Ratings[0].toInt() << " " << c.Ratings[1].toInt();
  }
  // Only 120 and 125 count; their mean 122.5 is cut to 122. Zero and -1 stand for no tempo.
  Fill({{"cn_bpm", {120, 0, 125, -1}}});
  EXPECT_EQ(GetAverageBPM(FModel), 122);
  // With no usable tempo left the result is 0, so there is no division by an empty count.
  Fill({{"cn_bpm", {0, -1}}});
  EXPECT_EQ(GetAverageBPM(FModel), 0);
}

TEST_F(DataEnterSubtracks, SubtracksGoInAndComeBackWithTheirArtistsAndIds)
{
  TSubtrack first;
  first.Artist = u"A"_s;
  first.Title = u"Intro"_s;
  first.BPM = u"128"_s;
  first.SongLength = 95;
  first.Rating = 204;
  // Names and joining words alternate between the pipes. The row shows them joined with spaces in
  // place of the plain Artist, and the piped form has to survive the way back.
  first.MultipleArtists = u"|A|feat.|B|"_s;
  TSubtrack second;
  second.Artist = u"C"_s;
  second.Title = u"Outro"_s;
  second.BPM = u"fast"_s;  // no number: not written
  second.SongLength = 200;
  // The ids are matched to the subtracks by position.
  LoadNodesFromSubtracks(FModel, {first, second}, {501, 502});
  ASSERT_EQ(FModel.rowCount(), 2);
  EXPECT_EQ(FModel.GetContent(u"cn_artist", 0), u"A feat. B"_s);
  EXPECT_TRUE(FModel.Rows()[0].Data[kSlotHasMultipleArtists].toBool());
  // An unwritten number reads as -1, not 0.
  EXPECT_EQ(FModel.GetContentInt(u"cn_bpm", 1), -1);
  const std::vector<TSubtrack> back = GetSubtracks(FModel);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].MultipleArtists, u"|A|feat.|B|"_s);
  EXPECT_EQ(back[1].MultipleArtists, QString());
  EXPECT_EQ(back[0].BPM, u"128"_s);
  EXPECT_EQ(back[0].DetailID, 501);
  EXPECT_EQ(back[1].SongLength, 200);
  EXPECT_EQ(back[0].Rating, 204);
  EXPECT_EQ(back[1].Title, u"Outro"_s);
  EXPECT_EQ(back[0].RecordingYear, -1);  // no column
}

TEST_F(DataEnterSubtracks, TextLinesBecomeRowsAndALineNothingMatchesIsTheTitle)
{
  // A parser has three outcomes, and this one produces each: true with the values filled, false
  // for no match, or an exception.
  const TLineParser parser = [](const QString &ALine, QStringList &AValues) {
    const qsizetype dash = ALine.indexOf(u" - "_s);
    // Tested before the dash, because "!boom" has none and would otherwise return false without
    // reaching the exception.
    if (ALine.startsWith(u'!'))
      throw std::runtime_error("engine failure");
    if (dash < 0)
      return false;
    // The list needs its full size before single positions are set; 0 is read as artist, 2 as
    // title and 14 as tempo.
    AValues = QStringList(42);
    AValues[0] = ALine.left(dash);
    AValues[2] = ALine.mid(dash + 3);
    AValues[14] = u"97"_s;
    return true;
  };
  // A line that makes the parser throw is treated like one it rejects: the whole line becomes the
  // title, and the other lines keep their rows.
  CreateSubtracksFromLines(FModel, {u"Artist - Song"_s, u"Just a line"_s, u"!boom"_s}, parser);
  ASSERT_EQ(FModel.rowCount(), 3);
  EXPECT_EQ(FModel.GetContent(u"cn_artist", 0), u"Artist"_s);
  EXPECT_EQ(FModel.GetContent(u"cn_title", 0), u"Song"_s);
  EXPECT_EQ(FModel.GetContentInt(u"cn_bpm", 0), 97);
  EXPECT_EQ(FModel.GetContent(u"cn_title", 1), u"Just a line"_s);
  EXPECT_EQ(FModel.GetContent(u"cn_title", 2), u"!boom"_s);
  CreateSubtracksFromLines(FModel, {u"Artist - Song"_s}, nullptr);  // no parser yet: the line is the title
  EXPECT_EQ(FModel.GetContent(u"cn_title", 0), u"Artist - Song"_s);
}

// Returns both output streams, so a warning from a tool that exits with 0 still upsets an exact
// comparison. A tool that does not start, runs past 30 seconds or exits with another code gives a
// text starting with "failed: ", which then shows up in the failed expectation.
QString SubtrackRun(const QString &AProgram, const QString &AFile)
{
  QProcess process;
  process.start(AProgram, {AFile});
  if (!process.waitForFinished(30000) || process.exitCode() != 0)
    return u"failed: "_s + QString::fromUtf8(process.readAllStandardError());
  return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

TEST_F(DataEnterSubtracks, TheCueSheetIsReadBackByCuetoolsWithQuotesNonAsciiAndPastNinetyNineMinutes)
{
  // The lengths put the starts at 0, 60 and 7230 seconds; the last is 120:30 and needs three
  // minute digits. The middle row has neither title nor artist, to bring out the "n/a"
  // placeholders.
  Fill({{"cn_title", {u"Say \"Hello\""_s, QString(), u"Ça plane pour moi"_s}},
        {"cn_artist", {u"Ensemble"_s, QString(), u"Plastic Bertrand"_s}},
        {"cn_length", {60, 7170, 30}}});
  // Double quotes delimit strings in a CUE sheet, so those inside a name or title become
  // apostrophes. Only the name part of the path is written.
  const QByteArray sheet = CUESheetText(FModel, u"/mixes/Long \"night\".mp3"_s);
  const QString text = QString::fromUtf8(sheet);
  EXPECT_TRUE(text.startsWith(u"FILE \"Long 'night'.mp3\" MP3\r\n"_s));
  EXPECT_TRUE(text.contains(u"  TRACK 01 AUDIO\r\n    TITLE \"Say 'Hello'\"\r\n    PERFORMER \"Ensemble\"\r\n"
                            "    INDEX 01 00:00:00\r\n"_s));
  EXPECT_TRUE(text.contains(u"    TITLE \"n/a\"\r\n    PERFORMER \"n/a\"\r\n    INDEX 01 01:00:00\r\n"_s));
  EXPECT_TRUE(text.contains(u"    INDEX 01 120:30:00\r\n"_s));  // every minute digit kept
  EXPECT_TRUE(text.contains(u"Ça plane"_s));                     // UTF-8
  // The file type follows the extension: MP3 for .mp3, WAVE for .flac.
  EXPECT_EQ(QString::fromUtf8(CUESheetText(FModel, u"a.flac"_s)).section(u"\r\n"_s, 0, 0), u"FILE \"a.flac\" WAVE"_s);

  QTemporaryDir dir;
  const QString file = dir.filePath(u"mix.cue"_s);
  ExportAsCUEFile(FModel, file, u"/mixes/Long \"night\".mp3"_s);
  QFile written(file);
  // Opened without text mode, so the CRLF line ends are compared byte for byte.
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), sheet);

#ifdef TAVRIN_CUE_READ
  // libcue: three tracks of the file, their titles, performers and starts (in frames, 75 a second).
  EXPECT_EQ(SubtrackRun(tavrin::test::BuildPath(TAVRIN_CUE_READ), file).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{u"tracks 3"_s, u"0|Long 'night'.mp3|Say 'Hello'|Ensemble"_s, u"4500|Long 'night'.mp3|n/a|n/a"_s,
                         u"542250|Long 'night'.mp3|Ça plane pour moi|Plastic Bertrand"_s}));
#endif

  // The skip ends the test here, after the checks that need no cuetools have already run.
  if (QStandardPaths::findExecutable(u"cuebreakpoints"_s).isEmpty() || QStandardPaths::findExecutable(u"cueprint"_s).isEmpty())
    GTEST_SKIP() << "cuetools missing";
  // Break points lie between tracks, so three tracks give two and the start at 0 is not listed.
  EXPECT_EQ(SubtrackRun(u"cuebreakpoints"_s, file).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{u"1:00.00"_s, u"120:30.00"_s}));
  const QString printed = SubtrackRun(u"cueprint"_s, file);
  EXPECT_FALSE(printed.contains(u"error"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"no. of tracks:\t3"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Say 'Hello'"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Plastic Bertrand"_s)) << printed.toStdString();
}

TEST_F(DataEnterSubtracks, ColumnWideReadsAndTheChecksOfALookUp)
{
  Fill({{"cn_album", {QString(), u"  Blue  "_s, u"Green"_s}},
        {"cn_artist", {QString(), u"A"_s, u"A"_s}},
        {"cn_relyear", {-1, 0, 1999}},
        {"cn_currenttrack", {1, 2, 4}},
        {"cn_currentcd", {1, 1, 1}},
        {"cn_genre", {u"Jazz"_s}}});
  // A column-wide read takes the first filled value, trimmed; for numbers, -1 and 0 count as
  // unfilled, which makes the year 1999.
  EXPECT_EQ(GetContentEntireColumn(FModel, u"cn_album"), u"Blue"_s);
  EXPECT_EQ(GetContentEntireColumnInt(FModel, u"cn_relyear"), 1999);
  EXPECT_EQ(GetContentEntireColumnInt(FModel, u"cn_currenttrack"), 1);
  // A key the grid has no column for reads as empty.
  EXPECT_EQ(GetContentEntireColumn(FModel, u"cn_publisher"), QString());
  const TStaticAlbumData album = GetAlbumData(FModel);
  EXPECT_EQ(album.Album, u"Blue"_s);
  EXPECT_EQ(album.RelYear, 1999);
  EXPECT_EQ(album.Genre, u"Jazz"_s);
  EXPECT_FALSE(IsOneAlbumCheckByName(FModel));
  EXPECT_FALSE(IsVAAlbum(FModel));  // rows before the first artist do not count
  // An empty row list means all rows. Tracks 1, 2, 4 have a gap, while rows 0 and 1 alone run 1, 2
  // and pass.
  EXPECT_EQ(ValidateTrackNumbers(FModel, {}), itnTrackNumbers);
  EXPECT_EQ(ValidateTrackNumbers(FModel, {0, 1}), itnOK);
  // The track numbers now run without a gap, so the second CD is what the check reports.
  Fill({{"cn_currenttrack", {1, 2, 3}}, {"cn_currentcd", {1, 1, 2}}, {"cn_artist", {u"A"_s, QString(), u"B"_s}}});
  EXPECT_EQ(ValidateTrackNumbers(FModel, {}), itnMultipleCDs);
  EXPECT_TRUE(IsVAAlbum(FModel));
  // A row without an id contributes a single space, which keeps the positions aligned with the
  // rows.
  EXPECT_EQ(GetPUIDListPipeSeparated(FModel, {}), u" | | "_s);

  Fill({{"cn_path", {u"/m"_s, u"/m"_s}}, {"cn_filename", {u"a.mp3"_s, u"B.mp3"_s}}});
  // Ids are looked up by folder, slash and file name.
  UpdatePUIDS(FModel, {{u"/m/a.mp3"_s, u"p-1"_s}, {u"/m/b.mp3"_s, u"p-2"_s}});
  EXPECT_EQ(FModel.Rows()[0].Data[kSlotPUID].toString(), u"p-1"_s);
  EXPECT_EQ(FModel.Rows()[1].Data[kSlotPUID].toString(), QString());  // names compare byte for byte
  // The cell is marked as downloaded, yet the model's mode is manual afterwards, so the download
  // mark does not carry over to later edits.
  EXPECT_EQ(FModel.Rows()[0].ChangedBy[kSlotPUID], cbcDownload);
  EXPECT_EQ(FModel.ChangedByMode(), cbcManual);
  EXPECT_EQ(FModel.index(0, FModel.ColumnIndexByKey(u"puid")).data().toString(), u"p-1"_s);
  // The ids follow the order of the rows asked for, not that of the grid: row 1 has none, then
  // comes p-1.
  EXPECT_EQ(GetPUIDListPipeSeparated(FModel, {1, 0}), u" |p-1"_s);
}

} // namespace
