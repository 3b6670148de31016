/*
 * Lets the user pick, order and size the columns of a field template, and writes the result back
 * to the template file. LoadFile fills both the row vector and the tree from a file; the tree then
 * holds the user's changes, and Rows() merges the two again when WriteList saves. The current file
 * name and description are shared state that loading or saving under another name switches, so a
 * later OK writes to the file used last. The toolbar, the tree and the buttons come from the
 * shared column chooser helpers.
 */
#include "viewkit/grid/dialogs/SelectEditFieldsForm.h"

#include "foundation/Journal.h"
#include "viewkit/columns/ColumnChooserForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QLabel>
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSpinBox>
#include <QToolBar>

namespace tavrin {

namespace {

// Pairs a column key with its position in the header image list.
struct TEditFieldImage
{
  const char *Key;
  int Image;
};
// The numbers are positions in the image list and must follow its order, not the order of this
// table. They have gaps, and two keys may share a picture, as "cn_bpm" and "cn_length" do with 12.
constexpr TEditFieldImage kEditFieldImages[] = {
    {"cn_artist", 0},       {"cn_album", 1},        {"cn_genre", 2},        {"cn_path", 3},
    {"cn_rating", 5},       {"cn_releasetype", 6},  {"cn_filename", 7},     {"cn_mood", 8},
    {"cn_situation", 9},    {"cn_quality", 10},     {"cn_partofseries", 11}, {"cn_bpm", 12},
    {"cn_length", 12},      {"cn_title", 13},       {"cn_cd", 14},          {"cn_library", 15},
    {"cn_volume", 16},      {"cn_comment", 17},     {"cn_numpics", 19},     {"cn_obscure", 20},
    {"cn_relyear", 26},     {"cn_recyear", 27}};

// Two spellings of one template file are the same file.
bool SameTemplateFile(const QString &A, const QString &B)
{
  // Makes both paths absolute and removes "." and ".." parts as text, so "a/../t.xml" equals
  // "t.xml". Symbolic links are not resolved and letter case counts.
  return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}

} // namespace

// Searches the table from the start for an exact, case-sensitive match; a key without a picture
// gives -1.
int EditFieldImageIndex(QStringView AKey)
{
  for (const TEditFieldImage &entry : kEditFieldImages)
    if (AKey == QLatin1StringView(entry.Key))
      return entry.Image;
  return -1;
}

TSelectEditFieldsForm::TSelectEditFieldsForm(QWidget *AOwner, const QString &AFilename, TTemplateType AType)
    : TUIBaseForm(AOwner, QStringLiteral("SelectEditFieldsForm")), FFilename(AFilename), FType(AType)
{
  setWindowTitle(QStringLiteral("Select Active Edit Fields"));
  ToolNameLabel()->setText(QStringLiteral("Select Active Edit Fields"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the fields you would like to use in the editor"));

  auto *layout = new QVBoxLayout(EmbedPanel());
  // The callback adds Load and Save to the toolbar while the helper builds it, so both actions
  // exist by the time they are connected below.
  const TColumnChooserBar bar = MakeColumnChooserBar(EmbedPanel(), this, [this](QToolBar *AToolbar) {
    AToolbar->addSeparator();
    FActLoad = AddColumnChooserAction(AToolbar, this, "actLoad", QStringLiteral("&Load..."));
    FActSave = AddColumnChooserAction(AToolbar, this, "actSave", QStringLiteral("&Save..."));
  });
  FActUp = bar.Up;
  FActDown = bar.Down;
  FActAll = bar.All;
  FActNone = bar.None;
  FWidth = bar.Width;
  layout->addWidget(bar.Toolbar);

  FTree = MakeColumnChooserTree(EmbedPanel(), "FieldsQWJDragTree", QStringLiteral("Fields"), QStringLiteral("Column name"),
                                [this](int ALoadedAt) {
                                  const TResourceDataModule *resources = TResourceDataModule::Instance();
                                  // ALoadedAt is a row's index in FRows as loaded, not its place
                                  // on screen. A negative value becomes a huge size_t, so this one
                                  // comparison rejects it as well as an index past the end.
                                  if (!resources || size_t(ALoadedAt) >= FRows.size())
                                    return QIcon();
                                  return resources->HeaderPngImageList.Icon(EditFieldImageIndex(FRows[size_t(ALoadedAt)].Key));
                                });
  layout->addWidget(FTree, 1);

  ConnectColumnChooserBar(bar, FTree, this, [this] { UpdateActions(); });
  connect(FActLoad, &QAction::triggered, this, [this] { LoadExecute(); });
  connect(FActSave, &QAction::triggered, this, [this] { SaveExecute(); });

  AddColumnChooserButtons(this, FTree, FWidth);
  // Needs the tree and the actions made above, since it fills the one and updates the others. If
  // it fails, the window still opens, with an empty list and the file name it was given.
  LoadFile(AFilename);
  AfterConstruction();
  SizeBeforeShowing(QSize(660, 560));
  FTree->setFocus();
}

TSelectEditFieldsForm *TSelectEditFieldsForm::EditFields(QWidget *AOwner, const QString &AFilename,
                                                         TTemplateType AType, TDone ADone)
{
  auto *form = new TSelectEditFieldsForm(AOwner, AFilename, AType);
  // The name is taken from the form when it closes, because Load or Save may have moved it away
  // from AFilename.
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AOK) {
    if (ADone)
      ADone(AOK, form->Filename());
  });
  return form;
}

// Reads the template into a local vector first and touches the form only once that has succeeded.
// After a failure the previous rows, name and description all stay together, and the user sees the
// message.
bool TSelectEditFieldsForm::LoadFile(const QString &AFilename)
{
  QString description;
  std::vector<TFieldEditorRow> rows;
  try {
    rows = TFieldEditorTemplateManager::BuildColumnsForEditing(AFilename, description, FType);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Field template \"%1\": %2").arg(AFilename, e.Message()), elWarning);
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    return false;
  }
  FFilename = AFilename;
  FDescription = description;
  FRows = std::move(rows);
  QList<TQWJDragTreeItem> items;
  for (const TFieldEditorRow &row : FRows) {
    TQWJDragTreeItem entry;
    entry.Name = row.Caption;
    entry.Checked = row.Visible;
    entry.Tab = row.Width;  // the list's number column shows the width
    // The size before appending is the row's index in FRows: 0 for the first, 1 for the second. It
    // ties an item to its row after the user has moved it.
    entry.LoadedAt = int(items.size());
    items.append(entry);
  }
  FTree->Model()->SetItems(items);
  FTree->SetMaxItemIndex(int(items.size()));
  UpdateActions();
  return true;
}

// Combines the tree's present state with the loaded rows. FRows must stay in loaded order, because
// the items refer to it by index.
std::vector<TFieldEditorRow> TSelectEditFieldsForm::Rows() const
{
  return ColumnChooserRows(*FTree, FRows);
}

// Reports a failed write to the user itself, so callers only have to decide whether to go on.
bool TSelectEditFieldsForm::WriteList()
{
  try {
    TFieldEditorTemplateManager::SaveColumnsToFileFromEditor(FFilename, Rows(), FDescription, FType);
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    return false;
  }
  return true;
}

// Closes only after a successful write; otherwise the window stays open and the user's changes are
// kept for another try.
void TSelectEditFieldsForm::accept()
{
  if (WriteList())
    TUIBaseForm::accept();
}

void TSelectEditFieldsForm::UpdateActions()
{
  // The values stand in the member order of the bar: toolbar, up, down, all, none, width. The
  // toolbar is passed as null because only the controls are kept as members.
  UpdateColumnChooserBar({nullptr, FActUp, FActDown, FActAll, FActNone, FWidth}, FTree);
}

void TSelectEditFieldsForm::LoadExecute()
{
  // The answer arrives after this method has returned, when the form may already be gone; the
  // guarded pointer is null then.
  QPointer<TSelectEditFieldsForm> self(this);
  TSaveWizardTemplateDialogForm::OpenWizardTemplate(this, FType, true, QString(), QString(),
                                                    [self](const QString &AFile, const QString &) {
                                                      // The template already current keeps the list as it is.
                                                      if (self && !AFile.isEmpty() &&
                                                          !SameTemplateFile(AFile, self->FFilename))
                                                        self->LoadFile(AFile);
                                                    });
}

void TSelectEditFieldsForm::SaveExecute()
{
  QPointer<TSelectEditFieldsForm> self(this);
  TSaveWizardTemplateDialogForm::OpenWizardTemplate(this, FType, false, QString(), FDescription,
                                                    [self](const QString &AFile, const QString &ADescription) {
                                                      if (!self || AFile.isEmpty())
                                                        return;
                                                      // Name and description are switched before writing
                                                      // because WriteList() takes both from the members.
                                                      // The list is written at once, so a later Cancel
                                                      // does not undo this save.
                                                      self->FFilename = AFile;
                                                      self->FDescription = ADescription;
                                                      self->WriteList();
                                                    });
}

} // namespace tavrin
