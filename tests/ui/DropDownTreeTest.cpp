// The drop-down tree picker over a collection on each engine: libraries and volumes with one choice or check
// boxes, the volume condition and its comma string, categories loaded level by level, and the control.
#include "PickerFixtures.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "ui/controls/QWJDropDownTree.h"
#include "ui/forms/TreeDropDownForm.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJGraphicHelperTesting.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Runs the drop-down tree against a filled collection on SQLite and MariaDB. The fixture inserts
// two libraries with three volumes and puts the control on a shown form. The tests then fill the
// pop-up's model with BuildTree or BuildCategoryTree, select through the control, the model or
// real key and mouse events, and read the result back from both control and pop-up. The tree has
// to be built before a selection can find its entry, and check boxes are switched on before the
// build.
QString TreeMiscText(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
}

class DropDownTreeTest : public TPickerCollectionTest
{
protected:
  void SetUp() override
  {
    // The base goes first: FCon, used for the inserts below, belongs to it.
    TPickerCollectionTest::SetUp();
    // A skip ends just the function that raised it, so this one has to look for itself. Returning
    // here leaves FForm and FTree null, which TearDown copes with.
    if (IsSkipped())
      return;
    // Library "Archive" (2) with volumes 3 and 7, library "Box" (1) with volume 5.
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName, IconIndex) VALUES "
                                 "(1, 'Box', 4), (2, 'Archive', 6)"));
    // Ids, names and insert order disagree on purpose: volume 7 goes in before 3 but "Disc A" is
    // 3, so sorting by name shows. The icon numbers differ per volume, so an image index tells
    // which volume was chosen.
    FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName, IconIndex) VALUES "
                                 "(7, 2, 'Disc B', 2), (3, 2, 'Disc A', 1), (5, 1, 'Five', 3)"));
    FForm = std::make_unique<QWidget>();
    FForm->setGeometry(10, 10, 300, 200);
    // The form owns the control as its Qt parent; FTree is a plain pointer that must not be
    // deleted here.
    FTree = new TQWJDropDownTree(FForm.get());
    FTree->setGeometry(10, 10, 180, 23);
    FForm->show();
  }
  void TearDown() override
  {
    // The form and the control on it go before the base takes the collection down. FTree dangles
    // from here on.
    FForm.reset();
    TPickerCollectionTest::TearDown();
  }
  TTreeDropDownForm *Popup() const { return FTree->Popup(); }
  // Rows a volume condition selects.
  int VolumesMatching(const QString &ACondition)
  {
    // The condition is pasted in as it stands and names tblVolumes itself, so the query must
    // select from that table. An empty condition would leave a bare WHERE; callers have to leave
    // it out.
    return TDatabaseCommandHelper::ExecScalar(QStringLiteral("SELECT COUNT(*) FROM tblVolumes WHERE ") + ACondition, 0);
  }

  std::unique_ptr<QWidget> FForm;
  TQWJDropDownTree *FTree = nullptr;
};

TEST_P(DropDownTreeTest, OneChoiceOfLibraryOrVolume)
{
  FTree->BuildTree();
  QStandardItemModel *m = Popup()->Model();
  // The "all" entry in row 0, then Archive and Box by name, although Box has the lower id.
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->item(0)->text(), TreeMiscText(138));
  EXPECT_EQ(m->item(1)->text(), QStringLiteral("Archive"));
  EXPECT_EQ(m->item(1)->rowCount(), 2);
  EXPECT_EQ(m->item(1)->child(0)->text(), QStringLiteral("Disc A")); // by name
  EXPECT_TRUE(Popup()->VST()->isExpanded(m->item(2)->index()));
  EXPECT_TRUE(FTree->IsNoFilterSelected());
  // -1 is the id of "nothing chosen" for the selection, the library and the volume alike.
  EXPECT_EQ(FTree->SelectionID(), -1);
  EXPECT_EQ(FTree->SelectedVolumesDisplayString(), TreeMiscText(138));

  FTree->SetLibraryAndVolume(2, 7);
  EXPECT_EQ(FTree->SelectedLibraryID(), 2);
  EXPECT_EQ(FTree->SelectedVolumeID(), 7);
  // With a volume chosen, the selection id is the volume's 7 and not the library's 2.
  EXPECT_EQ(FTree->SelectionID(), 7);
  EXPECT_FALSE(FTree->IsNoFilterSelected());
  EXPECT_EQ(FTree->SelectedVolumesDisplayString(), QStringLiteral("Disc B"));
  EXPECT_EQ(Popup()->SelectedImageIndex(), 2);
  EXPECT_EQ(FTree->SelectedVolumesString(), QString()) << "no condition without check boxes";
  // -1 as the volume chooses the library's own entry.
  FTree->SetLibraryAndVolume(1, -1);
  EXPECT_EQ(FTree->SelectedLibraryID(), 1);
  EXPECT_EQ(FTree->SelectedVolumeID(), -1);
  FTree->SetLibraryAndVolume(99, -1);
  EXPECT_EQ(FTree->SelectedLibraryID(), 1) << "no such library: the selection stays";
  FTree->ResetTreeView();
  EXPECT_TRUE(FTree->IsNoFilterSelected());
  EXPECT_EQ(Popup()->LibraryID(), -1);
}

TEST_P(DropDownTreeTest, CheckedVolumesGiveTheConditionTheCaptionAndTheCommaString)
{
  FTree->SetUseCheckboxes(true);
  FTree->BuildTree();
  // Without the "all" entry the rows move up by one: Archive is row 0 and Box row 1 in this test.
  ASSERT_EQ(Popup()->Model()->rowCount(), 2) << "no \"all\" entry with check boxes";
  // Registry goes in and Stored comes out; they differ where entries are dropped or reordered.
  // "3,x,7" loses the x and is stored as "3,7". Rows is compared just for cases that give a
  // condition.
  struct
  {
    QString Registry;
    QString Condition;
    QString Caption;
    QString Stored;
    int Rows;
  } cases[] = {
      {QString(), QString(), TreeMiscText(138), QString(), 0},
      {QStringLiteral("3"), QStringLiteral("(tblVolumes.Volume_ID=3)"), QStringLiteral("Disc A"), QStringLiteral("3"),
       1},
      {QStringLiteral("3,7"), QStringLiteral("((tblVolumes.Volume_ID=3) OR (tblVolumes.Volume_ID=7))"),
       TreeMiscText(541) + QStringLiteral(": Disc A,Disc B"), QStringLiteral("3,7"), 2},
      {QStringLiteral("3,x,7"), QStringLiteral("((tblVolumes.Volume_ID=3) OR (tblVolumes.Volume_ID=7))"),
       TreeMiscText(541) + QStringLiteral(": Disc A,Disc B"), QStringLiteral("3,7"), 2},
      {QStringLiteral("7, 3"), QStringLiteral("((tblVolumes.Volume_ID=3) OR (tblVolumes.Volume_ID=7))"),
       TreeMiscText(541) + QStringLiteral(": Disc A,Disc B"), QStringLiteral("3,7"), 2}, // in tree order
      {QStringLiteral("2,99"), QString(), TreeMiscText(138), QString(), 0}, // a library id and an unknown one
  };
  for (const auto &c : cases) {
    // Marks must not carry over: the last case expects nothing checked right after one that
    // checked 3 and 7.
    FTree->ResetTreeView();
    FTree->CheckItemsFromRegistryString(c.Registry);
    const std::string from = c.Registry.toStdString();
    const QString condition = FTree->SelectedVolumesString();
    EXPECT_EQ(condition, c.Condition) << from;
    EXPECT_EQ(FTree->SelectedVolumesDisplayString(), c.Caption) << from;
    EXPECT_EQ(FTree->SelectedVolumesRegistryString(), c.Stored) << from;
    if (!condition.isEmpty()) {
      EXPECT_EQ(VolumesMatching(condition), c.Rows) << from;
    }
  }
  // Checking by the box updates the list at once; the library's own box adds no volume.
  FTree->ResetTreeView();
  Popup()->Model()->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(FTree->SelectedVolumesRegistryString(), QString());
  // Archive is still checked here, yet the string holds just the 5 of "Five", the volume under
  // Box.
  Popup()->Model()->item(1)->child(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(FTree->SelectedVolumesRegistryString(), QStringLiteral("5"));
  EXPECT_EQ(Popup()->SelectedImageIndex(), 3);
}

TEST_P(DropDownTreeTest, CategoriesLoadOnExpandAndAParentLoopEnds)
{
  // 1 > 2 > 3 three deep, 4 at the top; 10 and 11 each other's parent, 12 its own.
  FCon->Execute(QStringLiteral("INSERT INTO tblCategories (Category_ID, Category_name, Category_Parent_ID, "
                               "Category_icon) VALUES (1, 'Top', -1, 0), (2, 'Middle', 1, 0), (3, 'Deep', 2, 5), "
                               "(4, 'Other', -1, 0), (10, 'Loop A', 11, 0), (11, 'Loop B', 10, 0), "
                               "(12, 'Self', 12, 0)"));
  FTree->BuildCategoryTree();
  QStandardItemModel *m = Popup()->Model();
  // Only 1 and 4 have the top-level parent -1. 10, 11 and 12 hang on each other or themselves, so
  // no top row leads to them.
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->item(0)->rowCount(), 0) << "children come on expanding";
  // The model has to claim children it has not loaded yet, or the view would show no expand button
  // to load them with.
  EXPECT_TRUE(m->hasChildren(m->item(0)->index()));

  // Category 3 has no row yet. Selecting it loads and opens Top, then Middle; Deep itself stays
  // closed.
  FTree->SetCategoryByID(3);
  EXPECT_EQ(FTree->SelectionID(), 3);
  EXPECT_EQ(FTree->SelectedVolumesDisplayString(), QStringLiteral("Deep"));
  QStandardItem *top = m->item(0);
  ASSERT_EQ(top->rowCount(), 1);
  EXPECT_TRUE(Popup()->VST()->isExpanded(top->index()));
  EXPECT_TRUE(Popup()->VST()->isExpanded(top->child(0)->index()));
  EXPECT_FALSE(Popup()->VST()->isExpanded(top->child(0)->child(0)->index()));

  // Expanding by hand loads a level once; a leaf ends without an expand button.
  Popup()->VST()->expand(m->item(1)->index());
  EXPECT_EQ(m->item(1)->rowCount(), 0);
  EXPECT_FALSE(m->hasChildren(m->item(1)->index()));

  // Loops end at the repeated id; nothing is found, the selection stays.
  for (int id : {10, 11, 12}) {
    // 10 leads to 11 and back to 10, and 12 straight to itself. A walk up the parents without a
    // check for repeats would hang the test here.
    FTree->SetCategoryByID(id);
    EXPECT_EQ(FTree->SelectionID(), 3) << id;
  }
  FTree->SetCategoryByID(999);
  EXPECT_EQ(FTree->SelectionID(), 3);
}

TEST_P(DropDownTreeTest, TheControlOpensThePopupBelowItselfAndKeysWork)
{
  FTree->BuildTree();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  QSignalSpy closed(Popup(), &TfmDropDown::Closed);
  FTree->setFocus();
  QTest::keyClick(FTree, Qt::Key_Space);
  ASSERT_TRUE(Popup()->isVisible());
  // The pop-up's top left corner is the control's bottom left one: for a control 23 high, the
  // point (0, 23) in its own coordinates. This needs room below the form on the screen.
  EXPECT_EQ(Popup()->geometry().topLeft(), FTree->mapToGlobal(QPoint(0, FTree->height())));
  EXPECT_EQ(Popup()->width(), FTree->width());
  EXPECT_FALSE(Popup()->Sizable());
  QTest::keyClick(Popup()->VST(), Qt::Key_Escape);
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(FTree->hasFocus()) << "the keyboard is back on the control";

  // A click opens it; Down and Enter choose the next entry and close.
  QTest::mouseClick(FTree, Qt::LeftButton, {}, QPoint(30, 10));
  ASSERT_TRUE(Popup()->isVisible());
  // Down moves from the "all" entry to Archive, library 2, and leaves the pop-up open; Return is
  // what closes it.
  QTest::keyClick(Popup()->VST(), Qt::Key_Down);
  EXPECT_TRUE(Popup()->isVisible());
  QTest::keyClick(Popup()->VST(), Qt::Key_Return);
  EXPECT_FALSE(Popup()->isVisible());
  EXPECT_EQ(FTree->SelectedLibraryID(), 2);

  // A press below the entries closes it; one on a caption does not.
  FTree->DropDown();
  ASSERT_TRUE(Popup()->isVisible());
  QTreeView *vst = Popup()->VST();
  const QRect caption = vst->visualRect(Popup()->Model()->item(2)->index());
  QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, caption.topLeft() + QPoint(4, 3));
  EXPECT_TRUE(Popup()->isVisible());
  EXPECT_EQ(FTree->SelectedLibraryID(), 1);
  // The row's rectangle reaches past the text "Box", so this point is in the same row but not on
  // the caption.
  QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, QPoint(caption.right() - 2, caption.top() + 3));
  EXPECT_FALSE(Popup()->isVisible()) << "beside the caption";
  FTree->DropDown();
  QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, QPoint(5, vst->viewport()->height() - 3));
  EXPECT_FALSE(Popup()->isVisible()) << "below the entries";

  // What assistive tools see.
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(FTree);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ComboBox);
  // The name follows the selection. Box was chosen by the click on its caption, and the two
  // closing clicks left it so.
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Box"));
  EXPECT_EQ(FTree->focusPolicy(), Qt::StrongFocus);
}

TEST_P(DropDownTreeTest, PaintsTheChosenEntryAndTheOpenStateWithAndWithoutThemes)
{
  // Same size but never built, so a difference inside the caption area comes from the drawn entry.
  // It is destroyed at the end of the test, before TearDown deletes the form, and so is not
  // deleted twice.
  TQWJDropDownTree empty(FForm.get());
  empty.setGeometry(FTree->geometry());
  FTree->BuildTree();
  FTree->SetLibraryAndVolume(2, 3);
  // No focus frame in these pictures.
  FTree->setFocusPolicy(Qt::NoFocus);
  FTree->clearFocus();
  // For a width of 180 the caption area covers x 24 to 157 and the button 161 to 177, so neither
  // crop takes in the other.
  const QRect caption(24, 3, FTree->width() - 46, FTree->height() - 6);
  const QRect button(FTree->width() - 19, 2, 17, FTree->height() - 4);
  for (bool themed : {true, false}) {
    SetGraphicThemesEnabled(themed);
    const QImage closed = FTree->RenderControl();
    EXPECT_NE(closed.copy(caption), empty.RenderControl().copy(caption)) << "caption drawn, themed " << themed;
    FTree->DropDown();
    const QImage open = FTree->RenderControl();
    FTree->Popup()->close();
    EXPECT_NE(open.copy(button), closed.copy(button)) << "the button looks pressed while open, themed " << themed;
    // Closing must leave no trace of the pressed look: the picture equals the first one pixel for
    // pixel.
    EXPECT_EQ(FTree->RenderControl(), closed);
    if (!themed) {
      // The down arrow in the middle of the button.
      const QPoint c = button.center();
      EXPECT_EQ(closed.pixelColor(c), FTree->palette().color(QPalette::ButtonText));
    }
  }
  // The switch belongs to no object and outlives the test, so it is put back for the tests that
  // follow.
  SetGraphicThemesEnabled(true);
}

// The fixture is parameterised, so every TEST_P above runs once per engine, with EngineName making
// the suffix.
INSTANTIATE_TEST_SUITE_P(Engines, DropDownTreeTest, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
