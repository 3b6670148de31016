/*
 * Builds the dialog, keeps its target volume valid and turns the checked or typed folders into a
 * list for the scan. The constructor reads the registered volume folders, the remembered volume
 * and the saved file types. OK passes through done(), which asks CanCloseWithOK before it lets the
 * dialog close; the handler set up by AddFilesToDatabase then saves the choices and calls back.
 * FSelectedVolID is shared by nearly all of this: it labels the volume row, enables OK, decides
 * conflicts and is stamped on each resulting folder. After it changes, ValidateSelectedVolume has
 * to run to keep label and button in step.
 */
#include "shell/library/AddFilesDialogForm.h"

#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/TavrinDataModule.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/library/CheckableFolderModel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace tavrin {

namespace {

// The file types, in the list's order: caption (a "Formats" text), masks, image, and whether the row needs the
// WMA component.
struct TFileTypeRow
{
  int Caption;
  // Besides being shown, this text is the key under which the row is saved: SaveFiletypes writes
  // it unchanged and FillFileTypes searches for it whole. Changing or reordering the masks of a
  // row makes lists saved earlier miss it.
  const char *Masks;
  int Image;
  bool NeedsWMA;
};
const TFileTypeRow kFileTypes[] = {
    {1, "*.MP3;*.MP2", 422, false},
    {2, "*.FLAC;*.FLA", 420, false},
    {3, "*.M4A;*.M4P;*.MP4;*.M4B", 421, false},
    {6, "*.MPC;*.MP+", 423, false},
    {7, "*.OGG", 424, false},
    {8, "*.WMA", 427, true},
    {10, "*.APE", 417, false},
    {12, "*.WAV;*.WAVE", 425, false},
    {13, "*.WV;*.WVC", 426, false},
};

// Holds the masks exactly as in kFileTypes, because the visible text is lowercased and carries the
// caption.
constexpr int kMasksRole = Qt::UserRole + 1;

// One hook for the whole process, shared by all instances of the dialog; it is empty until
// SetShowSettings is called.
TAddFilesDialogForm::TShowSettings &ShowSettingsHook()
{
  static TAddFilesDialogForm::TShowSettings hook;
  return hook;
}

const TTavrinTranslationEngine &TM() { return TTavrinTranslationEngine::GetInstance(); }

QWidget *NamedPanel(QWidget *parent, const char *name)
{
  auto *w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel *NamedLabel(QWidget *parent, const char *name, const QString &text)
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  // Volume names reach a label made here, and plain text keeps characters such as "<" or "&" from
  // being taken as markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text)
{
  auto *b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

} // namespace

void TAddFilesDialogForm::SetShowSettings(TShowSettings AShow) { ShowSettingsHook() = std::move(AShow); }

TAddFilesDialogForm::TAddFilesDialogForm(TTavrinDataModule &ADataModule, TManagementDataModule &AManagement,
                                         QWidget *owner)
    : TUIBaseForm(owner, QStringLiteral("AddFilesDialogForm")), FDM(ADataModule), FMM(AManagement)
{
  setWindowTitle(QStringLiteral("Add Files To Library"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
  HeaderInfoLabel()->setText(QStringLiteral("Checkmark the folders you would like to add to your Tavrin library."));
  auto *layout = new QVBoxLayout(EmbedPanel());

  FFolders = new TCheckableFolderModel(this);
  FVET = new QTreeView(EmbedPanel());
  FVET->setObjectName(QStringLiteral("VET"));
  FVET->setModel(FFolders);
  // Only the name column of the folder model is wanted, so the columns from 1 on are hidden.
  for (int c = 1; c < FFolders->columnCount(); ++c)
    FVET->hideColumn(c);
  FVET->setHeaderHidden(true);
  // Repaints the whole viewport, since checking one folder may alter how others in view are drawn.
  FFolders->OnChecksChanged = [this] { FVET->viewport()->update(); };
  layout->addWidget(FVET, 1);

  FTypesPanel = NamedPanel(EmbedPanel(), "TypesPanel");
  auto *types = new QVBoxLayout(FTypesPanel);
  types->setContentsMargins(0, 0, 0, 0);
  QLabel *typesLabel = NamedLabel(FTypesPanel, "FiletypesLabel", QStringLiteral("Selected filetypes:"));
  types->addWidget(typesLabel);
  FVST = new QTreeWidget(FTypesPanel);
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setHeaderHidden(true);
  FVST->setRootIsDecorated(false);
  FVST->setContextMenuPolicy(Qt::ActionsContextMenu);
  FSelectAll = new QAction(QStringLiteral("Select All"), FVST);
  FSelectAll->setObjectName(QStringLiteral("SelectAllAction"));
  FClearSelection = new QAction(QStringLiteral("Clear Selection"), FVST);
  FClearSelection->setObjectName(QStringLiteral("ClearSelectionAction"));
  FVST->addAction(FSelectAll);
  FVST->addAction(FClearSelection);
  QObject::connect(FSelectAll, &QAction::triggered, this, [this] {
    for (int i = 0; i < FVST->topLevelItemCount(); ++i)
      if (QTreeWidgetItem *item = FVST->topLevelItem(i); item->flags() & Qt::ItemIsEnabled)
        item->setCheckState(0, Qt::Checked);
  });
  QObject::connect(FClearSelection, &QAction::triggered, this, [this] {
    for (int i = 0; i < FVST->topLevelItemCount(); ++i)
      FVST->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  });
  types->addWidget(FVST);
  FTypesPanel->setMaximumHeight(170);
  // This panel and the volume row start hidden to match FAdvancedMode being false; ToggleAdvanced
  // shows and hides both. The custom directory row is not part of that mode and stays visible.
  FTypesPanel->hide();
  layout->addWidget(FTypesPanel);

  FToolbarEmbedPanel = NamedPanel(EmbedPanel(), "ToolbarEmbedPanel");
  auto *volume = new QHBoxLayout(FToolbarEmbedPanel);
  volume->setContentsMargins(0, 0, 0, 0);
  volume->addWidget(NamedLabel(FToolbarEmbedPanel, "VolumeLabel", QStringLiteral("Selected Collection/Volume:")));
  FSelectedLibVolLabel = NamedLabel(FToolbarEmbedPanel, "SelectedLibVolLabel", QString());
  volume->addWidget(FSelectedLibVolLabel, 1);
  FSelectButton = NamedButton(FToolbarEmbedPanel, "SelectVolumeButton", QStringLiteral("Select..."));
  QObject::connect(FSelectButton, &QPushButton::clicked, this, [this] { SelectVolumeClick(); });
  volume->addWidget(FSelectButton);
  FToolbarEmbedPanel->hide();
  layout->addWidget(FToolbarEmbedPanel);

  FAdvAddPanel = NamedPanel(EmbedPanel(), "AdvAddPanel");
  auto *custom = new QHBoxLayout(FAdvAddPanel);
  custom->setContentsMargins(0, 0, 0, 0);
  QLabel *customLabel = NamedLabel(FAdvAddPanel, "AdvAddLabel", QStringLiteral("Custom directory to add: "));
  custom->addWidget(customLabel);
  FAdvAddEdit = new QLineEdit(FAdvAddPanel);
  FAdvAddEdit->setObjectName(QStringLiteral("AdvAddEdit"));
  customLabel->setBuddy(FAdvAddEdit);
  custom->addWidget(FAdvAddEdit, 1);
  layout->addWidget(FAdvAddPanel);

  FCancelButton = NamedButton(this, "CancelButton", QStringLiteral("Cancel"));
  FOKButton = NamedButton(this, "OKButton", QStringLiteral("OK"));
  FOKButton->setDefault(true);
  FOptionsAction = new QAction(QStringLiteral("Options"), this);
  FOptionsAction->setObjectName(QStringLiteral("OptionsAction"));
  FOptionsButton = NamedButton(this, "OptionsButton", FOptionsAction->text());
  FAdvancedButton = NamedButton(this, "AdvancedButton", QStringLiteral("Show Advanced"));
  QObject::connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // accept() ends in done(), so the checks there can still keep the dialog open.
  QObject::connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  // The button only triggers the action, which leaves a single handler for both.
  QObject::connect(FOptionsButton, &QPushButton::clicked, FOptionsAction, &QAction::trigger);
  QObject::connect(FOptionsAction, &QAction::triggered, this, [this] {
    if (ShowSettingsHook())
      ShowSettingsHook()(14);
    else
      MessageDlg(TActionDataModule::NotAvailableText(FOptionsAction->text()), mtInformation, QMessageBox::Ok);
  });
  QObject::connect(FAdvancedButton, &QPushButton::clicked, this, [this] { ToggleAdvanced(); });
  ButtonBar()->addWidget(FOptionsButton);
  ButtonBar()->addWidget(FAdvancedButton);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);

  // Tab goes the way the controls are shown: down the content, then the button bar from the left.
  QWidget *const order[] = {FVET, FVST, FSelectButton, FAdvAddEdit, FOptionsButton, FAdvancedButton, FOKButton,
                            FCancelButton};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  setSizeGripEnabled(true);
  resize(560, 560);
  AfterConstruction();
  // The lists name themselves after their (translated) captions; the line has its label as buddy.
  FVET->setAccessibleName(HeaderInfoLabel()->text());
  FVST->setAccessibleName(typesLabel->text());

  ReadExistingRoots();
  // "/" open, and the folders down to the home folder.
  const QString home = paths::WithoutTrailingSlash(QDir::homePath());
  // From /home/ann this expands /home/ann, /home and then "/". The root is tested explicitly so
  // that the loop ends there instead of asking for the folder above it.
  for (QString p = home; !p.isEmpty(); p = p == QLatin1String("/") ? QString() : paths::FolderOf(p))
    FVET->expand(FFolders->IndexOfPath(p));
  FSelectedVolID = Glo()->Reg()->DBE_ActiveAddVolumeID();
  // The remembered volume may have been removed since the last use, so it is checked before
  // anything relies on it.
  ValidateSelectedVolume();
  FillFileTypes();
  const QString advanced = TM().MiscString(525);
  if (!advanced.isEmpty())
    FAdvancedButton->setText(advanced);
}

TAddFilesDialogForm::~TAddFilesDialogForm() = default;

// Clears before reading, so it can be repeated; SelectVolumeClick does so after the picker, and
// CheckFolderAgainstVolumes compares against the result.
void TAddFilesDialogForm::ReadExistingRoots()
{
  FExistingRoots.Clear();
  FDM.GetVolumePaths(FExistingRoots);
}

void TAddFilesDialogForm::FillFileTypes()
{
  const QString saved = Glo()->Reg()->AddFileTypeList();
  const bool wma = TTavrinSession::GetInstance()->WMAManagerAvailable();
  TResourceDataModule *images = TResourceDataModule::Instance();
  for (const TFileTypeRow &row : kFileTypes) {
    const QString masks = QString::fromLatin1(row.Masks);
    QString shown = masks.toLower();
    shown.replace(QLatin1Char(';'), QLatin1String(", "));
    auto *item = new QTreeWidgetItem(FVST, {TM().FormatString(row.Caption) + QStringLiteral(" (") + shown +
                                            QLatin1Char(')')});
    item->setData(0, kMasksRole, masks);
    if (images)
      item->setIcon(0, images->SmallPngImageList.Icon(row.Image));
    const bool enabled = !row.NeedsWMA || wma;
    item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable : Qt::NoItemFlags);
    // The saved list is searched for the row's full mask text, ignoring case. "*.MP3;*.MP2;*.OGG;"
    // checks the first row and the OGG row, while "*.MP3;" alone checks neither. A disabled row is
    // left unchecked even when it was saved.
    item->setCheckState(0, enabled && saved.contains(masks, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
  }
  if (!wma)
    MessageDlg(TM().MiscString(351), mtInformation, QMessageBox::Ok);
}

void TAddFilesDialogForm::SaveFiletypes() const
{
  QString list;
  for (int i = 0; i < FVST->topLevelItemCount(); ++i)
    if (const QTreeWidgetItem *item = FVST->topLevelItem(i); item->checkState(0) == Qt::Checked)
      list += item->data(0, kMasksRole).toString() + QLatin1Char(';');
  Glo()->Reg()->SetAddFileTypeList(list);
}

void TAddFilesDialogForm::ToggleAdvanced()
{
  FAdvancedMode = !FAdvancedMode;
  FTypesPanel->setVisible(FAdvancedMode);
  FToolbarEmbedPanel->setVisible(FAdvancedMode);
  // The button names what the next click will do. An empty translation falls back to the English
  // text.
  const QString text = TM().MiscString(FAdvancedMode ? 524 : 525);
  FAdvancedButton->setText(!text.isEmpty() ? text
                                           : FAdvancedMode ? QStringLiteral("Hide Advanced")
                                                           : QStringLiteral("Show Advanced"));
}

void TAddFilesDialogForm::SetSelectedVolID(int AVolID)
{
  FSelectedVolID = AVolID;
  ValidateSelectedVolume();
}

// Replaces an unset volume, or one that no longer belongs to a library, with the first volume. If
// that gives -1 as well, ShowSelectedVolume clears the label and disables OK, so a dialog without
// a volume cannot be confirmed by the button.
void TAddFilesDialogForm::ValidateSelectedVolume()
{
  if (FSelectedVolID == -1 || FDM.GetLibraryIDByVolumeID(FSelectedVolID) == -1)
    FSelectedVolID = FDM.GetFirstVolumeID();
  ShowSelectedVolume();
}

void TAddFilesDialogForm::ShowSelectedVolume()
{
  FSelectedLibVolLabel->setText(FSelectedVolID == -1 ? QString() : FMM.GetLibVolString(FSelectedVolID));
  FOKButton->setEnabled(FSelectedVolID != -1);
}

void TAddFilesDialogForm::SelectVolumeClick()
{
  // The picker calls back later, and this dialog may have been deleted by then; the guarded
  // pointer turns null in that case.
  QPointer<TAddFilesDialogForm> self(this);
  const bool shown = SelectVolume(this, FDM.GetLibraryIDByVolumeID(FSelectedVolID), [self](int AVolID) {
    if (!self)
      return;
    // Volumes may have changed in the picker.
    self->ReadExistingRoots();
    // With -1 nothing was chosen and the earlier volume stays. It is validated all the same,
    // because it may have been deleted in the picker.
    if (AVolID != -1)
      self->FSelectedVolID = AVolID;
    self->ValidateSelectedVolume();
  });
  if (!shown)
    MessageDlg(TActionDataModule::NotAvailableText(FSelectButton->text()), mtInformation, QMessageBox::Ok);
}

void TAddFilesDialogForm::SetPreselectedFolder(const QString &AFolder)
{
  const QString folder = paths::WithoutTrailingSlash(AFolder);
  // An empty path or one that is not an existing folder leaves the tree as it was, so callers
  // without a folder to suggest can pass an empty string.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  FFolders->SetCheckState(folder, Qt::Checked);
  const QModelIndex index = FFolders->IndexOfPath(folder);
  // Opens the parents only: the folder itself becomes visible for scrollTo but is not expanded.
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
    FVET->expand(p);
  FVET->scrollTo(index);
  FVET->setCurrentIndex(index);
}

QString TAddFilesDialogForm::CustomFolder() const
{
  const QString text = FAdvAddEdit->text();
  // Only an absolute folder: a relative one would depend on the program's working folder.
  if (text.isEmpty() || !QDir::isAbsolutePath(text) || !QFileInfo(text).isDir())
    return QString();
  return paths::WithTrailingSlash(text);
}

// A valid custom folder replaces the whole tree selection and is always taken with its subfolders.
// Otherwise the topmost checked folders are returned, each with its own Recursive flag; those that
// have vanished from the disk since they were checked are left out. Every path ends in a slash.
void TAddFilesDialogForm::GetResult(TFileVolumeList &AResult) const
{
  AResult.Clear();
  const QString custom = CustomFolder();
  if (!custom.isEmpty()) {
    AResult.AddItem(custom, FSelectedVolID, true);
    return;
  }
  for (const auto &folder : FFolders->TopCheckedFolders())
    if (QFileInfo(folder.Path).isDir())
      AResult.AddItem(paths::WithTrailingSlash(folder.Path), FSelectedVolID, folder.Recursive);
}

void TAddFilesDialogForm::UpdateVolumePathsFromSelection() const
{
  QStringList folders;
  const QString custom = CustomFolder();
  if (!custom.isEmpty()) {
    folders << custom;
  } else {
    TFileVolumeList result;
    GetResult(result);
    for (int i = 0; i < result.Count(); ++i)
      folders << result.GetItem(i).Filename();
  }
  // The folders go over as one text, a path per line. With no folder left, the volume's paths are
  // not touched.
  if (!folders.isEmpty())
    FDM.UpdateVolumePaths(folders.join(QLatin1Char('\n')), FSelectedVolID);
}

int TAddFilesDialogForm::CheckFolderAgainstVolumes(const QString &AFolder, bool &AUsable)
{
  int result = FSelectedVolID;
  AUsable = true;
  // With "/music" registered for volume 2 and volume 1 selected, "/music/rock" is related to that
  // root and looked at further, while "/music2" is not. The loop runs through all roots, so when
  // several conflict the volume of the last one is returned.
  for (int i = 0; i < FExistingRoots.Count(); ++i) {
    const TFileVolumeItem &root = FExistingRoots.GetItem(i);
    // Related: one folder is the other or lies inside it (byte for byte, at a "/").
    if (!paths::IsSameOrInside(AFolder, root.Filename()) && !paths::IsSameOrInside(root.Filename(), AFolder))
      continue;
    if (root.VolumeID() == FSelectedVolID)
      continue;
    // A registered folder without tracks moves to the selected volume.
    if (FMM.CheckIfAnyFilesFromRootPathExistInDetail(root.Filename(), true, FSelectedVolID))
      continue;
    // A folder on a removable drive is not blocked by another volume's root and stays with the
    // selected volume.
    if (TQWJClassHelper::IsRemovableDrive(AFolder)) {
      result = FSelectedVolID;
      AUsable = true;
    } else {
      result = root.VolumeID();
      AUsable = false;
    }
  }
  return result;
}

QString TAddFilesDialogForm::CheckVolumeConflicts()
{
  QString lines;
  TFileVolumeList folders;
  GetResult(folders);
  for (int i = 0; i < folders.Count(); ++i) {
    // GetResult adds a trailing slash; it is taken off again for the comparison and the message.
    const QString folder = paths::WithoutTrailingSlash(folders.GetItem(i).Filename());
    bool usable = true;
    const int volume = CheckFolderAgainstVolumes(folder, usable);
    if (!usable)
      lines += QStringLiteral("-Volume \"") + FDM.GetVolumeName(volume) + QStringLiteral("\" already contains path: \"") +
               folder + QLatin1Char('"');
    // Usable folders add a line break too, so lines is hardly ever empty; the trimmed text tells
    // whether there was a conflict.
    lines += QLatin1Char('\n');
  }
  if (lines.trimmed().isEmpty())
    return QString();
  return TM().MiscString(331) + QStringLiteral("\n\n") + lines.trimmed() + QStringLiteral("\n\n") + TM().MiscString(332);
}

// Shows its own message when it refuses, so done() has nothing more to do than stay open.
bool TAddFilesDialogForm::CanCloseWithOK()
{
  if (!FAdvAddEdit->text().isEmpty())
    return true;
  if (FFolders->TopCheckedFolders().isEmpty()) {
    MessageDlg(TM().MiscString(463), mtError, QMessageBox::Ok);
    return false;
  }
  const QString conflicts = CheckVolumeConflicts();
  if (!conflicts.isEmpty()) {
    MessageDlg(conflicts, mtError, QMessageBox::Ok);
    return false;
  }
  return true;
}

// OK, Cancel and closing the window all come through here. Returning before the base call keeps
// the dialog open and the finished signal unsent, so nothing is saved and ADone is not called yet.
void TAddFilesDialogForm::done(int r)
{
  if (r == QDialog::Accepted && !CanCloseWithOK())
    return;
  // Remembered on Cancel too, so the next dialog starts with the volume last selected.
  Glo()->Reg()->SetDBE_ActiveAddVolumeID(FSelectedVolID);
  TUIBaseForm::done(r);
}

TAddFilesDialogForm *TAddFilesDialogForm::AddFilesToDatabase(TTavrinDataModule &ADataModule,
                                                             TManagementDataModule &AManagement,
                                                             const QString &APreselectedFolder, QWidget *AOwner,
                                                             TDone ADone)
{
  auto *dialog = new TAddFilesDialogForm(ADataModule, AManagement, AOwner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->SetPreselectedFolder(APreselectedFolder);
  // Runs while the dialog still exists, which lets it read the controls. Only OK saves anything;
  // after Cancel the list stays empty, and ADone, when given, is told either way.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, ADone](int result) {
    TFileVolumeList list;
    const bool accepted = result == QDialog::Accepted;
    if (accepted) {
      dialog->SaveFiletypes();
      dialog->UpdateVolumePathsFromSelection();
      dialog->GetResult(list);
    }
    if (ADone)
      ADone(accepted, list);
  });
  dialog->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // Returns at once; the outcome arrives through ADone, not through the returned pointer.
  dialog->open();
  return dialog;
}

} // namespace tavrin
