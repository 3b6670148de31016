// The category dialog over the main data module, on both engines: the tree read a level at a time in name order,
// OK only while a category is chosen, the picked id (-1 when cancelled), categories added at the top or below the
// selected one with picture 0, renamed, deleted only after Yes, and moved by dragging, never below themselves.
// Management mode has no OK, and "Close" is the default button.

#include "database/DataModuleFixture.h"

#include "browser/explorer/AddToCategoryForm.h"
#include "browser/explorer/CategoryCommands.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "database/cache/SQLDetailIDCache.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace tavrin::test {
namespace {

// Seeds a small category tree with plain SQL, then drives the real form, its model and the
// category commands against it. Results are mostly checked by reading the tables back, so a wrong
// write shows even when the tree looks right. The tree loads a branch only when it is expanded, so
// tests reach nested rows with Open and use Find for rows already in the model. Changes can reload
// the model, after which indexes have to be looked up again.
class CategoryDialog : public DataModuleTest
{
protected:
  void SetUp() override
  {
    DataModuleTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // test the inserts below would run on a fixture that never came up.
    if (IsSkipped() || HasFatalFailure())
      return;
    TestTranslation();
    // Rock (Indie (Shoegaze)), Jazz; names out of order on purpose.
    FRock = AddCategory(QStringLiteral("Rock"), -1, 3);
    FJazz = AddCategory(QStringLiteral("Jazz"), -1, 2);
    // Parents go in before children because the child's row stores the parent's id. The order also
    // fixes the positions in Stored(): Rock 0, Jazz 1, Indie 2, Shoegaze 3.
    FIndie = AddCategory(QStringLiteral("Indie"), FRock, 1);
    FShoegaze = AddCategory(QStringLiteral("Shoegaze"), FIndie, 1);
  }
  int AddCategory(const QString &AName, int AParent, int AIcon)
  {
    Con().Execute(
        QStringLiteral("INSERT INTO tblCategories (category_name, category_parent_id, category_icon) VALUES (?, ?, ?)"),
        {AName, AParent, AIcon});
    // Has to be read before another insert on this connection, which would replace the value.
    return int(Con().LastInsertId());
  }
  // Every category as "name<parent id,icon>", by id.
  QStringList Stored()
  {
    QStringList out;
    // Ordering by id puts a new category last, while a renamed or moved one keeps its position;
    // the tests rely on both. Right after SetUp the first entry is "Rock<-1,3>".
    for (auto rs = Con().Query(QStringLiteral("SELECT category_name, category_parent_id, category_icon FROM "
                                              "tblCategories ORDER BY category_id"));
         !rs->Eof(); rs->MoveNext())
      out << QStringLiteral("%1<%2,%3>").arg(rs->Field(0).toString()).arg(rs->Field(1).toInt()).arg(rs->Field(2).toInt());
    return out;
  }
  // Lists one level only, in the model's order, and expands nothing: a branch not yet read gives a
  // single empty caption.
  static QStringList Captions(const QAbstractItemModel &AModel, const QModelIndex &AParent = QModelIndex())
  {
    QStringList out;
    for (int row = 0; row < AModel.rowCount(AParent); ++row)
      out << AModel.index(row, 0, AParent).data().toString();
    return out;
  }
  QModelIndex Find(TAddToCategoryForm &AForm, const QString &AName)
  {
    // Searches recursively from the first top-level row and stops at one hit, but sees only rows
    // already in the model. For a category in a branch not yet opened the list is empty and
    // value(0) gives an invalid index.
    const QModelIndexList found = AForm.Model()->match(AForm.Model()->index(0, 0), Qt::DisplayRole, AName, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
  }
  // Expands the path of names from the top.
  QModelIndex Open(TAddToCategoryForm &AForm, const QStringList &APath)
  {
    // An invalid index stands for the root, so the first name is looked up among the top-level
    // rows.
    QModelIndex at;
    for (const QString &name : APath) {
      QModelIndex next;
      for (int row = 0; row < AForm.Model()->rowCount(at); ++row)
        if (AForm.Model()->index(row, 0, at).data().toString() == name)
          next = AForm.Model()->index(row, 0, at);
      if (!next.isValid())
        return QModelIndex();
      // Expanding makes the model read the children, so the next pass finds real rows instead of
      // the placeholder. The last name is expanded too: after {"Rock", "Indie"} Shoegaze is loaded
      // as well.
      AForm.Tree()->expand(next);
      at = next;
    }
    return at;
  }

  int FRock = -1, FJazz = -1, FIndie = -1, FShoegaze = -1;
};

TEST_P(CategoryDialog, PicksTheChosenCategoryFromATreeReadALevelAtATime)
{
  // Neither an id nor the -1 of a cancelled dialog, so a callback that never came would be
  // noticed.
  int picked = -2;
  TAddToCategoryForm *form = TAddToCategoryForm::AddToCategory(*FDm, nullptr, [&picked](int AID) { picked = AID; });
  // The form deletes itself after closing; the guard turns null then, where the plain pointer
  // would dangle.
  QPointer<TAddToCategoryForm> guard(form);
  EXPECT_EQ(Captions(*form->Model()), (QStringList{"Jazz", "Rock"}));
  // Not read until opened: one placeholder row gives the expander.
  const QModelIndex rock = Find(*form, QStringLiteral("Rock"));
  EXPECT_EQ(form->Model()->rowCount(rock), 1);
  EXPECT_EQ(Captions(*form->Model(), rock), QStringList{QString()});
  const QModelIndex indie = Open(*form, {"Rock", "Indie"});
  // The real child has replaced the placeholder, not joined it.
  EXPECT_EQ(Captions(*form->Model(), rock), QStringList{"Indie"});
  EXPECT_EQ(Captions(*form->Model(), indie), QStringList{"Shoegaze"});
  EXPECT_FALSE(form->OKButton()->isEnabled()) << "nothing chosen";
  // The view makes a row current when the tree takes the focus: that is no choice.
  form->Tree()->selectionModel()->setCurrentIndex(rock, QItemSelectionModel::NoUpdate);
  EXPECT_FALSE(form->OKButton()->isEnabled());
  // Unlike the NoUpdate call above, the view's own setCurrentIndex also selects the row, and that
  // counts as a choice.
  form->Tree()->setCurrentIndex(indie);
  EXPECT_TRUE(form->OKButton()->isEnabled());
  form->OKButton()->click();
  EXPECT_EQ(picked, FIndie);
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })) << "the dialog deletes itself";

  form = TAddToCategoryForm::AddToCategory(*FDm, nullptr, [&picked](int AID) { picked = AID; });
  guard = form;
  form->Tree()->setCurrentIndex(Find(*form, QStringLiteral("Jazz")));
  form->CancelButton()->click();
  EXPECT_EQ(picked, -1) << "cancelled";
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

TEST_P(CategoryDialog, AddsRenamesAndDeletesCategoriesAskingFirst)
{
  TAddToCategoryForm form(*FDm);
  int changes = 0;
  form.OnChanged = [&changes] { ++changes; };
  QString answer;
  QStringList asked;
  // Stands in for the name prompt. An empty answer acts as a cancelled prompt: ADone is not
  // called.
  form.AskName = [&](const QString &ATitle, const QString &AInitial, std::function<void(const QString &)> ADone) {
    asked << ATitle + QLatin1Char('|') + AInitial;
    if (!answer.isEmpty())
      ADone(answer);
  };
  bool yes = false;
  // Stands in for the question; "No" is simply AYes never being called. The flag is captured by
  // reference, so setting it later changes the next answer.
  form.ConfirmDelete = [&yes](std::function<void()> AYes) {
    if (yes)
      AYes();
  };
  // A cached category list shows that the change drops it.
  TSQLDetailIDCacheClass &cache = TSQLDetailIDCacheClass::GetInstance();
  const auto cacheCategoryList = [&cache] {
    DbSession().SetActiveMusicExplorerType(mltCategory);
    cache.AddToCache(QStringLiteral("SELECT 1 /* category */"), TIntegerList{1, 2});
    DbSession().SetActiveMusicExplorerType(0);
  };

  // Nothing selected: a top-level category, with the first picture, even with a current row (the view makes the
  // first row current when it gets the focus).
  form.Tree()->selectionModel()->setCurrentIndex(form.Model()->index(0, 0), QItemSelectionModel::NoUpdate);
  answer = QStringLiteral("Blues");
  cacheCategoryList();
  form.AddCatAction()->trigger();
  // The form did the insert, so the new id is taken as the highest one; it is needed below to
  // check the deletion by id.
  const int blues = int(Con().Query(QStringLiteral("SELECT MAX(category_id) FROM tblCategories"))->Field(0).toInt());
  EXPECT_EQ(Stored().last(), QStringLiteral("Blues<-1,0>"));
  EXPECT_EQ(Captions(*form.Model()), (QStringList{"Blues", "Jazz", "Rock"})) << "the top level read again";
  EXPECT_EQ(cache.GetFromCache(QStringLiteral("SELECT 1 /* category */")), nullptr);
  // Below the selected sub-category.
  form.Tree()->setCurrentIndex(Open(form, {"Rock", "Indie"}));
  answer = QStringLiteral("Dream Pop");
  form.AddCatAction()->trigger();
  EXPECT_EQ(Stored().last(), QStringLiteral("Dream Pop<%1,0>").arg(FIndie));
  // No name given: nothing changes.
  answer.clear();
  const QStringList before = Stored();
  form.AddCatAction()->trigger();
  EXPECT_EQ(Stored(), before);
  // Blues and Dream Pop; the prompt without a name must not count as a change.
  EXPECT_EQ(changes, 2);

  // Renaming keeps the picture.
  form.Tree()->setCurrentIndex(Find(form, QStringLiteral("Rock")));
  answer = QStringLiteral("Rock & Roll");
  form.EditCatAction()->trigger();
  // The prompt is titled with the action's text and starts from the present name.
  EXPECT_EQ(asked.last(), form.EditCatAction()->text() + QStringLiteral("|Rock"));
  EXPECT_EQ(Stored().value(0), QStringLiteral("Rock & Roll<-1,3>"));

  // Deleting asks; No keeps everything.
  form.Tree()->setCurrentIndex(Find(form, QStringLiteral("Blues")));
  const QStringList kept = Stored();
  form.DelCatAction()->trigger();
  EXPECT_EQ(Stored(), kept);
  yes = true;
  form.DelCatAction()->trigger();
  EXPECT_FALSE(Stored().contains(QStringLiteral("Blues<-1,0>")));
  EXPECT_EQ(Con().Query(QStringLiteral("SELECT COUNT(*) FROM tblCategories WHERE category_id = ?"), {blues})->Field(0).toInt(), 0);
  // Two additions, one rename and one deletion; the refused deletion adds nothing.
  EXPECT_EQ(changes, 4);
  // Without a focused category the commands that need one do nothing.
  form.Model()->LoadTopLevel();
  EXPECT_FALSE(form.EditCatAction()->isEnabled());
  EXPECT_FALSE(form.DelCatAction()->isEnabled());
}

TEST_P(CategoryDialog, DraggingMovesACategoryButNeverBelowItself)
{
  TAddToCategoryForm form(*FDm);
  const QModelIndex indie = Open(form, {"Rock", "Indie"});
  const QModelIndex shoegaze = Open(form, {"Rock", "Indie", "Shoegaze"});
  const QModelIndex rock = Find(form, QStringLiteral("Rock"));
  const QModelIndex jazz = Find(form, QStringLiteral("Jazz"));
  // mimeData hands its result to the caller, hence the unique_ptr.
  std::unique_ptr<QMimeData> dragged(form.Model()->mimeData({indie}));
  ASSERT_TRUE(dragged);
  const struct
  {
    QModelIndex Target;
    bool Accepted;
    const char *Why;
  } cases[] = {
      {indie, false, "itself"},      {rock, false, "its own parent"}, {shoegaze, false, "its child"},
      {jazz, true, "another branch"}, {QModelIndex(), true, "empty space"},
  };
  // Row and column -1 mean a drop on the target itself, not between its children.
  for (const auto &c : cases)
    EXPECT_EQ(form.Model()->canDropMimeData(dragged.get(), Qt::MoveAction, -1, -1, c.Target), c.Accepted) << c.Why;
  // Shoegaze dragged onto Rock, two levels up: allowed.
  std::unique_ptr<QMimeData> deep(form.Model()->mimeData({shoegaze}));
  EXPECT_TRUE(form.Model()->canDropMimeData(deep.get(), Qt::MoveAction, -1, -1, rock));

  int changes = 0;
  form.OnChanged = [&changes] { ++changes; };
  // Qt's views remove the dragged rows after a move that reports success. The model returns false
  // and reloads itself instead, so false here does not mean the move was refused.
  EXPECT_FALSE(form.Model()->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, jazz)) << "the view removes nothing";
  // The move is finished only once events run, so the table is checked after OnChanged.
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }));
  EXPECT_EQ(Stored().value(2), QStringLiteral("Indie<%1,1>").arg(FJazz));
  EXPECT_EQ(Captions(*form.Model()), (QStringList{"Jazz", "Rock"})) << "collapsed to the top level again";
  // Onto empty space: a top-level category.
  std::unique_ptr<QMimeData> again(form.Model()->mimeData({Open(form, {"Jazz", "Indie"})}));
  // Indie was looked up afresh, now under Jazz, because the first move reloaded the model and the
  // old indexes went with it.
  form.Model()->dropMimeData(again.get(), Qt::MoveAction, -1, -1, QModelIndex());
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 2; }));
  EXPECT_EQ(Stored().value(2), QStringLiteral("Indie<-1,1>"));
  EXPECT_EQ(Captions(*form.Model()), (QStringList{"Indie", "Jazz", "Rock"}));
}

TEST_P(CategoryDialog, ManagementModeClosesWithoutOK)
{
  TAddToCategoryForm *form = TAddToCategoryForm::ManageCategories(*FDm, nullptr);
  QPointer<TAddToCategoryForm> guard(form);
  EXPECT_EQ(form->windowTitle(), TestTranslation().MiscString(506));
  EXPECT_FALSE(form->OKButton()->isVisible());
  EXPECT_TRUE(form->CancelButton()->isDefault());
  EXPECT_EQ(form->CancelButton()->text(), QStringLiteral("Close"));
  form->Tree()->setCurrentIndex(Find(*form, QStringLiteral("Jazz")));
  QTest::keyClick(form->Tree(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })) << "Enter closes through the default button";
}

// "Category (Add)..." and "No Category (Remove)": the chosen category gets each track once (one was in it
// already), a cancelled dialog changes nothing; out of one category at once, out of all only after Yes.
TEST_P(CategoryDialog, TracksJoinTheChosenCategoryOnceAndLeaveAllOnlyAfterYes)
{
  const int volume = AddVolume(AddLibrary(QStringLiteral("Lib")), QStringLiteral("Vol"));
  const int a = AddTrack(volume, QStringLiteral("/m/"), QStringLiteral("a.mp3"));
  const int b = AddTrack(volume, QStringLiteral("/m/"), QStringLiteral("b.mp3"));
  FDm->InsertIntoCategory(FJazz, a);
  // Reads the link table itself, so a track added twice would appear as {a, a, b}.
  const auto members = [this](int ACategory) {
    QList<int> ids;
    for (auto rs = Con().Query(QStringLiteral("SELECT detail_id FROM tblCategory_x_Detail WHERE category_id = ? "
                                              "ORDER BY detail_id"),
                               {ACategory});
         !rs->Eof(); rs->MoveNext())
      ids << rs->Field(0).toInt();
    return ids;
  };
  // The command does not return its dialog, so it is found as the active modal widget; the cast
  // gives null while there is none.
  const auto dialog = [] { return qobject_cast<TAddToCategoryForm *>(QApplication::activeModalWidget()); };
  // The visibility test passes over a box that was already answered but may not be destroyed yet,
  // which matters on the second round of the loop below.
  const auto question = [] {
    const auto boxes = QApplication::topLevelWidgets();
    for (QWidget *w : boxes)
      if (w->objectName() == QLatin1String("RemoveFromAllCategoriesQuestion") && w->isVisible())
        return qobject_cast<QMessageBox *>(w);
    // The cast keeps both return types equal; a bare nullptr would break the lambda's deduced
    // type.
    return static_cast<QMessageBox *>(nullptr);
  };

  int picked = -2;
  TCategoryCommands::AddToCategory(*FDm, nullptr, {a, b}, [&picked](int AID) { picked = AID; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
  dialog()->CancelButton()->click();
  EXPECT_EQ(picked, -1);
  EXPECT_EQ(members(FJazz), QList<int>{a});
  TCategoryCommands::AddToCategory(*FDm, nullptr, {a, b}, [&picked](int AID) { picked = AID; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
  dialog()->Tree()->setCurrentIndex(Find(*dialog(), QStringLiteral("Jazz")));
  dialog()->OKButton()->click();
  EXPECT_EQ(picked, FJazz);
  EXPECT_EQ(members(FJazz), (QList<int>{a, b}));

  FDm->InsertIntoCategory(FRock, a);
  // Naming one category removes at once, so the table can be read without waiting; membership in
  // Jazz has to survive.
  TCategoryCommands::RemoveFromCategory(*FDm, nullptr, FRock, {a});
  EXPECT_EQ(members(FRock), QList<int>());
  EXPECT_EQ(members(FJazz), (QList<int>{a, b}));
  struct TAnswer
  {
    QMessageBox::StandardButton Button;
    QList<int> Left;
  };
  // No has to come first: it leaves both tracks in Jazz for the Yes round to remove.
  for (const TAnswer &answer : {TAnswer{QMessageBox::No, {a, b}}, TAnswer{QMessageBox::Yes, {}}}) {
    bool removed = false;
    // Category -1 means all categories, the case that asks.
    TCategoryCommands::RemoveFromCategory(*FDm, nullptr, -1, {a, b}, [&removed](bool AYes) { removed = AYes; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return question() != nullptr; }));
    EXPECT_EQ(question()->defaultButton(), question()->button(QMessageBox::No));
    question()->button(answer.Button)->click();
    EXPECT_EQ(removed, answer.Button == QMessageBox::Yes);
    EXPECT_EQ(members(FJazz), answer.Left);
  }
}

// Runs each test above once per engine, with EngineName supplying the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CategoryDialog, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
