/*
 * A dialog for composing a list of tag actions, loading and saving it as a script, and handing it
 * over to be run. FActionManager owns the list and the model reads straight from it, so each
 * change to the list must be followed by a model reset, a new focus row and UpdateControls. The
 * select-action and template dialogs answer through callbacks, which check that the form still
 * exists. The form runs nothing itself: when accepted, AdjustTags writes the list to a temporary
 * script and gives its name to the caller.
 */
#include "tagtools/actions/ui/TagAdjustForm.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tagtools/actions/TagAdjustLists.h"
#include "tagtools/actions/ui/TagAdjustSelectActionForm.h"
#include "ui/forms/WindowKeys.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>

namespace tavrin {

// Keeps a reference to the manager, not a copy, so rows show its current entries and the manager
// must stay alive while the model is in use. The two field lists are built once here and reused
// for every row's description.
TTagAdjustListModel::TTagAdjustListModel(TZ9ActionManager &AManager, QObject *AParent)
    : QAbstractListModel(AParent), FManager(AManager), FFields(std::make_unique<TTagFieldsActionList>()),
      FDeleteFields(std::make_unique<TTagDeleteFieldsList>())
{
}

// Defined in this file, where the types of the two field lists are complete, as deleting them
// through smart pointers requires.
TTagAdjustListModel::~TTagAdjustListModel() = default;

int TTagAdjustListModel::rowCount(const QModelIndex &AParent) const
{
  // The list is flat: a valid parent is an entry, and entries have no children.
  return AParent.isValid() ? 0 : FManager.ActionCount();
}

QVariant TTagAdjustListModel::data(const QModelIndex &AIndex, int ARole) const
{
  // The row is checked against the manager, since the list may have shrunk before the view is
  // told.
  if (!AIndex.isValid() || AIndex.row() >= FManager.ActionCount() || ARole != Qt::DisplayRole)
    return {};
  return DescribeTagAction(FManager.GetAction(AIndex.row()).ActionObject, *FFields, *FDeleteFields);
}

// Must be called after each change to the manager's list. A reset clears the view's current row
// and selection, and the selection model sends no signal for it, so callers set the row and call
// UpdateControls themselves.
void TTagAdjustListModel::Reset()
{
  beginResetModel();
  endResetModel();
}

namespace {

const TTavrinTranslationEngine &ActionFormTexts() { return TTavrinTranslationEngine::GetInstance(); }

} // namespace

TTagAdjustForm::TTagAdjustForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("TagAdjustForm"))
{
  setWindowTitle(QStringLiteral("Action Manager"));
  HeaderInfoLabel()->setText(QStringLiteral("Construct your reusable action templates here"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *group = new QGroupBox(QStringLiteral(" Actions To Perform "));
  group->setObjectName(QStringLiteral("GroupBox"));
  auto *groupLayout = new QVBoxLayout(group);
  FToolbar = new QToolBar(group);
  FToolbar->setObjectName(QStringLiteral("SpTBXToolbar"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The actions are created before the toolbar and the buttons, which take their captions, icons
  // and triggers from them.
  FAddAction = MakeAction(QStringLiteral("AddAction"), QStringLiteral("&Add..."), QKeySequence(Qt::Key_Insert),
                          &TTagAdjustForm::AddActionExecute);
  FEditAction = MakeAction(QStringLiteral("EditAction"), QStringLiteral("&Edit"), QKeySequence(Qt::Key_F2),
                           &TTagAdjustForm::EditActionExecute);
  FRemoveAction = MakeAction(QStringLiteral("RemoveAction"), QStringLiteral("&Remove"), QKeySequence(Qt::Key_Delete),
                             &TTagAdjustForm::RemoveActionExecute);
  FClearAction = MakeAction(QStringLiteral("ClearAction"), QStringLiteral("C&lear"), QKeySequence(),
                            &TTagAdjustForm::ClearActionExecute);
  FUpAction = MakeAction(QStringLiteral("UpAction"), QStringLiteral("&Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                         &TTagAdjustForm::UpActionExecute);
  FDownAction = MakeAction(QStringLiteral("DownAction"), QStringLiteral("&Down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                           &TTagAdjustForm::DownActionExecute);
  FLoadActionScriptAction = MakeAction(QStringLiteral("LoadActionScriptAction"), QStringLiteral("L&oad..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_O), &TTagAdjustForm::LoadActionScriptActionExecute);
  FSaveActionScriptAction = MakeAction(QStringLiteral("SaveActionScriptAction"), QStringLiteral("&Save..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_S), &TTagAdjustForm::SaveActionScriptActionExecute);
  // Clear is left out and stays without a picture. Load and Save get theirs here because the
  // buttons at the bottom copy them.
  for (const auto &[action, picture] : {std::pair{FAddAction, lpAdd}, {FEditAction, lpEdit}, {FRemoveAction, lpRemove},
                                        {FUpAction, lpUp}, {FDownAction, lpDown}, {FLoadActionScriptAction, lpLoad},
                                        {FSaveActionScriptAction, lpSave}})
    action->setIcon(SmallListPicture(picture));
  FToolbar->addAction(FAddAction);
  FToolbar->addAction(FEditAction);
  FToolbar->addAction(FRemoveAction);
  FToolbar->addSeparator();
  FToolbar->addAction(FClearAction);
  FToolbar->addSeparator();
  FToolbar->addAction(FUpAction);
  FToolbar->addAction(FDownAction);
  groupLayout->addWidget(FToolbar);
  FModel = new TTagAdjustListModel(FActionManager, this);
  FVST = new QListView(group);
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setModel(FModel);
  FVST->setUniformItemSizes(true);
  FVST->setSelectionMode(QAbstractItemView::SingleSelection);
  FVST->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EditOnReturn(FVST, [this] { EditActionExecute(); });
  groupLayout->addWidget(FVST, 1);
  layout->addWidget(group, 1);
  // A double click with no current row, as in an empty list, does nothing.
  connect(FVST, &QListView::doubleClicked, this, [this] {
    if (FocusedRow() >= 0)
      EditActionExecute();
  });
  // Both signals are followed because the current row can change without the selection and the
  // reverse; UpdateControls goes by the current row.
  connect(FVST->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateControls(); });
  connect(FVST->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControls(); });

  FLoadButton = new QPushButton(FLoadActionScriptAction->text());
  FLoadButton->setObjectName(QStringLiteral("LoadQWJBitBtn"));
  FSaveButton = new QPushButton(FSaveActionScriptAction->text());
  FSaveButton->setObjectName(QStringLiteral("SaveQWJBitBtn"));
  FLoadButton->setIcon(FLoadActionScriptAction->icon());
  FSaveButton->setIcon(FSaveActionScriptAction->icon());
  // The buttons go through the actions, so button and shortcut share one handler, and a disabled
  // action would ignore the click as well.
  connect(FLoadButton, &QPushButton::clicked, FLoadActionScriptAction, &QAction::trigger);
  connect(FSaveButton, &QPushButton::clicked, FSaveActionScriptAction, &QAction::trigger);
  FOKButton = new QPushButton(QStringLiteral("&Run"));
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  // The list starts empty, so there is nothing to run; UpdateControls enables the button once the
  // list has an entry.
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"));
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  ButtonBar()->addWidget(FLoadButton);
  ButtonBar()->addWidget(FSaveButton);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);
  setTabOrder(FVST, FLoadButton);
  setTabOrder(FLoadButton, FSaveButton);
  setTabOrder(FSaveButton, FOKButton);
  setTabOrder(FOKButton, FCancelButton);
  resize(560, 420);
  AfterConstruction();
  // The captions are copied again because AfterConstruction may have changed the texts of the
  // actions since the buttons were made.
  FLoadButton->setText(FLoadActionScriptAction->text());
  FSaveButton->setText(FSaveActionScriptAction->text());
  // Comes last, as it touches the actions, the list and the Run button, which must all exist by
  // then.
  UpdateControls();
  FVST->setFocus();
}

TTagAdjustForm::~TTagAdjustForm() = default;

QAction *TTagAdjustForm::MakeAction(const QString &AName, const QString &ACaption, const QKeySequence &AKey,
                                    void (TTagAdjustForm::*AHandler)())
{
  // The handler is a pointer to member, bound to this form by the lambda, so each action needs
  // just one line in the constructor.
  return MakeWindowAction(this, AName, ACaption, AKey, [this, AHandler] { (this->*AHandler)(); });
}

int TTagAdjustForm::FocusedRow() const
{
  const QModelIndex current = FVST->currentIndex();
  // Callers take -1 as no row, and FocusRow ignores it, so the value can be passed on without a
  // test.
  return current.isValid() ? current.row() : -1;
}

void TTagAdjustForm::FocusRow(int ARow)
{
  // Rows out of range are ignored, which lets callers pass -1 or the first row of an empty list.
  if (ARow < 0 || ARow >= FModel->rowCount())
    return;
  const QModelIndex index = FModel->index(ARow);
  // Makes the row current and the sole selected one, so that Remove, which prefers the selection,
  // and the other commands, which use the current row, mean the same entry.
  FVST->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TTagAdjustForm::ListChanged()
{
  // The row must be read before the reset clears it. It is then limited to the new last row:
  // removing row 2 of 3 entries leaves 2, and min(2, 1) puts the focus on row 1. An emptied list
  // gives -1 and no focus.
  const int row = FocusedRow();
  FModel->Reset();
  FocusRow(std::min(row, FModel->rowCount() - 1));
  UpdateControls();
}

// Derives the state of the commands from the entry count and the current row. With 3 entries and
// row 2 current, Up is enabled and Down is not, as 2 + 1 < 3 is false; with no current row, Edit,
// Remove, Up and Down are all off.
void TTagAdjustForm::UpdateControls()
{
  const int count = FActionManager.ActionCount();
  const int row = FocusedRow();
  FOKButton->setEnabled(count > 0);
  FClearAction->setEnabled(count > 0);
  FRemoveAction->setEnabled(row >= 0);
  FEditAction->setEnabled(row >= 0);
  FUpAction->setEnabled(row > 0);
  FDownAction->setEnabled(row >= 0 && row + 1 < count);
  FVST->viewport()->update();
}

void TTagAdjustForm::AddActionExecute()
{
  const QPointer<TTagAdjustForm> self(this);
  // The dialog starts from a blank action. An answer of kind taaUndefined leaves the list as it
  // is; otherwise the new entry goes to the end, and focusing the last row brings it into use for
  // Edit or Up.
  TTagAdjustSelectActionForm::SelectAction(this, TTagActionObject{}, [self](const TTagActionObject &AAction) {
    if (!self || AAction.Action == taaUndefined)
      return;
    self->FActionManager.AddAction(AAction);
    self->FModel->Reset();
    self->FocusRow(self->FActionManager.ActionCount() - 1);
    self->UpdateControls();
  });
}

void TTagAdjustForm::EditActionExecute()
{
  // The row is fixed when the dialog opens, so the answer goes to the entry the user chose even if
  // the focus moves. It is compared with the count again on return, because the list may have
  // become shorter by then.
  const int row = FocusedRow();
  if (row < 0)
    return;
  const QPointer<TTagAdjustForm> self(this);
  TTagAdjustSelectActionForm::SelectAction(this, FActionManager.GetAction(row).ActionObject,
                                           [self, row](const TTagActionObject &AAction) {
                                             if (!self || AAction.Action == taaUndefined ||
                                                 row >= self->FActionManager.ActionCount())
                                               return;
                                             self->FActionManager.ReplaceAction(row, AAction);
                                             self->ListChanged();
                                           });
}

void TTagAdjustForm::RemoveActionExecute()
{
  const QModelIndexList selected = FVST->selectionModel()->selectedIndexes();
  // The selected row goes first and the current row is the fallback, for when nothing is selected.
  const int row = selected.isEmpty() ? FocusedRow() : selected.first().row();
  if (row < 0)
    return;
  FActionManager.RemoveAction(row);
  ListChanged();
}

void TTagAdjustForm::ClearActionExecute()
{
  FActionManager.RemoveAllActions();
  ListChanged();
}

void TTagAdjustForm::UpActionExecute()
{
  // ListChanged is not used here, because it would keep the row number. The focus follows the
  // moved entry instead, from row 2 to row 1, so pressing Up repeatedly carries the same entry to
  // the top.
  const int row = FocusedRow();
  if (row <= 0)
    return;
  FActionManager.MoveActionUp(row);
  FModel->Reset();
  FocusRow(row - 1);
  UpdateControls();
}

void TTagAdjustForm::DownActionExecute()
{
  const int row = FocusedRow();
  // The last entry has nothing to change places with. As in UpActionExecute, the focus goes along
  // with the entry.
  if (row < 0 || row + 1 >= FActionManager.ActionCount())
    return;
  FActionManager.MoveActionDown(row);
  FModel->Reset();
  FocusRow(row + 1);
  UpdateControls();
}

bool TTagAdjustForm::LoadScript(const QString &AFilename)
{
  // A failed load leaves the manager's list unchanged, so the view needs no reset and the user
  // keeps the actions composed so far.
  if (!FActionManager.LoadActionTemplate(AFilename)) {
    MessageDlg(FillTemplate(ActionFormTexts().ActionManagerStrings(16), {AFilename}), mtWarning, QMessageBox::Ok);
    return false;
  }
  FModel->Reset();
  // A script without actions is accepted too; the call then does nothing and UpdateControls
  // disables Run.
  FocusRow(0);
  UpdateControls();
  return true;
}

bool TTagAdjustForm::SaveScript(const QString &AFilename, const QString &ADescription)
{
  // SaveActionTemplate reports failure by raising. It is caught here, since the call comes from a
  // dialog callback and an exception must not pass through Qt's event handling; the user gets the
  // reason and the list stays open for another try.
  try {
    FActionManager.SaveActionTemplate(AFilename, ADescription);
    return true;
  } catch (const std::exception &e) {
    MessageDlg(FillTemplate(ActionFormTexts().ActionManagerStrings(17), {AFilename, QString::fromUtf8(e.what())}), mtError,
               QMessageBox::Ok);
    return false;
  }
}

void TTagAdjustForm::LoadActionScriptActionExecute()
{
  const QPointer<TTagAdjustForm> self(this);
  // The third argument, true here and false for saving, is what sets the two uses of this dialog
  // apart. An empty file name in the answer means there is nothing to load.
  TSaveWizardTemplateDialogForm::OpenWizardTemplate(this, ttActions, true, QString(), QString(),
                                                    [self](const QString &AFile, const QString &) {
                                                      if (self && !AFile.isEmpty())
                                                        self->LoadScript(AFile);
                                                    });
}

void TTagAdjustForm::SaveActionScriptActionExecute()
{
  const QPointer<TTagAdjustForm> self(this);
  TSaveWizardTemplateDialogForm::OpenWizardTemplate(this, ttActions, false, QString(), QString(),
                                                    [self](const QString &AFile, const QString &ADescription) {
                                                      if (self && !AFile.isEmpty())
                                                        self->SaveScript(AFile, ADescription);
                                                    });
}

QString TTagAdjustForm::SaveActiveTemplate() const
{
  // A fresh UUID in the name gives each run its own script, so one written later does not replace
  // one that is still to be read. Failure to write raises, and AdjustTags deals with it.
  const QString file = Glo()->GetTempPath() + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".xml");
  FActionManager.SaveActionTemplate(file, QStringLiteral("Autosaved template"));
  return file;
}

// Opens the form and returns it; the outcome arrives through ADone. ADone is called once the form
// closes, with ARun true and a script name when the list was saved, and with false and an empty
// name on cancel or when saving failed.
TTagAdjustForm *TTagAdjustForm::AdjustTags(QWidget *AOwner, std::function<void(bool ARun, const QString &AScript)> ADone)
{
  auto *form = new TTagAdjustForm(AOwner);
  OpenModal(form, AOwner, [form, done = std::move(ADone)](bool AAccepted) {
    QString script;
    if (AAccepted) {
      // A failed save is shown to the user and leaves script empty, which the call below turns
      // into ARun false, so the caller does not try to run a file that was not written.
      try {
        script = form->SaveActiveTemplate();
      } catch (const std::exception &e) {
        MessageDlg(FillTemplate(ActionFormTexts().ActionManagerStrings(17), {Glo()->GetTempPath(), QString::fromUtf8(e.what())}),
                   mtError, QMessageBox::Ok);
      }
    }
    if (done)
      done(!script.isEmpty(), script);
  });
  return form;
}

} // namespace tavrin
