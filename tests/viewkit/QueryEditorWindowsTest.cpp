// The query editor: its condition row for every kind and operator, the rows on their host (places, AND/OR lists,
// the bracket check, removal), the frame's scroll area and limiter, the dialog's entries, the folder prompt, and a
// query built in the editor against the same query loaded by the controller on both engines.
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "core/xml/TemplateParser.h"
#include "services/query/QueryController.h"
#include "query/QueryTestFields.h"
#include "query/QueryTestLibrary.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "viewkit/query/QueryBuilderDialogFormTesting.h"
#include "viewkit/query/QueryBuilderFrame.h"
#include "viewkit/query/QueryEditorRows.h"
#include "viewkit/query/QueryFolderForm.h"
#include "viewkit/query/QueryPanel.h"
#include "database/DatabaseCommandHelper.h"
#include "ui/controls/QWJDropDownTree.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/forms/TreeDropDownForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Makes a row with no parent and no host. The caller owns it, and since no TQueryEditorRows
// watches it, a test that needs the AND/OR list visible has to call
// SetBooleanOperatorsVisibleState itself.
std::unique_ptr<TQueryPanel> NewEditorRow()
{
  TestTranslation();
  auto row = std::make_unique<TQueryPanel>();
  row->Populate();
  return row;
}

// Keeps the order of the list, so a comparison with expected names checks the order of the widgets
// as well as which ones they are.
QStringList NamesOf(const QList<QWidget *> &AWidgets)
{
  QStringList names;
  for (QWidget *w : AWidgets)
    names << w->objectName();
  return names;
}

// One condition of each kind with the given operator and values that differ from the row's defaults.
std::unique_ptr<TAbstractQueryField> EditorCondition(TQueryDataType AType, int AOperator)
{
  // Operators arrive as plain loop indexes or table numbers and are narrowed to the byte that a
  // condition stores in Argument; the largest one used here is 9.
  const quint8 op = quint8(AOperator);
  switch (AType) {
  case qdtText: return MakeText("tblDetail.artist", op, QStringLiteral("O'Brien 50%_ <&>"), "OR");
  case qdtValue: return MakeTwo<TValueQueryField>("tblDetail.bpm", op, 90, 140, "OR");
  case qdtRating: return MakeTwo<TRatingQueryField>("tblDetail.rating", op, 3, 9, "OR");
  case qdtQuality: return MakeTwo<TQualityQueryField>("tblDetail.quality", op, 2, 4, "OR");
  case qdtObscure: return MakeTwo<TObscureQueryField>("tblDetail.Obscure", op, 1, 3, "OR");
  // Release type and format show a single value list in the row, so there is no second value to
  // carry and 0 is passed for it.
  case qdtRelType: return MakeTwo<TRelTypeQueryField>("tblDetail.releasetype", op, 6, 0, "OR");
  case qdtFormat: return MakeTwo<TFormatQueryField>("tblDetail.ItemType", op, 4, 0, "OR");
  // A Boolean condition has no value editor; its operator alone says what is asked, so both values
  // stay 0.
  case qdtBoolean: {
    auto f = MakeTwo<TBooleanQueryField>("tblDetail.haslyrics", op, 0, 0, "OR");
    return f;
  }
  case qdtDate: {
    // One date condition carries values for all the operators, because the operator decides which
    // editors the row shows: 3 shows one date, 4 two dates, 7 a weekday, 8 two hours and 9 the two
    // dynamic lists.
    auto f = MakeDate("tblDetail.AddedDate", op, 45000, 45100, 3, 7, 21, 5, 2);
    f->BooleanOperator = QStringLiteral("OR");
    return f;
  }
  case qdtTime: {
    auto f = std::make_unique<TTimeQueryField>();
    f->FieldName = QStringLiteral("tblDetail.songlength");
    f->Argument = op;
    // Times travel as hh:mm:ss text. The second value has a non-zero hour, so a row that kept
    // minutes and seconds alone would change it.
    f->Value1 = QStringLiteral("00:03:30");
    f->Value2 = QStringLiteral("01:02:03");
    f->BooleanOperator = QStringLiteral("OR");
    return f;
  }
  case qdtSize: {
    auto f = MakeSize(op, 700, 2, 900);
    f->BooleanOperator = QStringLiteral("OR");
    return f;
  }
  // Both callers dereference the result at once, so a kind added to their tables needs a case here
  // first.
  default: return nullptr;
  }
}

// Puts 62 conditions one after another through the same row and reads each back. Sharing the row
// matters: values or editors left from the previous kind or operator would show up as a difference
// in the next condition.
TEST(QueryPanelTest, EveryKindAndOperatorGoesThroughTheRowUnchanged)
{
  auto row = NewEditorRow();
  // There is no following row here that would bring up the AND/OR list, so it is shown by hand;
  // every condition then has to come back with its OR.
  row->SetBooleanOperatorsVisibleState(true);
  // Operators is a count, not the last code: 10 for dates means that operators 0 to 9 are tried.
  const struct
  {
    TQueryDataType Type;
    int Operators;
  } kinds[] = {{qdtText, 8}, {qdtValue, 7}, {qdtRating, 7}, {qdtQuality, 7}, {qdtObscure, 7}, {qdtRelType, 2},
               {qdtFormat, 2}, {qdtBoolean, 2}, {qdtDate, 10}, {qdtTime, 5}, {qdtSize, 5}};
  for (const auto &kind : kinds) {
    for (int op = 0; op < kind.Operators; ++op) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind.Type) << " operator " << op);
      const auto condition = EditorCondition(kind.Type, op);
      row->SetPropertiesFromFieldType(*condition);
      EXPECT_EQ(row->GetActiveDataType(), kind.Type);
      EXPECT_EQ(row->GetQueryArgument(kind.Type), op);
      // The row builds a new condition from its controls. A row without a field gives null, hence
      // the ASSERT before the pointer is used.
      const auto back = row->GetFieldAsClass();
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->FieldType(), condition->FieldType());
      EXPECT_EQ(back->FieldName, condition->FieldName);
      EXPECT_EQ(back->BooleanOperator, QStringLiteral("OR"));
      // The saved text holds the whole condition in one string, so this is the real comparison;
      // the expectations above it help to tell which part went wrong.
      EXPECT_EQ(back->SaveText(), condition->SaveText()) << "kind, operator, values, AND/OR and field";
    }
  }
}

// Checks the layout by pixel position. The AND/OR list stands to the right of the last editor
// shown: a second number, time or size moves it by 120 (377 to 497, 433 to 553), a second list or
// date by 136 (393 to 529), and with no editor it falls back to 280, or 279 for a Boolean field.
TEST(QueryPanelTest, EachOperatorShowsItsEditorsAndPlacesTheAndOrList)
{
  auto row = NewEditorRow();
  const struct
  {
    TQueryDataType Type;
    int Operator;
    // Names in the order VisibleEditors() returns them; the label between the two ends of a range
    // counts as an editor too.
    QStringList Editors;
    int AndOrLeft;
  } cases[] = {
      {qdtText, 0, {"TextArgumentsEdit"}, 553},
      {qdtText, 7, {}, 280},
      {qdtValue, 2, {"Value1QWJSpinEditXP"}, 377},
      {qdtValue, 4, {"Value1QWJSpinEditXP", "ValueRangeLabel", "Value2QWJSpinEditXP"}, 497},
      {qdtValue, 5, {}, 280},
      {qdtRating, 0, {"Rating1ComboBox"}, 393},
      {qdtQuality, 4, {"Quality1ComboBox", "QualityRangeLabel", "Quality2ComboBox"}, 529},
      {qdtObscure, 6, {}, 280},
      {qdtDate, 3, {"Date1DateTimePicker"}, 393},
      {qdtDate, 4, {"Date1DateTimePicker", "DateRangeLabel", "Date2DateTimePicker"}, 529},
      {qdtDate, 7, {"DateWeekdayComboBox"}, 393},
      {qdtDate, 8, {"Date1HourComboBox", "DateRangeLabel", "Date2HourComboBox"}, 529},
      {qdtDate, 9, {"DynamicArgumentComboBox", "DynamicDateComboBox"}, 506},
      {qdtDate, 6, {}, 280},
      {qdtTime, 1, {"Time1MaskEdit"}, 377},
      {qdtTime, 4, {"Time1MaskEdit", "TimeRangeLabel", "Time2MaskEdit"}, 497},
      {qdtSize, 0, {"Size1QWJSpinEditXP", "SizeUnitComboBox"}, 433},
      {qdtSize, 4, {"Size1QWJSpinEditXP", "SizeRangeLabel", "Size2QWJSpinEditXP", "SizeUnitComboBox"}, 553},
      {qdtRelType, 1, {"RelType1ComboBox"}, 434},
      {qdtFormat, 0, {"FormatValuesComboBox"}, 438},
      {qdtBoolean, 0, {}, 279},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Type) << " operator " << c.Operator);
    // The same row takes case after case, so an editor that was not hidden when the operator
    // changed would appear in the next list of names.
    row->SetPropertiesFromFieldType(*EditorCondition(c.Type, c.Operator));
    // isHidden() is asked instead of isVisible() because the row is never shown: Qt reports
    // children of an unshown window as not visible even when nobody hid them.
    EXPECT_FALSE(row->OperatorList(c.Type)->isHidden());
    EXPECT_EQ(NamesOf(row->VisibleEditors()), c.Editors);
    EXPECT_EQ(row->BooleanOperatorsComboBox()->x(), c.AndOrLeft);
  }
  // The unit list moves with the range.
  row->SetPropertiesFromFieldType(*EditorCondition(qdtSize, 0));
  // The last size case was a range, so this checks the way back: with one size the unit list
  // returns to 376, and the AND/OR list at 433 follows it.
  EXPECT_EQ(row->findChild<QComboBox *>(QStringLiteral("SizeUnitComboBox"))->x(), 376);
}

TEST(QueryPanelTest, NewRowsBracketsAndWidths)
{
  auto row = NewEditorRow();
  // A new row: the empty field, no operator list, no value editor, no AND/OR list.
  EXPECT_EQ(row->GetActiveDataType(), qdtUndefined);
  EXPECT_TRUE(row->VisibleEditors().isEmpty());
  // Looks at whatever combo boxes the row has at this point. The field list is the one that may be
  // showing.
  for (QComboBox *list : row->findChildren<QComboBox *>()) {
    if (list != row->FieldComboBox()) {
      EXPECT_TRUE(list->isHidden()) << list->objectName().toStdString();
    }
  }
  EXPECT_EQ(row->GetFieldAsClass(), nullptr);
  EXPECT_EQ(row->width(), 673);
  row->SetShowButtons(false);
  // Hiding the two buttons takes 128 pixels off the row, 673 to 545, and showing them again must
  // restore the full width.
  EXPECT_EQ(row->width(), 545);
  EXPECT_TRUE(row->AddButton()->isHidden());
  row->SetShowButtons(true);
  EXPECT_EQ(row->width(), 673);
  // Brackets are entries of the field list and not a separate control. The caption chosen there is
  // also the FieldName of the resulting condition, and neither bracket has a value editor.
  for (const auto &[caption, type] : {std::pair{"(", qdtOpenPara}, std::pair{")", qdtClosePara}}) {
    SCOPED_TRACE(caption);
    row->FieldComboBox()->setCurrentText(QLatin1String(caption));
    EXPECT_EQ(row->GetActiveDataType(), type);
    EXPECT_TRUE(row->VisibleEditors().isEmpty());
    const auto field = row->GetFieldAsClass();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FieldType(), type);
    EXPECT_EQ(field->FieldName, QLatin1String(caption));
  }
  // A Boolean field takes its first operator and the AND/OR list goes to 279.
  row->ChooseField(QStringLiteral("tblDetail.vbr_cbr"));
  // Choosing the field is enough: nobody touches the operator list, and the row must still have a
  // valid operator.
  EXPECT_EQ(row->GetQueryArgument(qdtBoolean), 0);
  EXPECT_EQ(row->BooleanOperatorsComboBox()->x(), 279);
}

// A kind's editors are made when first needed; Tab still goes from the field through the kind's operator list and
// editors to the AND/OR list and the buttons, for a kind made first, later, or again.
TEST(QueryPanelTest, TabGoesFromTheFieldThroughTheKindsEditorsToTheButtons)
{
  auto row = NewEditorRow();
  row->show();
  QApplication::setActiveWindow(row.get());
  // Key events go to the focus widget, and Qt has one only while a window of the program is
  // active; without this wait focusWidget() could be null in the loop below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(row.get()));
  const QStringList tail{QStringLiteral("BooleanOperatorsComboBox"), QStringLiteral("RemoveButton"),
                         QStringLiteral("AddButton")};
  // The artist field comes twice on purpose. Qt's default tab order follows the order in which
  // widgets are made, so on the second visit the text editors are older than those for numbers and
  // sizes, and the order has to be right all the same.
  const struct
  {
    const char *Field;
    QStringList Editors;
  } cases[] = {
      {"tblDetail.artist", {"TextArgumentsComboBox", "TextArgumentsEdit"}},
      {"tblDetail.bpm", {"ValueArgumentsComboBox", "Value1QWJSpinEditXP"}},
      {"tblDetail.filesize", {"SizeArgumentComboBox", "Size1QWJSpinEditXP", "SizeUnitComboBox"}},
      {"tblDetail.artist", {"TextArgumentsComboBox", "TextArgumentsEdit"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Field);
    ASSERT_TRUE(row->ChooseField(QLatin1String(c.Field)));
    // Tab skips hidden widgets, so the AND/OR list has to be visible to be the first stop of the
    // tail.
    row->SetBooleanOperatorsVisibleState(true);
    row->FieldComboBox()->setFocus();
    QStringList walked;
    // One Tab for each expected stop: the artist field has two editors and the tail three, which
    // makes five. Each key is sent to the widget that has the focus at that moment, as a real
    // keyboard would do.
    for (int i = 0; i < c.Editors.size() + tail.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, c.Editors + tail);
  }
}

// The rows with the controller and the host widget they work on. Members are built in the order of
// declaration and destroyed in reverse, so Rows comes last: it is made from the other two and has
// to go before them.
struct TEditorHost
{
  // The comma expression loads the translation just before the rows are built and then passes the
  // controller on, since a constructor's initializer list has no room for a separate statement.
  TEditorHost() : Rows((TestTranslation(), Controller), &Host) {}
  TQueryController Controller;
  QWidget Host;
  TQueryEditorRows Rows;
  // Starts with a text the controller would not send. An empty Message later therefore proves that
  // the callback ran and reported no error, not merely that nothing happened.
  QString Message = QStringLiteral("<none>");
};

TEST(QueryEditorRowsTest, RowsPlacesAndOperatorsBracketsAndRemoval)
{
  TEditorHost editor;
  // The callback writes into the host struct by reference; both live until the end of the test.
  editor.Controller.SetErrorCallback([&](const QString &AMessage) { editor.Message = AMessage; });
  TQueryEditorRows &rows = editor.Rows;
  // A new editor starts with three empty rows, 24 pixels apart, which gives the host its height of
  // 3 * 24 = 72.
  ASSERT_EQ(rows.Count(), 3);
  for (int i = 0; i < rows.Count(); ++i)
    EXPECT_EQ(rows.Row(i)->pos(), QPoint(8, i * 24)) << i;
  EXPECT_EQ(editor.Host.height(), 72);
  EXPECT_TRUE(rows.Row(0)->RemoveButton()->isEnabled());

  rows.Row(0)->SetPropertiesFromFieldType(*MakeText("tblDetail.artist", qtaContains, QStringLiteral("a")));
  rows.Row(1)->SetPropertiesFromFieldType(*MakeText("tblDetail.title", qtaContains, QStringLiteral("b")));
  rows.Row(2)->SetPropertiesFromFieldType(*MakeTwo<TValueQueryField>("tblDetail.bpm", qvaIsGreaterThan, 100));
  // An AND/OR list is shown where another condition follows, so filling the rows from the top
  // makes the lists of the first two appear.
  EXPECT_FALSE(rows.Row(0)->BooleanOperatorsComboBox()->isHidden());
  EXPECT_FALSE(rows.Row(1)->BooleanOperatorsComboBox()->isHidden());
  EXPECT_TRUE(rows.Row(2)->BooleanOperatorsComboBox()->isHidden()) << "the last row joins nothing";
  EXPECT_EQ(editor.Message, QString());

  // "(" before the last condition without ")": the bracket message; the row before "(" keeps its list.
  rows.Row(1)->FieldComboBox()->setCurrentText(QStringLiteral("("));
  EXPECT_EQ(editor.Message, TestTranslation().QueryBuilderString(22));
  EXPECT_TRUE(editor.Controller.ErrorInQuery());
  // An opening bracket joins nothing to what follows it, so its own row shows no AND/OR list
  // although a condition comes next.
  EXPECT_TRUE(rows.Row(1)->BooleanOperatorsComboBox()->isHidden());
  // Putting the condition back over the bracket must clear the error without any further call.
  rows.Row(1)->SetPropertiesFromFieldType(*MakeText("tblDetail.title", qtaContains, QStringLiteral("b")));
  EXPECT_EQ(editor.Message, QString());

  // "-" on the middle row: removed a moment later, once; the other rows' SQL stays.
  const TQueryContext context;
  // The reference query is built without any row, from the two conditions that should remain after
  // the removal.
  TQueryController expected;
  expected.AddField(MakeText("tblDetail.artist", qtaContains, QStringLiteral("a")));
  expected.AddField(MakeTwo<TValueQueryField>("tblDetail.bpm", qvaIsGreaterThan, 100));
  int removed = 0;
  rows.OnRemoveItem = [&] { ++removed; };
  // Two clicks before the event loop runs: the second one must not queue a second removal, which
  // would take the row that has moved up into this place.
  rows.Row(1)->RemoveButton()->click();
  rows.Row(1)->RemoveButton()->click();
  EXPECT_EQ(rows.Count(), 3) << "not inside the row's own callback";
  // Waiting runs the event loop, which is what lets the postponed removal happen. The button that
  // was clicked belongs to the row, so deleting the row during the click would destroy an object
  // whose code is still running.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows.Count() == 2; }));
  EXPECT_EQ(removed, 1);
  // The third row has moved up from y 48 to y 24.
  EXPECT_EQ(rows.Row(1)->pos(), QPoint(8, 24));
  EXPECT_EQ(editor.Controller.SearchSQL(context), expected.SearchSQL(context));
  // "+" inserts after its row; the first row's "-" is disabled only when it is alone.
  rows.Row(0)->AddButton()->click();
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows.Row(1)->GetActiveDataType(), qdtUndefined);
  // Removed from the end, so that the index of the other row stays right. Unlike the button,
  // RemoveRow() takes effect at once, and the next check needs no waiting.
  rows.RemoveRow(2);
  rows.RemoveRow(1);
  EXPECT_FALSE(rows.Row(0)->RemoveButton()->isEnabled());
}

// A loaded query replaces the rows: the untouched rows of a new editor take its first conditions, a touched row goes;
// either way the rows give the file's query, no more rows and no fewer.
TEST(QueryBuilderFrameTest, ALoadedQueryReplacesTheRows)
{
  TestTranslation();
  QTemporaryDir dir;
  const struct
  {
    const char *Name;
    int Conditions;
    bool Touch;
  } cases[] = {{"one into three new rows", 1, false}, {"five into three new rows", 5, false},
               {"two over a touched row", 2, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.filePath(QString::fromLatin1(c.Name) + u".xml"_qs);
    TQueryController expected;
    {
      // The frame that writes the file is gone before the loading one is made, so the file is the
      // sole way for the query to pass between them.
      TQueryBuilderFrame maker;
      // Fields alternate and values are numbered, w0 for genre, w1 for artist, w2 for genre and so
      // on, so that a row lost, doubled or out of order changes the SQL.
      for (int i = 0; i < c.Conditions; ++i) {
        // True for the fourth and fifth condition only, as the frame starts with three rows;
        // AddRow(-1) puts the new row at the end, where index i expects it.
        if (i >= maker.Rows().Count())
          maker.Rows().AddRow(-1);
        maker.Rows().Row(i)->SetPropertiesFromFieldType(
            *MakeText(i % 2 ? "tblDetail.artist" : "tblDetail.genre", qtaContains, QStringLiteral("w%1").arg(i)));
        expected.AddField(
            MakeText(i % 2 ? "tblDetail.artist" : "tblDetail.genre", qtaContains, QStringLiteral("w%1").arg(i)));
      }
      maker.SaveQuery(file);
    }
    TQueryBuilderFrame frame;
    if (c.Touch) {
      // The row first takes a rating and then a text, so it holds editors of two kinds and an old
      // value when the file is loaded over it.
      frame.Rows().Row(0)->SetPropertiesFromFieldType(*MakeTwo<TRatingQueryField>("tblDetail.rating", qraIsLessThan, 4));
      frame.Rows().Row(0)->SetPropertiesFromFieldType(*MakeText("tblDetail.title", qtaIs, QStringLiteral("old")));
    }
    ASSERT_TRUE(frame.LoadQuery(file));
    EXPECT_EQ(frame.Rows().Count(), c.Conditions);
    // Comparing SQL instead of single rows checks fields, values, order and AND/OR words together.
    EXPECT_EQ(frame.SQL(), expected.SearchSQL(TQueryContext::FromSession(nullptr)));
  }
}

TEST(QueryBuilderFrameTest, ScrollAreaLimiterAndErrorLine)
{
  TestTranslation();
  TQueryBuilderFrame frame;
  TQueryEditorRows &rows = frame.Rows();
  while (rows.Count() < 10)
    rows.AddRow(-1);
  // The eleventh row comes from the button of the last row, so the frame has to resize itself
  // after a click too. The area is then 11 * 24 = 264 pixels high.
  rows.Row(9)->AddButton()->click();
  EXPECT_EQ(rows.Count(), 11);
  EXPECT_EQ(frame.ScrollArea()->height(), 264);
  EXPECT_EQ(frame.ScrollRange(), 0) << "eleven rows fit without a scroll bar";
  rows.Row(10)->AddButton()->click();
  // The twelfth row no longer fits. The range is the full height of the rows, 12 * 24 = 288, and
  // not the 24 pixels that stick out.
  EXPECT_EQ(frame.ScrollRange(), 288);
  EXPECT_EQ(frame.ScrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // The error line and "Save As..." follow the bracket check.
  rows.Row(0)->FieldComboBox()->setCurrentText(QStringLiteral(")"));
  rows.Row(1)->SetPropertiesFromFieldType(*MakeText("tblDetail.title", qtaContains, QStringLiteral("b")));
  // The frame is never shown, so again isHidden() is used: it tells whether the label itself was
  // hidden.
  EXPECT_FALSE(frame.QueryErrorLabel()->isHidden());
  EXPECT_FALSE(frame.SaveAsButton()->isEnabled());
  // Going back to the first entry of the field list takes the bracket out of the query, and the
  // error has to go with it.
  rows.Row(0)->FieldComboBox()->setCurrentIndex(0);
  EXPECT_TRUE(frame.QueryErrorLabel()->isHidden());
  EXPECT_TRUE(frame.SaveAsButton()->isEnabled());

  // A limit typed as "x" is no number: the spin keeps its value.
  frame.SetSmartPlaylistMode(true);
  EXPECT_FALSE(frame.LimiterPanel()->isHidden());
  // With everything selected, an accepted key would replace the whole number. The spin box refuses
  // the letter, so the starting value 25 must still be there.
  frame.LimitSpin()->selectAll();
  QTest::keyClicks(frame.LimitSpin(), QStringLiteral("x"));
  EXPECT_EQ(frame.LimitSpin()->value(), 25);
}

// Sends limiter, subtracks option and a text that needs escaping through a file, lets an outside
// parser judge the file and then reads it into a second frame.
TEST(QueryBuilderFrameTest, TheLimiterGoesThroughAFileXmllintAccepts)
{
  TestTranslation();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("smart.xml"));
  {
    TQueryBuilderFrame frame;
    frame.SetSmartPlaylistMode(true);
    // The ampersand and the quotes have a meaning in XML, so an unescaped value would either break
    // the file or come back changed.
    frame.Rows().Row(0)->SetPropertiesFromFieldType(*MakeText("tblDetail.genre", qtaIs, QStringLiteral("Rock & \"Roll\"")));
    frame.LimitToCheckBox()->setChecked(true);
    // 40 differs from the 25 a new frame starts with, so a limiter that was not saved or not
    // loaded cannot pass by accident.
    frame.LimitSpin()->setValue(40);
    frame.LimitOperatorComboBox()->setCurrentText(QStringLiteral("MB"));
    // The enum value is used as an index, which holds as long as the list keeps its entries in the
    // order of the enum.
    frame.LimiterSelectedByComboBox()->setCurrentIndex(ltsbRandom);
    frame.SearchInSubtracksCheckBox()->click();
    frame.SaveQuery(file);
  }
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  // Also fails when xmllint is not installed, because a process that never started does not
  // finish; the test needs the program on the path.
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  TQueryBuilderFrame back;
  back.SetSmartPlaylistMode(true);
  ASSERT_TRUE(back.LoadQuery(file));
  const TQueryContentLimiter limiter = back.Limiter();
  EXPECT_TRUE(limiter.UseLimiter);
  EXPECT_EQ(limiter.Value, 40);
  EXPECT_EQ(limiter.Limiter, ltMegabytes);
  EXPECT_EQ(limiter.SelectBy, ltsbRandom);
  EXPECT_TRUE(back.SearchInSubtracksCheckBox()->isChecked());
  // The two spare rows of the new frame are gone after loading a single condition.
  EXPECT_EQ(back.Rows().Count(), 1);
  EXPECT_EQ(back.Rows().Row(0)->GetFieldAsClass()->SaveText(),
            MakeText("tblDetail.genre", qtaIs, QStringLiteral("Rock & \"Roll\""))->SaveText());

  // A file the reader refuses leaves the editor as it was.
  QFile bad(dir.filePath(QStringLiteral("bad.xml")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY e \"x\">]><template><help/><combine value=\"1\"/>"
            "<subtracks value=\"0\"/><fields><field type=\"10\"/></fields></template>");
  // Closing flushes the text to disk; before that the reader could find an incomplete file.
  bad.close();
  // The refused load must touch neither rows nor limiter: the one condition and the limit of 40
  // come from the file loaded before.
  EXPECT_FALSE(back.LoadQuery(bad.fileName()));
  EXPECT_EQ(back.Rows().Count(), 1);
  EXPECT_EQ(back.Limiter().Value, 40);
}

// Tests that open the dialog through its static entries. The hook they set is shared by the whole
// program, which is why each test has to leave it empty.
class QueryBuilderDialogTest : public ::testing::Test
{
protected:
  void SetUp() override { TestTranslation(); }
  void TearDown() override
  {
    // A hook can refer to locals of the test that set it, so one left behind would run with
    // dangling references in a later test.
    SetQueryBuilderDialogExecHook(nullptr);
    // Dialogs released with deleteLater() would otherwise stay until some event loop runs; here
    // they are destroyed before the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(QueryBuilderDialogTest, AnEmptyQueryIsNoQueryAndCancelAfterSaveAsIsSaved)
{
  // OK on an empty query: no query.
  SetQueryBuilderDialogExecHook([](TQueryBuilderDialogForm &) { return int(QDialog::Accepted); });
  // Answers are collected in a list and not in a single bool, so a second call of the callback
  // would be noticed as well.
  QList<bool> answers;
  TQueryBuilderDialogForm::CreateQuery(false, [&](bool AHasQuery, const TExecQueryObject &AQuery) {
    answers << AHasQuery;
    EXPECT_TRUE(AQuery.SQL.IsEmpty());
    EXPECT_TRUE(AQuery.SubtrackSQL.IsEmpty());
  });
  EXPECT_EQ(answers, QList<bool>{false});

  // "Save As..." then Cancel: the query was saved, and the stored file holds it.
  SetQueryBuilderDialogExecHook([&](TQueryBuilderDialogForm &ADialog) {
    ADialog.QueryBuilderFrame()->Rows().Row(0)->SetPropertiesFromFieldType(
        *MakeText("tblDetail.artist", qtaContains, QStringLiteral("abc")));
    // Queued before the button is clicked, because that click opens a modal dialog and does not
    // return until it is closed. The timer fires inside the dialog's own event loop, types the
    // description and presses OK; without it the test would hang.
    QTimer::singleShot(0, [] {
      QWidget *modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      modal->findChild<QLineEdit *>(QStringLiteral("DescriptionEdit"))->setText(QStringLiteral("My search"));
      modal->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    ADialog.QueryBuilderFrame()->SaveAsButton()->click();
    // The editor itself is cancelled, and the answer must still be true because a query was saved
    // before that.
    return int(QDialog::Rejected);
  });
  answers.clear();
  TQueryBuilderDialogForm::NewQuery([&](bool ASaved) { answers << ASaved; });
  EXPECT_EQ(answers, QList<bool>{true}) << "answered once";
  QStringList descriptions, files;
  // Fills two parallel lists: the position of a description in the first is the position of its
  // file in the second.
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttAdvancedQueries, descriptions, files);
  ASSERT_TRUE(descriptions.contains(QStringLiteral("My search"))) << descriptions.join(u',').toStdString();
  TQueryController stored;
  TQueryContentLimiter storedLimiter;
  ASSERT_TRUE(stored.LoadQuery(files[descriptions.indexOf(QStringLiteral("My search"))], storedLimiter));
  ASSERT_EQ(stored.Fields().size(), 1u) << "rows without a field are not written";
  EXPECT_EQ(stored.SearchSQL(TQueryContext()),
            TQueryController::GetQueryFromClass(MakeText("tblDetail.artist", qtaContains, QStringLiteral("abc")),
                                                TQueryContext()));
}

// The editor opens modal without an event loop of its own: the entry returns with the dialog on screen, and the
// answer comes once, when the user closes it; the dialog is gone after that.
TEST_F(QueryBuilderDialogTest, TheEditorOpensWithoutWaitingAndAnswersWhenClosed)
{
  // No hook is set here, so the real dialog comes up on screen.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    QList<bool> answers;
    TExecQueryObject made;
    // The dialog deletes itself after the answer. QPointer turns null at that moment, where a
    // plain pointer would dangle and could not show that the dialog is gone.
    QPointer<TQueryBuilderDialogForm> dialog =
        TQueryBuilderDialogForm::CreateQuery(false, [&](bool AHasQuery, const TExecQueryObject &AQuery) {
          answers << AHasQuery;
          made = AQuery;
        });
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
    EXPECT_TRUE(answers.isEmpty()) << "nothing is answered while the dialog is open";
    dialog->QueryBuilderFrame()->Rows().Row(0)->SetPropertiesFromFieldType(
        *MakeText("tblDetail.genre", qtaIs, QStringLiteral("Jazz")));
    QTest::mouseClick(ok ? dialog->OKButton() : dialog->CancelButton(), Qt::LeftButton);
    // The answer arrives during the click, before any further events are processed.
    EXPECT_EQ(answers, QList<bool>{ok});
    EXPECT_EQ(made.SQL.IsEmpty(), !ok);
    if (ok) {
      // The text travels as a bound value beside the SQL, not inside it.
      EXPECT_EQ(made.SQL.Values, QVariantList{QStringLiteral("Jazz")}) << made.SQL.SQL.toStdString();
    }
    // Closing only schedules the deletion; this carries it out, so that the pointer can be
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
  }
}

TEST(QueryFolderFormTest, ANameMayNotRepeatAnExistingOneAndComesBackAsTyped)
{
  // Ok is the expected state of the OK button, Warning that of the label about a repeated name.
  // They differ for empty or blank names: those are refused without a warning.
  const struct
  {
    const char *Name;
    QString Typed;
    bool Ok;
    bool Warning;
  } cases[] = {
      {"new name", QStringLiteral("Blues"), true, false},
      {"case variant", QStringLiteral("rOCK"), false, true},
      {"case variant with blanks", QStringLiteral("  jazz "), false, true},
      {"blanks only", QStringLiteral("   "), false, false},
      {"empty", QString(), false, false},
      {"blanks kept", QStringLiteral("  New  "), true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryFolderForm::SetExecHook([&](TQueryFolderForm &AForm) {
      // With the hook in place the form need not be on screen, so the focus is asked for only when
      // it is visible.
      EXPECT_TRUE(AForm.NameEdit()->hasFocus() || !AForm.isVisible());
      AForm.NameEdit()->setText(c.Typed);
      EXPECT_EQ(AForm.OKButton()->isEnabled(), c.Ok);
      EXPECT_EQ(!AForm.WarningLabel()->isHidden(), c.Warning);
      // Accepts even when the OK button is disabled. QryDlg therefore has to check the name once
      // more by itself, and its result below must still be false for a bad name.
      return int(QDialog::Accepted);
    });
    // Not empty at the start, so that a refused name shows that the value was really cleared.
    QString value = QStringLiteral("Rock");
    // The existing names come as one text with a name on each line. Case and outer blanks do not
    // count in the comparison: "  jazz " clashes with "Jazz", while the accepted "  New  " is
    // handed back with its blanks.
    EXPECT_EQ(TQueryFolderForm::QryDlg(QStringLiteral("New Folder"), QStringLiteral("Name:"), value, QString(),
                                       QStringLiteral("Rock\r\nJazz\r\n")),
              c.Ok);
    EXPECT_EQ(value, c.Ok ? c.Typed : QString());
  }
  TQueryFolderForm::SetExecHook(nullptr);
}

class QueryEditorEngines : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    // Comes first, so that no test library is requested for an engine that is not available.
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    // The library is only referred to, not owned. Tests that write to it have to remove their rows
    // again.
    FLib = &TQueryTestLibrary::Of(GetParam());
  }
  TQueryTestLibrary *FLib = nullptr;
};

// The fixture's titles: 1 "It's 100% pure", 2 "a_b", 3 "Emoji 🎵 song", 4 none, 5 "Ünïcödé"; artists 1 O'Brien,
// 2 пётр, 3 東京, 4 ÄRZTE, 5 Arzte; bpm 2 0, 3 120, 5 90.
TEST_P(QueryEditorEngines, AQueryBuiltAndSavedInTheEditorFindsWhatTheControllerFinds)
{
  TQueryContext context;
  // The condition is written for one engine, so the context has to name the one the tracks are
  // then read from.
  context.Engine = FLib->Type();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("q.xml"));
  const struct
  {
    const char *Name;
    // Functions that make the conditions, not the conditions themselves: a unique_ptr cannot be
    // copied out of the braces that fill the vector.
    std::vector<std::function<std::unique_ptr<TAbstractQueryField>()>> Rows;
    // Track numbers expected from the fixture. For the brackets: bpm above 50 leaves 3 (120) and 5
    // (90); inside the brackets 3 matches by its first character and 5 by its name, so both stay.
    std::set<int> Tracks;
  } cases[] = {
      {"apostrophe OR underscore",
       {[] { return MakeText("tblDetail.artist", qtaContains, QStringLiteral("o'brien"), "OR"); },
        [] { return MakeText("tblDetail.title", qtaIs, QStringLiteral("A_B")); }},
       {1, 2}},
      {"injection-like text",
       {[] { return MakeText("tblDetail.title", qtaContains, QStringLiteral("x' OR '1'='1")); }},
       {}},
      {"brackets",
       {[] { return MakeTwo<TValueQueryField>("tblDetail.bpm", qvaIsGreaterThan, 50); },
        [] { return std::unique_ptr<TAbstractQueryField>(std::make_unique<TOpenParaQueryField>()); },
        [] { return MakeText("tblDetail.artist", qtaStartsWith, QStringLiteral("東"), "OR"); },
        [] { return MakeText("tblDetail.artist", qtaIs, QStringLiteral("arzte")); },
        [] { return std::unique_ptr<TAbstractQueryField>(std::make_unique<TCloseParaQueryField>()); }},
       {3, 5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryBuilderFrame frame;
    TQueryEditorRows &rows = frame.Rows();
    // Leaves one row and removes from the end, so the cases start from the same place and no
    // unused empty rows remain.
    while (rows.Count() > 1)
      rows.RemoveRow(rows.Count() - 1);
    for (size_t i = 0; i < c.Rows.size(); ++i) {
      if (int(i) >= rows.Count())
        rows.AddRow(-1);
      rows.Arrange();
      rows.Row(int(i))->SetPropertiesFromFieldType(*c.Rows[i]());
    }
    // While the rows are being filled an opening bracket stands without its partner for a time, so
    // the error message means something only after the last row is in.
    rows.UpdateOperators();
    EXPECT_TRUE(frame.ErrorMessage().isEmpty()) << frame.ErrorMessage().toStdString();
    const TSQLCondition built = frame.Controller().SearchSQL(context);
    frame.SaveQuery(file);
    TQueryController loaded;
    TQueryContentLimiter limiter;
    ASSERT_TRUE(loaded.LoadQuery(file, limiter));
    // Once the loaded query gives the same SQL as the built one, running it a single time on the
    // engine covers both.
    EXPECT_EQ(loaded.SearchSQL(context), built);
    EXPECT_EQ(FLib->Tracks(built), c.Tracks);
  }
}

// The category field's picker: made with the first category condition, the collection's categories read then,
// and the chosen category is what the row saves and what the query finds.
TEST_P(QueryEditorEngines, TheCategoryPickerOffersTheCollectionsCategoriesAndKeepsTheChosenOne)
{
  TAdoConnection &con = FLib->Connection();
  // "Live" is a top category and "Bootleg's" lies under it. Names are passed as parameters, so the
  // apostrophe needs no quoting here.
  con.Execute(QStringLiteral("INSERT INTO tblCategories (Category_ID, Category_name, Category_Parent_ID, Category_icon) "
                             "VALUES (20, ?, -1, 0), (21, ?, 20, 0)"),
              {QStringLiteral("Live"), QStringLiteral("Bootleg's")});
  // Track 4 is linked to the child category alone, which is what tells the cases below apart.
  con.Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (21, 4)"));
  // The picker is given no connection of its own, so the library's connection is made the main one
  // before any category field is chosen.
  TDatabaseCommandHelper::SetMainConnection(&con);
  // Runs at every exit, including a failed ASSERT. It removes the links before the categories, and
  // the condition on numbers from 20 up also covers category 22, which is added later.
  const auto restore = qScopeGuard([&con] {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    con.Execute(QStringLiteral("DELETE FROM tblCategory_x_Detail WHERE Category_ID >= 20"));
    con.Execute(QStringLiteral("DELETE FROM tblCategories WHERE Category_ID >= 20"));
  });

  auto row = NewEditorRow();
  row->SetBooleanOperatorsVisibleState(true);
  EXPECT_EQ(row->findChild<TQWJDropDownTree *>(), nullptr) << "no picker, and no pop-up, before a category field";
  ASSERT_TRUE(row->ChooseField(QStringLiteral("tblCategory_x_Detail.Category_ID")));
  ASSERT_EQ(row->GetActiveDataType(), qdtCategory);
  auto *picker = row->findChild<TQWJDropDownTree *>(QStringLiteral("CategoryDropDown"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(NamesOf(row->VisibleEditors()), QStringList{QStringLiteral("CategoryDropDown")});
  EXPECT_EQ(row->BooleanOperatorsComboBox()->x(), 438);
  EXPECT_EQ(row->OperatorList(qdtCategory)->count(), 2);
  EXPECT_EQ(picker->accessibleName(), QStringLiteral("Category"));
  // Kept for the check near the end, where the same model must still be in use after the row has
  // gone to another field and back.
  const QStandardItemModel *tree = picker->Popup()->Model();
  EXPECT_FALSE(tree->findItems(QStringLiteral("Live")).isEmpty()) << "the top categories are read at once";

  // Searching for 20 finds nothing, although track 4 is in its child 21: the condition does not
  // descend into subcategories. "Is not 21" gives all the other tracks, including those without
  // any category.
  const struct
  {
    quint8 Operator;
    int Category;
    QString Caption;
    std::set<int> Tracks;
  } cases[] = {
      {qcaIs, 21, QStringLiteral("Bootleg's"), {4}},
      {qcaIs, 20, QStringLiteral("Live"), {}},
      {qcaIsNot, 21, QStringLiteral("Bootleg's"), {1, 2, 3, 5}},
  };
  TQueryContext context;
  context.Engine = FLib->Type();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Caption.toStdString() + " " + std::to_string(c.Operator));
    TCategoryQueryField condition;
    condition.FieldName = QStringLiteral("tblCategory_x_Detail.Category_ID");
    condition.Argument = c.Operator;
    condition.Value1 = c.Category;
    condition.BooleanOperator = QStringLiteral("OR");
    row->SetPropertiesFromFieldType(condition);
    EXPECT_EQ(picker->SelectionID(), c.Category);
    EXPECT_EQ(picker->SelectedVolumesDisplayString(), c.Caption);
    EXPECT_FALSE(picker->isHidden());
    auto back = row->GetFieldAsClass();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SaveText(), condition.SaveText());
    TQueryController query;
    // Changed only after the saved text has been compared, since the row was given OR and has to
    // return it.
    back->BooleanOperator = QStringLiteral("AND");
    // The controller takes over the condition; back is empty from here on.
    query.AddField(std::move(back));
    EXPECT_EQ(FLib->Tracks(query.SearchSQL(context)), c.Tracks);
  }

  // The categories are read once per row: one added later shows in a new row only.
  con.Execute(QStringLiteral("INSERT INTO tblCategories (Category_ID, Category_name, Category_Parent_ID, Category_icon) "
                             "VALUES (22, ?, -1, 0)"),
              {QStringLiteral("Later")});
  // Leaves the category field and returns to it, which must not make the row read the categories
  // again.
  row->ChooseField(QStringLiteral("tblDetail.artist"));
  row->ChooseField(QStringLiteral("tblCategory_x_Detail.Category_ID"));
  EXPECT_TRUE(tree->findItems(QStringLiteral("Later")).isEmpty());
  auto fresh = NewEditorRow();
  fresh->ChooseField(QStringLiteral("tblCategory_x_Detail.Category_ID"));
  EXPECT_FALSE(fresh->findChild<TQWJDropDownTree *>()->Popup()->Model()->findItems(QStringLiteral("Later")).isEmpty());
}

// Runs both engine tests once on each engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, QueryEditorEngines, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace

namespace {

// The dialog shown and filled by keys: "Genre is Jazz" AND "Rating is less than" the top step (the program on a
// display does the same in SearchViewOnDisplayTest, where docs/screenshots/query-editor.png comes from).
TEST(QueryBuilderDialogOnScreenTest, ARowFilledByKeys)
{
  TestTranslation();
  TQueryBuilderDialogForm dialog;
  dialog.show();
  TQueryEditorRows &rows = dialog.QueryBuilderFrame()->Rows();
  TQueryPanel *first = rows.Row(0);
  first->FieldComboBox()->setFocus();
  // Typing in a list makes Qt jump to the entry that starts with those letters, so the field is
  // chosen without opening the list.
  QTest::keyClicks(first->FieldComboBox(), QStringLiteral("Genre"));
  ASSERT_EQ(first->GetActiveDataType(), qdtText);
  // Two steps down from the operator a new text row starts with lead to qtaIs, which the expected
  // query uses.
  QTest::keyClick(first->OperatorList(qdtText), Qt::Key_Down);
  QTest::keyClick(first->OperatorList(qdtText), Qt::Key_Down);
  QTest::keyClicks(first->findChild<QLineEdit *>(QStringLiteral("TextArgumentsEdit")), QStringLiteral("Jazz"));
  TQueryPanel *second = rows.Row(1);
  QTest::keyClicks(second->FieldComboBox(), QStringLiteral("Rating"));
  ASSERT_EQ(second->GetActiveDataType(), qdtRating);
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(second->OperatorList(qdtRating), Qt::Key_Down);
  // End goes to the last entry of the rating list, which is stored as 10, the value in the
  // expected query below.
  QTest::keyClick(second->findChild<QComboBox *>(QStringLiteral("Rating1ComboBox")), Qt::Key_End);
  EXPECT_FALSE(first->BooleanOperatorsComboBox()->isHidden()) << "a condition follows";
  EXPECT_TRUE(dialog.OKButton()->isEnabled());
  TQueryController expected;
  expected.AddField(MakeText("tblDetail.genre", qtaIs, QStringLiteral("Jazz")));
  expected.AddField(MakeTwo<TRatingQueryField>("tblDetail.rating", qraIsLessThan, 10));
  EXPECT_EQ(dialog.QueryBuilderFrame()->SQL(), expected.SearchSQL(TQueryContext::FromSession(nullptr)));
}

} // namespace

namespace {

// The keyboard starts in the first row's field list; Tab walks every shown control of the rows from the top and
// from the left, then the options, Load, Save As, OK and Cancel, and comes back: on a fresh editor, on one whose
// rows a loaded query made (after the dialog's buttons), and after "+" put a row between two others.
TEST(QueryEditorTabTest, TabWalksTheRowsFromTheTopThenTheButtons)
{
  TestTranslation();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two.xml"));
  {
    // Makes a file with two conditions in a frame of its own, so nothing of it is left in the
    // dialogs tested below.
    TQueryBuilderFrame maker;
    maker.Rows().Row(0)->SetPropertiesFromFieldType(*MakeText("tblDetail.genre", qtaIs, QStringLiteral("Jazz")));
    maker.Rows().Row(1)->SetPropertiesFromFieldType(*MakeText("tblDetail.artist", qtaContains, QStringLiteral("a")));
    maker.SaveQuery(file);
  }
  const struct
  {
    const char *Name;
    bool Load;
    bool AddInMiddle;
  } cases[] = {{"fresh", false, false}, {"loaded", true, false}, {"row added between", true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TQueryBuilderDialogForm dialog;
    if (c.Load) {
      ASSERT_TRUE(dialog.LoadQuery(file));
    }
    TQueryEditorRows &rows = dialog.QueryBuilderFrame()->Rows();
    if (c.AddInMiddle) {
      // "+" on the first of the two loaded rows puts an empty one between them. It is the newest
      // widget but stands in the middle, so the order of creation would give the wrong Tab order.
      rows.Row(0)->AddButton()->click();
      ASSERT_EQ(rows.Count(), 3);
    }
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Nothing has set the focus in this test; the dialog itself must have put it into the first
    // field list.
    QWidget *start = QApplication::focusWidget();
    ASSERT_EQ(start, rows.Row(0)->FieldComboBox());
    QList<QWidget *> walked{start};
    // The limit ends the walk if Tab gets caught in a circle that leaves out the start; the ASSERT
    // after the loop then reports it with the names of the stops.
    for (int i = 0; i < 60; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() == start)
        break;
      walked << QApplication::focusWidget();
    }
    ASSERT_EQ(QApplication::focusWidget(), start) << "Tab comes back to the first field list: " << [&] { QStringList n; for (QWidget *w : walked) n << w->objectName() + u'/' + w->parentWidget()->objectName(); return n.join(u',').toStdString(); }();
    // The rows' stops: top to bottom, left to right, every shown control that takes the keyboard.
    int shown = 0;
    // Counts direct children only, so the inner line edit of a spin box is not taken for a stop of
    // its own. Hidden, disabled and click-only controls are left out, as Tab skips them too.
    for (int r = 0; r < rows.Count(); ++r)
      for (QWidget *w : rows.Row(r)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        shown += w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    ASSERT_EQ(walked.size(), shown + 5) << "the rows' shown controls and five under them";
    // Lies before any real position, so the first control, in the row at y 0, passes the
    // comparison.
    QPoint last(-1, -1);
    for (int i = 0; i < shown; ++i) {
      // Gives null when the stop does not lie directly in a row, which would mean that Tab left
      // the rows too early.
      auto *row = qobject_cast<TQueryPanel *>(walked[i]->parentWidget());
      ASSERT_NE(row, nullptr) << walked[i]->objectName().toStdString();
      // Takes x from the control but y from its row, since controls of one row may differ by a few
      // pixels in height and would otherwise look like different lines.
      const QPoint at(walked[i]->x(), row->y());
      EXPECT_TRUE(at.y() > last.y() || (at.y() == last.y() && at.x() > last.x()))
          << walked[i]->objectName().toStdString() << " of the row at " << at.y();
      last = at;
    }
    QStringList under;
    for (qsizetype i = shown; i < walked.size(); ++i)
      under << walked[i]->objectName();
    // The order is compared too: options first, then loading and saving, and the dialog's own
    // buttons last.
    EXPECT_EQ(under, (QStringList{u"SearchInSubtracksCheckBox"_qs, u"LoadQWJBitBtn"_qs, u"SaveAsQWJBitBtn"_qs,
                                  u"OKButton"_qs, u"CancelButton"_qs}));
  }
}

} // namespace
