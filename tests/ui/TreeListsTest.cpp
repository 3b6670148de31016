// The task-list style list, the reorderable check list and the tree with cell buttons.
#include "ui/controls/QWJDragTree.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/controls/WindowsXPStaticListView.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/QWJGraphicHelperTesting.h"
#include "ui/look/ResourceDataModule.h"
#include "ReplayedPainting.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace tavrin;

namespace {

// Headings at 0 and 3: "General", a, b, "Views", c, d.
struct XPList
{
  TWindowsXPStaticListView list;
  XPList()
  {
    list.AddHeading(QStringLiteral("General"));
    list.AddItem(QStringLiteral("a"), QStringLiteral("first"));
    list.AddItem(QStringLiteral("b"));
    list.AddHeading(QStringLiteral("Views"));
    list.AddItem(QStringLiteral("c"));
    list.AddItem(QStringLiteral("d"));
    list.resize(300, 300);
    list.show();
  }
  int Current() const { return list.currentIndex().isValid() ? list.currentIndex().row() : -1; }
  void SetCurrent(int row) { list.setCurrentIndex(list.model()->index(row, 0)); }
};

QStringList Names(const TQWJDragTree &t)
{
  QStringList s;
  for (int i = 0; i < t.ItemCount(); ++i)
    s << t.GetItemText(i);
  return s;
}

void Select(TQWJDragTree &t, const QList<int> &rows)
{
  t.selectionModel()->clearSelection();
  for (int r : rows)
    t.selectionModel()->select(t.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

TEST(WindowsXPStaticListView, KeysStepOverHeadings)
{
  struct Step
  {
    int from;
    Qt::Key key;
    int to;
  };
  const Step steps[] = {
      {2, Qt::Key_Down, 4}, // the item before a heading lands on the first item after it
      {5, Qt::Key_Down, 1}, // the last entry wraps round to the first item
      {4, Qt::Key_Up, 2},   // onto a heading from below: the entry before it
      {1, Qt::Key_Up, 5},   // the first heading has none before it: the last entry
      {4, Qt::Key_Down, 5}, {5, Qt::Key_Home, 1},
  };
  XPList l;
  for (const Step &s : steps) {
    l.SetCurrent(s.from);
    QTest::keyClick(&l.list, s.key);
    EXPECT_EQ(l.Current(), s.to) << "from " << s.from << " key " << s.key;
  }
  // A click on a heading does not take the focus there.
  l.SetCurrent(4);
  QTest::mouseClick(l.list.viewport(), Qt::LeftButton, {}, l.list.visualRect(l.list.model()->index(3, 0)).center());
  EXPECT_EQ(l.Current(), 4);
  EXPECT_FALSE(l.list.model()->flags(l.list.model()->index(0, 0)).testFlag(Qt::ItemIsSelectable));
}

TEST(WindowsXPStaticListView, HeightsTextsAndTheHeadingsLine)
{
  XPList l;
  const int dpi = l.list.logicalDpiY();
  EXPECT_EQ(l.list.visualRect(l.list.model()->index(0, 0)).height(), TWindowsXPStaticListView::HeadingHeight(dpi));
  EXPECT_EQ(l.list.visualRect(l.list.model()->index(1, 0)).height(), TWindowsXPStaticListView::EntryHeight(dpi));
  EXPECT_EQ(TWindowsXPStaticListView::EntryHeight(96), 18);
  EXPECT_EQ(TWindowsXPStaticListView::EntryHeight(120), 23);
  EXPECT_EQ(TWindowsXPStaticListView::HeadingHeight(96), 28);
  EXPECT_EQ(TWindowsXPStaticListView::HeadingHeight(144), 36);
  EXPECT_EQ(l.list.model()->index(1, 1).data().toString(), "first");
  EXPECT_EQ(l.list.model()->index(0, 1).data().toString(), "") << "a heading shows its caption only";
  EXPECT_TRUE(l.list.isFirstColumnSpanned(0, {}));
  EXPECT_FALSE(l.list.isFirstColumnSpanned(1, {}));

  // Segment colours: each channel start + (end - start) * step / 100, cut to an integer.
  struct Seg
  {
    TColor start, end;
    int step;
    TColor expected;
  };
  const Seg segs[] = {
      {0xAAAAAA, 0xFFFFFF, 0, 0xAAAAAA},  {0xAAAAAA, 0xFFFFFF, 1, 0xAAAAAA},  {0xAAAAAA, 0xFFFFFF, 2, 0xABABAB},
      {0xAAAAAA, 0xFFFFFF, 50, 0xD4D4D4}, {0xAAAAAA, 0xFFFFFF, 99, 0xFEFEFE}, {0xFF0000, 0x0000FF, 1, 0xFD0002},
      {0x000010, 0x000000, 7, 0x00000F}, // towards zero: 16 - 1.12 is 15
  };
  for (const Seg &s : segs)
    EXPECT_EQ(TWindowsXPStaticListView::LineColor(s.start, s.end, s.step), s.expected) << s.step;

  // The line on screen: 200 pixels in 2-pixel segments, 7 pixels above the heading's bottom.
  l.list.SetLineStartColor(0x000000);
  l.list.SetLineEndColor(0xC80064); // red 100, green 0, blue 200
  const QRect cell = l.list.visualRect(l.list.model()->index(3, 0));
  const QImage shot = l.list.viewport()->grab().toImage();
  const int y = cell.bottom() + 1 - 7;
  EXPECT_EQ(shot.pixelColor(cell.left() + 0, y), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(cell.left() + 21, y), QColor(10, 0, 20));
  EXPECT_EQ(shot.pixelColor(cell.left() + 198, y), QColor(99, 0, 198));
  EXPECT_NE(shot.pixelColor(cell.left() + 200, y), QColor(100, 0, 200));
  EXPECT_NE(shot.pixelColor(cell.left() + 21, y + 1), QColor(10, 0, 20));
}

// A column sized to its contents is as wide as its widest text in the font it is painted in (headings bold),
// with the margins of the painting: the rows' own size hints give heights only.
// Entries' cells are copied from pictures kept between lists (the options dialog makes its list anew at each
// opening). A list painted after others of its size shows its own texts, colours and states: the pixels its
// drawing replayed from a recording gives (a recording is never copied from kept pictures).
TEST(WindowsXPStaticListView, KeptCellsShowEachListsOwnEntries)
{
  struct Variant
  {
    const char *name;
    std::function<void(XPList &)> set;
  } variants[] = {
      {"as made", [](XPList &) {}},
      {"other texts", [](XPList &l) {
         l.list.Clear();
         l.list.AddHeading(QStringLiteral("Player"));
         l.list.AddItem(QStringLiteral("e"), QStringLiteral("second"));
         l.list.AddItem(QStringLiteral("b "));
       }},
      {"current entry", [](XPList &l) { l.SetCurrent(4); }},
      {"disabled", [](XPList &l) { l.list.setEnabled(false); }},
      {"other text colour", [](XPList &l) {
         QPalette pal = l.list.palette();
         pal.setColor(QPalette::Text, QColor(0xC0, 0x20, 0x20));
         l.list.setPalette(pal);
       }},
      {"other background", [](XPList &l) {
         QPalette pal = l.list.palette();
         pal.setColor(QPalette::Base, QColor(0xE0, 0xF0, 0xD0));
         l.list.setPalette(pal);
       }},
  };
  for (int round = 0; round < 2; ++round) // the second round finds every cell kept
    for (const Variant &v : variants) {
      SCOPED_TRACE(testing::Message() << v.name << " round " << round);
      XPList l;
      v.set(l);
      QWidget &viewport = *l.list.viewport();
      const QImage painted = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(painted == ReplayedPainting(viewport));
    }
}

TEST(WindowsXPStaticListView, ColumnsSizedToTheirTexts)
{
  XPList l;
  l.list.AddItem(QStringLiteral("an entry longer than the headings"), QStringLiteral("x"));
  QFont bold = l.list.font();
  bold.setBold(true);
  const int heading = QFontMetrics(bold).horizontalAdvance(QStringLiteral("General")) + 6;
  const int entry = QFontMetrics(l.list.font()).horizontalAdvance(QStringLiteral("an entry longer than the headings")) + 6;
  EXPECT_EQ(l.list.sizeHintForColumn(0), std::max(heading, entry));
  EXPECT_EQ(l.list.sizeHintForColumn(1), QFontMetrics(l.list.font()).horizontalAdvance(QStringLiteral("first")) + 6);
  l.list.resizeColumnToContents(0);
  EXPECT_EQ(l.list.columnWidth(0), std::max(heading, entry));
  l.list.Clear();
  l.list.AddHeading(QStringLiteral("Only a heading"));
  EXPECT_EQ(l.list.sizeHintForColumn(0), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Only a heading")) + 6);
}

namespace {

// Counts the list's layouts of all its rows.
struct XPListCountingLayouts : TWindowsXPStaticListView
{
  int Layouts = 0;
  void doItemsLayout() override
  {
    ++Layouts;
    TWindowsXPStaticListView::doItemsLayout();
  }
  void Fill(bool ABatch)
  {
    if (ABatch)
      BeginUpdate();
    for (int h = 0; h < 8; ++h) {
      if (ABatch && h == 4)
        BeginUpdate(); // a nested batch ends with the outer one
      AddHeading(QStringLiteral("Heading %1, long enough to run on into the second column").arg(h));
      for (int i = 0; i < 5; ++i)
        AddItem(QStringLiteral("Item %1.%2").arg(h).arg(i), QStringLiteral("second"));
      if (ABatch && h == 6)
        EndUpdate();
    }
    if (ABatch)
      EndUpdate();
  }
};

} // namespace

TEST(WindowsXPStaticListView, HeadingsAddedInABatchAreLaidOutOnce)
{
  XPListCountingLayouts batched, single;
  batched.Fill(true);
  EXPECT_LE(batched.Layouts, 1);
  single.Fill(false);
  for (int r = 0; r < batched.EntryCount(); ++r)
    EXPECT_EQ(batched.isFirstColumnSpanned(r, {}), r % 6 == 0) << r;
  // Both look alike, on screen and in the row heights.
  for (XPListCountingLayouts *l : {&batched, &single}) {
    l->resize(300, 500);
    l->header()->resizeSection(0, 120);
    l->SetLineStartColor(0x0000FF);
  }
  const QImage a = batched.grab().toImage();
  const QImage b = single.grab().toImage();
  EXPECT_EQ(a, b);
  EXPECT_EQ(batched.visualRect(batched.model()->index(42, 0)), single.visualRect(single.model()->index(42, 0)));
  // A batch that is cleared keeps no span for rows added later.
  batched.BeginUpdate();
  batched.AddHeading(QStringLiteral("gone"));
  batched.Clear();
  batched.AddItem(QStringLiteral("an item"));
  batched.EndUpdate();
  EXPECT_FALSE(batched.isFirstColumnSpanned(0, {}));
}

TEST(WindowsXPStaticListView, ModelAndAccessibility)
{
  TWindowsXPStaticListView list;
  QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  list.AddHeading(QStringLiteral("General"));
  list.AddItem(QStringLiteral("a"), QStringLiteral("b"));
  list.Clear();
  EXPECT_EQ(list.EntryCount(), 0);
  list.setObjectName(QStringLiteral("PageList"));
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&list);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "PageList");
  EXPECT_EQ(a->role(), QAccessible::Tree);
  EXPECT_EQ(list.focusPolicy(), Qt::StrongFocus);
}

TEST(QWJDragTree, LoadsNameValueLines)
{
  TQWJDragTree t;
  QAbstractItemModelTester tester(t.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  t.SetItemsFromStringList({"Artist=1", "=1", "Title=0", "Album", "Genre=1"});
  EXPECT_EQ(Names(t), QStringList({"Artist", "Title", "Album", "Genre"}));
  EXPECT_EQ(t.Item(1).LoadedAt, 2);
  EXPECT_EQ(t.Item(3).LoadedAt, 4);
  EXPECT_TRUE(t.IsItemChecked(0));
  EXPECT_FALSE(t.IsItemChecked(1));
  EXPECT_FALSE(t.IsItemChecked(2));
  EXPECT_TRUE(t.AnyItemsChecked());
  t.None();
  EXPECT_FALSE(t.AnyItemsChecked());
  t.All();
  EXPECT_TRUE(t.IsItemChecked(2));
  EXPECT_EQ(t.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  Select(t, {1, 3});
  t.SetTab(4);
  EXPECT_EQ(t.GetItemTab(1), 4);
  EXPECT_EQ(t.GetItemTab(0), 0);
  EXPECT_EQ(t.model()->index(3, 2).data().toInt(), 4);
  EXPECT_EQ(t.GetItemText(99), "");
  // A tick by the check box, as the user sets it, and by Space from the name column.
  t.model()->setData(t.model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(t.IsItemChecked(0));
  t.setCurrentIndex(t.model()->index(0, 1));
  QTest::keyClick(&t, Qt::Key_Space);
  EXPECT_TRUE(t.IsItemChecked(0));
  QTest::keyClick(&t, Qt::Key_Space);
  EXPECT_FALSE(t.IsItemChecked(0));
}

TEST(QWJDragTree, MovesTheSelectedBlock)
{
  struct Case
  {
    QList<int> selected;
    int maxItemIndex;
    bool down;
    QString result;
  };
  const Case cases[] = {
      {{2, 3}, 6, false, "a c d b e f"},
      {{0, 1}, 6, false, "a b c d e f"}, // the first selected is the first: nothing moves
      {{1, 3}, 6, false, "b a d c e f"},
      {{2, 3}, 6, true, "a b e c d f"},
      {{4, 5}, 6, true, "a b c d e f"}, // the last is at the end
      {{3, 4}, 6, true, "a b c f d e"},
      {{1}, 0, true, "a b c d e f"}, // MaxItemIndex never set: nothing moves down
      {{1}, 3, true, "a c b d e f"},
      {{2}, 3, true, "a b c d e f"},
  };
  for (const Case &c : cases) {
    TQWJDragTree t;
    t.SetItemsFromStringList({"a=1", "b=1", "c=1", "d=1", "e=1", "f=1"});
    t.SetMaxItemIndex(c.maxItemIndex);
    Select(t, c.selected);
    if (c.down)
      t.MoveSelectionDown();
    else
      t.MoveSelectionUp();
    EXPECT_EQ(Names(t).join(' '), c.result);
  }
}

TEST(QWJDragTree, DragsKeepTheBlockInside)
{
  // The block c, d, e dragged by d (index 3): it fits from target 1 to target 4.
  struct Case
  {
    int target;
    bool allowed;
    QString result;
  };
  const Case cases[] = {
      {0, false, "a b c d e f"}, {1, true, "c d e a b f"},  {2, true, "a c d e b f"},   {3, false, "a b c d e f"},
      {4, true, "a b f c d e"},  {5, false, "a b c d e f"}, {-1, false, "a b c d e f"},
  };
  for (const Case &c : cases) {
    TQWJDragTree t;
    QAbstractItemModelTester tester(t.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    t.SetItemsFromStringList({"a=1", "b=1", "c=1", "d=1", "e=1", "f=1"});
    t.resize(300, 300);
    t.show();
    Select(t, {2, 3, 4});
    // The press on the selected d starts the drag and keeps the selection.
    QTest::mousePress(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(3, 1)).center());
    EXPECT_EQ(t.selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(t.DragOverAllowed(c.target), c.allowed) << c.target;
    t.DropAt(c.target);
    EXPECT_EQ(Names(t).join(' '), c.result) << c.target;
    if (c.allowed) {
      EXPECT_EQ(t.GetItemText(c.target), "d");
      EXPECT_EQ(t.selectionModel()->selectedRows().size(), 3) << "the block stays selected";
    }
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, t.visualRect(t.model()->index(3, 1)).center());
  }
}

TEST(QWJDragTree, RefusesDropsFromElsewhere)
{
  TQWJDragTree t;
  t.SetItemsFromStringList({"a=1", "b=1", "c=1"});
  t.resize(300, 300);
  t.show();
  t.BeginDrag(0);
  QMimeData data;
  data.setText(QStringLiteral("x"));
  const QPoint at = t.visualRect(t.model()->index(2, 1)).center();
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(t.viewport(), &move);
  EXPECT_FALSE(move.isAccepted());
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(t.viewport(), &drop);
  EXPECT_EQ(Names(t).join(' '), "a b c");
  EXPECT_EQ(t.header()->height(), 16);
  EXPECT_EQ(t.visualRect(t.model()->index(0, 1)).height(), 18);
}

namespace {

// Two columns of two rows; cells of column 1 have a 16 x 16 button at the cell's right end.
struct ButtonTree
{
  QStandardItemModel model{2, 2};
  TVirtualButtonTree tree;
  QList<QPersistentModelIndex> asked;
  ButtonTree()
  {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        model.setItem(r, c, new QStandardItem(QStringLiteral("cell %1 %2").arg(r).arg(c)));
    tree.setModel(&model);
    tree.OnGetButtonInfo = [this](TVirtualButtonTree *, const QModelIndex &node, QString &, bool &has, QRect &r,
                                  int column) {
      asked.append(node);
      has = column == 1;
      const int w = tree.visualRect(node).width();
      r = QRect(w - 18, 1, 16, 16);
    };
    tree.resize(400, 200);
    tree.header()->resizeSection(0, 150);
    tree.show();
  }
  QPoint ButtonCentre(int row) const { return tree.ButtonRect(model.index(row, 1)).center(); }
  QImage Cell(int row) const { return tree.viewport()->grab(tree.visualRect(model.index(row, 1))).toImage(); }
};

} // namespace

TEST(VirtualButtonTree, ButtonShowsUnderTheMouseAndClicksOnRelease)
{
  SetGraphicThemesEnabled(true);
  TResourceDataModule resources;
  QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  resources.SmallPngImageList.Replace(TButtonCellDelegate::kButtonPicture, red);
  TResourceDataModule::SetInstance(&resources);
  ButtonTree f;
  QSignalSpy clicks(&f.tree, &TVirtualButtonTree::ButtonClick);
  const QRect cell = f.tree.visualRect(f.model.index(0, 1));
  const QPoint button = f.tree.ButtonRect(f.model.index(0, 1)).topLeft() - cell.topLeft();
  const QImage plain = f.Cell(0);
  EXPECT_NE(plain.pixelColor(button + QPoint(2, 2)), QColor(Qt::red));

  QTest::mouseMove(f.tree.viewport(), f.ButtonCentre(0));
  EXPECT_TRUE(f.tree.IsCandidate(f.model.index(0, 1)));
  const QImage raised = f.Cell(0);
  EXPECT_EQ(raised.pixelColor(button + QPoint(2, 2)), QColor(Qt::red)) << "the picture 2 pixels inside";
  auto bevelDiffers = [&](const QImage &a, const QImage &b) {
    return a.pixelColor(button + QPoint(1, 1)) != b.pixelColor(button + QPoint(1, 1)) ||
           a.pixelColor(button + QPoint(8, 0)) != b.pixelColor(button + QPoint(8, 0));
  };
  EXPECT_TRUE(bevelDiffers(raised, plain)) << "the bevel";
  EXPECT_NE(f.Cell(1).pixelColor(button + QPoint(2, 2)), QColor(Qt::red));

  QTest::mousePress(f.tree.viewport(), Qt::LeftButton, {}, f.ButtonCentre(0));
  EXPECT_TRUE(f.tree.ClickedCell().LeftDown);
  const QImage pressed = f.Cell(0);
  EXPECT_NE(pressed.pixelColor(button + QPoint(2, 2)), QColor(Qt::red)) << "pressed: shifted by one";
  EXPECT_EQ(pressed.pixelColor(button + QPoint(3, 3)), QColor(Qt::red));
  QTest::mouseRelease(f.tree.viewport(), Qt::LeftButton, {}, f.ButtonCentre(0));
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][0].value<QModelIndex>(), f.model.index(0, 1));
  EXPECT_EQ(clicks[0][1].toInt(), 1);

  // The first column has no button; a release beside the button is no click.
  const QPoint beside = f.tree.visualRect(f.model.index(1, 1)).topLeft() + QPoint(3, 3);
  QTest::mouseMove(f.tree.viewport(), beside);
  EXPECT_FALSE(f.tree.ClickedCell().Node.isValid());
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, beside);
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, f.tree.visualRect(f.model.index(1, 0)).center());
  EXPECT_EQ(clicks.size(), 1);
  // The right edge counts: the button is one pixel wider than given.
  const QRect b = f.tree.ButtonRect(f.model.index(1, 1));
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, QPoint(b.right() + 1, b.center().y()));
  EXPECT_EQ(clicks.size(), 2);
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, QPoint(b.right() + 2, b.center().y()));
  EXPECT_EQ(clicks.size(), 2);
  EXPECT_FALSE(f.tree.ClickedCell().Node.isValid());

  // Without visual themes only the picture shows.
  SetGraphicThemesEnabled(false);
  const QImage away = f.Cell(0);
  QTest::mouseMove(f.tree.viewport(), f.ButtonCentre(0));
  const QImage bare = f.Cell(0);
  EXPECT_EQ(bare.pixelColor(button + QPoint(2, 2)), QColor(Qt::red));
  EXPECT_FALSE(bevelDiffers(bare, away));
  SetGraphicThemesEnabled(true);
  TResourceDataModule::SetInstance(nullptr);

  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&f.tree);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "VirtualButtonTree");
}
