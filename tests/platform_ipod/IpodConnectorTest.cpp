// The iPod layer over libgpod on fake iPods made by libgpod itself; everything written is read back by the checker
// program (libgpod alone): the device description, the add results, the track properties as stored, the ids across
// a write and a fresh read, playlists and their order, artwork, deletion, the lists made on the go, copying out.
#include "platform/ipod/IpodConnector.h"

#include "common/FakeIpod.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace tavrin;
using namespace tavrin::ipod;
using namespace tavrin::test;

namespace {

// Each test runs on its own fake iPod, mounted at Root, with a second volume, Music, that holds
// only source files. The iPod is therefore device 0 in every call below. The connector's volume
// callback refers to this fixture, so a connector must not outlive it.
struct TIpodFixture : ::testing::Test
{
  QString Root;
  // Read each time the volume list is asked for, so a test that changes it must open a new
  // connector to see the effect.
  QString Label = QStringLiteral("MY IPOD");
  std::unique_ptr<TIpodConnector> Connector;
  QString Music;
  // Numbers the source files of Add, so no two calls share one mp3 even when their records look
  // alike.
  int FAdded = 0;

  // The count of 1 proves that the music folder, listed first, was passed over and took no index.
  // A fatal failure here keeps the test body from running, so the tests may use device 0 without
  // asking again.
  void SetUp() override
  {
    Root = MakeFakeIpod();
    ASSERT_FALSE(Root.isEmpty());
    Music = MakeTempDir(QStringLiteral("music"));
    Connector = Open();
    ASSERT_EQ(Connector->DeviceCount(), 1);
  }

  // Builds a connector that has already looked at the volumes. Assigned to Connector, it takes the
  // place of the old one, and so what a test reads afterwards comes from the device's files and
  // not from the memory of the connector that wrote them.
  std::unique_ptr<TIpodConnector> Open()
  {
    auto connector = std::make_unique<TIpodConnector>([this] {
      return QList<TMountedVolume>{{Music, {}}, {Root, Label}};  // the music folder holds no iPod
    });
    connector->Refresh();
    return connector;
  }

  QString Mp3(const QString &AName)
  {
    const QString file = Music + u'/' + AName + QStringLiteral(".mp3");
    EXPECT_TRUE(MakeSilentMp3(file));
    return file;
  }

  // Records made here differ in title and number only. Artist, album and length stay equal, so it
  // is the title that keeps two of them from being taken for the same track. The length is stored
  // as given and is not measured from the silent mp3.
  static TIpodTrackRecord Track(const QString &ATitle, int ANumber = 1)
  {
    TIpodTrackRecord r;
    r.Artist = QStringLiteral("Band");
    r.Album = QStringLiteral("Album");
    r.Title = ATitle;
    r.TrackNumber = ANumber;
    r.Length = 300;
    return r;
  }

  // Returns the id the new track has now; the next SaveChanges may give it another. With APlaylist
  // at -1 the track goes on no list but the master one. The check is an EXPECT because the fatal
  // form cannot be used in a function that returns a value.
  int Add(const QString &ATitle, int ANumber = 1, int APlaylist = -1)
  {
    EXPECT_EQ(Connector->AddTrack(0, Mp3(QStringLiteral("add%1").arg(++FAdded)), Track(ATitle, ANumber), APlaylist),
              arCopied)
        << Connector->LastError().toStdString();
    return Connector->LastAddedTrackID();
  }

  // Finds the first playlist of exactly this name, or -1. Callers look the index up again each
  // time and don't keep it, since a deletion may shift the lists behind it.
  int PlaylistIndex(const QString &AName)
  {
    for (int i = 0; i < Connector->PlaylistCount(0); ++i)
      if (Connector->GetPlaylistInfo(0, i).Name == AName)
        return i;
    return -1;
  }
};

} // namespace

TEST_F(TIpodFixture, DescribesTheMountedDeviceFromItsOwnFiles)
{
  const QString xml = Connector->DeviceDescription(0);
  // Takes the first match of name="value" and leaves entities as they are. The equals sign must
  // follow the name at once, so family does not find family-id. A missing attribute gives an empty
  // string, which toInt turns into 0.
  auto attribute = [&xml](const char *AName) {
    const QRegularExpression re(QStringLiteral("%1=\"([^\"]*)\"").arg(QLatin1String(AName)));
    return re.match(xml).captured(1);
  };
  EXPECT_EQ(attribute("drive-letter"), Root);
  EXPECT_EQ(attribute("drive-name"), Label);
  EXPECT_EQ(attribute("serial"), FakeIpodGuid);
  EXPECT_EQ(attribute("family"), QStringLiteral("Classic"));
  EXPECT_EQ(attribute("is-writable"), QStringLiteral("true"));
  const QJsonObject dump = ReadFakeIpod(Root);
  // The version and the family number are held to what the checker read from the same files, so
  // they need no constants here.
  EXPECT_EQ(attribute("db-version").toInt(), dump.value(QStringLiteral("version")).toInt());
  EXPECT_EQ(attribute("family-id").toInt(), dump.value(QStringLiteral("model")).toInt());
  EXPECT_GT(attribute("total-size").toLongLong(), 0);
  EXPECT_TRUE(Connector->CanWrite(0));
  EXPECT_TRUE(Connector->DeviceIsAlive(0));

  // Without a label the folder's name stands in; free space in MB from the probe.
  Label.clear();
  // The running connector was given the old label; a new one gets its volume list with the empty
  // label.
  Connector = Open();
  // The probe answers in bytes and the layer in whole megabytes, rounded down: 5 * 1048576 + 10 =
  // 5242890 bytes gives 5, and the odd 10 bytes are dropped.
  Connector->SetFreeSpaceProbe([](const QString &) { return std::uint64_t(5) * 1024 * 1024 + 10; });
  EXPECT_TRUE(Connector->DeviceDescription(0).contains(
      QStringLiteral("drive-name=\"%1\"").arg(QFileInfo(Root).fileName())));
  EXPECT_TRUE(Connector->DeviceDescription(0).contains(QStringLiteral("available-free-space=\"5\"")));
  EXPECT_EQ(Connector->FreeSpace(0), 5);

  // A call on a device that is not there throws and leaves the reason.
  EXPECT_THROW(Connector->DeviceDescription(1), EIpodError);
  EXPECT_FALSE(Connector->LastError().isEmpty());
  // Asking whether a device is alive is the one call here that takes an index out of range without
  // throwing; it just says no.
  EXPECT_FALSE(Connector->DeviceIsAlive(3));
}

TEST_F(TIpodFixture, AddsTracksWithTheirPropertiesAndSaysWhyNot)
{
  // The numbers all differ (4 of 12, disc 2 of 3, 128, 1999, rating 3), so two fields swapped on
  // the way to the database would show.
  TIpodTrackRecord full = Track(QStringLiteral("Song (Live)"), 4);
  full.AlbumArtist = QStringLiteral("Various");
  full.TotalTracks = 12;
  full.Bitrate = 128;
  full.Comment = QStringLiteral("a comment");
  full.Composer = QStringLiteral("Writer");
  full.CDNumber = 2;
  full.TotalCDs = 3;
  full.Genre = QStringLiteral("Rock");
  full.Year = 1999;
  full.Rating = 3;
  full.Compilation = true;
  full.HasLyrics = true;
  const QString song = Mp3(QStringLiteral("song"));

  struct TCase
  {
    const char *What;
    QString File;
    TIpodTrackRecord Track;
    std::uint64_t Free;  // 0: the file system's own
    int Result;
  };
  // The order matters: the second case is a duplicate only because the first has stored the song.
  // The third has a new title, so it cannot be taken for a duplicate, and its 100 bytes of room
  // are fewer than the file needs. The fourth has a new title too and the real free space, so only
  // the missing file can stop it.
  const QList<TCase> cases = {
      {"copied", song, full, 0, arCopied},
      {"equal artist, album, title, number and length", song, full, 0, arAlreadyThere},
      {"no room", song, Track(QStringLiteral("Other")), 100, arNoRoom},
      {"no file", Music + QStringLiteral("/missing.mp3"), Track(QStringLiteral("Missing")), 0, arFailed},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    // An empty probe brings back the file system's own answer. The last case has Free at 0, so the
    // adds after the loop see the real free space again. The lambda refers to an element of cases,
    // which lives until the end of the test.
    Connector->SetFreeSpaceProbe(c.Free ? TIpodConnector::TFreeSpaceProbe([&c](const QString &) { return c.Free; })
                                        : TIpodConnector::TFreeSpaceProbe());
    EXPECT_EQ(Connector->AddTrack(0, c.File, c.Track, -1), c.Result);
    // Every result but arCopied must leave a reason, a duplicate included.
    EXPECT_EQ(Connector->LastError().isEmpty(), c.Result == arCopied) << Connector->LastError().toStdString();
  }

  // The checker reads the files on the device, so the database has to be written first. The single
  // track it then finds shows that the three refused adds left nothing behind.
  Connector->SaveChanges(0);
  const QJsonArray tracks = ReadFakeIpod(Root).value(QStringLiteral("tracks")).toArray();
  ASSERT_EQ(tracks.size(), 1);
  const QJsonObject t = tracks[0].toObject();
  EXPECT_EQ(t.value(QStringLiteral("title")).toString(), QStringLiteral("Song (Live)"));
  EXPECT_EQ(t.value(QStringLiteral("artist")).toString(), QStringLiteral("Band"));
  EXPECT_EQ(t.value(QStringLiteral("albumartist")).toString(), QStringLiteral("Various"));
  EXPECT_EQ(t.value(QStringLiteral("composer")).toString(), QStringLiteral("Writer"));
  EXPECT_EQ(t.value(QStringLiteral("comment")).toString(), QStringLiteral("a comment"));
  EXPECT_EQ(t.value(QStringLiteral("genre")).toString(), QStringLiteral("Rock"));
  EXPECT_EQ(t.value(QStringLiteral("filetype")).toString(), QStringLiteral("MPEG audio file"));
  EXPECT_EQ(t.value(QStringLiteral("track_nr")).toInt(), 4);
  EXPECT_EQ(t.value(QStringLiteral("tracks")).toInt(), 12);
  EXPECT_EQ(t.value(QStringLiteral("cd_nr")).toInt(), 2);
  EXPECT_EQ(t.value(QStringLiteral("cds")).toInt(), 3);
  EXPECT_EQ(t.value(QStringLiteral("year")).toInt(), 1999);
  EXPECT_EQ(t.value(QStringLiteral("tracklen")).toInt(), 300);
  EXPECT_EQ(t.value(QStringLiteral("bitrate")).toInt(), 128);
  EXPECT_EQ(t.value(QStringLiteral("rating")).toInt(), 60);  // libgpod keeps 20 a star
  EXPECT_EQ(t.value(QStringLiteral("compilation")).toInt(), 1);
  EXPECT_EQ(t.value(QStringLiteral("lyrics")).toInt(), 1);
  // The record given to AddTrack had no size; the layer took it from the source file.
  EXPECT_EQ(t.value(QStringLiteral("size")).toInt(), QFileInfo(song).size());
  // The stored path starts with a slash, so it is joined to the mount point without one.
  const QString onDevice = Root + t.value(QStringLiteral("file")).toString();
  EXPECT_TRUE(onDevice.endsWith(QStringLiteral(".mp3")));
  EXPECT_EQ(QFileInfo(onDevice).size(), QFileInfo(song).size());

  // And read back through the layer, with the path relative to the mount point.
  const TIpodTrackRecord read = Connector->GetTrack(0, 0);
  EXPECT_EQ(Root + read.File, onDevice);
  // Only three fields are filled in by the layer: the path, the id and the size. Everything else
  // has to come back equal to what went in, so the whole record is compared at once and a field
  // added to it later is covered if the comparison covers it.
  TIpodTrackRecord expected = full;
  expected.File = read.File;
  expected.TrackID = read.TrackID;
  expected.FileSize = QFileInfo(song).size();
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(Connector->TrackExistsOnDevice(0, full.Title, full.Artist, full.Album, 4, 300));
  // The length has to match exactly: 301 against the stored 300 is another track.
  EXPECT_FALSE(Connector->TrackExistsOnDevice(0, full.Title, full.Artist, full.Album, 4, 301));

  // libgpod's own failure: its text reaches LastError, the track is not left behind.
  const QDir musicOnDevice(Root + QStringLiteral("/iPod_Control/Music"));
  // With the folders under Music gone, libgpod has nowhere to put the copy. The title is new and
  // the free space is real, so neither the duplicate check nor the room check can answer first.
  for (const QString &dir : musicOnDevice.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    QDir(musicOnDevice.filePath(dir)).removeRecursively();
  EXPECT_EQ(Connector->AddTrack(0, song, Track(QStringLiteral("Nowhere")), -1), arFailed);
  EXPECT_FALSE(Connector->LastError().isEmpty());
  // The count comes from the database in memory: the one track is the first song, although its
  // file went with the folders. The failed add must not raise it to 2.
  EXPECT_EQ(Connector->NumberOfTracks(0), 1);
}

// libgpod numbers the tracks afresh when it writes; the pairs that changed are reported, and they are the ids a
// fresh read of the device gives for the same tracks.
TEST_F(TIpodFixture, ReportsTheIdsAWriteChangedAsAFreshReadSeesThem)
{
  // The ids handed out before a write are provisional, but they must differ from each other at
  // once, since callers use them to name tracks.
  const int first = Add(QStringLiteral("One"));
  const int second = Add(QStringLiteral("Two"));
  const int third = Add(QStringLiteral("Three"));
  EXPECT_EQ(QSet<int>({first, second, third}).size(), 3);
  const QList<TIpodIdChange> changes = Connector->SaveChanges(0);
  EXPECT_EQ(changes.size(), 3);  // libgpod starts its numbers at its own base
  // Maps the id each track got from Add to the id it has now. It starts with every track mapped to
  // itself, so a track missing from the changes would keep its number.
  QHash<int, int> now{{first, first}, {second, second}, {third, third}};
  for (const TIpodIdChange &c : changes)
    now[c.OldID] = c.NewID;
  const QJsonObject dump = ReadFakeIpod(Root);
  EXPECT_EQ(CheckedTrack(dump, now[first]).value(QStringLiteral("title")).toString(), QStringLiteral("One"));
  EXPECT_EQ(CheckedTrack(dump, now[second]).value(QStringLiteral("title")).toString(), QStringLiteral("Two"));
  EXPECT_EQ(CheckedTrack(dump, now[third]).value(QStringLiteral("title")).toString(), QStringLiteral("Three"));
  // The remembered id of the last add follows the renumbering, so a caller may still use it after
  // a write.
  EXPECT_EQ(Connector->LastAddedTrackID(), now[third]);

  // One deleted, one added: the next write renumbers again; a fresh connector agrees.
  Connector->DeleteTracks(0, TIpodConnector::TrackListText({now[first]}), true);
  const int fourth = Add(QStringLiteral("Four"));
  now[fourth] = fourth;
  // From the second write on, the old id in a change is the current value in the map and no longer
  // its key, so the entry is searched by value. The deleted track's entry is passed over, because
  // its number no longer stands for it.
  for (const TIpodIdChange &c : Connector->SaveChanges(0))
    for (auto it = now.begin(); it != now.end(); ++it)
      if (it.value() == c.OldID && it.key() != first)
        it.value() = c.NewID;
  // The new connector has only the stored database to go by, so finding the three titles under the
  // mapped ids shows that the reported changes are the numbers really in use.
  Connector = Open();
  ASSERT_EQ(Connector->NumberOfTracks(0), 3);
  EXPECT_EQ(Connector->GetTrackByID(0, now[second]).Title, QStringLiteral("Two"));
  EXPECT_EQ(Connector->GetTrackByID(0, now[third]).Title, QStringLiteral("Three"));
  EXPECT_EQ(Connector->GetTrackByID(0, now[fourth]).Title, QStringLiteral("Four"));
}

TEST_F(TIpodFixture, KeepsPlaylistsTheirOrderAndDeletesTracksEverywhere)
{
  Connector->CreateNewPlaylist(0, QStringLiteral("Rock & Roll"));
  Connector->CreateNewPlaylist(0, QStringLiteral("Old"));
  const int rock = PlaylistIndex(QStringLiteral("Rock & Roll"));
  // Rules out both bad answers at once: -1 for a list not found and 0 for the master list.
  ASSERT_GT(rock, 0);
  const int a = Add(QStringLiteral("A"), 1, rock);
  const int b = Add(QStringLiteral("B"));
  const int c = Add(QStringLiteral("C"));
  // The list was started by the add of A with the list's index; B and C follow by the single and
  // the list form. It now reads A, B, C.
  Connector->CopyFileToPlaylist(0, rock, b);
  Connector->CopyFilesToPlaylist(0, rock, TIpodConnector::TrackListText({c}));
  EXPECT_EQ(Connector->GetPlaylistInfo(0, rock).TrackCount, 3);
  EXPECT_TRUE(Connector->GetPlaylistInfo(0, 0).IsMaster);
  EXPECT_EQ(Connector->GetTrackFromPlaylist(0, rock, 1).Title, QStringLiteral("B"));

  // The elements stand in the order A, C, B and the list in the order A, B, C, but the order
  // numbers ask for C, B, A. The result therefore cannot come from the text's order or from the
  // list left as it was.
  Connector->UpdatePlaylistOrder(0, rock, QStringLiteral("<tracks>\r\n<track id=\"%1\" order=\"2\"/>\r\n<track id=\"%2\" "
                                                         "order=\"0\"/>\r\n<track id=\"%3\" order=\"1\"/>\r\n</tracks>")
                                              .arg(a)
                                              .arg(c)
                                              .arg(b));
  Connector->ChangePlaylistName(0, PlaylistIndex(QStringLiteral("Old")), QStringLiteral("New"));
  QList<TIpodIdChange> changes = Connector->SaveChanges(0);
  // Gives the id a track has after the write that filled changes, or the same id if it was not
  // renumbered. It looks at the variable itself, so once changes is filled again, it translates
  // from the ids before that second write and no longer from the first ones.
  auto current = [&changes](int AID) {
    for (const TIpodIdChange &ch : changes)
      if (ch.OldID == AID)
        return ch.NewID;
    return AID;
  };
  QJsonObject dump = ReadFakeIpod(Root);
  EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Rock & Roll")), QList<int>({current(c), current(b), current(a)}));
  EXPECT_TRUE(CheckedPlaylist(dump, QStringLiteral("New")).isEmpty());

  // Deleting a track takes it out of every playlist and its file off the device.
  Connector->DeletePlaylist(0, PlaylistIndex(QStringLiteral("New")));
  EXPECT_THROW(Connector->DeletePlaylist(0, 0), EIpodError);  // the master list stays
  // The path has to be fetched while the track still has a record; after the deletion there is
  // nothing left to ask.
  const QString bFile = Root + Connector->GetTrackByID(0, current(b)).File;
  ASSERT_TRUE(QFileInfo::exists(bFile));
  // A leaves this one list but stays on the device, unlike B in the next call.
  Connector->DeleteTracksFromPlaylist(0, PlaylistIndex(QStringLiteral("Rock & Roll")),
                                      TIpodConnector::TrackListText({current(a)}), false);
  Connector->DeleteTracks(0, TIpodConnector::TrackListText({current(b)}), false);
  EXPECT_FALSE(QFileInfo::exists(bFile));
  // These two must be worked out before the next write replaces changes. Each id then passes
  // through current twice in all, once for each write: a becomes ca, and ca becomes current(ca).
  const int ca = current(a), cc = current(c);
  changes = Connector->SaveChanges(0);
  dump = ReadFakeIpod(Root);
  EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Rock & Roll")), QList<int>({current(cc)}));
  // The master list of the fake iPod bears this name. It still has A, which was only taken off the
  // other list, and C; B is gone from it too.
  EXPECT_EQ(CheckedPlaylist(dump, QStringLiteral("Test iPod")).size(), 2);
  EXPECT_TRUE(CheckedPlaylist(dump, QStringLiteral("New")).isEmpty());
  EXPECT_EQ(CheckedTrack(dump, current(ca)).value(QStringLiteral("title")).toString(), QStringLiteral("A"));
}

TEST_F(TIpodFixture, PutsArtworkOnTheTracksItIsGivenTo)
{
  const QString picture = Music + QStringLiteral("/cover.jpg");
  // Makes a single red frame of 300 x 300 as the cover. Everything below needs the picture, so a
  // failure ends the test here.
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("color=c=red:s=300x300"), QStringLiteral("-frames:v"),
                                                  QStringLiteral("1"), picture}),
            0);
  const int with = Add(QStringLiteral("With"));
  const int without = Add(QStringLiteral("Without"));
  EXPECT_GT(Connector->AddArtToTrack(0, picture, with), 0);
  // Neither a picture that does not exist nor an id no track has may pass silently; both throw.
  EXPECT_THROW(Connector->AddArtToTrack(0, Music + QStringLiteral("/none.jpg"), without), EIpodError);
  EXPECT_THROW(Connector->AddArtToTrack(0, picture, 9999), EIpodError);
  Connector->SaveChanges(0);
  Connector = Open();
  const QJsonObject dump = ReadFakeIpod(Root);
  // Thumbnails must be there for With and for no other track, so the failed attempt on Without may
  // leave no trace of artwork.
  for (const QJsonValue &t : dump.value(QStringLiteral("tracks")).toArray())
    EXPECT_EQ(t.toObject().value(QStringLiteral("thumbnails")).toBool(),
              t.toObject().value(QStringLiteral("title")).toString() == QStringLiteral("With"));
  EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/iPod_Control/Artwork/ArtworkDB")));
}

// The lists made on the device are the numbered on-the-go files libgpod reads with the database; they are not
// among the playlists, and a playlist made from one keeps their tracks.
TEST_F(TIpodFixture, ReadsTheListsMadeOnTheGo)
{
  // The on-the-go files name tracks by their position in the stored database, counted from 0.
  // Titles and positions are the same here, which makes the lists below readable. The tracks are
  // saved before those files are written, so that the positions exist.
  Add(QStringLiteral("Zero"));
  Add(QStringLiteral("One"));
  Add(QStringLiteral("Two"));
  Connector->SaveChanges(0);
  // A fatal failure in here leaves only the lambda: the test is marked as failed but goes on.
  auto writeOtg = [this](const QString &AName, const QList<quint32> &AIndexes) {
    ASSERT_TRUE(WriteFakeIpodOTG(Root, AName, AIndexes));
  };
  // This first file is empty and must not count as a list, so three files give two lists.
  writeOtg(QStringLiteral("OTGPlaylistInfo"), {});
  writeOtg(QStringLiteral("OTGPlaylistInfo_1"), {2, 0});
  writeOtg(QStringLiteral("OTGPlaylistInfo_2"), {1});
  Connector = Open();
  EXPECT_TRUE(Connector->SupportsOTG(0));
  // Only the master list: the lists made on the device are counted apart.
  EXPECT_EQ(Connector->PlaylistCount(0), 1);
  ASSERT_EQ(Connector->NumberOfOTGPlaylists(0), 2);
  ASSERT_EQ(Connector->NumberOfTracksInOTGPlaylist(0, 0), 2);
  // The positions 2 and 0 in the file give Two and then Zero. What comes back is a position for
  // GetTrack, not an id for GetTrackByID.
  EXPECT_EQ(Connector->GetTrack(0, Connector->GetDBIDByOTGTrack(0, 0, 0)).Title, QStringLiteral("Two"));
  EXPECT_EQ(Connector->GetTrack(0, Connector->GetDBIDByOTGTrack(0, 0, 1)).Title, QStringLiteral("Zero"));
  EXPECT_EQ(Connector->GetTrack(0, Connector->GetDBIDByOTGTrack(0, 1, 0)).Title, QStringLiteral("One"));
  EXPECT_THROW(Connector->GetDBIDByOTGTrack(0, 2, 0), EIpodError);

  // The suggestion is the first number not taken. Once a playlist has the name with 1, the next
  // suggestion ends in 2.
  EXPECT_EQ(Connector->SuggestedOTGName(0), QStringLiteral("On-The-Go 1"));
  Connector->CreatePlaylistFromOTG(0, 0, Connector->SuggestedOTGName(0));
  EXPECT_EQ(Connector->SuggestedOTGName(0), QStringLiteral("On-The-Go 2"));
  Connector->DeleteOTGPlaylist(0, 1);
  // The list still counted is the first one: making a playlist from it did not take it off the
  // device. The write below does that.
  EXPECT_EQ(Connector->NumberOfOTGPlaylists(0), 1);
  Connector->SaveChanges(0);
  EXPECT_EQ(Connector->NumberOfOTGPlaylists(0), 0);
  const QJsonObject dump = ReadFakeIpod(Root);
  QStringList titles;
  for (int id : CheckedPlaylist(dump, QStringLiteral("On-The-Go 1")))
    titles << CheckedTrack(dump, id).value(QStringLiteral("title")).toString();
  EXPECT_EQ(titles, QStringList({QStringLiteral("Two"), QStringLiteral("Zero")}));
}

// A write of the database (libgpod then removes the on-the-go files) keeps the lists made on the device as
// playlists of their own, in their order, under the first free "On-The-Go" names; nothing of them is lost.
TEST_F(TIpodFixture, AWriteKeepsTheListsMadeOnTheGoAsPlaylists)
{
  Add(QStringLiteral("Zero"));
  Add(QStringLiteral("One"));
  Add(QStringLiteral("Two"));
  // It differs from the layer's own name in case only and must still count as taken, so the
  // numbering below starts at 2.
  Connector->CreateNewPlaylist(0, QStringLiteral("on-the-go 1")); // a name the user took already
  Connector->SaveChanges(0);
  // Only the first pair spells out its type; the others are converted to it.
  for (const auto &[name, indexes] : {std::pair<QString, QList<quint32>>{QStringLiteral("OTGPlaylistInfo"), {}},
                                      {QStringLiteral("OTGPlaylistInfo_1"), {2, 0}},
                                      {QStringLiteral("OTGPlaylistInfo_2"), {1}}})
    ASSERT_TRUE(WriteFakeIpodOTG(Root, name, indexes));
  Connector = Open();
  ASSERT_EQ(Connector->NumberOfOTGPlaylists(0), 2);
  // No list was turned into a playlist by hand this time, so the write has to do it itself, before
  // the on-the-go files go.
  Connector->SaveChanges(0);
  EXPECT_EQ(Connector->NumberOfOTGPlaylists(0), 0);
  const QJsonObject dump = ReadFakeIpod(Root);
  const auto titles = [&dump](const char *AList) {
    QStringList names;
    for (int id : CheckedPlaylist(dump, QLatin1String(AList)))
      names << CheckedTrack(dump, id).value(QStringLiteral("title")).toString();
    return names;
  };
  // The first file, with positions 2 and 0, gets the first free name; the second, with position 1,
  // gets the next. The empty file uses up no name.
  EXPECT_EQ(titles("On-The-Go 2"), (QStringList{QStringLiteral("Two"), QStringLiteral("Zero")}));
  EXPECT_EQ(titles("On-The-Go 3"), QStringList{QStringLiteral("One")});
  EXPECT_TRUE(titles("on-the-go 1").isEmpty());
  // Read again: playlists now, no longer lists on the go.
  Connector = Open();
  EXPECT_EQ(Connector->NumberOfOTGPlaylists(0), 0);
  // The master list, the user's own and the two made by the write: 1 + 1 + 2 = 4.
  EXPECT_EQ(Connector->PlaylistCount(0), 4);
}

TEST_F(TIpodFixture, CopiesTracksOutUnderSafeUniqueNames)
{
  // The title has two characters that must not reach a file name. Each becomes an underscore while
  // the blanks stay, so What? A/B turns into What_ A_B, with the artist in front. The track can be
  // copied out although the database was not written since it was added.
  const int id = Add(QStringLiteral("What? A/B"));
  const QString out = MakeTempDir(QStringLiteral("out"));
  const QString first = Connector->CopyTrackFromDevice(0, id, out);
  const QString second = Connector->CopyTrackFromDevice(0, id, out);
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Band - What_ A_B.mp3"));
  EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Band - What_ A_B (2).mp3"));
  EXPECT_EQ(QFileInfo(first).size(), QFileInfo(Root + Connector->GetTrackByID(0, id).File).size());
  // The list form has to pick a free name as well: two files are there already, and the third copy
  // must stand beside them without overwriting either.
  Connector->CopyTracksFromDevice(0, TIpodConnector::TrackListText({id}), out);
  EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
  EXPECT_THROW(Connector->CopyTrackFromDevice(0, id + 100, out), EIpodError);
}

TEST(IpodTrackList, TextAndIdsRoundTrip)
{
  EXPECT_EQ(TIpodConnector::TrackListText({5, 7}),
            QStringLiteral("<tracks>\r\n<track id=\"5\"/>\r\n<track id=\"7\"/>\r\n</tracks>"));
  EXPECT_EQ(TIpodConnector::TrackListText({5, 7}, true),
            QStringLiteral("<tracks>\r\n<track id=\"5\" order=\"0\"/>\r\n<track id=\"7\" order=\"1\"/>\r\n</tracks>"));
  // Without order attributes the ids come back as they stand in the text, neither sorted nor
  // grouped.
  EXPECT_EQ(TIpodConnector::ParseTrackList(TIpodConnector::TrackListText({9, 3, 4})), QList<int>({9, 3, 4}));
  // Where order is given, it decides: 9 stands first in the text with order 1, 3 follows with
  // order 0, so the result is 3, 9.
  EXPECT_EQ(TIpodConnector::ParseTrackList(QStringLiteral("<tracks><track id=\"9\" order=\"1\"/><track id=\"3\" "
                                                          "order=\"0\"/></tracks>")),
            QList<int>({3, 9}));
  EXPECT_TRUE(TIpodConnector::ParseTrackList(QStringLiteral("<tracks>\r\n</tracks>")).isEmpty());
}

// The copy thread adds while a window reads: the one mutex keeps libgpod to one caller; a second writer's lock waits
// for the first one's unlock.
TEST_F(TIpodFixture, SerialisesCallersAndReservesTheDevice)
{
  // The source files are made before any thread starts, so the writer has nothing to do but add.
  QStringList files;
  for (int i = 0; i < 6; ++i)
    files << Mp3(QStringLiteral("t%1").arg(i));
  // The reservation holds off only others who ask for it. The writer adds and this thread reads
  // while it is in force, and neither waits for the unlock.
  Connector->LockDevice(0);
  std::atomic<bool> secondLocked = false;
  std::thread writer([&] {
    for (int i = 0; i < files.size(); ++i)
      Connector->AddTrack(0, files[i], Track(QStringLiteral("T%1").arg(i), i + 1), -1);
  });
  std::thread second([&] {
    Connector->LockDevice(0);
    secondLocked = true;
    Connector->UnlockDevice(0);
  });
  // The answers are not looked at, since the writer may have added any number of tracks from 0 to
  // 6 by then. What counts is that the calls run in between without harm.
  for (int i = 0; i < 50; ++i) {
    Connector->NumberOfTracks(0);
    Connector->PlaylistCount(0);
  }
  writer.join();
  // True whether the second thread is already waiting for the lock or has not come that far yet,
  // so the check does not depend on timing.
  EXPECT_FALSE(secondLocked);
  // This has to come before the join: the second thread cannot end while the device is reserved.
  Connector->UnlockDevice(0);
  second.join();
  EXPECT_TRUE(secondLocked);
  EXPECT_EQ(Connector->NumberOfTracks(0), 6);
}
