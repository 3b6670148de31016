// "Customize Toolbar": the stored layout in the right list and the rest sorted in the left, the commands between
// the lists, moves that keep the selection's gaps, OK and "Copy to all views" writing what the toolbar reads.

#include "shell/commands/ActionDataModule.h"
#include "common/TestSupport.h"
#include "shell/commands/KVXToolbarManager.h"
#include "shell/views/ToolbarOptionsForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/IntegerList.h"

#include "ShellFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::test;

namespace {

class ToolbarOptionsTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    FActions = std::make_unique<TActionDataModule>(nullptr);
  }
  void TearDown() override
  {
    FActions.reset();
    ShellTest::TearDown();
  }
  static QList<int> Ids(QTreeWidget *AList)
  {
    QList<int> ids;
    for (int i = 0; i < AList->topLevelItemCount(); ++i)
      ids << AList->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return ids;
  }
  static QStringList Stored(int AView)
  {
    TIntegerList ids, flags;
    Glo()->Reg()->GetToolbarData(AView, ids, flags);
    QStringList out;
    for (int i = 0; i < ids.Count(); ++i)
      out << QStringLiteral("%1:%2").arg(ids[i]).arg(i < flags.Count() ? flags[i] : -1);
    return out;
  }
  static void Select(QTreeWidget *AList, const QList<int> &ARows)
  {
    AList->clearSelection();
    for (int r : ARows)
      AList->topLevelItem(r)->setSelected(true);
    AList->setCurrentItem(AList->topLevelItem(ARows.first()), 0, QItemSelectionModel::NoUpdate);
  }
  std::unique_ptr<TActionDataModule> FActions;
};

} // namespace

TEST_F(ToolbarOptionsTest, TheDefaultLayoutAndTheRestSortedByCaption)
{
  TToolbarOptionsForm form(*FActions, 1);
  constexpr int sep = TKVXToolbarManager::SeparatorID;
  EXPECT_EQ(Ids(form.ToolbarList()), (QList<int>{2, 10, sep, 1, sep, 3, sep, 19, 21}));
  QTreeWidget *right = form.ToolbarList();
  EXPECT_EQ(right->topLevelItem(0)->text(0), QStringLiteral("Add Music..."));
  EXPECT_EQ(right->topLevelItem(0)->text(1), TTavrinTranslationEngine::GetInstance().MiscString(134));
  EXPECT_EQ(right->topLevelItem(2)->text(0), TTavrinTranslationEngine::GetInstance().MiscString(552));
  EXPECT_TRUE(right->topLevelItem(2)->text(1).isEmpty());
  QTreeWidget *left = form.AvailableList();
  EXPECT_EQ(left->topLevelItemCount(), 40 - 6);
  QStringList captions;
  for (int i = 0; i < left->topLevelItemCount(); ++i)
    captions << left->topLevelItem(i)->text(0);
  QStringList sorted = captions;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(captions, sorted);
  EXPECT_TRUE(form.Button("OKButton")->isEnabled());

  // The music browser's view starts empty: OK waits for an entry.
  TToolbarOptionsForm empty(*FActions, 5);
  EXPECT_TRUE(Ids(empty.ToolbarList()).isEmpty());
  EXPECT_FALSE(empty.Button("OKButton")->isEnabled());
  empty.AddSeparator();
  EXPECT_TRUE(empty.Button("OKButton")->isEnabled());
}

TEST_F(ToolbarOptionsTest, StoredLayoutsAreShownAsTheyAre)
{
  constexpr int sep = TKVXToolbarManager::SeparatorID;
  Glo()->Reg()->SetToolbarData(2, TIntegerList{sep, 4, 7, 7, 500}, TIntegerList{1, 0, 1, 1, 1});
  TToolbarOptionsForm form(*FActions, 2);
  // A separator, the analyser without its caption, an id stored twice twice; an unknown id is left out.
  EXPECT_EQ(Ids(form.ToolbarList()), (QList<int>{sep, 4, 7, 7}));
  EXPECT_EQ(form.ToolbarList()->topLevelItem(1)->text(1), TTavrinTranslationEngine::GetInstance().MiscString(436));
  EXPECT_FALSE(Ids(form.AvailableList()).contains(7));
  EXPECT_EQ(form.AvailableList()->topLevelItemCount(), 40 - 2);
}

TEST_F(ToolbarOptionsTest, CommandsBetweenTheListsAndMovesThatKeepGaps)
{
  constexpr int sep = TKVXToolbarManager::SeparatorID;
  TToolbarOptionsForm form(*FActions, 1);
  QTreeWidget *left = form.AvailableList(), *right = form.ToolbarList();

  // Only separators selected: they go, the left list gets nothing.
  const int available = left->topLevelItemCount();
  Select(right, {2, 4});
  form.RemoveSelected();
  EXPECT_EQ(Ids(right), (QList<int>{2, 10, 1, 3, sep, 19, 21}));
  EXPECT_EQ(left->topLevelItemCount(), available);

  // Removed items go to the end of the left list, out of order.
  Select(right, {0});
  form.RemoveSelected();
  EXPECT_EQ(Ids(left).last(), 2);

  // Rows 0 and 2 moved down keep their gap; at the bottom nothing moves.
  EXPECT_EQ(Ids(right), (QList<int>{10, 1, 3, sep, 19, 21}));
  Select(right, {0, 2});
  form.MoveSelected(false);
  EXPECT_EQ(Ids(right), (QList<int>{1, 10, sep, 3, 19, 21}));
  Select(right, {1, 5});
  form.MoveSelected(false);
  EXPECT_EQ(Ids(right), (QList<int>{1, 10, sep, 3, 19, 21}));
  form.MoveSelected(true);
  EXPECT_EQ(Ids(right), (QList<int>{10, 1, sep, 3, 21, 19}));

  // "Show text" sets the flag of every selected row.
  Select(right, {0, 1});
  form.ShowTextCheckBox()->setChecked(false);
  form.ShowTextClicked();
  QList<int> ids, flags;
  form.Layout(ids, flags);
  EXPECT_EQ(flags, (QList<int>{0, 0, 0, 1, 1, 1}));

  form.RemoveAll();
  EXPECT_TRUE(Ids(right).isEmpty());
  EXPECT_EQ(left->topLevelItemCount(), 40);
  EXPECT_FALSE(form.Button("OKButton")->isEnabled());
  form.AddAll();
  EXPECT_EQ(right->topLevelItemCount(), 40);
}

TEST_F(ToolbarOptionsTest, OkStoresTheViewCancelNothingAndCopyWritesEveryToolbarView)
{
  const QStringList musicBrowser = Stored(5);
  bool done = false, stored = false;
  TToolbarOptionsForm *form = TToolbarOptionsForm::EditToolbar(*FActions, 3, nullptr, [&](bool AStored) {
    done = true;
    stored = AStored;
  });
  form->RemoveAll();
  form->AddSeparator();
  form->Button("OKButton")->click();
  ASSERT_TRUE(done);
  EXPECT_TRUE(stored);
  EXPECT_EQ(Stored(3), QStringList{QStringLiteral("9999:0")});

  done = false;
  form = TToolbarOptionsForm::EditToolbar(*FActions, 3, nullptr, [&](bool AStored) {
    done = true;
    stored = AStored;
  });
  form->RemoveAll();
  form->Button("CancelButton")->click();
  ASSERT_TRUE(done);
  EXPECT_FALSE(stored);
  EXPECT_EQ(Stored(3), QStringList{QStringLiteral("9999:0")});

  // An empty toolbar copied to all views stands even when the dialog is then cancelled; view 5 keeps its own.
  form = TToolbarOptionsForm::EditToolbar(*FActions, 1, nullptr, {});
  form->RemoveAll();
  form->CopyToAllViews();
  form->Button("CancelButton")->click();
  for (int view : {1, 2, 3, 4, 6})
    EXPECT_TRUE(Stored(view).isEmpty()) << view;
  EXPECT_EQ(Stored(5), musicBrowser);
}
