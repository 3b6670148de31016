/*
 * Checks how tracks are picked and put into the play queue automatically, from the request's
 * helper functions through the chooser to the buffer and the two dialogs that set it up. The
 * AutoEnqueue fixture stores tracks in a test database and creates their files; its tests
 * typically fill a request, run it through Choose and compare the file names that come back.
 * LastFMSimilar builds on that fixture and adds a local server that plays the online service. Both
 * suites run against SQLite and MariaDB. Some tests change the global settings and put several of
 * them back at their end, so an early exit can leave changed values to later tests.
 */
#include "playlists/autoenqueue/AutoEnqueueBuffer.h"
#include "services/playlists/AutoEnqueueWorker.h"
#include "playlists/autoenqueue/AutoEnqueueForms.h"
#include "services/playlists/SmartPlaylistManager.h"
#include "viewkit/query/QWJFilterControl.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "services/player/NullPlayer.h"
#include "PlaylistTexts.h"
#include "services/playlists/PLSDataModule.h"
#include "services/query/QueryController.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <map>

namespace tavrin {
namespace {

using namespace test;

// The ratings fit steps of 25.5 cut to whole numbers: index 1 gives 25, 2 gives 51 and 10 gives
// 255. Index 0 and -1 both give -1.
TEST(AutoEnqueueRequestTest, RatingsVolumesAndConditionsTable)
{
  EXPECT_EQ(TAutoEnqueueRequest::UpsizeRating(-1), -1);
  EXPECT_EQ(TAutoEnqueueRequest::UpsizeRating(0), -1);
  EXPECT_EQ(TAutoEnqueueRequest::UpsizeRating(1), 25);
  EXPECT_EQ(TAutoEnqueueRequest::UpsizeRating(10), 255);
  // Parts of the list that are not numbers are dropped, so "3,x,7" gives 3 and 7.
  EXPECT_EQ(TAutoEnqueueRequest::ParseVolumes(u"3,x,7"_qs), (QList<int>{3, 7}));
  EXPECT_EQ(TAutoEnqueueRequest::ParseVolumes(u"5"_qs), QList<int>{5});
  EXPECT_TRUE(TAutoEnqueueRequest::ParseVolumes(QString()).isEmpty());
  const TSQLCondition two = TAutoEnqueueRequest::VolumeFilter({3, 7});
  // Each volume gets its own placeholder, with the values in the same order. The outer parentheses
  // keep the OR together when Combine later joins the condition to another with AND; a single
  // volume needs no second pair.
  EXPECT_EQ(two.SQL, u"((tblVolumes.volume_id=?) OR (tblVolumes.volume_id=?))"_qs);
  EXPECT_EQ(two.Values, (QVariantList{3, 7}));
  EXPECT_EQ(TAutoEnqueueRequest::VolumeFilter({5}).SQL, u"(tblVolumes.volume_id=?)"_qs);
  const TSQLCondition filter(u"tblDetail.genre = ?"_qs, {u"Rock"_qs});
  EXPECT_EQ(TAutoEnqueueRequest::Combine(TAutoEnqueueRequest::VolumeFilter({5}), filter).SQL,
            u"(tblVolumes.volume_id=?) AND (tblDetail.genre = ?)"_qs);
  // An empty side adds neither an AND nor parentheses, and the other condition comes back
  // unchanged.
  EXPECT_EQ(TAutoEnqueueRequest::Combine(TSQLCondition(), filter).SQL, filter.SQL);
}

// Adds a music folder and short helpers to the database fixture. Track and Album fill the library,
// Request and Choose run a selection on the calling thread, and Names reduces the result to
// something easy to compare.
class AutoEnqueue : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be asked
    // for here before the database is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    LoadPlaylistTexts();
    Music = MakeTempDir(QStringLiteral("music"));
  }
  // A track; its file exists unless AExists is false.
  int Track(const QString &AName, const QString &AArtist = u"Art"_qs, QVariant AAlbum = {}, bool AExists = true,
            int ARating = 0)
  {
    if (AExists)
      WriteAll(Music + QLatin1Char('/') + AName, "x");
    // The row is stored whether or not the file was written, which is how a test gets a track
    // whose file is gone. Artist, title, rating, genre and year are filled in by the update that
    // follows, with the file name as title.
    const int id = AddTrack(FVolume, Music, AName, 0, AAlbum);
    Con().Execute(u"UPDATE tblDetail SET artist = ?, title = ?, rating = ?, genre = 'Pop', relyear = 1999 WHERE detail_id = ?"_qs,
                  {AArtist, AName, ARating, id});
    return id;
  }
  int Album(const QString &AName)
  {
    Con().Execute(u"INSERT INTO tblAlbums (AlbumName) VALUES (?)"_qs, {AName});
    return int(Con().LastInsertId());
  }
  // Runs the chooser directly on the fixture's connection, so no thread or event loop is involved.
  // The error and the flag start fresh on each call and overwrite the caller's variables, if
  // given.
  std::vector<TPLSTrackRow> Choose(const TAutoEnqueueRequest &ARequest, QString *AError = nullptr, bool *AHas = nullptr)
  {
    TAutoEnqueueChooser chooser(Con(), ARequest);
    QString error;
    bool has = false;
    auto rows = chooser.Choose(error, has);
    if (AError)
      *AError = error;
    if (AHas)
      *AHas = has;
    return rows;
  }
  static QStringList Names(const std::vector<TPLSTrackRow> &ARows)
  {
    QStringList names;
    for (const TPLSTrackRow &r : ARows)
      names << r.FileName;
    return names;
  }
  TAutoEnqueueRequest Request(TActivePlaylistEndModes AMode, int AMax)
  {
    TAutoEnqueueRequest r;
    r.EndMode = AMode;
    r.MaximumTracks = AMax;
    return r;
  }
  QString Music;
};

TEST_P(AutoEnqueue, ModesTable)
{
  const int album = Album(u"Whole"_qs);
  QStringList albumTracks;
  for (int i = 0; i < 14; ++i) {
    const QString name = QStringLiteral("w%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
    const int id = Track(name, u"Band"_qs, album);
    // The track number runs from 1 to 14 in step with the file names, so the album order expected
    // below is the order of the list.
    Con().Execute(u"UPDATE tblDetail SET current_track = ? WHERE detail_id = ?"_qs, {i + 1, id});
    albumTracks << name;
  }
  Track(u"quote.mp3"_qs, u"O'Brien \\ Sons"_qs, {}, true, 51);
  Track(u"low.mp3"_qs, u"O'Brien \\ Sons"_qs, {}, true, 25);
  Track(u"gone.mp3"_qs, u"O'Brien \\ Sons"_qs, {}, false, 255);

  // An album of 14 tracks is added whole, in album order, whatever the number wanted.
  TAutoEnqueueRequest r = Request(apemAddRandomAlbum, 1);
  r.RandomArg = TSQLCondition(u"(tblDetail.artist = ?)"_qs, {u"Band"_qs});
  // Compared without sorting: the order counts here, and all 14 tracks come although the request
  // asks for 1.
  EXPECT_EQ(Names(Choose(r)), albumTracks);
  // Same artist with an apostrophe and a backslash: bound, matched exactly; the missing file skipped.
  r = Request(apemAddRandomTrackSameArtist, 10);
  r.Artist = u"O'Brien \\ Sons"_qs;
  QStringList names = Names(Choose(r));
  // Random draws come in no fixed order, so the names are sorted before they are compared.
  names.sort();
  EXPECT_EQ(names, (QStringList{u"low.mp3"_qs, u"quote.mp3"_qs}));
  // Minimum rating index 2 (51) leaves the 25 out.
  r.MinRating = TAutoEnqueueRequest::UpsizeRating(2);
  EXPECT_EQ(Names(Choose(r)), QStringList{u"quote.mp3"_qs});
  // More wanted than found: every match whose file exists.
  r = Request(apemAddRandomTrack, 100);
  r.Volumes = TAutoEnqueueRequest::ParseVolumes(QStringLiteral("%1,x").arg(FVolume));
  // The 14 album tracks plus quote.mp3 and low.mp3 make 16; gone.mp3 has a row but no file. The
  // "x" in the volume list is ignored.
  EXPECT_EQ(Choose(r).size(), 16u);
  // No track at all: the nothing-found text, and the result still handed on.
  r.Volumes = {FVolume + 1000};
  QString error;
  bool has = false;
  EXPECT_TRUE(Choose(r, &error, &has).empty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(has);
  // A random album where none qualifies says so too, and hands nothing on.
  r.EndMode = apemAddRandomAlbum;
  error.clear();
  EXPECT_TRUE(Choose(r, &error, &has).empty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(has);
  // Last.fm needs the online services: the reason is given.
  error.clear();
  // This request carries no SimilarTracks object, so the chooser has nothing to ask for
  // suggestions.
  Choose(Request(apemLastFM, 3), &error, &has);
  EXPECT_FALSE(error.isEmpty());
  // A smart playlist that is not there: nothing, no message.
  r = Request(apemFromQuery, 3);
  r.QueryName = Music + u"/none.xml"_qs;
  error.clear();
  EXPECT_TRUE(Choose(r, &error, &has).empty());
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(has);
}

// The saved playlist matches all 1,600 tracks by artist but carries a limit of 10. Asking for 20
// must give 20, which shows that the playlist's own limit is left out, and asking for 1,600 gives
// 1,500.
TEST_P(AutoEnqueue, ASmartPlaylistDrawsFromAllItsMatchesUpToItsCandidateLimit)
{
  // One transaction around all the inserts spares the database a commit for each statement.
  TAdoTransaction transaction(Con());
  for (int i = 0; i < 1600; ++i)
    Track(QStringLiteral("s%1.mp3").arg(i), u"Many"_qs);
  transaction.Commit();
  const QString query = MakeTempDir(QStringLiteral("smart")) + u"/Top.xml"_qs;
  WriteAll(query, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#Tavrin2_dbq\" description=\"Top\" "
                  "version=\"1\">\n<helptext content=\"x\"/>\n<combine value=\"0\"/>\n<subtracks value=\"0\"/>\n"
                  "<fields>\n<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"Many\" "
                  "operator=\"AND\"/>\n</fields>\n<limiter type=\"1\" value=\"10\" select-by=\"1\" use=\"1\"/>\n"
                  "</template>\n");
  TAutoEnqueueRequest r = Request(apemFromQuery, 20);
  r.QueryName = query;
  // Its own limit of 10 tracks does not apply.
  EXPECT_EQ(Choose(r).size(), 20u);
  // At most 1,500 candidates are looked at.
  r.MaximumTracks = 1600;
  EXPECT_EQ(Choose(r).size(), 1500u);
}

// Each run draws one track out of five, so 2,000 runs should give each about 400.
TEST_P(AutoEnqueue, EveryMatchingTrackIsDrawnAboutEquallyOften)
{
  QStringList all;
  for (int i = 0; i < 5; ++i)
    all << QStringLiteral("e%1.mp3").arg(i);
  for (const QString &n : all)
    Track(n, u"Even"_qs);
  TAutoEnqueueRequest r = Request(apemAddRandomTrackSameArtist, 1);
  r.Artist = u"Even"_qs;
  std::map<QString, int> counts;
  const int runs = 2000;
  for (int i = 0; i < runs; ++i) {
    const auto rows = Choose(r);
    // Must hold before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(rows.size(), 1u);
    ++counts[rows.front().FileName];
  }
  // The tolerance is 15 percent of 400, so a count from 340 to 460 passes. That is more than three
  // standard deviations (about 18 each), so an even draw seldom falls outside. A track that was
  // never drawn counts as 0 and fails.
  for (const QString &n : all)
    EXPECT_NEAR(counts[n], runs / 5, runs / 5 * 0.15) << n.toStdString();
}

// Drawn files are looked for under the names the library stores, and only their rows are taken, whole: a name
// beyond ASCII, a folder stored with a trailing "/", a folder where the file should be and a file that is gone.
TEST_P(AutoEnqueue, DrawnTracksAreLookedForUnderTheirStoredNames)
{
  const int unicode = Track(u"Mötley – 東京.mp3"_qs, u"Names"_qs);
  // Gives the columns that Track leaves alone a value, so the check below can tell that the whole
  // row was taken over.
  Con().Execute(u"UPDATE tblDetail SET bpm = 120, songlength = 215, album = 'Live', subtitle = 'Edit' WHERE detail_id = ?"_qs,
                {unicode});
  const int slash = AddTrack(FVolume, Music + u"/"_qs, u"slash.mp3"_qs);
  // AddTrack stores a row only, so the file is written here by hand.
  WriteAll(Music + u"/slash.mp3"_qs, "x");
  // A directory with the track's name: a check for mere existence would accept it, but it is not a
  // file to play.
  ASSERT_TRUE(QDir().mkpath(Music + u"/folder.mp3"_qs));
  const int folder = AddTrack(FVolume, Music, u"folder.mp3"_qs);
  Track(u"gone.mp3"_qs, u"Names"_qs, {}, false);
  Con().Execute(u"UPDATE tblDetail SET artist = 'Names' WHERE detail_id IN (?, ?)"_qs, {slash, folder});
  TAutoEnqueueRequest r = Request(apemAddRandomTrackSameArtist, 10);
  r.Artist = u"Names"_qs;
  std::vector<TPLSTrackRow> rows = Choose(r);
  // The draw order is random; sorted by id, the track stored first comes first.
  std::sort(rows.begin(), rows.end(), [](const auto &A, const auto &B) { return A.DetailID < B.DetailID; });
  // Four rows have the artist, but folder.mp3 is a directory and gone.mp3 does not exist, which
  // leaves two.
  ASSERT_EQ(rows.size(), 2u);
  const TPLSTrackRow &u = rows[0];
  EXPECT_EQ(u.DetailID, unicode);
  EXPECT_EQ(u.Filename(), Music + u"/Mötley – 東京.mp3"_qs);
  EXPECT_EQ(std::tuple(u.Artist, u.Title, u.Subtitle, u.Album, u.Genre, u.RelYear, u.Length, u.BPM),
            std::tuple(u"Names"_qs, u"Mötley – 東京.mp3"_qs, u"Edit"_qs, u"Live"_qs, u"Pop"_qs, 1999, 215u, 120));
  EXPECT_EQ(rows[1].DetailID, slash);
  // The folder is stored with a trailing slash, and the joined name must still hold just one.
  EXPECT_EQ(rows[1].Filename(), Music + u"/slash.mp3"_qs);
  EXPECT_EQ(rows[1].BPM, -1); // none stored
}

// Similar tracks: the tracks of the artists related to the played track's artist (relation type 7 is not one of
// them); every one whose file exists when they are no more than wanted, else a draw among them.
TEST_P(AutoEnqueue, SimilarTracksComeFromTheRelatedArtists)
{
  // The mode works with artist records and link rows, not with the artist text in tblDetail, so
  // the test has to create both itself.
  auto artist = [this](const QString &AName) {
    Con().Execute(u"INSERT INTO tblArtists (ArtistName) VALUES (?)"_qs, {AName});
    return int(Con().LastInsertId());
  };
  auto link = [this](int ADetail, int AArtist) {
    Con().Execute(u"INSERT INTO tblArtist_x_Detail (Detail_ID, Artist_ID, artist, OrderNumber) VALUES (?, ?, '', 1)"_qs,
                  {ADetail, AArtist});
  };
  const int played = artist(u"Played"_qs), related = artist(u"Related"_qs), other = artist(u"Other"_qs);
  const int track = Track(u"played.mp3"_qs, u"Played"_qs);
  link(track, played);
  // Four tracks belong to the related artist, three of them with a file. That is fewer than the 10
  // wanted first and more than the 2 wanted later, so both ways of choosing are reached.
  for (const auto &[name, exists] : {std::pair{u"r1.mp3"_qs, true}, std::pair{u"r2.mp3"_qs, true},
                                     std::pair{u"r3.mp3"_qs, true}, std::pair{u"gone.mp3"_qs, false}})
    link(Track(name, u"Related"_qs, {}, exists), related);
  link(Track(u"other.mp3"_qs, u"Other"_qs), other);
  Con().Execute(u"INSERT INTO tblArtistRelations (Artist_ID, RelatedArtist_ID, RelationType) VALUES (?, ?, 1), (?, ?, 7)"_qs,
                {played, related, played, other});
  TAutoEnqueueRequest r = Request(apemSimilarTracks, 10);
  // The track's id is the only clue given; the request names no artist, so the way leads from the
  // track's link row to its artist and on to the relations.
  r.DetailID = track;
  QStringList names = Names(Choose(r));
  names.sort();
  EXPECT_EQ(names, (QStringList{u"r1.mp3"_qs, u"r2.mp3"_qs, u"r3.mp3"_qs}));
  r.MaximumTracks = 2;
  const QStringList drawn = Names(Choose(r));
  EXPECT_EQ(drawn.size(), 2);
  // Which two are drawn is open, so only the first letter is checked: neither gone.mp3 nor
  // other.mp3 starts with "r".
  for (const QString &name : drawn)
    EXPECT_TRUE(name.startsWith(u"r"_qs)) << name.toStdString();
  // A track without related artists: nothing, and no failure.
  r.DetailID = Track(u"alone.mp3"_qs, u"Alone"_qs);
  // The new track has an artist text but no link row, so no relation can be found from it.
  QString error;
  EXPECT_TRUE(Choose(r, &error).empty());
  EXPECT_TRUE(error.isEmpty());
}

// Drives the buffer by application events, as a track change would, and waits for its Finished
// signal after each one. The first part checks that the queue is filled up, the second the notice
// shown after a run without a result, the third that the stop mode starts nothing.
TEST_P(AutoEnqueue, TheBufferKeepsTheUpcomingTracksAndShowsErrorsUntilClicked)
{
  for (int i = 0; i < 20; ++i)
    Track(QStringLiteral("b%1.mp3").arg(i));
  TTavrinSession session{QStringList()};
  TNullPlayer player;
  TPLSDataModule module(&Con(), &session, false);
  module.SetRecentFile(MakeTempDir(u"data"_qs) + u"/recent.xml"_qs);
  module.SetPlayer(&player);
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetPREFS_AutoEnqueueMode(apemAddRandomTrack);
  reg.SetPREFS_AutoEnqueueNumTracks(2);
  reg.SetPREFS_AutoEnqueueFilterVolumes(QString::number(FVolume));
  // The mode is set in the stored settings and in the session, which keep separate values.
  session.SetAutoEnqueueMode(apemAddRandomTrack);
  QWidget parent;
  int trims = 0;
  TAutoEnqueueBuffer buffer(module, &session, [&trims] { ++trims; }, &parent);
  buffer.SetConnectParams([this] { return Con().Params(); });
  QSignalSpy finished(&buffer, &TAutoEnqueueBuffer::Finished);
  TNowPlayingList &queue = module.NowPlayingList();
  // The queue starts with one entry, the active one, so nothing is upcoming before the first run.
  queue.AddEntry(-1, Music + u"/b0.mp3"_qs, 60, {}, {}, 0, -1, {}, {}, 0, 0, 0, {}, {});
  queue.SetActiveIndex(0);
  // Each track change: two upcoming tracks again.
  for (int step = 0; step < 3; ++step) {
    ApplicationEventManager().CastNotification(puOnTrackChange, -1);
    ASSERT_TRUE(finished.wait(20000));
    // Upcoming entries are those behind the active one. After the first run that is 3 - 0 - 1 = 2;
    // Next leaves one, and the second run brings it back to 4 - 1 - 1 = 2.
    EXPECT_EQ(queue.EntryCount() - queue.ActiveIndex() - 1, 2) << step;
    queue.Next();
  }
  // The trim callback ran once for each of the three runs.
  EXPECT_EQ(trims, 3);
  // A run that finds nothing leaves its error in the notice bar until it is clicked.
  reg.SetPREFS_AutoEnqueueFilterVolumes(QString::number(FVolume + 1000));
  // With the last entry active nothing is upcoming, so the forced run has to look for tracks, and
  // the volume filter lets it find none.
  queue.SetActiveIndex(queue.EntryCount() - 1);
  ApplicationEventManager().CastNotification(heForceAutoEnqueue, -1);
  ASSERT_TRUE(finished.wait(20000));
  // isHidden is asked instead of isVisible because the parent widget is never shown, and a child
  // of an unshown parent does not count as visible.
  EXPECT_FALSE(buffer.NoticeBar()->isHidden());
  EXPECT_FALSE(buffer.NoticeBar()->text().isEmpty());
  QTest::mouseClick(buffer.NoticeBar(), Qt::LeftButton);
  EXPECT_TRUE(buffer.NoticeBar()->isHidden());
  // Stop: nothing more starts.
  session.SetAutoEnqueueMode(apemStop);
  buffer.AutoAdjustList();
  EXPECT_FALSE(buffer.Running());
  // These settings are global and outlive the test, so the mode and the volume filter are reset
  // for the tests that follow.
  reg.SetPREFS_AutoEnqueueMode(1);
  reg.SetPREFS_AutoEnqueueFilterVolumes(QString());
}

// Walks the dialog through several stored states, one form per block, so each form reads the
// settings as the previous one left them. The blocks build on each other and can't be reordered
// freely.
TEST_P(AutoEnqueue, SettingsDialogTable)
{
  TRegTavrin &reg = *Glo()->Reg();
  TTavrinSession session{QStringList()};
  const QString filter = MakeTempDir(u"data"_qs) + u"/autoenqueue.xml"_qs;
  // Off, with 4 stored: the box cleared, the same-artist mode shown, no options; OK stores nothing.
  reg.SetPREFS_AutoEnqueueMode(1);
  reg.SetPREFS_StoredAutoEnqueueMode(4);
  reg.SetPREFS_AutoEnqueueNumTracks(7);
  session.SetAutoEnqueueMode(1);
  {
    TPlaylistAutoEnqueueForm form(nullptr, Con(), session, filter);
    EXPECT_FALSE(form.EnabledCheck()->isChecked());
    EXPECT_EQ(form.CheckedMode(), 4);
    EXPECT_TRUE(form.OptionsGroup()->isHidden());
    // The changed number must not reach the settings while the box is cleared: 7 is still stored
    // after OK.
    form.TracksSpin()->setValue(3);
    form.Store();
    EXPECT_EQ(reg.PREFS_AutoEnqueueNumTracks(), 7);
  }
  // 5 switched off keeps 5 stored; 2 switched off leaves the stored mode.
  for (const auto &[from, stored] : {std::pair{5, 5}, std::pair{2, 5}}) {
    reg.SetPREFS_AutoEnqueueMode(from);
    session.SetAutoEnqueueMode(uint8_t(from));
    TPlaylistAutoEnqueueForm form(nullptr, Con(), session, filter);
    EXPECT_TRUE(form.EnabledCheck()->isChecked());
    form.EnabledCheck()->setChecked(false);
    form.Store();
    EXPECT_EQ(reg.PREFS_AutoEnqueueMode(), 1) << from;
    EXPECT_EQ(session.AutoEnqueueMode(), 1) << from;
    EXPECT_EQ(reg.PREFS_StoredAutoEnqueueMode(), stored) << from;
  }
  // Random tracks with an empty filter row: the filter file goes and the SQL setting is cleared.
  WriteAll(filter, "<x/>");
  reg.SetPREFS_AutoEnqueueSQLArgRandomTracks(u"old"_qs);
  {
    TPlaylistAutoEnqueueForm form(nullptr, Con(), session, filter);
    form.EnabledCheck()->setChecked(true);
    form.CheckMode(3);
    // Puts an empty row in place of the filter, which Store must treat as having none.
    form.FilterRow()->Reset();
    form.Store();
    EXPECT_FALSE(QFileInfo::exists(filter));
    EXPECT_TRUE(reg.PREFS_AutoEnqueueSQLArgRandomTracks().isEmpty());
    EXPECT_EQ(reg.PREFS_AutoEnqueueMode(), 3);
  }
  // A filter outside Latin-1 is written as UTF-8 (valid XML), and reads back.
  const QString cyrillic = QString::fromUtf8("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE");
  TQueryController().SaveFilterQuery(filter, u"Auto Enqueue Filter"_qs,
                                     u"<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\""_qs + cyrillic +
                                         u"\" operator=\"AND\"/>"_qs);
  {
    TPlaylistAutoEnqueueForm form(nullptr, Con(), session, filter);
    // The form has read the saved filter back into its row; without a field there, the rest of the
    // test would have nothing to check.
    ASSERT_TRUE(form.FilterRow()->GetFieldAsClass());
    form.Store();
  }
  QProcess lint;
  lint.start(u"xmllint"_qs, {u"--noout"_qs, filter});
  ASSERT_TRUE(lint.waitForFinished(20000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  TQueryContentLimiter limiter;
  // Reads the file the way a smart playlist is read and looks for the name among the bound values.
  // A search for contained text is enough, as the value may carry more than the name itself.
  const TSQLCondition back = TSmartPlaylistManager::GetInstance().GetSQLForFile(filter, nullptr, limiter);
  EXPECT_TRUE(std::any_of(back.Values.begin(), back.Values.end(), [&cyrillic](const QVariant &AValue) {
    return AValue.toString().contains(cyrillic);
  })) << back.SQL.toStdString();
  EXPECT_TRUE(reg.PREFS_AutoEnqueueSQLArgRandomTracks().contains(u"artist"_qs, Qt::CaseInsensitive));
  reg.SetPREFS_AutoEnqueueMode(1);
  reg.SetPREFS_AutoEnqueueNumTracks(1);
}

// Works the dialog by its controls and reads the condition it builds, then lets the playlist
// module draw tracks with it.
TEST_P(AutoEnqueue, RandomTracksDialogBuildsABoundCondition)
{
  const int second = AddVolume(FLibrary, u"Second"_qs);
  TRandomSongSelectionForm form(nullptr, Con());
  EXPECT_TRUE(form.OKButton()->isEnabled());
  form.TracksSpin()->setValue(0);
  EXPECT_FALSE(form.OKButton()->isEnabled());
  form.TracksSpin()->setValue(5);
  // With no volume ticked and no rating chosen there is nothing to restrict, so the condition is
  // empty.
  EXPECT_TRUE(form.SQL().IsEmpty());
  for (int i = 0; i < form.Volumes()->count(); ++i)
    form.Volumes()->item(i)->setCheckState(Qt::Checked);
  form.RatingCombo()->setCurrentIndex(2);
  const TSQLCondition sql = form.SQL();
  EXPECT_EQ(sql.SQL, u"((tblVolumes.Volume_ID=?) OR (tblVolumes.Volume_ID=?)) AND (tblDetail.rating >= ?)"_qs);
  QVariantList values = sql.Values;
  ASSERT_EQ(values.size(), 3);
  EXPECT_EQ(values[2].toInt(), 51);
  // The order in which the dialog lists the volumes is not part of the check, so the two ids are
  // sorted first. The rating is the third value, matching the third placeholder.
  QList<int> volumes{values[0].toInt(), values[1].toInt()};
  std::sort(volumes.begin(), volumes.end());
  EXPECT_EQ(volumes, (QList<int>{FVolume, second}));
  // The module draws from it with the values bound.
  Track(u"r1.mp3"_qs, u"A"_qs, {}, true, 51);
  Track(u"r2.mp3"_qs, u"A"_qs, {}, true, 25);
  TTavrinSession session{QStringList()};
  TPLSDataModule module(&Con(), &session, false);
  module.SetRecentFile(MakeTempDir(u"data"_qs) + u"/recent.xml"_qs);
  // Both tracks are on a ticked volume, but only the one rated 51 meets the minimum of 51; five
  // were asked for and one is added.
  EXPECT_EQ(module.AddRandomTracks(sql, 5, false), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, AutoEnqueue, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin

// ---- Mode 8: similar tracks from Last.fm, against the stand-in of its 1.0 web service ----------------------------

#include "online/OnlineStandIn.h"
#include "services/online/lastfm/LastFMDownloader.h"

#include <QJsonObject>
#include <QTcpServer>

namespace tavrin {
namespace {

// Takes pairs of artist and title but writes the title first, hence the swapped arguments. CDATA
// lets names with "&" or an apostrophe through unescaped, and the two-argument arg() fills both
// places in one pass, so a percent sign in a title is not taken for a placeholder.
QString SimilarAnswer(const QList<std::pair<QString, QString>> &ATracks)
{
  QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<similartracks track=\"x\">"_qs;
  for (const auto &[artist, title] : ATracks)
    xml += u"<track><name><![CDATA[%1]]></name><mbid/><match>1</match><artist><name><![CDATA[%2]]></name></artist></track>"_qs
               .arg(title, artist);
  return xml + u"</similartracks>"_qs;
}

// Adds a local server that answers in place of the online service, one for each test. Settings
// points a downloader at it, and Titled stores a track with a title of its own, since Track uses
// the file name.
class LastFMSimilar : public AutoEnqueue
{
protected:
  test::TOnlineStandIn Server{"/tests/online/online_standin.py"};
  TLastFMDownloaderSettings Settings()
  {
    TLastFMDownloaderSettings s;
    s.ServiceURL = Server.Url(u"/"_qs);
    s.TotalTimeoutMs = 3000;
    return s;
  }
  int Titled(const QString &AFile, const QString &AArtist, const QString &ATitle)
  {
    const int id = Track(AFile, AArtist);
    Con().Execute(u"UPDATE tblDetail SET title = ? WHERE detail_id = ?"_qs, {ATitle, id});
    return id;
  }
};

// Seven suggestions meet a library made to accept three of them. The others are queued before or
// after the playing track, unknown to the library, or part of another track.
TEST_P(LastFMSimilar, SuggestionsBecomeLibraryTracksNotQueuedAroundThePlayingOne)
{
  // Port 0 means that the server did not start, and nothing below could work.
  ASSERT_GT(Server.Port(), 0);
  const int played = Titled(u"boxer.mp3"_qs, u"Simon & Garfunkel"_qs, u"The Boxer"_qs);
  // The stored title ends in a space. The suggestion "Song Name (Live Version)" must still find
  // it, so the part in brackets does not count in the match.
  const int live = Titled(u"live.mp3"_qs, u"Sigur R\u00f3s"_qs, u"Song Name "_qs);
  // The bracket is never closed, and the title matches as it stands.
  const int open = Titled(u"open.mp3"_qs, u"Band"_qs, u"Song (Live"_qs);
  const int quoted = Titled(u"quoted.mp3"_qs, u"O'Brien \\ Co"_qs, u"It's"_qs);
  const int below = Titled(u"below.mp3"_qs, u"Queued"_qs, u"Below"_qs);
  const int above = Titled(u"above.mp3"_qs, u"Queued"_qs, u"Above"_qs);
  const int parent = Titled(u"parent.mp3"_qs, u"Whole"_qs, u"Album"_qs);
  const int sub = Titled(u"sub.mp3"_qs, u"Sub"_qs, u"Track"_qs);
  // A track with a parent is left out of the matching, although its artist and title agree with
  // the suggestion.
  Con().Execute(u"UPDATE tblDetail SET parent_detail_id = ? WHERE detail_id = ?"_qs, {parent, sub});
  Server.SetConfig({{"similar", SimilarAnswer({{u"Sigur R\u00f3s"_qs, u"Song Name (Live Version)"_qs},
                                               {u"Queued"_qs, u"Below"_qs},
                                               {u"Band"_qs, u"Song (Live"_qs},
                                               {u"Nobody"_qs, u"Nothing"_qs},
                                               {u"Queued"_qs, u"Above"_qs},
                                               {u"Sub"_qs, u"Track"_qs},
                                               {u"O'Brien \\ Co"_qs, u"It's"_qs}})}});
  TPlayQueueSnapshot queue;
  // The playing track is in the middle: the one before it is logged as used previously, the one
  // after it as included below.
  queue.IDs = {above, played, below};
  queue.ActiveIndex = 1;

  // With detailed logging the log file holds every line so far.
  TLastFMDownloaderSettings logged = Settings();
  logged.DetailedLogging = true;
  logged.LogFile = MakeTempDir(u"aelog"_qs) + u"/ae-lastfmlog.txt"_qs;
  TLastFMDownloader downloader(logged);
  const std::vector<TSimilarTrackMatch> matches =
      downloader.DownloadTracks(u"Simon & Garfunkel"_qs, u"The Boxer"_qs, 10, Con(), queue);
  EXPECT_EQ(QString::fromUtf8(ReadAll(logged.LogFile)).trimmed(), downloader.Log().join(u"\r\n"_qs));
  EXPECT_TRUE(downloader.ErrorMessage().isEmpty());
  QList<int> ids;
  for (const TSimilarTrackMatch &m : matches)
    ids << m.ID;
  // The matches keep the order of the suggestions, which is why this list is compared unsorted.
  EXPECT_EQ(ids, (QList<int>{live, open, quoted}));
  // The title is the library's own, trailing space included, and not the one suggested.
  EXPECT_EQ(matches[0].Title, u"Song Name "_qs);
  ASSERT_EQ(Server.Records().size(), 1);
  // The names are encoded twice. A space becomes "+" and then "%2B"; "&" becomes "%26" and then
  // "%2526".
  EXPECT_EQ(Server.Records()[0].value("path").toString(),
            u"/1.0/track/Simon%2B%2526%2BGarfunkel/The%2BBoxer/similar.xml"_qs);
  const QString log = downloader.Log().join(u"\n"_qs);
  for (const QString &line : {u"matching: Simon & Garfunkel - The Boxer"_qs, u"Queued-Below *INCLUDED BELOW*"_qs,
                              u"Queued-Above *USED PREVIOUSLY*"_qs, u"Nobody-Nothing *NO MATCH*"_qs,
                              u"Sub-Track *NO MATCH*"_qs, u"Band-Song (Live *MATCHED*"_qs})
    EXPECT_TRUE(log.contains(line)) << line.toStdString();

  // Through the worker: two picks among the matches.
  TAutoEnqueueRequest r = Request(apemLastFM, 2);
  r.Artist = u"Simon & Garfunkel"_qs;
  r.Title = u"The Boxer"_qs;
  r.Queue = queue;
  r.SimilarTracks = std::make_shared<TLastFMDownloader>(Settings());
  QString error;
  const QStringList names = Names(Choose(r, &error));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(names.size(), 2);
  // Two of the three matches are drawn at random, so each name is only checked against the list.
  for (const QString &name : names)
    EXPECT_TRUE((QStringList{u"live.mp3"_qs, u"open.mp3"_qs, u"quoted.mp3"_qs}).contains(name)) << name.toStdString();

  // None of them in the library: message 419 with the track.
  Server.SetConfig({{"similar", SimilarAnswer({{u"Nobody"_qs, u"Nothing"_qs}})}});
  EXPECT_TRUE(Choose(r, &error).empty());
  EXPECT_EQ(error, FillTemplate(Glo()->TM()->MiscString(419), {r.Artist, r.Title}));
}

// All 100 suggestions are in the library. An amount of 5 ends the search at 20 matches, while an
// amount of 6 collects all 100.
TEST_P(LastFMSimilar, AnAmountOfFiveStopsAtTwentyMatches)
{
  ASSERT_GT(Server.Port(), 0);
  QList<std::pair<QString, QString>> answer;
  for (int i = 0; i < 100; ++i) {
    Titled(u"t%1.mp3"_qs.arg(i), u"Artist"_qs, u"Title %1"_qs.arg(i));
    answer.push_back({u"Artist"_qs, u"Title %1"_qs.arg(i)});
  }
  Server.SetConfig({{"similar", SimilarAnswer(answer)}});
  for (const auto &[amount, count] : {std::pair{5, size_t(20)}, std::pair{6, size_t(100)}}) {
    TLastFMDownloader downloader(Settings());
    EXPECT_EQ(downloader.DownloadTracks(u"A"_qs, u"T"_qs, amount, Con(), {}).size(), count) << amount;
  }
}

// Counts attempts by the log lines and by the requests that reach the server. A server that always
// closes gives the number of requests per attempt, and a second run then closes exactly two
// attempts' worth.
TEST_P(LastFMSimilar, ClosedConnectionsAreTriedAgainTwiceAndFailuresAreTold)
{
  ASSERT_GT(Server.Port(), 0);
  Titled(u"x.mp3"_qs, u"Artist"_qs, u"Title"_qs);
  const QString answer = SimilarAnswer({{u"Artist"_qs, u"Title"_qs}});
  // Qt's HTTP layer itself sends a request again, once or more, when a fresh connection closed without an
  // answer: the wire requests of one attempt are counted first, on a server that always closes.
  const auto run = [&](int ACloses, size_t &AMatches, int &ARequests, QStringList &ALog, QString &AError) {
    // A new server for each run, so Records holds the requests of this run alone.
    test::TOnlineStandIn fresh{"/tests/online/online_standin.py"};
    fresh.SetConfig({{"similar", answer}, {"close_first", ACloses}});
    TLastFMDownloaderSettings s = Settings();
    s.ServiceURL = fresh.Url(u"/"_qs);
    TLastFMDownloader downloader(s);
    AMatches = downloader.DownloadTracks(u"A"_qs, u"T"_qs, 5, Con(), {}).size();
    ARequests = int(fresh.Records().size());
    ALog = downloader.Log();
    AError = downloader.ErrorMessage();
  };
  size_t matches = 0;
  int requests = 0;
  QStringList log;
  QString error;
  run(1000, matches, requests, log, error);
  // Three attempts of equal length must divide evenly; if Qt sent each request twice, there would
  // be 6 in all and 2 per attempt.
  ASSERT_EQ(requests % 3, 0);
  const int perAttempt = requests / 3;
  EXPECT_EQ(matches, size_t(0));
  // Connections closed three times over leave no error message, just the "No matches" line in the
  // log.
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(log.filter(u"EIdConnClosedGracefully"_qs).size(), 3);
  EXPECT_EQ(log.filter(u"No matches"_qs).size(), 1);
  // Two attempts closed, the third answered.
  run(2 * perAttempt, matches, requests, log, error);
  EXPECT_EQ(matches, size_t(1));
  // With 2 requests per attempt, the first 4 are closed and the fifth is answered, which makes 5.
  EXPECT_EQ(requests, 2 * perAttempt + 1);
  EXPECT_EQ(log.filter(u"EIdConnClosedGracefully"_qs).size(), 2);
  EXPECT_TRUE(error.isEmpty());

  // No server: the error reaches the worker's message 420.
  QTcpServer closed;
  // Listening on port 0 lets the system pick a free port. Once it is closed again, a connection to
  // that port is refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  TAutoEnqueueRequest r = Request(apemLastFM, 2);
  TLastFMDownloaderSettings s = Settings();
  s.ServiceURL = u"http://127.0.0.1:%1"_qs.arg(port);
  auto downloader = std::make_shared<TLastFMDownloader>(s);
  r.SimilarTracks = downloader;
  EXPECT_TRUE(Choose(r, &error).empty());
  // The test keeps its own pointer to the downloader, so it can compare the chooser's message with
  // the downloader's error.
  EXPECT_FALSE(downloader->ErrorMessage().isEmpty());
  EXPECT_EQ(error, FillTemplate(Glo()->TM()->MiscString(420), {downloader->ErrorMessage()}));
}

// GoogleTest ties an instantiation to one suite name, so the derived fixture needs its own; the
// tests of AutoEnqueue are not run again by it.
INSTANTIATE_TEST_SUITE_P(Engines, LastFMSimilar, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin
