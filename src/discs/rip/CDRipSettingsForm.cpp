/*
 * Builds the ripper's options window, fills it from the stored settings and the folder template,
 * and writes both back on OK. While the window is open, edits live in the controls and in
 * FFolders, FFileRow, FHasFileRow, FSelected and FVolume, so Cancel simply drops them. The
 * template is a list of rows, numbered from the outermost folder inwards with the file-name row
 * last; row edits change that list and then call Rebuild, which redraws the tree and refreshes the
 * actions. Two static helpers serve callers that show no window: one checks the stored encoder
 * settings, the other resolves the stored volume and saves the result. Volume, plug-in and
 * row-editing work goes through callbacks that may be empty, so each is tested before it is
 * called.
 */
#include "discs/rip/CDRipSettingsForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "services/discs/rip/RipperFolders.h"
#include "services/rename/ParseObject.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/WindowKeys.h"
#include "viewkit/encode/EncodeSettingsFrame.h"
#include "viewkit/rename/FRWItemEditForms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// Gives the path in Qt's forward-slash form: on Windows "D:\Music\Rips" becomes "D:/Music/Rips",
// while on other systems the text comes back unchanged.
QString NativeOutputFolder(const QString &AFolder)
{
  return QDir::fromNativeSeparators(AFolder);
}

} // namespace

// The settings are loaded at the very end, because loading writes to nearly every control and
// finishes in UpdateActions, which uses the toolbar actions.
TCDRipSettingsForm::TCDRipSettingsForm(QWidget *AOwner, TCDRipSettingsServices AServices)
  : TUIBaseForm(AOwner, QStringLiteral("CDRipSettingsForm")), FServices(std::move(AServices))
{
  setWindowTitle(QStringLiteral("CD Ripper Options"));
  ToolNameLabel()->setText(QStringLiteral("CD Ripper Options"));
  HeaderInfoLabel()->setText(QStringLiteral("Configure the CD Ripper"));

  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *pages = new QTabWidget(EmbedPanel());
  pages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(pages);

  // Output file names and folders.
  auto *names = new QWidget(pages);
  auto *namesLayout = new QVBoxLayout(names);
  auto *folderRow = new QHBoxLayout;
  auto *folderLabel = new QLabel(QStringLiteral("Destination root-folder:"), names);
  FOutputFolder = new QLineEdit(names);
  FOutputFolder->setObjectName(QStringLiteral("OutputFolderEdit"));
  // The folder can't be typed; the text changes through Browse or when settings and template are
  // loaded. accept still checks it, since a stored folder may have gone since.
  FOutputFolder->setReadOnly(true);
  folderLabel->setBuddy(FOutputFolder);
  auto *browse = new QPushButton(QStringLiteral("Browse..."), names);
  browse->setObjectName(QStringLiteral("BrowseButton"));
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(FOutputFolder, 1);
  folderRow->addWidget(browse);
  namesLayout->addLayout(folderRow);
  auto *tools = new QToolBar(names);
  // Each handler is moved into its connection and lives as long as that connection. The action is
  // returned so that UpdateActions can enable or disable it later.
  const auto action = [this, tools](const QString &AName, const QString &ACaption, std::function<void()> AHandler) {
    auto *a = tools->addAction(ACaption);
    a->setObjectName(AName);
    connect(a, &QAction::triggered, this, [AHandler = std::move(AHandler)] { AHandler(); });
    return a;
  };
  FAddAction = action(QStringLiteral("AddFolderAction"), QStringLiteral("Add Folder..."), [this] { AddFolder(); });
  FRemoveAction =
      action(QStringLiteral("RemoveFolderAction"), QStringLiteral("Remove Folder..."), [this] { RemoveSelected(); });
  FEditAction = action(QStringLiteral("EditAction"), QStringLiteral("Edit..."), [this] { EditSelected(); });
  FClearAction = action(QStringLiteral("ClearAction"), QStringLiteral("Clear"), [this] { ClearTree(); });
  FUpAction = action(QStringLiteral("MoveUpAction"), QStringLiteral("Move Up"), [this] { MoveSelected(-1); });
  FDownAction = action(QStringLiteral("MoveDownAction"), QStringLiteral("Move Down"), [this] { MoveSelected(1); });
  namesLayout->addWidget(tools);
  FTree = new QTreeWidget(names);
  FTree->setObjectName(QStringLiteral("RenameStringTree"));
  FTree->setHeaderHidden(true);
  namesLayout->addWidget(FTree, 1);
  pages->addTab(names, QStringLiteral("Output Filenames && Folders"));

  // The encoder and the library.
  auto *encoder = new QWidget(pages);
  auto *encoderLayout = new QVBoxLayout(encoder);
  FEncodeFrame = new TEncodeSettingsFrame(encoder);
  FEncodeFrame->setObjectName(QStringLiteral("EncodeSettingsFrame"));
  encoderLayout->addWidget(FEncodeFrame, 1);
  auto *library = new QGroupBox(QStringLiteral("Library"), encoder);
  auto *libraryLayout = new QHBoxLayout(library);
  FAddToDB = new QCheckBox(QStringLiteral("Automatically add the ripped files to your Library"), library);
  FAddToDB->setObjectName(QStringLiteral("AddToDBCheckBox"));
  auto *selectVolume = new QPushButton(QStringLiteral("Select..."), library);
  selectVolume->setObjectName(QStringLiteral("SelectVolumeButton"));
  libraryLayout->addWidget(FAddToDB, 1);
  libraryLayout->addWidget(selectVolume);
  encoderLayout->addWidget(library);
  pages->addTab(encoder, QStringLiteral("Encoder Options && Library"));

  // The information look-up.
  auto *download = new QWidget(pages);
  auto *downloadLayout = new QVBoxLayout(download);
  auto *plugins = new QPushButton(QStringLiteral("Select Plug-ins"), download);
  plugins->setObjectName(QStringLiteral("SelectPluginsButton"));
  FVerbose = new QCheckBox(QStringLiteral("Show multiple matches"), download);
  FVerbose->setObjectName(QStringLiteral("VerboseCheckBox"));
  // This box and the overwrite box below stay hidden but are still loaded and stored, so pressing
  // OK writes their settings back with the values they had.
  FVerbose->hide();
  FOverwrite = new QCheckBox(QStringLiteral("Overwrite existing information "), download);
  FOverwrite->setObjectName(QStringLiteral("OverwriteCheckBox"));
  FOverwrite->hide();
  downloadLayout->addWidget(plugins);
  downloadLayout->addWidget(FVerbose);
  downloadLayout->addWidget(FOverwrite);
  downloadLayout->addStretch(1);
  pages->addTab(download, QStringLiteral("Information Download Options"));

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);

  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The dialog is opened without blocking and deletes itself on close. Cancelling it emits no
  // fileSelected, so the old folder stays; a chosen one is only text in the edit until OK.
  connect(browse, &QPushButton::clicked, this, [this] {
    auto *dialog = new QFileDialog(this, QStringLiteral("Destination root-folder"), FOutputFolder->text());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &AFolder) { FOutputFolder->setText(AFolder); });
    dialog->open();
  });
  connect(selectVolume, &QPushButton::clicked, this, [this] {
    if (FServices.SelectVolume)
      FServices.SelectVolume(this, [this](int AVolume) {
        // An answer of -1 leaves the volume chosen earlier in place.
        if (AVolume != -1)
          CheckVolume(AVolume);
      });
  });
  connect(plugins, &QPushButton::clicked, this, [this] {
    if (FServices.SelectPlugins)
      FServices.SelectPlugins(this);
  });
  // Each tree item carries its row number in UserRole, which is how a click becomes FSelected; no
  // current item gives -1. Rebuild blocks this signal and keeps FSelected itself.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *AItem) {
    FSelected = AItem ? AItem->data(0, Qt::UserRole).toInt() : -1;
    UpdateActions();
  });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });

  LoadSettings();
}

// Returns at once with the window open. The window deletes itself when closed, so the returned
// pointer must not be kept beyond that. ADone may be empty; otherwise it gets true after OK and
// false for any other way of closing.
TCDRipSettingsForm *TCDRipSettingsForm::CDRipperSettings(QWidget *AOwner, TCDRipSettingsServices AServices,
                                                         std::function<void(bool)> ADone)
{
  auto *form = new TCDRipSettingsForm(AOwner, std::move(AServices));
  form->setAttribute(Qt::WA_DeleteOnClose);
  connect(form, &QDialog::finished, form, [ADone = std::move(ADone)](int AResult) {
    if (ADone)
      ADone(AResult == QDialog::Accepted);
  });
  form->open();
  return form;
}

// Builds a form that is never shown, whose constructor loads the stored settings into the encoder
// frame, and lets the frame judge them. It needs the GUI thread, as it creates widgets. The output
// folder is not checked here, only in accept.
bool TCDRipSettingsForm::ValidateSettings(bool AVerbose)
{
  TCDRipSettingsForm form(nullptr, {});
  return form.FEncodeFrame->ValidateForm(AVerbose);
}

// Reads and writes back in one step: if 7 is stored and the Volume service answers 2, then 2 is
// saved and returned. Without the service the stored number is kept.
int TCDRipSettingsForm::ValidateVolume(const TCDRipSettingsServices &AServices)
{
  TRegTavrin &reg = *Glo()->Reg();
  const int stored = reg.PREFS_CDRipAddToVolID();
  const int volume = AServices.Volume ? AServices.Volume(stored) : stored;
  reg.SetPREFS_CDRipAddToVolID(volume);
  return volume;
}

// Order matters towards the end: the output folder must be in its edit before LoadTemplate runs,
// since that passes the text on and may replace it.
void TCDRipSettingsForm::LoadSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  TEncodeSettingsFrame &f = *FEncodeFrame;
  f.Populate(reg);
  // Stored list positions are forced into the list's range, here and for the other lists below:
  // with five entries, a stored 9 selects index 4 and a stored -3 selects index 0.
  f.FormatComboBox->setCurrentIndex(std::clamp(reg.PREFS_CDRip_LastFormat(), 0, f.FormatComboBox->count() - 1));
  FOutputFolder->setText(NativeOutputFolder(reg.PREFS_CDRip_OutputFolder()));
  f.LAMEPresetComboBox->setCurrentIndex(std::clamp(reg.PREFS_CDRip_LamePreset(), 0, f.LAMEPresetComboBox->count() - 1));
  f.CustomLAMEEdit->setText(reg.PREFS_CDRip_CustomLameParams());
  (reg.PREFS_CDRip_UseCustomLamePreset() ? f.CustomLAMERadioButton : f.LAMEUsePresetRadioButton)->setChecked(true);
  f.UseMP3GainCheckBox->setChecked(reg.PREFS_CDRip_UseMP3Gain());
  (reg.PREFS_CDRip_MP3UseTrackgain() ? f.MP3GainTrackGainRadioButton : f.MP3GainAlbumGainRadioButton)->setChecked(true);
  f.FLACQualityComboBox->setCurrentIndex(std::clamp(reg.PREFS_CDRip_FLACCompression(), 0, f.FLACQualityComboBox->count() - 1));
  f.UseFLACGainCheckBox->setChecked(reg.PREFS_CDRip_UseFLACGain());
  f.OggQualityComboBox->setCurrentIndex(std::clamp(reg.PREFS_CDRip_OggQuality(), 0, f.OggQualityComboBox->count() - 1));
  f.UseVorbisGainCheckBox->setChecked(reg.PREFS_CDRip_UseOggGain());
  (reg.PREFS_CDRip_OggUseTrackgain() ? f.VorbisGainTrackGainRadioButton : f.VorbisGainAlbumGainRadioButton)
      ->setChecked(true);
  FAddToDB->setChecked(reg.PREFS_CDRipAddToDB());
  CheckVolume(reg.PREFS_CDRipAddToVolID());
  // Qt emits no change signal when a control is set to the value it already has, so these two are
  // called directly once all the values are in.
  f.FormatComboBoxChange();
  f.LAMERadioHandler();
  LoadTemplate(RipperFoldersFile());
  FVerbose->setChecked(reg.PREFS_PluginsVerboseMode());
  FOverwrite->setChecked(reg.PREFS_PluginsOverwriteMode());
}

// Keeps the resolved number in FVolume only; the setting itself changes in StoreSettings.
void TCDRipSettingsForm::CheckVolume(int AVolume)
{
  FVolume = FServices.Volume ? FServices.Volume(AVolume) : AVolume;
}

void TCDRipSettingsForm::StoreSettings()
{
  TRegTavrin &reg = *Glo()->Reg();
  const TEncodeSettingsFrame &f = *FEncodeFrame;
  f.Store(reg);
  reg.SetPREFS_CDRip_LastFormat(f.FormatComboBox->currentIndex());
  reg.SetPREFS_CDRip_OutputFolder(FOutputFolder->text());
  reg.SetPREFS_CDRip_LamePreset(f.LAMEPresetComboBox->currentIndex());
  reg.SetPREFS_CDRip_CustomLameParams(f.CustomLAMEEdit->text());
  reg.SetPREFS_CDRip_UseCustomLamePreset(f.CustomLAMERadioButton->isChecked());
  reg.SetPREFS_CDRip_UseMP3Gain(f.UseMP3GainCheckBox->isChecked());
  reg.SetPREFS_CDRip_MP3UseTrackgain(f.MP3GainTrackGainRadioButton->isChecked());
  reg.SetPREFS_CDRip_FLACCompression(f.FLACQualityComboBox->currentIndex());
  reg.SetPREFS_CDRip_UseFLACGain(f.UseFLACGainCheckBox->isChecked());
  reg.SetPREFS_CDRip_OggQuality(f.OggQualityComboBox->currentIndex());
  reg.SetPREFS_CDRip_UseOggGain(f.UseVorbisGainCheckBox->isChecked());
  reg.SetPREFS_CDRip_OggUseTrackgain(f.VorbisGainTrackGainRadioButton->isChecked());
  reg.SetPREFS_CDRipAddToDB(FAddToDB->isChecked());
  reg.SetPREFS_CDRipAddToVolID(FVolume);
  // The output folder goes into the template file as well as the settings, because on the next
  // load a destination in the file wins over the stored one. A removed file-name row is written as
  // an empty row, which LoadTemplate reads back as no row.
  StoreRipperFolders(RipperFoldersFile(), FFolders, FHasFileRow ? FFileRow : TFRW_NodeInfo{}, FOutputFolder->text());
  reg.SetPREFS_PluginsVerboseMode(FVerbose->isChecked());
  reg.SetPREFS_PluginsOverwriteMode(FOverwrite->isChecked());
}

// Either failed check returns with the window still open and nothing stored. Storing comes before
// the base accept, so whoever is told of the OK already finds the new settings.
void TCDRipSettingsForm::accept()
{
  if (!FEncodeFrame->ValidateForm(true))
    return;
  if (FOutputFolder->text().isEmpty() || !QFileInfo(FOutputFolder->text()).isDir()) {
    MessageDlg(QStringLiteral("Please select a valid output folder"), mtError, QMessageBox::Ok);
    return;
  }
  StoreSettings();
  TUIBaseForm::accept();
}

// A failed read is only logged; the window then shows whatever rows the handling object holds, so
// a bad template file doesn't keep the options from opening.
void TCDRipSettingsForm::LoadTemplate(const QString &AFile)
{
  TFRW_TemplateHandling handling;
  try {
    LoadRipperFolders(handling, AFile, FOutputFolder->text());
  } catch (const std::exception &AError) {
    AddToLog(QStringLiteral("CDRIP: the folder template was not read: ") + QString::fromUtf8(AError.what()), elWarning);
  }
  const TFRW_Template &tpl = handling.Template();
  FFolders.clear();
  for (int row = 0; row < tpl.FolderRowCount(); ++row)
    FFolders << tpl.DirFields[size_t(row)];
  FFileRow = tpl.FileFields;
  // A file-name row without fields counts as absent and gets no node in the tree.
  FHasFileRow = tpl.FileFields.Count() > 0;
  if (!tpl.DestinationDir.isEmpty())
    FOutputFolder->setText(tpl.DestinationDir);
  FSelected = -1;
  Rebuild();
}

// Writes each field as prefix, name in braces, suffix, then the length limit if it isn't 0. A
// field Album with prefix "[", suffix "]" and limit 30 reads "[{Album}](30)". A name without a
// translation is shown as stored.
QString TCDRipSettingsForm::NodeText(const TFRW_NodeInfo &ARow)
{
  TFRWParserObject parser;
  QString text;
  for (int i = 0; i < ARow.Count(); ++i) {
    const TFRW_Field &field = ARow.Field[size_t(i)];
    QString name = parser.GetTranslatedByKey(field.Name);
    if (name.isEmpty())
      name = field.Name;
    QString part = field.Prefix + QLatin1Char('{') + name + QLatin1Char('}') + field.Suffix;
    if (field.LimitLength != 0)
      part += QStringLiteral("(%1)").arg(field.LimitLength);
    text += part;
  }
  return text;
}

// Draws the rows as a chain, each item the child of the one before: two folders and a file name
// give a tree three levels deep. Call it after every change to the rows, as the items hold row
// numbers that would otherwise be stale.
void TCDRipSettingsForm::Rebuild()
{
  // Clearing the tree and setting the current item would emit currentItemChanged, whose handler
  // would overwrite FSelected before the selection is restored. With the signal blocked,
  // UpdateActions has to be called by hand at the end.
  const QSignalBlocker blocker(FTree);
  FTree->clear();
  QTreeWidgetItem *outer = nullptr, *selected = nullptr;
  for (int node = 0; node < NodeCount(); ++node) {
    const bool folder = IsFolderNode(node);
    auto *item = outer ? new QTreeWidgetItem(outer) : new QTreeWidgetItem(FTree);
    item->setText(0, NodeText(folder ? FFolders[node] : FFileRow));
    item->setData(0, Qt::UserRole, node);
    item->setIcon(0, SmallListPicture(folder ? 88 : 116)); // the folder and file pictures of the small list
    if (node == FSelected)
      selected = item;
    outer = item;
  }
  // New items start collapsed, which would hide everything below the outermost row.
  FTree->expandAll();
  if (selected)
    FTree->setCurrentItem(selected);
  else
    FSelected = -1;
  UpdateActions();
}

// A number outside the present rows clears the selection instead of failing.
void TCDRipSettingsForm::Select(int ANode)
{
  FSelected = ANode >= 0 && ANode < NodeCount() ? ANode : -1;
  Rebuild();
}

// Adding and editing also depend on the EditRow service, so a form made without it offers neither.
void TCDRipSettingsForm::UpdateActions()
{
  const bool any = FSelected >= 0;
  FEditAction->setEnabled(any && bool(FServices.EditRow));
  FAddAction->setEnabled(bool(FServices.EditRow));
  FRemoveAction->setEnabled(IsFolderNode(FSelected));
  FUpAction->setEnabled(FSelected > 0);
  // Down needs a folder row below: with folders 0 and 1 and the file name at 2, it is enabled on 0
  // but not on 1. The test of any matters because with nothing selected FSelected + 1 is 0, which
  // can be a folder.
  FDownAction->setEnabled(any && IsFolderNode(FSelected + 1));
  FClearAction->setEnabled(NodeCount() > 0);
}

// The row is added when the editor reports back, not when the action is clicked. It becomes the
// innermost folder and is selected: with two folders it gets number 2, and the file name moves
// from 2 to 3.
void TCDRipSettingsForm::AddFolder()
{
  if (!FServices.EditRow)
    return;
  FServices.EditRow(this, TFRW_NodeInfo{}, [this](const TFRW_NodeInfo &ARow) {
    // The limit is tested when the answer arrives; a row beyond it is dropped and the tree stays
    // as it was.
    if (FFolders.size() >= kFRWMaxFolderRows)
      return;
    FFolders << ARow;
    FSelected = int(FFolders.size()) - 1;
    Rebuild();
  });
}

void TCDRipSettingsForm::EditSelected()
{
  if (!FServices.EditRow || FSelected < 0)
    return;
  // The number is captured by value, so the answer goes to the row that was opened even if the
  // selection has moved on.
  const int node = FSelected;
  FServices.EditRow(this, IsFolderNode(node) ? FFolders[node] : FFileRow, [this, node](const TFRW_NodeInfo &ARow) {
    // The row is looked up again on return, because the list may have changed since. A number that
    // fits neither a folder nor the file-name row discards the answer, which avoids indexing past
    // the end.
    if (IsFolderNode(node))
      FFolders[node] = ARow;
    else if (node == FFolders.size() && FHasFileRow)
      FFileRow = ARow;
    Rebuild();
  });
}

// The kind of row is settled before the question, as it picks both the text shown and what is
// removed. Any answer but Yes changes nothing.
void TCDRipSettingsForm::RemoveSelected()
{
  if (FSelected < 0)
    return;
  const bool folder = IsFolderNode(FSelected);
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  if (MessageDlg(t.FRWDialogString(folder ? 16 : 17), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  // The inner rows move out by one; the file-name node has none.
  if (folder)
    FFolders.removeAt(FSelected);
  else
    FHasFileRow = false;
  // The old number may now belong to the next row or to none, so the selection is dropped.
  FSelected = -1;
  Rebuild();
}

// After a Yes the tree is not left empty: one file-name row remains, reset so that old prefixes,
// suffixes and limits are gone, with only its first field named.
void TCDRipSettingsForm::ClearTree()
{
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  if (MessageDlg(t.FRWDialogString(20), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  FFolders.clear();
  FFileRow = TFRW_NodeInfo{};
  FFileRow.Field[0].Name = t.FRWString(11);
  FHasFileRow = true;
  FSelected = -1;
  Rebuild();
}

// Swaps contents, not positions, so the last place remains the file name. With folders A and B and
// file name F, moving F up gives folders A and F and file name B.
void TCDRipSettingsForm::MoveSelected(int AStep)
{
  const int other = FSelected + AStep;
  // Stops when nothing is selected or the step leaves the list, before either row is indexed.
  if (FSelected < 0 || other < 0 || other >= NodeCount() || !IsFolderNode(std::min(FSelected, other)))
    return;
  // A folder row trades places with its neighbour; with the file-name node the two trade their fields.
  TFRW_NodeInfo &a = IsFolderNode(FSelected) ? FFolders[FSelected] : FFileRow;
  TFRW_NodeInfo &b = IsFolderNode(other) ? FFolders[other] : FFileRow;
  std::swap(a, b);
  // The selection follows the moved content, so repeated clicks carry the same row along.
  FSelected = other;
  Rebuild();
}

// Supplies the running program's volume look-up, volume picker and row editor.
TCDRipSettingsServices ProgramCDRipSettingsServices()
{
  TCDRipSettingsServices s;
  // The data module is looked up at each call rather than when the services are made, so they can
  // be created before it exists. Until then the volume comes back unchanged.
  s.Volume = [](int AVolume) {
    TActionDataModule *actions = TActionDataModule::Instance();
    TTavrinDataModule *dm = actions ? actions->AddFiles().DataModule() : nullptr;
    return dm ? RipperVolume(*dm, AVolume) : AVolume;
  };
  s.SelectVolume = [](QWidget *AOwner, std::function<void(int)> ADone) { tavrin::SelectVolume(AOwner, -1, ADone); };
  s.EditRow = [](QWidget *AOwner, const TFRW_NodeInfo &ARow, std::function<void(const TFRW_NodeInfo &)> ADone) {
    TFilerenameWizardEditForm::EditItem(AOwner, ARow, std::move(ADone));
  };
  return s;
}

} // namespace tavrin
