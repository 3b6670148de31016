/*
 * Shows what a rename, move or copy of the given files would do, then does it on a worker thread.
 * The file list model keeps two rows for each file, the new name above the original, and the
 * window feeds it from a preview composed in the background. A change of template, mode,
 * destination or options starts a new preview, and OK works only on the answer to the newest one.
 * The run gets its own copy of the jobs; when it ends, the window's thread brings the player, the
 * play queue, the track cache and the views up to date. Template loading, the preview number and
 * the running flag tie these steps together, and the widgets are touched on the window's thread
 * only.
 */
#include "tagtools/rename/ui/RenameWizardForm.h"

#include "services/rename/ParseObject.h"
#include "services/rename/RenameFolders.h"
#include "services/rename/RenameLog.h"
#include "services/rename/RenameRunner.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "database/cache/SQLDetailIDCache.h"
#include "database/cache/TrackDataCache.h"
#include "core/events/TavrinBaseEventManager.h"
#include "foundation/IntegerList.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "services/player/TagEditorPlayer.h"
#include "tagtools/rename/ui/FRWEditTemplateForm.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/ErrorLogDialogForm.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString FRWText(int AIndex) { return TTavrinTranslationEngine::GetInstance().FRWDialogString(AIndex); }

// The leave kind wins over the mode: a file left alone gets text 15 even in a copy, while a
// renamed one gets 19 for a copy, 18 for a move and 14 for a plain rename.
QString ActionText(TRenameMode AMode, quint8 AKind)
{
  if (AKind == rpkLeave)
    return FRWText(15);
  return FRWText(AMode == rmRenameAndCopy ? 19 : AMode == rmRenameAndMove ? 18 : 14);
}

// The same colour as the warning label's style sheet, where #ffcdcd is 255, 205, 205; the label's
// text speaks of marked files, so the two have to stay equal.
const QColor kWarningColour(255, 205, 205);

} // namespace

// ---- The file list ----

void TRenamePreviewModel::SetRows(std::vector<TRenamePreviewItem> ARows, TRenameMode AMode)
{
  // The reset makes the views drop their indexes before the rows are replaced. The mode changes
  // inside it too, since the Action column words each row by the mode the rows were composed for.
  beginResetModel();
  FRows = std::move(ARows);
  FMode = AMode;
  endResetModel();
}

void TRenamePreviewModel::SetFolderMode(bool AValue)
{
  // UpdatePreview calls this on each change of the settings, so an unchanged mode ends here
  // without a repaint.
  if (FFolderMode == AValue)
    return;
  FFolderMode = AValue;
  // Only column 0 depends on the folder mode. An empty list has no last row to name in the signal,
  // hence the test.
  if (!FRows.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void TRenamePreviewModel::SetKind(int ARow, quint8 AKind)
{
  // Callers pass view rows, not file numbers; the change is then signalled on the file's new-name
  // row, file * 2, across the three columns.
  const int file = FileOfRow(ARow);
  if (file < 0 || file >= int(FRows.size()))
    return;
  FRows[size_t(file)].Kind = AKind;
  Q_EMIT dataChanged(index(file * 2, 0), index(file * 2, 2));
}

void TRenamePreviewModel::ToggleKind(int ARow)
{
  const int file = FileOfRow(ARow);
  if (file >= 0 && file < int(FRows.size()))
    SetKind(ARow, FRows[size_t(file)].Kind == rpkRename ? rpkLeave : rpkRename);
}

void TRenamePreviewModel::SetAllKinds(quint8 AKind)
{
  // Sets files marked unrenamable as well; AcceptRun looks for those before a run and asks the
  // user.
  for (TRenamePreviewItem &row : FRows)
    row.Kind = AKind;
  if (!FRows.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 2));
}

// Two rows for each file, so three files give six rows. A valid parent has no children, which
// keeps the list flat in a tree view.
int TRenamePreviewModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FRows.size()) * 2; }

int TRenamePreviewModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 3; }

QVariant TRenamePreviewModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return {};
  // Rows 6 and 7 both belong to file 3: the even row shows the new name, the odd one the original.
  const TRenamePreviewItem &row = FRows[size_t(AIndex.row() / 2)];
  const bool original = AIndex.row() % 2 == 1;
  // The editor gets the same text as the display, a full path in folder mode and a bare name
  // otherwise, which is the form setData expects back.
  if (ARole == Qt::DisplayRole || ARole == Qt::EditRole) {
    switch (AIndex.column()) {
    case 0: {
      const QString &path = original ? row.OriginalPath : row.Path;
      return FFolderMode ? path : paths::NameOf(path);
    }
    case 1:
      return original ? QVariant() : QVariant(ActionText(FMode, row.Kind));
    default:
      // Tested before the two rows part ways, so a file outside the library says so on both of
      // them; the unrenamable mark comes after it and replaces the volume on the new-name row
      // only.
      if (!row.InDatabase)
        return QStringLiteral("<Not In Database>");
      if (original)
        return row.OriginalVolumeName;
      if (row.Unrenamable)
        return QStringLiteral("<Unrenamable>");
      return row.VolumeName;
    }
  }
  // No column test here: the whole new-name row is coloured, while the original row stays plain
  // and grey.
  if (ARole == Qt::BackgroundRole && !original && (row.Unrenamable || row.TargetExists))
    return QBrush(kWarningColour);
  if (ARole == Qt::ForegroundRole && original)
    return QBrush(Qt::gray);
  if (ARole == Qt::ToolTipRole && !original && !row.Problem.isEmpty())
    return row.Problem;
  return {};
}

QVariant TRenamePreviewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return {};
  switch (ASection) {
  case 0: return QStringLiteral("Filename");
  case 1: return QStringLiteral("Action");
  default: return QStringLiteral("Volume");
  }
}

Qt::ItemFlags TRenamePreviewModel::flags(const QModelIndex &AIndex) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(AIndex);
  // Only the filename of a new-name row can be edited; setData relies on this same test to turn
  // away other cells.
  if (AIndex.isValid() && AIndex.column() == 0 && AIndex.row() % 2 == 0)
    f |= Qt::ItemIsEditable;
  return f;
}

bool TRenamePreviewModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  // An invalid index carries no editable flag, so this line also guards the access to FRows below.
  if (ARole != Qt::EditRole || !(flags(AIndex) & Qt::ItemIsEditable))
    return false;
  // Only the row's own target changes; the template and the other rows stay as they are, and the
  // next preview replaces the typed name with a composed one.
  TRenamePreviewItem &row = FRows[size_t(AIndex.row() / 2)];
  const QString text = AValue.toString();
  // The user's own name passes the same check as a composed one, and stays in its folder.
  QString folder = paths::FolderOf(row.Path);
  QString name = text;
  if (FFolderMode) {
    // In folder mode the text is a whole path, so a relative one is refused.
    // "/music/Abba/../Queen/01.mp3" is cleaned to "/music/Queen/01.mp3" and then split into its
    // folder and name.
    if (!QFileInfo(text).isAbsolute())
      return false;
    folder = paths::FolderOf(QDir::cleanPath(text));
    name = paths::NameOf(QDir::cleanPath(text));
  }
  // The check answers with a text when the name will not do; returning false leaves the row's old
  // name in place.
  if (!TParseObject::CheckNameComponent(name).isEmpty())
    return false;
  // A file directly under the root has the folder "/", which is emptied first so that the result
  // is "/01.mp3" and not "//01.mp3".
  row.Path = (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + name;
  // A name equal to the original is no clash although that file exists; "/a/1.mp3" retyped as
  // "/a/2.mp3" is one only when 2.mp3 is already there.
  row.TargetExists = row.Path != row.OriginalPath && QFileInfo::exists(row.Path);
  Q_EMIT dataChanged(AIndex, index(AIndex.row(), 2));
  return true;
}

// ---- The window ----

TNewFRWForm::TNewFRWForm(QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("NewFRWForm")), FTemplate(std::make_unique<TFRW_TemplateHandling>())
{
  setWindowTitle(QStringLiteral("Rename Files"));
  BuildWindow();
  AfterConstruction();
}

// The finished handlers clear these pointers once a worker has ended, so only one still at work is
// waited for here; deleting a null pointer does nothing.
TNewFRWForm::~TNewFRWForm()
{
  // The workers hold the window's data until they end.
  delete FPreviewThread;
  delete FRunThread;
}

// Creates the widgets first and connects them at the end, because the handlers use widgets from
// all parts of the window. No template is loaded here; ShowFRW does that once the window has its
// files.
void TNewFRWForm::BuildWindow()
{
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *bar = new QHBoxLayout;
  FFoldersButton = new QToolButton;
  FFoldersButton->setObjectName(QStringLiteral("FoldersTBXItem"));
  FFoldersButton->setText(QStringLiteral("&Folders"));
  FFoldersButton->setCheckable(true);
  FFilesButton = new QToolButton;
  FFilesButton->setObjectName(QStringLiteral("FilesTBXItem"));
  FFilesButton->setText(QStringLiteral("F&iles"));
  FFilesButton->setCheckable(true);
  // The group is exclusive, so checking one of the two view buttons unchecks the other.
  auto *views = new QButtonGroup(this);
  views->addButton(FFoldersButton);
  views->addButton(FFilesButton);
  FPanelButton = new QToolButton;
  FPanelButton->setObjectName(QStringLiteral("PanelTBXItem"));
  FPanelButton->setText(QStringLiteral("Settings"));
  FPanelButton->setCheckable(true);
  FPanelButton->setChecked(true);
  FPanelButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addWidget(FFoldersButton);
  bar->addWidget(FFilesButton);
  bar->addStretch();
  bar->addWidget(FPanelButton);
  layout->addLayout(bar);

  auto *body = new QHBoxLayout;
  auto *previewSide = new QVBoxLayout;
  FPreviewHeader = new QLabel(QStringLiteral(" Rename Preview"));
  FPreviewHeader->setObjectName(QStringLiteral("PreviewHeaderLabel"));
  previewSide->addWidget(FPreviewHeader);
  FPages = new QStackedWidget;
  auto *filePage = new QWidget;
  filePage->setObjectName(QStringLiteral("FilePreviewTabSheet"));
  auto *fileLayout = new QVBoxLayout(filePage);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  FModel = new TRenamePreviewModel(this);
  FFileView = new QTreeView;
  FFileView->setObjectName(QStringLiteral("VST"));
  FFileView->setRootIsDecorated(false);
  FFileView->setUniformRowHeights(true);
  FFileView->setModel(FModel);
  // Editing starts by key only, which leaves the double click free to switch a file between
  // renaming and leaving.
  FFileView->setEditTriggers(QAbstractItemView::EditKeyPressed);
  FFileView->header()->setStretchLastSection(false);
  FFileView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  fileLayout->addWidget(FFileView);
  auto *actionRow = new QHBoxLayout;
  auto *actionLabel = new QLabel(QStringLiteral("Select the &appropriate action:"));
  FActionCombo = new QComboBox;
  FActionCombo->setObjectName(QStringLiteral("ActionComboBox"));
  // The order is relied on by the handlers below: index 0 renames, index 1 leaves the file.
  // UpdatePreview rewords item 0 for the mode.
  FActionCombo->addItems({FRWText(14), FRWText(15)});
  FActionCombo->setEnabled(false);
  actionLabel->setBuddy(FActionCombo);
  FApplyToAll = new QPushButton(QStringLiteral("Apply to a&ll"));
  FApplyToAll->setObjectName(QStringLiteral("ApplyToAllButton"));
  FApplyToAll->setEnabled(false);
  actionRow->addWidget(actionLabel);
  actionRow->addWidget(FActionCombo, 1);
  actionRow->addWidget(FApplyToAll);
  fileLayout->addLayout(actionRow);
  FFolderModel = new QStandardItemModel(this);
  FFolderView = new QTreeView;
  FFolderView->setObjectName(QStringLiteral("FolderVST"));
  FFolderView->setHeaderHidden(true);
  FFolderView->setUniformRowHeights(true);
  FFolderView->setModel(FFolderModel);
  FFolderView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The file page has to be added first: ShowFilesPage picks page 0 for the files and page 1 for
  // the folders.
  FPages->addWidget(filePage);
  FPages->addWidget(FFolderView);
  previewSide->addWidget(FPages, 1);
  FWarning = new QLabel(QStringLiteral("One or more files already exists. The existing files are marked in red."));
  FWarning->setObjectName(QStringLiteral("WarningPanel"));
  FWarning->setStyleSheet(QStringLiteral("background: #ffcdcd; padding: 3px;"));
  FWarning->hide();
  previewSide->addWidget(FWarning);
  body->addLayout(previewSide, 3);

  FSettingsPanel = new QGroupBox(QStringLiteral(" Rename Settings"));
  FSettingsPanel->setObjectName(QStringLiteral("RenameSettingsPanel"));
  auto *settings = new QVBoxLayout(FSettingsPanel);
  auto *templateLabel = new QLabel(QStringLiteral("Active &Template:"));
  FTemplateCombo = new QComboBox;
  FTemplateCombo->setObjectName(QStringLiteral("TemplateComboBox"));
  templateLabel->setBuddy(FTemplateCombo);
  auto *destinationLabel = new QLabel(QStringLiteral("&Destination folder:"));
  FDestination = new QLineEdit;
  FDestination->setObjectName(QStringLiteral("DestinationEdit"));
  FDestination->setPlaceholderText(QStringLiteral("<No destination folder selected>"));
  destinationLabel->setBuddy(FDestination);
  FBrowse = new QPushButton(QStringLiteral("&Browse..."));
  FBrowse->setObjectName(QStringLiteral("BrowseButton"));
  FRenameRadio = new QRadioButton(QStringLiteral("&Rename files"));
  FRenameRadio->setObjectName(QStringLiteral("RenameRadioButton"));
  FMoveRadio = new QRadioButton(QStringLiteral("Rename and &move files into folders"));
  FMoveRadio->setObjectName(QStringLiteral("MoveRadioButton"));
  FCopyRadio = new QRadioButton(QStringLiteral("Rename and &copy files into folders"));
  FCopyRadio->setObjectName(QStringLiteral("CopyRadioButton"));
  settings->addWidget(templateLabel);
  settings->addWidget(FTemplateCombo);
  settings->addWidget(destinationLabel);
  auto *destRow = new QHBoxLayout;
  destRow->addWidget(FDestination, 1);
  destRow->addWidget(FBrowse);
  settings->addLayout(destRow);
  settings->addWidget(FRenameRadio);
  settings->addWidget(FMoveRadio);
  settings->addWidget(FCopyRadio);
  auto *editTemplate = new QPushButton(QStringLiteral("&Edit template..."));
  editTemplate->setObjectName(QStringLiteral("EditTemplateButton"));
  settings->addWidget(editTemplate, 0, Qt::AlignLeft);
  connect(editTemplate, &QPushButton::clicked, this, [this] {
    // The editor answers later through the callback, when this window may be gone, hence the
    // guarded pointer.
    const QPointer<TNewFRWForm> self(this);
    // Passes the mode held in memory, which may differ from the one in the file when the user has
    // clicked another radio button since loading.
    TFRWEditTemplateForm::EditFRWTemplate(this, FActiveTemplate, FTemplate->Template().RenameMode,
                                          [self](bool ASaved, const QString &ATemplate) {
                                            if (!self)
                                              return;
                                            // Refilled after Cancel too, as "Save As..." in the
                                            // editor may have written a new template. It also has
                                            // to come before LoadTemplateFile, which looks the
                                            // template up in this list to select it.
                                            self->FillTemplateCombo();
                                            if (!ASaved)
                                              return;
                                            Glo()->Reg()->SetRENW_LastTemplate(ATemplate);
                                            self->LoadTemplateFile(ATemplate);
                                          });
  });
  settings->addStretch();
  body->addWidget(FSettingsPanel, 2);
  layout->addLayout(body, 1);
  FProgress = new QProgressBar;
  FProgress->setObjectName(QStringLiteral("RenameProgressBar"));
  FProgress->hide();
  layout->addWidget(FProgress);

  FOK = new QPushButton(QStringLiteral("OK"));
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"));
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  // The rename page of the settings; the preview follows what it changed.
  auto *options = new QPushButton(QStringLiteral("O&ptions..."));
  options->setObjectName(QStringLiteral("OptionsButton"));
  connect(options, &QPushButton::clicked, this, [this] {
    const QPointer<TNewFRWForm> self(this);
    TSettingsForm::ShowSettings(13, [self](int) {
      if (self)
        self->UpdatePreview();
    }, this);
  });
  ButtonBar()->addWidget(options);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(FCancel);
  resize(900, 560);

  connect(FFoldersButton, &QToolButton::clicked, this, [this] { ShowFilesPage(false); });
  connect(FFilesButton, &QToolButton::clicked, this, [this] { ShowFilesPage(true); });
  // The settings panel as the user left it; the volume column when the options ask for it.
  TRegTavrin *reg = Glo()->Reg();
  // Restored before the toggled signal is connected, so opening the window does not write the
  // setting back. The panel and the button's picture are therefore set by hand here.
  FPanelButton->setChecked(reg->RENW_RSBPanelVisible());
  FSettingsPanel->setVisible(FPanelButton->isChecked());
  FFileView->setColumnHidden(2, !reg->RENW_ShowVolumeColumn());
  // The button's picture shows whether the panel is there.
  const auto panelPicture = [this](bool AOn) {
    FPanelButton->setIcon(QIcon(AOn ? QStringLiteral(":/pictures/SidePanelShown.png")
                                    : QStringLiteral(":/pictures/SidePanelHidden.png")));
  };
  panelPicture(FPanelButton->isChecked());
  connect(FPanelButton, &QToolButton::toggled, this, [this, panelPicture](bool AOn) {
    FSettingsPanel->setVisible(AOn);
    Glo()->Reg()->SetRENW_RSBPanelVisible(AOn);
    panelPicture(AOn);
  });
  // Only new-name rows switch; a double click on an original row does nothing.
  connect(FFileView, &QTreeView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    if (AIndex.row() % 2 == 0)
      FModel->ToggleKind(AIndex.row());
  });
  // Has to follow setModel, which gives the view a new selection model; a connection made earlier
  // would stay on the old one.
  connect(FFileView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &ACurrent) {
    const bool newRow = ACurrent.isValid() && ACurrent.row() % 2 == 0;
    FActionCombo->setEnabled(newRow);
    FApplyToAll->setEnabled(newRow);
    // Showing the row's kind does not set it again: the combo's handler listens to activated,
    // which only a choice by the user emits.
    if (newRow)
      FActionCombo->setCurrentIndex(FModel->Rows()[size_t(ACurrent.row() / 2)].Kind == rpkLeave ? 1 : 0);
  });
  connect(FActionCombo, &QComboBox::activated, this, [this](int AIndex) {
    // A new preview resets the model and leaves no current row, so the index is tested here
    // although the combo may still be enabled.
    const QModelIndex current = FFileView->currentIndex();
    if (current.isValid() && current.row() % 2 == 0)
      FModel->SetKind(current.row(), AIndex == 1 ? rpkLeave : rpkRename);
  });
  connect(FApplyToAll, &QPushButton::clicked, this,
          [this] { FModel->SetAllKinds(FActionCombo->currentIndex() == 1 ? rpkLeave : rpkRename); });
  // The clicked signal comes from the user only, so the checks set while a template loads do not
  // reach SetMode.
  connect(FRenameRadio, &QRadioButton::clicked, this, [this] { SetMode(rmRename); });
  connect(FMoveRadio, &QRadioButton::clicked, this, [this] { SetMode(rmRenameAndMove); });
  connect(FCopyRadio, &QRadioButton::clicked, this, [this] { SetMode(rmRenameAndCopy); });
  connect(FTemplateCombo, &QComboBox::activated, this, [this](int AIndex) {
    if (AIndex >= 0 && AIndex < FTemplateList.size()) {
      LoadTemplateFile(FTemplateList[AIndex]);
      // A failed load keeps the former template active, so the comparison lets only a template
      // that is really in use be remembered as the last one.
      if (FActiveTemplate == FTemplateList[AIndex])
        Glo()->Reg()->SetRENW_LastTemplate(FActiveTemplate);
    }
  });
  // Comes with Return or when the field loses the focus, not with each key, so a preview is not
  // started for half-typed folders.
  connect(FDestination, &QLineEdit::editingFinished, this, [this] { SetDestination(FDestination->text()); });
  connect(FBrowse, &QPushButton::clicked, this, [this] {
    TBrowseForFolderForm::SelectFolder(this, FDestination->text(), true, [this](bool AOk, const QString &AFolder) {
      if (AOk)
        SetDestination(AFolder);
    });
  });
  connect(FOK, &QPushButton::clicked, this, &TNewFRWForm::AcceptRun);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Order matters: the files are set before the load, which starts a preview of them, and the combo
// is filled before it so that the template can be found in the list. The window deletes itself
// once closed, so callers should hold the result in a guarded pointer.
TNewFRWForm *TNewFRWForm::ShowFRW(QWidget *AOwner, std::vector<TRenameWizardFile> AFiles, const QString &ATemplate,
                                  std::function<void(bool ARenamed, bool ACopyMode)> ADone)
{
  auto *form = new TNewFRWForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->FFiles = std::move(AFiles);
  form->FDone = std::move(ADone);
  form->FillTemplateCombo();
  // The template asked for, else the one chosen last time, else the first there is.
  QString file = ATemplate;
  if (!QFileInfo(file).isFile())
    file = Glo()->Reg()->RENW_LastTemplate();
  if (!QFileInfo(file).isFile() && !form->FTemplateList.isEmpty())
    file = form->FTemplateList.first();
  form->LoadTemplateFile(file);
  // Returns at once with the window shown; the outcome arrives later through ADone or the dialog's
  // signals.
  form->open();
  return form;
}

void TNewFRWForm::FillTemplateCombo()
{
  QStringList descriptions;
  // Combo items and file names are filled in the same order, so a combo index is also an index
  // into this list.
  FTemplateList.clear();
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttFRW, descriptions, FTemplateList, Glo()->GetFileRenameWizardTemplatePath());
  FTemplateCombo->clear();
  // A combo box shows the text as it is, so an ampersand doubled for menus, "Rock && Pop", is
  // turned back into "Rock & Pop". The copy is needed because replace changes the string.
  for (QString d : descriptions)
    FTemplateCombo->addItem(d.replace(QLatin1String("&&"), QLatin1String("&")));
  // A template that is not in the list gives -1, which leaves the combo without a selection.
  FTemplateCombo->setCurrentIndex(int(FTemplateList.indexOf(FActiveTemplate)));
}

void TNewFRWForm::LoadTemplateFile(const QString &AFile)
{
  // Loaded into a new object, so that a file that fails halfway cannot spoil the template in use.
  auto loaded = std::make_unique<TFRW_TemplateHandling>();
  try {
    loaded->LoadTemplate(AFile);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Rename template \"%1\": %2").arg(AFile, e.Message()), elWarning);
    return; // the template in use stays
  }
  FTemplate = std::move(loaded);
  FActiveTemplate = AFile;
  const TRenameMode mode = FTemplate->Template().RenameMode;
  QSignalBlocker a(FRenameRadio), b(FMoveRadio), c(FCopyRadio);
  FRenameRadio->setChecked(mode == rmRename);
  FMoveRadio->setChecked(mode == rmRenameAndMove);
  FCopyRadio->setChecked(mode == rmRenameAndCopy);
  // Setting the text does not emit editingFinished, so SetDestination stays out of it and the load
  // ends in a single preview.
  FDestination->setText(FTemplate->Template().DestinationDir);
  FTemplateCombo->setCurrentIndex(int(FTemplateList.indexOf(FActiveTemplate)));
  UpdatePreview();
}

// Changes the template in memory only; StartRun writes it to its file.
void TNewFRWForm::SetMode(TRenameMode AMode)
{
  FTemplate->Template().RenameMode = AMode;
  UpdatePreview();
}

void TNewFRWForm::SetDestination(const QString &AFolder)
{
  FDestination->setText(AFolder);
  FTemplate->Template().DestinationDir = AFolder;
  UpdatePreview();
}

void TNewFRWForm::ShowFilesPage(bool AFiles)
{
  FPages->setCurrentIndex(AFiles ? 0 : 1);
  FFilesButton->setChecked(AFiles);
  FFoldersButton->setChecked(!AFiles);
}

void TNewFRWForm::SetConnectParams(std::optional<TAdoConnectParams> AParams)
{
  FConnectParams = std::move(AParams);
  // Before the first preview there is nothing to redo, and during a run the rows must stay. When
  // the window is already open, its first preview was made without the library and is replaced by
  // one that knows the volumes.
  if (FGeneration > 0 && !FRunning)
    UpdatePreview();
}

// Sets the controls to the template's mode, then has the names composed anew. The answer comes
// later through ShowPreview; until then the list keeps its old rows and OK is off.
void TNewFRWForm::UpdatePreview()
{
  const TFRW_Template &t = FTemplate->Template();
  const bool moving = t.RenameMode != rmRename;
  // Full paths are shown only when a file can change its folder. A plain rename shows names even
  // with a destination stored in the template, and so does a move with neither folder rows nor a
  // destination.
  FModel->SetFolderMode(moving && (FTemplate->HasFolders() || !t.DestinationDir.isEmpty()));
  FFoldersButton->setEnabled(moving);
  ShowFilesPage(!moving);
  const bool renameOnly = FRenameRadio->isChecked();
  FDestination->setEnabled(!renameOnly);
  FBrowse->setEnabled(!renameOnly);
  FPreviewHeader->setText(QStringLiteral("%1: %2 (%3)")
                              .arg(FRWText(31), t.TemplateName,
                                   FRWText(t.RenameMode == rmRenameAndCopy ? 33 : t.RenameMode == rmRenameAndMove ? 34 : 32)));
  FActionCombo->setItemText(0, ActionText(t.RenameMode, rpkRename));
  // AcceptRun and StartRun test this as well, so the old rows cannot be run while the new ones are
  // on their way.
  FPreviewReady = false;
  FOK->setEnabled(false);
  // The names are composed by a worker from a copy of the template and the files; an older answer is dropped.
  const quint64 generation = ++FGeneration;
  // Shared copies: the user may change the template while the worker reads, and the worker must
  // not see that.
  auto templ = std::make_shared<TFRW_Template>(t);
  auto files = std::make_shared<std::vector<TRenameWizardFile>>(FFiles);
  auto result = std::make_shared<std::vector<TRenamePreviewItem>>();
  const std::optional<TAdoConnectParams> params = FConnectParams;
  // Read on the window's thread, so that the worker needs no access to the settings for it.
  const int defaultVolume = Glo()->Reg()->DBE_ActiveAddVolumeID();
  auto *thread = new TFunctionThread([templ, files, result, params, defaultVolume] {
    TParseObject parser;
    parser.LoadCharacterReplacements();
    // The sources point at the tracks inside the files vector instead of copying them; the
    // thread's function holds that vector, so the pointers stay valid while the names are
    // composed.
    std::vector<TRenameSource> sources;
    for (const TRenameWizardFile &f : *files)
      sources.push_back({f.Path, f.DetailID, f.Track ? &*f.Track : nullptr});
    // The rows of the library take the volume of their new folder, read on a connection of the preview's own.
    std::unique_ptr<TAdoConnection> con;
    // Made from the connection and declared after it, so it is destroyed before the connection
    // closes.
    TRenameVolumeLookup volumes;
    if (params) {
      try {
        con = std::make_unique<TAdoConnection>(*params);
        volumes = TRenamePreview::DatabaseVolumes(*con, defaultVolume);
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("Rename preview: the volumes could not be read: ") + e.Message(), elError);
        // Without the lookup the names are still composed; a library that cannot be read costs the
        // preview its volumes only.
        volumes = nullptr;
      }
    }
    *result = TRenamePreview::CalculateNames(sources, *templ, parser, volumes);
    // The lookup is set only after the connection was opened, so the pointer below is not null
    // here.
    if (volumes) {
      try {
        TRenamePreview::ReadOriginalVolumes(*con, *result);
      } catch (const Exception &e) {
        AddToLog(QStringLiteral("Rename preview: the volumes could not be read: ") + e.Message(), elError);
      }
    }
  });
  // Received by the thread object itself: when a newer preview deletes it first, its answer still on the way
  // goes with it.
  connect(thread, &QThread::finished, thread, [this, thread, result, generation] {
    // The finished signal is sent shortly before the thread has really ended, so it is waited for
    // before the object goes.
    thread->wait();
    // Clears the pointer only if it still names this thread, and does so before deleteLater, so
    // that a preview started from ShowPreview onward does not delete the object a second time.
    if (FPreviewThread == thread)
      FPreviewThread = nullptr;
    thread->deleteLater();
    ShowPreview(std::move(*result), generation);
  });
  // At most one preview worker exists at a time; the window stands still while an older one
  // finishes.
  delete FPreviewThread; // waits for an older one
  FPreviewThread = thread;
  thread->start();
}

void TNewFRWForm::ShowPreview(std::vector<TRenamePreviewItem> ARows, quint64 AGeneration)
{
  // Settings changed since the worker started have raised the number: an answer numbered 4 is
  // dropped once preview 5 was asked for.
  if (AGeneration != FGeneration)
    return;
  FModel->SetRows(std::move(ARows), FTemplate->Template().RenameMode);
  FFileView->resizeColumnToContents(1);
  FFileView->setColumnWidth(1, std::max(FFileView->columnWidth(1), 120));
  // Built from the model's rows, so it has to come after SetRows.
  BuildFolderTree();
  FPreviewReady = true;
  // A run in progress keeps OK off; the preview alone may not enable it.
  FOK->setEnabled(!FRunning);
  AddToLog(QStringLiteral("TNewFRWForm.ShowPreview: %1 rows").arg(FModel->Rows().size()), elInfo);
  if (FPreviewShown)
    FPreviewShown();
}

// Turns the flat list of target paths into a tree. With the destination "/music", the path
// "/music/Abba/Gold/01.mp3" becomes the folders Abba and Gold under the top item and the file
// 01.mp3 in Gold.
void TNewFRWForm::BuildFolderTree()
{
  FFolderModel->clear();
  const TFRW_Template &t = FTemplate->Template();
  const QString root = t.DestinationDir.isEmpty() ? QStringLiteral("/") : paths::WithoutTrailingSlash(t.DestinationDir);
  auto *top = new QStandardItem(root);
  FFolderModel->appendRow(top);
  bool anyExists = false;
  QHash<QString, QStandardItem *> folders;
  for (const TRenamePreviewItem &row : FModel->Rows()) {
    QString rest = row.Path;
    if (!rest.startsWith(root))
      continue;
    // With the root "/" this already leaves "Abba/01.mp3"; with "/music" it leaves "/Abba/01.mp3",
    // whose leading slash is removed next.
    rest = rest.mid(root.size());
    if (rest.startsWith(QLatin1Char('/')))
      rest.remove(0, 1);
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStandardItem *parent = top;
    QString key;
    // Stops before the last part, which is the file. A file directly in the destination has one
    // part, so the loop does not run and the file hangs on the top item.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      // The key is the whole path so far, so "Gold" under two artists stays two folders. Lower
      // case joins "Abba" and "ABBA" into one, shown in the spelling met first.
      key += QLatin1Char('/') + parts[i].toLower();
      // A reference into the hash, so the new item is stored by the assignment below; no other key
      // is added while the reference is in use.
      QStandardItem *&folder = folders[key];
      if (!folder) {
        folder = new QStandardItem(parts[i]);
        parent->appendRow(folder);
      }
      parent = folder;
    }
    if (!parts.isEmpty()) {
      auto *file = new QStandardItem(parts.last());
      if (row.TargetExists) {
        file->setBackground(QBrush(kWarningColour));
        anyExists = true;
      }
      parent->appendRow(file);
    }
  }
  FWarning->setVisible(anyExists);
  FFolderView->expandAll();
}

void TNewFRWForm::AcceptRun()
{
  if (!FPreviewReady || FRunning)
    return;
  const std::vector<TRenamePreviewItem> &rows = FModel->Rows();
  // Only files still set to be renamed count. An unrenamable file the user has already set to be
  // left raises no question.
  if (std::none_of(rows.begin(), rows.end(), [](const TRenamePreviewItem &r) { return r.Kind == rpkRename && r.Unrenamable; })) {
    StartRun();
    return;
  }
  // Files that cannot be renamed stay as they are; the user says whether the others go ahead.
  auto *box = new QMessageBox(QMessageBox::Question, windowTitle(), FRWText(28), QMessageBox::Yes | QMessageBox::No, this);
  box->setObjectName(QStringLiteral("UnrenamableQuestion"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The question does not block: the run starts from this answer, after AcceptRun has long
  // returned.
  connect(box, &QMessageBox::finished, this, [this](int AResult) {
    if (AResult == QMessageBox::Yes)
      StartRun();
  });
  box->open();
}

void TNewFRWForm::StartRun()
{
  // Tested again because the answer to the question may come after the settings changed or a run
  // began.
  if (!FPreviewReady || FRunning)
    return;
  const TFRW_Template &t = FTemplate->Template();
  if (!FActiveTemplate.isEmpty()) {
    try {
      // The mode and destination chosen in this window belong to the template, so they are kept
      // with it. A template that cannot be written is logged and does not stop the run.
      FTemplate->SaveTemplate(QFileInfo(FActiveTemplate).fileName());
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Rename template not saved: ") + e.Message(), elWarning);
    }
  }
  // Shared by the worker, which records the results in it, and the finished handler, which reads
  // them only after the worker has ended.
  auto items = std::make_shared<std::vector<TRenameJobItem>>(TRenamePreview::JobItems(FModel->Rows()));
  const std::vector<TNewDirItem> newDirs = TRenamePreview::NewDirItems(FModel->Rows());
  if (items->empty()) {
    accept();
    return;
  }
  // From here until RunDone the window refuses to close and neither OK nor a new preview can start
  // a second run.
  FRunning = true;
  FOK->setEnabled(false);
  FCancel->setEnabled(false);
  FProgress->setRange(0, int(items->size()));
  FProgress->setValue(0);
  FProgress->show();
  // The player lets go of a file that is about to move.
  if (const std::shared_ptr<ITagEditorPlayer> player = TagEditorPlayer()) {
    // Done before the worker starts, so that the file is free when its turn comes. A copy leaves
    // the original where it is, so the player is not disturbed then.
    const QString active = player->ActiveFile();
    for (const TRenameJobItem &item : *items)
      if (!active.isEmpty() && item.OldPath == active && t.RenameMode != rmRenameAndCopy) {
        // Kept for RunDone, which resumes the player in the same state, playing or not, on the
        // file's new place.
        FSuspendedFile = active;
        FSuspendedPlaying = player->IsPlaying();
        player->Suspend();
        break;
      }
  }
  const bool copy = t.RenameMode == rmRenameAndCopy;
  const bool move = t.RenameMode == rmRenameAndMove;
  const QStringList stops{t.DestinationDir, QStandardPaths::writableLocation(QStandardPaths::MusicLocation)};
  const std::optional<TAdoConnectParams> params = FConnectParams;
  // The rename options, read here: the worker does not touch the settings.
  TRegTavrin *reg = Glo()->Reg();
  const bool removeEmpty = reg->RENW_RemoveEmptyFolders();
  const QString accompanying = TRenameFolders::AccompanyingPattern(reg->RENW_RemainingFilesToMove());
  // A filter such as "*.mp3;*.flac" becomes two masks; empty parts, as from a closing semicolon,
  // are dropped.
  const QStringList audioMasks = TTavrinSession::GetInstance()->AllAudioFilesFilter().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QPointer<TNewFRWForm> self(this);
  auto *thread = new TFunctionThread([items, newDirs, copy, move, stops, params, removeEmpty, accompanying, audioMasks, self] {
    TRenameRunOptions options;
    options.CopyMode = copy;
    // Called on the worker, which may not touch widgets, so the value is queued to the
    // application's thread. The window is tested there, at the moment the step is shown, as it may
    // be gone by then.
    options.Progress = [self](int ADone, int) {
      InvokeQueued(qApp, [self, ADone] {
        if (self)
          self->FProgress->setValue(ADone);
      });
    };
    // An exception leaving the thread's function would end the program. Caught here, the thread
    // finishes normally and RunDone still handles the files already done.
    try {
      std::unique_ptr<TAdoConnection> con;
      // A copy opens no connection, since the library's rows go on naming the originals. Without
      // one the runner gets a null pointer and new folders are not registered.
      if (params && !copy)
        con = std::make_unique<TAdoConnection>(*params);
      // Folders new to the library join the volume their files take before the files move.
      if (con)
        TRenamePreview::RegisterNewDirs(*con, newDirs);
      TRenameRunner::Run(*items, con.get(), options);
      // Follows the run because it works on the results of the moves. The stop folders are handed
      // over only when empty folders are to be removed.
      if (move)
        TRenameFolders::FinishMoves(*items, con.get(), accompanying, audioMasks, removeEmpty ? stops : QStringList(), removeEmpty);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Renaming stopped: ") + e.Message(), elError);
    }
  });
  // The window is the receiver, so the handler runs on its thread and is dropped if the window is
  // destroyed first.
  connect(thread, &QThread::finished, this, [this, thread, items] {
    thread->wait();
    // Cleared because deleteLater now disposes of the thread; the destructor would otherwise
    // delete it as well.
    FRunThread = nullptr;
    thread->deleteLater();
    // Copied into the window before RunDone, so that whoever is told of the end can still read the
    // items from it.
    FRunItems = *items;
    RunDone();
  });
  FRunThread = thread;
  thread->start();
}

// Brings the rest of the program in line with the files' new places, on the window's thread. The
// player and the queue come first, then the caches and views, then the log; the caller is told
// last, just before the window closes.
void TNewFRWForm::RunDone()
{
  // Cleared first, because closeEvent refuses to close the window while it is set.
  FRunning = false;
  bool renamed = false;
  const bool copy = FTemplate->Template().RenameMode == rmRenameAndCopy;
  // Starts as the old path, so a file that could not be moved resumes where it still is; the loop
  // replaces it only for an item that was really changed.
  QString playAt = FSuspendedFile;
  QHash<QString, QString> moved;
  for (const TRenameJobItem &item : FRunItems) {
    renamed = renamed || item.Modified;
    // Copied files are left out, as their originals still exist and the queue's entries remain
    // right. A move of "/a/1.mp3" to "/b/1.mp3" is entered as old to new.
    if (item.Modified && !copy)
      moved.insert(item.OldPath, item.NewPath);
    if (item.Modified && item.OldPath == FSuspendedFile)
      playAt = item.NewPath;
    if (!item.Modified && !item.Error.isEmpty())
      AddToLog(QStringLiteral("\"%1\" -> \"%2\": %3").arg(item.OldPath, item.NewPath, item.Error), elWarning);
  }
  // Empty when the run did not touch the active file; the player was not suspended then and must
  // not be resumed.
  if (!FSuspendedFile.isEmpty())
    if (const std::shared_ptr<ITagEditorPlayer> player = TagEditorPlayer())
      player->Resume(FSuspendedPlaying, playAt);
  FSuspendedFile.clear();
  // The queue's entries of the moved files follow them.
  if (!moved.isEmpty())
    if (IPLSDataModule *queue = FPlayQueue ? FPlayQueue() : Glo()->PLSDM())
      queue->FilesRenamed(moved);
  // Moved rows may have changed albums: the lists of ids kept for the views are made again when next asked.
  if (!moved.isEmpty() && FTemplate->Template().RenameMode == rmRenameAndMove)
    TSQLDetailIDCacheClass::GetInstance().RemoveItemsByType({});
  // The lists show and play the library's tracks from the track cache: the moved rows name their new files there
  // at once (a track enqueued before the reload ends names a file that is there), are read into it again, then
  // the views show them.
  TIntegerList rows;
  TDataCacheManager &cache = TDataCacheManager::GetInstance();
  if (!copy)
    for (const TRenameJobItem &item : FRunItems)
      if (item.Modified && item.DetailID >= 0) {
        cache.UpdateFilenameByID(item.DetailID, item.NewPath);
        rows.Add(item.DetailID);
      }
  // The views are told only when the rows have been read again. The callback holds nothing of this
  // window, which will usually be closed by then.
  if (rows.Count() > 0)
    cache.UpdateAffectedIDs(rows, [] { BrowserEventManager().CastNotification(dvgRefreshViews, -1); });
  // The files that were not renamed, and why, in the log window.
  try {
    // The log window belongs to this window's parent, since this window closes right after; a log
    // that cannot be written does not keep the steps below from running.
    const QString log = TRenameLog::Write(FRunItems, copy);
    if (!log.isEmpty())
      if (TErrorLogDialogForm *view = TErrorLogDialogForm::CreateWithFilename(parentWidget(), log))
        view->open();
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The rename log could not be written: ") + e.Message(), elError);
  }
  // Told while the window still exists, so that the receiver can read the run's items from it.
  if (FDone)
    FDone(renamed, copy);
  accept();
}

void TNewFRWForm::closeEvent(QCloseEvent *AEvent)
{
  // A run in progress ends first: its files are the user's.
  if (FRunning)
    AEvent->ignore();
  else
    TUIBaseForm::closeEvent(AEvent);
}

} // namespace tavrin
