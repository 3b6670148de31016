// Sorting a tree from its header: click sequences, multi-column sorts on Ctrl's release, stable order, the
// sort model's bookkeeping under source changes, and the header glyphs.
#include "ui/controls/VstSort.h"
#include "ui/controls/VstSortModel.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

using namespace tavrin;

namespace {

// A list of two columns: a name and a number.
struct SortedList
{
  QTreeView tree;
  QStandardItemModel source;
  TVstSort sorter;
  explicit SortedList(const QList<std::pair<QString, QString>> &rows)
  {
    source.setColumnCount(2);
    for (const auto &[a, b] : rows)
      source.appendRow({new QStandardItem(a), new QStandardItem(b)});
    tree.setObjectName(QStringLiteral("SortedList"));
    tree.setModel(&source);
    sorter.SetTree(&tree);
    tree.resize(400, 300);
    tree.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }
  // The names in the order shown.
  std::string Names() const
  {
    QStringList s;
    const QAbstractItemModel *m = tree.model();
    for (int r = 0; r < m->rowCount(); ++r)
      s << m->index(r, 0).data().toString();
    return s.join(QLatin1Char(' ')).toStdString();
  }
  void ClickHeader(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QHeaderView *h = tree.header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, modifiers, at);
  }
  std::string Columns() const
  {
    QStringList s;
    for (const TSortColumn &c : sorter.SortColumns())
      s << QStringLiteral("%1%2").arg(c.ColumnIndex).arg(c.SortDirection == sdAscending ? '+' : '-');
    return s.join(QLatin1Char(' ')).toStdString();
  }
};

const QList<std::pair<QString, QString>> kRows = {{QStringLiteral("b"), QStringLiteral("2")},
                                                  {QStringLiteral("A"), QStringLiteral("3")},
                                                  {QStringLiteral("c"), QStringLiteral("1")},
                                                  {QStringLiteral("a"), QStringLiteral("1")}};

} // namespace

TEST(VstSort, ClickSequencesOnOneColumn)
{
  // "A" and "a" are equal ignoring case and keep the order they had.
  struct Case
  {
    bool canUnsort;
    std::vector<std::string> orders;  // after each click
    std::vector<std::string> columns; // the sort columns after each click
  };
  const Case cases[] = {
      {false, {"A a b c", "c b A a", "A a b c"}, {"0+", "0-", "0+"}},
      {true, {"A a b c", "c b A a", "b A c a"}, {"0+", "0-", ""}},
  };
  for (const Case &c : cases) {
    SortedList l(kRows);
    l.sorter.SetCanUnsort(c.canUnsort);
    for (int i = 0; i < 3; ++i) {
      l.ClickHeader(0);
      EXPECT_EQ(l.Names(), c.orders[i]) << "CanUnsort " << c.canUnsort << " click " << i + 1;
      EXPECT_EQ(l.Columns(), c.columns[i]) << "CanUnsort " << c.canUnsort << " click " << i + 1;
    }
    EXPECT_EQ(l.tree.focusWidget(), &l.tree);
  }
}

TEST(VstSort, PlainClickDropsTheOtherColumns)
{
  SortedList l(kRows);
  l.ClickHeader(1, Qt::ControlModifier);
  l.ClickHeader(0, Qt::ControlModifier);
  QTest::keyRelease(&l.tree, Qt::Key_Control);
  EXPECT_EQ(l.Columns(), "1+ 0+");
  l.ClickHeader(0);
  EXPECT_EQ(l.Columns(), "0-");
  // From "a c b A" (by number, then name): "a" and "A" keep the order the last sort left them in.
  EXPECT_EQ(l.Names(), "c b a A");
  // A descending column among others goes on the third click even without CanUnsort.
  l.ClickHeader(1, Qt::ControlModifier);
  l.ClickHeader(1, Qt::ControlModifier);
  l.ClickHeader(1, Qt::ControlModifier);
  EXPECT_EQ(l.Columns(), "0-");
}

TEST(VstSort, CtrlClicksSortOnReleaseByBothColumns)
{
  SortedList l({{"x", "2"}, {"y", "1"}, {"x", "1"}, {"y", "2"}, {"w", "9"}});
  l.ClickHeader(0, Qt::ControlModifier);
  l.ClickHeader(1, Qt::ControlModifier);
  l.ClickHeader(1, Qt::ControlModifier); // second column descending
  EXPECT_EQ(l.Names(), "x y x y w") << "nothing sorts while Ctrl is held";
  EXPECT_TRUE(l.sorter.IsMultiColSort());
  QTest::keyRelease(&l.tree, Qt::Key_Shift);
  EXPECT_EQ(l.Names(), "x y x y w");
  QTest::keyRelease(&l.tree, Qt::Key_Control);
  EXPECT_FALSE(l.sorter.IsMultiColSort());
  QStringList shown;
  for (int r = 0; r < 5; ++r)
    shown << l.tree.model()->index(r, 0).data().toString() + l.tree.model()->index(r, 1).data().toString();
  EXPECT_EQ(shown.join(' ').toStdString(), "w9 x2 x1 y2 y1");

  // The header: both arrows, position 1 on the first column and 2 on the second, 13 pixels right of the arrow.
  QHeaderView *h = l.tree.header();
  const QImage header = h->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const TPngImageList *glyphs = l.sorter.UtilityImages();
  auto shows = [&](int column, int glyph, int dx) {
    const QImage g = glyphs->At(glyph).convertToFormat(QImage::Format_ARGB32);
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) - 21 + dx;
    const int y = (h->height() - g.height()) / 2;
    int opaque = 0;
    for (int gy = 0; gy < g.height(); ++gy)
      for (int gx = 0; gx < g.width(); ++gx)
        if (qAlpha(g.pixel(gx, gy)) == 255) {
          ++opaque;
          if (header.pixel(x + gx, y + gy) != g.pixel(gx, gy))
            return false;
        }
    return opaque > 0;
  };
  EXPECT_TRUE(shows(0, TVstSort::kAscendingGlyph, 0));
  EXPECT_TRUE(shows(0, 1, 13));
  EXPECT_TRUE(shows(1, TVstSort::kDescendingGlyph, 0));
  EXPECT_TRUE(shows(1, 2, 13));
  EXPECT_FALSE(shows(1, 1, 13));

  // One column left: its arrow without a number.
  l.ClickHeader(1);
  const QImage one = h->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage g = glyphs->At(1).convertToFormat(QImage::Format_ARGB32);
  const int x = h->sectionViewportPosition(1) + h->sectionSize(1) - 21 + 13;
  EXPECT_NE(one.copy(x, (h->height() - g.height()) / 2, g.width(), g.height()), g);
}

TEST(VstSort, EqualEntriesKeepTheirOrder)
{
  // 600 rows over five keys in mixed case: every run of equal keys keeps the order it had before the sort.
  QList<std::pair<QString, QString>> rows;
  const QString keys[] = {"delta", "Alpha", "ALPHA", "beta", "Delta"};
  for (int i = 0; i < 600; ++i)
    rows.append({keys[(i * 7) % 5], QString::number(i % 13)});
  SortedList l(rows);
  auto check = [&](int column, const QList<int> &before) {
    const QList<int> order = l.sorter.SortModel()->SourceOrder({});
    QList<int> rank(600);
    for (int p = 0; p < 600; ++p)
      rank[before[p]] = p;
    for (int p = 1; p < 600; ++p) {
      const QString a = l.source.item(order[p - 1], column)->text(), b = l.source.item(order[p], column)->text();
      ASSERT_LE(a.compare(b, Qt::CaseInsensitive), 0);
      if (a.compare(b, Qt::CaseInsensitive) == 0) {
        ASSERT_LT(rank[order[p - 1]], rank[order[p]]) << "rows " << order[p - 1] << " and " << order[p];
      }
    }
  };
  QList<int> natural(600);
  std::iota(natural.begin(), natural.end(), 0);
  l.ClickHeader(0);
  check(0, natural);
  const QList<int> byName = l.sorter.SortModel()->SourceOrder({});
  l.ClickHeader(1);
  check(1, byName);
}

TEST(VstSort, CompareEventDecidesAndNaturalOrderBreaksTies)
{
  SortedList l({{"10", "a"}, {"9", "b"}, {"100", "c"}, {"9", "d"}});
  QList<int> asked;
  l.sorter.OnCompareNodes = [&](const QModelIndex &a, const QModelIndex &b, int column) {
    asked.append(column);
    if (column < 0)
      return b.row() - a.row(); // a natural order of the owner's: the source backwards
    return a.data().toInt() - b.data().toInt();
  };
  l.ClickHeader(0);
  EXPECT_EQ(l.Names(), "9 9 10 100");
  EXPECT_EQ(l.tree.model()->index(0, 1).data().toString(), "d") << "the tie went to the owner's natural order";
  EXPECT_TRUE(asked.contains(-1));
  l.sorter.SetCanUnsort(true);
  l.sorter.SortColumns().clear();
  asked.clear();
  l.sorter.Sort();
  EXPECT_EQ(l.Names(), "9 100 9 10");
  EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int c) { return c == -1; }));
}

TEST(VstSort, SortsOnlyTheNodesChildren)
{
  QTreeView tree;
  QStandardItemModel source;
  for (const char *top : {"t2", "t1"}) {
    auto *parent = new QStandardItem(QString::fromLatin1(top));
    for (const char *child : {"c", "a", "b"})
      parent->appendRow(new QStandardItem(QString::fromLatin1(child)));
    source.appendRow(parent);
  }
  tree.setModel(&source);
  TVstSort sorter;
  sorter.SetTree(&tree);
  sorter.SortColumns().append({0, sdAscending});
  QAbstractItemModel *m = tree.model();
  auto children = [m](int top) {
    QString s;
    for (int r = 0; r < 3; ++r)
      s += m->index(r, 0, m->index(top, 0)).data().toString();
    return s;
  };
  sorter.Sort(m->index(1, 0));
  EXPECT_EQ(m->index(0, 0).data().toString(), "t2");
  EXPECT_EQ(children(0), "cab");
  EXPECT_EQ(children(1), "abc");
  sorter.Sort();
  EXPECT_EQ(m->index(0, 0).data().toString(), "t1");
  EXPECT_EQ(children(0), "abc") << "t1 keeps its sorted children";
  EXPECT_EQ(children(1), "cab");
  sorter.Unsort(m->index(0, 0));
  EXPECT_EQ(children(0), "cab");
}

TEST(VstSortModel, FollowsTheSourceModel)
{
  QStandardItemModel source;
  for (const char *name : {"e", "b", "d", "a", "c"}) {
    auto *item = new QStandardItem(QString::fromLatin1(name));
    item->appendRow(new QStandardItem(QStringLiteral("%1.z").arg(name)));
    item->appendRow(new QStandardItem(QStringLiteral("%1.y").arg(name)));
    source.appendRow(item);
  }
  TVstSortModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setSourceModel(&source);
  auto byName = [&](const QModelIndex &parent) {
    return [&source, parent](int a, int b) {
      return source.index(a, 0, parent).data().toString() < source.index(b, 0, parent).data().toString();
    };
  };
  auto shown = [&](const QModelIndex &parent = {}) {
    QString s;
    for (int r = 0; r < model.rowCount(parent); ++r)
      s += model.index(r, 0, parent).data().toString().right(1);
    return s;
  };
  model.SortChildren({}, byName({}));
  EXPECT_EQ(shown(), "abcde");
  const QPersistentModelIndex d = model.index(3, 0);
  const QModelIndex dChildren = model.index(3, 0);
  model.SortChildren(dChildren, byName(source.index(2, 0)));
  EXPECT_EQ(shown(dChildren), "yz");

  // Rows added follow the row before them in the source; a removal of rows apart in the shown order.
  source.insertRow(2, new QStandardItem(QStringLiteral("f"))); // after "b"
  EXPECT_EQ(shown(), "abfcde");
  source.removeRows(0, 2); // "e" and "b"
  EXPECT_EQ(shown(), "afcd");
  ASSERT_TRUE(d.isValid());
  EXPECT_EQ(d.data().toString(), "d");
  EXPECT_EQ(shown(d), "yz") << "children keep their order when rows above them go";

  // The source's own reordering keeps the shown order.
  source.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(shown(), "afcd");
  EXPECT_EQ(shown(d), "yz");
  source.moveRow({}, 0, {}, 3);
  EXPECT_EQ(shown(), "afcd");

  source.item(1)->setText(QStringLiteral("g"));
  EXPECT_EQ(model.rowCount(), 4);
  source.clear();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(VstSort, AnOpenEditIsCommittedBeforeTheSort)
{
  SortedList l(kRows);
  l.tree.setEditTriggers(QAbstractItemView::AllEditTriggers);
  const QModelIndex b = l.tree.model()->index(0, 0);
  l.tree.setCurrentIndex(b);
  l.tree.edit(b);
  QWidget *editor = l.tree.indexWidget(b);
  ASSERT_NE(editor, nullptr);
  editor->setProperty("text", QStringLiteral("z"));
  l.ClickHeader(0);
  EXPECT_EQ(l.tree.indexWidget(l.tree.currentIndex()), nullptr) << "the editor was closed";
  EXPECT_EQ(l.source.item(0)->text(), "z") << "and its text kept";
  EXPECT_EQ(l.Names(), "A a c z");
}

// A sorter that outlives its tree (both in one window, the tree made first) sees the tree's last events while
// the tree is half destroyed; the sanitizer build catches a look at it as a tree then.
TEST(VstSort, TheTreeMayGoBeforeTheSorter)
{
  QWidget owner;
  auto *tree = new QTreeView(&owner);
  QStandardItemModel source;
  source.appendRow(new QStandardItem(QStringLiteral("a")));
  tree->setModel(&source);
  auto *sorter = new TVstSort(&owner);
  sorter->SetTree(tree);
  owner.show();
  tree->setFocus();
  delete tree;
  EXPECT_EQ(sorter->Tree(), nullptr);
}
