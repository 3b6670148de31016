// The windows of adding files: the folder tree's check rules and the folders it hands back, the progress window
// and the failure list.

#include "shell/library/AddFilesFailureForm.h"
#include "common/TestSupport.h"
#include "shell/library/AddToDBProgressForm.h"
#include "shell/library/CheckableFolderModel.h"
#include "shell/library/SyncProgressForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "database/cache/MusicExplorerCache.h"
#include "database/explorer/CustomBrowserViewHelper.h"
#include "libraryupdate/ManagementDataModule.h"

#include "ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <vector>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// root/a/{a1,a2}, root/b, root/.hidden
QString MakeTree()
{
  // The folders are made in a fresh temporary directory, so the root differs from run to run and
  // Describe has to replace it.
  const QString root = MakeTempDir(QStringLiteral("tree"));
  for (const char *d : {"a/a1", "a/a2", "b", ".hidden"})
    EXPECT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(d)));
  return root;
}

// Writes the folders as one line with the root shortened to R, for example "R/a R/a/a2+": a for
// its own files only, a2 with everything below. The order of the list is kept and therefore
// tested.
QString Describe(const QList<TCheckableFolderModel::TCheckedFolder> &AFolders, const QString &ARoot)
{
  QStringList out;
  for (const auto &f : AFolders)
    out << QString(f.Path).replace(ARoot, QStringLiteral("R")) + (f.Recursive ? QStringLiteral("+") : QString());
  return out.join(QLatin1Char(' '));
}

} // namespace

// Each row applies its steps in order to a new model, then compares some states and the folders to
// add. A fully checked folder stands for all below it, a mixed one only for its own files.
TEST(CheckableFolderModelTest, CheckRulesAndTheFoldersToAdd)
{
  const QString root = MakeTree();
  struct Row
  {
    const char *Name;
    std::vector<std::pair<const char *, Qt::CheckState>> Steps; // relative to the root ("" is the root)
    std::map<const char *, Qt::CheckState> States;
    const char *Result; // "R/x+" recursive, "R/x" own files only
  };
  const Qt::CheckState C = Qt::Checked, U = Qt::Unchecked, M = Qt::PartiallyChecked;
  // In "mixed walks up" the root is checked and a1 unchecked. That makes a mixed and, through it,
  // the root; both are listed without +, while a2 and b stay whole: "R R/a R/a/a2+ R/b+". Checking
  // both subfolders of an unchecked a does not check a, since its own files were never asked for.
  const std::vector<Row> rows = {
      {"subfolder of an unchecked folder", {{"a/a1", C}}, {{"a", U}, {"a/a1", C}, {"a/a2", U}}, "R/a/a1+"},
      {"subfolder unchecked in a checked folder",
       {{"a", C}, {"a/a1", U}},
       {{"a", M}, {"a/a1", U}, {"a/a2", C}},
       "R/a R/a/a2+"},
      {"the last subfolder checked again", {{"a", C}, {"a/a1", U}, {"a/a1", C}}, {{"a", C}, {"a/a1", C}}, "R/a+"},
      {"all subfolders of an unchecked folder", {{"a/a1", C}, {"a/a2", C}}, {{"a", U}}, "R/a/a1+ R/a/a2+"},
      {"mixed walks up", {{"", C}, {"a/a1", U}}, {{"", M}, {"a", M}, {"b", C}, {"a/a2", C}}, "R R/a R/a/a2+ R/b+"},
      {"hidden folders do not count", {{"", C}, {"b", U}, {"b", C}}, {{"", C}, {"a/a1", C}}, "R+"},
      {"unchecking a folder unchecks all below", {{"a", C}, {"a/a1", U}, {"a", U}}, {{"a", U}, {"a/a2", U}}, ""},
      {"a folder not loaded yet takes its parent's state", {{"a", C}}, {{"a/a1", C}, {"a/a2", C}}, "R/a+"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TCheckableFolderModel model;
    // An empty name means the root itself and is returned without a trailing slash.
    auto path = [&](const char *rel) { return *rel ? root + QLatin1Char('/') + QLatin1String(rel) : root; };
    for (const auto &[rel, state] : row.Steps)
      model.SetCheckState(path(rel), state);
    for (const auto &[rel, state] : row.States)
      EXPECT_EQ(model.CheckState(path(rel)), state) << rel;
    EXPECT_EQ(Describe(model.TopCheckedFolders(), root).toStdString(), row.Result);
  }
}

// Goes through setData and data with the check role, the way a view does when the user clicks a
// box, instead of SetCheckState.
TEST(CheckableFolderModelTest, TheViewTogglesThroughTheModel)
{
  const QString root = MakeTree();
  TCheckableFolderModel model;
  int changes = 0;
  model.OnChecksChanged = [&] { ++changes; };
  const QModelIndex a = model.IndexOfPath(root + QStringLiteral("/a"));
  ASSERT_TRUE(a.isValid());
  EXPECT_TRUE(model.flags(a) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.setData(a, int(Qt::Checked), Qt::CheckStateRole));
  EXPECT_EQ(model.data(a, Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // Checking a through its index reaches the subfolder a2 as well.
  EXPECT_EQ(model.CheckState(root + QStringLiteral("/a/a2/")), Qt::Checked) << "a trailing / names the same folder";
  // One toggle reports one change, although the subfolders changed state with it.
  EXPECT_EQ(changes, 1);
}

namespace {

// The check on one action text makes a failed load show up here, before windows are built with
// empty labels.
void LoadNativeWindowTexts()
{
  Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  ASSERT_FALSE(TTavrinTranslationEngine::GetInstance().ActionDMString(5).isEmpty());
}

} // namespace

namespace {

// The texts are loaded before a test creates its window, so the labels can be read as the user
// sees them.
class AddFilesProgressTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    LoadNativeWindowTexts();
  }
};

} // namespace

// The library jobs' progress windows read as written: no word twice in a row, no run-together "dialogbox".
TEST_F(AddFilesProgressTest, TheProgressWindowsTextsReadCleanly)
{
  std::vector<std::unique_ptr<QWidget>> forms;
  forms.push_back(std::make_unique<TAddToDBProgressForm>());
  forms.push_back(std::make_unique<TSyncProgressForm>());
  for (const auto &form : forms) {
    SCOPED_TRACE(form->objectName().toStdString());
    QStringList texts;
    // findChildren searches all levels, so labels inside nested panels are read too.
    for (const QLabel *l : form->findChildren<QLabel *>())
      texts << l->text();
    // Makes sure there is something to check: with no texts loaded, the loop below would pass on
    // empty labels.
    ASSERT_FALSE(texts.filter(QStringLiteral("hide this")).isEmpty()) << texts.join(u'|').toStdString();
    for (const QString &t : texts) {
      EXPECT_EQ(RepeatedWord(t), QString()) << t.toStdString();
      EXPECT_FALSE(t.contains(QStringLiteral("dialogbox"))) << t.toStdString();
    }
  }
}

TEST_F(AddFilesProgressTest, ProgressWindowBarsButtonsAndHide)
{
  // Created with new and without an owner, because the window deletes itself when closed; the
  // QPointer shows when that has happened.
  QPointer<TAddToDBProgressForm> form = new TAddToDBProgressForm();
  form->show();
  // The second number becomes the maximum of the one bar, the first the value of the total bar.
  form->SetParams(3, 10);
  EXPECT_EQ(form->ProgressBar()->maximum(), 10);
  EXPECT_EQ(form->TotalProgressBar()->value(), 3);
  EXPECT_TRUE(form->CurrentStatusDynamicLabel()->text().isEmpty());
  int cancels = 0;
  form->SetOnCancel([&] { ++cancels; });
  form->CancelButton()->click();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(form->isVisible()) << "Cancel only asks the job";

  // With a maximum of -1 there is no progress to show, and the bar and both buttons disappear.
  form->SetParams(0, -1);
  EXPECT_FALSE(form->ProgressBar()->isVisible());
  EXPECT_FALSE(form->CancelButton()->isVisible());
  EXPECT_FALSE(form->CloseButton()->isVisible());

  // "Hide" empties the music explorer cache, which then reads the files added meanwhile.
  TTavrinDataModule dm;
  ASSERT_TRUE(dm.ConnectDBE(QString()));
  // The context holds a bare pointer to the connection, so the data module is declared first and
  // outlives it.
  TExplorerContext context;
  context.Connection = &dm.DBEConnection();
  TMusicExplorerCache &explorer = TMusicExplorerCache::GetInstance();
  explorer.EnsureCache(mltPath, context);
  // The cache must really be filled beforehand, or finding it empty after the click would prove
  // nothing.
  ASSERT_TRUE(explorer.IsCached(mltPath));
  // Set by hand, since no job runs here; the click has to clear it.
  TTavrinSession::GetInstance()->SetAddToDBProgressActive(true);
  form->CloseButton()->click();
  EXPECT_FALSE(TTavrinSession::GetInstance()->AddToDBProgressActive());
  EXPECT_FALSE(explorer.IsCached(mltPath));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form) << "closing frees the window";
}

// Both ways a user could close the window are ignored, close() and reject(), the latter being what
// Escape calls. Only CloseFromJob ends it, and it frees the window as well.
TEST_F(AddFilesProgressTest, AnUncloseableWindowClosesOnlyFromTheJob)
{
  QPointer<TAddToDBProgressForm> form = new TAddToDBProgressForm();
  form->SetUncloseable();
  form->show();
  EXPECT_FALSE(form->CancelButton()->isVisible());
  EXPECT_FALSE(form->CloseButton()->isVisible());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
  form->close();
  form->reject();
  EXPECT_TRUE(form->isVisible());
  form->CloseFromJob();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form);
}

// A long path with its reason at the end is seen whole, without scrolling: the window is as wide as it needs.
TEST_F(AddFilesProgressTest, FailureWindowShowsTheWholeReasonOfALongLine)
{
  const QString file = MakeTempDir() + QStringLiteral("/add-fail-long.txt");
  const QString line = QStringLiteral("/home/user/Music/Aurora Lines/Northern Static/14 A Rather Long Title.flac - "
                                      "Cannot create file (Front.jpg)");
  WriteAll(file, line.toUtf8() + '\n');
  QPointer<TAddFilesFailureForm> form = TAddFilesFailureForm::ShowFailureForm(file);
  ASSERT_TRUE(form);
  // Longer than the window's first width, shorter than the screen.
  const int needs = form->Memo()->fontMetrics().horizontalAdvance(line);
  // These two limits keep the test meaningful: a line of 560 pixels or less would fit without any
  // widening, and one nearly as wide as the screen could not be shown whole.
  ASSERT_GT(needs, 560);
  ASSERT_LT(needs, form->screen()->availableGeometry().width() - 100);
  // The scroll bar's range is known only once the window has been shown and laid out, hence the
  // wait and the pass through pending events.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QApplication::processEvents();
  // A maximum of 0 means there is nothing to scroll to, so the line fits in the viewport.
  EXPECT_EQ(form->Memo()->horizontalScrollBar()->maximum(), 0)
      << "the line needs " << form->Memo()->fontMetrics().horizontalAdvance(line) << " of "
      << form->Memo()->viewport()->width();
  form->OKButton()->click();
}

TEST_F(AddFilesProgressTest, FailureWindowListsTheFileAsWritten)
{
  const QString file = MakeTempDir() + QStringLiteral("/add-fail-x.txt");
  // The two escaped bytes are one letter in UTF-8. Reading the file in another encoding would turn
  // them into two characters and fail the comparison below.
  const QByteArray lines = "Unable to load /m/a.mp3 - garbage\n/m/Bj\xC3\xB6rk/b.flac - gone\n";
  WriteAll(file, lines);
  QPointer<TAddFilesFailureForm> form = TAddFilesFailureForm::ShowFailureForm(file);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isModal());
  // The text is compared with the whole file, including the line break at its end.
  EXPECT_EQ(form->Memo()->toPlainText(), QString::fromUtf8(lines));
  EXPECT_TRUE(form->Memo()->isReadOnly());
  // Without wrapping, each failure stays on one line, as in the file.
  EXPECT_EQ(form->Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
  // The header says what the list is rather than the title a third time.
  EXPECT_NE(form->HeaderInfoLabel()->text(), form->windowTitle());
  EXPECT_FALSE(form->HeaderInfoLabel()->text().isEmpty());
  // OK closes the window, and the deferred delete sent next frees it.
  form->OKButton()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form);
}
