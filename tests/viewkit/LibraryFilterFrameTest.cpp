// The library filter frame over the browsing library: the condition of the ticked volumes and the condition row
// (values bound; the tracks it selects against hand-written queries), the state file written line by line and
// read back by xmllint, an empty row deleting it, and the settings and file restored into a new frame.

#include "viewkit/filters/FilterFrame.h"
#include "browser/FakeConditionRow.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "query/QueryTestLibrary.h"
#include "ui/controls/QWJDropDownTree.h"
#include "core/xml/TemplateParser.h"

#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

class LibraryFilterFrame : public ::testing::TestWithParam<TTestEngine>
{
protected:
  void SetUp() override
  {
    TAVRIN_SKIP_WITHOUT_ENGINE(GetParam());
    FLib = &TQueryTestLibrary::WithBrowsing(GetParam());
    SetQuickFilterConditionRowFactory(std::make_unique<TFakeConditionRowFactory>());
    ForgetStoredFilter();
    TFakeConditionRow::NextCondition.Clear();
    QFile::remove(TFilterFrame::StateFilePath(QStringLiteral("MediaLibrary.xml")));
  }
  void TearDown() override { SetQuickFilterConditionRowFactory(nullptr); }

  std::unique_ptr<TFilterFrame> MakeFrame()
  {
    auto frame = std::make_unique<TFilterFrame>();
    frame->RethinkLibraries(&FLib->Connection());
    return frame;
  }
  static TFakeConditionRow &Row(TFilterFrame &AFrame) { return *static_cast<TFakeConditionRow *>(AFrame.ConditionRow()); }

  TQueryTestLibrary *FLib = nullptr;
};

TEST_P(LibraryFilterFrame, VolumesAndTheRowMakeOneBoundCondition)
{
  const TSQLCondition rating(QStringLiteral("(tblDetail.rating = ?)"), {255});
  struct TCase
  {
    const char *Ticked;
    bool WithRow;
    QString SQL;
    QVariantList Values;
    const char *HandWritten;
  };
  const TCase cases[] = {
      {"", false, "", {}, nullptr},
      {"2", false, "(tblVolumes.Volume_ID=?)", {2}, "SELECT Detail_ID FROM tblDetail WHERE Volume_ID = 2"},
      {"1,2", false, "((tblVolumes.Volume_ID=?) OR (tblVolumes.Volume_ID=?))", {1, 2},
       "SELECT Detail_ID FROM tblDetail WHERE Volume_ID IN (1, 2)"},
      {"", true, "(tblDetail.rating = ?)", {255}, "SELECT Detail_ID FROM tblDetail WHERE rating = 255"},
      {"2", true, "(tblVolumes.Volume_ID=?) AND (tblDetail.rating = ?)", {2, 255},
       "SELECT Detail_ID FROM tblDetail WHERE Volume_ID = 2 AND rating = 255"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Ticked) + (c.WithRow ? " with the row" : ""));
    auto frame = MakeFrame();
    frame->VolumeTree()->CheckItemsFromRegistryString(QString::fromLatin1(c.Ticked));
    TFakeConditionRow::NextCondition = c.WithRow ? rating : TSQLCondition();
    Row(*frame).Take();
    const TSQLCondition got = frame->GetSQLArgument(false);
    EXPECT_EQ(got.SQL, c.SQL);
    EXPECT_EQ(got.Values, c.Values);
    if (c.HandWritten) {
      EXPECT_EQ(FLib->Tracks(got), FLib->Ids(QString::fromLatin1(c.HandWritten) + " AND Parent_Detail_ID IS NULL"));
    }
    // Nothing ticked and no condition: no description.
    if (!*c.Ticked && !c.WithRow) {
      EXPECT_EQ(frame->GetFilterDescription(), QString());
    }
    // Reset: nothing ticked, the row empty.
    frame->ResetFilter();
    EXPECT_TRUE(frame->GetSQLArgument(false).IsEmpty());
  }
}

TEST_P(LibraryFilterFrame, StateFileLineByLineAndBack)
{
  const QString path = TFilterFrame::StateFilePath(QStringLiteral("MediaLibrary.xml"));
  auto frame = MakeFrame();
  frame->VolumeTree()->CheckItemsFromRegistryString(QStringLiteral("1,2"));
  TFakeConditionRow::NextCondition = TSQLCondition(QStringLiteral("(tblDetail.artist = ?)"), {QStringLiteral("Björk 東")});
  TFakeConditionRow::NextSaveText =
      QStringLiteral(R"(<field type="1" name="tblDetail.artist" argument="0" value1="Björk 東" value2=""/>)");
  Row(*frame).Take();
  frame->SaveFilterState(QStringLiteral("MediaLibrary.xml"));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  const QList<QByteArray> lines = bytes.split('\n');
  const QList<QByteArray> expected = {
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r",
      "<template id=\"#Tavrin2_dbq\" description=\"(Auto)Filter\" version=\"1\">\r",
      "<helptext content=\"AutoStored Query\"/>\r",
      "<combine value=\"0\"/>\r",
      "<subtracks value=\"0\"/>\r",
      "<fields>\r",
      // Latin-1 as it is, the rest as a character reference.
      "<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value1=\"Bj\xF6rk &#x6771;\" value2=\"\"/>\r",
      "</fields>\r",
      "\r",
      "</template>\r",
      "",
  };
  EXPECT_EQ(lines, expected);
  // Another reader gets the value back as it was typed.
  QProcess xmllint;
  xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(//field/@value1)"), path});
  ASSERT_TRUE(xmllint.waitForFinished(30000));
  EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed(), QStringLiteral("Björk 東"));
  QStringList stored = Glo()->Reg()->MediaLibraryFilterVolumes().split(QLatin1Char(','));
  stored.sort();
  EXPECT_EQ(stored, (QStringList{"1", "2"}));

  // A new frame restores the ticks and the row from the settings and the file.
  TFakeConditionRow::LoadedText.clear();
  auto restored = MakeFrame();
  restored->RestoreCustomViewFilter();
  EXPECT_EQ(TFakeConditionRow::LoadedText, bytes);
  EXPECT_EQ(restored->GetSQLArgument(false), frame->GetSQLArgument(false));

  // An empty row deletes the file; the next restore leaves the row as reset.
  frame->ResetFilter();
  frame->SaveFilterState(QStringLiteral("MediaLibrary.xml"));
  EXPECT_FALSE(QFile::exists(path));
  auto empty = MakeFrame();
  empty->RestoreCustomViewFilter();
  EXPECT_TRUE(Row(*empty).GetCondition().IsEmpty());
}

// The query editor as the advanced mode sees it: each call recorded, answered by the test.
class TFilterEditorRecorder : public IFilterQueryEditor
{
public:
  void EditFilterQuery(QWidget *, const QString &AFile, bool AEdit, TDone ADone) override
  {
    Calls << QStringLiteral("%1 %2").arg(AEdit ? "edit" : "new", AFile);
    ADone(Accept, Answer, QStringLiteral("Rated tracks"));
  }
  bool LoadStoredQuery(const QString &AFile, TSQLCondition &ASQL, QString &ADescription, QString &AText) override
  {
    Calls << QStringLiteral("load ") + AFile;
    ASQL = Answer;
    ADescription = QStringLiteral("Stored");
    AText = QStringLiteral("Rating is 5 stars");
    return true;
  }
  QStringList Calls;
  bool Accept = true;
  TSQLCondition Answer;
};

TEST_P(LibraryFilterFrame, AdvancedModeTakesTheEditorsQueryInPlaceOfVolumesAndRow)
{
  auto frame = MakeFrame();
  QSignalSpy applied(frame.get(), &TFilterFrame::ApplyClicked);
  QSignalSpy reset(frame.get(), &TFilterFrame::ResetClicked);
  QStringList told;
  SetMessageInterceptor([&told](const TMessageRequest &ARequest) {
    told << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  const auto quiet = qScopeGuard([] { SetMessageInterceptor({}); });
  // Without a query editor the command says so and nothing changes.
  frame->SetQueryEditor(nullptr);
  frame->AdvancedModeActionExecute();
  EXPECT_EQ(told.size(), 1);
  EXPECT_FALSE(frame->AdvancedMode());
  EXPECT_TRUE(frame->FilterFilename().isEmpty());

  auto owned = std::make_shared<TFilterEditorRecorder>();
  TFilterEditorRecorder *editor = owned.get();
  frame->SetQueryEditor(owned);
  frame->VolumeTree()->CheckItemsFromRegistryString(QStringLiteral("2"));
  // Cancelled, or OK without a condition: still simple mode; a cancelled one keeps the file it had.
  editor->Accept = false;
  frame->AdvancedModeActionExecute();
  EXPECT_TRUE(frame->FilterFilename().isEmpty());
  editor->Accept = true;
  frame->AdvancedModeActionExecute();
  EXPECT_FALSE(frame->AdvancedMode());
  EXPECT_EQ(applied.count(), 0);

  // A new query in a new temporary file: advanced mode, applied; the ticked volumes no longer count.
  editor->Answer = TSQLCondition(QStringLiteral("(tblDetail.rating = ?)"), {255});
  frame->AdvancedModeActionExecute();
  const QString file = frame->FilterFilename();
  EXPECT_TRUE(file.endsWith(QLatin1String(".xml"))) << file.toStdString();
  EXPECT_EQ(editor->Calls.last(), QStringLiteral("new ") + file);
  EXPECT_TRUE(frame->AdvancedMode());
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(frame->GetSQLArgument(false).SQL, editor->Answer.SQL);
  EXPECT_EQ(frame->GetSQLArgument(false).Values, editor->Answer.Values);
  EXPECT_EQ(frame->GetFilterDescription(), QStringLiteral("Rated tracks"));
  EXPECT_EQ(frame->QueryMemo()->toPlainText(), QStringLiteral("Rated tracks"));
  EXPECT_EQ(frame->AdvancedButton()->text(), QStringLiteral("Edit..."));

  // The button edits that file; "New Query..." makes another without applying.
  frame->AdvancedButton()->click();
  EXPECT_EQ(editor->Calls.last(), QStringLiteral("edit ") + file);
  EXPECT_EQ(applied.count(), 2);
  frame->NewQueryActionExecute();
  EXPECT_NE(frame->FilterFilename(), file);
  EXPECT_EQ(applied.count(), 2);

  // The menu follows the mode.
  const auto names = [&frame] {
    std::unique_ptr<QMenu> menu(frame->BuildPopupMenu());
    QStringList out;
    for (QAction *a : menu->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
  };
  EXPECT_EQ(names(), (QStringList{"SimpleModeAction", "-", "NewQueryAction", "EditQueryAction", "-"}));
  // "Standard..." goes back to simple mode and resets.
  frame->SimpleModeActionExecute();
  EXPECT_FALSE(frame->AdvancedMode());
  EXPECT_EQ(reset.count(), 1);
  EXPECT_TRUE(frame->GetSQLArgument(false).IsEmpty());
  EXPECT_EQ(frame->AdvancedButton()->text(), QStringLiteral("Advanced..."));
  EXPECT_EQ(names(), (QStringList{"AdvancedModeAction", "-"}));
}

TEST_P(LibraryFilterFrame, AStoredQueryIsEditedInPlaceAndAppliedOnlyWithACondition)
{
  auto frame = MakeFrame();
  QSignalSpy applied(frame.get(), &TFilterFrame::ApplyClicked);
  auto owned = std::make_shared<TFilterEditorRecorder>();
  TFilterEditorRecorder *editor = owned.get();
  frame->SetQueryEditor(owned);
  const QString stored = QStringLiteral("/templates/rated.xml");
  // Without a condition: advanced mode on the file, nothing applied, the placeholder shown.
  frame->LoadStoredQuery(stored);
  EXPECT_TRUE(frame->AdvancedMode());
  EXPECT_EQ(frame->FilterFilename(), stored);
  EXPECT_EQ(applied.count(), 0);
  EXPECT_EQ(frame->QueryMemo()->toPlainText(), TTavrinTranslationEngine::GetInstance().MiscString(186));
  // With one: applied, its text shown, its description the filter's.
  editor->Answer = TSQLCondition(QStringLiteral("(tblDetail.rating = ?)"), {255});
  frame->LoadStoredQuery(stored);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(frame->QueryMemo()->toPlainText(), QStringLiteral("Rating is 5 stars"));
  EXPECT_EQ(frame->GetFilterDescription(), QStringLiteral("Stored"));
  EXPECT_EQ(frame->GetSQLArgument(false).Values, editor->Answer.Values);
  // "Edit..." edits that very file.
  frame->AdvancedButton()->click();
  EXPECT_EQ(editor->Calls.last(), QStringLiteral("edit ") + stored);
}

// The menu lists the stored queries read in the background ("&" doubled so it stays a letter); a query stored
// after the frame was made is there once the read asked for by the menu has come in.
TEST_P(LibraryFilterFrame, TheMenuListsTheStoredQueriesReadInTheBackground)
{
  const QString folder = TTemplateParser::KindFolder(ttAdvancedQueries);
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("zz-menu-test.xml"));
  const auto remove = qScopeGuard([&file] { QFile::remove(file); });
  QFile::remove(file);
  auto frame = MakeFrame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StoredQueriesRead() > 0; }));
  const auto listed = [&frame, &file] {
    std::unique_ptr<QMenu> menu(frame->BuildPopupMenu());
    for (QAction *a : menu->actions())
      if (a->toolTip() == file)
        return a->text();
    return QString();
  };
  EXPECT_TRUE(listed().isEmpty());
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<?xml version="1.0"?><template id="#Tavrin2_advsearch" description="Rock &amp; Roll" version="1"/>)");
  out.close();
  const int before = frame->StoredQueriesRead();
  EXPECT_TRUE(listed().isEmpty()) << "the menu shows what was read before it opened";
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->StoredQueriesRead() > before; }));
  EXPECT_EQ(listed(), QStringLiteral("Rock && Roll"));
}

INSTANTIATE_TEST_SUITE_P(Engines, LibraryFilterFrame, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);

} // namespace
} // namespace tavrin::test
