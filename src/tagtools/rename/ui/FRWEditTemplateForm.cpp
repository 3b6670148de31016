/*
 * The editor for rename templates, used both as a page of a wizard and inside a window of its own.
 * FRows is the working copy: ParseTemplate fills it from a file, the commands change it, and
 * FoldersToTemplate writes it back into the template just before saving. The tree is only a
 * picture of FRows, so each change to the rows must be followed by RowsChanged. FFormChanged
 * records unsaved edits and decides whether leaving the page asks and whether DoSaveTemplate
 * writes at all. Dialogs answer through callbacks, which first check that the page still exists.
 */
#include "tagtools/rename/ui/FRWEditTemplateForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/WindowKeys.h"
#include "viewkit/rename/FRWItemEditForms.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

QString FRWTemplateText(int AIndex) { return TTavrinTranslationEngine::GetInstance().FRWDialogString(AIndex); }

} // namespace

TFileRenameWizardCustomFolderFrame::TFileRenameWizardCustomFolderFrame(QWidget *AOwner)
  : TAbstractWizardPageFrame(AOwner, QStringLiteral("FileRenameWizardCustomFolderFrame"))
{
  // Removing and clearing ask through this function object, so the question can be swapped without
  // touching the commands.
  FConfirm = [](const QString &AQuestion) {
    return MessageDlg(AQuestion, mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes;
  };
  auto *layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  auto *toolbar = new QToolBar;
  toolbar->setObjectName(QStringLiteral("SpTBXToolbar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FAddFolder = MakeWindowAction(this, QStringLiteral("AddFolderAction"), QStringLiteral("&Add Folder..."),
                                QKeySequence(Qt::Key_Insert), [this] { AddFolderExecute(); });
  FRemoveFolder = MakeWindowAction(this, QStringLiteral("RemoveFolderAction"), QStringLiteral("&Remove Folder..."),
                                   QKeySequence(Qt::Key_Delete), [this] { RemoveExecute(); });
  FEdit = MakeWindowAction(this, QStringLiteral("EditAction"), QStringLiteral("&Edit..."), QKeySequence(Qt::Key_F2),
                           [this] { EditExecute(); });
  FClear = MakeWindowAction(this, QStringLiteral("ClearAction"), QStringLiteral("C&lear..."), QKeySequence(),
                            [this] { ClearExecute(); });
  FUp = MakeWindowAction(this, QStringLiteral("MoveUpAction"), QStringLiteral("Move &Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                         [this] { MoveExecute(-1); });
  FDown = MakeWindowAction(this, QStringLiteral("MoveDownAction"), QStringLiteral("Move &Down"),
                           QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveExecute(1); });
  FSaveAs = MakeWindowAction(this, QStringLiteral("SaveAsAction"), QStringLiteral("Save &As..."), QKeySequence(),
                             [this] { SaveAsExecute(); });
  for (const auto &[action, picture] : {std::pair{FAddFolder, lpAdd}, {FRemoveFolder, lpRemove}, {FEdit, lpEdit},
                                        {FUp, lpUp}, {FDown, lpDown}})
    action->setIcon(SmallListPicture(picture));
  for (QAction *a : {FAddFolder, FRemoveFolder, FEdit, FClear})
    toolbar->addAction(a);
  toolbar->addSeparator();
  toolbar->addAction(FUp);
  toolbar->addAction(FDown);
  layout->addWidget(toolbar);
  // Wide enough for every command of the toolbar, whatever size the window was kept at.
  setMinimumWidth(toolbar->sizeHint().width() + 2 * frameWidth());
  FModel = new QStandardItemModel(this);
  FVST = new QTreeView;
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setModel(FModel);
  FVST->setHeaderHidden(true);
  // The tree's own text editing is off because a row is a set of fields, not a text; Return and
  // double click open the edit form instead.
  FVST->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FVST->setSelectionMode(QAbstractItemView::SingleSelection);
  EditOnReturn(FVST, [this] { EditExecute(); });
  connect(FVST, &QTreeView::doubleClicked, this, [this] { EditExecute(); });
  // The selection model comes into being with setModel, so this connection has to be made after
  // it.
  connect(FVST->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateControls(); });
  layout->addWidget(FVST, 1);

  auto *grid = new QGridLayout;
  auto *activeLabel = new QLabel(QStringLiteral("Active template:"));
  activeLabel->setObjectName(QStringLiteral("ActiveTemplateLabel"));
  FTemplateName = new QLabel;
  FTemplateName->setObjectName(QStringLiteral("TemplateNameLabel"));
  // Keeps a template name that contains markup from being shown as formatted text.
  FTemplateName->setTextFormat(Qt::PlainText);
  grid->addWidget(activeLabel, 0, 0);
  grid->addWidget(FTemplateName, 0, 1, 1, 2);
  FTemplateCombo = new QComboBox;
  FTemplateCombo->setObjectName(QStringLiteral("TemplateComboBox"));
  auto *saveAs = new QPushButton(FSaveAs->text());
  saveAs->setObjectName(QStringLiteral("SaveAsButton"));
  // The button goes through the action, so it does nothing while the action is disabled for an
  // empty list.
  connect(saveAs, &QPushButton::clicked, FSaveAs, &QAction::trigger);
  grid->addWidget(FTemplateCombo, 1, 1);
  grid->addWidget(saveAs, 1, 2);
  auto *destLabel = new QLabel(QStringLiteral("Destination &folder (optional):"));
  destLabel->setObjectName(QStringLiteral("DestinationLabel"));
  FDestination = new QLineEdit;
  FDestination->setObjectName(QStringLiteral("DestinationEdit"));
  destLabel->setBuddy(FDestination);
  auto *browse = new QPushButton(QStringLiteral("&Browse..."));
  browse->setObjectName(QStringLiteral("BrowseButton"));
  grid->addWidget(destLabel, 2, 0);
  grid->addWidget(FDestination, 2, 1);
  grid->addWidget(browse, 2, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  FRename = new QRadioButton(QStringLiteral("Re&name files"));
  FRename->setObjectName(QStringLiteral("RenameRadioButton"));
  FMove = new QRadioButton(QStringLiteral("Rename and &move files into folders"));
  FMove->setObjectName(QStringLiteral("MoveRadioButton"));
  FCopy = new QRadioButton(QStringLiteral("Rename and &copy files into folders"));
  FCopy->setObjectName(QStringLiteral("CopyRadioButton"));
  auto *modes = new QButtonGroup(this);
  for (QRadioButton *b : {FRename, FMove, FCopy}) {
    modes->addButton(b);
    layout->addWidget(b);
    connect(b, &QRadioButton::toggled, this, [this](bool AOn) {
      // A change of mode sends this signal twice, once from the button going off and once from the
      // one going on; only the second counts. FLoading keeps a template being loaded from passing
      // as an edit.
      if (!AOn || FLoading)
        return;
      FFormChanged = true;
      UpdateControls();
    });
  }
  // Checking the button already runs the handler above, which calls UpdateControls. The actions,
  // the destination field and the model must exist by now.
  FRename->setChecked(true);
  // This signal comes from typing only, not from setText. Loading a template therefore sets no
  // flag, and the browse handler has to set it by hand.
  connect(FDestination, &QLineEdit::textEdited, this, [this] { FFormChanged = true; });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QPointer<TFileRenameWizardCustomFolderFrame> self(this);
    TBrowseForFolderForm::SelectFolder(window(), FDestination->text(), true, [self](bool AOk, const QString &AFolder) {
      if (!self || !AOk)
        return;
      self->FDestination->setText(AFolder);
      self->FFormChanged = true;
    });
  });
  // Sent only when the user picks an entry. FillTemplateCombo can set the current index during a
  // load without starting another one.
  connect(FTemplateCombo, &QComboBox::activated, this, [this](int AIndex) {
    if (AIndex < 0 || AIndex >= FTemplateList.size())
      return;
    try {
      // rmNoChange keeps the mode stored in the template.
      ParseTemplate(FTemplateList[AIndex], rmNoChange);
    } catch (const std::exception &e) {
      MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    }
  });
  UpdateControls();
  // A wizard shows its pages itself; anywhere else the editor is there at once.
  if (GetWizardNA())
    setVisible(true);
}

TFileRenameWizardCustomFolderFrame::~TFileRenameWizardCustomFolderFrame() = default;

// Outside a wizard, or on its first page, there is no step back.
int TFileRenameWizardCustomFolderFrame::GetPreviousStep()
{
  const IWizardMainForm *wizard = GetWizardMainForm();
  return wizard && wizard->FrameIndex() > 0 ? wizard->FrameIndex() - 1 : kNoStep;
}

int TFileRenameWizardCustomFolderFrame::GetNextStep()
{
  const IWizardMainForm *wizard = GetWizardMainForm();
  // The wizard can go on only when the list ends with a file row, since without one there would be
  // no file name to build.
  if (!wizard || !LastRowIsFile())
    return kNoStep;
  return wizard->FrameIndex() + 1 < wizard->NumberOfSteps() ? wizard->FrameIndex() + 1 : kWizardEnd;
}

// True lets the page be left. False holds it, either with a reason in AMessage or silently after
// Cancel or when the Save As dialog takes over.
bool TFileRenameWizardCustomFolderFrame::CheckTemplateState(QString &AMessage)
{
  if (!FFormChanged)
    return true;
  // Moving and copying need an existing folder, and this is settled before the question about
  // saving is put.
  if (!FRename->isChecked() && !QFileInfo(FDestination->text()).isDir()) {
    AMessage = FRWTemplateText(29);
    return false;
  }
  switch (MessageDlg(FRWTemplateText(24), mtConfirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case mrYes:
    // A template without a file cannot simply be saved, so the page stays for now. After a
    // successful Save As the callback moves the wizard on, and a second check passes because
    // FFormChanged is false by then.
    if (FActiveTemplate.isEmpty()) {
      // The page is left once the template has its name and is saved.
      const QPointer<TFileRenameWizardCustomFolderFrame> self(this);
      SaveAsExecute([self] {
        if (self && self->GetWizardMainForm())
          self->GetWizardMainForm()->GoNext();
      });
      return false;
    }
    try {
      DoSaveTemplate(FActiveTemplate);
    } catch (const std::exception &e) {
      AMessage = QString::fromUtf8(e.what());
      return false;
    }
    return true;
  // The page is left without saving. The flag stays set, so the question comes again next time.
  case mrNo:
    return true;
  default:
    return false;
  }
}

// The row a template without a name starts with: a file name made of one field.
TFRWTemplateRow TFileRenameWizardCustomFolderFrame::TitleFileRow()
{
  TFRWTemplateRow row;
  row.IsFile = true;
  row.Fields.Field[0].Name = TTavrinTranslationEngine::GetInstance().FRWString(11);
  return row;
}

// Replaces everything on the page with the template in AFilename. AMode overrides the stored mode
// unless it is rmNoChange.
void TFileRenameWizardCustomFolderFrame::ParseTemplate(const QString &AFilename, TRenameMode AMode)
{
  // Loading into a local object first means that an exception leaves the template, the rows and
  // the labels as they were.
  TFRW_TemplateHandling loaded;
  loaded.LoadTemplate(AFilename);
  FTemplate.Template() = loaded.Template();
  // AFilename may refer to an entry of FTemplateList, which FillTemplateCombo clears further down.
  // The copy is made before that, and later steps use the copy.
  FActiveTemplate = AFilename;
  TFRW_Template &t = FTemplate.Template();
  if (AMode != rmNoChange)
    t.RenameMode = AMode;
  // Folder rows come first and the file row after them. HasFolders, AddFolderExecute and the Down
  // command rely on this order.
  FRows.clear();
  for (int i = 0; i < t.FolderRowCount(); ++i)
    FRows.push_back({t.DirFields[size_t(i)], false});
  if (t.FileFields.Count() > 0)
    FRows.push_back({t.FileFields, true});
  FTemplateName->setText(t.TemplateName);
  if (t.TemplateName.isEmpty()) {
    // The text standing in for a missing name is recognised again when saving, by comparing the
    // label with the same string.
    FTemplateName->setText(FRWTemplateText(22));
    FRows.push_back(TitleFileRow());
  }
  FLoading = true;
  FDestination->setText(t.DestinationDir);
  SetMode(t.RenameMode);
  FLoading = false;
  FillTemplateCombo();
  // Also brings the controls up to date, which the mode buttons skipped while FLoading was set.
  RowsChanged(0);
  // Cleared only after all fields are filled, so a freshly loaded template counts as unchanged
  // when the callback runs.
  FFormChanged = false;
  if (FOnLoadTemplate)
    FOnLoadTemplate();
}

void TFileRenameWizardCustomFolderFrame::FillTemplateCombo()
{
  QStringList descriptions;
  FTemplateList.clear();
  TSaveWizardTemplateDialogForm::GetTemplateNames(ttFRW, descriptions, FTemplateList);
  FTemplateCombo->clear();
  // The descriptions come with doubled ampersands, but a combo box entry shows them literally, so
  // "R&&B" is turned back into "R&B".
  for (QString d : descriptions)
    FTemplateCombo->addItem(d.replace(QLatin1String("&&"), QLatin1String("&")));
  // A template that is not in the list gives -1, which leaves the box without a choice.
  FTemplateCombo->setCurrentIndex(int(FTemplateList.indexOf(FActiveTemplate)));
}

// A value other than move or copy ends at plain renaming. The button group switches the other
// buttons off.
void TFileRenameWizardCustomFolderFrame::SetMode(TRenameMode AMode)
{
  (AMode == rmRenameAndMove ? FMove : AMode == rmRenameAndCopy ? FCopy : FRename)->setChecked(true);
}

TRenameMode TFileRenameWizardCustomFolderFrame::Mode() const
{
  return FMove->isChecked() ? rmRenameAndMove : FCopy->isChecked() ? rmRenameAndCopy : rmRename;
}

// Looking at the first row is enough, because folder rows stand before the file row.
bool TFileRenameWizardCustomFolderFrame::HasFolders() const
{
  return !FRows.empty() && !FRows.front().IsFile && !FRename->isChecked();
}

QString TFileRenameWizardCustomFolderFrame::RowText(const TFRWTemplateRow &ARow) const
{
  QString text;
  for (int i = 0; i < ARow.Fields.Count(); ++i) {
    const TFRW_Field &f = ARow.Fields.Field[size_t(i)];
    // A field without a translation is shown by its key. A field shown as "Track" with suffix " -
    // " and limit 2 reads "{Track} - (2)".
    const QString name = FFieldNames.GetTranslatedByKey(f.Name);
    text += f.Prefix + QLatin1Char('{') + (name.isEmpty() ? f.Name : name) + QLatin1Char('}') + f.Suffix;
    if (f.LimitLength != 0)
      text += QStringLiteral("(%1)").arg(f.LimitLength);
  }
  return text;
}

// Rebuilds the tree from FRows. Each row becomes the only child of the one before, so two folders
// and a file appear as a nested path three levels deep. The row's index is stored in the item, as
// its position in the tree would always be 0.
void TFileRenameWizardCustomFolderFrame::RowsChanged(int ASelect)
{
  FModel->clear();
  QStandardItem *parent = FModel->invisibleRootItem();
  for (size_t i = 0; i < FRows.size(); ++i) {
    auto *item = new QStandardItem(RowText(FRows[i]));
    item->setData(int(i), Qt::UserRole);
    parent->appendRow(item);
    parent = item;
  }
  FVST->expandAll();
  // The wish is cut to the last row, which covers a removed last row. With no rows it becomes -1,
  // and SelectRow ignores that.
  SelectRow(std::min(ASelect, int(FRows.size()) - 1));
  UpdateControls();
}

int TFileRenameWizardCustomFolderFrame::SelectedRow() const
{
  const QModelIndex current = FVST->currentIndex();
  return current.isValid() ? current.data(Qt::UserRole).toInt() : -1;
}

void TFileRenameWizardCustomFolderFrame::SelectRow(int ARow)
{
  if (ARow < 0 || ARow >= int(FRows.size()))
    return;
  QModelIndex index = FModel->index(0, 0);
  // The row number equals the depth, so row 2 is reached by going down twice from the top item.
  for (int i = 0; i < ARow; ++i)
    index = FModel->index(0, 0, index);
  FVST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Reads the selection from the tree but the kinds of the rows from FRows, so an index stored in
// the tree must still exist in FRows whenever this runs.
void TFileRenameWizardCustomFolderFrame::UpdateControls()
{
  const int row = SelectedRow();
  const int count = int(FRows.size());
  FEdit->setEnabled(row >= 0);
  FRemoveFolder->setEnabled(row >= 0 && !FRows[size_t(row)].IsFile);
  // Up is open to the file row too, which then trades its fields with the folder above. Down stops
  // before the file row.
  FUp->setEnabled(row > 0);
  FDown->setEnabled(row >= 0 && row + 1 < count && !FRows[size_t(row + 1)].IsFile);
  FClear->setEnabled(count > 0);
  FSaveAs->setEnabled(count > 0);
  const bool rename = FRename->isChecked();
  FDestination->setEnabled(!rename);
  // The folder rows count for nothing while the files are only renamed.
  for (QStandardItem *item = FModel->item(0); item; item = item->child(0))
    item->setEnabled(!rename || FRows[size_t(item->data(Qt::UserRole).toInt())].IsFile);
  // Only the page on show may switch the wizard's Next button; otherwise a hidden page would
  // change the state of another one.
  if (IWizardMainForm *wizard = GetWizardMainForm(); wizard && wizard->IsActiveStep(objectName()))
    wizard->NextState(LastRowIsFile());
}

void TFileRenameWizardCustomFolderFrame::AddFolderExecute()
{
  const QPointer<TFileRenameWizardCustomFolderFrame> self(this);
  TFilerenameWizardEditForm::EditItem(window(), TFRW_NodeInfo{}, [self](const TFRW_NodeInfo &ANode) {
    // A form closed without any field adds nothing.
    if (!self || ANode.Count() == 0)
      return;
    // Below the last folder row, above the file row.
    auto at = self->FRows.begin();
    while (at != self->FRows.end() && !at->IsFile)
      ++at;
    const int row = int(at - self->FRows.begin());
    self->FRows.insert(at, {ANode, false});
    self->FFormChanged = true;
    // A folder has no effect in plain rename mode, so adding one switches to moving. The button's
    // handler runs at once, while the tree still lacks the new row; its indexes remain valid
    // because FRows has only grown.
    if (self->FRename->isChecked())
      self->FMove->setChecked(true);
    self->RowsChanged(row);
  });
}

void TFileRenameWizardCustomFolderFrame::EditExecute()
{
  const int row = SelectedRow();
  if (row < 0)
    return;
  const QPointer<TFileRenameWizardCustomFolderFrame> self(this);
  TFilerenameWizardEditForm::EditItem(window(), FRows[size_t(row)].Fields, [self, row](const TFRW_NodeInfo &ANode) {
    // The row number was taken when the form opened, so it is checked again in case the list has
    // become shorter since.
    if (!self || row >= int(self->FRows.size()))
      return;
    self->FRows[size_t(row)].Fields = ANode;
    self->FFormChanged = true;
    self->RowsChanged(row);
  });
}

void TFileRenameWizardCustomFolderFrame::RemoveExecute()
{
  const int row = SelectedRow();
  // The file row cannot be removed, and the question is asked only when there is a folder row to
  // remove.
  if (row < 0 || FRows[size_t(row)].IsFile || !FConfirm(FRWTemplateText(16)))
    return;
  FRows.erase(FRows.begin() + row);
  FFormChanged = true;
  // The same index now belongs to the row that followed. After removing row 0 of two folders, the
  // former second folder is selected.
  RowsChanged(row);
}

void TFileRenameWizardCustomFolderFrame::ClearExecute()
{
  if (FRows.empty() || !FConfirm(FRWTemplateText(20)))
    return;
  FRows.clear();
  // The list is never left empty by this command: a file row stays, so the wizard can still go on.
  FRows.push_back(TitleFileRow());
  FFormChanged = true;
  RowsChanged(0);
}

// AStep is -1 for up and 1 for down. The limits are tested here as well as in UpdateControls, so a
// call at either end does nothing.
void TFileRenameWizardCustomFolderFrame::MoveExecute(int AStep)
{
  const int row = SelectedRow();
  const int to = row + AStep;
  if (row < 0 || to < 0 || to >= int(FRows.size()) || (AStep > 0 && FRows[size_t(to)].IsFile))
    return;
  // The fields change places; the kinds of the rows stay.
  std::swap(FRows[size_t(row)].Fields, FRows[size_t(to)].Fields);
  FFormChanged = true;
  RowsChanged(to);
}

// Writes the page into the template object but not to disk. The rows, the mode, the name and the
// folder come from the page, so what the object held before does not matter.
void TFileRenameWizardCustomFolderFrame::FoldersToTemplate()
{
  TFRW_Template &t = FTemplate.Template();
  const QString name = FTemplateName->text() == FRWTemplateText(22) ? QString() : FTemplateName->text();
  // Emptied first, since the loop below fills only as many folder entries as there are rows, and a
  // longer earlier template would leave its rest behind.
  FTemplate.ClearObject();
  // A folder that does not exist is stored as no destination.
  t.DestinationDir = QFileInfo(FDestination->text()).isDir() ? FDestination->text() : QString();
  t.TemplateName = name;
  t.RenameMode = Mode();
  int folder = 0;
  for (const TFRWTemplateRow &row : FRows) {
    if (row.IsFile)
      t.FileFields = row.Fields;
    else if (folder < kFRWMaxFolderRows)
      t.DirFields[size_t(folder++)] = row.Fields;
  }
  t.UseFolders = folder > 0;
}

// Without changes nothing is written. Only the file name is handed on, so the folder in AFilename
// does not decide where the template is saved.
void TFileRenameWizardCustomFolderFrame::DoSaveTemplate(const QString &AFilename)
{
  if (!FFormChanged)
    return;
  FoldersToTemplate();
  FTemplate.SaveTemplate(QFileInfo(AFilename).fileName());
  FFormChanged = false;
}

// AAfterSave runs only after the template has been written; cancelling, a failed save or an empty
// list skips it.
void TFileRenameWizardCustomFolderFrame::SaveAsExecute(std::function<void()> AAfterSave)
{
  if (FRows.empty())
    return;
  const QPointer<TFileRenameWizardCustomFolderFrame> self(this);
  const QString description = FTemplateName->text() == FRWTemplateText(22) ? QString() : FTemplateName->text();
  TSaveWizardTemplateDialogForm::OpenWizardTemplate(
      window(), ttFRW, false, QString(), description,
      [self, AAfterSave](const QString &AFile, const QString &ADescription) {
        if (!self || AFile.isEmpty())
          return;
        self->FoldersToTemplate();
        // Must follow FoldersToTemplate, which sets the name from the label and would overwrite
        // the description just entered.
        self->FTemplate.Template().TemplateName = ADescription;
        try {
          self->FTemplate.SaveTemplate(QFileInfo(AFile).fileName());
        } catch (const std::exception &e) {
          MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
          // Leaves the label, the active template and the change flag alone, so the edits still
          // count as unsaved.
          return;
        }
        self->FTemplateName->setText(QFileInfo(AFile).completeBaseName());
        // Set before the combo box is refilled, which looks for this full path to select the new
        // entry.
        self->FActiveTemplate = Glo()->GetFileRenameWizardTemplatePath() + QFileInfo(AFile).fileName();
        self->FFormChanged = false;
        self->FillTemplateCombo();
        if (self->FOnLoadTemplate)
          self->FOnLoadTemplate();
        if (AAfterSave)
          AAfterSave();
      });
}

// ---- The window ----

TFRWEditTemplateForm::TFRWEditTemplateForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("FRWEditTemplateForm"))
{
  setWindowTitle(QStringLiteral("Edit Template"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FFrame = new TFileRenameWizardCustomFolderFrame(EmbedPanel());
  layout->addWidget(FFrame);
  // Registered before EditFRWTemplate loads the template, so that first load already fills the
  // header.
  FFrame->SetOnLoadTemplate([this] { UpdateHeader(); });
  FSave = new QPushButton(QStringLiteral("&Save"));
  FSave->setObjectName(QStringLiteral("SaveButton"));
  FSave->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // Save only closes the window as accepted; the writing happens in the callback given to
  // OpenModal.
  connect(FSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FSave);
  ButtonBar()->addWidget(cancel);
  resize(700, 520);
  AfterConstruction();
  FFrame->VST()->setFocus();
}

void TFRWEditTemplateForm::UpdateHeader()
{
  HeaderInfoLabel()->setText(
      FillTemplate(QStringLiteral("%s: %s"), {FRWTemplateText(35), FFrame->TemplateNameLabel()->text()}));
}

// Loads the template before the window opens. If that fails, ADone gets false and the result is
// null; otherwise the outcome reaches the caller through ADone, which may be empty.
TFRWEditTemplateForm *TFRWEditTemplateForm::EditFRWTemplate(QWidget *AOwner, const QString &ATemplate, TRenameMode AMode,
                                                            std::function<void(bool, const QString &)> ADone)
{
  auto *form = new TFRWEditTemplateForm(AOwner);
  try {
    form->FFrame->Init(ATemplate, AMode);
  } catch (const std::exception &e) {
    // The window has not been handed to OpenModal yet, so it is deleted here.
    delete form;
    MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
    if (ADone)
      ADone(false, QString());
    return nullptr;
  }
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AAccepted) {
    if (!AAccepted) {
      if (done)
        done(false, QString());
      return;
    }
    TFileRenameWizardCustomFolderFrame *frame = form->FFrame;
    const QString active = frame->ActiveTemplate();
    try {
      // Throws if the file cannot be written. The caller then gets false although the user pressed
      // Save.
      frame->DoSaveTemplate(active);
    } catch (const std::exception &e) {
      MessageDlg(QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
      if (done)
        done(false, QString());
      return;
    }
    // Saving writes into the rename-template folder only.
    const QString saved = Glo()->GetFileRenameWizardTemplatePath() + QFileInfo(active).fileName();
    // An unchanged template is not written, so one opened from another folder may have no file in
    // the template folder. Its original path is reported then.
    if (done)
      done(true, QFileInfo::exists(saved) ? saved : active);
  });
  return form;
}

} // namespace tavrin
