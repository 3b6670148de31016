// The main track list's commands over a tree the list manager serves: select all asks first, Move Up and Move
// Down move the selected rows, the template the column chooser gives is stored before the columns load.

#include "common/TestTranslation.h"
#include "TrackListTestDoubles.h"
#include "core/settings/TavrinSession.h"
#include "database/VTManager.h"
#include "database/cache/TrackDictionary.h"
#include "database/cache/TrackNodeModel.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "tracklists/selection/DatabaseListCommands.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using SelectionCommandsTree = TrackListTestTree;

// Runs the real commands against one small tree, which is registered both with the shared list
// manager and with the selection under test. Message boxes are answered from a queue, so no test
// waits for a user.
class SelectionCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    test::TestTranslation();
    TVTManager::GetInstance().SetActiveTree(&Tree);
    Selection.SetActiveTree(&Tree.View);
    // Records each message text and takes the next queued answer; with an empty queue the answer
    // is mrOk.
    SetMessageInterceptor([this](const TMessageRequest &r) {
      Messages << r.Text;
      return Answers.isEmpty() ? TMessageAnswer{mrOk, false} : Answers.takeFirst();
    });
  }
  // The manager, the session and the interceptor outlive a single test. The interceptor captures
  // this fixture and the manager was given the address of its tree, so both are released before
  // the members are destroyed.
  void TearDown() override
  {
    SetMessageInterceptor({});
    TVTManager::GetInstance().ForgetTree(&Tree);
    TTavrinSession::GetInstance()->SetSelectAllTracks(false);
  }
  // Gives row r the ID r + 1, in the model and in the cache alike, so the expected orders can be
  // read as IDs. Track 2 is OGG and the others are MPEG.
  void Fill(int ACount)
  {
    for (int id = 1; id <= ACount; ++id) {
      Tree.Model.AddNode(TTrackNodeModel::kNoNode, tnkTrack, id);
      auto t = std::make_shared<TKVXTrack>();
      t->ID = id;
      t->FileFormat = id == 2 ? aftOGG : aftMPEG;
      Cache.Replace(t);
    }
  }
  // Reads the IDs from the model row by row, so it shows where the rows really are, whatever is
  // selected.
  QList<int32_t> Order() const
  {
    QList<int32_t> ids;
    for (int r = 0; r < Tree.Model.ChildCount(TTrackNodeModel::kNoNode); ++r)
      ids << Tree.Model.Record(Tree.Model.Child(TTrackNodeModel::kNoNode, r)).ID;
    return ids;
  }
  QList<int32_t> Selected() const
  {
    QList<int32_t> ids;
    for (const TSelectionManager::TRow &r : Selection.SelectedRows())
      ids << r.ID;
    return ids;
  }
  void SelectRow(int ARow)
  {
    // Adds to the selection instead of replacing it, so two calls select two rows.
    Tree.View.selectionModel()->select(Tree.Model.index(ARow, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static QString Misc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

  // The order of these members matters: the selection takes the address of the cache and the
  // commands that of the selection, so each is built after, and destroyed before, what it points
  // to.
  TTrackDictionary Cache;
  SelectionCommandsTree Tree;
  TSelectionManager Selection{&Cache};
  TDatabaseListCommands Commands{&Selection};
  QStringList Messages;
  QList<TMessageAnswer> Answers;
};

TEST_F(SelectionCommandsTest, SelectAllOnAnEmptyListSaysSo)
{
  EXPECT_FALSE(Commands.HasItems());
  EXPECT_FALSE(Commands.SelectAll());
  ASSERT_EQ(Messages.size(), 1);
  // Without this check, a missing translation could make the comparison below pass with two empty
  // texts.
  EXPECT_FALSE(Messages[0].isEmpty());
  EXPECT_EQ(Messages[0], Misc(63));
  // The list manager's change events were off meanwhile and are on again.
  EXPECT_EQ(TVTManager::GetInstance().EventsDisabled(), 0);
}

TEST_F(SelectionCommandsTest, SelectAllAsksWhenNothingIsSelected)
{
  Fill(4);
  struct Case
  {
    const char *Name;
    bool SelectAllTracks;
    int Answer;
    bool Result;
    QList<int32_t> Selected;
    bool Asked;
  };
  // The last case queues a No and still expects all four rows, which shows that the answer was not
  // used.
  const Case cases[] = {
      {"yes selects everything", false, mrYes, true, {1, 2, 3, 4}, true},
      {"no selects nothing", false, mrNo, false, {}, true},
      {"without asking when the session says so", true, mrNo, true, {1, 2, 3, 4}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The first case leaves four rows selected; clearing them gives each case the empty selection
    // it is about.
    Selection.SelectNone();
    TTavrinSession::GetInstance()->SetSelectAllTracks(c.SelectAllTracks);
    Messages.clear();
    // Assigned, not appended, so an answer left unused by one case cannot reach the next.
    Answers = {TMessageAnswer{c.Answer, false}};
    EXPECT_EQ(Commands.SelectAll(), c.Result);
    EXPECT_EQ(Selected(), c.Selected);
    EXPECT_EQ(Messages.size(), c.Asked ? 1 : 0);
    if (c.Asked) {
      EXPECT_EQ(Messages.value(0), FillTemplate(Misc(64), {QStringLiteral("4")}));
    }
    if (c.Result) {
      // This counts ranges, not rows: the four rows must form one continuous range.
      EXPECT_EQ(Tree.View.selectionModel()->selection().size(), 1);
    }
  }
  // With a selection it selects all at once.
  Selection.SelectNone();
  SelectRow(2);
  Messages.clear();
  EXPECT_TRUE(Commands.SelectAll());
  EXPECT_EQ(Selected(), (QList<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Commands.SelectInvert());
  EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(SelectionCommandsTest, MoveUpAndDownMoveTheSelectedRows)
{
  Fill(5);
  SelectRow(2);
  SelectRow(3);
  // Rows 2 and 3 hold the IDs 3 and 4. Moving up turns 1 2 3 4 5 into 1 3 4 2 5; the first move
  // down restores the start, and the second gives 1 2 5 3 4.
  Commands.MoveUp();
  EXPECT_EQ(Order(), (QList<int32_t>{1, 3, 4, 2, 5}));
  Commands.MoveDown();
  Commands.MoveDown();
  EXPECT_EQ(Order(), (QList<int32_t>{1, 2, 5, 3, 4}));
  // The rows moved stay selected.
  EXPECT_EQ(Selected(), (QList<int32_t>{3, 4}));
}

TEST_F(SelectionCommandsTest, TheTemplateChosenIsStoredBeforeTheColumnsLoad)
{
  const QString before = TVTManager::GetInstance().ColumnFilename();
  QString shownFor;
  // Stands in for the chooser and reports a choice at once, so everything has happened by the time
  // ConfigureColumns returns.
  TDatabaseListCommands::SetColumnDialog([&](const QString &AFile, std::function<void(const QString &)> ADone) {
    shownFor = AFile;
    ADone(QStringLiteral("/nowhere/Chosen.xml"));
  });
  QString chosen, columnsThen;
  Commands.ConfigureColumns([&](const QString &AFile) {
    chosen = AFile;
    // Reads the manager's template from inside the callback. It must still be the old one there,
    // which proves that storing comes before loading.
    columnsThen = TVTManager::GetInstance().ColumnFilename();
  });
  // The replacement is static and captures a local of this test, so it is removed before that
  // local goes.
  TDatabaseListCommands::SetColumnDialog(nullptr);
  EXPECT_EQ(columnsThen, before);
  EXPECT_EQ(shownFor, before);
  EXPECT_EQ(chosen, QStringLiteral("/nowhere/Chosen.xml"));
  EXPECT_EQ(TVTManager::GetInstance().ColumnFilename(), chosen);
  // The manager is shared by all tests, so the earlier template is put back.
  TVTManager::GetInstance().CreateColumnsFromFile(before);
}

TEST_F(SelectionCommandsTest, ChangeColumnsOpensTheChooserAndCancelKeepsTheTemplate)
{
  const QString before = TVTManager::GetInstance().ColumnFilename();
  bool stored = false;
  Commands.ConfigureColumns([&](const QString &) { stored = true; });
  // With the real chooser, ConfigureColumns returns while the dialog is still open. The QPointer
  // turns null once the dialog is deleted, which the wait below uses to see that it was freed
  // after the cancel.
  QPointer<TSelectColumnsDialogBaseForm> dialog = TSelectColumnsDialogBaseForm::Instance();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  dialog->reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); })) << "the chooser is not freed";
  EXPECT_FALSE(stored);
  EXPECT_EQ(TVTManager::GetInstance().ColumnFilename(), before);
}

} // namespace
} // namespace tavrin
