#include "core/helpers/KVXTrack.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

TEST(KVXTrack, OptimalValuesFallBackOnlyWhenEmpty)
{
  TKVXTrack track;
  track.SetArtist(u"Artist"_qs);
  track.SetTitle(u"Title"_qs);
  track.SetAlbum(u"Album"_qs);
  EXPECT_EQ(track.OptimalAlbumArtist(), u"Artist"_qs);
  EXPECT_EQ(track.OptimalArtistSortOrder(), u"Artist"_qs);
  EXPECT_EQ(track.OptimalTitleSortOrder(), u"Title"_qs);
  EXPECT_EQ(track.OptimalAlbumSortOrder(), u"Album"_qs);
  track.SetAlbumArtist(u"Various"_qs);
  track.SetArtistSortOrder(u" "_qs); // one blank is not empty
  track.SetTitleSortOrder(u"T, The"_qs);
  track.SetAlbumSortOrder(u"A, The"_qs);
  EXPECT_EQ(track.OptimalAlbumArtist(), u"Various"_qs);
  EXPECT_EQ(track.OptimalArtistSortOrder(), u" "_qs);
  EXPECT_EQ(track.OptimalTitleSortOrder(), u"T, The"_qs);
  EXPECT_EQ(track.OptimalAlbumSortOrder(), u"A, The"_qs);
  track.SetAlbumArtist(QString());
  EXPECT_EQ(track.OptimalAlbumArtist(), u"Artist"_qs) << "a text emptied again falls back again";
}

TEST(KVXTrack, CloneCopiesEveryField)
{
  TKVXTrack source;
  source.SetLibraryName(u"Lib"_qs);
  source.Size = int64_t(6) << 30;
  source.FileFormat = aftFLAC;
  source.ItemType = ditFLAC;
  source.SetLastPlayed(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  source.SetPlayed(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5)));
  source.SetiAddedDate(QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5)));
  source.TrackGain = -6.25;
  source.AlbumGain = 1.5;
  source.ReleaseType = rtEP;
  source.Quality = tqExcellent;
  source.Rating = 204;
  source.SetCustom5(u"c5"_qs);
  source.Setpuid(u"{puid}"_qs);
  source.HasLyrics = true;
  TKVXTrack copy;
  copy.Clone(source);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.LastPlayed().toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(copy.ReleaseType, rtEP);
  EXPECT_EQ(copy.Size, int64_t(6) << 30);
  source.SetCustom5(u"changed"_qs); // texts are copied by value
  EXPECT_EQ(copy.Custom5(), u"c5"_qs);
  EXPECT_NE(copy, source);
}

// Every text field holds its own value, whether kept in the record or in the list out of it, set in any order and
// set again, emptied or left alone; an empty text and one never set are the same.
TEST(KVXTrack, EveryTextFieldKeepsItsOwnValue)
{
  TKVXTrack track;
  EXPECT_FALSE(track.Texts()) << "no pool until a text is set";
  track.SetStudio(QString());
  EXPECT_FALSE(track.Texts()) << "an empty text needs no pool";
  std::vector<int> order(kKVXTrackTexts);
  for (int i = 0; i < kKVXTrackTexts; ++i)
    order[size_t(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  const auto valueOf = [](int AField, int ARound) { return QStringLiteral("field %1 round %2").arg(AField).arg(ARound); };
  for (const int f : order)
    track.SetText(TKVXTrackText(f), valueOf(f, 1));
  for (int f = 0; f < kKVXTrackTexts; ++f)
    EXPECT_EQ(track.Text(TKVXTrackText(f)), valueOf(f, 1)) << f;
  // Every third emptied, every other third set again.
  for (const int f : order) {
    if (f % 3 == 0)
      track.SetText(TKVXTrackText(f), QString());
    else if (f % 3 == 1)
      track.SetText(TKVXTrackText(f), valueOf(f, 2));
  }
  for (int f = 0; f < kKVXTrackTexts; ++f) {
    const QString expected = f % 3 == 0 ? QString() : valueOf(f, f % 3 == 1 ? 2 : 1);
    EXPECT_EQ(track.Text(TKVXTrackText(f)), expected) << f;
    EXPECT_EQ(track.HasText(TKVXTrackText(f)), f % 3 != 0) << f;
  }
  EXPECT_EQ(track.Publisher(), track.Text(TKVXTrackText::Publisher));
  // Empty and missing: the same text, the same record.
  TKVXTrack a, b;
  a.SetComposer(u"x"_qs);
  a.SetComposer(u""_qs);
  a.SetArtist(u""_qs);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.Composer().isEmpty());
  EXPECT_TRUE(a.Utf8(TKVXTrackText::Artist).isEmpty());
}

// Texts outside ASCII and of every size keep their bytes: lengths around the one-, two- and three-byte length
// prefixes, and a text larger than a block of the pool, between small ones.
TEST(KVXTrack, LongAndNonAsciiTextsComeBackAsTheyWere)
{
  TKVXTrack track;
  const QString mixed = QString::fromUtf8("Bj\xC3\xB6rk \xE6\x9D\xB1\xE4\xBA\xAC \xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C "
                                          "\xF0\x9F\x8E\xB5 caf\xC3\xA9");
  track.SetArtist(mixed);
  EXPECT_EQ(track.Artist(), mixed);
  EXPECT_EQ(track.Utf8(TKVXTrackText::Artist), mixed.toUtf8());
  for (const int size : {1, 126, 127, 128, 129, 16383, 16384, 65530, 65536, 70000, 300000}) {
    SCOPED_TRACE(size);
    const QString text = QString(size - 1, QLatin1Char('a')) + QChar(0x00E9);
    track.SetComment(text);
    track.SetConductor(text);
    track.SetGenre(u"Jazz"_qs);
    EXPECT_EQ(track.Comment(), text);
    EXPECT_EQ(track.Conductor(), text);
    EXPECT_EQ(track.Genre(), u"Jazz"_qs);
    EXPECT_EQ(track.Artist(), mixed) << "an earlier text stays where it was";
  }
  // A NUL is a byte like any other.
  track.SetUtf8(TKVXTrackText::Title, QByteArrayView("a\0b", 3));
  EXPECT_EQ(track.Utf8(TKVXTrackText::Title).size(), 3);
  EXPECT_EQ(track.Title(), QString::fromUtf8("a\0b", 3));
}

// 64-bit sizes, gains, dates (with milliseconds, before 1970 and before the Julian day 0, and from UTC) and the
// enumerations held in a byte keep their values.
TEST(KVXTrack, NumbersAndDatesKeepTheirValues)
{
  TKVXTrack track;
  for (const int64_t size : {int64_t(0), int64_t(4294967296), int64_t(6) << 30, std::numeric_limits<int64_t>::max()}) {
    track.Size = size;
    EXPECT_EQ(TKVXTrack(track).Size, size);
  }
  track.ItemType = ditWAVEPack;
  track.FileFormat = aftWavePack;
  track.ReleaseType = rtEP;
  track.Quality = tqExcellent;
  EXPECT_EQ(track.ItemType, ditWAVEPack);
  EXPECT_EQ(track.FileFormat, aftWavePack);
  const QDateTime dates[] = {
      QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123)),
      QDateTime(QDate(1955, 12, 31), QTime(23, 59, 59)),
      QDateTime(QDate(-5000, 3, 1), QTime(12, 0)),
  };
  for (const QDateTime &d : dates) {
    track.SetLastPlayed(d);
    EXPECT_EQ(track.LastPlayed().toDateTime(), d);
    EXPECT_EQ(track.LastPlayed().date(), d.date());
    EXPECT_TRUE(track.LastPlayed().isValid());
  }
  const QDateTime utc(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
  track.SetPlayed(utc);
  EXPECT_EQ(track.Played().toDateTime().toUTC(), utc) << "the same instant, in local time";
  track.SetPlayed(QDateTime());
  EXPECT_FALSE(track.Played().isValid());
  EXPECT_FALSE(track.Played().toDateTime().isValid());
  // The dates share the list of seldom-set values with the texts: set and cleared, they leave the others alone.
  track.SetRemix(u"Remix"_qs);
  track.SetiAddedDate(dates[0]);
  track.SetPlayed(dates[1]);
  track.Setpuid(u"puid"_qs);
  track.SetPlayed(QDateTime());
  EXPECT_EQ(track.iAddedDate().toDateTime(), dates[0]);
  EXPECT_EQ(track.LastPlayed().toDateTime(), dates[2]);
  EXPECT_FALSE(track.Played().isValid());
  EXPECT_EQ(track.Remix(), u"Remix"_qs);
  EXPECT_EQ(track.puid(), u"puid"_qs);
  TKVXTrack other(track);
  other.SetiAddedDate(dates[1]);
  EXPECT_NE(other, track);
  EXPECT_EQ(track.iAddedDate().toDateTime(), dates[0]);
  EXPECT_FALSE(TKVXDateTime::FromParts(2023, 2, 29, 0, 0, 0).isValid());
  EXPECT_FALSE(TKVXDateTime::FromParts(2024, 1, 1, 24, 0, 0).isValid());
  EXPECT_EQ(TKVXDateTime::FromParts(2024, 2, 29, 1, 2, 3).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3)));
}

// A cached track is changed by changing a copy: the copy shares the pool (nothing copied), the track read before
// keeps its values, and the pool holds one copy of a text however often it is set.
TEST(KVXTrack, ACopyChangesAloneAndSharesItsPool)
{
  TKVXTrack cached;
  cached.SetPath(u"/music/a"_qs);
  cached.SetRemix(u"Club mix"_qs);
  cached.SetTitle(u"Song"_qs);
  TKVXTrack copy(cached);
  EXPECT_EQ(copy.Texts(), cached.Texts());
  copy.SetPath(u"/music/b"_qs);
  copy.SetRemix(QString());
  copy.SetMood(u"Calm"_qs);
  EXPECT_EQ(cached.Path(), u"/music/a"_qs);
  EXPECT_EQ(cached.Remix(), u"Club mix"_qs);
  EXPECT_TRUE(cached.Mood().isEmpty());
  EXPECT_EQ(copy.Path(), u"/music/b"_qs);
  EXPECT_TRUE(copy.Remix().isEmpty());
  EXPECT_EQ(copy.Mood(), u"Calm"_qs);
  EXPECT_EQ(copy.Title(), u"Song"_qs);
  EXPECT_EQ(copy.Texts(), cached.Texts());

  const size_t held = cached.Texts()->HeldBytes();
  for (int i = 0; i < 1000; ++i)
    copy.SetPath(u"/music/a"_qs);
  EXPECT_EQ(cached.Texts()->HeldBytes(), held) << "a text set again is the one the pool holds";
  EXPECT_EQ(copy.Utf8(TKVXTrackText::Path).data(), cached.Utf8(TKVXTrackText::Path).data());

  // Equal texts in two pools are equal.
  TKVXTrack other;
  other.SetPath(u"/music/a"_qs);
  other.SetRemix(u"Club mix"_qs);
  other.SetTitle(u"Song"_qs);
  EXPECT_NE(other.Texts(), cached.Texts());
  EXPECT_EQ(other, cached);
}

// What a load does: the texts of many tracks filled in one go each, repeated ones held once, a track's own ones
// apart, texts copied from a track of another pool; tracks of one pool read while others are filled.
TEST(KVXTrack, FillersShareRepeatedTextsAcrossTracksAndThreads)
{
  const TKVXTrackTextsRef pool = TKVXTrackTextsRef::Create();
  TKVXTrack parent;
  parent.SetProfileName(u"LAME"_qs);
  constexpr int kThreads = 4, kTracks = 2000;
  std::vector<std::vector<TKVXTrack>> tracks(kThreads, std::vector<TKVXTrack>(kTracks));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kTracks; ++i) {
        TKVXTrack &track = tracks[size_t(t)][size_t(i)];
        TKVXTrack::TFiller filler(track, pool);
        filler.Shared(TKVXTrackText::Artist, QByteArray("Artist ") + QByteArray::number(i % 10));
        filler.Shared(TKVXTrackText::Composer, QByteArray("Composer ") + QByteArray::number(i % 3));
        filler.Unique(TKVXTrackText::Title, QByteArray("Title ") + QByteArray::number(i));
        filler.Unique(TKVXTrackText::ISRC, i % 2 ? QByteArray("ISRC") + QByteArray::number(i) : QByteArray());
        filler.Copy(TKVXTrackText::ProfileName, parent);
        filler.Finish();
        // A track filled before reads the same while the other threads make the pool grow.
        if (i > 0) {
          EXPECT_EQ(tracks[size_t(t)][size_t(i - 1)].Artist(), QStringLiteral("Artist %1").arg((i - 1) % 10));
        }
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kTracks; ++i) {
      const TKVXTrack &track = tracks[size_t(t)][size_t(i)];
      ASSERT_EQ(track.Artist(), QStringLiteral("Artist %1").arg(i % 10));
      ASSERT_EQ(track.Composer(), QStringLiteral("Composer %1").arg(i % 3));
      ASSERT_EQ(track.Title(), QStringLiteral("Title %1").arg(i));
      ASSERT_EQ(track.ISRC(), i % 2 ? QStringLiteral("ISRC%1").arg(i) : QString());
      ASSERT_EQ(track.ProfileName(), u"LAME"_qs);
      ASSERT_EQ(track.Utf8(TKVXTrackText::Artist).data(), tracks[0][size_t(i % 10)].Utf8(TKVXTrackText::Artist).data());
    }
  }
  EXPECT_NE(tracks[0][1].Utf8(TKVXTrackText::Title).data(), tracks[1][1].Utf8(TKVXTrackText::Title).data());
  // The titles, ISRCs and their lists are each track's own; the rest is a few hundred bytes.
  EXPECT_LT(pool->HeldBytes(), size_t(kThreads) * kTracks * 40);
}

// A load's pool grows past its first megabyte into blocks cut from larger chunks: every text, shared or not, of
// every size up to one larger than a block, reads back as it went in, and the pool holds little more than them.
TEST(KVXTrack, APoolOfManyMegabytesKeepsEveryText)
{
  TKVXTrackTexts texts;
  std::mt19937 random(7);
  std::vector<std::pair<uint32_t, QByteArray>> added;
  size_t bytes = 0;
  {
    TKVXTrackTexts::TWriter writer(texts);
    for (int i = 0; i < 150000; ++i) {
      QByteArray text = QByteArray::number(i) + QByteArray(int(random() % 60), char('a' + i % 26));
      if (i % 20000 == 7)
        text += QByteArray(70000, 'x');  // a block of its own
      const bool shared = i % 3 == 0;
      const uint32_t id = shared ? writer.Shared(text) : writer.Add(text);
      if (shared) {
        ASSERT_EQ(writer.Shared(text), id);
      }
      bytes += size_t(text.size());
      added.emplace_back(id, std::move(text));
    }
  }
  ASSERT_GT(bytes, size_t(4) << 20);
  for (const auto &[id, text] : added)
    ASSERT_EQ(texts.Utf8(id), text) << id;
  EXPECT_LT(texts.HeldBytes(), bytes * 3 / 2 + (size_t(2) << 20));
}

} // namespace
} // namespace tavrin
