// The play-data exchange: the export's rows per export type on each engine, the file checked by xmllint and read
// by Python, the import's matching rules as a table, Soundex against jellyfish's, and the apply with the tags read
// back by mutagen.

#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/PlayHistory.h"
#include "platform/ado/AdoConnection.h"
#include "platform_ado/AdoTestEngines.h"
#include "services/dbadmin/playdata/PlayDataExport.h"
#include "services/dbadmin/playdata/PlayDataImport.h"
#include "services/tagwrite/TagWriterQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace tavrin {
namespace {

// Sends play data out to an XML file and back into the database, then on into the tags of audio
// files. The fixture creates the schema with one library and one volume, and AddTrack supplies the
// rows the tests export, match against or update. The matching test exports an item from a row of
// its own and loads it against other rows, while the apply tests build their entries by hand.
// Xmllint, Python, mutagen and jellyfish serve as independent readers of the results. The day is
// fixed, so the row counts do not depend on when the tests run.
const QDate kToday(2026, 3, 15);  // a March: the last month is 31 days back
// 10:30 is 0.4375 of a day, which is 7/16 and exact in binary, so a time turned into a day number
// and back loses no second.
const QTime kAt(10, 30, 0);

// Gives each test a schema with library 1 and volume 1. AddTrack writes Volume_ID 1 outright, so
// the volume inserted in SetUp must be the first of its table.
class PlayDataTest : public test::TEngineTest
{
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // The base class may have skipped the test, and its return does not end this function; the
    // schema is created only when the test is to run.
    if (IsSkipped())
      return;
    schema::CreateSchema(*FCon, Engine(), schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Music')"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')"));
  }
  TDatabaseType Engine() const { return IsMySql() ? dtMySQL : dtAccess; }

  // A track row; the id.
  int AddTrack(const QString &APath, const QString &AFile, const QString &AArtist, const QString &ATitle,
               const QVariant &ALastPlayed = QVariant(), const QVariantMap &AMore = {})
  {
    // Names and values are two parallel lists, and the loop below extends both in the same step,
    // so position n in one belongs to position n in the other. A key in AMore must not repeat one
    // of these six columns, or the INSERT would name it twice.
    QStringList columns{QStringLiteral("Volume_ID"), QStringLiteral("path"), QStringLiteral("filename"),
                        QStringLiteral("artist"), QStringLiteral("title"), QStringLiteral("LastPlayed")};
    // A default ALastPlayed is an invalid QVariant and is stored as null: a track that was never
    // played.
    QVariantList values{1, APath, AFile, AArtist, ATitle, ALastPlayed};
    for (auto it = AMore.begin(); it != AMore.end(); ++it) {
      columns << it.key();
      values << it.value();
    }
    // One mark for each column: two entries in AMore make eight columns and eight marks. The
    // column names go into the SQL text, the values only through the marks.
    QStringList marks(columns.size(), QStringLiteral("?"));
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
    return int(FCon->LastInsertId());
  }
  QString File(const char *AName) { return FDir + QLatin1Char('/') + QLatin1String(AName); }

  QString FDir = test::MakeTempDir(QStringLiteral("playdata"));
};

// Each export type's rows: days played back from today, and how many rows each type selects; the same with a
// date difference, the stored dates moved by it as a server's day numbers are.
TEST_P(PlayDataTest, EachExportTypeSelectsItsDaysWithOrWithoutADateDifference)
{
  // The days sit on both sides of the limits: 7 is in the last week and 8 is not, 31 and 32 part
  // the last month, 90 and 91 three months, 180 and 181 six, 360 and 361 the year. The last week
  // therefore selects 0, 1, 2 and 7, which is 4 rows. February 2026 holds the days 31 and 32 back,
  // the 12th and the 11th, which is 2 rows. All files adds the track that was never played to
  // these thirteen and gives 14.
  const int back[] = {0, 1, 2, 7, 8, 31, 32, 90, 91, 180, 181, 360, 361};
  const struct
  {
    int Type;
    QDate Picked;
    int Rows;
  } types[] = {{petToday, {}, 1},           {petYesterdayAndToday, {}, 2},
               {petLastWeek, {}, 4},        {petSpecificWeek, QDate(2026, 3, 10), 3},
               {petLastMonth, {}, 6},       {petLastThreeMonths, {}, 8},
               {petLastSixMonths, {}, 10},  {petSpecificMonth, QDate(2026, 2, 10), 2},
               {petLastYear, {}, 12},       {petAllFiles, {}, 14}};
  for (const int dateDiff : {0, 2}) {
    SCOPED_TRACE(dateDiff);
    // Both rounds add the same fourteen tracks; without the delete the second would count those of
    // the first as well.
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    // With a difference of 2 the track of today is stored under 13 March and must still be
    // selected as today's, so the expected counts are the same in both rounds.
    for (const int days : back)
      AddTrack(QStringLiteral("/m/"), QStringLiteral("%1.mp3").arg(days), QStringLiteral("A"), QStringLiteral("T"),
               QDateTime(kToday.addDays(-days - dateDiff), kAt));
    AddTrack(QStringLiteral("/m/"), QStringLiteral("never.mp3"), QStringLiteral("A"), QStringLiteral("T"));
    for (const auto &t : types) {
      SCOPED_TRACE(PlayDataExportTypeTexts()[t.Type].toStdString());
      // The filter is counted directly first and then through the export, so a wrong count can be
      // traced to the WHERE text or to the writing of the file.
      const QString where = BuildLastPlayedFilter(Engine(), t.Type, kToday, t.Picked, dateDiff);
      EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDetail ") + where).toInt(), t.Rows) << where.toStdString();
      const QString file = File("export.xml");
      ExportPlayData(*FCon, file, t.Type, kToday, t.Picked, dateDiff);
      // An entry's opening tag is followed by CR, and that is what is counted here. The item of a
      // single play has its number right behind the tag and would not be counted.
      EXPECT_EQ(int(test::ReadAll(file).count("<item>\r")), t.Rows);
    }
  }
}

TEST_P(PlayDataTest, TheFileIsWellFormedAsciiThatPythonReadsBack)
{
  // The texts hold an ampersand, an accented letter and an at sign, each of which must leave the
  // file as an entity or a numeric reference.
  const QDateTime played(kToday, kAt);
  const int parent = AddTrack(QStringLiteral("/m/rock/"), QStringLiteral("mix.flac"), QStringLiteral("A & B"),
                              QStringLiteral("Café"), played,
                              {{QStringLiteral("album"), QStringLiteral("me@home")}, {QStringLiteral("rating"), 204},
                               {QStringLiteral("PlayCounter"), 3}, {QStringLiteral("songlength"), 240}});
  // A subtrack has no path or file name of its own. Its entry gets a single backslash as the file
  // name, the parent's full path as the subtrack file name, and its track number 2 as the subtrack
  // id; an ordinary track has -1 there. Its unset rating is written as 0.
  AddTrack(QString(), QString(), QStringLiteral("Sub"), QStringLiteral("Part 2"), QVariant(),
           {{QStringLiteral("Parent_Detail_ID"), parent}, {QStringLiteral("current_track"), 2}});
  // Two plays a day apart, the older one first, which is also the order the Python output below
  // expects.
  for (const QDateTime &when : {played.addDays(-1), played})
    FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"), {parent, when});
  const QString file = File("export.xml");
  ExportPlayData(*FCon, file, petAllFiles, kToday, {}, 0);
  const QByteArray bytes = test::ReadAll(file);
  // The layout as written: the root line, CR inside an entry, CR LF after it; ASCII only.
  EXPECT_TRUE(bytes.startsWith("<items id=\"kvx-syncdata\">\r\n<item>\r  <rating>204</rating>\r"));
  EXPECT_TRUE(bytes.endsWith("</item>\r\n</items>\r\n"));
  // Where char is signed, a byte above 127 is negative and would pass the comparison, hence the
  // cast to uchar.
  for (const char c : bytes)
    ASSERT_TRUE(uchar(c) < 128);
  for (const char *part : {"<artist>A &amp; B</artist>", "<title>Caf&#233;</title>", "<album>me&#64;home</album>",
                           "<filename>\\</filename>", "<subtrack-id>2</subtrack-id>", "<subtrack-id>-1</subtrack-id>",
                           "<subtrack-filename>/m/rock/mix.flac</subtrack-filename>", "<rating>0</rating>"})
    EXPECT_TRUE(bytes.contains(part)) << part;
  QByteArray out, err;
  // Checks only that the file is well-formed; --nonet keeps xmllint from fetching anything over
  // the network.
  ASSERT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), file},
                             &out, &err), 0) << err.toStdString();
  // Python turns the numbers back into dates on its own, counting from 30 December 1899, so an
  // error shared by the export and the import would still show. Subtracks are passed over, which
  // leaves the parent's line and its two plays.
  const QString script = QStringLiteral(
      "import sys, datetime, xml.etree.ElementTree as ET\n"
      "day0 = datetime.datetime(1899, 12, 30)\n"
      "at = lambda t: (day0 + datetime.timedelta(days=float(t))).replace(microsecond=0)\n"
      "for item in ET.parse(sys.argv[1]).getroot():\n"
      "    if item.findtext('subtrack-id') != '-1': continue\n"
      "    print(item.findtext('artist'), item.findtext('title'), item.findtext('playcounter'), at(item.findtext('lastplayed')))\n"
      "    for play in item.find('history'): print(at(play.text))\n");
  ASSERT_EQ(test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), script, file}, &out, &err), 0)
      << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("A & B Café 3 2026-03-15 10:30:00\n2026-03-14 10:30:00\n"
                                                   "2026-03-15 10:30:00\n"));
}

// The matching rules, each on a library of its own: what the rows hold, what the file's item says, which row
// (by its title) is the match, and whether the entry is to be written.
TEST_P(PlayDataTest, ItemsAreMatchedByAudioPropertiesNamesAndSound)
{
  // Serves both for the library's rows and for the item in the file, so the two can be compared
  // field by field in the table.
  struct TRow
  {
    const char *File, *Artist, *Title;
    int Size;
    int Rating, Count;
  };
  // The first two cases have a single row: 12000 against 10000 bytes is within 2048, 13000 is not.
  // Where two rows fit equally, the titles differ in case only, so "t1" or "T" tells which row was
  // taken. Colour and Color are 6000 bytes apart, within 8192. Robert and Rupert share the Soundex
  // code R163 and match despite their sizes of 1 and 99999.
  const struct
  {
    const char *Case;
    std::vector<TRow> Rows;
    TRow Item;
    const char *Matched;  // the matched row's title, nullptr for none
    // False also for a matched entry that brings nothing to write: a rating of 200 against 255
    // leaves the row alone even though the count of 10 is above 3, and so do equal values.
    bool Update;
  } cases[] = {
      {"one candidate within 2048 bytes", {{"x.mp3", "Q", "R", 10000, 0, 0}}, {"other.mp3", "A", "T", 12000, 100, 1}, "R", true},
      {"one candidate 3000 bytes off", {{"x.mp3", "Q", "R", 10000, 0, 0}}, {"other.mp3", "A", "T", 13000, 100, 1}, nullptr, false},
      {"the later of two equal candidates", {{"1.mp3", "A", "T1", 10000, 0, 0}, {"2.mp3", "a", "t1", 10500, 0, 0}},
       {"o.mp3", "A", "T1", 10000, 1, 1}, "t1", true},
      {"a file-name candidate 5000 bytes off ends the walk",
       {{"1.mp3", "A", "T", 10000, 0, 0}, {"o.mp3", "Z", "Z", 15000, 0, 0}, {"3.mp3", "A", "t", 10000, 0, 0}},
       {"/old/o.mp3", "A", "T", 10000, 1, 1}, "T", true},
      {"Colour and Color within 8192 bytes", {{"1.mp3", "Color", "Song", 10000, 0, 0}, {"2.mp3", "Q", "R", 1, 0, 0}},
       {"o.mp3", "Colour", "Song", 16000, 1, 1}, "Song", true},
      {"different titles that sound alike", {{"1.mp3", "A", "Robert", 1, 0, 0}, {"2.mp3", "Q", "R", 1, 0, 0}},
       {"o.mp3", "A", "Rupert", 99999, 1, 1}, "Robert", true},
      {"lower imported values are left", {{"x.mp3", "A", "T", 10000, 255, 3}}, {"o.mp3", "A", "T", 10000, 200, 10}, "T", false},
      {"identical values are left", {{"x.mp3", "A", "T", 10000, 200, 10}}, {"o.mp3", "A", "T", 10000, 200, 10}, "T", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail"));
    // Length, bitrate, frequency and mode are the same for every row and item, so that only size,
    // names, rating and count can decide a case.
    const auto more = [](const TRow &r) {
      return QVariantMap{{QStringLiteral("filesize"), r.Size}, {QStringLiteral("songlength"), 200},
                         {QStringLiteral("bitrate"), 192}, {QStringLiteral("frequency"), 44100},
                         {QStringLiteral("vbr_cbr"), 0}, {QStringLiteral("rating"), r.Rating},
                         {QStringLiteral("PlayCounter"), r.Count}};
    };
    // The item is exported from a row of its own, removed again before the file is read.
    const int source = AddTrack(QStringLiteral("/old/"), QString::fromUtf8(c.Item.File).section(QLatin1Char('/'), -1),
                                QString::fromUtf8(c.Item.Artist), QString::fromUtf8(c.Item.Title), QVariant(), more(c.Item));
    const QString file = File("match.xml");
    ExportPlayData(*FCon, file, petAllFiles, kToday, {}, 0);
    // Left in the table, the source row would be a perfect match for its own item. The library's
    // rows are added only after the export, so the file holds exactly one entry.
    FCon->Execute(QStringLiteral("DELETE FROM tblDetail WHERE Detail_ID = ?"), {source});
    for (const TRow &r : c.Rows)
      AddTrack(QStringLiteral("/new/"), QString::fromUtf8(r.File), QString::fromUtf8(r.Artist), QString::fromUtf8(r.Title),
               QVariant(), more(r));
    std::vector<TPlayDataEntry> entries;
    LoadImportFile(*FCon, file, entries);
    ASSERT_EQ(entries.size(), 1u);
    const TPlayDataEntry &e = entries[0];
    // Only a case without an expected title may be unmatched; the row is looked up by DetailID for
    // the others alone.
    EXPECT_EQ(e.Unmatched, c.Matched == nullptr);
    if (c.Matched) {
      EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID = ?"), {e.DetailID}).toString(),
                QString::fromUtf8(c.Matched));
      // The library's rows lie under /new/, the deleted source under /old/, so this shows the name
      // comes from the matched row.
      EXPECT_TRUE(e.MatchedFilename.startsWith(QStringLiteral("/new/")));
    }
    EXPECT_EQ(e.Update, c.Update);
  }
}

TEST_P(PlayDataTest, ASubtrackIsMatchedByItsLengthAndNamedByItsParent)
{
  const int parent = AddTrack(QStringLiteral("/m/"), QStringLiteral("mix.flac"), QStringLiteral("DJ"), QStringLiteral("Mix"));
  // Artist and title differ from those in the file below on purpose. What agrees is the length of
  // 61 and the track number 3.
  AddTrack(QString(), QString(), QStringLiteral("Someone"), QStringLiteral("Else"), QVariant(),
           {{QStringLiteral("Parent_Detail_ID"), parent}, {QStringLiteral("current_track"), 3},
            {QStringLiteral("songlength"), 61}});
  const QString file = File("sub.xml");
  // Written by hand to bring in a decimal comma, which the second number, in the history, does not
  // have. The backslash as file name is what the export writes for a subtrack.
  test::WriteAll(file, "<items id=\"kvx-syncdata\"><item><rating>128</rating><filename>\\</filename>"
                       "<artist>Nobody</artist><title>Other</title><songlength>61</songlength><playcounter>2</playcounter>"
                       "<lastplayed>46096,4375</lastplayed><subtrack-id>3</subtrack-id>"
                       "<history><item>46096.4375</item></history></item></items>");
  std::vector<TPlayDataEntry> entries;
  LoadImportFile(*FCon, file, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].IsSubtrack);
  EXPECT_FALSE(entries[0].Unmatched);
  // The row itself has no path, so the name is put together from the parent's path and file name.
  EXPECT_EQ(entries[0].MatchedFilename, QStringLiteral("/m/mix.flac"));
  EXPECT_EQ(entries[0].MatchedSubtrackTrack, 3);
  // The comma of another locale reads as the point.
  EXPECT_DOUBLE_EQ(entries[0].ImportedLastPlayed, 46096.4375);
  // Files that are not exchange files give no entries.
  for (const char *text : {"<items id=\"other\"><item/></items>", "<items id=\"kvx-syncdata\"><item>", ""}) {
    // A foreign root id, a document that breaks off and an empty file. The list still holds the
    // entry from above, so an empty one also shows that loading clears it when it finds nothing.
    test::WriteAll(file, text);
    LoadImportFile(*FCon, file, entries);
    EXPECT_TRUE(entries.empty()) << text;
  }
}

TEST_P(PlayDataTest, ApplyingWritesPlaysOnceCountsThemAndClearsARatingOfZero)
{
  // The stored rating of 100 and counter of 1 differ from all the results expected below, so a
  // value left untouched would be noticed.
  const int id = AddTrack(QStringLiteral("/m/"), QStringLiteral("a.mp3"), QStringLiteral("A"), QStringLiteral("T"),
                          QVariant(), {{QStringLiteral("rating"), 100}, {QStringLiteral("PlayCounter"), 1}});
  const QDateTime first(kToday.addDays(-2), kAt), second(kToday, kAt);
  // This play is already stored and comes again in the entry's history; it must not be added a
  // second time.
  FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"), {id, first});
  TPlayDataEntry entry;
  entry.DetailID = id;
  entry.Update = true;
  entry.Unmatched = false;
  entry.ImportedRating = 0;
  entry.ImportedPlayCounter = 9;
  entry.ImportedLastPlayed = playhistory::DayNumber(second);
  // The plays are day numbers separated by "|". Of the three parts the first is already in the
  // table, the second is new and the last is not a number, so one row is added and the table ends
  // with two.
  entry.History = PlayDataNumber(playhistory::DayNumber(first)) + QLatin1Char('|') +
                  PlayDataNumber(playhistory::DayNumber(second)) + QStringLiteral("|no number|");
  EXPECT_TRUE(ApplyImport(*FCon, {entry}, true, false, 0).isEmpty());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHistory")).toInt(), 2);
  // The counter is the number of plays now stored, 2, and not the 9 of the entry, because the
  // recount is on.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail")).toInt(), 2);
  // An imported rating of 0 clears the old 100 to null; it is not stored as zero.
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail")).isNull());
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT LastPlayed FROM tblDetail")).toDateTime(), second);
  // Without the recount the imported counter is written; an error rolls every entry back.
  entry.ImportedRating = 50;
  // A play of a row that is gone: the key refuses it.
  TPlayDataEntry broken = entry;
  // The good entry comes first in the list, so its rating of 50 would already be written when the
  // second one fails. The null read afterwards shows that it was taken back.
  broken.DetailID = 999999;
  EXPECT_ANY_THROW(ApplyImport(*FCon, {entry, broken}, false, false, 0));
  EXPECT_TRUE(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail")).isNull());
  // The same entry on its own goes through, so the failure above came from the other one.
  ApplyImport(*FCon, {entry}, false, false, 0);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT PlayCounter FROM tblDetail")).toInt(), 9);
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT rating FROM tblDetail")).toInt(), 50);
}

// On a database whose day numbers differ from the program's (a server's), the plays and the last-played time
// written from one file name the same moment.
TEST_P(PlayDataTest, WithADateDifferenceThePlaysAndTheLastPlayedTimeAgree)
{
  const int id = AddTrack(QStringLiteral("/m/"), QStringLiteral("a.mp3"), QStringLiteral("A"), QStringLiteral("T"));
  const QDateTime played(kToday, kAt);
  TPlayDataEntry entry;
  entry.DetailID = id;
  entry.Update = true;
  entry.Unmatched = false;
  entry.ImportedRating = 10;
  entry.ImportedPlayCounter = 1;
  entry.ImportedLastPlayed = playhistory::DayNumber(played);
  entry.History = PlayDataNumber(entry.ImportedLastPlayed) + QLatin1Char('|');
  // The session holds the difference for the whole process. It is set to the same 2 that
  // ApplyImport is given, and back to 0 afterwards so that later tests do not count with it.
  DbSession().SetDateDiff(2);
  ApplyImport(*FCon, {entry}, false, false, 2);
  DbSession().SetDateDiff(0);
  // The two columns are compared with each other: the last-played time and the single play were
  // both made from the same imported number.
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT LastPlayed FROM tblDetail")).toDateTime(),
            FCon->Scalar(QStringLiteral("SELECT PlayedDate FROM tblHistory")).toDateTime());
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayDataTest, ::testing::Values(test::TTestEngine::Sqlite, test::TTestEngine::MariaDb),
                         test::EngineName);

// The ratings and play counters handed to the tag writer, read back from the files by mutagen.
TEST(PlayDataTags, TheTagWriterPutsRatingAndPlayCounterIntoTheFiles)
{
  const QString dir = test::MakeTempDir(QStringLiteral("playtags"));
  const QString mp3 = dir + QStringLiteral("/a.mp3"), flac = dir + QStringLiteral("/b.flac");
  ASSERT_TRUE(test::MakeSilentMp3(mp3));
  ASSERT_EQ(test::RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                       QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                                       QStringLiteral("0.3"), flac}),
            0);
  bool ended = false;
  QObject context;
  // The queue outlives this test and the handler writes to a local variable. With context as the
  // receiver the connection ends when the test returns. It is made before the tags are handed
  // over, so an early end of the run cannot be missed.
  QObject::connect(&TTagWriterQueue::Instance(), &TTagWriterQueue::RunFinished, &context, [&] { ended = true; });
  WritePlayDataTags({{mp3, 1, 196, 7}, {flac, 2, 64, 12}});
  QElapsedTimer clock;
  clock.start();
  // Events are processed while waiting, because a signal from another thread is delivered only
  // through this thread's event loop. After 30 seconds the wait is given up and the check below
  // fails.
  while (!ended && clock.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(ended);
  // The frames are printed as lists, so a second POPM or PCNT frame would show as a second number.
  // The Vorbis names are put in upper case and sorted, since their case carries no meaning.
  const QString script = QStringLiteral(
      "import sys, mutagen\n"
      "from mutagen.id3 import ID3\n"
      "t = ID3(sys.argv[1])\n"
      "print('POPM', [f.rating for f in t.getall('POPM')], 'PCNT', [f.count for f in t.getall('PCNT')])\n"
      "f = mutagen.File(sys.argv[2])\n"
      "print(sorted((k.upper(), v) for k, v in f.tags.items()))\n");
  QByteArray out, err;
  ASSERT_EQ(test::RunProgram(test::SystemPython(), {QStringLiteral("-c"), script, mp3, flac}, &out, &err), 0)
      << err.toStdString();
  // value() gives an empty string for a line that is not there, so short output fails a comparison
  // and does not break off the program.
  const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
  EXPECT_EQ(lines.value(0), QStringLiteral("POPM [196] PCNT [7]"));
  // The Vorbis comments keep the rating in half stars (64 is nearest to 76, one star); they hold no play counter.
  EXPECT_TRUE(lines.value(1).contains(QStringLiteral("('Z9_RATING', ['76'])"))) << lines.value(1).toStdString();
  EXPECT_TRUE(lines.value(1).contains(QStringLiteral("('RATING', ['1'])"))) << lines.value(1).toStdString();
}

// Our Soundex against jellyfish's on names where the letters H and W sit between letters of one code and where
// vowels separate them.
TEST(PlayDataSoundex, AgreesWithJellyfish)
{
  // In Ashcraft the H does not part S and C, so the two count once and the code is A261. In
  // Tymczak a vowel stands between Z and K, so both count: T522. Pfister drops the F, which has
  // the code of its first letter: P236. Lee has nothing left to code and is filled up with zeros:
  // L000.
  const QStringList names{QStringLiteral("Robert"),  QStringLiteral("Rupert"),   QStringLiteral("Rubin"),
                          QStringLiteral("Ashcraft"), QStringLiteral("Ashcroft"), QStringLiteral("Tymczak"),
                          QStringLiteral("Pfister"), QStringLiteral("Honeyman"), QStringLiteral("Colour"),
                          QStringLiteral("Color"),   QStringLiteral("Schwarz"),  QStringLiteral("Lloyd"),
                          QStringLiteral("Washington"), QStringLiteral("Lee"),   QStringLiteral("Gutierrez"),
                          QStringLiteral("Jackson"), QStringLiteral("Bywater"),  QStringLiteral("O'Hara")};
  QByteArray out, err;
  const QString script = QStringLiteral("import sys, jellyfish\nfor n in sys.argv[1:]: print(jellyfish.soundex(n))\n");
  ASSERT_EQ(test::RunProgram(test::SystemPython(), QStringList{QStringLiteral("-W"), QStringLiteral("ignore"),
                                                               QStringLiteral("-c"), script} + names, &out, &err), 0)
      << err.toStdString();
  const QStringList expected = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The codes are compared by position, so the output must have one line for each name before any
  // index is used.
  ASSERT_EQ(expected.size(), names.size());
  for (qsizetype i = 0; i < names.size(); ++i)
    EXPECT_EQ(Soundex(names[i]), expected[i]) << names[i].toStdString();
  // Tested apart from the list, since an empty code would be an empty line and SkipEmptyParts
  // would drop it.
  EXPECT_EQ(Soundex(QString()), QString());
}

} // namespace
} // namespace tavrin
