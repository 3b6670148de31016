// The selection manager over a tree view of track nodes: the walks over selection ranges, the tool's gathering
// with its job checks, stored selections and the id lists.

#include "common/TestTranslation.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/cache/TrackDictionary.h"
#include "database/cache/TrackNodeModel.h"
#include "foundation/IntegerList.h"
#include "foundation/JobList.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Asks the engine's singleton at the moment of the call, so box texts are compared with the loaded
// language and not with literals.
QString SelectionTestMisc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

// What the gathering asks of the jobs: files named here wait for pending tag jobs.
class SelectionTestJobChecks : public TSelectionJobChecks
{
public:
  // The counter is kept by reference because SetSelectionJobChecks() takes ownership of this
  // object, and the test still has to read the count afterwards. The int must live for as long as
  // the object can be called.
  explicit SelectionTestJobChecks(QStringList APending, int &AApplied) : FPending(std::move(APending)), FApplied(AApplied)
  {
  }
  bool FileIsInPendingJobList(const QString &AFilename) override { return FPending.contains(AFilename); }
  void ApplyAllPendingJobs() override
  {
    ++FApplied;
    // Once applied, the jobs are gone: a repeated question about the same file then gets false.
    FPending.clear();
  }

private:
  QStringList FPending;
  int &FApplied;
};

// Joins a cache, a model, a tree view and the manager under test, and replaces message boxes by a
// log with queued answers. Rows and cached tracks are made separately, through Row() and
// AddTrack(), so a test can leave a row without its track.
class SelectionManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    test::TestTranslation();
    // setModel() gives the view a new selection model, so it comes before the manager is handed
    // the tree.
    Tree.setModel(&Model);
    Tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    Manager.SetActiveTree(&Tree);
    // Answers are taken from the front of the queue, and a box that finds it empty gets OK. The
    // lambda captures the fixture, so it has to be removed before the fixture is destroyed.
    SetMessageInterceptor([this](const TMessageRequest &r) {
      Messages << r.Text;
      return Answers.isEmpty() ? TMessageAnswer{mrOk, false} : Answers.takeFirst();
    });
  }
  void TearDown() override
  {
    // These settings outlive the fixture. An interceptor left behind would write to destroyed
    // members, and jobs left in the list could hold files of a later test.
    SetMessageInterceptor({});
    SetSelectionJobChecks(nullptr);
    TJobList::GetInstance().ClearJobs();
  }

  // A cached track; AExists makes its file.
  void AddTrack(int32_t AID, const QString &AName, bool AExists, TDatabaseItemTypes AType = ditMPEG)
  {
    // The figures derive from the id so that sums can be written as formulas: id 7 gets EntryID
    // 70, a length of 420, a size of 7000 and Album_ID 1.
    auto t = std::make_shared<TKVXTrack>();
    t->ID = AID;
    t->EntryID = AID * 10;
    t->SetPath(Dir.path());
    t->SetFileName(AName);
    t->ItemType = AType;
    t->FileFormat = aftMPEG;
    t->FileExists = AExists;
    t->iLength = 60 * AID;
    t->Size = 1000 * AID;
    t->Album_ID = AID % 3;
    // An empty file is created, so the cached flag and the disk agree on existence. Size stays a
    // cached figure and does not match the file's length.
    if (AExists) {
      QFile f(Dir.filePath(AName));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Cache.Replace(t);
  }
  QString File(const QString &AName) const { return Dir.filePath(AName); }
  TTrackNodeModel::TNode Row(int32_t AID) { return Model.AddNode(TTrackNodeModel::kNoNode, tnkTrack, AID); }
  void Select(std::initializer_list<TTrackNodeModel::TNode> ANodes)
  {
    // The flags hold no Clear, so calls add to the selection. A test that needs a fresh one has to
    // call SelectNone() first.
    for (TTrackNodeModel::TNode n : ANodes)
      Tree.selectionModel()->select(Model.IndexOf(n), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  QList<int32_t> SelectedIDs() const
  {
    // The ids keep the order of SelectedRows(), which the tests expect to be the order in the tree
    // and not the order of selecting.
    QList<int32_t> ids;
    for (const TSelectionManager::TRow &r : Manager.SelectedRows())
      ids << r.ID;
    return ids;
  }
  // Gathers with a collector that takes every file; answers the result and the files taken.
  std::pair<bool, QStringList> Gather(bool AAddUnavailable, bool AAcceptNoFiles)
  {
    // Entries read name#id, for example c.mp3#3. A row without a file name leaves just #6.
    QStringList taken;
    const bool result = Manager.CheckMissingFiles(AAddUnavailable, AAcceptNoFiles, [&](const QString &f, int32_t id) {
      taken << QStringLiteral("%1#%2").arg(QFileInfo(f).fileName()).arg(id);
      return true;
    });
    return {result, taken};
  }

  QTemporaryDir Dir;
  TTrackDictionary Cache;
  TTrackNodeModel Model;
  QTreeView Tree;
  // Holds a pointer to Cache and is declared after it and after Tree, so it is destroyed before
  // both.
  TSelectionManager Manager{&Cache};
  QStringList Messages;
  QList<TMessageAnswer> Answers;
};

TEST_F(SelectionManagerTest, SelectAllIsOneRangeAndCountsTrackRowsOnly)
{
  for (int id = 1; id <= 500; ++id)
    Row(id);
  // One track of the 500 is cached. Counts go by rows and give 500, while the id list needs the
  // track and gives just 1.
  AddTrack(1, QStringLiteral("a.mp3"), true);
  Manager.SelectAll();
  // One range has to cover the 500 rows. A range per row would make each walk over the selection
  // 500 steps long.
  EXPECT_EQ(Tree.selectionModel()->selection().size(), 1);
  // Rows whose track is not cached still count.
  EXPECT_EQ(Manager.SelectedCount(), 500);
  EXPECT_EQ(Manager.VisibleCount(), 500);
  EXPECT_EQ(Manager.GetInSQLListForSelectedFiles(), QStringLiteral("1"));
  // Inverting a full selection gives none, and inverting that gives the full 500 again, so both
  // the full and the empty start are covered.
  Manager.SelectInvert();
  EXPECT_EQ(Manager.SelectedCount(), 0);
  Manager.SelectInvert();
  EXPECT_EQ(Manager.SelectedCount(), 500);
  Manager.SelectNone();
  EXPECT_EQ(Manager.SelectedCount(), 0);
  EXPECT_EQ(Manager.SelectedID(), -1);
  Manager.SelectFirst();
  EXPECT_EQ(Manager.SelectedID(), 1);
  EXPECT_EQ(Manager.SelectedFilename(), File(QStringLiteral("a.mp3")));
}

TEST_F(SelectionManagerTest, GroupedListSelectsTheGroupsChildren)
{
  const auto g1 = Model.AddNode(TTrackNodeModel::kNoNode, tnkGroup, 0, QStringLiteral("Rock"));
  const auto g2 = Model.AddNode(TTrackNodeModel::kNoNode, tnkGroup, 0, QStringLiteral("Jazz"));
  // The comma joins both calls into one loop body, so each id gets its node under the group and
  // its cached track.
  for (int id : {4, 5, 6})
    Model.AddNode(g1, tnkTrack, id), AddTrack(id, QStringLiteral("t%1.mp3").arg(id), true);
  for (int id : {7, 8})
    Model.AddNode(g2, tnkTrack, id), AddTrack(id, QStringLiteral("t%1.mp3").arg(id), true);
  // Only group rows: nothing counts as selected, so the tool list takes everything.
  Select({g1, g2});
  EXPECT_EQ(Manager.SelectedCount(), 0);
  TToolFileList files;
  Manager.GetSelectedFiles(files, true);
  // The call above has changed the selection in the tree itself: the count rises from 0 to the
  // five tracks of both groups.
  EXPECT_EQ(Manager.SelectedCount(), 5);
  ASSERT_EQ(files.Count(), 5);
  EXPECT_EQ(files.GetFilename(0), File(QStringLiteral("t4.mp3")));
  // Files come in tree order across the groups, 4, 5, 6 and then 7, 8, so index 4 holds id 8.
  EXPECT_EQ(files.GetDatabaseID(4), 8);
  EXPECT_EQ(Manager.VisibleCount(), 5);
  // Sizes of the track rows, wherever they stand.
  EXPECT_EQ(Manager.TotalSize(), 1000 * (4 + 5 + 6 + 7 + 8));
  // The ids add up to 30, which gives a total size of 30000 and a total length of 1800.
  EXPECT_EQ(Manager.GetTotalLengthAsInt(), 60 * (4 + 5 + 6 + 7 + 8));
}

TEST_F(SelectionManagerTest, IdListsAndTheirSeparators)
{
  const auto a = Row(7), b = Row(8), c = Row(9);
  for (int id : {7, 8, 9})
    AddTrack(id, QStringLiteral("f%1.mp3").arg(id), true);
  // Selected with c first, yet the lists below have to come out in tree order, 7 before 9, with 8
  // left out.
  Select({c, a});
  EXPECT_EQ(Manager.GetInSQLListForSelectedFiles(), QStringLiteral("7,9"));
  // EntryID is ten times the id in AddTrack(). This list separates with a comma and a space, the
  // one by id with a bare comma.
  EXPECT_EQ(Manager.GetInSQLListForSelectedFilesByEntryID(), QStringLiteral("70, 90"));
  TIntegerList ids;
  Manager.GetSelectedIDList(ids, false);
  EXPECT_EQ(ids.CommaString(), QStringLiteral("7,9"));
  Q_UNUSED(b);
  // This manager is never given a tree; its list has to be empty and its sum 0.
  TSelectionManager none(&Cache);
  EXPECT_EQ(none.GetInSQLListForSelectedFiles(), QString());
  EXPECT_EQ(none.GetTotalLengthAsInt(), 0);
}

TEST_F(SelectionManagerTest, StoredSelectionFollowsTheTracksAfterARefill)
{
  for (int id = 1; id <= 6; ++id)
    Row(id);
  Select({Model.Child(TTrackNodeModel::kNoNode, 2), Model.Child(TTrackNodeModel::kNoNode, 4)});
  Manager.StoreSelection();
  // Child positions count from 0, so positions 2 and 4 are tracks 3 and 5. Ids are stored, not
  // nodes, which lets them survive Clear().
  EXPECT_EQ(Manager.StoredSelection(), (std::vector<int32_t>{3, 5}));
  // The list is filled again in another order; track 6 is selected meanwhile and stays so.
  Model.Clear();
  for (int id : {6, 5, 4, 3, 2, 1})
    Row(id);
  Select({Model.Child(TTrackNodeModel::kNoNode, 0)});
  Manager.RestoreSelection();
  // Position 0 now holds track 6. Restoring adds 5 and 3 to it without clearing, and the result
  // reads in the new tree order.
  EXPECT_EQ(SelectedIDs(), (QList<int32_t>{6, 5, 3}));
}

TEST_F(SelectionManagerTest, UnavailableAndFormatSelections)
{
  for (int id = 1; id <= 5; ++id) {
    Row(id);
    // Odd ids exist and even ones do not, so 2 and 4 are the missing files.
    AddTrack(id, QStringLiteral("u%1.mp3").arg(id), id % 2 == 1);
  }
  Row(99); // not cached: never taken for a missing file
  Manager.SelectAllUnavailable();
  EXPECT_EQ(SelectedIDs(), (QList<int32_t>{2, 4}));
  // The fourth flag alone is set, and it picks the MPEG tracks. Row 99, which has no cached track,
  // is left out.
  Manager.SelectAllEx(false, false, false, true, false, false, false);
  EXPECT_EQ(SelectedIDs(), (QList<int32_t>{1, 2, 3, 4, 5})); // every one is MPEG
  // Five neighbouring rows have to end up as one range, as with SelectAll().
  EXPECT_EQ(Tree.selectionModel()->selection().size(), 1);
}

TEST_F(SelectionManagerTest, AverageLengthRoundsTiesToEven)
{
  struct Case
  {
    const char *Name;
    std::vector<int32_t> Lengths;
    const char *Avg;
  };
  // The middle case is the telling one: 2 and 3 average 2.5, which ties-to-even turns into 2 where
  // rounding halves up would give 3. 1.5 and 3.5 give 2 and 4 under both rules.
  const Case cases[] = {
      {"1.5 up to 2", {1, 2}, "00:00:02"},
      {"2.5 down to 2", {2, 3}, "00:00:02"},
      {"3.5 up to 4", {3, 4}, "00:00:04"},
      {"none", {}, "N/A"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Drops the rows of the case before together with their selection, so each case averages its
    // own lengths. The ids start again at 101, and the new tracks replace the cached ones.
    Model.Clear();
    int id = 100;
    for (int32_t length : c.Lengths) {
      auto t = std::make_shared<TKVXTrack>();
      t->ID = ++id;
      t->iLength = length;
      t->Bitrate = 128;
      Cache.Replace(t);
      Select({Row(id)});
    }
    TSelectionStruct info;
    Manager.GetMultipleSelectionInfo(info);
    EXPECT_EQ(info.NumFiles, int(c.Lengths.size()));
    EXPECT_EQ(info.AvgLength.toStdString(), c.Avg);
    // With nothing selected there is no count to divide by: the length reads N/A and the bitrate
    // 0.
    EXPECT_EQ(info.AvgBitrate, c.Lengths.empty() ? 0 : 128);
  }
}

TEST_F(SelectionManagerTest, GatheringCases)
{
  struct Case
  {
    const char *Name;
    // AddUnavailable passes missing files to the collector instead of leaving them out.
    // AcceptNoFiles turns an empty gathering from a failure with a box into a success without one.
    bool AddUnavailable, AcceptNoFiles;
    std::vector<int> Selected; // positions in the tree below
    bool Result;
    const char *Taken;
    int Text; // the box shown, 0 for none
  };
  // Rows: 0 group, 1 track a (exists), 2 track b (missing), 3 track c (exists, with subtracks 4 and 5), 6 CD audio
  // row without a file.
  const Case cases[] = {
      {"two subtracks of one file give one call with the parent", false, false, {4, 5}, true, "c.mp3#3", 0},
      {"only group rows", false, false, {0}, false, "", 237},
      {"only group rows, no files accepted", false, true, {0}, true, "", 0},
      {"nothing selected", false, false, {}, false, "", 237},
      {"one missing beside one there", false, false, {1, 2}, true, "a.mp3#1", 65},
      {"only missing", false, false, {2}, false, "", 66},
      {"only missing, no files accepted", false, true, {2}, true, "", 0},
      {"missing ones taken when asked", true, false, {1, 2}, true, "a.mp3#1,b.mp3#2", 0},
      {"a subtrack beside its parent's own row gives the file once", false, false, {3, 4}, true, "c.mp3#3", 0},
      {"CD audio row without a name", true, false, {6}, true, "#6", 0},
  };
  const auto group = Model.AddNode(TTrackNodeModel::kNoNode, tnkGroup, 0, QStringLiteral("G"));
  // The index in this vector is the position used by Selected, so the order of the entries has to
  // follow the row list above the table.
  std::vector<TTrackNodeModel::TNode> nodes = {group, Row(1), Row(2), Row(3)};
  // The subtracks have ids of their own, 31 and 32, but the expected entry is c.mp3#3: the
  // parent's id stands for them.
  nodes.push_back(Model.AddNode(nodes[3], tnkSubtrack, 31));
  nodes.push_back(Model.AddNode(nodes[3], tnkSubtrack, 32));
  nodes.push_back(Row(6));
  AddTrack(1, QStringLiteral("a.mp3"), true);
  AddTrack(2, QStringLiteral("b.mp3"), false);
  AddTrack(3, QStringLiteral("c.mp3"), true);
  // Parent and subtracks share one file name, so the same file is reachable through three rows and
  // has to be given once.
  AddTrack(31, QStringLiteral("c.mp3"), true);
  AddTrack(32, QStringLiteral("c.mp3"), true);
  {
    // Built by hand because AddTrack() would give it a path and a file name, and this case is
    // about a track that has neither.
    auto cd = std::make_shared<TKVXTrack>();
    cd->ID = 6;
    cd->ItemType = ditCDAudio;
    Cache.Replace(cd);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Select() adds to what is there, so the rows of the case before have to be dropped first.
    Manager.SelectNone();
    Messages.clear();
    for (int p : c.Selected)
      Select({nodes[size_t(p)]});
    const auto [result, taken] = Gather(c.AddUnavailable, c.AcceptNoFiles);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(taken.join(QLatin1Char(',')).toStdString(), c.Taken);
    if (c.Text) {
      ASSERT_EQ(Messages.size(), 1);
      // Two empty strings would compare equal, so a text missing from the translation is caught
      // here before the comparison.
      EXPECT_FALSE(Messages[0].isEmpty());
      EXPECT_EQ(Messages[0], SelectionTestMisc(c.Text));
    } else {
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    }
  }
}

TEST_F(SelectionManagerTest, AFileHeldByAJobStopsTheGathering)
{
  for (int id : {1, 2, 3}) {
    Select({Row(id)});
    AddTrack(id, QStringLiteral("j%1.mp3").arg(id), true);
  }
  TJobList::GetInstance().AddJobItem(jtTagging, File(QStringLiteral("j2.mp3")), QString());
  const auto [result, taken] = Gather(false, false);
  EXPECT_FALSE(result);
  // Files reach the collector while the walk is still running: j1 is taken, j2 stops it and j3 is
  // not reached. A false result can therefore come with files already taken, and a caller has to
  // allow for that.
  EXPECT_EQ(taken, QStringList{QStringLiteral("j1.mp3#1")});
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], SelectionTestMisc(238));
}

TEST_F(SelectionManagerTest, PendingJobsQuestion)
{
  struct Case
  {
    const char *Name;
    int Answer;
    bool Result;
    const char *Taken;
    int Applied;
  };
  // Closing the box is not the same as No: the gathering goes on, but the pending jobs stay
  // unapplied.
  const Case cases[] = {
      {"yes applies and goes on", mrYes, true, "p1.mp3#1,p2.mp3#2", 1},
      {"no stops", mrNo, false, "", 0},
      {"closing the box goes on", mrCancel, true, "p1.mp3#1,p2.mp3#2", 0},
  };
  for (int id : {1, 2}) {
    Select({Row(id)});
    AddTrack(id, QStringLiteral("p%1.mp3").arg(id), true);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    int applied = 0;
    // The checker refers to this round's counter. It is replaced at the same point of the next
    // round, before anything is gathered, and removed by TearDown() after the last.
    SetSelectionJobChecks(std::make_unique<SelectionTestJobChecks>(QStringList{File(QStringLiteral("p1.mp3"))}, applied));
    Messages.clear();
    Answers = {TMessageAnswer{c.Answer, false}};
    const auto [result, taken] = Gather(false, false);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(taken.join(QLatin1Char(',')).toStdString(), c.Taken);
    EXPECT_EQ(applied, c.Applied);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages[0], FillTemplate(SelectionTestMisc(236), {File(QStringLiteral("p1.mp3"))}));
    // A text without a placeholder would still pass the comparison above, so the file name is
    // looked for on its own.
    EXPECT_TRUE(Messages[0].contains(File(QStringLiteral("p1.mp3"))));
  }
}

// A tool that reads back the jobs of one kind it queued itself is not kept off a file by them; any other job on the
// file still keeps it off, and the pending tag jobs are asked about as before.
TEST_F(SelectionManagerTest, JobsTheToolReadsBackDoNotHoldTheFile)
{
  struct Case
  {
    const char *Name;
    std::vector<TJobType> Jobs;
    // jtUndefined stands for a tool that reads no jobs back. The waiting save that is let through
    // for jtPendingSubtrack then holds the file.
    TJobType ReadBack;
    bool PendingTagJob;
    bool Free;
    int Messages;
  };
  const Case cases[] = {
      {"no job", {}, jtPendingSubtrack, false, true, 0},
      {"its own waiting save", {jtPendingSubtrack}, jtPendingSubtrack, false, true, 0},
      {"a waiting save, read back by nobody", {jtPendingSubtrack}, jtUndefined, false, false, 1},
      {"its own save and a tag job", {jtPendingSubtrack, jtTagging}, jtPendingSubtrack, false, false, 1},
      {"a renaming", {jtRenaming}, jtPendingSubtrack, false, false, 1},
      {"its own save and a pending tag job, not applied", {jtPendingSubtrack}, jtPendingSubtrack, true, false, 1},
  };
  // The file is never created: the job check goes by name.
  const QString file = File(QStringLiteral("held.mp3"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Jobs left from the case before would hold the same file.
    TJobList::GetInstance().ClearJobs();
    for (const TJobType type : c.Jobs)
      TJobList::GetInstance().AddJobItem(type, file, QString());
    // A job on another file is present in each case and must not count against this one.
    TJobList::GetInstance().AddJobItem(jtTagging, File(QStringLiteral("other.mp3")), QString());
    int applied = 0;
    SetSelectionJobChecks(
        std::make_unique<SelectionTestJobChecks>(c.PendingTagJob ? QStringList{file} : QStringList(), applied));
    Messages.clear();
    // The No matters for the last case, where the pending tag job is asked about: refusing to
    // apply it means the file is not free.
    Answers = {TMessageAnswer{mrNo, false}};
    EXPECT_EQ(ToolFilesFreeOfJobs({file}, c.ReadBack), c.Free);
    EXPECT_EQ(Messages.size(), c.Messages);
  }
}

TEST_F(SelectionManagerTest, RenamesReachTheCache)
{
  for (int id : {1, 2}) {
    Select({Row(id)});
    AddTrack(id, QStringLiteral("r%1.mp3").arg(id), true);
  }
  TToolFileList files;
  // The first flag after the id marks the entry as modified. It is true for r1 and false for r2,
  // so the first update must change track 1 alone.
  files.AddFileEx(File(QStringLiteral("r1.mp3")), QStringLiteral("/new/place/one.mp3"), QString(), 1, true, true, false);
  files.AddFileEx(File(QStringLiteral("r2.mp3")), QStringLiteral("/new/place/two.mp3"), QString(), 2, false, true, false);
  files.SetNewVolumeID(0, 4);
  files.SetNewVolumeName(0, QStringLiteral("Disk"));
  Manager.UpdateSelectedItems(files, false);
  EXPECT_EQ(TSelectionManager::FullPath(*Cache.Find(1)), QStringLiteral("/new/place/one.mp3"));
  EXPECT_EQ(Cache.Find(1)->VolumeID, 4);
  EXPECT_EQ(Cache.Find(1)->VolumeName(), QStringLiteral("Disk"));
  EXPECT_EQ(TSelectionManager::FullPath(*Cache.Find(2)), File(QStringLiteral("r2.mp3"))); // not modified
  // File-rename mode goes by the database id, selection or not.
  Manager.SelectNone();
  files.SetModified(1, true);
  // A negative volume: the file stayed on its volume.
  const int volume = Cache.Find(2)->VolumeID;
  files.SetNewVolumeID(1, -1);
  Manager.UpdateSelectedItems(files, true);
  EXPECT_EQ(TSelectionManager::FullPath(*Cache.Find(2)), QStringLiteral("/new/place/two.mp3"));
  EXPECT_EQ(Cache.Find(2)->VolumeID, volume);
}

TEST_F(SelectionManagerTest, NoTreeAnswersAsAnEmptyList)
{
  TSelectionManager manager(&Cache);
  EXPECT_EQ(manager.VirtualStringTree(), nullptr);
  EXPECT_EQ(manager.SelectedCount(), 0);
  EXPECT_EQ(manager.SelectedID(), -1);
  // Without a tree this must simply do nothing.
  manager.SelectAll();
  Messages.clear();
  // An empty std::function throws when called, so this also shows that the collector is not
  // touched when there is nothing to gather.
  EXPECT_FALSE(manager.CheckMissingFiles(false, false, {}));
  EXPECT_EQ(Messages, QStringList{SelectionTestMisc(237)});
  // A bound tree that goes away leaves none behind.
  {
    QTreeView gone;
    manager.SetActiveTree(&gone);
    EXPECT_EQ(manager.VirtualStringTree(), &gone);
  }
  // The view is destroyed at the end of the block without a word to the manager, which has to
  // notice this itself to answer null here.
  EXPECT_EQ(manager.VirtualStringTree(), nullptr);
}

} // namespace
} // namespace tavrin
