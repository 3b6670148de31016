// The three-column filter over the browsing library, on the file database and on MariaDB: each list's values
// against a hand-written query, the "All (%d items)" entries, the tracks each choice sends against a hand-written
// query, the unrated entry of a rating list (and no value from outside the selection), decades that only narrow,
// the same host condition twice keeping the choices and "CLEAR" emptying the lists, the field menus and the
// keyboard's incremental search.

#include "browser/ExplorerTestSupport.h"
#include "browser/explorer/MusicLibraryItem.h"
#include "browser/filters/ITunesFilterFrame.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/events/TavrinEventListener.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseFromHelper.h"
#include "query/QueryTestLibrary.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QTreeView>

#include <algorithm>
#include <set>

namespace tavrin::test {
namespace {

// What the filter casts to the track lists.
class TThreeColumnCastRecorder : public ITavrinEventListener
{
public:
  TThreeColumnCastRecorder() { BrowserEventManager().RegisterListener(this); }
  ~TThreeColumnCastRecorder() override { BrowserEventManager().UnregisterListener(ListenerUniqueID()); }
  QString ListenerUniqueID() const override { return QStringLiteral("ThreeColumnCastRecorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &, QObject *AObject) override
  {
    if (AEventType == cbfMusicLibraryChange)
      Sent << AObject->property("SQL").value<TSQLCondition>();
    else if (AEventType == dvgClearFileList)
      ++Clears;
  }
  QList<TSQLCondition> Sent;
  int Clears = 0;
};

// The tracks of the browsing rows only (volume 2), the host's condition of most cases.
const TSQLCondition kVolumeTwo(QStringLiteral("tblDetail.Volume_ID = ?"), {2});

class ThreeColumnFilter : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
    TestTranslation();
    TTavrinSession *session = TTavrinSession::GetInstance();
    session->SetAppLoaded(true);
    session->SetTrackFilterShown(true);
    session->SetEntireLibrarySelected(false);
    Glo()->Reg()->SetDBE_TrackFilter1(mltGenre);
    Glo()->Reg()->SetDBE_TrackFilter2(mltArtist);
    Glo()->Reg()->SetDBE_TrackFilter3(mltAlbum);
    FFrame = TTavrinAbstractBrowserSubViewFrame::CreateView<TITunesFilterFrame>(false, BrowsingEnvironment(*FLib));
    for (int k = 0; k < 3; ++k)
      FTesters.push_back(std::make_unique<QAbstractItemModelTester>(
          FFrame->ListModel(k), QAbstractItemModelTester::FailureReportingMode::Fatal));
    FFrame->resize(700, 300);
    FFrame->show();
    FFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FFrame.get()));
    Settle();
  }
  void TearDown() override
  {
    FTesters.clear();
    FFrame.reset();
    if (TTavrinSession *session = TTavrinSession::GetInstance()) {
      session->SetAppLoaded(false);
      session->SetTrackFilterShown(false);
      session->SetEntireLibrarySelected(false);
    }
  }

  void Settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->PendingFills() == 0; }, 20000)); }
  void Host(const TSQLCondition &AArg)
  {
    FFrame->SetCustomArg(QVariant::fromValue(AArg));
    Settle();
  }
  QStringList Names(int AList) const
  {
    QStringList names;
    for (const TITunesNode &n : FFrame->ListModel(AList)->Entries())
      names << n.Name;
    return names;
  }
  std::set<int> IDs(int AList) const
  {
    std::set<int> ids;
    for (const TITunesNode &n : FFrame->ListModel(AList)->Entries())
      if (!n.IsAll)
        ids.insert(n.ID);
    return ids;
  }
  // Chooses the entry as the user does, and waits for the list to its right.
  void Choose(int AList, const QString &AName)
  {
    const QList<TITunesNode> &entries = FFrame->ListModel(AList)->Entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const TITunesNode &n) { return n.Name == AName; });
    ASSERT_NE(it, entries.end()) << AName.toStdString() << " in list " << AList + 1;
    ChooseRow(AList, int(it - entries.begin()));
  }
  void ChooseRow(int AList, int ARow)
  {
    const QModelIndex index = FFrame->ListModel(AList)->index(ARow, 0);
    QTreeView *list = FFrame->List(AList);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    Settle();
  }
  QString Selected(int AList) const
  {
    const QModelIndexList rows = FFrame->List(AList)->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
  }
  std::set<int> Tracks(const TSQLCondition &AWhere) { return FLib->Tracks(AWhere); }
  std::set<int> Distinct(const QString &ASQL)
  {
    std::set<int> ids;
    for (auto rs = FLib->Connection().Query(ASQL); !rs->Eof(); rs->MoveNext())
      ids.insert(rs->Field(0).toInt());
    return ids;
  }
  QString All(int ACount) const { return QStringLiteral("All (%1 items)").arg(ACount); }

  TQueryTestLibrary *FLib = nullptr;
  std::unique_ptr<TITunesFilterFrame> FFrame;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> FTesters;
  TThreeColumnCastRecorder FRecorder;
};

TEST_P(ThreeColumnFilter, EachChoiceNarrowsTheNextListAndSendsItsTracks)
{
  Host(kVolumeTwo);
  // The genres of the host's tracks, each once whatever its case ("BLUES" and "blues"), after their "All".
  QStringList genres = Names(0).mid(1);
  for (QString &g : genres)
    g = g.toUpper();
  std::sort(genres.begin(), genres.end());
  EXPECT_EQ(genres, (QStringList{"BLUES", "JAZZ", "POP", "ROCK"}));
  EXPECT_EQ(Names(0).value(0), All(4));
  EXPECT_EQ(FFrame->ListModel(1)->rowCount(), 0);
  const QString blues = Names(0).contains(QStringLiteral("BLUES")) ? QStringLiteral("BLUES") : QStringLiteral("blues");

  Choose(0, blues);
  ASSERT_EQ(FRecorder.Sent.size(), 1);
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{100, 101}));
  // The artists of those tracks, by their ids, against a hand-written join.
  EXPECT_EQ(IDs(1), Distinct(QStringLiteral("SELECT x.Artist_ID FROM tblArtist_x_Detail x INNER JOIN tblDetail d ON "
                                            "d.Detail_ID = x.Detail_ID WHERE d.Volume_ID = 2 AND UPPER(d.genre) = "
                                            "'BLUES'")));
  EXPECT_EQ(Names(1).value(0), All(2));

  Choose(1, QStringLiteral("Björk"));
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{100}));
  EXPECT_EQ(IDs(2), (std::set<int>{100}));
  Choose(2, QStringLiteral("Hits"));
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{100}));

  // "All" of the second list: the first list's choice alone; of the first: the host's tracks.
  Choose(1, All(2));
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{100, 101}));
  EXPECT_EQ(FFrame->ListModel(2)->rowCount(), 2);  // "All" and "Hits": both artists' albums
  Choose(0, All(4));
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), Tracks(kVolumeTwo));
  EXPECT_EQ(FRecorder.Clears, 0);
}

// An entry dragged from a list carries the files of its tracks with the choices to its left; "All" is not dragged.
TEST_P(ThreeColumnFilter, ADraggedEntryCarriesTheFilesOfItsTracks)
{
  Host(kVolumeTwo);
  const QString blues = Names(0).contains(QStringLiteral("BLUES")) ? QStringLiteral("BLUES") : QStringLiteral("blues");
  Choose(0, blues);
  TITunesListModel &artists = *FFrame->ListModel(1);
  const int bjork = int(Names(1).indexOf(QStringLiteral("Björk")));
  ASSERT_GE(bjork, 0);
  const auto files = [&artists](int ARow) {
    QStringList out;
    std::unique_ptr<QMimeData> mime(artists.mimeData({artists.index(ARow, 0)}));
    if (mime)
      for (const QUrl &url : mime->urls())
        out << url.toLocalFile();
    out.sort();
    return out;
  };
  QStringList expected;
  for (auto rs = FLib->Connection().Query(QStringLiteral(
           "SELECT d.path, d.filename FROM tblDetail d INNER JOIN tblArtist_x_Detail x ON x.Detail_ID = d.Detail_ID "
           "INNER JOIN tblArtists a ON a.Artist_ID = x.Artist_ID WHERE d.Volume_ID = 2 AND UPPER(d.genre) = 'BLUES' "
           "AND a.ArtistName = ?"),
                                          {QStringLiteral("Björk")});
       !rs->Eof(); rs->MoveNext())
    expected << rs->Field(0).toString() + QLatin1Char('/') + rs->Field(1).toString();
  expected.sort();
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(files(bjork), expected);
  EXPECT_TRUE(artists.flags(artists.index(bjork, 0)) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(artists.flags(artists.index(0, 0)) & Qt::ItemIsDragEnabled) << "All";
  EXPECT_TRUE(files(0).isEmpty());
}

TEST_P(ThreeColumnFilter, RatingListsShowTheUnratedEntryOnlyWhereTheSelectionHasIt)
{
  FFrame->ChangeField(1, mltRating);
  EXPECT_EQ(Glo()->Reg()->DBE_TrackFilter2(), int(mltRating));
  Host(kVolumeTwo);
  // Pop: one track rated 51 (two half stars... step 2) and six unrated (0): both entries, highest first.
  Choose(0, QStringLiteral("Pop"));
  const QList<TITunesNode> &pop = FFrame->ListModel(1)->Entries();
  ASSERT_EQ(pop.size(), 3);
  EXPECT_EQ(pop.at(1).ID, 2);
  EXPECT_EQ(pop.at(2).ID, 0);
  ChooseRow(1, 2);
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{105, 106, 107, 108, 109, 110, 111}));
  // Rock: its one track is rated; the library's unrated tracks elsewhere add no entry.
  Choose(0, QStringLiteral("Rock"));
  EXPECT_EQ(IDs(1), (std::set<int>{1}));

  // The first list leaves the tracks without a value out; a list without values stays empty, without "All".
  struct TCase
  {
    const char *Name;
    TSQLCondition Host;
    QStringList Expected;
  };
  FFrame->ChangeField(0, mltRating);
  const QString blanks(23, QLatin1Char(' '));
  const TCase cases[] = {
      {"NULL and 0", TSQLCondition(QStringLiteral("tblDetail.Detail_ID IN (?, ?)"), {2, 104}), {All(1), blanks}},
      {"NULL only", TSQLCondition(QStringLiteral("tblDetail.Detail_ID = ?"), {2}), {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Host(c.Host);
    EXPECT_EQ(Names(0), c.Expected);
  }
  FFrame->ChangeField(0, mltTitle);
  Host(TSQLCondition(QStringLiteral("tblDetail.Detail_ID = ?"), {4}));  // a title of ''
  EXPECT_EQ(Names(0), QStringList());
}

TEST_P(ThreeColumnFilter, DecadesOnlyNarrowTheNextList)
{
  FFrame->ChangeField(0, mltRecYearDecade);
  FFrame->ChangeField(1, mltRecYear);
  Host(kVolumeTwo);
  EXPECT_EQ(Names(0), (QStringList{All(2), "1980's", "1990's"}));
  Choose(0, QStringLiteral("1980's"));
  EXPECT_TRUE(FRecorder.Sent.isEmpty());
  EXPECT_EQ(FRecorder.Clears, 1);
  EXPECT_EQ(Names(1), (QStringList{All(3), "1980", "1987", "1989"}));
  Choose(1, QStringLiteral("1987"));
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{100}));
}

TEST_P(ThreeColumnFilter, TheSameHostConditionKeepsTheChoicesAndClearEmpties)
{
  Host(kVolumeTwo);
  Choose(0, QStringLiteral("Pop"));
  Choose(1, QStringLiteral("ABBA"));
  const int sent = int(FRecorder.Sent.size());
  Host(kVolumeTwo);
  EXPECT_EQ(Selected(0), QStringLiteral("Pop"));
  EXPECT_EQ(Selected(1), QStringLiteral("ABBA"));
  // The deepest choice sends its tracks again, once.
  ASSERT_EQ(FRecorder.Sent.size(), sent + 1);
  EXPECT_EQ(Tracks(FRecorder.Sent.last()), (std::set<int>{105, 106, 107, 108, 109, 110, 111}));

  // Another condition starts over; with the entire library selected the same one does too.
  Host(TSQLCondition(QStringLiteral("tblDetail.Detail_ID IN (?, ?)"), {100, 102}));
  EXPECT_EQ(Selected(0), QString());
  EXPECT_EQ(FFrame->ListModel(1)->rowCount(), 0);
  Choose(0, QStringLiteral("Rock"));
  TTavrinSession::GetInstance()->SetEntireLibrarySelected(true);
  Host(TSQLCondition(QStringLiteral("tblDetail.Detail_ID IN (?, ?)"), {100, 102}));
  EXPECT_EQ(Selected(0), QString());

  // "CLEAR" empties the lists and the condition.
  FFrame->SetCustomArg(QStringLiteral("CLEAR"));
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(FFrame->ListModel(k)->rowCount(), 0);
  EXPECT_TRUE(FFrame->CustomArg().IsEmpty());
}

TEST_P(ThreeColumnFilter, FieldMenusAndTheKeyboard)
{
  // The header menu ticks the list's field; choosing another stores it and renames the header.
  QMenu *menu = FFrame->FieldMenu(2);
  FFrame->List(2)->header()->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
  QAction *ticked = nullptr, *genre = nullptr;
  for (QAction *a : menu->actions()) {
    if (a->isChecked())
      ticked = a;
    if (a->data().toInt() == int(mltGenre))
      genre = a;
  }
  ASSERT_TRUE(ticked && genre);
  EXPECT_EQ(ticked->data().toInt(), int(mltAlbum));
  menu->close();
  genre->trigger();
  EXPECT_EQ(Glo()->Reg()->DBE_TrackFilter3(), int(mltGenre));
  EXPECT_EQ(FFrame->ListModel(2)->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), genre->text());

  // Typing finds an entry; its tracks go once, when the typing ends.
  Host(kVolumeTwo);
  FFrame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FFrame.get()));
  FFrame->List(0)->setFocus();
  QTest::keyClicks(FFrame->List(0), QStringLiteral("po"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FRecorder.Sent.isEmpty(); }, 10000));
  Settle();
  EXPECT_EQ(Selected(0), QStringLiteral("Pop"));
  EXPECT_EQ(FRecorder.Sent.size(), 1);
  EXPECT_EQ(IDs(1), (std::set<int>{101, 102}));
  // Tab goes on to the next list, whose arrows choose its entries.
  QTest::keyClick(FFrame->List(0), Qt::Key_Tab);
  EXPECT_TRUE(FFrame->List(1)->hasFocus());
  QTest::keyClick(FFrame->List(1), Qt::Key_Down);
  QTest::keyClick(FFrame->List(1), Qt::Key_Down);
  Settle();
  EXPECT_FALSE(Selected(1).isEmpty());
  EXPECT_FALSE(Selected(1).startsWith(QStringLiteral("All")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ThreeColumnFilter, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
