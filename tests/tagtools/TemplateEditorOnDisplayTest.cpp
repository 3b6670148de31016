// "Edit Template" on a virtual X display of 1024x768, worked with the mouse: each row clicked is the row the
// toolbar's commands act on, click after click. The window is this test program itself, run again with the child
// test's filter; it tells where its rows are and, after each click, the selected row and the commands' states.

#include "../ui/ProgramOnDisplay.h"

#include "../ui/FreshSettings.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "services/RenameTestSupport.h"
#include "tagtools/rename/ui/FRWEditTemplateForm.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Two tests work as a pair across two processes. The display test starts this same executable with
// this environment variable set to a report path. The child test then opens the editor and writes
// tab-separated lines to the report: one "row" line per tree row, then "ready", then a "state"
// line after each click. The display test waits for "ready" before it reads the rows, so the rows
// have to be written first. Without the variable the child skips itself.
const char *const kTemplateEditorReport = "TAVRIN_TEMPLATE_EDITOR_REPORT";

TEST(TemplateEditorOnDisplayChild, ShowsTheWindow)
{
  test::TChildReport out(kTemplateEditorReport);
  if (!out.Asked())
    GTEST_SKIP() << "run by TemplateEditorOnDisplay";
  ASSERT_TRUE(out.IsOpen());
  test::UseFreshSettings();
  test::TestTranslation();
  TFRW_TemplateHandling t;
  t.Template().TemplateName = QStringLiteral("Clicked Rows");
  t.Template().DirFields[0].Field[0] = test::RenameField("Artist");
  t.Template().DirFields[1].Field[0] = test::RenameField("Album");
  t.Template().FileFields.Field[0] = test::RenameField("Title");
  t.Template().RenameMode = rmRenameAndMove;
  t.SaveTemplate(QStringLiteral("Clicked Rows"));
  bool done = false;
  QPointer<TFRWEditTemplateForm> form = TFRWEditTemplateForm::EditFRWTemplate(
      nullptr, Glo()->GetFileRenameWizardTemplatePath() + QStringLiteral("Clicked Rows.xml"), rmNoChange,
      [&](bool, const QString &) { done = true; });
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  TFileRenameWizardCustomFolderFrame *frame = form->Frame();
  QTreeView *tree = frame->VST();
  const auto state = [&] {
    // Selected row first, then one digit per command: the album folder, which can't move down,
    // gives "state", 1 and 1110.
    out.Say(QStringLiteral("state\t%1\t%2%3%4%5")
                .arg(frame->SelectedRow())
                .arg(int(frame->EditAction()->isEnabled()))
                .arg(int(frame->RemoveFolderAction()->isEnabled()))
                .arg(int(frame->MoveUpAction()->isEnabled()))
                .arg(int(frame->MoveDownAction()->isEnabled())));
  };
  QModelIndex index = tree->model()->index(0, 0);
  // The rows form a chain, each the first child of the one before: artist folder 0, album folder
  // 1, file row 2. The file row has no child, so the index turns invalid and the loop ends.
  for (int row = 0; index.isValid(); ++row, index = tree->model()->index(0, 0, index)) {
    const QPoint at = tree->viewport()->mapToGlobal(tree->visualRect(index).center());
    out.Say(QStringLiteral("row\t%1\t%2\t%3").arg(row).arg(at.x()).arg(at.y()));
  }
  // Reported once the click has been handled, press and release.
  struct TClickWatch : QObject
  {
    std::function<void()> Report;
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
      // The filter sees the release before the tree does. The queued call runs once control is
      // back in the event loop, when selection and commands have settled.
      if (AEvent->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
      return false;
    }
  } watch;
  watch.Report = state;
  tree->viewport()->installEventFilter(&watch);
  out.Say(QStringLiteral("ready"));
  // Keeps events running while the other process clicks, until the form answers or is deleted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done || !form; }, 120000));
}

class TemplateEditorOnDisplay : public test::TProgramOnDisplay
{
protected:
  void SetUp() override { SetUpDisplay(QStringLiteral("1024x768x24"), QStringLiteral("templateeditor")); }
};

TEST_F(TemplateEditorOnDisplay, TheCommandsFollowEachRowClicked)
{
  qputenv(kTemplateEditorReport, FReport.toLocal8Bit());
  // The filter keeps the second process from running the display test and starting yet another
  // one.
  StartProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TemplateEditorOnDisplayChild.ShowsTheWindow")});
  // Later tests in this process must not take themselves for the child.
  qunsetenv(kTemplateEditorReport);
  ASSERT_TRUE(WaitForLine([](const QString &l) { return l == QLatin1String("ready"); }, 0, 90000));
  QMap<int, QPoint> rows;
  for (const QString &l : Lines())
    if (l.startsWith(QLatin1String("row\t"))) {
      const QStringList f = l.split(QLatin1Char('\t'));
      rows.insert(f[1].toInt(), QPoint(f[2].toInt(), f[3].toInt()));
    }
  ASSERT_EQ(rows.size(), 3);
  // Edit, Remove Folder, Move Up, Move Down by the row clicked.
  struct TClick
  {
    const char *Name;
    int Row;
    const char *States;
  };
  for (const TClick &c : {TClick{"the album folder", 1, "1110"}, TClick{"the file row", 2, "1010"},
                          TClick{"the artist folder", 0, "1101"}, TClick{"the album again", 1, "1110"}}) {
    SCOPED_TRACE(c.Name);
    // Counted before the click, so a state line from an earlier click can't satisfy the wait; the
    // last case expects the same line as the first.
    const qsizetype from = Lines().size();
    ASSERT_TRUE(ClickAt(rows.value(c.Row)));
    QString state;
    ASSERT_TRUE(WaitForLine([](const QString &l) { return l.startsWith(QLatin1String("state\t")); }, from, 10000, &state));
    EXPECT_EQ(state, QStringLiteral("state\t%1\t%2").arg(c.Row).arg(QLatin1String(c.States)));
  }
  ASSERT_TRUE(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
}

} // namespace
} // namespace tavrin
