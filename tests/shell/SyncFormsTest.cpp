// The "Update Library" dialog and the synchronisation progress window, offscreen, over a file database.
#include "shell/library/SyncProgressForm.h"
#include "shell/library/SynchronizeFilesForm.h"

#include "ShellFixture.h"
#include "database/DatabaseSchema.h"
#include "platform/ado/AdoConnection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Gives the dialog a small library in a database file of its own and records what it reports on
// closing. Open starts a dialog and returns at once; the answer reaches FDone, FOk and FResult
// through the callback when a button is clicked.
class SyncForms : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    TAdoConnectParams p;
    p.File = FDir + QStringLiteral("/collection.db");
    FCon = std::make_unique<TAdoConnection>(p);
    schema::CreateSchema(*FCon, dtAccess, schema::kCurrentMinor);
    FCon->Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Library')"));
    for (int volume : {1, 2, 3})
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (?, 1, 'V')"),
                    {volume});
    // The second root lies inside the first, so the folder Jazz can be reached both as a child of
    // /m and as a root of its own.
    for (const auto &[path, volume] : {std::pair{"/m/", 1}, std::pair{"/m/Jazz/", 2}, std::pair{"/n/", 3}})
      FCon->Execute(QStringLiteral("INSERT INTO tblVolumePaths (Volume_ID, Path) VALUES (?, ?)"),
                    {volume, QString::fromLatin1(path)});
    // The tree is built from these track paths. /m/Rock holds no track itself and exists through A
    // and B; /m2/x shares the letters of /m but lies under none of the roots. The tracks belong to
    // volume 1, whichever root covers them.
    for (const char *path : {"/m/Rock/A", "/m/Rock/B", "/m/Pop", "/m", "/m2/x", "/n", "/m/Jazz/Cool"})
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, volume_id) VALUES (?, 't.mp3', 1)"),
                    {QString::fromLatin1(path)});
  }
  void TearDown() override
  {
    FCon.reset();
    ShellTest::TearDown();
  }
  TSynchronizeFilesForm *Open(const TFileVolumeList &APreset = {})
  {
    // Clears the last answer, so that a true FDone belongs to the dialog opened here.
    FDone = false;
    FResult.Clear();
    return TSynchronizeFilesForm::SynchronizeFiles(nullptr, *FCon, *Glo()->Reg(), APreset, false, false,
                                                   [this](bool AOk, const TFileVolumeList &AResult) {
                                                     FDone = true;
                                                     FOk = AOk;
                                                     // Copied into the fixture, so Chosen can read the
                                                     // folders after the dialog has gone.
                                                     FResult.CopyFrom(AResult);
                                                   });
  }
  static QTreeWidgetItem *Root(TSynchronizeFilesForm *AForm, const char *AText)
  {
    // Without the recursive flag findItems looks at the top level alone, so "/m/Jazz" finds the
    // root and not the child named Jazz. The result is null when no root has that text.
    const QList<QTreeWidgetItem *> found = AForm->VST()->findItems(QString::fromLatin1(AText), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  QStringList Chosen() const
  {
    QStringList out;
    // Each entry reads "<folder> <volume>", for example "/m/Pop 1", in the order the dialog gives
    // them.
    for (int i = 0; i < FResult.Count(); ++i)
      out << QStringLiteral("%1 %2").arg(FResult.GetItem(i).Filename()).arg(FResult.GetItem(i).VolumeID());
    return out;
  }

  std::unique_ptr<TAdoConnection> FCon;
  // Open resets FDone but not FOk, so FOk has a meaning once FDone is true.
  bool FDone = false, FOk = false;
  TFileVolumeList FResult;
};

TEST_F(SyncForms, TheFolderTreeLoadsEachLevelWhenOpenedAndGivesTheTopMostCheckedFolders)
{
  // A QPointer turns null by itself if the dialog is deleted once it has closed.
  QPointer<TSynchronizeFilesForm> form = Open();
  ASSERT_EQ(form->VST()->topLevelItemCount(), 3);
  QTreeWidgetItem *m = Root(form, "/m");
  QTreeWidgetItem *n = Root(form, "/n");
  ASSERT_TRUE(m && n);
  EXPECT_EQ(m->childCount(), 0) << "nothing is loaded before the first expansion";
  m->setExpanded(true);
  QStringList children;
  for (int i = 0; i < m->childCount(); ++i)
    children << m->child(i)->text(0);
  // The children are sorted by name, though Rock was inserted first. Rock appears once for its two
  // subfolders, and /m2 is not taken for something below /m.
  EXPECT_EQ(children, (QStringList{QStringLiteral("Jazz"), QStringLiteral("Pop"), QStringLiteral("Rock")}));
  n->setExpanded(true);
  EXPECT_EQ(n->childCount(), 0) << "tracks only directly in the folder";

  // Checking a folder checks what is below it; one child unchecked leaves the parent mixed.
  m->setCheckState(0, Qt::Checked);
  // Index 2 is Rock in the sorted order Jazz, Pop, Rock.
  QTreeWidgetItem *rock = m->child(2);
  EXPECT_EQ(rock->checkState(0), Qt::Checked);
  rock->setExpanded(true);
  ASSERT_EQ(rock->childCount(), 2);
  EXPECT_EQ(rock->child(0)->checkState(0), Qt::Checked) << "new children take the state of their checked folder";
  Root(form, "/m/Jazz")->setCheckState(0, Qt::Checked);
  TFileVolumeList result;
  form->GetResult(result);
  // /m and the root /m/Jazz are both checked, but /m already covers Jazz, so one recursive entry
  // remains.
  ASSERT_EQ(result.Count(), 1) << "a checked folder inside another checked one adds nothing";
  EXPECT_EQ(result.GetItem(0).Filename(), QStringLiteral("/m"));
  EXPECT_TRUE(result.GetItem(0).Recursive());

  // With B unchecked neither Rock nor /m is fully checked, and neither may be given as a whole.
  // The result falls to the highest folders that still are: Jazz, Pop and Rock/A.
  rock->child(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(rock->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(m->checkState(0), Qt::PartiallyChecked);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_TRUE(FDone);
  EXPECT_TRUE(FOk);
  // The folder Jazz is also a root of its own: it is given once.
  EXPECT_EQ(Chosen(), (QStringList{QStringLiteral("/m/Jazz 1"), QStringLiteral("/m/Pop 1"),
                                   QStringLiteral("/m/Rock/A 1")}));
}

TEST_F(SyncForms, PresetFoldersAreFoundAndChecked)
{
  TFileVolumeList preset;
  // The trailing slash and the missing volume, -1, are both settled by the dialog: the answer is
  // "/m/Rock/B 1".
  preset.AddItem(QStringLiteral("/m/Rock/B/"), -1, true);
  // This folder lies under no root, so it has no node to check and is absent from the answer
  // below.
  preset.AddItem(QStringLiteral("/m2/x"), -1, true);
  QPointer<TSynchronizeFilesForm> form = Open(preset);
  // The test expanded nothing, so the dialog itself has loaded the levels down to this folder
  // while applying the preset.
  QTreeWidgetItem *node = form->FindNode(QStringLiteral("/m/Rock/B"));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->checkState(0), Qt::Checked);
  EXPECT_EQ(TSynchronizeFilesForm::NodePath(node), QStringLiteral("/m/Rock/B"));
  // Paths are compared with their case, so /M is not /m.
  EXPECT_EQ(form->FindNode(QStringLiteral("/M/Rock/B")), nullptr);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_EQ(Chosen(), QStringList{QStringLiteral("/m/Rock/B 1")});
}

TEST_F(SyncForms, TypesAndOptionsAreSavedOnOkAndLeftAloneOnCancel)
{
  TRegTavrin &reg = *Glo()->Reg();
  reg.SetAddFileTypeList(QStringLiteral("*.MP3;*.MP2;*.WMA;"));
  reg.SetDBE_ForceSync(false);
  // With WMA unavailable while the stored list names it, opening the dialog tells the user once.
  TTavrinSession::GetInstance()->SetWMAManagerAvailable(false);
  Messages.clear();
  QPointer<TSynchronizeFilesForm> form = Open();
  EXPECT_EQ(Messages.size(), 1) << "the WMA type cannot be chosen and the user is told";
  QTreeWidget *types = form->VSTTypes();
  ASSERT_EQ(types->topLevelItemCount(), 9);
  EXPECT_TRUE(types->topLevelItem(0)->text(0).endsWith(QStringLiteral("(*.mp3, *.mp2)")));
  QStringList checked;
  for (int i = 0; i < types->topLevelItemCount(); ++i)
    if (types->topLevelItem(i)->checkState(0) == Qt::Checked)
      checked << types->topLevelItem(i)->text(0);
  // Three stored extensions leave one checked row: MP3 and MP2 share the first row and WMA cannot
  // be chosen.
  ASSERT_EQ(checked.size(), 1);
  EXPECT_TRUE(types->topLevelItem(5)->isDisabled());

  // Cancel: nothing stored, no folders.
  form->ForceSyncCheckBox()->setChecked(true);
  types->topLevelItem(1)->setCheckState(0, Qt::Checked);
  Root(form, "/n")->setCheckState(0, Qt::Checked);
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(FDone);
  EXPECT_FALSE(FOk);
  EXPECT_EQ(FResult.Count(), 0);
  EXPECT_FALSE(reg.DBE_ForceSync());
  // The stored list still names WMA, so opening and cancelling does not even tidy it.
  EXPECT_EQ(reg.AddFileTypeList(), QStringLiteral("*.MP3;*.MP2;*.WMA;"));

  // OK: the checked types, each followed by ";", and the options.
  form = Open();
  // Everything is checked and row 0 then taken out, so the saved list lacks MP3 and MP2. WMA is
  // missing too, because its row is disabled.
  form->SelectAllTypes(true);
  form->VSTTypes()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  form->ForceSyncCheckBox()->setChecked(true);
  form->RemoveUnavailableFilesCheckBox()->setChecked(false);
  QTest::mouseClick(form->OKButton(), Qt::LeftButton);
  EXPECT_TRUE(FOk);
  EXPECT_EQ(reg.AddFileTypeList(), QStringLiteral("*.FLAC;*.FLA;*.M4A;*.M4P;*.MP4;*.M4B;*.MPC;*.MP+;*.OGG;*.APE;"
                                                  "*.WAV;*.WAVE;*.WV;*.WVC;"));
  EXPECT_TRUE(reg.DBE_ForceSync());
  EXPECT_FALSE(reg.DBE_RemoveUnavailableOnSync());
}

// The advanced button names what it does next, in the language file's words (no gap where a text is missing).
TEST_F(SyncForms, TheAdvancedButtonSaysWhetherItShowsOrHides)
{
  QPointer<TSynchronizeFilesForm> form = Open();
  auto *advanced = form->findChild<QPushButton *>(QStringLiteral("AdvancedButton"));
  ASSERT_TRUE(advanced);
  QStringList captions{advanced->text()};
  // Two clicks go through both states and back, giving three captions with the first one.
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(advanced, Qt::LeftButton);
    captions << advanced->text();
  }
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Show Advanced"), QStringLiteral("Hide Advanced"),
                                   QStringLiteral("Show Advanced")}));
  // isVisibleTo asks whether the list would show if the form did, so the answer does not depend on
  // the form being on screen.
  EXPECT_EQ(form->VSTTypes()->isVisibleTo(form), false);
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
}

TEST_F(SyncForms, TheProgressWindowShowsTheRunAndHidesWithoutStoppingIt)
{
  QPointer<TSyncProgressForm> form = new TSyncProgressForm;
  form->open();
  TSyncProgress p;
  // This status with TotalIterator 3 puts the total bar at 3 of 9 steps, while the lower bar shows
  // Iterator, 2 out of 5, within the step.
  p.Status = sfsLocatingNewFiles;
  p.TotalIterator = 3;
  p.Iterator = 2;
  p.IteratorMax = 5;
  p.FoundFiles = 40;
  p.Percent = 12;
  form->ShowProgress(p);
  EXPECT_EQ(form->TotalProgressBar()->maximum(), 9);
  EXPECT_EQ(form->TotalProgressBar()->value(), 3);
  EXPECT_EQ(form->ProgressBar()->value(), 2);
  EXPECT_FALSE(form->CurrentStatusDynamicLabel()->text().isEmpty());
  EXPECT_TRUE(form->FFDynamicLabel()->text().contains(QStringLiteral("40")));
  // Switches the window to its finished state: the progress group goes, the done label shows and
  // there is nothing left to cancel.
  form->HideControls();
  EXPECT_TRUE(form->GroupBox1()->isHidden());
  EXPECT_FALSE(form->SyncDoneLabel()->isHidden());
  EXPECT_FALSE(form->CancelButton()->isEnabled());
  TTavrinSession::GetInstance()->SetSyncProgressActive(true);
  QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(TTavrinSession::GetInstance()->SyncProgressActive());
  // A deferred deletion waits for the event loop, which this test does not run. Sending the posted
  // events by hand carries it out, and the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

// Writes pictures of the dialog and of the progress window, sync-dialog.png and sync-progress.png (run by hand
// under xvfb-run with QT_QPA_PLATFORM=xcb and TAVRIN_SCREENSHOT_DIR=<folder>).
TEST_F(SyncForms, Screenshots)
{
  const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
  if (dir.isEmpty())
    GTEST_SKIP() << "set TAVRIN_SCREENSHOT_DIR to the folder for the pictures";
  QPointer<TSynchronizeFilesForm> form = Open();
  QTreeWidgetItem *m = Root(form, "/m");
  ASSERT_TRUE(m);
  // Levels are loaded on expansion, so /m has no child 2 before this line.
  m->setExpanded(true);
  m->child(2)->setExpanded(true);
  m->child(2)->setCheckState(0, Qt::Checked);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QTest::qWait(100);
  EXPECT_TRUE(form->grab().save(dir + QStringLiteral("/sync-dialog.png")));
  QTest::mouseClick(form->CancelButton(), Qt::LeftButton);

  QPointer<TSyncProgressForm> progress = new TSyncProgressForm;
  progress->open();
  TSyncProgress p;
  p.Status = sfsUpdatingFiles;
  p.TotalIterator = 2;
  p.Iterator = 1234;
  p.IteratorMax = 30000;
  p.FoundFiles = 17;
  progress->ShowProgress(p);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
  QTest::qWait(100);
  EXPECT_TRUE(progress->grab().save(dir + QStringLiteral("/sync-progress.png")));
  // The window was not closed through its button here, so the test deletes it itself.
  delete progress;
}

} // namespace
