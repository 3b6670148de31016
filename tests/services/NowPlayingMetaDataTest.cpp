// The now-playing texts as tables, and the snapshot of a file tagged by ffmpeg read back through the tag library.
#include "common/AudioFixtures.h"
#include "common/TestSupport.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "services/player/MetaDataCacheThread.h"
#include "services/player/NowPlayingMetaDataManager.h"

#include <gtest/gtest.h>


namespace tavrin {
namespace {

// Builds snapshots of a playing track and checks the texts the now-playing manager makes of them,
// then checks the snapshot the loader thread reads from a real file. The manager is one shared
// object: Apply stores a snapshot, and the text methods read what was stored last, so a changed
// snapshot shows nothing until it is applied again. Queue position and stream details come from a
// separate context passed to the call. TearDown clears the manager so that one test's track does
// not reach the next.
class NowPlayingMetaDataTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TRegTavrin::EnsureDataFiles();
    // The global object outlives a suite, so it is made only when nothing in this process has made
    // it yet.
    if (!Glo())
      CreateGlo();
    // The popularity and quality names come from the language file.
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  }
  void TearDown() override { TNowPlayingMetaDataManager::GetInstance().Clear(); }
};

// The base row of the tables. Years, track numbers, subtitle and remix keep their defaults, which
// is why the plain row expects no year and an empty track text.
TNowPlayingMetaData Track()
{
  TNowPlayingMetaData d;
  d.ActiveFile = QStringLiteral("/music/a/01 Song.flac");
  d.Empty = false;
  d.Artist = QStringLiteral("Artist");
  d.Title = QStringLiteral("Song");
  d.Album = QStringLiteral("Album");
  d.Genre = QStringLiteral("Rock");
  d.Bitrate = 900;
  d.Format = QStringLiteral("FLAC");
  d.Popularity = TNowPlayingMetaDataManager::GetInstance().Data().Popularity;
  return d;
}

TEST_F(NowPlayingMetaDataTest, TextsOfTheTitleInfoAndTrackLines)
{
  TNowPlayingMetaDataManager &m = TNowPlayingMetaDataManager::GetInstance();
  // Captures the text that rating 0 gives; BottomLine leaves popularity out for it, and the later
  // check with 255 compares against it.
  m.UpdateObscure(0);
  const QString noPopularity = m.Data().Popularity;
  TNowPlayingContext queue;
  // The index counts from 0, so 2 of 7 entries is shown as "3/7.".
  queue.ActiveIndex = 2;
  queue.EntryCount = 7;

  struct Case
  {
    const char *Name;
    std::function<void(TNowPlayingMetaData &)> Change;
    const char *Top, *Title, *Track;
  };
  const Case cases[] = {
      {"plain", [](TNowPlayingMetaData &) {}, "3/7. Artist - Song from Album", "Artist - Song", ""},
      {"empty artist and title",
       [](TNowPlayingMetaData &d) {
         d.Artist.clear();
         d.Title.clear();
       },
       "3/7. 01 Song.flac", "Unknown Artist - Unknown Title", ""},
      {"no title, an artist", [](TNowPlayingMetaData &d) { d.Title.clear(); }, "3/7. Artist - 01 Song.flac",
       "Artist - Unknown Title", ""},
      {"subtitle, remix, recording year only",
       [](TNowPlayingMetaData &d) {
         // The top line puts a blank before the bracketed subtitle and the title text does not;
         // remix and year appear in the top line alone.
         d.Subtitle = QStringLiteral("Live");
         d.Remix = QStringLiteral("Edit");
         d.ReleaseYear = 0;
         d.RecordingYear = 1999;
         d.CurrentTrack = 3;
       },
       "3/7. Artist - Song [Live] (Edit) (1999) from Album", "Artist - Song[Live]", "3"},
      {"both years 0, album subtitle, track of 12",
       [](TNowPlayingMetaData &d) {
         d.ReleaseYear = 0;
         d.RecordingYear = 0;
         d.AlbumSubtitle = QStringLiteral("Deluxe");
         d.CurrentTrack = 3;
         // A total turns "3" of the row before into "3/12".
         d.TotalTrack = 12;
       },
       "3/7. Artist - Song from Album [Deluxe]", "Artist - Song", "3/12"},
      {"release year wins, no album, track 0",
       [](TNowPlayingMetaData &d) {
         d.ReleaseYear = 2001;
         d.RecordingYear = 1999;
         d.Album.clear();
         // Track 0 means no number, so the total of 12 is not shown either.
         d.CurrentTrack = 0;
         d.TotalTrack = 12;
       },
       "3/7. Artist - Song (2001) from Unknown Album", "Artist - Song", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row changes a fresh copy, so no change carries over to the next row.
    TNowPlayingMetaData d = Track();
    d.Popularity = noPopularity;
    c.Change(d);
    m.Apply(d);
    EXPECT_EQ(m.TopLine(queue), QString::fromUtf8(c.Top));
    EXPECT_EQ(m.TitleString(), QString::fromUtf8(c.Title));
    EXPECT_EQ(m.TrackString(), QString::fromUtf8(c.Track));
  }

  // The info line: genre (or its stand-in), bit rate and kind, quality before the format, popularity when set.
  TNowPlayingMetaData d = Track();
  d.Popularity = noPopularity;
  m.Apply(d);
  EXPECT_EQ(m.BottomLine(queue), "Rock - 900 kbps (CBR), FLAC");
  d.Genre.clear();
  d.IsVBR = true;
  d.Quality = QStringLiteral("Good");
  // BottomLine reads the applied snapshot, not d, so the changes need this second Apply.
  m.Apply(d);
  EXPECT_EQ(m.BottomLine(queue), "<Unknown Genre> - 900 kbps (VBR), Good, FLAC");
  // Changes the popularity inside the manager's own data; no Apply is needed for the line to show
  // it.
  m.UpdateObscure(255);
  EXPECT_NE(m.Data().Popularity, noPopularity);
  EXPECT_TRUE(m.BottomLine(queue).endsWith(QStringLiteral(" Popularity: ") + m.Data().Popularity))
      << m.BottomLine(queue).toStdString();

  // A stream shows the announced title and the address.
  TNowPlayingContext stream = queue;
  // The track applied before is still in the manager, yet the stream's own title and address take
  // its place; the queue position stays.
  stream.NetStream = true;
  stream.StreamMetaData = QStringLiteral("Band - Tune");
  stream.StreamAddress = QStringLiteral("http://127.0.0.1/radio");
  EXPECT_EQ(m.TopLine(stream), "3/7. Band - Tune");
  EXPECT_EQ(m.BottomLine(stream), "Stream: http://127.0.0.1/radio");

  // The stream-title format and the Last.fm title.
  d = Track();
  // The blanks around the remix survive in the stream title, "( Dub )", but are trimmed for
  // Last.fm, "(Dub)".
  d.Remix = QStringLiteral(" Dub ");
  d.ReleaseYear = 0;
  d.RecordingYear = 1987;
  m.Apply(d);
  EXPECT_EQ(m.SHOUTCastTitle(queue, QString()), "Artist - Song");
  EXPECT_EQ(m.SHOUTCastTitle(queue, QStringLiteral("%position. %artist - %title (%remix) %year %album %genre")),
            "3. Artist - Song ( Dub ) 1987 Album Rock");
  EXPECT_EQ(m.LastFMTitle(), "Song (Dub)");
}

TEST_F(NowPlayingMetaDataTest, TheLoaderThreadReadsAFileTaggedByFfmpegAndAStreamWithoutTouchingTheDisc)
{
  const QString dir = test::MakeTempDir(QStringLiteral("meta"));
  const QString file = dir + QStringLiteral("/tagged.flac");
  // An empty text from RunTool is what counts as success here. The tone's length, channels and
  // rate are the values checked below.
  ASSERT_EQ(test::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                                     "-ac", "2", "-ar", "44100", "-c:a", "flac", "-metadata", "artist=Ärtist & Co",
                                     "-metadata", "title=Tïtle", "-metadata", "album=Albüm", "-metadata",
                                     "genre=Jazz", "-metadata", "date=2004", "-metadata", "track=3/12", file}),
            QString());
  const std::pair<QString, bool> inputs[] = {{file, false},
                                             {QStringLiteral("http://127.0.0.1:9/stream"), true},
                                             {dir + QStringLiteral("/missing.flac"), false}};
  for (const auto &[name, stream] : inputs) {
    SCOPED_TRACE(name.toStdString());
    TMetaDataCacheThread thread(name);
    thread.start();
    // Waited for by the thread itself: a signal spy would record the finished signal on the loader's own thread.
    ASSERT_TRUE(thread.wait(QDeadlineTimer(10000)));
    // Holds for the tagged file too: the thread is given just a name, and its result carries no
    // library id.
    EXPECT_EQ(thread.AlbumID(), -1);
    EXPECT_EQ(thread.MetaData().DatabaseID, -1);
    // The name is filled in even when nothing could be read, so the snapshot still tells which
    // input it belongs to.
    EXPECT_EQ(thread.MetaData().ActiveFile, name);
    if (name != file) {
      EXPECT_TRUE(thread.MetaData().Empty);
      EXPECT_TRUE(thread.MetaData().Title.isEmpty());
      continue;
    }
    const TNowPlayingMetaData &d = thread.MetaData();
    EXPECT_FALSE(d.Empty);
    EXPECT_EQ(d.Artist, QStringLiteral("Ärtist & Co"));
    EXPECT_EQ(d.Title, QStringLiteral("Tïtle"));
    EXPECT_EQ(d.Album, QStringLiteral("Albüm"));
    EXPECT_EQ(d.Genre, "Jazz");
    // A Vorbis comment's DATE is the recording date; the file's only date, it stands for the release year too.
    EXPECT_EQ(d.RecordingYear, 2004);
    EXPECT_EQ(d.ReleaseYear, 2004);
    EXPECT_EQ(d.CurrentTrack, 3);
    EXPECT_EQ(d.TotalTrack, 12);
    EXPECT_EQ(d.Frequency, 44100);
    EXPECT_EQ(d.Channels, 2);
    EXPECT_EQ(d.Duration, 3u);
    // Carries the thread's result on to the manager, so the texts are also checked with tags from
    // a real file.
    TNowPlayingMetaDataManager::GetInstance().Apply(d);
    EXPECT_EQ(TNowPlayingMetaDataManager::GetInstance().TrackString(), "3/12");
    TNowPlayingContext first;
    first.ActiveIndex = 0;
    first.EntryCount = 1;
    EXPECT_EQ(TNowPlayingMetaDataManager::GetInstance().TopLine(first),
              QStringLiteral("1/1. Ärtist & Co - Tïtle (2004) from Albüm"));
  }
}

} // namespace
} // namespace tavrin
