// The list of user-defined texts: the duplicate rule, what counts as modified (contents and count, not the
// descriptions), deleting, the keys, a disabled list ignoring them, the iteration, and its model checked by
// Qt's model tester.
#include "tageditor/controls/QWJTXXXList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrin;

TEST(TXXXList, DuplicatesCountAndWhatIsModified)
{
  QWidget owner;
  TQWJTXXXList list(&owner);
  QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  list.SetcEnabled(true);
  list.AddItem(QStringLiteral("CATALOG"), QStringLiteral("A-1"));
  list.AddItem(QStringLiteral("CATALOG"), QStringLiteral("A-1"));
  list.AddItem(QStringLiteral("CATALOG"), QStringLiteral("A-2"));
  EXPECT_EQ(list.Model()->rowCount(), 2);
  list.SetDefault();
  EXPECT_FALSE(list.State());
  EXPECT_EQ(list.Content(), QStringLiteral("A-1\r\nA-2\r\n"));

  // Only the description changed: not modified.
  list.SelectFirst();
  list.ReplaceSelected({QStringLiteral("Catalogue"), QStringLiteral("A-1")});
  EXPECT_FALSE(list.State());
  list.ReplaceSelected({QStringLiteral("Catalogue"), QStringLiteral("B-1")});
  EXPECT_TRUE(list.State());
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(list.List()), TQWJFieldPanel::FieldColour(TFieldColour::Changed));

  // The next file has none: empty and not modified.
  list.Clear();
  list.SetDefault();
  EXPECT_EQ(list.Model()->rowCount(), 0);
  EXPECT_FALSE(list.State());

  // Locked, the list stays.
  list.AddItem(QStringLiteral("X"), QStringLiteral("1"));
  list.SetLocked(true);
  list.Clear();
  EXPECT_EQ(list.Model()->rowCount(), 1);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(list.List()), TQWJFieldPanel::FieldColour(TFieldColour::Locked));
}

TEST(TXXXList, KeysDeleteAndTheIteration)
{
  QWidget owner;
  TQWJTXXXList list(&owner);
  list.SetcEnabled(true);
  for (const char *content : {"1", "2", "3"})
    list.AddItem(QStringLiteral("D"), QString::fromLatin1(content));
  list.SetDefault();
  QSignalSpy adds(&list, &TQWJTXXXList::AddRequested);

  // Deleting with no focused entry does nothing.
  list.DeleteSelected();
  EXPECT_EQ(list.Model()->rowCount(), 3);
  QTest::keyClick(list.List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.List()->selectionModel()->selectedRows().size(), 3);
  QTest::keyClick(list.List(), Qt::Key_Insert);
  EXPECT_EQ(adds.count(), 1);

  // Disabled: the keys do nothing.
  list.SetcEnabled(false);
  QTest::keyClick(list.List(), Qt::Key_Delete);
  QTest::keyClick(list.List(), Qt::Key_Insert);
  EXPECT_EQ(list.Model()->rowCount(), 3);
  EXPECT_EQ(adds.count(), 1);
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(list.List()), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));

  list.SetcEnabled(true);
  list.SelectFirst();
  QTest::keyClick(list.List(), Qt::Key_Delete);
  EXPECT_EQ(list.Model()->rowCount(), 2);
  EXPECT_TRUE(list.State());

  QStringList seen;
  for (const TTXXXTagItem *item = list.First(); item; item = list.Next())
    seen << item->Content;
  EXPECT_EQ(seen, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(list.CurrentData(), nullptr);
}
