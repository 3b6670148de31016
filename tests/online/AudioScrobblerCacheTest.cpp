/*
 * Tests TAudioScrobblerCache, a queue of played tracks kept in an XML file, by comparing what it
 * holds in memory with the bytes on disc. The fixture gives each test a file path, and tests
 * reopen that path with a second cache to see what was really saved. Well-formedness is judged by
 * xmllint and time conversion by Python, so the cache is not measured only against itself. Both
 * programs must be available, Python with its zoneinfo data.
 */
#include "services/online/lastfm/AudioScrobblerCache.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace tavrin {
namespace {

class AudioScrobblerCacheTest : public ::testing::Test
{
protected:
  // Must stay declared above File: members are initialised in declaration order, and File is built
  // from Dir.
  QString Dir = test::MakeTempDir(QStringLiteral("scrobble"));
  QString File = Dir + QStringLiteral("/ScrobblerCache.xml");

  // The parsed value starts out as local time; setTimeZone then keeps the clock reading and
  // changes only the zone, so 14:03:09 stays 14:03:09 whatever zone the machine is in.
  static QDateTime Utc(const char *AText)
  {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(AText), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeZone(QTimeZone::utc());
    return t;
  }
  // The exit code decides; the captured error output only explains a failure.
  void ExpectXmllintAccepts() const
  {
    QByteArray err;
    EXPECT_EQ(test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), File}, nullptr, &err), 0)
        << err.toStdString();
  }
};

TEST_F(AudioScrobblerCacheTest, PlaysAreWrittenEscapedAndReadBackAsQueued)
{
  struct Case
  {
    const char *Name;
    QString Artist, Title, Album;
    // When false the play must be refused, and the two fields below go unused.
    bool Queued;
    const char *ArtistXml;  // the artist line as the file holds it
    QString TitleRead;      // the title as a new cache reads it
  };
  // Characters beyond ASCII are expected as decimal references, so U+00F3 becomes &#243;, and the
  // at sign is written as &#64;. A tab in a title is lost rather than turned into a space, hence
  // "La Femmed'Argent". An artist or title of nothing but white space is refused, while an empty
  // album is fine.
  const QList<Case> cases = {
      {"ampersand", "AC/DC & Friends", "T.N.T.", "High Voltage", true, "  <artist>AC/DC &amp; Friends</artist>",
       "T.N.T."},
      {"accent", QStringLiteral("Sigur R\u00f3s"), "Hoppipolla", "Takk...", true,
       "  <artist>Sigur R&#243;s</artist>", "Hoppipolla"},
      {"tab in title, empty album", "Air", "La Femme\td'Argent", "", true, "  <artist>Air</artist>",
       "La Femmed'Argent"},
      {"quotes and at", "a@b \"c\" 'd' <e>", "x", "y", true,
       "  <artist>a&#64;b &quot;c&quot; &apos;d&apos; &lt;e&gt;</artist>", "x"},
      {"blank artist", "   ", "Title", "Album", false, nullptr, {}},
      {"blank title", "Artist", " \t ", "Album", false, nullptr, {}},
  };
  {
    TAudioScrobblerCache cache(File);
    for (const Case &c : cases)
      EXPECT_EQ(cache.AddItemToCache(c.Artist, c.Title, c.Album, 240, Utc("2010-05-01 14:03:09"), true), c.Queued)
          << c.Name;
  }
  const QByteArray bytes = test::ReadAll(File);
  // The file opens with the three bytes of a UTF-8 byte order mark, and its lines end in CR LF.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin "
                               "Scrobbler Cache\">\r\n<entries>\r\n<cache-item>\r\n  <artist>"));
  EXPECT_TRUE(bytes.endsWith("</cache-item>\r\n</entries>\r\n</xmldata>\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n  <album></album>\r\n  <length>240</length>\r\n  <time-stamp>2010-05-01 "
                             "14:03:09</time-stamp>\r\n"));
  ExpectXmllintAccepts();

  TAudioScrobblerCache read(File);
  // Advances only for queued cases, because refused plays leave no gap in the file. After the loop
  // it equals the number of plays queued, so it serves as the expected count and as the first
  // index past the end.
  int index = 0;
  for (const Case &c : cases) {
    if (!c.Queued)
      continue;
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(bytes.contains(c.ArtistXml));
    const auto item = read.GetItem(index++);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Artist(), c.Artist);
    EXPECT_EQ(item->Title(), c.TitleRead);
    EXPECT_EQ(item->Album(), c.Album);
    EXPECT_EQ(item->Length(), 240);
    EXPECT_EQ(item->TimeStamp(), QStringLiteral("2010-05-01 14:03:09"));
  }
  EXPECT_EQ(read.Count(), index);
  EXPECT_FALSE(read.GetItem(index));
  EXPECT_FALSE(read.GetItem(-1));
}

TEST_F(AudioScrobblerCacheTest, FilesThatAreNotTheCacheLoadWhatTheyHoldWhole)
{
  // The %1 is filled in on a copy for each case, since QByteArray::replace changes the array it is
  // called on.
  const QByteArray item = "<cache-item><artist>A</artist><title>T</title><album>B</album><length>%1</length>"
                          "<time-stamp>2010-05-01 14:03:09</time-stamp></cache-item>";
  // Has no byte order mark or line breaks, so these cases also show that loading does not depend
  // on the layout the cache itself writes.
  const auto file = [](const char *AId, const QByteArray &AItems) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"") + AId + "\"><entries>" + AItems +
           "</entries></xmldata>";
  };
  struct Case
  {
    const char *Name;
    QByteArray Content;
    int Count;
    int FirstLength;
  };
  // The root's id must match exactly, including case and blanks. Below it, position counts and
  // element names do not: the five children are artist, title, album, length and time, so in the
  // <x> case the fourth one gives length 7. A length that is no number reads as 0 and keeps its
  // item. In the cut-short case the second item has one child, so reading stops there with 1 item
  // and the intact third is not loaded.
  const QList<Case> cases = {
      {"as written", file("Tavrin Scrobbler Cache", QByteArray(item).replace("%1", "12")), 1, 12},
      {"id with a trailing blank", file("Tavrin Scrobbler Cache ", QByteArray(item).replace("%1", "12")), 0, 0},
      {"id in other case", file("tavrin scrobbler cache", QByteArray(item).replace("%1", "12")), 0, 0},
      {"letters in length", file("Tavrin Scrobbler Cache", QByteArray(item).replace("%1", "abc")), 1, 0},
      {"names play no part",
       "<a id=\"Tavrin Scrobbler Cache\"><b><c><x>A</x><x>T</x><x/><x>7</x><x>2010-05-01 14:03:09</x></c></b></a>", 1,
       7},
      {"an item cut short ends the reading",
       file("Tavrin Scrobbler Cache",
            QByteArray(item).replace("%1", "1") + "<cache-item><artist>A</artist></cache-item>" +
                QByteArray(item).replace("%1", "2")),
       1, 1},
      {"not XML", "<xmldata id=\"Tavrin Scrobbler Cache\"><entries>", 0, 0},
      {"empty", "", 0, 0},
      {"entities declared", "<!DOCTYPE x [<!ENTITY e \"A\">]>" + file("Tavrin Scrobbler Cache", ""), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    test::WriteAll(File, c.Content);
    TAudioScrobblerCache cache(File);
    // Has to be an ASSERT, as GetItem(0) is dereferenced below.
    ASSERT_EQ(cache.Count(), c.Count);
    if (c.Count) {
      EXPECT_EQ(cache.GetItem(0)->Length(), c.FirstLength);
    }
  }
  // A missing file gives an empty cache, just as an empty one does.
  QFile::remove(File);
  EXPECT_EQ(TAudioScrobblerCache(File).Count(), 0);
}

TEST_F(AudioScrobblerCacheTest, RemovingThePlayAtTheHeadLeavesTheLaterOnesInMemoryAndOnDisc)
{
  TAudioScrobblerCache cache(File);
  // With false as the last argument a play stays in memory until SaveToFile.
  for (const char *title : {"One", "Two", "Three"})
    ASSERT_TRUE(cache.AddItemToCache("Artist", title, "", 100, {}, false));
  EXPECT_FALSE(QFile::exists(File));  // not saved yet
  cache.SaveToFile();
  cache.DeleteFirstEntry();
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.GetItem(0)->Title(), QStringLiteral("Two"));
  EXPECT_EQ(cache.GetItem(1)->Title(), QStringLiteral("Three"));
  // No SaveToFile came after the deletion, so finding two plays here shows that DeleteFirstEntry
  // updates the file itself.
  TAudioScrobblerCache reread(File);
  ASSERT_EQ(reread.Count(), 2);
  EXPECT_EQ(reread.GetItem(0)->Title(), QStringLiteral("Two"));
  EXPECT_EQ(reread.GetItem(1)->Title(), QStringLiteral("Three"));
  ExpectXmllintAccepts();
  reread.DeleteFirstEntry();
  reread.DeleteFirstEntry();
  reread.DeleteFirstEntry();  // nothing left: no fault
  // An emptied queue leaves a complete document with no items, not a missing or zero-length file.
  EXPECT_EQ(test::ReadAll(File), TAudioScrobblerCache::FileContent({}));
  EXPECT_EQ(TAudioScrobblerCache::FileContent({}),
            QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata id=\"Tavrin Scrobbler "
                       "Cache\">\r\n<entries>\r\n</entries>\r\n</xmldata>\r\n"));
  ExpectXmllintAccepts();
}

// Local clock readings on both sides of the changes to and from summer time, against Python's zone rules.
TEST_F(AudioScrobblerCacheTest, PlayTimesBecomeUtcWithTheZoneRulesOfTheirOwnMoment)
{
  // Berlin is one hour ahead of UTC in winter and two in summer. On 29 March 01:59:59 becomes
  // 00:59:59 and 03:00:00 becomes 01:00:00, one second later. The hour from 02:00 is left out on
  // both change days: it does not exist in March and occurs twice in October.
  const QStringList locals = {"2026-01-15 12:00:00", "2026-03-29 01:59:59", "2026-03-29 03:00:00",
                              "2026-07-15 23:30:00", "2026-10-25 01:59:59", "2026-10-25 03:00:00",
                              "2026-12-31 23:59:59"};
  QByteArray expected;
  // With -c, sys.argv[0] is the option itself, so the script reads the clock readings from index 1
  // and prints one line for each.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             QStringList{QStringLiteral("-c"),
                              QStringLiteral("import sys, datetime, zoneinfo\n"
                                             "z = zoneinfo.ZoneInfo('Europe/Berlin')\n"
                                             "for a in sys.argv[1:]:\n"
                                             "  t = datetime.datetime.strptime(a, '%Y-%m-%d %H:%M:%S')\n"
                                             "  print(t.replace(tzinfo=z).astimezone(datetime.timezone.utc)"
                                             ".strftime('%Y-%m-%d %H:%M:%S'))\n")}
                                 << locals,
                             &expected),
            0);
  const QList<QByteArray> utc = expected.trimmed().split('\n');
  ASSERT_EQ(utc.size(), locals.size());

  // A null result means TZ was unset, which differs from set but empty; the restore at the end
  // relies on this.
  const QByteArray oldTz = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  // Makes the C library take up the changed TZ; needed again after the restore.
  tzset();
  for (int i = 0; i < locals.size(); ++i) {
    const QDateTime local = QDateTime::fromString(locals[i], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(TAudioScrobblerCache::FormatTimeStamp(local), QString::fromLatin1(utc[i])) << locals[i].toStdString();
  }
  // A play at "now": the current moment in UTC.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  const QDateTime now = QDateTime::fromString(TAudioScrobblerCache::FormatTimeStamp({}),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Relabels the parsed reading as UTC without shifting it; otherwise it would be compared as
  // Berlin time.
  QDateTime nowUtc = now;
  nowUtc.setTimeZone(QTimeZone::utc());
  EXPECT_GE(nowUtc, before);
  EXPECT_LE(nowUtc, QDateTime::currentDateTimeUtc());
  if (oldTz.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", oldTz);
  tzset();
}

} // namespace
} // namespace tavrin
