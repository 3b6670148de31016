// The synchronisation window and its options dialog offscreen, the choosers answered in the user's place: the
// format rows checked from a template's masks and stored back, the iPod's locked rows, WMA without its
// component, Cancel; the items (no second play queue, a folder from "Add Folder", items that no longer exist
// dropped on load), the folder rows as a chain (the first cannot go, "Clear" brings Artist and Album back), the
// checks of "Synchronize", the save question and its temporary template, and the Advanced options reaching a run;
// the portable-device picker with an iPod alone and with nothing attached; "Synchronize Device..." refused while a
// synchronisation runs, else the window after the note that portable players are not looked for.
#include "devices/sync/DeviceSyncForm.h"
#include "devices/mtp/MTPSyncRun.h"
#include "devices/sync/DeviceOptionsForm.h"
#include "devices/sync/DeviceSyncCommand.h"
#include "devices/sync/SelectPortableDeviceForm.h"

#include "ConverterFixture.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "viewkit/encode/EncodeSettingsFrame.h"
#include "foundation/Paths.h"
#include "platform/mtp/FakeMTPDevice.h"
#include "services/devices/sync/SyncDevices.h"
#include "services/rename/ParseObject.h"
#include "shell/commands/ActionDataModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// A folder row's caption for a field: its translated name in braces.
QString Field(const char *AKey, const QString &APrefix = QString(), const QString &ASuffix = QString())
{
  // Asks the same translation table as the window, so the tests hold in whatever language is
  // loaded. A key without a translation stands for itself: Year with the prefix "(" and the suffix
  // ")(4)" then gives "({Year})(4)".
  QString name = TFRWParserObject().GetTranslatedByKey(QString::fromLatin1(AKey));
  if (name.isEmpty())
    name = QString::fromLatin1(AKey);
  return APrefix + QLatin1Char('{') + name + QLatin1Char('}') + ASuffix;
}

// Rows are counted from 1 here, to match the tables of the tests, while the list itself counts
// from 0.
QList<int> CheckedRows(const TDeviceOptionsForm &AForm)
{
  QList<int> rows;
  for (int i = 0; i < AForm.FormatList->count(); ++i)
    if (AForm.FormatList->item(i)->checkState() == Qt::Checked)
      rows << i + 1;
  return rows;
}

class DeviceOptionsFormTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // The flag sits in the process-wide session and would otherwise stay off for the tests that
    // follow.
    TTavrinSession::GetInstance()->SetWMAManagerAvailable(true);
    // Widgets released with deleteLater go only when such events are delivered, and no event loop
    // is running here. Sending them by hand keeps a closed dialog from living on into the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Each case goes the whole way round: masks to checked rows, then rows back to masks. A row stands
// for a group of masks, so the text stored may be longer than the text read.
TEST_F(DeviceOptionsFormTest, FormatRowsFromTheMasksAndBack)
{
  struct TCase
  {
    const char *Name;
    const char *Stored; // the template's masks
    QStringList Given;  // what the window hands over
    bool IPod, WMA;
    QList<int> Checked;
    QList<int> Disabled;
    const char *StoredBack;
  };
  const QStringList ipod = QStringLiteral("*.MP3;*.M4A;*.M4P;*.MP4;*.M4B;*.WAV;*.WAVE").split(QLatin1Char(';'));
  // In the first case "*.FLA" alone checks row 2, and storing writes that row's full set,
  // "*.FLAC;*.FLA;". In the second the template is empty, so the masks handed over decide; they
  // match in lower case and are stored in upper case. In the third the handed-over masks win over
  // the template's FLAC, because for an iPod the device dictates the formats. In the fourth row 6
  // is disabled and unchecked, so its mask is gone after storing.
  const TCase cases[] = {
      {"a short FLAC mask", "*.MP3;*.FLA;", {}, false, true, {1, 2}, {}, "*.MP3;*.FLAC;*.FLA;"},
      {"no masks: the given ones",
       "",
       {QStringLiteral("*.ogg"), QStringLiteral("*.ape")},
       false,
       true,
       {5, 7},
       {},
       "*.OGG;*.APE;"},
      {"the iPod's rows", "*.FLAC;", ipod, true, true, {1, 3, 8}, {}, "*.MP3;*.M4A;*.M4P;*.MP4;*.M4B;*.WAV;*.WAVE;"},
      {"WMA without its component", "*.WMA;*.MP3;", {}, false, false, {1}, {6}, "*.MP3;"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TTavrinSession::GetInstance()->SetWMAManagerAvailable(c.WMA);
    TDeviceSyncTemplate tpl;
    tpl.SupportedFileFormats = QString::fromLatin1(c.Stored);
    TDeviceOptionsForm form(nullptr);
    form.Populate(tpl, c.Given, c.IPod, *Glo()->Reg());
    EXPECT_EQ(CheckedRows(form), c.Checked);
    for (int row : c.Disabled)
      EXPECT_FALSE(form.FormatList->item(row - 1)->flags() & Qt::ItemIsEnabled) << row;
    // For an iPod the whole list is locked, and yet Store still takes the rows that are checked in
    // it.
    EXPECT_EQ(form.FormatList->isEnabled(), !c.IPod);
    // Writes into the template the form was filled from, so the comparison below also shows that
    // old masks are replaced and not appended to.
    form.Store(tpl, *Glo()->Reg());
    EXPECT_EQ(tpl.SupportedFileFormats, QString::fromLatin1(c.StoredBack));
  }
  // "Select All" takes the disabled WMA row too; captions show the masks in lower case.
  TTavrinSession::GetInstance()->SetWMAManagerAvailable(false);
  TDeviceSyncTemplate tpl;
  TDeviceOptionsForm form(nullptr);
  form.Populate(tpl, {}, false, *Glo()->Reg());
  form.SelectAllAction->trigger();
  // All nine rows, including row 6, which the user could not check by hand while the component is
  // missing.
  EXPECT_EQ(CheckedRows(form), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(form.FormatList->item(1)->text().endsWith(QStringLiteral("(*.flac, *.fla)")));
  form.ClearSelectionAction->trigger();
  EXPECT_TRUE(CheckedRows(form).isEmpty());
}

// The dialog is used in two ways: filled and stored directly to test the round trip, then opened
// through DeviceOptions to test its two buttons.
TEST_F(DeviceOptionsFormTest, TranscodingChoicesRoundTripAndCancelChangesNothing)
{
  TRegTavrin &reg = *Glo()->Reg();
  const QString folder = MakeTempDir(QStringLiteral("options transcoding"));
  // The transcoding folder is a setting of the whole program and not part of the template, so it
  // has to be followed separately through OK and Cancel.
  reg.SetPREFS_Transcoder_TempPath(folder);
  TDeviceSyncTemplate tpl;
  tpl.SupportedFileFormats = QStringLiteral("*.MP3;");
  tpl.UseTranscoding = true;
  tpl.EncodingMode = emToOgg;
  tpl.OggQuality = 7;
  tpl.UseOGGGain = true;
  tpl.OggGainTrackGain = true;
  tpl.CustomLAMESettings = QStringLiteral("-V 2");
  tpl.FLACCompression = 5;
  // The template as text serves as a snapshot: comparing it covers each value that is written to a
  // template file, not only those set above.
  const QByteArray before = tpl.ToText();
  {
    TDeviceOptionsForm form(nullptr);
    form.Populate(tpl, {}, false, reg);
    EXPECT_EQ(form.EncodeFrame->FormatComboBox->currentIndex(), int(emToOgg));
    EXPECT_TRUE(form.EncodeFrame->CustomLAMERadioButton->isChecked());
    EXPECT_EQ(form.OutputFolderEdit->text(), folder);
    // A fresh template holds none of the values set above. If its text equals the snapshot after
    // Store, those values have travelled through the dialog's controls.
    TDeviceSyncTemplate back;
    form.Store(back, reg);
    EXPECT_EQ(back.ToText(), before);
  }
  // Cancel: neither the template nor the transcoding folder changes.
  QPointer<TDeviceOptionsForm> form = TDeviceOptionsForm::DeviceOptions(tpl, {}, false, nullptr);
  // The dialog is returned while it is still open, so the test can edit it and press a button. The
  // pointer is guarded because the dialog may be deleted after it closes.
  ASSERT_TRUE(form);
  form->UseTranscodingCheckBox->setChecked(false);
  form->FormatList->item(1)->setCheckState(Qt::Checked);
  form->OutputFolderEdit->setText(QStringLiteral("/elsewhere"));
  form->CancelDialogButton->click();
  // The edits lived in the controls only: nothing may reach the template before OK.
  EXPECT_EQ(tpl.ToText(), before);
  EXPECT_EQ(reg.PREFS_Transcoder_TempPath(), folder);
  // OK stores both.
  form = TDeviceOptionsForm::DeviceOptions(tpl, {}, false, nullptr);
  form->FormatList->item(1)->setCheckState(Qt::Checked);
  form->OKButton->click();
  // OK writes through the reference given at the start, so the caller's template must still exist
  // when the button is pressed. The second row adds both of its FLAC masks.
  EXPECT_EQ(tpl.SupportedFileFormats, QStringLiteral("*.MP3;*.FLAC;*.FLA;"));
}

// The window with every chooser answered from the test.
class DeviceSyncFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTemplates = MakeTempDir(QStringLiteral("sync templates"));
    // A new window opens on the template named by this setting. Emptied here, it makes the first
    // window of each test start with the defaults.
    Glo()->Reg()->SetPREFS_LastDSTemplate(QString());
    FChoosers.Playlists = [this](QWidget *, auto ADone) { ADone(FPlaylists); };
    FChoosers.SmartPlaylist = [this](QWidget *, auto ADone) { ADone(FSmartFile, QStringLiteral("Smart")); };
    FChoosers.Tracks = [this](QWidget *, auto ADone) { ADone(FPickedFolders, FPickedFiles); };
    FChoosers.Folder = [this](QWidget *, const QString &, auto ADone) { ADone(FFolder); };
    FChoosers.FolderRow = [this](QWidget *, const TFRW_NodeInfo &, auto ADone) { ADone(FRow); };
    FChoosers.Template = [this](QWidget *, TTemplateType, bool, const QString &, auto ADone) {
      ADone(FTemplateFile, QStringLiteral("Saved one"));
    };
    // Questions go to FAsked and are answered with FAnswer, plain notes go to FTold. Keeping them
    // apart lets a test say whether the user had a choice or was only told.
    FChoosers.Ask = [this](QWidget *, const QString &AText, bool) {
      FAsked << AText;
      return FAnswer;
    };
    FChoosers.Tell = [this](QWidget *, const QString &AText, int) { FTold << AText; };
  }
  void TearDown() override
  {
    Glo()->Reg()->SetPREFS_LastDSTemplate(QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Makes a window with no MTP layer, so its device list holds the iPod, if a layer is given and
  // attached, and then the folder target. AIPods is not owned and has to outlive the window.
  std::unique_ptr<TDeviceSyncForm2008> Make(ISyncDeviceManager *AIPods = nullptr)
  {
    TDeviceSyncServices services;
    services.IPods = AIPods;
    services.PlaylistExists = [this](int AID) { return FPlaylistIDs.contains(AID); };
    return std::make_unique<TDeviceSyncForm2008>(services, nullptr, FChoosers);
  }
  static QStringList Captions(const QTreeWidget *ATree)
  {
    QStringList captions;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
      captions << ATree->topLevelItem(i)->text(0);
    return captions;
  }
  // The folder levels are nested, each the only child of the one above, so following the first
  // child from the top yields them from the outermost to the innermost.
  static QStringList Chain(const QTreeWidget *ATree)
  {
    QStringList rows;
    for (QTreeWidgetItem *item = ATree->topLevelItem(0); item; item = item->child(0))
      rows << item->text(0);
    return rows;
  }
  static TFRW_NodeInfo Row(const char *AName, const char *APrefix = "")
  {
    TFRW_NodeInfo node;
    node.Field[0].Name = QString::fromLatin1(AName);
    node.Field[0].Prefix = QString::fromLatin1(APrefix);
    return node;
  }
  // Row numbers are depths: 0 is the top item, 2 its grandchild. ARow has to lie inside the chain,
  // as a missing child would end the walk on a null item.
  void SelectRow(TDeviceSyncForm2008 &AForm, int ARow)
  {
    QTreeWidgetItem *item = AForm.RenameStringTree->topLevelItem(0);
    for (int i = 0; i < ARow; ++i)
      item = item->child(0);
    AForm.RenameStringTree->setCurrentItem(item);
  }

  TDeviceSyncChoosers FChoosers;
  QString FTemplates, FTemplateFile, FSmartFile, FFolder;
  QList<std::pair<QString, int>> FPlaylists;
  // The IDs that count as existing playlists when a template is loaded. One that FPlaylists offers
  // but this list lacks can be added and is dropped at the next load.
  QList<int> FPlaylistIDs;
  QStringList FPickedFolders, FPickedFiles, FAsked, FTold;
  TFRW_NodeInfo FRow;
  int FAnswer = QMessageBox::Yes;
};

// Adding and loading follow different rules: adding refuses duplicates but not playlists that do
// not exist, and loading sorts out whatever cannot be found any more.
TEST_F(DeviceSyncFormTest, ItemsAddedOnceAndDroppedWhenGoneOnLoad)
{
  const QString dir = MakeTempDir(QStringLiteral("sync items"));
  FSmartFile = dir + QStringLiteral("/mix.dbq");
  WriteAll(FSmartFile, "x");
  FPickedFolders = {dir};
  // a.mp3 is picked twice in one answer, to show that duplicates are also found within a single
  // choice.
  FPickedFiles = {dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/b.mp3")};
  WriteAll(dir + QStringLiteral("/a.mp3"), "a");
  WriteAll(dir + QStringLiteral("/b.mp3"), "b");
  FPlaylists = {{QStringLiteral("Road"), 4}, {QStringLiteral("Gone"), 9}};
  FPlaylistIDs = {4};
  FFolder = dir + QStringLiteral("/"); // the folder browser's answer

  auto form = Make();
  form->AddPlaylistActionExecute();
  form->AddPlaylistActionExecute(); // the same playlists: not again
  form->AddSmartPlaylistActionExecute();
  form->AddActivePlaylistActionExecute();
  form->AddActivePlaylistActionExecute();
  form->AddFolderFilesActionExecute();
  form->AddFolderActionExecute();
  // Only the second play queue is answered with a note. The repeated playlists and the repeated
  // file are passed over silently.
  EXPECT_EQ(FTold, QStringList{QStringLiteral("The play queue is in the list already.")});
  // The eight items stand in the order they were added. The same folder appears twice, as its path
  // with the closing slash is a different text from the one without.
  EXPECT_EQ(Captions(form->VST), (QStringList{QStringLiteral("Road"), QStringLiteral("Gone"), QStringLiteral("Smart"),
                                              QStringLiteral("Play Queue"), dir, dir + QStringLiteral("/a.mp3"),
                                              dir + QStringLiteral("/b.mp3"), dir + QStringLiteral("/")}));
  EXPECT_FALSE(form->ActiveTemplate().Saved);

  form->SetSelectedSyncFolder(dir + QStringLiteral("/"));
  // The folder target closes the device list, so the last index picks it whatever devices come
  // before it.
  form->SelectDevice(int(form->DeviceEntries().size()) - 1);
  FTemplateFile = FTemplates + QStringLiteral("/mine.xml");
  form->SaveActionExecute();
  ASSERT_TRUE(QFile::exists(FTemplateFile));
  // Saving also makes the file the last template, which is how the window opened further down
  // finds it.
  EXPECT_EQ(Glo()->Reg()->PREFS_LastDSTemplate(), FTemplateFile);
  EXPECT_EQ(form->TemplateNameDynamicLabel->text(), QStringLiteral("Saved one"));

  // Gone since: the playlist 9 (never there), b.mp3 and the smart playlist's file.
  QFile::remove(dir + QStringLiteral("/b.mp3"));
  QFile::remove(FSmartFile);
  auto reopened = Make(); // opens on the last template
  // Of the eight items three are dropped, the playlist 9, the smart playlist and b.mp3; the other
  // five keep their order.
  EXPECT_EQ(Captions(reopened->VST), (QStringList{QStringLiteral("Road"), QStringLiteral("Play Queue"), dir,
                                                  dir + QStringLiteral("/a.mp3"), dir + QStringLiteral("/")}));
  EXPECT_TRUE(reopened->IsFolderTargetSelected());
  EXPECT_EQ(reopened->mbXPImageComboBox->currentText(), dir + QStringLiteral("/"));
  // Removing with the Delete key.
  reopened->VST->topLevelItem(0)->setSelected(true);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(reopened->VST, &del);
  // The key is sent to the tree itself. The template's count falls from five to four, so the item
  // is gone from the data and not merely from the view.
  EXPECT_EQ(reopened->ActiveTemplate().Count(), 4);
}

// The test walks one chain through adding, moving, removing, editing and clearing. Selecting a row
// comes before each action that works on the current one.
TEST_F(DeviceSyncFormTest, FolderRowsAreAChain)
{
  auto form = Make();
  EXPECT_EQ(Chain(form->RenameStringTree), (QStringList{Field("Artist"), Field("Album")}));
  // The prefix, the suffix and the length limit all show in the caption: "(" before the braces,
  // ")" after them, then the limit as "(4)".
  FRow = Row("Year", "(");
  FRow.Field[0].Suffix = QStringLiteral(")");
  FRow.Field[0].LimitLength = 4;
  form->NewDirActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree).last(), Field("Year", QStringLiteral("("), QStringLiteral(")(4)")));
  EXPECT_TRUE(form->FormChanged());

  // The first row cannot go; a middle row is asked about but stays; the last goes.
  SelectRow(*form, 0);
  EXPECT_FALSE(form->RemoveDirAction->isEnabled());
  EXPECT_FALSE(form->MoveUpAction->isEnabled());
  // Called directly, past the disabled action, to show that the method keeps the first row by
  // itself as well.
  form->RemoveDirActionExecute();
  SelectRow(*form, 1);
  form->RemoveDirActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree).size(), 3);
  SelectRow(*form, 2);
  EXPECT_FALSE(form->MoveDownAction->isEnabled());
  // The last row changes places with the one above it: Artist, Album, Year becomes Artist, Year,
  // Album.
  form->MoveUpActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree),
            (QStringList{Field("Artist"), Field("Year", QStringLiteral("("), QStringLiteral(")(4)")), Field("Album")}));
  // Edits stay in the tree until this call copies the chain into the template. Level 1 is then
  // Year, as the levels count from 0.
  form->StoreFolderStructure();
  EXPECT_EQ(form->ActiveTemplate().FolderTemplate().Template().DirFields[1].Field[0].Name, QStringLiteral("Year"));
  SelectRow(*form, 2);
  form->RemoveDirActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree).size(), 2);
  // One question for the middle row and one for the last. The attempt on the first row was turned
  // down without asking.
  EXPECT_EQ(FAsked.size(), 2);

  FAnswer = QMessageBox::No;
  // Clearing asks as well, and a No leaves the two rows as they are.
  form->ClearActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree).size(), 2);
  FAnswer = QMessageBox::Yes;
  SelectRow(*form, 1);
  FRow = Row("Genre");
  // Editing replaces the selected row with the chooser's answer in the same place, so the chain
  // keeps its length.
  form->EditDirActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree).last(), Field("Genre"));
  form->ClearActionExecute();
  EXPECT_EQ(Chain(form->RenameStringTree), (QStringList{Field("Artist"), Field("Album")}));
}

// An iPod layer of one player, as the iPods' device layer will give it.
class TOneIPod : public ISyncDeviceManager
{
public:
  void Refresh() override {}
  int Count() const override { return Attached ? 1 : 0; }
  QString Name(int) const override { return QStringLiteral("Pocket"); }
  QString Serial(int) const override { return QString(); }
  QString IconFile(int) const override { return QString(); }
  QStringList SupportedMasks(int) const override { return {}; }
  // Records the request and reports success before it returns, so a test sees the end of a run
  // without waiting.
  void Synchronize(const TDeviceSyncRequest &ARequest, std::function<void(bool)> AOnEnd) override
  {
    Requests << ARequest;
    AOnEnd(true);
  }
  // Read by Count at each call, so switching it changes what the next window lists. A window
  // already open keeps the list it has built.
  bool Attached = true;
  QList<TDeviceSyncRequest> Requests;
};

// Goes through the reasons for which "Synchronize" does not start, in the order they can be met,
// then follows a template whose iPod is unplugged and comes back.
TEST_F(DeviceSyncFormTest, TheChecksOfSynchronizeAndTheDeviceOfATemplate)
{
  TOneIPod ipod;
  auto form = Make(&ipod);
  // The iPod first, then the folder target that is offered even without a device.
  ASSERT_EQ(form->DeviceEntries().size(), 2);
  EXPECT_EQ(form->DeviceEntries()[0].ID, QStringLiteral("ipod0"));
  EXPECT_EQ(form->GetSelectedIpodIndex(), 0);
  // The iPod's pages: no folder structure.
  EXPECT_EQ(form->PageControl->count(), 2);
  EXPECT_EQ(form->PageControl->widget(1), form->IpodAdvancedTabSheet);
  EXPECT_FALSE(form->BrowseButton->isEnabled());

  // An iPod is chosen but the list is empty, so this gives the first of the two notes compared
  // below.
  form->SynchronizeExecute();
  form->SelectDevice(1);
  EXPECT_TRUE(form->IsFolderTargetSelected());
  // The folder target has one page more than the iPod, whose own Advanced page takes the place of
  // the pages it does not use.
  EXPECT_EQ(form->PageControl->count(), 3);
  form->AddActivePlaylistActionExecute();
  form->SynchronizeExecute(); // no folder chosen
  EXPECT_EQ(FTold,
            (QStringList{QStringLiteral("There is nothing to synchronize. Add playlists, folders or files first."),
                         QStringLiteral("The folder you have chosen does not exist. Choose an existing folder.")}));

  // A template saved for the iPod opens, without the iPod, on no device: "Synchronize" asks for one.
  form->SelectDevice(0);
  FTemplateFile = FTemplates + QStringLiteral("/pod.xml");
  form->SaveActionExecute();
  ipod.Attached = false;
  FTold.clear();
  auto later = Make(&ipod);
  // The device of the template is not replaced with the folder target. Choosing nothing keeps a
  // run from going to a place the user did not pick.
  EXPECT_EQ(later->mbXPImageComboBox->currentIndex(), -1);
  later->SynchronizeExecute();
  EXPECT_EQ(FTold, QStringList{QStringLiteral("Choose the device to synchronize.")});
  // The result is still 0: the window was not accepted by the refused run.
  EXPECT_EQ(later->result(), 0);
  // With the iPod back the run goes to its layer, with the iPod boxes from the window.
  ipod.Attached = true;
  auto again = Make(&ipod);
  EXPECT_EQ(again->GetSelectedIpodIndex(), 0);
  again->EjectIpodCheckBox->setChecked(true);
  bool ended = false;
  again->PerformDeviceSync([&] { ended = true; });
  // The end reported by the iPod's layer is passed on to the caller's function, and here that
  // happens within the call.
  EXPECT_TRUE(ended);
  ASSERT_EQ(ipod.Requests.size(), 1);
  EXPECT_EQ(ipod.Requests[0].Index, 0);
  EXPECT_TRUE(ipod.Requests[0].EjectAfterSync);
  // The one item is the play queue added to the first window: it came here through the saved file.
  EXPECT_EQ(ipod.Requests[0].Template->Count(), 1);
}

// Three windows follow one another, each opening on the template that the one before left as the
// last.
TEST_F(DeviceSyncFormTest, SaveQuestionOnCloseAndAdvancedOptionsReachTheRun)
{
  const QString target = MakeTempDir(QStringLiteral("sync target"));
  FFolder = target + QStringLiteral("/");
  auto form = Make();
  // Without devices the folder target is the only entry, so its index is 0.
  form->SelectDevice(0);
  form->BrowseActionExecute();
  EXPECT_EQ(form->SelectedSyncFolder(), FFolder);
  form->AddActivePlaylistActionExecute();

  // Cancel in the question keeps the window open.
  FAnswer = QMessageBox::Cancel;
  // The new setup has not been saved, so the question comes up before the window closes. Cancel
  // stops both the run and the closing.
  form->SynchronizeExecute();
  EXPECT_EQ(form->result(), 0);
  EXPECT_EQ(FAsked.size(), 1);
  // No: the window's setup becomes the temporary template the next window opens with, formats filled in.
  FAnswer = QMessageBox::No;
  form->SynchronizeExecute();
  EXPECT_EQ(form->result(), int(QDialog::Accepted));
  const QString temporary =
      paths::WithTrailingSlash(Glo()->GetDeviceSyncTemplatePath()) + QStringLiteral("temporary.xml");
  // A No does not lose the setup: it is written to a file of its own, which becomes the last
  // template.
  EXPECT_EQ(Glo()->Reg()->PREFS_LastDSTemplate(), temporary);
  TDeviceSyncTemplate kept;
  kept.LoadTemplate(temporary);
  EXPECT_EQ(kept.Description, QStringLiteral("Temporary Termplate"));
  EXPECT_EQ(kept.DevicePath, FFolder);
  // The options dialog was never opened in this test, so the formats must have been filled in on
  // the way to the temporary file.
  EXPECT_FALSE(kept.SupportedFileFormats.isEmpty());
  EXPECT_EQ(kept.Count(), 1);

  // A saved template whose Advanced option alone changed: the change counts, and the run takes it.
  FTemplateFile = FTemplates + QStringLiteral("/pictures.xml");
  auto saved = Make();
  saved->SaveActionExecute();
  // Emptied so that the single question counted at the end can only come from the changed Advanced
  // options.
  FAsked.clear();
  auto reopened = Make();
  reopened->TransferImagesFolderModeCheckBox->setChecked(true);
  reopened->ConvertImagesToComboBox->setCurrentIndex(3);
  // Setting the index from code does not emit activated, which is sent for a choice by the user.
  // It is emitted by hand so that the window reacts as it would to a click.
  Q_EMIT reopened->ConvertImagesToComboBox->activated(3);
  reopened->RenameImagesToEdit->setText(QStringLiteral("cover:front"));
  EXPECT_TRUE(reopened->FormChanged());
  // The controls reach the template only here. Before this call FormChanged has already noticed
  // that the two differ.
  reopened->StoreWindowIntoTemplate();
  const TDeviceSyncTemplate &t = reopened->ActiveTemplate();
  EXPECT_TRUE(t.TransferImagesFolderMode);
  EXPECT_EQ(t.ConvertImagesTo, 3);
  EXPECT_EQ(t.RenameImageToName, QStringLiteral("cover:front"));
  EXPECT_TRUE(t.Saved); // taking the window's values saves nothing
  reopened->SynchronizeExecute();
  // The Advanced values alone are enough to bring up the save question.
  EXPECT_EQ(FAsked.size(), 1);
}

// The list of players arrives in the background, so the device box may be refilled while the
// window is open. The entry the user chose has to survive that, and the refill must not start
// another listing, or the two would go round in a circle.
TEST_F(DeviceSyncFormTest, APlayerListedLaterJoinsTheDeviceBoxAndTheChosenEntryStays)
{
  const QString dir = MakeTempDir(QStringLiteral("sync players"));
  auto library = std::make_shared<mtp::TFakeMTPLibrary>();
  TMTPManager manager(library, TMTPManagerPaths{dir + QStringLiteral("/logs"), dir + QStringLiteral("/tmp"), false});
  TMTPSyncDevices players(manager, nullptr);
  TDeviceSyncServices services;
  services.MTP = &players;
  // The manager and the players' layer are declared before the window and outlive it, as the
  // window holds only a pointer to the layer.
  auto form = std::make_unique<TDeviceSyncForm2008>(services, nullptr, FChoosers);
  // The window's own refresh finds no player: the folder alone, chosen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.Refreshing(); }, 10000));
  // Delivers what is still queued after the refresh, so the window has seen the empty result
  // before its entries are counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(form->DeviceEntries().size(), 1);
  form->SelectDevice(0);
  ASSERT_TRUE(form->IsFolderTargetSelected());

  auto player = std::make_shared<mtp::TFakeMTPDevice>(
      dir + QStringLiteral("/player"), QList<mtp::TFakeMTPDevice::TStorage>{{QStringLiteral("65537"), 1024, 512}});
  player->FriendlyName = QStringLiteral("Walker");
  library->Attach(mtp::TMTPRawDevice{QStringLiteral("001:004"), 0x054c, 0x0a10}, player);
  players.Refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->DeviceEntries().size() == 2; }, 10000));
  EXPECT_EQ(form->mbXPImageComboBox->count(), 2);
  // The player is put before the folder, so the chosen folder moves from index 0 to 1. The
  // selection has to follow the entry and not its position.
  EXPECT_EQ(form->mbXPImageComboBox->itemText(0), QStringLiteral("Walker"));
  EXPECT_TRUE(form->IsFolderTargetSelected());
  // The refill asks for no further listing.
  const int probes = library->Probes();
  // Gives a further listing time to start if the refill had asked for one. An unchanged probe
  // count then shows that none ran, not even a short one between the two checks.
  QTest::qWait(300);
  EXPECT_FALSE(manager.Refreshing());
  EXPECT_EQ(library->Probes(), probes);
  // A window that is gone hears nothing more.
  form.reset();
  // The manager still works after the window is destroyed. A listener left behind by the window
  // would be called here on a dead object.
  manager.RefreshNow();
}

TEST(SyncDevices, EntriesAndIpodIndexes)
{
  TOneIPod ipod;
  // A null layer is skipped, so the list holds the iPod and the folder target, which bears the
  // caption passed in.
  const QList<TSyncDeviceEntry> entries = BuildSyncDeviceList(nullptr, &ipod, QStringLiteral("Browse..."));
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].Caption, QStringLiteral("Pocket"));
  EXPECT_EQ(entries[0].Image, 1);
  EXPECT_EQ(entries[1].ID, QString::fromLatin1(kFolderTargetID));
  EXPECT_EQ(entries[1].Image, 2);
  // With no layers and the last argument false not even the folder target is listed.
  EXPECT_TRUE(BuildSyncDeviceList(nullptr, nullptr, QString(), false).isEmpty());
  // An index comes back only for "ipod" followed by a number. The bare word, a letter in place of
  // the number, other IDs and an empty text all give -1, which the callers read as not an iPod.
  const std::pair<const char *, int> ids[] = {{"ipod0", 0},           {"ipod1", 1},      {"ipod", -1}, {"ipodx", -1},
                                              {"folder_on_disc", -1}, {"SERIAL123", -1}, {"", -1}};
  for (const auto &[id, index] : ids)
    EXPECT_EQ(SyncIpodIndexOf(QString::fromLatin1(id)), index) << id;
}

TEST(DeviceSyncCommand, RefusedWhileASynchronisationRunsElseTheWindow)
{
  TActionDataModule actions(nullptr);
  InstallDeviceSyncCommand(actions, TDeviceSyncServices());
  // The command hands back no window, so the test looks for it among the application's top-level
  // widgets. Only visible ones count, as a closed window may still await its deletion.
  const auto windows = [] {
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      count += dynamic_cast<TDeviceSyncForm2008 *>(w) && w->isVisible() ? 1 : 0;
    return count;
  };
  // With the MTP check switched off and the iPod check left on, the command has exactly one note
  // to show before the window.
  Glo()->Reg()->SetPREFS_DeactivateDeviceCheckMTP(true);
  Glo()->Reg()->SetPREFS_DeactivateDeviceCheckIPod(false);
  {
    // The block ends this recorder before the next one is made. Its destructor removes the global
    // interceptor, so one that died later would take the second recorder's away.
    TAnsweredBoxes boxes;
    TTavrinSession::GetInstance()->SetDeviceSyncRunning(true);
    actions.DeviceSyncAction->trigger();
    // Switched off again at once, or the second trigger would be refused as well.
    TTavrinSession::GetInstance()->SetDeviceSyncRunning(false);
    EXPECT_EQ(boxes.Texts,
              QStringList{QStringLiteral("Your device is being synchronised. Please wait until that job has ended.")});
    EXPECT_EQ(windows(), 0);
  }
  TAnsweredBoxes boxes;
  actions.DeviceSyncAction->trigger();
  EXPECT_EQ(boxes.Texts,
            QStringList{QStringLiteral("Looking for portable players (MTP) is switched off in the settings.")});
  EXPECT_EQ(windows(), 1);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *form = dynamic_cast<TDeviceSyncForm2008 *>(w))
      form->CancelDialogButton->click();
  // The closed window is deleted only when this event is delivered. Doing it here keeps it from
  // outliving the actions and services it was made with.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows(), 0);
}

TEST(SelectPortableDevice, AnIPodAloneOrNothing)
{
  TOneIPod ipod;
  // Left empty until the callback runs, so an answer that never came differs from a real one of
  // false and 0.
  std::optional<std::pair<bool, int>> chosen;
  QPointer<TSelectPortableDeviceForm> form =
      TSelectPortableDeviceForm::SelectPortableDevice(nullptr, &ipod, nullptr, [&](bool AIsIPod, int AIndex) {
        chosen = std::pair{AIsIPod, AIndex};
      });
  ASSERT_TRUE(form);
  EXPECT_EQ(form->DeviceComboBoxEx->count(), 1);
  EXPECT_EQ(form->DeviceComboBoxEx->currentText(), QStringLiteral("Pocket"));
  EXPECT_EQ(form->GetSelectedIpodIndex(), 0);
  EXPECT_TRUE(form->OKButton->isEnabled());
  form->OKButton->click();
  ASSERT_TRUE(chosen.has_value());
  // The first value tells the kind of device, true for an iPod, and the second is the index within
  // that kind.
  EXPECT_EQ(*chosen, std::pair(true, 0));

  ipod.Attached = false;
  TSelectPortableDeviceForm none(nullptr, &ipod, nullptr);
  EXPECT_EQ(none.DeviceComboBoxEx->count(), 0);
  // With nothing to choose OK is disabled, so the index -1 cannot be confirmed as a choice.
  EXPECT_FALSE(none.OKButton->isEnabled());
  EXPECT_EQ(none.GetSelectedIpodIndex(), -1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace tavrin
