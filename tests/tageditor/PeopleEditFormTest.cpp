// The involved people and musician credits editor: the field's text read and written back (odd lines dropped,
// incomplete rows left out), pasted lines split at a tab or a hyphen, pasting from the selected row down, the OK
// button following incomplete rows, a text file taken in pairs, and Cancel leaving the field alone.
#include "tageditor/dialogs/PeopleEditForm.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Flattens rows to "function|name" joined by ";", so one string comparison checks the count, the
// order and both cells, as in "Drums|A;Bass|B". Nothing is trimmed, so stray spaces stay visible,
// and no rows give an empty string.
QString PeopleRowsText(const TPeopleRows &ARows)
{
  QStringList parts;
  for (const TPeopleRow &r : ARows)
    parts << r.first + QLatin1Char('|') + r.second;
  return parts.join(QLatin1Char(';'));
}

TEST(PeopleText, ReadsPairsAndWritesCompleteRowsBack)
{
  struct TCase
  {
    const char *Text, *Rows, *Written;
  };
  // "Producer, A. Person, Mixing" is three lines, so Mixing has no partner and is dropped. A pair
  // with both lines blank yields no row at all, while a pair with only the name blank does yield
  // one.
  for (const TCase &c : {
           TCase{"Producer\r\nA. Person\r\nMixing", "Producer|A. Person", "Producer\r\nA. Person"},
           {"", "", ""},
           {"   \r\n ", "", ""},
           {"Producer\r\nA. Person\r\n", "Producer|A. Person", "Producer\r\nA. Person"},
           {"Mix\r\n B \r\nMaster\r\nC  ", "Mix| B ;Master|C", "Mix\r\nB\r\nMaster\r\nC"},
           // A row whose name is only spaces is read, but not written back.
           {"Mix\r\n  \r\nMaster\r\nC", "Mix|  ;Master|C", "Master\r\nC"},
           // Only CR LF separates lines.
           {"Mix\nB\r\nMaster", "Mix\nB|Master", "Mix\nB\r\nMaster"},
       }) {
    SCOPED_TRACE(c.Text);
    const TPeopleRows rows = ParsePeopleText(QString::fromUtf8(c.Text));
    // The spaces around " B " survive reading; they are trimmed only when the rows are written
    // back. The written text also carries no closing line break, even where the input had one.
    EXPECT_EQ(PeopleRowsText(rows), QString::fromUtf8(c.Rows));
    EXPECT_EQ(PeopleText(rows), QString::fromUtf8(c.Written));
  }
}

TEST(PeopleText, SplitsPastedLinesAtATabElseAHyphen)
{
  struct TCase
  {
    const char *Line, *Function, *Name;
  };
  // The tab takes precedence: "Guitar\tA-B" splits at the tab and keeps the hyphen in the name.
  // Without a separator the whole line is the name and the function stays empty. Both halves are
  // trimmed.
  for (const TCase &c : {TCase{"Guitar - Some Player", "Guitar", "Some Player"},
                         {"Guitar\tA-B", "Guitar", "A-B"},
                         {"  Bass\t  Low  ", "Bass", "Low"},
                         {"Just A Name", "", "Just A Name"},
                         {"-Drums", "", "Drums"}}) {
    SCOPED_TRACE(c.Line);
    const TPeopleRow row = ParsePastedPeopleLine(QString::fromUtf8(c.Line));
    EXPECT_EQ(row.first, QString::fromUtf8(c.Function));
    EXPECT_EQ(row.second, QString::fromUtf8(c.Name));
  }
}

TEST(PeopleText, TakesATextFilesLinesInCompletePairs)
{
  // Line 3 empty: the pair of lines 3 and 4 is skipped and line 5 dropped.
  EXPECT_EQ(PeopleRowsText(ParsePeopleFile(QStringLiteral("Producer\n A. Person \n\nMixing\nMastering\n"))),
            QStringLiteral("Producer|A. Person"));
  // Unlike the field's text, a file may end its lines with LF or CR LF, and the last line counts
  // without a line break.
  EXPECT_EQ(PeopleRowsText(ParsePeopleFile(QStringLiteral("Vocals\r\nAnn\r\nPiano\r\nBo"))),
            QStringLiteral("Vocals|Ann;Piano|Bo"));
}

TEST(PeopleEditor, PastesFromTheSelectedRowDownAddingRows)
{
  TIPLMCLEditForm form(TIPLEditMode::emMCL);
  form.SetText(QStringLiteral("Drums\r\nA\r\nBass\r\nB"));
  ASSERT_EQ(form.Model()->rowCount(), 2);
  // Row 1 is the starting point: the first pasted line overwrites Bass|B, and the other two find
  // no row below and are appended. Drums|A above the selection must stay.
  form.List()->selectionModel()->select(form.Model()->index(1, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // LF and CR LF are mixed on purpose, and the final line break must not produce a fourth, empty
  // row.
  form.PasteText(QStringLiteral("Guitar\tC\nPiano\tD\r\nHorn\tE\n"));
  EXPECT_EQ(PeopleRowsText(form.Rows()), QStringLiteral("Drums|A;Guitar|C;Piano|D;Horn|E"));
}

TEST(PeopleEditor, OKIsEnabledOnlyWhileEveryRowIsComplete)
{
  TIPLMCLEditForm form(TIPLEditMode::emIPL);
  // An empty list has no incomplete row, so it can be accepted; Remove has nothing to act on yet.
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.Action("RemoveAction")->isEnabled());
  // A name of three spaces still makes a row, but counts as incomplete and so blocks OK.
  form.SetText(QStringLiteral("Mix\r\n   \r\nMaster\r\nC"));
  ASSERT_EQ(form.Model()->rowCount(), 2);
  EXPECT_FALSE(form.OKButton()->isEnabled());
  // This is a copy of the brush, so it can still be compared with the item's background after the
  // row has been completed.
  const QBrush warning = form.Model()->item(0, 0)->background();
  EXPECT_NE(warning.style(), Qt::NoBrush);
  // The edit goes straight into the model, so the button and the row colour have to follow model
  // changes, not only typing in the view.
  form.Model()->item(0, 1)->setText(QStringLiteral("Someone"));
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_NE(form.Model()->item(0, 0)->background(), warning);
  // The new row is empty, which blocks OK again. It also becomes the current row, index 2 of 0 to
  // 2, so it can move up but not down.
  form.AddRow();
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_EQ(form.List()->currentIndex().row(), 2);
  EXPECT_TRUE(form.Action("UpAction")->isEnabled());
  EXPECT_FALSE(form.Action("DownAction")->isEnabled());
  // Relies on AddRow having left its new row selected: only the empty row goes, and the two
  // complete ones remain.
  form.RemoveSelected();
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(form.Text(), QStringLiteral("Mix\r\nSomeone\r\nMaster\r\nC"));
}

TEST(PeopleEditor, MovesAndSwitchesRows)
{
  TIPLMCLEditForm form(TIPLEditMode::emIPL);
  form.SetText(QStringLiteral("A\r\n1\r\nB\r\n2\r\nC\r\n3"));
  // Sets the current row as well as the selection; select() alone would leave the current index
  // where it was.
  form.List()->selectionModel()->setCurrentIndex(form.Model()->index(2, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // C travels from row 2 to 1 to 0 while A and B keep their order, so the current row must follow
  // the moved item for the second call to work.
  form.MoveFocused(-1);
  form.MoveFocused(-1);
  form.MoveFocused(-1); // already first: stays
  EXPECT_EQ(PeopleRowsText(form.Rows()), QStringLiteral("C|3;A|1;B|2"));
  EXPECT_FALSE(form.Action("UpAction")->isEnabled());
  // Only the moved row is switched, which shows that the selection travelled with it.
  form.SwitchSelected();
  EXPECT_EQ(PeopleRowsText(form.Rows()), QStringLiteral("3|C;A|1;B|2"));
  // With nothing selected the switch applies to all rows: 3|C turns back into C|3, and A|1 becomes
  // 1|A.
  form.List()->clearSelection();
  form.SwitchSelected();
  EXPECT_EQ(PeopleRowsText(form.Rows()), QStringLiteral("C|3;1|A;2|B"));
}

TEST(PeopleEditor, LoadsAFileInPlaceOfTheList)
{
  const QString file = MakeTempDir(QStringLiteral("people")) + QStringLiteral("/credits.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Producer\nA. Person\n\nMixing\nMastering\n");
  // Closing flushes the buffered bytes; the form opens the file by its path and would otherwise
  // possibly read it empty.
  f.close();
  TIPLMCLEditForm form(TIPLEditMode::emIPL);
  form.SetText(QStringLiteral("Old\r\nRow"));
  ASSERT_TRUE(form.LoadFromFile(file));
  // The old row is gone, and the LF lines of the file come back joined by CR LF.
  EXPECT_EQ(form.Text(), QStringLiteral("Producer\r\nA. Person"));
}

TEST(PeopleEditor, OKHandsBackTheTextAndCancelNothing)
{
  for (const bool ok : {true, false}) {
    // A new owner for each pass destroys the previous dialog with it, so findChild cannot return
    // the form of the earlier pass.
    QWidget owner;
    QString answer = QStringLiteral("untouched");
    // The call returns while the dialog is still open, so the result arrives through the callback.
    // The unpaired Mixing line is dropped, leaving one row.
    EditPeopleList(&owner, TIPLEditMode::emIPL, QStringLiteral("Producer\r\nA. Person\r\nMixing"),
                   [&answer](const QString &AText) { answer = AText; });
    auto *form = owner.findChild<TIPLMCLEditForm *>();
    ASSERT_NE(form, nullptr);
    // No row is picked by the test, and the paste lands on the only row: Producer gives way to
    // Mixing instead of a second row appearing.
    form->PasteText(QStringLiteral("Mixing - B. Other"));
    if (ok)
      form->OKButton()->click();
    else
      form->reject();
    EXPECT_EQ(answer, ok ? QStringLiteral("Mixing\r\nB. Other") : QStringLiteral("untouched"));
  }
}

// The list keeps the keys it edits with, so the tool bar's commands answer Alt and the letter their button shows
// underlined, each a letter of its own.
TEST(PeopleEditor, ToolBarButtonsAnswerTheirAltKeys)
{
  TIPLMCLEditForm form(TIPLEditMode::emIPL);
  form.SetText(QStringLiteral("Mix\r\nA\r\nMaster\r\nB"));
  form.show();
  form.activateWindow();
  // Alt shortcuts are matched only in the active window, so the key clicks below would do nothing
  // before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QSet<int> letters;
  for (const QToolButton *b : form.findChildren<QToolButton *>()) {
    if (!b->defaultAction())
      continue;
    SCOPED_TRACE(b->defaultAction()->objectName().toStdString());
    // The mnemonic comes from the "&" in the button text: "&Remove" would give Alt+R, and a text
    // without one gives an empty sequence.
    const QKeySequence key = QKeySequence::mnemonic(b->text());
    ASSERT_FALSE(key.isEmpty()) << b->text().toStdString();
    EXPECT_FALSE(letters.contains(key[0].toCombined())) << b->text().toStdString();
    letters.insert(key[0].toCombined());
  }
  // Keeps the loop from passing without having checked any buttons.
  EXPECT_GE(letters.size(), 8);
  // The list holds the focus, so the keys must reach the buttons even while the list could take
  // them itself.
  form.List()->setFocus();
  form.List()->selectionModel()->setCurrentIndex(form.Model()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // A button's key clicks it a moment later, as a mouse would.
  QTest::keyClick(&form, Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Model()->rowCount() == 1; }));
  EXPECT_EQ(PeopleRowsText(form.Rows()), QStringLiteral("Master|B"));
  QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Model()->rowCount() == 2; }));
}

} // namespace
