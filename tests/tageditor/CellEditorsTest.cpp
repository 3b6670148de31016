// The grid's in-place editors over a small table model: each kind's value in and out (rating 127, a rating of
// 200 between steps left as it is, 12:34:56 as 45296, a release type found by its picture number among entries
// sorted by name), the keys as signals, Delete in the quality list, and a second EndEdit storing nothing.
#include "viewkit/grid/CellEditors.h"

#include "core/settings/TavrinSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Puts one value into the single cell of a small table, opens an in-place editor link over it,
// works the editor control as a user would and reads the cell back. Open does the shared part in
// the order the link needs: store the value, create the link, PrepareEdit, SetBounds, BeginEdit.
// The link's change callback counts into FChanges, so a test can tell a stored value from one left
// alone. That callback captures the fixture, so a link must not outlive the test body. The tests
// then finish with EndEdit, which writes the cell, or CancelEdit.
class CellEditors : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FModel.setColumnCount(1);
    FModel.setRowCount(1);
    FView.setModel(&FModel);
    FView.resize(400, 200);
    FView.show();
  }
  // A link of that kind over the one cell holding AValue, prepared and begun.
  std::unique_ptr<TPropertyEditLink> Open(TVTEditNodeType AKind, const QVariant &AValue,
                                          const QString &AColumn = QStringLiteral("cn_title"))
  {
    FModel.setData(FModel.index(0, 0), AValue, Qt::EditRole);
    auto link = CreateEditLink(AKind, AColumn, {}, [this](const QModelIndex &) { ++FChanges; });
    // EXPECT rather than ASSERT here, because ASSERT_ macros return without a value and Open has
    // to return the link.
    EXPECT_TRUE(link->PrepareEdit(&FView, FModel.index(0, 0)));
    // Preparing the edit also registers the control with the session, so the session and the link
    // must name the same widget.
    EXPECT_EQ(TTavrinSession::GetInstance()->EditControl(), link->Edit());
    link->SetBounds(FView.visualRect(FModel.index(0, 0)));
    EXPECT_TRUE(link->BeginEdit());
    return link;
  }
  QVariant Cell() const { return FModel.index(0, 0).data(Qt::EditRole); }

  QStandardItemModel FModel;
  QTableView FView;
  int FChanges = 0;
};

} // namespace

TEST_F(CellEditors, AColumnWithoutAKindHasNoEditor)
{
  EXPECT_EQ(CreateEditLink(entUndefined, QStringLiteral("cn_path"), {}, nullptr), nullptr);
}

TEST_F(CellEditors, TheGridsKeysGetTheirEditorFromTheColumnCatalogue)
{
  // The grid asks the catalogue for a key's kind and hands it on: the editor control follows.
  struct Case
  {
    const char *Key;
    const char *EditorClass;  // empty: no editor
  };
  // The last key has no editor kind, so the catalogue's answer must lead to a null link; the
  // others must yield exactly the kind of control named.
  for (const Case &c : {Case{"cn_title", "QComboBox"}, Case{"cn_relyear", "QSpinBox"}, Case{"cn_rating", "QComboBox"},
                        Case{"cn_length", "QLineEdit"}, Case{"cn_obscure", "QComboBox"},
                        Case{"Org. Filename", ""}}) {
    SCOPED_TRACE(c.Key);
    const QString key = QString::fromLatin1(c.Key);
    auto link = CreateEditLink(TQWJTreeHelper::GetEditType(key), key, {}, nullptr);
    if (!*c.EditorClass) {
      EXPECT_EQ(link, nullptr);
      continue;
    }
    ASSERT_NE(link, nullptr);
    // The cell is emptied before each key, so every editor must also prepare itself from a cell
    // without a value.
    FModel.setData(FModel.index(0, 0), QVariant(), Qt::EditRole);
    ASSERT_TRUE(link->PrepareEdit(&FView, FModel.index(0, 0)));
    // inherits accepts subclasses too, so an editor may use its own class derived from the named
    // Qt control.
    EXPECT_TRUE(link->Edit()->inherits(c.EditorClass)) << link->Edit()->metaObject()->className();
    link->CancelEdit();
  }
}

TEST_F(CellEditors, RatingsByStepAndAValueBetweenStepsLeftAsItIs)
{
  struct Case
  {
    int Stored;
    int Shown;
    int Chosen;  // -1: left as opened
    int After;
  };
  // Eleven entries cover 0 to 255 in steps of 25.5. 127 / 25.5 is 4.98, so step 5 is shown, and
  // choosing step 6 stores 153. 200 shows as step 8, which would be 204 if written back; left as
  // opened, the cell must keep 200.
  for (const Case &c : {Case{127, 5, -1, 127}, Case{127, 5, 6, 153}, Case{200, 8, -1, 200}, Case{200, 8, 10, 255},
                        Case{0, 0, -1, 0}, Case{255, 10, 0, 0}}) {
    SCOPED_TRACE(c.Stored);
    // The counter belongs to the fixture and runs on through the loop, so each case starts it
    // again from 0.
    FChanges = 0;
    auto link = Open(entRating, c.Stored, QStringLiteral("cn_rating"));
    auto *combo = qobject_cast<QComboBox *>(link->Edit());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 11);
    EXPECT_EQ(combo->currentIndex(), c.Shown);
    if (c.Chosen >= 0)
      combo->setCurrentIndex(c.Chosen);
    EXPECT_TRUE(link->EndEdit());
    EXPECT_EQ(Cell().toInt(), c.After);
    // EndEdit succeeds in both cases, but the callback runs only when an entry was chosen.
    EXPECT_EQ(FChanges, c.Chosen >= 0 ? 1 : 0);
  }
  // The border between steps 0 and 1 lies at 12.75: 13 rounds up and 12 rounds down.
  EXPECT_EQ(NearestRatingStep(13), 1);
  EXPECT_EQ(NearestRatingStep(12), 0);
}

TEST_F(CellEditors, TimesReleaseTypesQualitiesTextsAndNumbers)
{
  auto link = Open(entTime, 75, QStringLiteral("cn_length"));
  auto *edit = qobject_cast<QLineEdit *>(link->Edit());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("00:01:15"));
  // Selecting all first makes the six digits replace the shown time; they are typed without
  // colons, and 12:34:56 is 43200 + 2040 + 56 = 45296 seconds.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("123456"));
  EXPECT_TRUE(link->EndEdit());
  EXPECT_EQ(Cell().toInt(), 45296);

  // Sorted by name, found by picture number.
  link = Open(entReleaseType, 3, QStringLiteral("cn_releasetype"));
  auto *combo = qobject_cast<QComboBox *>(link->Edit());
  ASSERT_NE(combo, nullptr);
  ASSERT_GT(combo->count(), 4);
  // The number is the entry's item data, not its index, because sorting by name separates the two.
  EXPECT_EQ(combo->currentData().toInt(), 3);
  QStringList names;
  for (int i = 0; i < combo->count(); ++i)
    names << combo->itemText(i);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const QString &A, const QString &B) { return QString::localeAwareCompare(A, B) < 0; });
  EXPECT_EQ(names, sorted);
  // findData gives -1 for a number not in the list, which would clear the selection, so the check
  // on the cell below also covers the entry's presence.
  combo->setCurrentIndex(combo->findData(7));
  EXPECT_TRUE(link->EndEdit());
  EXPECT_EQ(Cell().toInt(), 7);

  // Delete in the quality list picks its first entry.
  link = Open(entQuality, 4, QStringLiteral("cn_quality"));
  combo = qobject_cast<QComboBox *>(link->Edit());
  ASSERT_NE(combo, nullptr);
  // Unlike the release type, a quality is stored as its index in the list: 4 opens the entry at
  // index 4, and index 0 stores 0.
  EXPECT_EQ(combo->currentIndex(), 4);
  QTest::keyClick(combo, Qt::Key_Delete);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_TRUE(link->EndEdit());
  EXPECT_EQ(Cell().toInt(), 0);

  link = Open(entValue, 1999, QStringLiteral("cn_relyear"));
  auto *spin = qobject_cast<QSpinBox *>(link->Edit());
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->maximum(), 9999);
  spin->setValue(2001);
  EXPECT_TRUE(link->EndEdit());
  EXPECT_EQ(Cell().toInt(), 2001);

  // A second EndEdit stores nothing.
  FChanges = 0;
  link = Open(entText, QStringLiteral("Old"));
  combo = qobject_cast<QComboBox *>(link->Edit());
  combo->setEditText(QStringLiteral("New"));
  EXPECT_TRUE(link->EndEdit());
  // The model is changed behind the link's back; a second EndEdit that still wrote would put "New"
  // over it. Direct writes to the model do not count in FChanges, so it stays at 1.
  FModel.setData(FModel.index(0, 0), QStringLiteral("Changed since"), Qt::EditRole);
  EXPECT_FALSE(link->EndEdit());
  EXPECT_EQ(Cell().toString(), QStringLiteral("Changed since"));
  EXPECT_EQ(FChanges, 1);
}

TEST_F(CellEditors, TheKeysBecomeSignalsToTheGridsFrame)
{
  auto link = Open(entText, QStringLiteral("Title"));
  // The keys go to the line edit inside the combo box, where typing in an editable combo arrives,
  // so the link has to catch them there and not only on the combo itself.
  QWidget *target = qobject_cast<QComboBox *>(link->Edit())->lineEdit();
  QSignalSpy ends(link.get(), &TPropertyEditLink::EndEditRequested);
  QSignalSpy cancels(link.get(), &TPropertyEditLink::CancelEditRequested);
  QSignalSpy previous(link.get(), &TPropertyEditLink::PreviousCellRequested);
  QTest::keyClick(target, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Return);
  QTest::keyClick(target, Qt::Key_Escape);
  QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
  // Four end requests come from five keys: the three Return variants, carrying 2, 0 and 1, and
  // Backtab, carrying 0. Escape gives only a cancel. The ASSERT keeps the indexing below within
  // the list.
  ASSERT_EQ(ends.count(), 4);
  EXPECT_EQ(ends[0][0].toInt(), 2);
  EXPECT_EQ(ends[1][0].toInt(), 0);
  EXPECT_EQ(ends[2][0].toInt(), 1);
  EXPECT_EQ(ends[3][0].toInt(), 0);
  EXPECT_EQ(cancels.count(), 1);
  // Backtab sends two signals, an end request and the request for the previous cell.
  EXPECT_EQ(previous.count(), 1);

  // The sort-order columns end 20 pixels short of the column's edge; combo boxes start 4 further left.
  FView.setColumnWidth(0, 200);
  auto sortOrder = Open(entText, QStringLiteral("x"), QStringLiteral("cn_artistsortorder"));
  const QRect cell = FView.visualRect(FModel.index(0, 0));
  sortOrder->SetBounds(cell);
  // A QRect's right edge is its last pixel, hence the - 1: a column of 200 starting at 0 ends at
  // 199, and the editor at 179.
  EXPECT_EQ(sortOrder->GetBounds().right(), FView.columnViewportPosition(0) + FView.columnWidth(0) - 1 - 20);
  EXPECT_EQ(sortOrder->GetBounds().left(), cell.left() - 4);
  EXPECT_TRUE(sortOrder->CancelEdit());
  // Cancelling works once; on a link already ended it reports false.
  EXPECT_FALSE(sortOrder->CancelEdit());
}
