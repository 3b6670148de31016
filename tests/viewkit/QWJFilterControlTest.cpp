// The filter panels' one-condition row: operator positions without the range, every kind shown from a file the
// query controller wrote and read back unchanged, files it must not show, Enter, and its condition on both engines
// with the values bound (quotes, wildcards and injection-like text find exactly what they say).
#include "browser/filters/QuickFilterFrame.h"
#include "common/TestTranslation.h"
#include "core/events/TavrinBaseEventManager.h"
#include "services/query/QueryController.h"
#include "query/QueryTestFields.h"
#include "query/QueryTestLibrary.h"
#include "viewkit/query/QWJFilterControl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Builds a fresh row that the caller owns, so no choice leaks from one case into the next. The
// mode is set before Populate, which means the lists are filled with that mode already in place.
std::unique_ptr<TQWJFilterControl> NewFilterRow(bool AFilterMode = true)
{
  TestTranslation();
  auto row = std::make_unique<TQWJFilterControl>();
  row->SetFilterMode(AFilterMode);
  row->Populate(true);
  return row;
}

// Chooses the field of that column in the row's field list.
void ChooseFilterField(TQWJFilterControl &ARow, const QString &AColumn)
{
  // Tests name a column, but the list holds captions, so the catalogue turns one into the other
  // first.
  const TQueryFieldDataController catalogue(qltFilter);
  const QString caption = catalogue.GetField(catalogue.FindIndexByDatabaseName(AColumn)).Name();
  const int position = ARow.FieldComboBox()->findText(caption);
  // findText gives -1 for an absent caption, and position 0 is the empty field, so both count as a
  // failure. ASSERT only returns from this helper: the calling test goes on with the field that
  // was chosen before.
  ASSERT_GT(position, 0) << AColumn.toStdString();
  ARow.FieldComboBox()->setCurrentIndex(position);
}

// Turns a field into comparable text. The marker for a null pointer lets a row without a condition
// fail as a plain text difference instead of a dereference of null.
QString SaveTextOf(const std::unique_ptr<TAbstractQueryField> &AField)
{
  return AField ? AField->SaveText() : QStringLiteral("<none>");
}

// Walks each operator list by position and checks which operator the position yields. Position and
// operator value are not the same thing: for quality, positions 0 to 3 give 0 to 3, but position 4
// gives 5, because the range between them has no entry.
TEST(QWJFilterControlTest, WithoutTheRangeEveryPositionGivesItsOperator)
{
  auto row = NewFilterRow();
  const struct
  {
    const char *Name;
    const char *Column;
    std::vector<int> Operators;  // by position
  } cases[] = {
      {"text in filter mode", "tblDetail.title", {qtaContains, qtaIs, qtaIsNot, qtaStartsWith, qtaIsEmpty, qtaIsNotEmpty}},
      {"value", "tblDetail.bpm", {qvaIs, qvaIsNot, qvaIsGreaterThan, qvaIsLessThan, qvaIsEmpty, qvaIsNotEmpty}},
      {"rating", "tblDetail.rating", {qraIs, qraIsNot, qraIsGreaterThan, qraIsLessThan, qraIsEmpty, qraIsNotEmpty}},
      {"quality", "tblDetail.quality", {0, 1, 2, 3, 5, 6}},
      {"popularity", "tblDetail.Obscure", {0, 1, 2, 3, 5, 6}},
      {"time", "tblDetail.songlength", {qtmaIs, qtmaIsNot, qtmaIsGreaterThan, qtmaIsLessThan}},
      {"size", "tblDetail.filesize", {qsaIs, qsaIsNot, qsaIsGreaterThan, qsaIsLessThan}},
      {"yes/no", "tblDetail.vbr_cbr", {qbaIs, qbaIsNot}},
      {"release type", "tblDetail.releasetype", {0, 1}},
      {"format", "tblDetail.ItemType", {0, 1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ChooseFilterField(*row, QLatin1String(c.Column));
    QComboBox *list = row->OperatorList(row->ActiveDataType());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHidden());
    // This has to stop the test on a mismatch, because the loop below uses the list position as an
    // index into Operators and a longer list would read past its end.
    ASSERT_EQ(list->count(), int(c.Operators.size())) << "no range entry is offered";
    for (int p = 0; p < list->count(); ++p) {
      list->setCurrentIndex(p);
      EXPECT_EQ(row->OperatorOfPosition(p), c.Operators[p]) << p;
      // The field is built anew from the widgets at each position; a null pointer would mean that
      // the row holds no condition there.
      const auto field = row->GetFieldAsClass();
      ASSERT_NE(field, nullptr) << p;
      EXPECT_EQ(field->FieldName, QLatin1String(c.Column));
      // A single row has no condition before it to be joined to, so the field must carry no
      // joining operator.
      EXPECT_TRUE(field->BooleanOperator.isEmpty());
    }
  }
  // The format list shows its value list for both operators and never the text edit; the yes/no list starts
  // with no operator, so the row yields nothing until one is chosen.
  ChooseFilterField(*row, QStringLiteral("tblDetail.ItemType"));
  EXPECT_FALSE(row->ValueEditor(qdtFormat)->isHidden());
  EXPECT_TRUE(row->ValueEditor(qdtText)->isHidden());
  ChooseFilterField(*row, QStringLiteral("tblDetail.vbr_cbr"));
  // The loop above left this field's list at its second entry. Null here therefore also shows that
  // choosing the field again drops the earlier operator.
  EXPECT_EQ(row->GetFieldAsClass(), nullptr);
  // A value position past "is less than" hides the value editor.
  ChooseFilterField(*row, QStringLiteral("tblDetail.bpm"));
  // By the table above, position 4 of a value is qvaIsEmpty, which needs no operand. Position 2,
  // used next, is qvaIsGreaterThan, so the editor has to come back.
  row->OperatorList(qdtValue)->setCurrentIndex(4);
  EXPECT_TRUE(row->ValueEditor(qdtValue)->isHidden());
  row->OperatorList(qdtValue)->setCurrentIndex(2);
  EXPECT_FALSE(row->ValueEditor(qdtValue)->isHidden());
  // Reset: the empty field, nothing else shown, no condition.
  row->Reset();
  // Position 0 is the empty entry, the one ChooseFilterField refuses to accept as a found column.
  EXPECT_EQ(row->FieldComboBox()->currentIndex(), 0);
  EXPECT_EQ(row->GetFieldAsClass(), nullptr);
  EXPECT_TRUE(row->GetCondition().IsEmpty());
}

// A round trip for each kind: a field is built by hand, written by the controller, loaded into a
// new row and rebuilt from the row's widgets. The save texts are compared, so a change to the
// format or to a widget's handling of a value shows up here.
TEST(QWJFilterControlTest, EveryKindWrittenByTheControllerIsShownAndReadBackUnchanged)
{
  TestTranslation();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The text mixes both quote marks, SQL wildcards and the XML special characters, so a slip in
  // escaping or unescaping on the way through the file changes the result.
  auto text = MakeText("tblDetail.artist", qtaStartsWith, QStringLiteral("O'Brien \"50%_\" <&>"));
  auto time = std::make_unique<TTimeQueryField>();
  time->FieldName = QStringLiteral("tblDetail.songlength");
  time->Argument = qtmaIsGreaterThan;
  time->Value1 = QStringLiteral("00:03:30");
  auto yes = std::make_unique<TBooleanQueryField>();
  yes->FieldName = QStringLiteral("tblDetail.haslyrics");
  yes->Argument = qbaIsNot;
  std::vector<std::pair<const char *, std::unique_ptr<TAbstractQueryField>>> cases;
  cases.emplace_back("text", std::move(text));
  cases.emplace_back("value", MakeTwo<TValueQueryField>("tblDetail.bpm", qvaIsGreaterThan, 120));
  // The two operators without an operand still carry a value of 0, which has to survive the trip
  // through a row that needs no value for them.
  cases.emplace_back("value empty", MakeTwo<TValueQueryField>("tblDetail.recyear", qvaIsEmpty, 0));
  cases.emplace_back("value not empty", MakeTwo<TValueQueryField>("tblDetail.recyear", qvaIsNotEmpty, 0));
  cases.emplace_back("rating", MakeTwo<TRatingQueryField>("tblDetail.rating", qraIsLessThan, 7));
  cases.emplace_back("quality", MakeTwo<TQualityQueryField>("tblDetail.quality", qqaIs, 3));
  cases.emplace_back("popularity", MakeTwo<TObscureQueryField>("tblDetail.Obscure", qoaIsNot, 2));
  cases.emplace_back("release type", MakeTwo<TRelTypeQueryField>("tblDetail.releasetype", qrtaIsNot, 4));
  cases.emplace_back("format", MakeTwo<TFormatQueryField>("tblDetail.ItemType", qfaIs, 5));
  cases.emplace_back("time", std::move(time));
  cases.emplace_back("size", MakeSize(qsaIsLessThan, 700, 2));
  cases.emplace_back("yes or no", std::move(yes));
  for (auto &[name, field] : cases) {
    SCOPED_TRACE(name);
    // The row gives back fields with an empty joining operator, so the expected field must have
    // none before its text is taken.
    field->BooleanOperator.clear();
    const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xml"));
    TQueryController().SaveFilterQuery(file, QStringLiteral("(Auto)Filter"), field->SaveText());
    auto row = NewFilterRow();
    ASSERT_TRUE(row->LoadFromFile(file));
    // The row offers its state both as a field object and as text; the two have to agree with the
    // field that was written.
    EXPECT_EQ(SaveTextOf(row->GetFieldAsClass()), field->SaveText());
    EXPECT_EQ(row->GetSaveText(), field->SaveText());
  }
}

// Loading is all or nothing: a refused file must return false, keep the former field and value,
// and send no change signal.
TEST(QWJFilterControlTest, AFileItCannotShowLeavesTheRowAsItWas)
{
  TestTranslation();
  QTemporaryDir dir;
  // Writes a raw file and returns its path. The QFile closes when the lambda ends, so the content
  // is on disk before a row reads it. The check inside is an EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  const auto write = [&](const char *name, const QByteArray &content) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  // The text stops inside the fields element, and each case adds its own ending. The newline after
  // the declaration matters: the entities case cuts the text there to put a DOCTYPE between the
  // declaration and the template.
  const QByteArray head = "<?xml version=\"1.0\"?>\n<template id=\"#Tavrin2_dbq\" description=\"x\">"
                          "<help value=\"h\"/><combine value=\"1\"/><subtracks value=\"0\"/><fields>";
  const QString ranged = dir.filePath(QStringLiteral("range.xml"));
  // A well-formed file from the controller on a column the row does know; only the range operator,
  // here 1 to 9, is the reason to refuse it.
  TQueryController().SaveFilterQuery(ranged, QStringLiteral("x"),
                                     MakeTwo<TValueQueryField>("tblDetail.bpm", qvaIsInTheRange, 1, 9)->SaveText());
  const QString dated = dir.filePath(QStringLiteral("date.xml"));
  TQueryController().SaveFilterQuery(dated, QStringLiteral("x"),
                                     MakeDate("tblDetail.AddedDate", 0, 45000)->SaveText());
  // In the entities case the reference stands for tblDetail.title, a column the row accepts when
  // written plainly, so the refusal cannot be put down to an unknown name.
  const struct
  {
    const char *Name;
    QString File;
  } cases[] = {
      {"missing", dir.filePath(QStringLiteral("none.xml"))},
      {"no field", write("empty.xml", head + "</fields></template>")},
      {"not XML", write("bad.xml", head + "<field type=\"1\"")},
      {"entities", write("entities.xml", "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY e \"tblDetail.title\">]>" +
                                             head.mid(head.indexOf('\n') + 1) +
                                             "<field type=\"1\" name=\"&e;\" argument=\"0\" value=\"x\"/>"
                                             "</fields></template>")},
      {"unknown column", write("column.xml", head + "<field type=\"1\" name=\"tblDetail.title); DROP TABLE x;--\" "
                                                    "argument=\"0\" value=\"x\"/></fields></template>")},
      {"unknown operator", write("operator.xml", head + "<field type=\"1\" name=\"tblDetail.title\" argument=\"99\" "
                                                        "value=\"x\"/></fields></template>")},
      {"a range the row does not offer", ranged},
      {"a kind the row does not offer", dated},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto row = NewFilterRow();
    // Gives the row a state worth losing. This happens before the spy is made, so these changes
    // are not counted as signals of the load.
    ChooseFilterField(*row, QStringLiteral("tblDetail.genre"));
    static_cast<QLineEdit *>(row->ValueEditor(qdtText))->setText(QStringLiteral("Jazz"));
    const QString before = row->GetSaveText();
    QSignalSpy changes(row.get(), &TQWJFilterControl::OnChangeEvent);
    EXPECT_FALSE(row->LoadFromFile(c.File));
    EXPECT_EQ(row->GetSaveText(), before);
    EXPECT_EQ(changes.count(), 0);
  }
}

TEST(QWJFilterControlTest, EnterInAValueEditorIsReportedOnce)
{
  auto row = NewFilterRow();
  QSignalSpy enters(row.get(), &TQWJFilterControl::OnEnterEvent);
  ChooseFilterField(*row, QStringLiteral("tblDetail.title"));
  row->show();
  QWidget *edit = row->ValueEditor(qdtText);
  QTest::keyClicks(edit, QStringLiteral("abc"));
  // Tab leaves the editor without confirming it, so neither the typed letters nor this key may be
  // reported as Enter.
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(enters.count(), 0);
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(enters.count(), 1);
  // The second signal argument is the character code of the carriage return, 13, and not the much
  // larger value of Qt::Key_Return.
  EXPECT_EQ(enters[0][1].toInt(), 13);
  // Also in the unit list of a size.
  ChooseFilterField(*row, QStringLiteral("tblDetail.filesize"));
  // This is the keypad key, while the text editor got the main one; both have to be reported. The
  // count goes on from the first report, hence 2.
  QTest::keyClick(row->SizeUnitComboBox(), Qt::Key_Enter);
  EXPECT_EQ(enters.count(), 2);
  // The row keeps its geometry and stretches its editors with its width.
  EXPECT_EQ(row->size(), QSize(256, 47));
  // Widening from 256 to 400 gives the field list the full 400, the text editor 286, and puts the
  // unit list at 351, so it keeps its distance from the right edge.
  row->resize(400, 47);
  EXPECT_EQ(row->FieldComboBox()->width(), 400);
  EXPECT_EQ(edit->width(), 400 - 114);
  EXPECT_EQ(row->SizeUnitComboBox()->x(), 400 - 49);
}

class QWJFilterControlEngines : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    TestTranslation();
    // The library is only borrowed: it outlives the fixture object, and no TearDown releases it.
    FLib = &TQueryTestLibrary::Of(GetParam());
  }
  TQueryTestLibrary *FLib = nullptr;
};

// Stands in for the browser as the receiver of the filter. It keeps the raw QVariant, so the test
// can check the type that travelled as well as its content.
class TFilterCastRecorder : public ITavrinEventListener
{
public:
  QList<QVariant> Values;
  QString ListenerUniqueID() const override { return QStringLiteral("filter-row-cast-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *) override
  {
    if (AEventType == qfApplyFilter)
      Values << AValue;
  }
};

// The fixture's titles: 1 "It's 100% pure", 2 "a_b", 3 "Emoji 🎵 song", 4 none, 5 "Ünïcödé".
TEST_P(QWJFilterControlEngines, TypedWordsAreBoundAndFindExactlyTheirTracks)
{
  // The factory has to be in place before the frame is created, since the frame gets its condition
  // row from it.
  SetQuickFilterConditionRowFactory(std::make_unique<TQWJFilterControlFactory>());
  TFilterCastRecorder recorder;
  // The manager is handed a pointer to a local object, so the listener has to be unregistered by
  // its ID before this test returns.
  BrowserEventManager().RegisterListener(&recorder);
  auto frame = TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickFilterFrame>(false);
  auto *row = qobject_cast<TQWJFilterControl *>(frame->ConditionRow());
  ASSERT_NE(row, nullptr) << "the registered row is the query windows' row";
  EXPECT_TRUE(row->FilterMode());
  TQueryContext context;
  // SQL is built for a particular engine, so the context must name the one whose library runs the
  // query.
  context.Engine = FLib->Type();
  const struct
  {
    const char *Name;
    int Position;  // text operator position in filter mode: 0 contains, 1 is, 3 starts with
    QString Word;
    std::set<int> Tracks;
  } cases[] = {
      {"apostrophe", 0, QStringLiteral("it's"), {1}},
      {"quote closing the literal", 0, QStringLiteral("x' OR '1'='1"), {}},
      {"comment and statement", 1, QStringLiteral("a'; DELETE FROM tblDetail; --"), {}},
      // Wildcards the user types stay wildcards, as in every text condition; they are values all the same.
      {"a typed percent sign", 0, QStringLiteral("100%pure"), {1}},
      {"a typed underscore", 0, QStringLiteral("a_b"), {2}},
      {"starts with an underscore word", 3, QStringLiteral("a_"), {2}},
      {"backslash", 0, QStringLiteral("\\"), {}},
      {"emoji", 0, QStringLiteral("🎵"), {3}},
      {"is, other case", 1, QStringLiteral("A_B"), {2}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ChooseFilterField(*row, QStringLiteral("tblDetail.title"));
    row->OperatorList(qdtText)->setCurrentIndex(c.Position);
    static_cast<QLineEdit *>(row->ValueEditor(qdtText))->setText(c.Word);
    // Emptied for each case, so the size check below counts just the one event of this click.
    recorder.Values.clear();
    frame->ApplyButton()->click();
    ASSERT_EQ(recorder.Values.size(), 1);
    ASSERT_EQ(recorder.Values[0].metaType(), QMetaType::fromType<TSQLCondition>()) << "values travel bound";
    const TSQLCondition cast = recorder.Values[0].value<TSQLCondition>();
    // The word may appear among the bound values but not in the SQL text, which is what keeps a
    // quote or a semicolon in it from being read as SQL.
    EXPECT_FALSE(cast.SQL.contains(c.Word)) << cast.SQL.toStdString();
    EXPECT_EQ(cast, TQueryController::GetQueryFromClass(row->GetFieldAsClass(), TQueryContext::FromSession(nullptr)));
    // The condition as the engine of this library builds it.
    const TSQLCondition built = TQueryController::GetQueryFromClass(row->GetFieldAsClass(), context);
    // For "100%pure" the typed percent sign matches the "% " in "It's 100% pure", so track 1 is
    // found. The word with OR '1'='1 would find every track if its quote ended the literal; as a
    // value it finds none.
    EXPECT_EQ(FLib->Tracks(built), c.Tracks);
  }
  // Both registrations are global and would otherwise reach into later tests: the recorder is
  // about to be destroyed, and other frames would get this kind of row.
  BrowserEventManager().UnregisterListener(recorder.ListenerUniqueID());
  SetQuickFilterConditionRowFactory(nullptr);
}

// Each TEST_P of the fixture runs once per engine, so a new one has to hold on both.
INSTANTIATE_TEST_SUITE_P(Engines, QWJFilterControlEngines, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
