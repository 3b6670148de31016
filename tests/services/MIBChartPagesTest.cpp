// The start, chart and played-tracks pages of the music information: the rank and width rule, the chart
// periods against Python's ISO calendar, the titles in other locales, and the pages over a library and history
// that tests/data/musicinfo/make_play_history.py generates, on the file database and on MariaDB, against the
// figures the script works out on its own; every page well formed for xmllint, the skin's pages those of
// xsltproc.

#include "services/musicinfo/data/MIBDataOperations.h"
#include "services/musicinfo/pages/ChartPages.h"
#include "services/musicinfo/pages/ListPages.h"
#include "services/musicinfo/pages/MIBFavourites.h"
#include "services/musicinfo/pages/MIBChartGetters.h"
#include "services/musicinfo/pages/StartPages.h"
#include "services/musicinfo/pages/StatisticsPages.h"
#include "services/musicinfo/pipeline/MIBHelper.h"
#include "services/musicinfo/pipeline/MIBRenderWorker.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"
#include "platform/xml/Xml.h"
#include "platform_ado/AdoTestEngines.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// Turns JSON numbers into the decimal strings that the page attributes hold, so a list of expected
// ids or counts compares directly with what Values() reads from a page. The order is kept. An
// element that is not a number becomes "0", because toInt() falls back to 0.
QStringList Ints(const QJsonArray &AArray)
{
  QStringList out;
  for (const QJsonValue &v : AArray)
    out << QString::number(v.toInt());
  return out;
}

// Equal counters share the rank of the first of them, and the next lower counter takes its own
// position in the list: 9, 7, 7, 3 rank 1, 2, 2, 4. The width is the counter's share of the first,
// highest counter on a scale of 120: 7 of 9 gives 93.33, shown as 93, and 3 of 9 gives 40.
TEST(MIBCharts, RankAndWidth)
{
  // Counters are listed from high to low, the order of chart rows. Ranks and Widths hold what is
  // expected after each single Add, so the three vectors of a case must have the same length.
  const struct
  {
    std::vector<int> Counts;
    std::vector<int> Ranks, Widths;
  } cases[] = {
      {{9, 7, 7, 3}, {1, 2, 2, 4}, {120, 93, 93, 40}},
      {{16, 1}, {1, 2}, {120, 8}},            // 7.5 goes to the even neighbour
      {{16, 3}, {1, 2}, {120, 22}},           // 22.5 too
      {{5, 5, 5}, {1, 1, 1}, {120, 120, 120}},
      {{0, 0}, {1, 1}, {0, 0}},               // every counter 0: no division by zero
  };
  for (const auto &c : cases) {
    // A new ranker for each case, since rank and width depend on the counters added before.
    TChartRanker rank;
    for (size_t i = 0; i < c.Counts.size(); ++i) {
      // Rank() and Width() speak of the row just added, so they are read between one Add and the
      // next and not after the loop.
      rank.Add(c.Counts[i]);
      EXPECT_EQ(rank.Rank(), c.Ranks[i]) << i;
      EXPECT_EQ(rank.Width(), c.Widths[i]) << i;
    }
  }
}

// The ISO weeks of Python's date.isocalendar() for a run of days around the turns of years, Sundays and Mondays
// among them, against the weekly period and the week number the titles use.
TEST(MIBCharts, CalendarPeriodsAgainstPython)
{
  QByteArray out, err;
  // Python prints 12 days from each of four start dates, one per line: the day, the Monday and
  // Sunday of its week, the ISO week and the weekday. The Monday is the day minus weekday - 1. For
  // 2027-01-01, a Friday (5), that is 2026-12-28, so the day belongs to week 53 of the year
  // before.
  ASSERT_EQ(RunProgram(QStringLiteral("python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import datetime as d\n"
                                       "for s in ('2020-12-26','2026-03-27','2026-12-25','2027-12-29'):\n"
                                       "  b=d.date.fromisoformat(s)\n"
                                       "  for i in range(12):\n"
                                       "    x=b+d.timedelta(i); y,w,k=x.isocalendar(); f=x-d.timedelta(k-1)\n"
                                       "    print(x, f, f+d.timedelta(6), w, k)\n")},
                       &out, &err),
            0)
      << err.constData();
  // Counts the lines really compared. Without the check after the loop, output in another form
  // would skip each line and the test would pass without comparing anything.
  int lines = 0;
  for (const QByteArray &line : out.split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    // The newline after the last printed line leaves an empty piece at the end of the split, which
    // has one field and is passed over here.
    if (f.size() != 5)
      continue;
    ++lines;
    const QDate day = QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate);
    QDate first, last;
    // The function fills both days through its reference arguments, and both belong to the period:
    // a week runs from Monday to Sunday, not to the Monday after.
    MIBCalendarDays(day, ctWeekly, first, last);
    EXPECT_EQ(first.toString(Qt::ISODate).toLatin1(), f[1]) << line.constData();
    EXPECT_EQ(last.toString(Qt::ISODate).toLatin1(), f[2]) << line.constData();
    // QDate counts weeks by ISO 8601 and weekdays from 1 for Monday to 7 for Sunday, the same
    // numbering as isocalendar(), so the numbers compare without conversion.
    EXPECT_EQ(day.weekNumber(), f[3].toInt()) << line.constData();
    EXPECT_EQ(day.dayOfWeek(), f[4].toInt()) << line.constData();
  }
  // Four start dates with 12 days each.
  EXPECT_EQ(lines, 48);

  // The other period types, with written-out results: February of a leap year ends on the 29th,
  // the last day of December stays within its own month, and a daily period starts and ends on the
  // day itself.
  const struct
  {
    QDate Day;
    TChartType Type;
    QDate First, Last;
  } cases[] = {
      {{2024, 2, 10}, ctMonthly, {2024, 2, 1}, {2024, 2, 29}},
      {{2026, 12, 31}, ctMonthly, {2026, 12, 1}, {2026, 12, 31}},
      {{2026, 7, 4}, ctYearly, {2026, 1, 1}, {2026, 12, 31}},
      {{2026, 3, 29}, ctDaily, {2026, 3, 29}, {2026, 3, 29}},
  };
  for (const auto &c : cases) {
    QDate first, last;
    MIBCalendarDays(c.Day, c.Type, first, last);
    EXPECT_EQ(first, c.First) << qPrintable(c.Day.toString());
    EXPECT_EQ(last, c.Last) << qPrintable(c.Day.toString());
  }
  // Half-open: from the first day's midnight up to (not including) the midnight after the last.
  const TMIBPeriod p = MIBCalendarPeriod(QDate(2026, 3, 29), ctWeekly);
  // 29 March 2026 is a Sunday, so its week began on Monday the 23rd. The upper bound is midnight
  // of the 30th, which keeps a play at any time on that Sunday inside the period and one at the
  // very start of Monday outside.
  EXPECT_EQ(p.From, QDateTime(QDate(2026, 3, 23), QTime(0, 0)));
  EXPECT_EQ(p.To, QDateTime(QDate(2026, 3, 30), QTime(0, 0)));
  // Condition() returns SQL with placeholders and puts the bounds into this list. The two must
  // stay in step: two question marks, two values.
  QVariantList values;
  EXPECT_EQ(p.Condition(values), QStringLiteral("(tblHistory.PlayedDate >= ? AND tblHistory.PlayedDate < ?)"));
  EXPECT_EQ(values.size(), 2);
  // Emptied so that the next call does not work on a list that still holds the bounds of the week.
  values.clear();
  // A length of -1 means no limit in time. The condition is then one that is true for any row, so
  // it can still be joined to others with AND and needs no bound values.
  EXPECT_EQ(MIBRollingPeriod(QDate(2026, 3, 30), -1).Condition(values), QStringLiteral("(1=1)"));
  // 90 days before 30 March 2026: 30 days back is 28 February, 28 more is 31 January, 31 more is
  // 31 December, and the last one is 30 December 2025.
  EXPECT_EQ(MIBRollingPeriod(QDate(2026, 3, 30), 90).From, QDateTime(QDate(2025, 12, 30), QTime(0, 0)));
  // The chart pages take their day as a whole number. Counting 46111 days back from 30 March 2026
  // gives 30 December 1899 as day 0. The next line checks that the conversion back is exact.
  EXPECT_EQ(MIBDayOfDate(QDate(2026, 3, 30)), 46111);
  EXPECT_EQ(MIBDateOfDay(46111), QDate(2026, 3, 30));
}

TEST(MIBCharts, TitlesInTwoLocales)
{
  TestTranslation();
  // A default-constructed QLocale is a copy of the current default, kept here so that it can be
  // put back at the end.
  const QLocale before;
  // A Sunday, the last day of ISO week 13, so the week in the titles runs from the 23rd to the
  // 29th.
  const QDate day(2026, 3, 29);
  // Only the month names and date forms change with the locale; the other words stay the same. The
  // monthly title has the long month name, the alternative week title the short one (március
  // against márc.), and the weekly title the locale's short date form.
  const struct
  {
    const char *Locale;
    const char *Month, *Alt, *Week;
  } cases[] = {
      {"de_DE", "Album Chart: März, 2026", "Week 13, 23 März 2026 - 29 März 2026",
       "Track Chart, Week 13 (23.03.26 - 29.03.26)"},
      {"hu_HU", "Album Chart: március, 2026", "Week 13, 23 márc. 2026 - 29 márc. 2026",
       "Track Chart, Week 13 (2026. 03. 23. - 2026. 03. 29.)"},
  };
  for (const auto &c : cases) {
    QLocale::setDefault(QLocale(QLatin1String(c.Locale)));
    // The second argument selects what is ranked: 0 gives an artist chart, 1 an album chart and 2
    // a track chart, as the titles expected here and below show. The rolling titles use the same
    // numbers.
    EXPECT_EQ(MIBCalendarChartTitle(ctMonthly, 1, day), QString::fromUtf8(c.Month)) << c.Locale;
    EXPECT_EQ(MIBAltWeekTitle(day), QString::fromUtf8(c.Alt)) << c.Locale;
    EXPECT_EQ(MIBCalendarChartTitle(ctWeekly, 2, day), QString::fromUtf8(c.Week)) << c.Locale;
    // A yearly title has no month or date in it, so one expected text serves both locales.
    EXPECT_EQ(MIBCalendarChartTitle(ctYearly, 0, day), QStringLiteral("Artist Chart: 2026")) << c.Locale;
  }
  // The default locale belongs to the whole process. Left at the last one of the table, it would
  // change the dates and numbers that later tests format.
  QLocale::setDefault(before);
  EXPECT_EQ(MIBRollingChartTitle(90, 2), QStringLiteral("Rolling 3 Month Chart by Track"));
  EXPECT_EQ(MIBRollingChartTitle(-1, 0), QStringLiteral("Overall Chart by Artist"));
  // Among the rolling lengths tried in these tests, 90 and 180 days and -1 have a title. A length
  // of 30 days has none and gives an empty string.
  EXPECT_EQ(MIBRollingChartTitle(30, 1), QString());
}

TEST(MIBCharts, NameListIgnoresCase)
{
  // The list takes three different names at most. The seven names below hold four that differ when
  // case is ignored, so the last one no longer finds room.
  TMIBNameList list(3);
  for (const char *n : {"Abba", "ABBA", "abba", "Björk", "björk", "Cher", "Dido"})
    list.Add(QString::fromUtf8(n));
  // The first spelling added is the one that stays. The second name shows that case is ignored for
  // letters beyond ASCII too.
  EXPECT_EQ(list.Names(), (QStringList{"Abba", QString::fromUtf8("Björk"), "Cher"}));
}

// The days the statistics page counts plays from, and its total length.
TEST(MIBCharts, StatisticsPeriodsAndLength)
{
  // Month and year are those in which the current week began, not those of today. For Thursday 2
  // January 2025 the week starts on Monday 30 December 2024, so the month counts from 1 December
  // and the year from 1 January 2024. On a Monday the week starts on the day itself.
  const struct
  {
    QDate Today, Week, Month, Year;
  } cases[] = {
      // A Thursday whose week began in December of the year before.
      {{2025, 1, 2}, {2024, 12, 30}, {2024, 12, 1}, {2024, 1, 1}},
      {{2026, 3, 29}, {2026, 3, 23}, {2026, 3, 1}, {2026, 1, 1}},  // a Sunday
      {{2026, 3, 30}, {2026, 3, 30}, {2026, 3, 1}, {2026, 1, 1}},  // a Monday
  };
  for (const auto &c : cases) {
    const TMIBStatisticsStarts s = MIBStatisticsStarts(c.Today);
    EXPECT_EQ(s.Today, c.Today);
    EXPECT_EQ(s.Week, c.Week) << qPrintable(c.Today.toString());
    EXPECT_EQ(s.Month, c.Month) << qPrintable(c.Today.toString());
    EXPECT_EQ(s.Year, c.Year) << qPrintable(c.Today.toString());
  }
  // Days are split off only above a full day: 90000 seconds are 86400 + 3600 and show one day and
  // one hour, while exactly 86400 seconds stay at 24 hours. The day word has no singular form.
  EXPECT_EQ(TMIBHelper::FormatTime(90000, true, true), QStringLiteral("1 days 01:00:00"));
  EXPECT_EQ(TMIBHelper::FormatTime(86400, true, true), QStringLiteral("24:00:00"));
  EXPECT_EQ(TMIBHelper::FormatTime(3600, true, true), QStringLiteral("01:00:00"));
}

// ---- over the generated library ----

const QJsonObject &GeneratedLibrary()
{
  // A static local set by a lambda called on the spot, so the script runs once per process, at the
  // first call, and the tests on both engines load the same data and expected figures.
  static const QJsonObject library = [] {
    QByteArray out, err;
    const int rc = RunProgram(QStringLiteral("python3"),
                              {SourcePath("/tests/data/musicinfo/make_play_history.py")}, &out, &err);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must return an
    // object. When the script fails, the parsed object is empty, and SetUp() stops on that.
    EXPECT_EQ(rc, 0) << err.constData();
    return QJsonDocument::fromJson(out).object();
  }();
  return library;
}

// Each test gets a new database on one engine, filled with the generated library, so tests may add
// or change rows without disturbing one another. The helpers turn pages and expected JSON into
// string lists of the same form, which leaves most checks as one comparison.
class MIBChartPages : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // This comes before anything that needs the engine: the lines below already create a database
    // on it.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    // The database must exist before the connection is opened with its parameters, and the schema
    // must be created before the inserts further down.
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
    // The slash belongs to the path: file names are appended to FTemp directly, here and in
    // Load().
    FTemp = MakeTempDir(QStringLiteral("mibcharts")) + QLatin1Char('/');
    const QJsonObject &lib = GeneratedLibrary();
    // A fatal failure in SetUp() keeps the test body from running, so the tests never compare
    // pages against an empty set of expected figures.
    ASSERT_FALSE(lib.isEmpty());
    FToday = QDate::fromString(lib.value(QLatin1String("today")).toString(), Qt::ISODate);
    // The pages get this fixed noon instead of the clock's time. Otherwise the rolling periods
    // would move with the day of the run, and the script's expected figures would no longer fit.
    FNow = QDateTime(FToday, QTime(12, 0));
    FExpect = lib.value(QLatin1String("expect")).toObject();
    // A JSON null becomes a typed null, so the column holds NULL, "no picture", and not a picture
    // of zero bytes. Any text is stored as its UTF-8 bytes.
    const auto blob = [](const QJsonValue &AValue) {
      return AValue.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(AValue.toString().toUtf8());
    };
    // The same for numbers: a missing rating or parent track must be NULL. A plain toInt() would
    // store 0 instead, a value of its own.
    const auto orNull = [](const QJsonValue &AValue) {
      return AValue.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(AValue.toInt());
    };
    // The track rows below all name volume 1, and that volume names library 1, so these two rows
    // go in first.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, "
                                 "'Music', 0, 0)"));
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, "
                                 "'Disc', 0)"));
    // One transaction around all the inserts. Committed one by one, this many rows would be slow,
    // above all on SQLite, where each commit is written to disk.
    FCon->BeginTrans();
    for (const QJsonValue &v : lib.value(QLatin1String("countries")).toArray())
      FCon->Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (?, ?)"),
                    {v.toArray()[0].toInt(), v.toArray()[1].toString()});
    // Artists have their name as sort order too, and the picture is null for some of them, which
    // the image checks of the start page rely on.
    for (const QJsonValue &v : lib.value(QLatin1String("artists")).toArray()) {
      const QJsonObject a = v.toObject();
      FCon->Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortOrder, Country_ID, "
                                   "ArtistPicture, TotalItems) VALUES (?, ?, ?, ?, ?, ?)"),
                    {a[QLatin1String("id")].toInt(), a[QLatin1String("name")].toString(),
                     a[QLatin1String("name")].toString(), a[QLatin1String("country")].toInt(),
                     blob(a[QLatin1String("picture")]), a[QLatin1String("items")].toInt()});
    }
    for (const QJsonValue &v : lib.value(QLatin1String("albums")).toArray()) {
      const QJsonObject a = v.toObject();
      FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, TotalLength, "
                                   "downloaded, AlbumPicture) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {a[QLatin1String("id")].toInt(), a[QLatin1String("name")].toString(),
                     a[QLatin1String("artist")].toString(), a[QLatin1String("tracks")].toInt(),
                     a[QLatin1String("length")].toInt(), a[QLatin1String("downloaded")].toInt(),
                     blob(a[QLatin1String("picture")])});
    }
    for (const QJsonValue &v : lib.value(QLatin1String("tracks")).toArray()) {
      const QJsonObject t = v.toObject();
      // The credited artists as pairs of id and name. Their number goes into TotalArtists, and the
      // pairs themselves are stored after the track row, which they refer to.
      const QJsonArray artists = t[QLatin1String("artists")].toArray();
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, album_id, artist, "
                                   "title, subtitle, remix, rating, genre, PlayCounter, Parent_Detail_ID, TotalArtists, "
                                   "AddedDate, publisher, relyear, songlength) VALUES (?, 1, '/m', ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?)"),
                    {t[QLatin1String("id")].toInt(), QStringLiteral("t%1.mp3").arg(t[QLatin1String("id")].toInt()),
                     t[QLatin1String("album")].toInt(), t[QLatin1String("artist")].toString(),
                     t[QLatin1String("title")].toString(), t[QLatin1String("subtitle")].toString(),
                     t[QLatin1String("remix")].toString(), orNull(t[QLatin1String("rating")]),
                     t[QLatin1String("genre")].toString(), t[QLatin1String("counter")].toInt(),
                     orNull(t[QLatin1String("parent")]), int(artists.size()),
                     QDateTime::fromString(t[QLatin1String("added")].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     t[QLatin1String("publisher")].toString(), t[QLatin1String("year")].toInt(),
                     t[QLatin1String("length")].toInt()});
      // OrderNumber starts at 0 for each track and follows the script's order. The artist at 0 is
      // the first artist, whose id the most played lists must show for a track with several.
      int order = 0;
      for (const QJsonValue &av : artists) {
        const QJsonArray a = av.toArray();
        FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) "
                                     "VALUES (?, ?, ?, ?)"),
                      {t[QLatin1String("id")].toInt(), a[1].toString(), a[0].toInt(), order++});
      }
    }
    // One row for each play. PlayCounter was stored from its own figure with the track and is not
    // derived from these rows, so the tests can tell a ranking by counter from a count of the
    // history.
    for (const QJsonValue &v : lib.value(QLatin1String("plays")).toArray()) {
      const QJsonObject p = v.toObject();
      FCon->Execute(QStringLiteral("INSERT INTO tblHistory (Detail_ID, PlayedDate) VALUES (?, ?)"),
                    {p[QLatin1String("track")].toInt(),
                     QDateTime::fromString(p[QLatin1String("when")].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    FCon->CommitTrans();
  }
  // The connection is closed before its database goes away. After a SetUp() that stopped early
  // both pointers may still be null, and resetting a null pointer does nothing.
  void TearDown() override
  {
    FCon.reset();
    FDb.reset();
  }
  // The page loaded, after xmllint found it well formed.
  std::shared_ptr<const xml::XmlDocument> Load(const QString &AXml)
  {
    // One file name for each call; Truncate makes sure that nothing of a longer page remains
    // behind a shorter one.
    const QString file = FTemp + QStringLiteral("page.xml");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AXml.toUtf8());
    // Closing writes out what is still buffered. Without it xmllint could read an incomplete file.
    f.close();
    QByteArray err;
    // xmllint gives a second opinion beside the parser used below: it ends with a code other than
    // 0 when the page is not well formed, and its message becomes the test's message.
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, nullptr, &err), 0)
        << err.constData();
    auto doc = std::make_shared<xml::XmlDocument>();
    EXPECT_TRUE(doc->LoadXml(AXml)) << qPrintable(doc->LastError().Message);
    return doc;
  }
  // One entry for each node found, in the order of the document. Two attributes read with the same
  // path therefore belong together by index, which Pairs() and the week chart test use.
  static QStringList Values(const xml::XmlDocument &ADoc, const QString &AXPath, const char *AAttribute)
  {
    QStringList out;
    for (const xml::XmlNode &n : ADoc.SelectNodes(AXPath))
      out << n.Attribute(QLatin1String(AAttribute));
    return out;
  }

  // "name=figure" of every entry under AXPath.
  static QStringList Pairs(const xml::XmlDocument &ADoc, const QString &AXPath, const char *AFigure = "items")
  {
    QStringList out;
    const QStringList names = Values(ADoc, AXPath, "name"), figures = Values(ADoc, AXPath, AFigure);
    for (qsizetype i = 0; i < names.size(); ++i)
      out << names[i] + QLatin1Char('=') + figures.value(i);
    return out;
  }
  // The expected side of the same "name=figure" form, from a JSON list of [name, figure] pairs.
  // The ranking of years has numbers in place of names, so both kinds are accepted.
  static QStringList Pairs(const QJsonArray &ARanking)
  {
    QStringList out;
    for (const QJsonValue &v : ARanking) {
      const QJsonValue name = v.toArray()[0];
      out << (name.isString() ? name.toString() : QString::number(name.toInt())) + QLatin1Char('=') +
                 QString::number(v.toArray()[1].toInt());
    }
    return out;
  }

  // Declared before FCon on purpose: members are destroyed in reverse order, so the connection
  // also goes first when TearDown() has not reset it.
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
  QString FTemp;
  QDate FToday;
  QDateTime FNow;
  // The figures the script worked out from its own data. They are looked up by name; a name that
  // does not exist gives an empty list or 0 and no error.
  QJsonObject FExpect;
};

TEST_P(MIBChartPages, WeekChartsByArtistAndTheirFigures)
{
  for (const QJsonValue &v : FExpect.value(QLatin1String("weeks")).toArray()) {
    const QJsonObject w = v.toObject();
    const int day = w[QLatin1String("day")].toInt();
    const auto doc = Load(TWeekChartByArtist::GetChartXMLData(day, FTemp, QStringLiteral("UTF-8"), ctWeekly,
                                                                          QString(), FCon.get()));
    const QString track = QStringLiteral("/chart/tracks/track");
    // Artists with the same number of plays may come in either order on different engines. The
    // artist and counter pairs are therefore sorted on both sides before they are compared, while
    // the counters alone are compared in page order further down.
    QStringList pairs, expectedPairs;
    const QStringList artists = Values(*doc, track, "artist"), counts = Values(*doc, track, "playcounter");
    for (int i = 0; i < artists.size(); ++i)
      pairs << artists[i] + QLatin1Char('=') + counts[i];
    for (const QJsonValue &p : w[QLatin1String("artists")].toArray())
      expectedPairs << p.toArray()[0].toString() + QLatin1Char('=') + QString::number(p.toArray()[1].toInt());
    pairs.sort();
    expectedPairs.sort();
    EXPECT_EQ(pairs, expectedPairs) << day;
    // Unsorted, so this is the check that the rows run in the expected order of plays.
    EXPECT_EQ(counts, Ints(w[QLatin1String("counts")].toArray())) << day;
    // The script lists rank and width together, one pair for each row; they are split here to
    // match the two attributes.
    QStringList ranks, widths;
    for (const QJsonValue &r : w[QLatin1String("ranks")].toArray()) {
      ranks << QString::number(r.toArray()[0].toInt());
      widths << QString::number(r.toArray()[1].toInt());
    }
    EXPECT_EQ(Values(*doc, track, "rank"), ranks) << day;
    EXPECT_EQ(Values(*doc, track, "width"), widths) << day;
    // The count given in the page's header must agree with the rows really written.
    EXPECT_EQ(Values(*doc, QStringLiteral("/chart/tracks"), "count"), QStringList{QString::number(artists.size())});
    // Three figures in fixed order: different artists, tracks, plays. Each goes through Ints() as
    // a list of one, which also demands exactly one weekly-data element.
    const QJsonArray figures = w[QLatin1String("figures")].toArray();
    EXPECT_EQ(Values(*doc, QStringLiteral("/chart/weekly-data"), "unique-artists"), Ints({figures[0]})) << day;
    EXPECT_EQ(Values(*doc, QStringLiteral("/chart/weekly-data"), "total-tracks"), Ints({figures[1]})) << day;
    EXPECT_EQ(Values(*doc, QStringLiteral("/chart/weekly-data"), "total-plays"), Ints({figures[2]})) << day;
    // Every chart row carries its artists; the odd names come through escaped and back.
    EXPECT_EQ(doc->SelectNodes(track + QStringLiteral("/artists")).size(), artists.size());
  }
  // A caller's title wins; the start page's block: 10 rows, at most 9 pictures, the alternative title.
  const int sunday = MIBDayOfDate(QDate(2026, 3, 29));
  // The ampersand must be escaped in the page: only then does Load() accept it, and the attribute
  // read back equals the text passed in.
  EXPECT_EQ(Values(*Load(TWeekChartByArtist::GetChartXMLData(sunday, FTemp, QStringLiteral("UTF-8"), ctWeekly,
                                                            QStringLiteral("Mine & yours"), FCon.get())),
                   QStringLiteral("/chart/tracks"), "title"),
            QStringList{QStringLiteral("Mine & yours")});
  // The chart object used directly, the way another page takes in the chart as a block. The
  // limits, the title form and the picture folder are set before the Add calls that use them.
  TWeekChartByArtist block(QStringLiteral("UTF-8"), FCon.get());
  block.SetTempPath(FTemp);
  block.SetNumberOfItems(10);
  block.SetNumberOfPictures(9);
  block.SetAltTitle(true);
  // The Add methods append lines without an element around them, so the test supplies the root
  // that a well-formed document needs.
  QStringList lines{QStringLiteral("<chart>")};
  block.AddTracks(lines, sunday, QString(), false);
  block.AddImages(lines, sunday);
  lines << QStringLiteral("</chart>");
  const auto doc = Load(MIBJoinPage(lines));
  EXPECT_EQ(doc->SelectNodes(QStringLiteral("/chart/tracks/track")).size(), 10);
  EXPECT_LE(doc->SelectNodes(QStringLiteral("/chart/images/image")).size(), 9);
  EXPECT_GE(doc->SelectNodes(QStringLiteral("/chart/images/image")).size(), 5);
  EXPECT_TRUE(doc->SelectNodes(QStringLiteral("/chart/weekly-data")).isEmpty());
  // The alternative title starts with the week, while the ordinary one starts with the kind of
  // chart, so this beginning shows that the setting was used. value(0) gives an empty string when
  // there is no title at all, which fails the check without reading past the end.
  EXPECT_TRUE(Values(*doc, QStringLiteral("/chart/tracks"), "title").value(0).startsWith(QLatin1String("Week 13, ")));
}

TEST_P(MIBChartPages, RollingAndOverallTrackCharts)
{
  // The track ids of a chart in page order, for a rolling period of the given number of days back
  // from FNow; -1 takes in the whole history.
  const auto ids = [&](int ADays) {
    const auto doc = Load(TTrackChartClass::GetChartXMLData(ADays, FTemp, QStringLiteral("UTF-8"),
                                                                        FCon.get(), FNow));
    return Values(*doc, QStringLiteral("/chart/tracks/track"), "id");
  };
  // The play 90 days ago counts (its track has the highest counter), the one 91 days ago does not.
  const QStringList rolling = ids(90);
  EXPECT_EQ(rolling, Ints(FExpect.value(QLatin1String("rolling90")).toArray()));
  EXPECT_EQ(rolling.value(0), QStringLiteral("1"));
  EXPECT_FALSE(rolling.contains(QStringLiteral("2")));
  // Without a period the same call gives the overall chart, which stops at 100 rows.
  const QStringList overall = ids(-1);
  EXPECT_EQ(overall.size(), 100);
  EXPECT_EQ(overall, Ints(FExpect.value(QLatin1String("overall")).toArray()));
  // Ranked by the counters, not by the plays in the period; the pictures of the artists of the first 30 rows.
  const auto doc = Load(TTrackChartClass::GetChartXMLData(180, FTemp, QStringLiteral("UTF-8"), FCon.get(), FNow));
  const QStringList counters = Values(*doc, QStringLiteral("/chart/tracks/track"), "playcounter");
  // Strictly falling: no two rows share a counter. The order of this chart is then fully
  // determined, and ids can be compared row by row without sorting.
  for (int i = 1; i < counters.size(); ++i)
    EXPECT_GT(counters[i - 1].toInt(), counters[i].toInt());
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/tracks"), "title"), QStringList{"Rolling 6 Month Chart by Track"});
  const QStringList files = Values(*doc, QStringLiteral("/chart/images/image"), "filename");
  ASSERT_FALSE(files.isEmpty());
  // An artist without a picture keeps its image row with an empty file name, so only the names
  // that are set are checked for their form and for a file on disk.
  for (const QString &file : files)
    if (!file.isEmpty()) {
      EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String("mib_{"))) << qPrintable(file);
      EXPECT_TRUE(QFile::exists(file));
    }
  // Album and artist charts: rows ranked, no more than 100, pictures of at most 30.
  for (const QString &page : {TAlbumChartByArtist::GetChartXMLData(-1, FTemp, QStringLiteral("UTF-8"), FCon.get(), FNow),
                              TThreeMonthChartByArtist::GetChartXMLData(360, FTemp, QStringLiteral("UTF-8"), FCon.get(),
                                                                        FNow)}) {
    const auto d = Load(page);
    EXPECT_FALSE(d->SelectNodes(QStringLiteral("/chart/tracks/track")).isEmpty());
    EXPECT_LE(d->SelectNodes(QStringLiteral("/chart/tracks/track")).size(), 100);
    EXPECT_LE(d->SelectNodes(QStringLiteral("/chart/images/image")).size(), 30);
    // The first row is the measure for the others: it has rank 1 and the full width of 120.
    EXPECT_EQ(Values(*d, QStringLiteral("/chart/tracks/track"), "rank").value(0), QStringLiteral("1"));
    EXPECT_EQ(Values(*d, QStringLiteral("/chart/tracks/track"), "width").value(0), QStringLiteral("120"));
  }
}

TEST_P(MIBChartPages, LastPlayedAndPlayedPeriodPages)
{
  // The last played list is the daily track chart called with its own title, the flag for the last
  // plays, and a page number and size. The lambda leaves just the page and size to vary.
  const auto lastPlayed = [&](int APage, int ASize) {
    return Load(TWeekChartByTrack::GetChartXMLData(MIBDayOfDate(FToday), FTemp, QStringLiteral("UTF-8"), ctDaily,
                                                   QStringLiteral("Last Played Tracks"), true, APage, ASize, FCon.get(),
                                                   FNow));
  };
  const int plays = FExpect.value(QLatin1String("plays")).toInt();
  // Page 2 with 10 rows holds the 11th to the 20th of the latest plays.
  auto doc = lastPlayed(2, 10);
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/tracks/track"), "id"),
            Ints(FExpect.value(QLatin1String("lastPlayedPage2")).toArray()));
  // The number of pages is rounded up: 21 plays would need (21 + 9) / 10 = 3 pages, and 20 plays
  // 2.
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/page-navigation"), "total"), QStringList{QString::number((plays + 9) / 10)});
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/page-navigation"), "total-records"), QStringList{QString::number(plays)});
  // The rows here stand for single plays, and their counter is written as 0.
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/tracks/track"), "playcounter").value(0), QStringLiteral("0"));
  EXPECT_TRUE(doc->SelectNodes(QStringLiteral("/chart/weekly-data")).isEmpty());
  // Past the last page: that page's navigation, no rows.
  doc = lastPlayed(100000, 10);
  EXPECT_TRUE(doc->SelectNodes(QStringLiteral("/chart/tracks/track")).isEmpty());
  // A page number beyond the end is brought back to the last page in the navigation, although no
  // rows are listed for it.
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/page-navigation"), "current"), QStringList{QString::number((plays + 9) / 10)});
  // The last 100 plays' figures.
  const TMIBWeekPlayData last = WeekPlayData(*FCon, {}, true);
  const QJsonArray figures = FExpect.value(QLatin1String("lastPlayedFigures")).toArray();
  EXPECT_EQ(last.UniqueArtists, figures[0].toInt());
  EXPECT_EQ(last.TotalTracks, figures[1].toInt());
  // The figures cover no more than the latest 100 plays, however long the history is.
  EXPECT_EQ(last.TotalPlays, 100);

  // The daily chart of a day without plays paged: one page, no rows, zero figures.
  doc = Load(TWeekChartByTrack::GetChartXMLData(MIBDayOfDate(QDate(2030, 1, 1)), FTemp, QStringLiteral("UTF-8"), ctDaily,
                                                QString(), false, 1, 10, FCon.get()));
  // An empty list still counts as one page. The plain rounding, (0 + 9) / 10, would give 0, so the
  // lower limit of 1 is a rule of its own.
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/page-navigation"), "total"), QStringList{"1"});
  // Unlike the last played list, a chart of a day writes its weekly-data element, with zeros when
  // nothing was played.
  EXPECT_EQ(Values(*doc, QStringLiteral("/chart/weekly-data"), "total-plays"), QStringList{"0"});

  // The plays since 1 March: page 2 starts at the 51st (the play at midnight of the first day is one of them);
  // page size 0 lists all; at most 30 artists' pictures.
  const int march = FExpect.value(QLatin1String("marchDay")).toInt();
  // This page takes its title from the session and not from an argument, so it has to be set
  // before the call. The quotation marks check that the title is escaped inside the attribute.
  TTavrinSession::GetInstance()->SetActiveMIBTitleString(QStringLiteral("Played \"this\" month"));
  doc = Load(TPlayedPeriodRenderClass::GetPlayedPeriodXMLData(march, FTemp, QStringLiteral("UTF-8"), 2, 50, FCon.get(), FNow));
  EXPECT_EQ(Values(*doc, QStringLiteral("/played-tracks/tracks/track"), "id").value(0),
            QString::number(FExpect.value(QLatin1String("marchPage2First")).toInt()));
  EXPECT_EQ(Values(*doc, QStringLiteral("/played-tracks/page-navigation"), "total-records"),
            QStringList{QString::number(FExpect.value(QLatin1String("marchPlays")).toInt())});
  EXPECT_EQ(Values(*doc, QStringLiteral("/played-tracks/tracks"), "title"), QStringList{"Played \"this\" month"});
  // The page repeats the day number it was asked for.
  EXPECT_EQ(Values(*doc, QStringLiteral("/played-tracks"), "period"), QStringList{QString::number(march)});
  doc = Load(TPlayedPeriodRenderClass::GetPlayedPeriodXMLData(march, FTemp, QStringLiteral("UTF-8"), 1, 0, FCon.get(), FNow));
  EXPECT_EQ(doc->SelectNodes(QStringLiteral("/played-tracks/tracks/track")).size(),
            FExpect.value(QLatin1String("marchPlays")).toInt());
  // Page size 0 means no paging, and the navigation then shows a single page.
  EXPECT_EQ(Values(*doc, QStringLiteral("/played-tracks/page-navigation"), "total"), QStringList{"1"});
  EXPECT_LE(doc->SelectNodes(QStringLiteral("/played-tracks/images/image")).size(), 30);
  // The session is a single object shared by the whole process; the title is cleared so that it
  // does not reach later tests.
  TTavrinSession::GetInstance()->SetActiveMIBTitleString(QString());
}

TEST_P(MIBChartPages, StartPage)
{
  // The last argument is the seed for the choice of rarely played albums. With a fixed seed the
  // choice can be repeated, which the end of this test checks.
  const QString xml = TStart2008RenderClass::GetStartXMLData(FTemp, QStringLiteral("UTF-8"), FCon.get(), FNow, 7u);
  const auto doc = Load(xml);
  EXPECT_EQ(Values(*doc, QStringLiteral("/start-data/recently-played/track"), "id"),
            Ints(FExpect.value(QLatin1String("recentPlays")).toArray()));
  EXPECT_LE(doc->SelectNodes(QStringLiteral("/start-data/recently-images/image")).size(), 8);
  EXPECT_FALSE(doc->SelectNodes(QStringLiteral("/start-data/recently-images/image")).isEmpty());
  // The start page joins blocks made by several parts; each must be there, and no more often than
  // expected.
  EXPECT_EQ(doc->SelectNodes(QStringLiteral("/start-data/tracks")).size(), 1);  // this week's artists
  EXPECT_EQ(doc->SelectNodes(QStringLiteral("/start-data/tag-cloud")).size(), 2);
  // The five albums added last, downloaded ones never; one without a picture has an empty attribute.
  EXPECT_EQ(Values(*doc, QStringLiteral("/start-data/recent-albums/album"), "album-id"),
            Ints(FExpect.value(QLatin1String("recentAlbums")).toArray()));
  // Ten of the rarely played candidates (albums of more than 3 tracks only), in the candidates' order.
  const QStringList candidates = Ints(FExpect.value(QLatin1String("rarelyPlayed")).toArray());
  const QStringList picked = Values(*doc, QStringLiteral("/start-data/not-played/album"), "album-id");
  // With fewer than ten candidates all of them are taken. The type is given because both arguments
  // of std::min must have the same one.
  EXPECT_EQ(picked.size(), std::min<qsizetype>(10, candidates.size()));
  // Each album found must stand further along in the candidates than the one before. This one rule
  // proves three things: the order is kept, no album is picked twice, and none comes from outside,
  // because indexOf() then gives -1, which is never greater than at.
  qsizetype at = -1;
  for (const QString &id : picked) {
    const qsizetype i = candidates.indexOf(id);
    EXPECT_GT(i, at) << qPrintable(id);
    at = i;
  }
  EXPECT_LE(doc->SelectNodes(QStringLiteral("/start-data/not-played-images/image")).size(), 8);
  // Names that break quoting find their rows through bound IN lists: every second artist has a picture, written as
  // a new "mib_" file; without one the file name is empty, or the row is left out when asked.
  const QStringList odd{QStringLiteral("O'Neil"), QStringLiteral("Say \"Hi\""), QStringLiteral("Simon & Garfunkel"),
                        QStringLiteral("Back\\Slash"), QStringLiteral("100% Pure"), QStringLiteral("Under_Score")};
  for (const bool exclude : {false, true}) {
    QStringList lines{QStringLiteral("<images>")};
    // Two more names that no artist has. If names were matched as LIKE patterns, the % in
    // "Under%Score" would find "Under_Score" and the _ in "100_ Pure" would find "100% Pure". An
    // exact match adds no rows for them.
    AddArtistImages(*FCon, odd + QStringList{QStringLiteral("Under%Score"), QStringLiteral("100_ Pure")}, FTemp, lines,
                    -1, exclude);
    lines << QStringLiteral("</images>");
    const auto images = Load(MIBJoinPage(lines));
    // The names at index 0, 2 and 4 have a picture. With exclude set only these remain, otherwise
    // all six are listed in the order asked for.
    EXPECT_EQ(Values(*images, QStringLiteral("/images/image"), "artist"),
              (exclude ? QStringList{odd[0], odd[2], odd[4]} : odd));
    const QStringList files = Values(*images, QStringLiteral("/images/image"), "filename");
    // A name is empty exactly for the odd indexes of the full list. With exclude set the list has
    // closed up, and no entry may be empty.
    for (int i = 0; i < files.size(); ++i)
      EXPECT_EQ(files[i].isEmpty(), !exclude && i % 2 == 1) << i;
  }
  QStringList covers{QStringLiteral("<images>")};
  AddAlbumImages(*FCon, {3, 2, 99}, FTemp, covers);  // album 3 has no cover, 99 does not exist
  covers << QStringLiteral("</images>");
  const auto albums = Load(MIBJoinPage(covers));
  // Album 2 comes before 3 although 3 was asked for first, so the rows do not follow the list of
  // ids, and an id without an album gives no row.
  EXPECT_EQ(Values(*albums, QStringLiteral("/images/image"), "album-id"), (QStringList{"2", "3"}));
  EXPECT_EQ(Values(*albums, QStringLiteral("/images/image"), "filename").value(1), QString());
  // The same seed picks the same albums.
  const auto again = Load(TStart2008RenderClass::GetStartXMLData(FTemp, QStringLiteral("UTF-8"), FCon.get(), FNow, 7u));
  // Equal ids in equal order, for the same data, time and seed.
  EXPECT_EQ(Values(*again, QStringLiteral("/start-data/not-played/album"), "album-id"), picked);
}

TEST_P(MIBChartPages, ListingPages)
{
  // The ranking of all tracks by id, from which the pages below are cut out.
  const QStringList order = Ints(FExpect.value(QLatin1String("mostPlayed")).toArray());
  // A track with several artists once, with the id of its first artist; page 2 starts at the 51st track, and its
  // pictures are of its own artists.
  auto doc = Load(TMostPlayedRenderClass::GetMostPlayedXML(2, 50, FTemp, QStringLiteral("UTF-8"), FCon.get()));
  EXPECT_EQ(Values(*doc, QStringLiteral("/most-played-tracks/MostPlayed/item"), "dbid"), order.mid(50, 50));
  // The [1] is applied within each item, so this gives the first artist of every track on the
  // page, not the first artist of the page.
  const QStringList artists = Values(*doc, QStringLiteral("/most-played-tracks/MostPlayed/item/artists/artist[1]"), "name");
  for (const QString &a : Values(*doc, QStringLiteral("/most-played-tracks/images/image"), "artist"))
    EXPECT_TRUE(artists.contains(a) || Values(*doc, QStringLiteral("/most-played-tracks/MostPlayed/item"), "artist").contains(a))
        << qPrintable(a);
  EXPECT_EQ(Values(*doc, QStringLiteral("/most-played-tracks/page-navigation"), "current"), QStringList{"2"});
  for (const xml::XmlNode &item : doc->SelectNodes(QStringLiteral("/most-played-tracks/MostPlayed/item"))) {
    const QList<xml::XmlNode> list = item.SelectNodes(QStringLiteral("artists/artist"));
    // Stops the test here, because first() on the next line must not be called on an empty list.
    ASSERT_FALSE(list.isEmpty());
    // The id in the link has the prefix "id_", while the artist element holds the bare number.
    EXPECT_EQ(item.Attribute(QStringLiteral("artistid")), QStringLiteral("id_") + list.first().Attribute(QStringLiteral("id")));
    EXPECT_EQ(item.Attribute(QStringLiteral("available")), QStringLiteral("0"));  // no file on disk
  }
  // Page size 0: every track once, one page.
  doc = Load(TMostPlayedRenderClass::GetMostPlayedXML(1, 0, FTemp, QStringLiteral("UTF-8"), FCon.get()));
  // Equal lists also prove that joining the artists to the tracks does not repeat a track that has
  // several of them.
  EXPECT_EQ(Values(*doc, QStringLiteral("/most-played-tracks/MostPlayed/item"), "dbid"), order);
  EXPECT_EQ(Values(*doc, QStringLiteral("/most-played-tracks/page-navigation"), "total"), QStringList{"1"});

  // Favourites: only artists and genres with five rated tracks or more.
  const auto names = [&](const QString &AXml, const char *APath) {
    QStringList out = Values(*Load(AXml), QLatin1String(APath), "name");
    // Sorted, as are the expected lists, because only membership is checked here and not the order
    // of the favourites.
    out.sort();
    return out;
  };
  const QStringList favouriteArtists = [&] {
    QStringList out;
    for (const QJsonValue &v : FExpect.value(QLatin1String("favouriteArtists")).toArray())
      out << v.toString();
    out.sort();
    return out;
  }();
  // Page 1 with size 0 gives the complete list, so an artist who should not qualify would show up
  // as well.
  EXPECT_EQ(names(TFavouriteArtistsRenderClass::GetFavouriteArtstsXML(1, 0, FTemp, QStringLiteral("UTF-8"), FCon.get()),
                  "/favourites/FavouriteArtists/Artist"),
            favouriteArtists);
  QStringList favouriteGenres;
  for (const QJsonValue &v : FExpect.value(QLatin1String("favouriteGenres")).toArray())
    favouriteGenres << v.toString();
  favouriteGenres.sort();
  EXPECT_EQ(names(TFavouriteGenresRenderClass::GetFavouriteGenresXML(1, 0, FTemp, QStringLiteral("UTF-8"), FCon.get()),
                  "/favourites/FavouriteGenres/Genre"),
            favouriteGenres);
  // Recent albums, paged: page 2 of 10, newest first, downloaded ones never.
  doc = Load(TRecentAlbumsRenderClass::GetRecentAlbumsXML(2, 10, FTemp, QStringLiteral("UTF-8"), FCon.get()));
  const QStringList recent = Values(*doc, QStringLiteral("/recent/recent-albums/album"), "album-id");
  EXPECT_EQ(recent.size(), 10);
  // In the generated library the test takes ids divisible by 5 as the downloaded albums, so none
  // of these may appear on the page.
  for (const QString &id : recent)
    EXPECT_NE(id.toInt() % 5, 0) << qPrintable(id);
  // Each listed album has a date, because its tracks have one. The album added next is the
  // opposite case.
  EXPECT_FALSE(Values(*doc, QStringLiteral("/recent/recent-albums/album"), "added").contains(QString()));
  // An album without tracks has no date added.
  FCon->Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, downloaded) VALUES "
                               "(900, 'Empty', 'Nobody', 0, 0)"));
  doc = Load(TRecentAlbumsRenderClass::GetRecentAlbumsXML(1, 1, FTemp, QStringLiteral("UTF-8"), FCon.get()));
  // The page has room for one album, and the one without a date takes it: it is neither left out
  // nor moved to the end.
  EXPECT_EQ(Values(*doc, QStringLiteral("/recent/recent-albums/album"), "album-id"), QStringList{"900"});
  EXPECT_EQ(Values(*doc, QStringLiteral("/recent/recent-albums/album"), "added"), QStringList{QString()});
  // Ratings: an average of 130 is shown as 6, of 26 as 1, of 0 as 0.
  EXPECT_EQ(MIBFavouriteRating(130.0), 6);
  // A low average still gives one step and is not rounded away to 0; only an average of 0 gives no
  // step at all.
  EXPECT_EQ(MIBFavouriteRating(25.6), 1);
  EXPECT_EQ(MIBFavouriteRating(0.0), 0);
}

// A statistics page whose favourite artists fail after writing a line.
class TFailingFavouritesPage : public TStatisticsRenderClass
{
public:
  using TStatisticsRenderClass::TStatisticsRenderClass;
  // Replaces one section of the statistics page. The line order matters: something must be written
  // before the error, or the test would not show that half a section is taken back.
  void FavouriteArtists(QStringList &AResDoc) override
  {
    // The element is opened and never closed. If these lines stayed in the page, it would not be
    // well formed and Load() would fail.
    AResDoc << QStringLiteral("<FavouriteArtists>") << QStringLiteral("\t\t<Artist name=\"half\"/>");
    // There is no such column, so the query fails on both engines.
    Connection().Scalar(QStringLiteral("SELECT NoSuchColumn FROM tblDetail"));
  }
};

TEST_P(MIBChartPages, StatisticsPageAndRankings)
{
  const QJsonObject stats = FExpect.value(QLatin1String("statistics")).toObject();
  // Part of an expected ranking as "name=figure". The default count of -1 makes mid() return the
  // rest of the list, so a call with just the name gives the whole ranking.
  const auto ranking = [&](const char *AName, qsizetype AFirst = 0, qsizetype ACount = -1) {
    return Pairs(stats.value(QLatin1String(AName)).toArray()).mid(AFirst, ACount);
  };
  auto doc = Load(TStatisticsRenderClass::GetStatisticsXMLData(FTemp, QStringLiteral("UTF-8"), FCon.get(), FNow));
  const QString root = QStringLiteral("/StatisticsData/");
  // The five most played tracks, each once, with the id of its first artist.
  const QStringList mostPlayed = Ints(FExpect.value(QLatin1String("mostPlayed")).toArray());
  // The same order as the full listing, cut after five tracks.
  EXPECT_EQ(Values(*doc, root + QStringLiteral("MostPlayed/item"), "dbid"), mostPlayed.mid(0, 5));
  for (const xml::XmlNode &item : doc->SelectNodes(root + QStringLiteral("MostPlayed/item")))
    EXPECT_EQ(item.Attribute(QStringLiteral("artistid")),
              QStringLiteral("id_") + item.SelectNodes(QStringLiteral("artists/artist")).first().Attribute(QStringLiteral("id")));
  EXPECT_TRUE(doc->SelectNodes(root + QStringLiteral("MostPlayed/page-navigation")).isEmpty());
  // The first five totals are counts in the order of the names below. The sixth is the total
  // length in seconds, which the page shows as a time.
  const QJsonArray totals = stats.value(QLatin1String("totals")).toArray();
  const char *const totalLines[] = {"TotalTracks", "TotalArtists", "TotalAlbums", "TotalGenres", "TotalPublishers"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Values(*doc, root + QStringLiteral("Totals/") + QLatin1String(totalLines[i]), "value"), Ints({totals[i]}))
        << totalLines[i];
  EXPECT_EQ(Values(*doc, root + QStringLiteral("Totals/TotalLength"), "value"),
            QStringList{TMIBHelper::FormatTime(totals[5].toInt(), true, true)});
  // The top five of each ranking; the top artists' navigation counts its five entries as pages.
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopPublishers/Publisher")), ranking("publishers", 0, 5));
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopGenres/Genre")), ranking("genres", 0, 5));
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopYears/Year")), ranking("years", 0, 5));
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopArtists/Artist")), ranking("artists", 0, 5));
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopCountries/Country")), ranking("countries", 0, 5));
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("most-played-artists/artist")), ranking("mostPlayedArtists", 0, 5));
  // Two navigation elements stand directly under the root, one for each of the two artist lists.
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "total"), (QStringList{"5", "5"}));
  EXPECT_EQ(doc->SelectNodes(root + QStringLiteral("FavouriteGenres/Genre")).size(), 4);
  EXPECT_EQ(doc->SelectNodes(root + QStringLiteral("FavouriteArtists/Artist")).size(), 5);
  const QJsonArray played = stats.value(QLatin1String("played")).toArray();
  const char *const playedAttributes[] = {"today", "this-week", "this-month", "this-year", "overall"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Values(*doc, root + QStringLiteral("played-tracks"), playedAttributes[i]), Ints({played[i]}))
        << playedAttributes[i];
  EXPECT_EQ(Values(*doc, root + QStringLiteral("recent-albums/album"), "album-id"),
            Ints(FExpect.value(QLatin1String("recentAlbums")).toArray()));
  // The overview page has no picture block; the artist lists on pages of their own do have one.
  EXPECT_TRUE(doc->SelectNodes(root + QStringLiteral("images")).isEmpty());

  // The rankings in full; the two artist lists a page at a time with the pictures of the page's artists.
  const struct
  {
    // The pages are built while the table is set up, before the first of them is checked.
    QString Xml;
    const char *Path, *Expected;
  } full[] = {
      {TStatisticsRenderClass::GetTopGenresXML(FTemp, QStringLiteral("UTF-8"), FCon.get()), "TopGenres/Genre", "genres"},
      {TStatisticsRenderClass::GetTopYearsXML(FTemp, QStringLiteral("UTF-8"), FCon.get()), "TopYears/Year", "years"},
      {TStatisticsRenderClass::GetTopPublishersXML(FTemp, QStringLiteral("UTF-8"), FCon.get()), "TopPublishers/Publisher",
       "publishers"},
      {TStatisticsRenderClass::GetTopCountriesXML(FTemp, QStringLiteral("UTF-8"), FCon.get()), "TopCountries/Country",
       "countries"},
      {TStatisticsRenderClass::GetTopArtistsXML(FTemp, QStringLiteral("UTF-8"), 1, 0, FCon.get()), "TopArtists/Artist",
       "artists"},
      {TStatisticsRenderClass::GetMostPlayedArtistsXML(FTemp, QStringLiteral("UTF-8"), 0, 0, FCon.get()),
       "most-played-artists/artist", "mostPlayedArtists"},
  };
  // Whole lists are compared, with their order. For the artist lists, page size 0 gives
  // everything, whether the page number passed is 1 or 0.
  for (const auto &f : full)
    EXPECT_EQ(Pairs(*Load(f.Xml), root + QLatin1String(f.Path)), ranking(f.Expected)) << f.Path;
  const qsizetype artists = stats.value(QLatin1String("artists")).toArray().size();
  doc = Load(TStatisticsRenderClass::GetTopArtistsXML(FTemp, QStringLiteral("UTF-8"), 3, 10, FCon.get()));
  // Page 3 with 10 entries a page skips the first 20.
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("TopArtists/Artist")), ranking("artists", 20, 10));
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "total"), QStringList{QString::number((artists + 9) / 10)});
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "total-records"), QStringList{QString::number(artists)});
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "link-type"), QStringList{"7"});
  // The pictures may come in another order than the entries, so both lists are sorted. Equality
  // means one image row for each artist listed, and none for an artist on another page.
  QStringList pictured = Values(*doc, root + QStringLiteral("images/image"), "artist"),
              listed = Values(*doc, root + QStringLiteral("TopArtists/Artist"), "name");
  pictured.sort();
  listed.sort();
  EXPECT_EQ(pictured, listed);
  // The last page holds the rest; a page beyond it the last page's navigation and no entries.
  doc = Load(TStatisticsRenderClass::GetMostPlayedArtistsXML(FTemp, QStringLiteral("UTF-8"), 5, 10, FCon.get()));
  // Page 5 starts after 40 entries. mid() returns fewer than ten when the ranking ends earlier, so
  // the check also fits a last page that is not full.
  EXPECT_EQ(Pairs(*doc, root + QStringLiteral("most-played-artists/artist")), ranking("mostPlayedArtists", 40, 10));
  // The link type tells the two artist lists apart: 4 here, 7 for the top artists.
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "link-type"), QStringList{"4"});
  doc = Load(TStatisticsRenderClass::GetMostPlayedArtistsXML(FTemp, QStringLiteral("UTF-8"), 9, 10, FCon.get()));
  EXPECT_TRUE(doc->SelectNodes(root + QStringLiteral("most-played-artists/artist")).isEmpty());
  // Asked for page 9, the navigation stays on page 5, the last one.
  EXPECT_EQ(Values(*doc, root + QStringLiteral("page-navigation"), "current"), QStringList{"5"});

  // Various Artists is never a top artist; a counter of a million is not counted among the plays of an artist.
  FCon->Execute(QStringLiteral("INSERT INTO tblArtist_x_Detail (Detail_ID, artist, Artist_ID, OrderNumber) SELECT "
                               "Detail_ID, 'Various Artists', 37, 9 FROM tblDetail"));
  // The track whose counter is now too high still exists and still counts among the tracks of its
  // artists. It only drops out of the sum of their plays.
  FCon->Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 1000000 WHERE Detail_ID = 2"));
  const QString secondArtist = Values(*Load(TStatisticsRenderClass::GetTopArtistsXML(FTemp, QStringLiteral("UTF-8"), 1,
                                                                                     0, FCon.get())),
                                      root + QStringLiteral("TopArtists/Artist"), "name")
                                   .join(QLatin1Char('|'));
  EXPECT_FALSE(secondArtist.contains(QStringLiteral("Various Artists")));
  // The expected ranking is worked out anew from the old one: the artist of track 2 loses that
  // track's counter, and the others keep theirs. An artist with 50 plays, 20 of them from this
  // track, would be expected with 30, and one with only these 20 plays not at all.
  QStringList withoutTrack2 = ranking("mostPlayedArtists");
  const QJsonObject track2 = FExpect.value(QLatin1String("track2")).toObject();
  for (QString &pair : withoutTrack2)
    if (pair.startsWith(track2.value(QLatin1String("artist")).toString() + QLatin1Char('='))) {
      // The figure is what follows the last equals sign, so a name that contains one itself stays
      // whole here and on the next line.
      const qint64 left = pair.section(QLatin1Char('='), -1).toLongLong() - track2.value(QLatin1String("counter")).toInt();
      pair = left > 0 ? pair.section(QLatin1Char('='), 0, -2) + QLatin1Char('=') + QString::number(left) : QString();
    }
  // Entries emptied above, because nothing was left of their plays, are removed.
  withoutTrack2.removeAll(QString());
  QStringList got = Pairs(*Load(TStatisticsRenderClass::GetMostPlayedArtistsXML(FTemp, QStringLiteral("UTF-8"), 1, 0,
                                                                                FCon.get())),
                          root + QStringLiteral("most-played-artists/artist"));
  // With a smaller figure the artist may have moved down, so both sides are sorted. Equality also
  // shows that the artist added to every track above does not appear in this list.
  got.sort();
  withoutTrack2.sort();
  EXPECT_EQ(got, withoutTrack2);

  // A guarded list that fails leaves no trace and a well-formed page.
  TFailingFavouritesPage failing(QStringLiteral("UTF-8"), FCon.get());
  // The folder is set by hand because the object is used directly, without the static function
  // that the other checks go through.
  failing.SetTempPath(FTemp);
  doc = Load(failing.StatisticsXMLData());
  EXPECT_TRUE(doc->SelectNodes(root + QStringLiteral("FavouriteArtists")).isEmpty());
  // The sections next to the failed one are still there, so the error ends that section alone and
  // not the page.
  EXPECT_EQ(doc->SelectNodes(root + QStringLiteral("FavouriteGenres/Genre")).size(), 4);
  EXPECT_EQ(doc->SelectNodes(root + QStringLiteral("played-tracks")).size(), 1);
}

// The skin's chart and start templates make the pipeline's pages, byte for byte those of xsltproc.
TEST_P(MIBChartPages, PagesEqualXsltproc)
{
  TMIBRenderSettings settings;
  settings.SkinFolder = SourcePath("/resources/MIB/Default/");
  settings.TempFolder = FTemp;
  // The week charts and the played period get a day number; the other pages of the table take -1.
  const int sunday = MIBDayOfDate(QDate(2026, 3, 29));
  const struct
  {
    TMIBPageType Type;
    int Value;
  } pages[] = {{mptStart, -1},          {mptWeekChartByArtist, sunday}, {mptWeekChartByAlbum, sunday},
               {mptWeekChartByTrack, sunday}, {mtpOverallChartByTrack, -1}, {mtpOverallChartByAlbum, -1},
               {mtpOverallChartByArtist, -1}, {mptLastPlayedTracks, -1},    {mptPlayedTracksForPeriod, sunday},
               {mptRecentAlbums, -1}, {mptMostPlayedTracks, -1}, {mptFavouriteArtists, -1}, {mptFavouriteGenres, -1},
               {mptStatistics, -1}, {mptTopGenres, -1}, {mptTopYears, -1}, {mptTopPublishers, -1},
               {mptTopCountries, -1}, {mptTopArtists, -1}, {mptMostPlayedArtists, -1}};
  for (const auto &p : pages) {
    // Runs the whole pipeline, from the database over the XML and the skin's template to a
    // finished page. The result holds the path of the file written, not its text.
    const TMIBRenderResult r = RenderMIBPage(*FCon, {p.Type, QString(), p.Value}, settings);
    ASSERT_FALSE(r.Doc.isEmpty()) << MIBPageTypeName(p.Type).toStdString() << ": " << qPrintable(r.ErrorMessage);
    QFile page(r.Doc);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QByteArray html = page.readAll();
    EXPECT_FALSE(html.contains("NotBuilt")) << MIBPageTypeName(p.Type).toStdString();
    // The same XML through xsltproc.
    const QString xmlFile = FTemp + QStringLiteral("same.xml");
    QFile x(xmlFile);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The XML is built a second time from the same database, since the pipeline hands over only
    // the finished page. This is why pictures get new names and other albums may be picked.
    x.write(GetChartPageData(*FCon, p.Type, p.Value, FTemp, QStringLiteral("UTF-8")).toUtf8());
    // The file must be complete on disk before xsltproc opens it.
    x.close();
    QStringList args;
    // The same parameters that the pipeline gives its template, as xsltproc options; they have to
    // stand before the template and the XML file.
    for (const xml::Attribute &a : MIBTemplateParameters(settings))
      args << QStringLiteral("--stringparam") << a.Name << a.Value;
    args << settings.SkinFolder + MIBPageTemplate(p.Type) << xmlFile;
    QByteArray out, err;
    ASSERT_EQ(RunProgram(QStringLiteral("xsltproc"), args, &out, &err), 0) << err.constData();
    // From here on, what the pipeline adds to the transformed text is taken off again: the first
    // three bytes, the element with the security policy, and the Windows line ends.
    html.remove(0, 3);
    // Built from the same function as the page's policy, so a change to the policy needs no change
    // here. The text must match the element in the page to the byte, or it would stay in and the
    // comparison would fail.
    const QByteArray meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                            MIBPageSecurityPolicy().toUtf8() + "\">";
    html.replace(meta, "");
    html.replace("\r\n", "\n");
    // Picture files are written anew by each run and the rarely played albums picked anew; the rest is equal.
    static const QRegularExpression pictures(QStringLiteral("mib_(%7B|\\{)[0-9a-fA-F-]+(%7D|\\})\\.jpg"));
    // The dot has to match line breaks as well, because the list of albums runs over many lines.
    static const QRegularExpression picked(QStringLiteral("<h2>Rarely Played Albums</h2>.*</ul>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // Applied to both sides, so each picture has the same name in both. The pattern above takes
    // the braces plain or percent-encoded, as they may be written inside a link.
    const auto stable = [](const QByteArray &AHtml) {
      return QString::fromUtf8(AHtml).replace(pictures, QStringLiteral("mib_pic.jpg")).replace(picked, QString());
    };
    EXPECT_EQ(stable(html), stable(out)) << MIBPageTypeName(p.Type).toStdString();
    // The page types that may come out without any picture. For the others at least one picture
    // link is demanded, because a page that had lost its pictures on both sides would still
    // compare as equal.
    static const TMIBPageType unpictured[] = {mptPlayedTracksForPeriod, mptFavouriteGenres, mptTopGenres, mptTopYears,
                                              mptTopPublishers, mptTopCountries};
    EXPECT_TRUE(out.contains("mib_%7B") || std::find(std::begin(unpictured), std::end(unpictured), p.Type) != std::end(unpictured))
        << MIBPageTypeName(p.Type).toStdString();
  }
}

// Runs each test of the fixture once for each engine, with the engine's name in the name of the
// test.
INSTANTIATE_TEST_SUITE_P(Engines, MIBChartPages, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

// Favourites and the link pickers' lists, on an empty library of each engine.
class MIBFavourites : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FDb = std::make_unique<TTestDatabase>(GetParam());
    FCon = std::make_unique<TAdoConnection>(FDb->Params());
    schema::CreateSchema(*FCon, GetParam() == TTestEngine::MariaDb ? dtMySQL : dtAccess, schema::kCurrentMinor);
  }
  // The ids in the order in which the favourites are listed, so one comparison checks both which
  // ones exist and how they are sorted.
  QStringList Ids()
  {
    QStringList out;
    for (const TMIBFavourite &f : GetFavourites(*FCon))
      out << QString::number(f.Id);
    return out;
  }
  std::unique_ptr<TTestDatabase> FDb;
  std::unique_ptr<TAdoConnection> FCon;
};

TEST_P(MIBFavourites, StoredReorderedRenamedDeleted)
{
  // Characters that have a meaning in SQL strings, in XML, as an escape or in LIKE patterns. The
  // text must come back from the database unchanged.
  const QString odd = QStringLiteral("O'Neil \"&\\ %_");
  // AddFavourite() returns the id of the new row. The later steps use these ids and do not assume
  // any numbers.
  const int album = AddFavourite(*FCon, TMIBHistoryItem(mptAlbum, QStringLiteral("17"), -1), QStringLiteral("Arrival"));
  const int artist = AddFavourite(*FCon, TMIBHistoryItem(mptArtist, odd, -1), odd);
  const int chart = AddFavourite(*FCon, TMIBHistoryItem(mptWeekChartByArtist, QString(), 46110), QStringLiteral("Week"));
  const int fourth = AddFavourite(*FCon, TMIBHistoryItem(mptStart, QString(), -1), QStringLiteral("Home"));
  // New favourites go to the end of the list, so at first they stand in the order of adding.
  EXPECT_EQ(Ids(), (QStringList{QString::number(album), QString::number(artist), QString::number(chart),
                                QString::number(fourth)}));
  TMIBHistoryItem item;
  // The target of a favourite is stored in parts and put together again; the text form compares
  // the page type and both arguments at once.
  GetNavItemFromFavourite(*FCon, artist, item);
  EXPECT_EQ(item.ToString(), TMIBHistoryItem(mptArtist, odd, -1).ToString());
  GetNavItemFromFavourite(*FCon, chart, item);
  EXPECT_EQ(item.ToString(), TMIBHistoryItem(mptWeekChartByArtist, QString(), 46110).ToString());
  // The item still holds the chart from the call before. An unknown id must clear it and not leave
  // the old target in place, so the page type and the number are checked afterwards.
  GetNavItemFromFavourite(*FCon, 999, item);
  EXPECT_EQ(item.MIBPageType(), mptUndefined);
  EXPECT_EQ(item.Argument2(), -1);

  // A sort value above those of the other three moves the first favourite to the end. The order is
  // now artist, chart, start page, album, which is why the renamed chart is found at index 1
  // below.
  UpdateFavOrder(*FCon, album, 10);
  UpdateFavourite(*FCon, chart, QStringLiteral("Week 13 ") + odd);
  EXPECT_EQ(Ids().last(), QString::number(album));
  EXPECT_EQ(GetFavourites(*FCon).at(1).Description, QStringLiteral("Week 13 ") + odd);

  // A list with anything but ids is refused whole; three ids remove those three only.
  for (const char *bad : {"1,2;DROP TABLE tblFavourites", "1,,2", "", "1 OR 1=1", "-1", "1,2)"})
    EXPECT_FALSE(DeleteFavouritesByIDs(*FCon, QLatin1String(bad))) << bad;
  // None of the refused lists removed anything, not even the ids at their start that were valid.
  EXPECT_EQ(Ids().size(), 4);
  // The blank after the first comma is deliberate: spaces between the ids are accepted.
  EXPECT_TRUE(DeleteFavouritesByIDs(*FCon, QStringLiteral("%1, %2,%3").arg(album).arg(artist).arg(fourth)));
  EXPECT_EQ(Ids(), QStringList{QString::number(chart)});
}

TEST_P(MIBFavourites, LinkLists)
{
  FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, LibraryType, IconIndex) VALUES (1, 'M', 0, 0)"));
  FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES (1, 1, 'V', 0)"));
  // Release and recording year each have valid values, and 0 or -1 where there is none. The years
  // 1975 and 1999 occur in both columns, and one publisher is used twice.
  const struct
  {
    int Rel, Rec;
    const char *Publisher;
  } rows[] = {{1999, 0, "Polar"}, {0, 1975, "EMI"}, {1975, 1999, "Polar"}, {2001, -1, "Atlantic"}};
  // Raised within the braces of the parameter list, which are evaluated from left to right. The
  // file name after it therefore gets the same number as the id.
  int id = 0;
  for (const auto &r : rows)
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename, artist, relyear, recyear, "
                                 "publisher) VALUES (?, 1, '/m', ?, 'A', ?, ?, ?)"),
                  {++id, QStringLiteral("%1.mp3").arg(id), r.Rel, r.Rec, QLatin1String(r.Publisher)});
  // One of these label names is also a publisher above, so it would appear twice if the two
  // sources were only put one after the other.
  FCon->Execute(QStringLiteral("INSERT INTO tblLabels (LabelName) VALUES ('Decca'), ('EMI')"));
  TMIBDataOperations data(*FCon);
  // Both year columns are merged, repeated years appear once, and 0 and -1 are left out. Each
  // entry ends with a line break, the last one too.
  EXPECT_EQ(data.GetDBList(TSelectListType::sltYears), QStringLiteral("1975\r\n1999\r\n2001\r\n"));
  // Publishers of the tracks and names from the label table form one sorted list, with the name
  // they share listed once.
  EXPECT_EQ(data.GetDBList(TSelectListType::sltLabels), QStringLiteral("Atlantic\r\nDecca\r\nEMI\r\nPolar\r\n"));
  // No rows give an empty string, without a lone line break.
  EXPECT_EQ(data.GetDBList(TSelectListType::sltCountries), QString());
}

// Before anything is played: the empty forms of the most played lists, no navigation, counts of 0.
TEST_P(MIBFavourites, StatisticsOfAnEmptyHistory)
{
  // No time is passed, as the tests above do, because without any plays the counts are 0 whatever
  // the day is.
  const QString xml = TStatisticsRenderClass::GetStatisticsXMLData(MakeTempDir(QStringLiteral("mibstats")) + QLatin1Char('/'),
                                                                   QStringLiteral("UTF-8"), FCon.get());
  // The exact text is compared and not the parsed page: an empty list is written as an opening and
  // a closing tag on lines of their own, a difference that a parser would not show.
  EXPECT_TRUE(xml.contains(QStringLiteral("\r\n<MostPlayed>\r\n</MostPlayed>\r\n")));
  EXPECT_TRUE(xml.contains(QStringLiteral("\r\n<most-played-artists>\r\n</most-played-artists>\r\n")));
  EXPECT_TRUE(xml.contains(QStringLiteral(
      "<played-tracks today=\"0\" this-week=\"0\" this-month=\"0\" this-year=\"0\" overall=\"0\"/>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<TotalLength value=\"00:00:00\"/>")));
  // This fixture has no Load(), so the page goes straight to the parser, and the test stops if it
  // is not accepted.
  xml::XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(xml));
  EXPECT_EQ(doc.SelectNodes(QStringLiteral("//page-navigation")).size(), 1);  // the top artists' own
}

// These tests also run once on each engine, because storing text, sorting and merging lists depend
// on the database.
INSTANTIATE_TEST_SUITE_P(Engines, MIBFavourites, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
