// A library file against the tracks on an iPod: the match's rules as a table (length within 1.5 s, the remix in the
// title, letter case, track number and count), the first match in device order as a walk over the whole list
// finds it, the lines logged without a match, and the involved-playlists text read by xmllint.
#include "services/devices/ipod/IPodSyncMatch.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TIPodTrack Track(int AID, QString AArtist, QString AAlbum, QString ATitle, int ANumber, int ATotal, int ALength)
{
  TIPodTrack t;
  t.ID = AID;
  t.Artist = std::move(AArtist);
  t.Album = std::move(AAlbum);
  t.Title = std::move(ATitle);
  t.TrackNumber = ANumber;
  t.TotalTracks = ATotal;
  t.Length = ALength;
  return t;
}

TIpodMatchTags Tags(QString AArtist, QString AAlbum, QString ATitle, QString ARemix, int ANumber, int ATotal,
                    int ASeconds)
{
  return {std::move(AArtist), std::move(AAlbum), std::move(ATitle), std::move(ARemix), ANumber, ATotal, ASeconds};
}

} // namespace

TEST(IPodSyncMatch, TakesTheFirstTrackThatAgreesOnEveryField)
{
  QList<TIPodTrack> device = {
      Track(1, QStringLiteral("Band"), QStringLiteral("Album"), QStringLiteral("Song"), 3, 12, 178800),
      Track(2, QStringLiteral("Band"), QStringLiteral("Album"), QStringLiteral("Song (Club Mix)"), 4, 12, 200000),
      Track(3, QStringLiteral("Band"), QStringLiteral("Album"), QStringLiteral("Song"), 3, 12, 180000),
      Track(4, QStringLiteral("Other"), QStringLiteral("Album"), QStringLiteral("Zero"), 0, 0, 60000),
  };
  struct TCase
  {
    const char *What;
    TIpodMatchTags Tags;
    int ID;  // 0: none
  };
  const QList<TCase> cases = {
      {"1.2 s longer than the first", Tags("Band", "Album", "Song", {}, 3, 12, 180), 1},
      {"1.5 s longer than the first: the third", Tags("Band", "Album", "Song", {}, 3, 12, 181), 3},
      {"2.5 s off both", Tags("Band", "Album", "Song", {}, 3, 12, 183), 0},
      {"letter case", Tags("BAND", "album", "sOnG", {}, 3, 12, 180), 1},
      {"remix in the title", Tags("Band", "Album", "Song", "Club Mix", 4, 12, 200), 2},
      {"remix against the plain title", Tags("Band", "Album", "Song", "Club Mix", 3, 12, 180), 0},
      {"plain title against the remixed one", Tags("Band", "Album", "Song", {}, 4, 12, 200), 0},
      {"another total", Tags("Band", "Album", "Song", {}, 3, 11, 180), 0},
      {"negative numbers read as 0", Tags("Other", "Album", "Zero", {}, -1, -1, 60), 4},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    for (TIPodTrack &t : device)
      t.IncludedInSync = false;
    TIpodTrackIndex index(device);
    const TIPodTrack *found = index.MatchIpodTrack(c.Tags);
    EXPECT_EQ(found ? found->ID : 0, c.ID);
    for (const TIPodTrack &t : device)
      EXPECT_EQ(t.IncludedInSync, t.ID == c.ID);
  }
}

TEST(IPodSyncMatch, LogsWhyNotAgainstTheLastTrackAndAllZeroWithoutTracks)
{
  QList<TIPodTrack> none;
  QStringList log;
  TIpodTrackIndex empty(none);
  EXPECT_EQ(empty.MatchIpodTrack(Tags("Band", "Album", "Song", "Live", 3, 12, 180), &log), nullptr);
  EXPECT_EQ(log, QStringList({"No match", "Artist: Band", "Album: Album", "Title: Song (Live)", "Track: 0/0",
                              "Length: 0", "ArtistMatch: 0", "AlbumMatch: 0", "TitleMatch: 0", "TrackNumberMatch: 0",
                              "LengthMatch: 0"}));

  QList<TIPodTrack> device = {Track(9, "band", "Other", "Song", 3, 12, 180000)};
  TIpodTrackIndex index(device);
  log.clear();
  EXPECT_EQ(index.MatchIpodTrack(Tags("Band", "Album", "Song", {}, 3, 12, 181), &log), nullptr);
  EXPECT_EQ(log, QStringList({"No match", "Artist: Band", "Album: Album", "Title: Song", "Track: 3/12",
                              "Length: 181000", "ArtistMatch: -1", "AlbumMatch: 0", "TitleMatch: -1",
                              "TrackNumberMatch: -1", "LengthMatch: -1"}));
}

// The index finds what a walk over the whole list finds first, on a device with many equal keys.
TEST(IPodSyncMatch, FindsWhatAWalkOverTheListFindsFirst)
{
  QRandomGenerator random(79);
  const QStringList words = {"a", "B", "c", "Rock & Roll", "é"};
  auto word = [&] { return words[random.bounded(int(words.size()))]; };
  QList<TIPodTrack> device;
  for (int i = 0; i < 3000; ++i)
    device.append(Track(i + 1, word(), word(), word(), random.bounded(3), 2, 1000 * random.bounded(4) + random.bounded(1600)));
  TIpodTrackIndex index(device);
  int found = 0;
  for (int n = 0; n < 2000; ++n) {
    const TIpodMatchTags tags = Tags(word().toUpper(), word(), word(), {}, random.bounded(3), 2, random.bounded(4));
    int walked = 0;
    for (const TIPodTrack &t : device)
      if (t.Artist.compare(tags.Artist, Qt::CaseInsensitive) == 0 && t.Album.compare(tags.Album, Qt::CaseInsensitive) == 0 &&
          t.Title.compare(tags.Title, Qt::CaseInsensitive) == 0 && t.TrackNumber == tags.TrackNumber &&
          t.TotalTracks == tags.TotalTracks && std::abs(tags.DurationSeconds * 1000 - t.Length) < 1500) {
        walked = t.ID;
        break;
      }
    const TIPodTrack *match = index.MatchIpodTrack(tags);
    ASSERT_EQ(match ? match->ID : 0, walked) << n;
    found += walked != 0;
  }
  EXPECT_GT(found, 100);
}

TEST(IPodSyncMatch, NamesTheInvolvedPlaylistsEscaped)
{
  const QList<TDeviceItem> items = {
      {dstPlaylist, 4, QStringLiteral("Rock & Roll"), {}},
      {dstFolder, 0, QStringLiteral("/music"), {}},
      {dstSmartPlaylist, 0, QStringLiteral("/lists/best.xml"), QStringLiteral("Best \"of\" <all>")},
      {dstActivePlaylist, 0, {}, {}},
      {dstFile, 0, QStringLiteral("/music/a.mp3"), {}},
  };
  const QString text = InvolvedPlaylistsText(items);
  EXPECT_TRUE(text.startsWith(QStringLiteral("<playlists>\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("</playlists>")));
  if (!HaveProgram(QStringLiteral("xmllint")))
    GTEST_SKIP() << "no xmllint";
  const QString file = MakeTempDir(QStringLiteral("involved")) + QStringLiteral("/playlists.xml");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.toUtf8());
  out.close();
  QByteArray names;
  ASSERT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                                   QStringLiteral("//playlist/@name"), file},
                       &names),
            0);
  EXPECT_EQ(QString::fromUtf8(names).trimmed(),
            QStringLiteral("name=\"Rock &amp; Roll\"\n name=\"Best &quot;of&quot; &lt;all&gt;\"\n name=\"Active Playlist\""));
}
