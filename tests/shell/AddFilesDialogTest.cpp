// The add-files dialog: the folders it hands back and records for the volume, OK refused with nothing checked or
// on a volume conflict, the file-type list, the advanced panels and the volume.

#include "shell/library/AddFilesDialogForm.h"
#include "common/TestSupport.h"
#include "shell/library/CheckableFolderModel.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"

#include "ShellFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// It returns void because gtest's ASSERT macros leave the function with a bare return. Message 463
// is the one a later test compares with what the dialog shows, so an empty text is caught here and
// cannot match another empty text there.
void LoadNativeTexts()
{
  Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  ASSERT_FALSE(TTavrinTranslationEngine::GetInstance().MiscString(463).isEmpty());
}

// Each test gets its own database with one library, "Music", and two volumes in it, plus a small
// folder tree on disk. The tests build the dialog themselves, after changing the settings it
// reads, so the fixture never creates one. Messages, filled by the base fixture, holds what the
// user was told.
class AddFilesDialogTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ShellTest::SetUp();
    LoadNativeTexts();
    FDm = std::make_unique<TTavrinDataModule>();
    // The connection has to stand before the library and the volumes are written, since Library()
    // executes its SQL on it.
    ASSERT_TRUE(FDm->ConnectDBE(QString()));
    FMm = std::make_unique<TManagementDataModule>();
    FLibrary = Library(QStringLiteral("Music"));
    bool error = false;
    FVol1 = FDm->CreateNewVolume(FLibrary, QStringLiteral("Disk One"), 0, error);
    FVol2 = FDm->CreateNewVolume(FLibrary, QStringLiteral("Disk Two"), 0, error);
    ASSERT_FALSE(error);
    // Disk One is made the active volume before a dialog exists; the tests rely on a new dialog
    // starting with it selected.
    Glo()->Reg()->SetDBE_ActiveAddVolumeID(FVol1);
    FRoot = MakeTempDir(QStringLiteral("tree"));
    // mkpath also creates the missing parents, so "a/a1" brings "a" with it. The result is a with
    // the two subfolders a1 and a2, and b with none.
    for (const char *d : {"a/a1", "a/a2", "b"})
      ASSERT_TRUE(QDir().mkpath(FRoot + QLatin1Char('/') + QLatin1String(d)));
  }
  void TearDown() override
  {
    // Released in the reverse order of SetUp, and both before the base fixture is taken down.
    FMm.reset();
    FDm.reset();
    ShellTest::TearDown();
  }
  // Writes the row directly and returns its new ID. LastInsertId belongs to the connection, so it
  // must be read before another insert runs on it.
  int Library(const QString &AName)
  {
    FDm->DBEConnection().Execute(
        QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, 0, 0)"), {AName});
    return int(FDm->DBEConnection().LastInsertId());
  }
  // Gives a volume one track without any real file on disk. The folder is passed without a
  // trailing slash, while the volume's registered paths carry one.
  void AddTrack(int AVolume, const QString &APath, const QString &AName)
  {
    FDm->DBEConnection().Execute(
        QStringLiteral("INSERT INTO tblDetail (volume_id, path, filename) VALUES (?, ?, ?)"), {AVolume, APath, AName});
  }
  QStringList VolumePaths(int AVolume)
  {
    QStringList list;
    FDm->GetVolumePaths(list, AVolume);
    return list;
  }
  // Turns a result into one comparable line: path, @, volume ID, and + when the subfolders are
  // included. Folder b taken whole for volume 1 reads "<root>/b/@1+". The order of the list counts
  // in the comparison.
  static QString Text(const TFileVolumeList &AList)
  {
    QStringList out;
    for (int i = 0; i < AList.Count(); ++i)
      out << AList.GetItem(i).Filename() + QLatin1Char('@') + QString::number(AList.GetItem(i).VolumeID()) +
                 (AList.GetItem(i).Recursive() ? QStringLiteral("+") : QString());
    return out.join(QLatin1Char(' '));
  }
  // Full path of a folder in the temporary tree, without a trailing slash. Results and registered
  // paths end in one, which is why the expectations write R("a/") where the checks use R("a").
  QString R(const char *ARel) const { return FRoot + QLatin1Char('/') + QLatin1String(ARel); }

  std::unique_ptr<TTavrinDataModule> FDm;
  std::unique_ptr<TManagementDataModule> FMm;
  int FLibrary = -1, FVol1 = -1, FVol2 = -1;
  QString FRoot;
};

} // namespace

TEST_F(AddFilesDialogTest, OKHandsBackTheCheckedFoldersAndRecordsThemForTheVolume)
{
  bool called = false, accepted = false;
  TFileVolumeList result;
  QPointer<TAddFilesDialogForm> dialog = TAddFilesDialogForm::AddFilesToDatabase(
      *FDm, *FMm, R("a"), nullptr, [&](bool AAccepted, const TFileVolumeList &AList) {
        called = true;
        accepted = AAccepted;
        result.CopyFrom(AList);
      });
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->FolderModel()->CheckState(R("a/a1")), Qt::Checked) << "the preselected folder is checked";
  EXPECT_TRUE(dialog->SelectedLibVolLabel()->text().contains(QStringLiteral("Disk One")));
  // Unchecking one of the two subfolders leaves a only partly checked, so it can no longer be
  // handed back as a whole.
  dialog->FolderModel()->SetCheckState(R("a/a2"), Qt::Unchecked);
  dialog->FolderModel()->SetCheckState(R("b"), Qt::Checked);
  dialog->OKButton()->click();
  // The answer has to arrive during the click itself, as no event loop runs between the two lines.
  ASSERT_TRUE(called);
  EXPECT_TRUE(accepted);
  // a comes back without + because only its own files are wanted, a1 follows as a recursive entry
  // of its own, and b is recursive. The unchecked a2 does not appear at all.
  const QString v = QString::number(FVol1);
  EXPECT_EQ(Text(result), R("a/") + QLatin1Char('@') + v + QLatin1Char(' ') + R("a/a1/") + QLatin1Char('@') + v +
                              QStringLiteral("+ ") + R("b/") + QLatin1Char('@') + v + QLatin1Char('+'));
  // Three folders were handed back but two are recorded: a/a1/ lies below a/ and adds nothing to
  // the volume's top-most paths.
  EXPECT_EQ(VolumePaths(FVol1), (QStringList{R("a/"), R("b/")})) << "the top-most folders of the volume";
  EXPECT_EQ(Glo()->Reg()->DBE_ActiveAddVolumeID(), FVol1);
  // A deleteLater is carried out only when its event is delivered, so the event is sent by hand.
  // The QPointer then turns null, which a plain pointer would not do.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog) << "the dialog deletes itself";
}

TEST_F(AddFilesDialogTest, CancelAnswersNothing)
{
  // Both start with values that Cancel must not give, true and -1, so a callback that never runs
  // fails the test as well.
  bool accepted = true;
  int count = -1;
  TAddFilesDialogForm *dialog = TAddFilesDialogForm::AddFilesToDatabase(
      *FDm, *FMm, R("a"), nullptr, [&](bool AAccepted, const TFileVolumeList &AList) {
        accepted = AAccepted;
        count = AList.Count();
      });
  dialog->CancelButton()->click();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(VolumePaths(FVol1).isEmpty());
}

TEST_F(AddFilesDialogTest, OKIsRefusedWithNothingChecked)
{
  TAddFilesDialogForm dialog(*FDm, *FMm);
  // open() shows the dialog and returns at once, unlike exec(), so the test can go on to click its
  // buttons.
  dialog.open();
  dialog.OKButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], TTavrinTranslationEngine::GetInstance().MiscString(463));

  // A custom folder closes the dialog even when it does not exist; the result then falls back to the tree.
  dialog.AdvAddEdit()->setText(R("missing"));
  TFileVolumeList result;
  // GetResult can be asked while the dialog is still open. The typed folder does not exist and
  // nothing is checked in the tree, so the fallback gives an empty list.
  dialog.GetResult(result);
  EXPECT_EQ(result.Count(), 0);
  dialog.AdvAddEdit()->setText(R("b"));
  dialog.GetResult(result);
  // An existing typed folder is handed back with its subfolders and for the selected volume,
  // although the tree still has nothing checked.
  EXPECT_EQ(Text(result), R("b/") + QLatin1Char('@') + QString::number(FVol1) + QLatin1Char('+'));
  dialog.OKButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// A folder conflicts when it equals, contains or lies inside a folder of another volume that has
// tracks there. The selected volume is Disk One throughout, and the registered folders belong to
// Disk Two.
TEST_F(AddFilesDialogTest, FoldersOfAnotherVolumeWithTracksBlockOK)
{
  struct Row
  {
    const char *Name;
    const char *Registered; // registered for the other volume
    bool Tracks;            // the other volume has a track there
    const char *Checked;
    bool Refused;
  };
  // The fourth row guards against comparing paths as bare text: "a2x" begins with "a", yet it is a
  // sibling and not a subfolder. The last row shows that a registered path alone does not block;
  // it takes a track.
  const std::vector<Row> rows = {
      {"the same folder with tracks", "a", true, "a", true},
      {"a registered folder inside the checked one", "a/a1", true, "a", true},
      {"the checked folder inside a registered one", "a", true, "a/a2", true},
      {"a name that only begins the same", "a", true, "a2x", false},
      {"a registered folder without tracks moves to the selected volume", "b", false, "b", false},
  };
  // Only this row's folder is missing from the fixture's tree, so it is added beside a.
  QDir().mkpath(R("a2x"));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Messages.clear();
    // Tracks and paths of the previous row are removed first; otherwise a track left under a would
    // also block the rows that expect OK to pass.
    FDm->DBEConnection().Execute(QStringLiteral("DELETE FROM tblDetail"));
    FDm->DBEConnection().Execute(QStringLiteral("DELETE FROM tblVolumePaths"));
    FDm->UpdateVolumePaths(R(row.Registered) + QLatin1Char('/'), FVol2);
    if (row.Tracks)
      AddTrack(FVol2, R(row.Registered), QStringLiteral("x.mp3"));
    TAddFilesDialogForm dialog(*FDm, *FMm);
    dialog.open();
    dialog.FolderModel()->SetCheckState(R(row.Checked), Qt::Checked);
    dialog.OKButton()->click();
    // A refused OK leaves the dialog open, an accepted one closes it, so visibility alone tells
    // the two apart.
    EXPECT_EQ(dialog.isVisible(), row.Refused);
    if (row.Refused) {
      ASSERT_EQ(Messages.size(), 1);
      // The message names the folder the user checked, not the registered one: with a/a1
      // registered and a checked, it says a.
      EXPECT_TRUE(Messages[0].contains(QStringLiteral("-Volume \"Disk Two\" already contains path: \"") +
                                       R(row.Checked) + QLatin1Char('"')))
          << Messages[0].toStdString();
    } else {
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    }
    // Accepting b for Disk One also takes the path away from Disk Two, which had no other.
    if (!row.Tracks) {
      EXPECT_EQ(VolumePaths(FVol2), QStringList()) << "moved to the selected volume";
    }
  }
}

TEST_F(AddFilesDialogTest, WMARowWithoutTheWMAComponent)
{
  // Set before the dialog is built, because the constructor already fills the list, disables the
  // row and tells the user.
  TTavrinSession::GetInstance()->SetWMAManagerAvailable(false);
  Glo()->Reg()->SetAddFileTypeList(QStringLiteral("*.MP3;*.MP2;*.WMA;*.OGG;"));
  TAddFilesDialogForm dialog(*FDm, *FMm);
  ASSERT_EQ(dialog.VST()->topLevelItemCount(), 9);
  QTreeWidgetItem *wma = dialog.VST()->topLevelItem(5);
  EXPECT_TRUE(wma->text(0).endsWith(QStringLiteral("(*.wma)"))) << wma->text(0).toStdString();
  // The stored list contains *.WMA, but without the component the row is neither enabled nor
  // ticked.
  EXPECT_FALSE(wma->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(wma->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Messages.size(), 1) << "the user is told";
  // Select All has to pass over the disabled row, or SaveFiletypes would store a kind that cannot
  // be read.
  dialog.SelectAllAction()->trigger();
  EXPECT_EQ(wma->checkState(0), Qt::Unchecked);
  dialog.SaveFiletypes();
  // The eight rows other than WMA give sixteen patterns, so a row may stand for several. Each
  // pattern is in capitals and ends with a semicolon, the last one too.
  EXPECT_EQ(Glo()->Reg()->AddFileTypeList(), QStringLiteral("*.MP3;*.MP2;*.FLAC;*.FLA;*.M4A;*.M4P;*.MP4;*.M4B;"
                                                            "*.MPC;*.MP+;*.OGG;*.APE;*.WAV;*.WAVE;*.WV;*.WVC;"));
  dialog.ClearSelectionAction()->trigger();
  dialog.SaveFiletypes();
  EXPECT_EQ(Glo()->Reg()->AddFileTypeList(), QString());
}

// A user who never chose ticks every kind the program reads: WAVE and WavPack files too.
TEST_F(AddFilesDialogTest, EveryKindIsTickedByDefault)
{
  // With the component present the WMA row can be ticked too; otherwise the loop below would fail
  // on it.
  TTavrinSession::GetInstance()->SetWMAManagerAvailable(true);
  const TSettingRow *row = TRegTavrin::FindSetting(u"AddFileTypeList");
  ASSERT_NE(row, nullptr);
  // The default is taken from the setting's own definition and not repeated here, so a kind
  // missing from that default shows up as an unticked row.
  Glo()->Reg()->SetAddFileTypeList(row->Default().toString());
  TAddFilesDialogForm dialog(*FDm, *FMm);
  ASSERT_EQ(dialog.VST()->topLevelItemCount(), 9);
  for (int i = 0; i < dialog.VST()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = dialog.VST()->topLevelItem(i);
    EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
  }
}

TEST_F(AddFilesDialogTest, AdvancedPanelsAndTheVolume)
{
  TTavrinSession::GetInstance()->SetWMAManagerAvailable(true);
  Glo()->Reg()->SetAddFileTypeList(QStringLiteral("*.MP3;*.MP2;*.WMA;"));
  Glo()->Reg()->SetDBE_ActiveAddVolumeID(987654); // gone: the first volume is taken
  TAddFilesDialogForm dialog(*FDm, *FMm);
  EXPECT_EQ(dialog.SelectedVolID(), FDm->GetFirstVolumeID());
  EXPECT_EQ(dialog.VST()->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(dialog.VST()->topLevelItem(5)->checkState(0), Qt::Checked);
  // Three patterns are stored but the second row stays unticked: rows are matched by their
  // patterns, not by position in the stored list.
  EXPECT_EQ(dialog.VST()->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(Messages.isEmpty());
  // A child widget counts as visible only when its window is shown, so the panel checks would mean
  // nothing before this.
  dialog.show();
  EXPECT_FALSE(dialog.TypesPanel()->isVisible());
  dialog.AdvancedButton()->click();
  EXPECT_TRUE(dialog.TypesPanel()->isVisible());
  EXPECT_TRUE(dialog.ToolbarEmbedPanel()->isVisible());
  EXPECT_EQ(dialog.AdvancedButton()->text(), TTavrinTranslationEngine::GetInstance().MiscString(524));
  dialog.AdvancedButton()->click();
  EXPECT_FALSE(dialog.TypesPanel()->isVisible());

  // Without the volume picker and the settings dialog both buttons say so.
  dialog.SelectVolumeButton()->click();
  dialog.OptionsButton()->click();
  EXPECT_EQ(Messages.size(), 2);

  // Starts at a number that is no library's ID, so a picker that is never called fails the
  // comparison with FLibrary.
  int asked = -2;
  // The picker is a static hook shared by all dialogs. It receives the library of the current
  // volume and answers through ADone, here at once, though the callback form also allows a later
  // answer.
  TAddFilesDialogForm::SetSelectVolume([&](QWidget *, int ALibraryID, std::function<void(int)> ADone) {
    asked = ALibraryID;
    ADone(FVol2);
  });
  dialog.SelectVolumeButton()->click();
  // Unhooked before any check: the lambda refers to locals of this test and would outlive them in
  // the next one.
  TAddFilesDialogForm::SetSelectVolume({});
  EXPECT_EQ(asked, FLibrary);
  EXPECT_EQ(dialog.SelectedVolID(), FVol2);
  EXPECT_TRUE(dialog.SelectedLibVolLabel()->text().contains(QStringLiteral("Disk Two")));
}


namespace {

// A widget without an accessible interface gives an empty name, which TabChain reports as a
// failure.
QString AccessibleName(QWidget *AWidget)
{
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(AWidget);
  return a ? a->text(QAccessible::Name) : QString();
}

// The object names met by Tab (or Shift+Tab) from the focus widget until the focus comes back to it.
QStringList TabChain(bool ABackwards)
{
  QStringList names;
  QWidget *start = QApplication::focusWidget();
  // The limit ends the walk when the focus gets caught in a loop that leaves out the starting
  // widget. The list would then hold 20 names and fail the comparison.
  for (int i = 0; i < 20; ++i) {
    QWidget *now = QApplication::focusWidget();
    if (!now)
      break;
    names << now->objectName();
    EXPECT_FALSE(AccessibleName(now).isEmpty()) << now->objectName().toStdString() << " has no accessible name";
    // Going backwards sends Backtab together with Shift, as a real keyboard does.
    QTest::keyClick(now, ABackwards ? Qt::Key_Backtab : Qt::Key_Tab, ABackwards ? Qt::ShiftModifier : Qt::NoModifier);
    if (QApplication::focusWidget() == start)
      break;
  }
  return names;
}

} // namespace

// The dialog worked from the keyboard alone: Tab meets every control in the order they are shown, each with an
// accessible name; Space checks the current folder; a folder typed into the custom line and Return add it.
TEST_F(AddFilesDialogTest, TabMeetsEveryControlInTheOrderShownAndReturnAddsTheTypedFolder)
{
  bool accepted = false;
  TFileVolumeList result;
  QPointer<TAddFilesDialogForm> dialog = TAddFilesDialogForm::AddFilesToDatabase(
      *FDm, *FMm, R("a"), nullptr, [&](bool AAccepted, const TFileVolumeList &AList) {
        accepted = AAccepted;
        result.CopyFrom(AList);
      });
  dialog->activateWindow();
  // Qt gives the focus only to widgets of the active window, so everything below depends on this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog->VET()) << "the folder tree has the focus first";
  EXPECT_EQ(dialog->FolderModel()->PathOf(dialog->VET()->currentIndex()), R("a"));

  const QStringList shown = {QStringLiteral("VET"), QStringLiteral("AdvAddEdit"), QStringLiteral("OptionsButton"),
                             QStringLiteral("AdvancedButton"), QStringLiteral("OKButton"), QStringLiteral("CancelButton")};
  EXPECT_EQ(TabChain(false), shown);
  QStringList back = shown;
  // Both walks start at the tree, so the first name stays in place and only the rest is reversed:
  // VET, CancelButton, OKButton, and so on back to AdvAddEdit.
  std::reverse(back.begin() + 1, back.end());
  EXPECT_EQ(TabChain(true), back);

  // The advanced panels bring the file types and the volume button, between the tree and the custom line.
  dialog->AdvancedButton()->setFocus();
  QTest::keyClick(dialog->AdvancedButton(), Qt::Key_Space);
  ASSERT_TRUE(dialog->TypesPanel()->isVisible());
  // TabChain starts from whatever has the focus, which is still the Advanced button here.
  dialog->VET()->setFocus();
  EXPECT_EQ(TabChain(false), (QStringList{QStringLiteral("VET"), QStringLiteral("VST"), QStringLiteral("SelectVolumeButton"),
                                          QStringLiteral("AdvAddEdit"), QStringLiteral("OptionsButton"),
                                          QStringLiteral("AdvancedButton"), QStringLiteral("OKButton"),
                                          QStringLiteral("CancelButton")}));
  EXPECT_EQ(AccessibleName(dialog->AdvAddEdit()).trimmed(), QStringLiteral("Custom directory to add:"));

  // Space on the current folder unchecks it and checks it again.
  QTest::keyClick(dialog->VET(), Qt::Key_Space);
  EXPECT_EQ(dialog->FolderModel()->CheckState(R("a")), Qt::Unchecked);
  QTest::keyClick(dialog->VET(), Qt::Key_Space);
  EXPECT_EQ(dialog->FolderModel()->CheckState(R("a")), Qt::Checked);

  // Three steps are needed because the advanced panels are open: VST, SelectVolumeButton, then the
  // custom line.
  QTest::keyClick(dialog->VET(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialog->AdvAddEdit());
  QTest::keyClicks(dialog->AdvAddEdit(), R("b"));
  QTest::keyClick(dialog->AdvAddEdit(), Qt::Key_Return);
  EXPECT_TRUE(accepted) << "Return in the line presses OK";
  // Folder a is still checked in the tree, yet only b is handed back: a typed folder replaces the
  // checked ones and is not added to them.
  EXPECT_EQ(Text(result), R("b/") + QLatin1Char('@') + QString::number(FVol1) + QLatin1Char('+'));
}
