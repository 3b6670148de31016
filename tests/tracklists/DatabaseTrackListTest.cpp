// The database track list on each engine: every selection event gives the statement and the rows a hand-written
// query gives, the quick filter joins the table it names, the album-details order wins, a playlist adds its
// subtrack rows, a request while the track cache fills waits and only the latest runs; the title line, the
// rating values and the double-click table.

#include "tracklists/database/DatabaseBrowserFileListView.h"

#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DataModuleFixture.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "viewkit/database/DatabaseTrackListSQL.h"
#include "ui/dragdrop/TrackMimeData.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace tavrin::test {
namespace {

// Gives each test a view over six generated tracks and the helpers to drive it: Event sends a
// selection and waits for the load, Shown reads the ids the model displays, and Expected reads the
// ids a plain query returns. Both are ordered vectors, so comparing them checks the sort order as
// well as the set of rows.
class DatabaseTrackList : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // The base SetUp can skip or fail, but that only returns from the base method, so without this
    // check the code below would run against a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure())
      return;
    TestTranslation();
    // The session, the registry settings and the cache managers are shared objects that outlive
    // one test, so the settings the rows and their order depend on are put into a known state
    // before the view is created.
    DbSession().SetUseCache(true);
    DbSession().SetInPlaylistMode(false);
    DbSession().SetTracklistViewMode(tvmDetails);
    TRegTavrin &reg = *Glo()->Reg();
    // These fields are the stored order, used when an event brings no order of its own; the
    // expected queries write it as "ORDER BY path, filename".
    reg.SetSortField1(QStringLiteral("cn_path"));
    reg.SetSortField2(QStringLiteral("cn_filename"));
    reg.SetSortField3(QString());
    reg.SetAscendingSort1(true);
    reg.SetAscendingSort2(true);
    // With a group field the tracks would no longer be guaranteed to sit at the top level, the
    // only level Shown reads.
    reg.SetGroupField1(QString());
    TDataCacheManager::GetInstance().ClearCache();
    TVTManager::GetInstance().SetDoNotApplyGrouping(false);

    // Two albums, three artists, tracks spread over folders, CDs and track numbers.
    FBlue = AddAlbum(QStringLiteral("Blue"));
    // Both album ids must exist before the table below, which stores them in its Album column.
    FRed = AddAlbum(QStringLiteral("Red"));
    const struct
    {
      // The rows are in neither path order nor CD and track order, so a list left in insertion
      // order fails. The Blue album tells the other two apart: by CD and track it is 1.mp3, 2.mp3,
      // 5.mp3, but by path and filename 1.mp3, 5.mp3, 2.mp3.
      const char *Path, *File, *Artist, *Title;
      int Album, CD, Track;
    } rows[] = {
        {"/m/b", "2.mp3", "Ann", "Second", FBlue, 1, 2},  {"/m/a", "1.mp3", "Ann", "First", FBlue, 1, 1},
        {"/m/c", "9.mp3", "Bob", "Ninth", FRed, 2, 1},    {"/m/c", "3.mp3", "Bob", "Third", FRed, 1, 3},
        {"/m/a", "5.mp3", "Cy", "Fifth", FBlue, 2, 1},    {"/m/d", "0.mp3", "Ann", "Zero", FRed, 1, 5},
    };
    for (const auto &r : rows) {
      const int id = AddTrack(FVolume, QString::fromUtf8(r.Path), QString::fromUtf8(r.File), 0, r.Album);
      // Each track gets 60 seconds and 1048576 bytes, so totals are easy to check in the title
      // line: one track is 00:01:00 and 1.00 MB, all six are 00:06:00 and 6.00 MB.
      Con().Execute(QStringLiteral("UPDATE tblDetail SET artist = ?, title = ?, album = ?, current_cd = ?, "
                                   "current_track = ?, songlength = ?, filesize = ? WHERE detail_id = ?"),
                    {QString::fromUtf8(r.Artist), QString::fromUtf8(r.Title),
                     r.Album == FBlue ? QStringLiteral("Blue") : QStringLiteral("Red"), r.CD, r.Track, 60,
                     qint64(1048576), id});
      // Ids are kept in table order, and tests index them by it: FIds[0] is /m/b/2.mp3 and FIds[5]
      // is /m/d/0.mp3. Moving a row in the table changes what those indexes mean.
      FIds.push_back(id);
    }
    FView = TTavrinAbstractBrowserSubViewFrame::CreateView<TDatabaseBrowserFileListView>(false);
    FView->resize(800, 400);
  }
  void TearDown() override
  {
    // The view goes first, while the caches and the database fixture it works with are still
    // there. After a skipped SetUp the pointer is empty and the reset does nothing.
    FView.reset();
    TDataCacheManager::GetInstance().ClearCache();
    // Tests switch these session modes and may leave early on a failed assertion, so they are
    // restored here too and do not leak into the next test.
    DbSession().SetInPlaylistMode(false);
    DbSession().SetTracklistViewMode(tvmDetails);
    DataModuleOnVolumeTest::TearDown();
  }
  int AddAlbum(const QString &AName)
  {
    // The id is read straight after the insert on the same connection; another insert in between
    // would replace it.
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {AName});
    return int(Con().LastInsertId());
  }
  std::vector<int> Expected(const QString &ASQL, const QVariantList &AValues = {})
  {
    std::vector<int> ids;
    // Only the first column is read, so the query must select detail_id first; the rows keep the
    // order of its ORDER BY.
    for (auto rs = Con().Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
      ids.push_back(rs->Field(0).toInt());
    return ids;
  }
  void Wait()
  {
    // Loading and cache filling are separate states, and a request can be held back until a fill
    // ends, so both must be over. The assertion returns from this helper only; a caller goes on
    // after a timeout and fails at its own checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FView->IsLoading() && !TDataCacheManager::GetInstance().IsCaching(); },
                                30000));
    // One more pass delivers events still queued when the condition became true, before a test
    // reads the view.
    QCoreApplication::processEvents();
  }
  std::vector<int> Shown() const
  {
    std::vector<int> ids;
    const TTrackNodeModel &m = FView->NodeModel();
    // Walks the top-level nodes only, in display order; children of a node are not included.
    for (int i = 0; i < m.ChildCount(TTrackNodeModel::kNoNode); ++i)
      ids.push_back(m.Record(m.Child(TTrackNodeModel::kNoNode, i)).ID);
    return ids;
  }
  void Event(TTavrinEvent AEvent, const QVariant &AValue, QObject *AObject = nullptr)
  {
    // The handler may only start a load, so the list can be read reliably only after the wait.
    FView->OnTavrinEvent(AEvent, AValue, AObject);
    Wait();
  }

  int FBlue = 0, FRed = 0;
  std::vector<int> FIds;
  std::unique_ptr<TDatabaseBrowserFileListView> FView;
};

TEST_P(DatabaseTrackList, EachSelectionEventGivesTheRowsOfItsStatement)
{
  const QVariant annAndBob = QVariant::fromValue(
      TSQLCondition(QStringLiteral("tblDetail.artist IN (?, ?)"), {QStringLiteral("Ann"), QStringLiteral("Bob")}));
  const QString base = QStringLiteral("SELECT detail_id FROM tblDetail WHERE ");
  struct Case
  {
    const char *Name;
    TTavrinEvent Event;
    // Holds either a TSQLCondition with bound values or plain condition text; the cases use both
    // forms, and the view has to accept both.
    QVariant Value;
    QString Query;
    QVariantList Values;
    // The custom order the event must leave in the view; empty means that the stored sort fields
    // apply.
    QString Order;
  } cases[] = {
      {"one artist: CD and track order", artSelectArtist,
       QVariant::fromValue(TSQLCondition(QStringLiteral("tblDetail.artist = ?"), {QStringLiteral("Ann")})),
       base + "artist = ? ORDER BY current_cd, current_track, path, filename", {QStringLiteral("Ann")},
       DatabaseTrackListSQL::kCDTrackOrder},
      {"several artists: artist first", artShowMultipleArtists, annAndBob,
       base + "artist IN (?, ?) ORDER BY artist, current_cd, current_track, path, filename",
       {QStringLiteral("Ann"), QStringLiteral("Bob")}, DatabaseTrackListSQL::kArtistFirstOrder},
      {"one album", albSelectAlbum, QString(QStringLiteral("tblDetail.Album_ID = %1")).arg(FBlue),
       base + QStringLiteral("album_id = %1 ORDER BY current_cd, current_track, path, filename").arg(FBlue), {},
       DatabaseTrackListSQL::kCDTrackOrder},
      {"several albums", albShowMultipleAlbums, QString(QStringLiteral("tblDetail.Album_ID > 0")),
       base + "album_id > 0 ORDER BY current_cd, current_track, path, filename", {},
       DatabaseTrackListSQL::kCDTrackOrder},
      {"a query: the stored sort fields", qbfQuerySelected,
       QVariant::fromValue(TSQLCondition(QStringLiteral("tblDetail.title LIKE ?"), {QStringLiteral("F%")})),
       base + "title LIKE ? ORDER BY path, filename", {QStringLiteral("F%")}, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Drops the order left by the previous case, so the one checked below can come only from this
    // case's event. The last case expects none, while the case before it sets the CD and track
    // order.
    FView->ClearCustomOrderByArgument();
    Event(c.Event, c.Value);
    EXPECT_EQ(Shown(), Expected(c.Query, c.Values));
    // Two empty lists would also compare equal, so this makes sure that the case matched
    // something.
    EXPECT_FALSE(Shown().empty());
    EXPECT_EQ(FView->CustomOrderByArgument(), c.Order);
    EXPECT_TRUE(FView->LastStatement().startsWith(QStringLiteral("SELECT tblDetail.detail_id FROM ")))
        << FView->LastStatement().toStdString();
  }
  // An empty selection clears the list without a statement.
  const int loads = FView->LoadsRun();
  Event(artSelectArtist, QString());
  EXPECT_TRUE(Shown().empty());
  // An unchanged counter shows that the list was emptied directly and not by running a query that
  // finds nothing.
  EXPECT_EQ(FView->LoadsRun(), loads);
}

// A drag of the list carries the selected rows' tracks in the list's order, however they were selected, each
// with its file and the record the row shows; what the list selects afterwards does not change the drag's data.
TEST_P(DatabaseTrackList, ADragCarriesTheSelectedTracksInListOrder)
{
  Event(qfApplyFilter, QStringLiteral("tblAlbums.AlbumName = 'Red'"));
  const std::vector<int> shown = Shown();
  // The rows are 3.mp3 and 9.mp3 from /m/c, then 0.mp3 from /m/d; three are needed so that one can
  // stay out of the drag.
  ASSERT_EQ(shown.size(), 3u);
  QTreeView &tree = *FView->Tree();
  QItemSelectionModel &selection = *tree.selectionModel();
  // Row 2 is selected before row 0, so a drag built in selection order would carry the tracks the
  // wrong way round.
  for (const int row : {2, 0})
    selection.select(tree.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  TTrackMimeData data(FView->Tree()->DraggedTracks(), {});
  selection.clearSelection();
  // Row 1 was not part of the drag; if the data looked at the live selection when read, this track
  // would turn up instead of the two.
  selection.select(tree.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const std::optional<TTrackDrag> drag = TTrackMimeData::Read(&data);
  ASSERT_TRUE(drag.has_value());
  EXPECT_EQ(drag->Source, QLatin1String(kTrackListDragSource));
  ASSERT_EQ(drag->Tracks.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TDraggedTrack &t = drag->Tracks[i];
    // Maps the two dragged tracks to list rows: the first is row 0, the second row 2, with row 1
    // left out.
    const int id = shown[i == 0 ? 0 : 2];
    EXPECT_EQ(t.DetailID, id);
    EXPECT_EQ(t.Kind, 0);
    ASSERT_NE(t.Record, nullptr);
    EXPECT_EQ(t.Record->ID, id);
    auto row = Con().Query(QStringLiteral("SELECT path, filename FROM tblDetail WHERE detail_id = ?"), {id});
    // The dragged name is the full path, built from the two columns, for example "/m/c" and
    // "3.mp3" give "/m/c/3.mp3".
    EXPECT_EQ(t.Filename, row->Field(0).toString() + QLatin1Char('/') + row->Field(1).toString());
  }
}

TEST_P(DatabaseTrackList, QuickFilterOnAnAlbumColumnJoinsTheAlbums)
{
  // The condition names a column of tblAlbums, which the statement can use only if that table is
  // joined.
  Event(qfApplyFilter, QStringLiteral("tblAlbums.AlbumName = 'Red'"));
  EXPECT_EQ(Shown(), Expected(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? ORDER BY path, "
                                             "filename"),
                              {FRed}));
  EXPECT_EQ(Shown().size(), 3u);
  // The two spaces after WHERE are part of the exact text expected when there is no selection
  // condition in front of the bracketed filter.
  EXPECT_TRUE(FView->LastStatement().contains(QStringLiteral("WHERE  (tblAlbums.AlbumName = 'Red') ")))
      << "the filter alone is the condition";
  // Joined with a selection's condition.
  Event(artSelectArtist, QStringLiteral("tblDetail.artist = 'Ann'"));
  // The filter stays in force when a later selection arrives. Ann has three tracks, but only 0.mp3
  // is on the Red album, so one row remains.
  EXPECT_EQ(Shown(), Expected(QStringLiteral("SELECT detail_id FROM tblDetail WHERE album_id = ? AND artist = 'Ann' "
                                             "ORDER BY current_cd, current_track, path, filename"),
                              {FRed}));
  // Reset drops the artist condition along with the filter, so all six tracks return.
  Event(qfResetFilter, -1);
  EXPECT_FALSE(FView->LastStatement().contains(QStringLiteral("WHERE"))) << "reset: no condition at all";
  EXPECT_EQ(Shown().size(), FIds.size());
  EXPECT_TRUE(FView->TitleCaptionLabel()->text().startsWith(QStringLiteral("Tracks - 6 tracks, 00:06:00, 6")))
      << FView->TitleCaptionLabel()->text().toStdString();
}

TEST_P(DatabaseTrackList, AlbumDetailsOrderWinsOverCustomAndStoredOrders)
{
  DbSession().SetTracklistViewMode(tvmAlbumDetails);
  // In details mode this event would set the CD and track order, so it shows that the mode beats a
  // custom order.
  Event(artSelectArtist, QStringLiteral("tblDetail.artist = 'Ann'"));
  EXPECT_TRUE(FView->LastStatement().endsWith(DatabaseTrackListSQL::kAlbumDetailsOrder));
  // For Ann this gives 1.mp3 and 2.mp3 from Blue, then 0.mp3 from Red.
  EXPECT_EQ(Shown(), Expected(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = 'Ann' ORDER BY "
                                             "album_id, album, current_cd, current_track")));
  // A query event falls back to the stored sort fields in details mode; here the album order must
  // replace those as well.
  Event(qbfQuerySelected, QStringLiteral("tblDetail.artist <> 'Ann'"));
  EXPECT_TRUE(FView->LastStatement().endsWith(DatabaseTrackListSQL::kAlbumDetailsOrder));
  DbSession().SetTracklistViewMode(tvmDetails);
}

TEST_P(DatabaseTrackList, PlaylistInEntryOrderThenItsSubtrackRows)
{
  Con().Execute(QStringLiteral("INSERT INTO tblPlaylists (Name) VALUES ('P')"));
  const int playlist = int(Con().LastInsertId());
  const int order[] = {3, 0, 5};
  // Order_ID runs down while the entries are inserted: 10 for FIds[3], 9 for FIds[0], 8 for
  // FIds[5]. Sorted by Order_ID, the playlist is the reverse of the insertion order, so the two
  // cannot be confused.
  for (int i = 0; i < 3; ++i)
    Con().Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, ?)"),
                  {playlist, FIds[size_t(order[i])], 10 - i});
  // Two subtracks of the first track.
  const int sub1 = AddTrack(FVolume, QStringLiteral("/m/b"), QStringLiteral("2.mp3#1"));
  const int sub2 = AddTrack(FVolume, QStringLiteral("/m/b"), QStringLiteral("2.mp3#2"));
  // The parent link makes both new rows subtracks of FIds[0], which is itself in the playlist; the
  // SubSQL condition below finds them through it.
  Con().Execute(QStringLiteral("UPDATE tblDetail SET Parent_Detail_ID = ? WHERE detail_id IN (?, ?)"),
                {FIds[0], sub1, sub2});
  DbSession().SetInPlaylistMode(true);
  // The event's value is only -1; the conditions travel as dynamic properties of this object,
  // under these exact names. It lives on the stack and so stays valid through the event and the
  // waits.
  QObject item;
  item.setProperty("SQL", QVariant::fromValue(TSQLCondition(QStringLiteral("tblEntries.Playlist_ID = ?"), {playlist})));
  item.setProperty("SubSQL", QStringLiteral("tblDetail.Parent_Detail_ID = %1").arg(FIds[0]));
  item.setProperty("PlaylistItem", true);
  Event(cbfPlaylistBrowserChange, -1, &item);
  // The subtrack rows can arrive after the playlist's own load, so the test waits for the full
  // count, three entries plus two subtracks, and then for the view to become idle.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() == 5; }, 30000));
  Wait();
  const std::vector<int> shown = Shown();
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3),
            (std::vector<int>{FIds[5], FIds[0], FIds[3]})) << "entry order";
  // Compared as a set because only their place after the entries is fixed, not which subtrack
  // comes first.
  EXPECT_EQ((std::set<int>{shown[3], shown[4]}), (std::set<int>{sub1, sub2}));
  EXPECT_EQ(FView->CustomOrderByArgument(), DatabaseTrackListSQL::kPlaylistOrder);
  EXPECT_FALSE(TVTManager::GetInstance().DoNotApplyGrouping());
  DbSession().SetInPlaylistMode(false);
}

TEST_P(DatabaseTrackList, ARequestWhileTheCacheFillsWaitsAndOnlyTheLatestRuns)
{
  const int before = FView->LoadsRun();
  FView->UpdateListViewContents(TSQLCondition(QStringLiteral("tblDetail.artist = 'Ann'")));
  // The test needs the first load to be still running here; had it finished at once, the next two
  // requests would not have to wait.
  ASSERT_TRUE(FView->IsLoading());
  bool supersededRan = false;
  // The completion callback belongs to this request alone, so it must never be called once a later
  // request takes its place.
  FView->UpdateListViewContents(TSQLCondition(QStringLiteral("tblDetail.artist = 'Bob'")), TSQLCondition(),
                                [&] { supersededRan = true; });
  FView->UpdateListViewContents(TSQLCondition(QStringLiteral("tblDetail.artist = 'Cy'")));
  Wait();
  // Three requests give two loads: Ann's was already running, Bob's was replaced while waiting,
  // and Cy's ran last.
  EXPECT_EQ(FView->LoadsRun(), before + 2) << "the first and the latest";
  EXPECT_FALSE(supersededRan);
  EXPECT_EQ(Shown(), Expected(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = 'Cy'")));
  // A fill of the cache started by someone else holds a request back in the same way.
  TDataCacheManager::GetInstance().ClearCache();
  // The id cache is cleared along with the track cache, so that the fill below has work to do.
  TSQLDetailIDCacheClass::GetInstance().ClearCache();
  bool otherDone = false;
  // The callback writes to a local variable by reference, so the fill has to end before the test
  // returns; the Wait below sees to that.
  TDataCacheManager::GetInstance().CacheEntries(TSQLCondition(QStringLiteral("SELECT detail_id FROM tblDetail")), -1,
                                                [&] { otherDone = true; });
  ASSERT_TRUE(TDataCacheManager::GetInstance().IsCaching());
  FView->UpdateListViewContents(TSQLCondition(QStringLiteral("tblDetail.artist = 'Bob'")));
  Wait();
  EXPECT_TRUE(otherDone);
  EXPECT_EQ(Shown(), Expected(QStringLiteral("SELECT detail_id FROM tblDetail WHERE artist = 'Bob' ORDER BY path, "
                                             "filename")));
}

TEST_P(DatabaseTrackList, TitleLineAndRatings)
{
  Event(qfResetFilter, -1);
  // After a reset the stored order puts /m/a/1.mp3 in row 0, which is the file name the caption
  // must show.
  FView->Tree()->selectionModel()->select(FView->NodeModel().index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FView->UpdateTitleCaption();
  // A single selected track is named in the caption; with several, as below, only the count and
  // the totals appear.
  EXPECT_EQ(FView->TitleCaptionLabel()->text(),
            QStringLiteral("Tracks - 1 of 6 tracks selected: 1.mp3, 00:01:00, 1.00 MB"));
  FView->Tree()->selectAll();
  FView->UpdateTitleCaption();
  EXPECT_EQ(FView->TitleCaptionLabel()->text(), QStringLiteral("Tracks - 6 of 6 tracks selected, 00:06:00, 6.00 MB"));
  // The summary stays while the view is not the details list.
  DbSession().SetTracklistViewMode(tvmThumbnails);
  // Outside details mode the summary must ignore this change, so the caption still shows the count
  // from before.
  FView->Tree()->clearSelection();
  FView->UpdateSelectionSummary();
  EXPECT_TRUE(FView->TitleCaptionLabel()->text().contains(QStringLiteral("6 of 6")));
  DbSession().SetTracklistViewMode(tvmDetails);

  const struct
  {
    // The valid ratings fit value * 255 / 10 in whole numbers: 5 gives 1275 / 10 = 127. Values
    // outside 0 to 10 give -1.
    int Value, Rating;
  } ratings[] = {{0, 0}, {1, 25}, {5, 127}, {10, 255}, {11, -1}, {-1, -1}};
  for (const auto &r : ratings) {
    SCOPED_TRACE(r.Value);
    EXPECT_EQ(TDatabaseBrowserFileListView::RatingForValue(r.Value), r.Rating);
  }
  FView->Tree()->selectAll();
  // All rows are selected, so the refusal comes from the value; the last check turns this round,
  // with a valid value and no selection.
  EXPECT_FALSE(FView->SetRating(11)) << "11 does nothing";
  EXPECT_TRUE(FView->SetRating(10));
  FView->Tree()->clearSelection();
  EXPECT_FALSE(FView->SetRating(5)) << "nothing selected: nothing happens";
}

// Every test of the fixture runs once per engine, so the hand-written queries above must be valid
// SQL on both.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTrackList, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

TEST(DatabaseTrackListRules, DoubleClickTable)
{
  struct Case
  {
    const char *Name;
    int Kind;
    // Mode matters to the expected result only with Action 2, where 0, 1 and 2 choose different
    // enqueue actions and 7 chooses none.
    int Action, Mode;
    bool TransferAll;
    const char *ActionName;
    bool Subtrack, External, SelectAll;
  } cases[] = {
      {"a group row does nothing", tnkGroup, 2, 0, true, "", false, false, false},
      {"a subtrack row plays it whatever the setting", tnkSubtrack, 1, 0, false, "", true, false, false},
      {"analyse", tnkTrack, 0, 0, false, "actMPEGAnalyzer", false, false, false},
      {"edit tags", tnkTrack, 1, 0, false, "TagEditorAction", false, false, false},
      {"enqueue and play", tnkTrack, 2, 0, false, "EnqueueAndPlayAction", false, false, false},
      {"enqueue next", tnkTrack, 2, 1, false, "PlayNextAction", false, false, false},
      {"enqueue last with the whole list", tnkTrack, 2, 2, true, "EnqueueAction", false, false, true},
      {"an unknown enqueue mode", tnkTrack, 2, 7, false, "", false, false, false},
      {"the external application keeps the selection", tnkTrack, 3, 0, true, "", false, true, false},
      {"an unknown action", tnkTrack, 9, 0, false, "", false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const TDoubleClickChoice choice = ChooseDoubleClick(c.Kind, false, c.Action, c.Mode, c.TransferAll);
    EXPECT_EQ(choice.ActionName, QString::fromUtf8(c.ActionName));
    EXPECT_EQ(choice.PlaySubtrack, c.Subtrack);
    EXPECT_EQ(choice.LaunchExternal, c.External);
    // Selecting the whole list is expected only if the case asks for it and the transfer setting
    // is on; of these cases only "enqueue last with the whole list" has both.
    EXPECT_EQ(choice.SelectAll, c.SelectAll && c.TransferAll);
  }
}

TEST(DatabaseTrackListRules, StatementsCarryTheirValuesAndJoinWhatTheyName)
{
  using namespace DatabaseTrackListSQL;
  // The apostrophe would end a quoted SQL literal early, so it shows whether values are bound or
  // pasted into the text.
  const TStatement s = BuildStatement(TSQLCondition(QStringLiteral("tblDetail.artist = ?"), {QStringLiteral("O'Neil")}),
                                      TSQLCondition(QStringLiteral("tblAlbums.AlbumName = ?"), {QStringLiteral("X")}),
                                      true, kPlaylistOrder, dtAccess);
  // Placeholders are filled by position, so the selection's value must come before the filter's,
  // just as their conditions do in the WHERE text.
  EXPECT_EQ(s.Full.Values, (QVariantList{QStringLiteral("O'Neil"), QStringLiteral("X")}));
  EXPECT_FALSE(s.Full.SQL.contains(QStringLiteral("O'Neil"))) << "values never enter the text";
  // The playlist order also adds the entry id to the selected columns; detail_id stays first.
  EXPECT_TRUE(s.Full.SQL.startsWith(QStringLiteral("SELECT tblDetail.detail_id , tblEntries.Entry_ID FROM ")));
  EXPECT_TRUE(s.Full.SQL.contains(QStringLiteral("JOIN tblEntries"))) << "the order's table is joined";
  EXPECT_TRUE(s.Full.SQL.contains(QStringLiteral("tblAlbums INNER JOIN"))) << "the filter's table is joined";
  EXPECT_EQ(s.Where.SQL, QStringLiteral("tblDetail.artist = ? AND (tblAlbums.AlbumName = ?) "));
  EXPECT_FALSE(s.Recent.SQL.contains(QStringLiteral("ORDER BY")));
  // These three checks fix the precedence: the album-details mode beats a custom order, a custom
  // order beats the stored one, and the stored one applies only when the custom order is empty.
  EXPECT_EQ(OrderFor(tvmAlbumDetails, kPlaylistOrder, QStringLiteral(" ORDER BY x")), kAlbumDetailsOrder);
  EXPECT_EQ(OrderFor(tvmDetails, kPlaylistOrder, QStringLiteral(" ORDER BY x")), kPlaylistOrder);
  EXPECT_EQ(OrderFor(tvmDetails, QString(), QStringLiteral(" ORDER BY x")), QStringLiteral(" ORDER BY x"));
}

} // namespace
} // namespace tavrin::test
