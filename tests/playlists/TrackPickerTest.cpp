/*
 * Runs the track picker dialog against a test database filled by the fixture. Tests that need
 * particular tree nodes install a fake tree before they make the form, because the form asks the
 * factory for its tree while it is constructed. They then select or check nodes, or search, wait
 * for the list's fill to end, and read the choice from the form or from the callback given to one
 * of the static openers. The factory and the library filter source are static hooks shared by all
 * pickers, so the fixture takes them away after each test.
 */
#include "playlists/views/TrackPicker.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/DataModuleFixture.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "database/explorer/MusicLibraryTypes.h"
#include "playlists/views/PlaylistCommands.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <optional>

namespace tavrin {
namespace {

using namespace test;

// The explorer tree as the picker sees it: nodes given by the test, one of them selected, some checked.
class TFakePickerTree : public ITrackPickerTree
{
public:
  // The widget belongs to AParent through Qt's parent link; the fake keeps a plain pointer and
  // never deletes it.
  explicit TFakePickerTree(QWidget *AParent) : FWidget(new QWidget(AParent)) {}
  QWidget *Widget() override { return FWidget; }
  void EnableCheckSupport() override { Checks = true; }
  std::optional<TTrackPickerNode> SelectedNode() const override
  {
    // A negative index stands for no selection. Other values are not range checked, so a test must
    // select an index that exists in Nodes.
    if (Selected < 0)
      return std::nullopt;
    return Nodes[Selected];
  }
  QList<TTrackPickerNode> CheckedNodes() const override
  {
    // Walks Nodes and not the set, because a QSet has no order of its own: checking 1 and then 0
    // still gives node 0 first.
    QList<TTrackPickerNode> checked;
    for (int i = 0; i < Nodes.size(); ++i)
      if (Checked.contains(i))
        checked << Nodes[i];
    return checked;
  }
  // Browsing selects the node given as BrowseNode, when there is one.
  bool BrowseTo(int ANodeType, const QString &AText) override
  {
    // Recorded before the outcome is decided, so a test can see what was asked for even when the
    // answer is false.
    BrowsedType = ANodeType;
    BrowsedText = AText;
    if (BrowseNode < 0)
      return false;
    Select(BrowseNode);
    return true;
  }
  void Select(int ANode)
  {
    // Stored before the notification, so a listener that asks for SelectedNode gets the new node.
    // The notification goes out even when the same node is selected again.
    Selected = ANode;
    OnSelectionChanged();
  }

  QWidget *FWidget;
  // A node's position here is its index in Checked, Selected and BrowseNode.
  QList<TTrackPickerNode> Nodes;
  QSet<int> Checked;
  int Selected = -1;
  bool Checks = false;
  // With BrowseNode at -1, BrowseTo answers false and leaves the selection alone. BrowsedType
  // stays at -1 until BrowseTo is called.
  int BrowseNode = -1, BrowsedType = -1;
  QString BrowsedText;
};

// Gives each test a volume with a music directory and helpers to add tracks, install the fake tree
// and read the list.
class TrackPicker : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before going on without a usable database.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The caches are reached through process-wide instances. Rows kept from an earlier test could
    // otherwise be answered for the same ids in this one.
    TDataCacheManager::GetInstance().ClearCache();
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    Music = MakeTempDir(QStringLiteral("music"));
  }
  void TearDown() override
  {
    // The factory's lambda holds this fixture and a filter source may hold a local of the test
    // body by reference. Left installed, they would be called by a later picker after those
    // objects are gone.
    SetTrackPickerTreeFactory(nullptr);
    TSelectDBTrackForm::SetLibraryFilterSource(nullptr);
    DataModuleOnVolumeTest::TearDown();
  }
  int Track(const QString &AName, const QString &ATitle, const QString &AArtist = QStringLiteral("Ann"))
  {
    // AddTrack makes the row; title and artist are then written straight to tblDetail, so they
    // don't depend on tags in a file.
    const int id = AddTrack(FVolume, Music, AName);
    Con().Execute(QStringLiteral("UPDATE tblDetail SET title = ?, artist = ? WHERE detail_id = ?"), {ATitle, AArtist, id});
    return id;
  }
  // Installs a fake tree for the next picker; answers it once the picker is made.
  TFakePickerTree *const *UseFakeTree(QList<TTrackPickerNode> ANodes, int ABrowseNode = -1)
  {
    // The nodes are captured by value because the factory runs later, when a form is constructed.
    // It stays installed, so each further form gets its own new fake with the same nodes.
    SetTrackPickerTreeFactory([this, ANodes, ABrowseNode](QWidget *AParent) {
      auto tree = std::make_unique<TFakePickerTree>(AParent);
      tree->Nodes = ANodes;
      tree->BrowseNode = ABrowseNode;
      // The picker owns the tree and this is only a borrowed pointer: it is good while that form
      // lives, and the next form made replaces it.
      Fake = tree.get();
      return tree;
    });
    // The address of the field is returned, not its value, since no tree exists yet. Callers
    // dereference it after making the form, and after a second form it leads to the second tree.
    return &Fake;
  }
  // The ids the track list shows once its fill ended.
  static QList<int> Shown(TSelectDBTrackForm &AForm)
  {
    // The wait runs the event loop so that the fill can finish. A timeout is reported as a
    // failure, but the helper still goes on and returns the rows present by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !AForm.IsLoading(); }, 30000));
    QList<int> ids;
    TTrackNodeModel &model = AForm.NodeModel();
    // Only the children of the root are read, so the subtracks under an expanded mix are not
    // included.
    for (int r = 0; r < model.ChildCount(TTrackNodeModel::kNoNode); ++r)
      ids << model.IDOf(model.Child(TTrackNodeModel::kNoNode, r));
    // Sorted by id so that the list's own order doesn't matter; expected lists must therefore be
    // in ascending id order, which is the order the tracks were added in.
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static void SelectAll(TSelectDBTrackForm &AForm) { AForm.TrackView()->selectAll(); }

  QString Music;
  TFakePickerTree *Fake = nullptr;
};

// Each search text must find exactly one track, while other titles are built to match as well if a
// character were taken as an SQL LIKE wildcard.
TEST_P(TrackPicker, SearchTakesEveryCharacterLiterallyAndIgnoresCase)
{
  const int apostrophe = Track(u"a.mp3"_qs, u"Rock 'n' Roll"_qs);
  const int percent = Track(u"b.mp3"_qs, u"100% Pure"_qs);
  const int underscore = Track(u"c.mp3"_qs, u"snake_case"_qs);
  const int bang = Track(u"d.mp3"_qs, u"Hey!"_qs);
  // Counterpart to "100% Pure": with % as a wildcard, "0% P" would also match the "0 P" in "1000
  // Pure". Its artist is also the one found by "bob" in lower case.
  const int plain = Track(u"e.mp3"_qs, u"Plain 1000 Pure"_qs, u"Bob"_qs);
  // Would be found by "e_c" if the underscore stood for any character. Its id isn't kept because
  // no case expects it.
  Track(u"f.mp3"_qs, u"snakeXcase"_qs, u"Carl"_qs);
  const struct
  {
    QString Text;
    QList<int> Found;
  } cases[] = {
      {u"'"_qs, {apostrophe}},
      {u"%"_qs, {percent}},
      {u"0% P"_qs, {percent}},
      {u"e_c"_qs, {underscore}},
      {u"!"_qs, {bang}},
      {u"ROLL"_qs, {apostrophe}},
      {u"bob"_qs, {plain}},
      {u"a.mp3"_qs, {apostrophe}},
  };
  // One form serves all the cases, so each search must also replace the rows of the one before.
  TSelectDBTrackForm form(nullptr, false);
  for (const auto &c : cases) {
    form.SearchEdit()->setText(c.Text);
    form.Search();
    EXPECT_EQ(Shown(form), c.Found) << c.Text.toStdString();
  }
}

// Collect's result tells the kinds of answer apart: 1 for tracks, with ids and files filled, 2 for
// outside files and 3 for a folder, whose path comes in the last argument.
TEST_P(TrackPicker, AnswersTracksAFolderOrOutsideFiles)
{
  const int a = Track(u"a.mp3"_qs, u"One"_qs);
  const int b = Track(u"b.mp3"_qs, u"Two"_qs);
  TTrackPickerNode folder;
  folder.IsFolder = true;
  folder.Path = Music;
  TTrackPickerNode artists;
  artists.IsRoot = true;
  TTrackPickerNode library;
  library.IsRoot = true;
  library.IsEntireLibrary = true;
  TFakePickerTree *const *tree = UseFakeTree({folder, artists, library});
  QList<int> ids;
  QStringList files;
  QString chosen;
  {
    // A folder node with no track selected: the folder.
    TSelectDBTrackForm form(nullptr, false);
    // Nothing is selected in the tree or the list yet, so there is nothing OK could answer.
    EXPECT_FALSE(form.OKButton()->isEnabled());
    (*tree)->Select(0);
    Shown(form);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    EXPECT_EQ(form.Collect(ids, files, chosen), 3);
    EXPECT_EQ(chosen, Music);
    // A root node other than the entire library shows nothing; the library shows every track.
    (*tree)->Select(1);
    // Asked directly after the selection, without running the event loop in between, so a fill
    // that had been started would still be seen.
    EXPECT_FALSE(form.IsLoading());
    (*tree)->Select(2);
    EXPECT_EQ(Shown(form), (QList<int>{a, b}));
    SelectAll(form);
    EXPECT_TRUE(form.OKButton()->isEnabled());
    EXPECT_EQ(form.Collect(ids, files, chosen), 1);
    // Ids and files are sorted separately, so this checks which ones were answered and not how
    // they pair up.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{a, b}));
    files.sort();
    EXPECT_EQ(files, (QStringList{Music + u"/a.mp3"_qs, Music + u"/b.mp3"_qs}));
  }
  {
    // Outside files: answered at once, without OK.
    TSelectDBTrackForm form(nullptr, false);
    // The chooser stands in for a file dialog, which would block the test waiting for a user.
    form.SetFileChooser([] { return QStringList{u"/outside/x.flac"_qs}; });
    form.show();
    QTest::mouseClick(form.AddFilesButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Collect(ids, files, chosen), 2);
    EXPECT_EQ(files, QStringList{u"/outside/x.flac"_qs});
    // The ids still held a and b from the first block, so an empty list shows that Collect clears
    // what its answer doesn't use.
    EXPECT_TRUE(ids.isEmpty());
  }
  {
    // An outside folder; a chooser cancelled leaves the dialog open.
    TSelectDBTrackForm form(nullptr, false);
    // An empty list is how a cancelled chooser answers.
    form.SetFileChooser([] { return QStringList(); });
    form.SetFolderChooser([] { return u"/outside/albums"_qs; });
    form.show();
    QTest::mouseClick(form.AddFilesButton(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.AddFolderButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Collect(ids, files, chosen), 3);
    EXPECT_EQ(chosen, u"/outside/albums"_qs);
  }
}

TEST_P(TrackPicker, CheckedNodesGiveTheirItemsInTreeOrder)
{
  const int ann1 = Track(u"a.mp3"_qs, u"One"_qs, u"O'Neil"_qs);
  Track(u"b.mp3"_qs, u"Two"_qs, u"Bob"_qs);
  const int ann2 = Track(u"c.mp3"_qs, u"Three"_qs, u"O'Neil"_qs);
  TTrackPickerNode folder;
  folder.IsFolder = true;
  folder.Path = u"/music/rock"_qs;
  TTrackPickerNode artist;
  // The name with an apostrophe is passed as a bound value, so the quote never becomes part of the
  // SQL text.
  artist.Where = TSQLCondition(u"tblDetail.artist = ?"_qs, {u"O'Neil"_qs});
  TFakePickerTree *const *tree = UseFakeTree({artist, folder});
  // The second argument true makes the picker work with check marks: the constructor turns them on
  // in the tree.
  TSelectDBTrackForm form(nullptr, true);
  EXPECT_TRUE((*tree)->Checks);
  EXPECT_FALSE(form.OKButton()->isEnabled());
  (*tree)->Checked = {0, 1};
  (*tree)->OnCheckChanged();
  EXPECT_TRUE(form.OKButton()->isEnabled());
  const QList<TSelectResultItem> items = form.CollectEx();
  // The artist node expands to its two tracks, skipping Bob's, while the folder stays a single
  // item with id 0 and IsDir set: 2 + 1 = 3.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].ID, ann1);
  EXPECT_EQ(items[0].Filename, Music + u"/a.mp3"_qs);
  EXPECT_FALSE(items[0].IsDir);
  EXPECT_EQ(items[1].ID, ann2);
  EXPECT_EQ(items[2].ID, 0);
  EXPECT_EQ(items[2].Filename, u"/music/rock"_qs);
  EXPECT_TRUE(items[2].IsDir);

  // Through SelectTracksEx the same items come from a worker, after OK has returned.
  QWidget owner;
  owner.show();
  std::optional<QList<TSelectResultItem>> answered;
  // The factory makes a second fake for this form, so from here *tree is the new form's tree,
  // although the first form is still alive.
  QPointer<TSelectDBTrackForm> opened = TSelectDBTrackForm::SelectTracksEx(
      &owner, [&answered](bool, const QList<TSelectResultItem> &AItems) { answered = AItems; });
  (*tree)->Checked = {0, 1};
  (*tree)->OnCheckChanged();
  QTest::mouseClick(opened->OKButton(), Qt::LeftButton);
  EXPECT_FALSE(answered);
  ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered.has_value(); }, 30000));
  ASSERT_EQ(answered->size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(answered->at(i).ID, items[i].ID);
    EXPECT_EQ(answered->at(i).Filename, items[i].Filename);
    EXPECT_EQ(answered->at(i).IsDir, items[i].IsDir);
  }
}

TEST_P(TrackPicker, OpensWithoutWaitingAndAnswersWhenClosed)
{
  const int a = Track(u"a.mp3"_qs, u"One"_qs);
  Track(u"b.mp3"_qs, u"Two"_qs);
  QWidget owner;
  owner.show();
  // Left without a value until the callback runs, which tells "not answered yet" from an empty
  // answer.
  std::optional<TSelectDBTrackForm::TPicked> answer;
  // The form deletes itself after closing, so it is held by a QPointer, which turns null at that
  // point.
  QPointer<TSelectDBTrackForm> form = TSelectDBTrackForm::SelectTracks(
      QString(), false, &owner, [&answer](const TSelectDBTrackForm::TPicked &APicked) { answer = APicked; });
  // Open over its owner's window and nothing answered yet.
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowModality(), Qt::WindowModal);
  EXPECT_FALSE(form->AddFilesButton()->isVisibleTo(form));
  EXPECT_FALSE(answer);
  // The library the tree opens on is listed first; a search then narrows it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Lets the opening fill end first, so the search below starts from a settled list.
  Shown(*form);
  form->SearchEdit()->setText(u"a.mp3"_qs);
  form->Search();
  EXPECT_EQ(Shown(*form), QList<int>{a});
  SelectAll(*form);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  // No wait here: the callback must have run by the time the click on OK returns. Only the form's
  // deletion needs the event loop.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Type, TSelectDBTrackForm::stTracks);
  EXPECT_EQ(answer->IDs, QList<int>{a});
  EXPECT_EQ(answer->Files, QStringList{Music + u"/a.mp3"_qs});
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));

  // Escape answers Cancel, with the list of SelectTracksEx empty.
  int calls = 0;
  bool accepted = true;
  // Both variables start with the opposite of the expected answer, so the checks pass only if the
  // callback really wrote to them.
  QList<TSelectResultItem> items{TSelectResultItem{1, u"x"_qs, false}};
  form = TSelectDBTrackForm::SelectTracksEx(&owner, [&](bool AAccepted, const QList<TSelectResultItem> &AItems) {
    ++calls, accepted = AAccepted, items = AItems;
  });
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->AddFilesButton()->isVisibleTo(form));
  EXPECT_EQ(calls, 0);
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(items.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));
}

// The picker as other windows open it with a mask (the burners' "Add Files"): the one-choice picker, answering
// [folders, files] after OK and then telling it closed; Cancel answers nothing.
TEST_P(TrackPicker, TheToolWindowWithAMaskAnswersTheChosenTracksFiles)
{
  const int a = Track(u"a.mp3"_qs, u"One"_qs);
  TActionDataModule actions(nullptr);
  InstallPlaylistCommands(actions, [] { return nullptr; });
  QWidget owner;
  owner.show();
  // One pass ends with OK and one with Escape. Each waits for its form to be deleted, so findChild
  // in the next pass can't return the old one.
  for (const bool choose : {true, false}) {
    std::optional<QVariantList> answer;
    std::optional<bool> finished;
    TToolWindowRequest request;
    request.Owner = &owner;
    request.Argument = u"*.mp3;*.wav;"_qs;
    request.Answer = [&answer](const QVariant &AAnswer) { answer = AAnswer.toList(); };
    request.Finished = [&finished](bool AChosen, const TToolFileList &) { finished = AChosen; };
    ASSERT_TRUE(OpenToolWindow(u"LibraryTrackPicker"_qs, request, QString()));
    QPointer<TSelectDBTrackForm> form = owner.findChild<TSelectDBTrackForm *>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(finished) << "open without waiting";
    EXPECT_TRUE(form->AddFilesButton()->isVisibleTo(form));
    EXPECT_EQ(form->Filter(), u"*.mp3;*.wav;"_qs) << "the files outside the library chosen by the mask";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->SearchEdit()->setText(u"a.mp3"_qs);
    form->Search();
    EXPECT_EQ(Shown(*form), QList<int>{a});
    SelectAll(*form);
    if (choose)
      QTest::mouseClick(form->OKButton(), Qt::LeftButton);
    else
      QTest::keyClick(form, Qt::Key_Escape);
    // Waits for Finished and not for Answer, because a cancelled picker never calls Answer. After
    // OK the answer must already be there when Finished arrives.
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.has_value(); }, 30000));
    EXPECT_EQ(*finished, choose);
    if (choose)
      EXPECT_EQ(answer, (QVariantList{QStringList(), QStringList{Music + u"/a.mp3"_qs}}));
    else
      EXPECT_FALSE(answer);
    EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));
  }
  // Puts an empty entry under the name, since the registration would otherwise outlive the actions
  // object, a local of this test.
  RegisterToolWindow(u"LibraryTrackPicker"_qs, {});
}

TEST_P(TrackPicker, LibraryFilterNarrowsEveryFillWithItsValues)
{
  const int ann = Track(u"a.mp3"_qs, u"One"_qs, u"O'Neil"_qs);
  const int annToo = Track(u"b.mp3"_qs, u"Two"_qs, u"O'Neil"_qs);
  const int bob = Track(u"c.mp3"_qs, u"One"_qs, u"Bob"_qs);
  TTrackPickerNode library;
  library.IsRoot = true;
  library.IsEntireLibrary = true;
  TTrackPickerNode titled;
  titled.Where = TSQLCondition(u"tblDetail.title = ?"_qs, {u"One"_qs});
  TFakePickerTree *const *tree = UseFakeTree({library, titled});
  TSQLCondition filter;
  // The source reads the local by reference, so assigning filter changes what the next fill uses
  // without installing it again.
  TSelectDBTrackForm::SetLibraryFilterSource([&filter] { return filter; });
  // The values must be bound in the order of their conditions. Node 1 with the O'Neil filter binds
  // "One" and then "O'Neil" and finds only a.mp3; swapped, it would look for the title "O'Neil"
  // and find nothing.
  const struct
  {
    TSQLCondition Filter;
    int Node;
    QList<int> Found;
  } cases[] = {
      {{}, 0, {ann, annToo, bob}},
      {{}, 1, {ann, bob}},
      {{u"tblDetail.artist = ?"_qs, {u"O'Neil"_qs}}, 0, {ann, annToo}},  // only the filter
      {{u"tblDetail.artist = ?"_qs, {u"O'Neil"_qs}}, 1, {ann}},          // the node's values, then the filter's
      {{u"tblDetail.artist = ? OR tblDetail.artist = ?"_qs, {u"Bob"_qs, u"Nobody"_qs}}, 1, {bob}},
  };
  TSelectDBTrackForm form(nullptr, false);
  for (const auto &c : cases) {
    // Set before the selection, which starts the fill. The last two cases both select node 1, and
    // the repeated notification is what makes the new filter take effect.
    filter = c.Filter;
    (*tree)->Select(c.Node);
    EXPECT_EQ(Shown(form), c.Found) << c.Filter.SQL.toStdString() << " node " << c.Node;
  }
  // A search is narrowed too.
  filter = TSQLCondition(u"tblDetail.artist = ?"_qs, {u"Bob"_qs});
  form.SearchEdit()->setText(u"One"_qs);
  form.Search();
  // Both a.mp3 and c.mp3 have the title "One"; the filter on Bob leaves c.mp3.
  EXPECT_EQ(Shown(form), QList<int>{bob});
}

TEST_P(TrackPicker, AMixOpensOnItsSubtracks)
{
  const int mix = Track(u"mix.mp3"_qs, u"Mix"_qs);
  const int first = Track(u"mix.mp3#1"_qs, u"Part one"_qs);
  const int second = Track(u"mix.mp3#2"_qs, u"Part two"_qs);
  // A mix is a track row with mixmaster set, and its subtracks are track rows that name it in
  // Parent_Detail_ID.
  Con().Execute(u"UPDATE tblDetail SET mixmaster = 1 WHERE detail_id = ?"_qs, {mix});
  Con().Execute(u"UPDATE tblDetail SET Parent_Detail_ID = ?, current_track = ? WHERE detail_id = ?"_qs, {mix, u"1"_qs, first});
  Con().Execute(u"UPDATE tblDetail SET Parent_Detail_ID = ?, current_track = ? WHERE detail_id = ?"_qs, {mix, u"2"_qs, second});
  TSelectDBTrackForm form(nullptr, false);
  form.SearchEdit()->setText(u"Mix"_qs);
  form.Search();
  // Asks only whether the mix is among the rows, because "Mix" also occurs in the subtracks' file
  // names, such as "mix.mp3#1".
  ASSERT_TRUE(Shown(form).contains(mix));
  TTrackNodeModel &model = form.NodeModel();
  TTrackNodeModel::TNode node = TTrackNodeModel::kNoNode;
  // Shown gives sorted ids, not positions, so the mix's node has to be looked up again by its id.
  for (int r = 0; r < model.ChildCount(TTrackNodeModel::kNoNode); ++r)
    if (model.IDOf(model.Child(TTrackNodeModel::kNoNode, r)) == mix)
      node = model.Child(TTrackNodeModel::kNoNode, r);
  ASSERT_NE(node, TTrackNodeModel::kNoNode);
  const QModelIndex row = model.IndexOf(node);
  EXPECT_TRUE(model.hasChildren(row));
  form.TrackView()->expand(row);
  // The row count alone isn't enough to wait for: the first child must also have a real id before
  // the ids are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return model.ChildCount(node) == 2 && model.IDOf(model.Child(node, 0)) != 0;
  }, 30000));
  EXPECT_EQ(model.IDOf(model.Child(node, 0)), first);
  EXPECT_EQ(model.IDOf(model.Child(node, 1)), second);
  EXPECT_EQ(model.KindOf(model.Child(node, 0)), tnkSubtrack);
}

TEST_P(TrackPicker, SelectTrackAnswersOneIdOrMinusOne)
{
  const int a = Track(u"a.mp3"_qs, u"One"_qs);
  const int b = Track(u"b.mp3"_qs, u"Two"_qs);
  QWidget owner;
  owner.show();
  // Neither -1 nor a track's id, so a callback that never ran would be noticed.
  int answer = 0;
  // With an empty search text it opens on the tree's own state; Cancel answers -1.
  QPointer<TSelectDBTrackForm> form =
      TSelectDBTrackForm::SelectTrack(QString(), 0, &owner, [&answer](int AID) { answer = AID; });
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->SearchEdit()->text().isEmpty());
  EXPECT_FALSE(form->AddFilesButton()->isVisibleTo(form));
  form->reject();
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));
  // A search text is searched for at once; OK answers the first selected track.
  form = TSelectDBTrackForm::SelectTrack(u"b.mp3"_qs, 0, &owner, [&answer](int AID) { answer = AID; });
  ASSERT_TRUE(form);
  EXPECT_EQ(form->SearchEdit()->text(), u"b.mp3"_qs);
  EXPECT_EQ(Shown(*form), QList<int>{b});
  SelectAll(*form);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(answer, b);
  EXPECT_NE(answer, a);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));
  // A tree that has the node of the type asked for shows that node's tracks, not a search.
  const int c = Track(u"c.mp3"_qs, u"Three"_qs, u"Bob"_qs);
  TTrackPickerNode bob;
  bob.Where = TSQLCondition(u"(tblDetail.artist = ?)"_qs, {u"Bob"_qs});
  TFakePickerTree *const *tree = UseFakeTree({bob}, 0);
  form = TSelectDBTrackForm::SelectTrack(u"Bob"_qs, mltArtist, &owner, [&answer](int AID) { answer = AID; });
  ASSERT_TRUE(form);
  EXPECT_EQ((*tree)->BrowsedType, int(mltArtist));
  EXPECT_EQ((*tree)->BrowsedText, u"Bob"_qs);
  // An empty search box shows that the browsed node gave the list; the search is used when the
  // tree can't go to such a node.
  EXPECT_TRUE(form->SearchEdit()->text().isEmpty());
  EXPECT_EQ(Shown(*form), QList<int>{c});
  SelectAll(*form);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(answer, c);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.isNull(); }));
}

TEST_P(TrackPicker, ReopensAtTheSizeItWasClosedAt)
{
  QSize closed;
  {
    TSelectDBTrackForm form(nullptr, false);
    form.show();
    form.resize(720, 530);
    // A window system may apply a resize later, so the size has to be reached before the form is
    // closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(720, 530); }));
    closed = form.size();
    form.done(QDialog::Rejected);
  }
  TSelectDBTrackForm again(nullptr, false);
  // The second form is never shown, so the size must already be restored by its constructor.
  EXPECT_EQ(again.size(), closed);
}

// Each test runs once per engine, so SQL written in the tests has to be valid for both.
INSTANTIATE_TEST_SUITE_P(Engines, TrackPicker, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace
} // namespace tavrin
