// The report wizard's window as the user meets it offscreen: the data it opens on, a template chosen, its preview
// (no script of the page runs, a hostile title stays text), the saved report and the question when finishing
// unsaved.

#include "reports/wizard/MLWDialog.h"
#include "services/ReportTestLibrary.h"
#include "common/WebEngineSanitizerOptions.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "platform/webview/WebView.h"
#include "ui/forms/MessageBoxesTesting.h"
#include "viewkit/query/QueryBuilderFrame.h"
#include "viewkit/query/QueryEditorRows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebEngineScript>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// Fixture that opens the wizard on a test library with a cleared template folder, and answers its
// message boxes in code, so no test blocks on a modal box. Answer is read when a question is
// asked, so a test may change it between two steps. Messages keeps growing until a test clears it,
// so a count covers everything since then.
class ReportWizardTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The template folder and the two remembered paths lie outside the fixture and would carry
    // over from an earlier test. They decide which template is listed and selected, so they are
    // reset before a wizard is opened.
    Templates = Glo()->GetReportWizardTemplatesPath();
    QDir(Templates).removeRecursively();
    QDir().mkpath(Templates);
    Out = MakeTempDir(QStringLiteral("reportwizardout"));
    Glo()->Reg()->SetMLW_RecentTemplate(QString());
    Glo()->Reg()->SetMLW_RecentFilepath(QString());
    SetMessageInterceptor([this](const TMessageRequest &r) {
      Messages << r.Text;
      TMessageAnswer a;
      a.Result = Answer;
      return a;
    });
  }
  // The interceptor holds this fixture's address, so it must be gone before the fixture is
  // destroyed.
  void TearDown() override { SetMessageInterceptor({}); }

  // A wizard on the selected tracks (none: opened without a selection).
  std::unique_ptr<TMLWDialog> Open(const QList<int> &AIds, bool AForceDB = false, bool AForceFL = false)
  {
    // The order counts: the tracks go in first, then SelectionCopied() tells the wizard that the
    // selection is complete, and then it is shown. The wizard works on Data, which as a fixture
    // member outlives the pointer held in the test body.
    auto wizard = std::make_unique<TMLWDialog>(nullptr, Data, AForceDB, AForceFL);
    for (int id : AIds)
      if (!wizard->AddSelectedTrack(QStringLiteral("/music/t%1.mp3").arg(id), id))
        break;
    wizard->SelectionCopied();
    wizard->show();
    return wizard;
  }
  void Choose(TMLWResultPageFrame &APage, const QString &AName)
  {
    const auto found = APage.lbTemplates->findItems(AName, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << AName.toStdString();
    APage.lbTemplates->setCurrentItem(found.first());
  }
  // A file that can't be opened reads as a marker text, so a failed comparison tells a missing
  // file from an empty one.
  static QString Read(const QString &APath)
  {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
  }

  // Lib must stay declared before Data: Data is built on its connection, and members are destroyed
  // in reverse order.
  TReportTestLibrary Lib{TTestEngine::Sqlite};
  TMLWDataModule Data{Lib.Connection(), Lib.Type()};
  QString Templates, Out;
  QStringList Messages;
  int Answer = mrOk;
};

TEST_F(ReportWizardTest, PreviewsAnHtmlReportWithoutItsScriptsAndSavesIt)
{
  WriteReportTemplate(Templates, QStringLiteral("list.html"),
                      QStringLiteral("<html><head><title>report</title></head><body>"
                                     "<script>document.title = 'ran';</script>"
                                     "<!-- {repeat_begin(t)} --><p>{title}</p><!-- {repeat_end} --></body></html>"));
  // A template of the other type, which the HTML list must leave out: the count below is 1, not 2.
  WriteReportTemplate(Templates, QStringLiteral("other.txt"), QStringLiteral("x"));
  auto wizard = Open({1, 2}, false, true);
  TMLWResultPageFrame &page = *wizard->ResultPage();
  EXPECT_TRUE(wizard->IsActiveStep(page.objectName()));
  EXPECT_EQ(page.lbTemplates->count(), 1);
  EXPECT_EQ(page.SelectedTemplate(), Templates + QStringLiteral("list.html"));
  // The preview is a page of its own in the temporary folder; it loads with the script left unrun.
  QSignalSpy loaded(page.ResultWebBrowser->EngineView(), &QWebEngineView::loadFinished);
  // The spy is set up before the click, so a load that finishes quickly is still recorded.
  page.PreviewButton->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.ResultWebBrowser->EngineView()->url().fileName().startsWith("mlw_"); }, 20000));
  // wait() returns true for a signal emitted after it begins. The second half accepts a load that
  // had already finished while the address was being polled.
  ASSERT_TRUE(loaded.wait(20000) || !loaded.isEmpty());
  EXPECT_EQ(page.ResultWebBrowser->EngineView()->page()->title(), QStringLiteral("report"));
  // The hostile title is text in the page, no element: only the template's own script is there.
  QVariant shown;
  // The result comes back later through the callback, so it is polled for below. The application
  // world keeps this query apart from the page's own scripts.
  page.ResultWebBrowser->EngineView()->page()->runJavaScript(
      QStringLiteral("document.querySelectorAll('script').length + '|' + document.body.innerText"),
      QWebEngineScript::ApplicationWorld, [&](const QVariant &v) { shown = v; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isValid(); }, 20000));
  // One script element, then the two paragraphs with a blank line between them. Track 2 comes
  // before track 1, so the report doesn't follow the order in which the tracks were added.
  EXPECT_EQ(shown.toString(), QStringLiteral("1|Tom & Jerry\n\n<script>alert(1)</script>"));
  const QString preview = page.ResultWebBrowser->EngineView()->url().toLocalFile();
  const QString html = Read(preview);
  EXPECT_TRUE(html.contains(QStringLiteral("<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<p>Tom &amp; Jerry</p>")));
  // A preview writes a file too, but it must not count as a saved report, or finishing would skip
  // its question.
  EXPECT_FALSE(page.SavedReport());

  // Save: the name asked for, the report written there, the choices kept for next time.
  const QString target = Out + QStringLiteral("/out.html");
  page.AskFileName = [&](const QString &, const QString &, const QString &) { return target; };
  page.SaveButton->click();
  EXPECT_TRUE(page.SavedReport());
  EXPECT_TRUE(Read(target).contains(QStringLiteral("<p>Tom &amp; Jerry</p>")));
  EXPECT_EQ(Glo()->Reg()->MLW_RecentFilepath(), target);
  EXPECT_EQ(Glo()->Reg()->MLW_RecentTemplate(), Templates + QStringLiteral("list.html"));
  // Saving over it asks first; No writes nothing.
  QFile::remove(target);
  // The helper serves here to put a file with known content at the target, so that an overwrite
  // would show.
  WriteReportTemplate(Out, QStringLiteral("out.html"), QStringLiteral("kept"));
  Answer = mrNo;
  EXPECT_FALSE(page.Save());
  EXPECT_TRUE(page.OperationCancelled());
  EXPECT_EQ(Read(target), QStringLiteral("kept"));
  // Nothing has been cleared since the start, so this also proves that opening, previewing and the
  // first save to a new name asked nothing.
  EXPECT_EQ(Messages.size(), 1);
  // Finished after a save: no question; the previews go with the window.
  Messages.clear();
  // The refused overwrite doesn't undo the earlier save: the wizard still counts the report as
  // saved.
  wizard->FinishWizard();
  EXPECT_TRUE(wizard->Processed());
  EXPECT_TRUE(Messages.isEmpty());
  // Finishing leaves the preview file in place; destroying the wizard is what removes it.
  EXPECT_TRUE(QFile::exists(preview));
  wizard.reset();
  EXPECT_FALSE(QFile::exists(preview));
}

TEST_F(ReportWizardTest, ATextReportTakesItsTemplatesExtensionAndShowsInTheTextView)
{
  WriteReportTemplate(Templates, QStringLiteral("list.TXT"),
                      QStringLiteral("<!-- {repeat_begin(t)} -->[{title}]<!-- {repeat_end} -->"));
  WriteReportTemplate(Templates, QStringLiteral("b.csv"), QStringLiteral("x"));
  // Set before the wizard opens. Without a remembered template the other tests start on the HTML
  // type.
  Glo()->Reg()->SetMLW_RecentTemplate(Templates + QStringLiteral("list.TXT"));
  auto wizard = Open({2, 7}, false, true);
  TMLWResultPageFrame &page = *wizard->ResultPage();
  // The recent template decides the type and is selected.
  EXPECT_TRUE(page.rdTypeText->isChecked());
  // Both .TXT and .csv count as text, whatever the case of the letters. The remembered list.TXT is
  // current although b.csv sorts before it.
  EXPECT_EQ(page.lbTemplates->count(), 2);
  EXPECT_EQ(page.lbTemplates->currentItem()->text(), QStringLiteral("list.TXT"));
  page.DestinationDirectoryEdit->setText(Out + QStringLiteral("/out.html"));
  QString started;
  // Returns the suggested name unchanged and records it, so the test sees what the file dialog
  // would start with: out.html has become out.TXT, in the template's own spelling.
  page.AskFileName = [&](const QString &, const QString &AStart, const QString &) {
    started = AStart;
    return AStart;
  };
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(started, Out + QStringLiteral("/out.TXT"));
  EXPECT_EQ(page.DestinationDirectoryEdit->text(), Out + QStringLiteral("/out.TXT"));
  EXPECT_FALSE(QFile::exists(Out + QStringLiteral("/out.html")));
  EXPECT_EQ(Read(Out + QStringLiteral("/out.TXT")), QStringLiteral("[Mix][Tom & Jerry]"));
  EXPECT_EQ(page.ResultArea->currentWidget(), page.ResultMemo);
  EXPECT_EQ(page.ResultMemo->toPlainText(), QStringLiteral("[Mix][Tom & Jerry]"));
  // Clicking a type lists its templates, the first selected.
  page.rdTypeHTML->click();
  // The folder holds no HTML template in this test, so the list is empty and has no current item.
  EXPECT_EQ(page.lbTemplates->count(), 0);
  page.rdTypeText->click();
  EXPECT_EQ(page.lbTemplates->currentItem()->text(), QStringLiteral("b.csv"));
  // A cancelled name saves nothing and keeps the wizard open at its finish.
  page.AskFileName = [](const QString &, const QString &, const QString &) { return QString(); };
  Answer = mrYes;
  wizard->FinishWizard();
  EXPECT_EQ(Messages.size(), 0); // saved once already: no question
}

TEST_F(ReportWizardTest, FinishingUnsavedAsksAndCancelStays)
{
  WriteReportTemplate(Templates, QStringLiteral("a.html"), QStringLiteral("<p>x</p>"));
  // Cancel stays open. Yes with no file name also stays open, since nothing was saved. Yes with a
  // name saves and closes, and No closes without a file.
  const struct
  {
    int Answer;
    bool NameGiven, Processed;
  } cases[] = {{mrCancel, true, false}, {mrYes, false, false}, {mrYes, true, true}, {mrNo, true, true}};
  for (const auto &c : cases) {
    auto wizard = Open({1}, false, true);
    TMLWResultPageFrame &page = *wizard->ResultPage();
    // Both Yes cases share one target. The one without a name must run first, because it expects
    // no file there and the other leaves one behind.
    const QString target = Out + QStringLiteral("/a%1.html").arg(c.Answer);
    page.AskFileName = [&](const QString &, const QString &, const QString &) {
      return c.NameGiven ? target : QString();
    };
    Messages.clear();
    Answer = c.Answer;
    wizard->FinishWizard();
    // Comparing the whole list also proves that the question comes once and that saving to a new
    // name adds no second one.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("You haven't saved your report, do you want to do it now?")});
    EXPECT_EQ(wizard->Processed(), c.Processed) << c.Answer << c.NameGiven;
    EXPECT_EQ(QFile::exists(target), c.Answer == mrYes && c.NameGiven) << c.Answer;
  }
}

TEST_F(ReportWizardTest, TheSelectionStopsAtItsLimitAndTheDataFollowsTheRows)
{
  QList<int> ids;
  // More tracks than the limit admits. Open() stops at the first one refused, hence a single
  // message below rather than one for each surplus track.
  for (int i = 0; i < 6000; ++i)
    ids << i + 1;
  auto wizard = Open(ids);
  EXPECT_EQ(Messages.size(), 1);
  TMLWChooseDataPageFrame &choose = *wizard->ChoosePage();
  EXPECT_EQ(choose.VST->topLevelItemCount(), kReportSelectionLimit);
  EXPECT_EQ(wizard->CopiedTrackCount(), kReportSelectionLimit);
  EXPECT_TRUE(wizard->IsActiveStep(choose.objectName()));
  EXPECT_TRUE(choose.rdSelection->isChecked());
  EXPECT_EQ(wizard->GetWhereClause(), SelectionCondition(choose.Ids()));
  // With the selection as data the search page, step 1, is skipped and step 2 follows. Once the
  // rows are gone the next step is 1.
  EXPECT_EQ(choose.GetNextStep(), 2);
  // Remove is there while rows are selected; removing every row turns to the library.
  EXPECT_FALSE(choose.RemoveButton->isEnabled());
  choose.VST->selectAll();
  EXPECT_TRUE(choose.RemoveButton->isEnabled());
  choose.RemoveButton->click();
  EXPECT_EQ(choose.VST->topLevelItemCount(), 0);
  EXPECT_TRUE(choose.rdDatabase->isChecked());
  EXPECT_FALSE(choose.rdSelection->isEnabled());
  EXPECT_FALSE(choose.RemoveButton->isEnabled());
  EXPECT_EQ(choose.GetNextStep(), 1);
  EXPECT_TRUE(wizard->GetIsDatabaseData());
  EXPECT_TRUE(wizard->GetWhereClause().IsEmpty()); // an empty search: the whole library
}

TEST_F(ReportWizardTest, ALibrarySearchIsKeptAcrossThePagesAndSelectsTheReportsTracks)
{
  WriteReportTemplate(Templates, QStringLiteral("n.txt"),
                      QStringLiteral("<!-- {repeat_begin(t)} -->[{title}]<!-- {repeat_end} --><!-- {nosuchcommand} -->"));
  const QString query = Out + QStringLiteral("/played.xml");
  WriteReportTemplate(Out, QStringLiteral("played.xml"),
                      QStringLiteral("<?xml version=\"1.0\"?><template id=\"#Tavrin2_dbq\" description=\"p\" "
                                     "version=\"1\"><helptext content=\"\"/><combine value=\"0\"/><subtracks "
                                     "value=\"0\"/><fields><field type=\"2\" name=\"tblDetail.PlayCounter\" "
                                     "argument=\"1\" value1=\"0\" value2=\"0\" operator=\"AND\"/></fields></template>"));
  // The search: the tracks never played.
  Lib.Connection().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 3"));
  // Every track was set to 3 just before, so the search finds tracks 2 and 7, whose titles the
  // report must show.
  Lib.Connection().Execute(QStringLiteral("UPDATE tblDetail SET PlayCounter = 0 WHERE Detail_ID IN (2, 7)"));
  auto wizard = Open({});
  TQueryBuilderFrame &frame = *wizard->QueryPage()->Frame();
  EXPECT_EQ(wizard->FrameIndex(), 1);
  // Without a selection there is no page to go back to from the search.
  EXPECT_EQ(wizard->QueryPage()->GetPreviousStep(), kNoStep);
  ASSERT_TRUE(frame.LoadQuery(query));
  const TSQLCondition search = frame.SQL();
  ASSERT_FALSE(search.IsEmpty());
  // The wizard puts WHERE before the frame's condition and passes the bound values on unchanged.
  EXPECT_EQ(wizard->GetWhereClause(), TSQLCondition(QStringLiteral("WHERE ") + search.SQL, search.Values));
  // Leaving by Next keeps the search; coming back shows it again, whatever was done to the rows meanwhile.
  wizard->Next();
  EXPECT_EQ(wizard->FrameIndex(), 2);
  const int rows = frame.Rows().Count();
  // Spoils the search after it was kept, so an equal row count and condition after Back() prove
  // that the kept copy was restored.
  frame.Rows().AddRow(-1);
  wizard->Back();
  EXPECT_EQ(wizard->FrameIndex(), 1);
  EXPECT_EQ(frame.Rows().Count(), rows);
  EXPECT_EQ(frame.SQL(), search);
  wizard->Next();
  TMLWResultPageFrame &page = *wizard->ResultPage();
  // The template is a text one, so the type must be switched before the list offers it. The text
  // preview is there as soon as the click returns, with no load to wait for.
  page.rdTypeText->click();
  page.PreviewButton->click();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  // Compares just the start, as the template goes on after its loop with the unknown command.
  EXPECT_TRUE(page.ResultMemo->toPlainText().startsWith(QStringLiteral("[Mix][Tom & Jerry]")))
      << page.ResultMemo->toPlainText().toStdString();
  // The template's own faults are listed under the preview.
  EXPECT_FALSE(page.ErrorsLabel->isHidden());
  EXPECT_TRUE(page.ErrorsLabel->text().contains(QStringLiteral("nosuchcommand")))
      << page.ErrorsLabel->text().toStdString();
}

TEST_F(ReportWizardTest, StartsWhereTheCommandAndTheSelectionSay)
{
  const struct
  {
    bool HasSelection, ForceDB, ForceFL;
    int Step;
  } cases[] = {{false, false, false, 1}, {true, true, false, 1}, {true, false, true, 2}, {true, false, false, 0},
               {false, false, true, 1}};
  // Step 0 is the chosen tracks, 1 the search, 2 the result. Forcing the result page without a
  // selection still starts at the search, as the last case shows. The way back from the search
  // depends on the selection alone, not on the starting step.
  for (const auto &c : cases) {
    auto wizard = Open(c.HasSelection ? QList<int>{1, 2} : QList<int>{}, c.ForceDB, c.ForceFL);
    EXPECT_EQ(wizard->FrameIndex(), c.Step) << c.HasSelection << c.ForceDB << c.ForceFL;
    EXPECT_EQ(wizard->QueryPage()->GetPreviousStep(), c.HasSelection ? 0 : kNoStep);
    EXPECT_EQ(wizard->GetIsDatabaseData(), !c.HasSelection || c.ForceDB);
  }
}

} // namespace
} // namespace tavrin::test
