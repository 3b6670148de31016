/*
 * Lets the user pick and order the levels under one explorer root by moving the same list items
 * between a chosen and an available list. Populate() fills both lists, the edit methods shift
 * rows, and Store() writes the chosen order back. Every edit ends in UpdateActions(), which
 * derives the enabled state of all buttons from the two lists. CustomizeNode() ties this together:
 * build, populate, open, then store and report once the dialog finishes.
 */
#include "browser/explorer/CustomizeMLNodeForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "shell/options/SmallSettingsDialogs.h"

#include <QLabel>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// Each item carries its node type under this role, so the type travels with the row between the
// lists and the caption is never parsed back.
constexpr int kNodeTypeRole = Qt::UserRole + 1;

} // namespace

// Builds the widgets only; both lists stay empty until Populate() runs. The buttons must exist
// under these object names, because UpdateActions() looks them up by name and dereferences the
// result.
TCustomizeMLNodeForm::TCustomizeMLNodeForm(QWidget *AOwner, TMusicLibraryType ARootType, TExplorerContext AContext)
    : TUIBaseForm(AOwner, QStringLiteral("CustomizeMLNodeForm")), FRootType(ARootType), FContext(std::move(AContext))
{
  setWindowTitle(QStringLiteral("Customize The Selected Node"));
  ToolNameLabel()->setText(QStringLiteral("Customize The Selected Node"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Select the child nodes and the order they should appear under the selected root node."));
  auto *grid = new QGridLayout(EmbedPanel());
  FChosen = new QListWidget(EmbedPanel());
  FChosen->setObjectName(QStringLiteral("VST1"));
  FChosen->setAccessibleName(QStringLiteral("Chosen levels"));
  FAvailable = new QListWidget(EmbedPanel());
  FAvailable->setObjectName(QStringLiteral("VST2"));
  FAvailable->setAccessibleName(QStringLiteral("Available levels"));
  auto *buttons = new QVBoxLayout;
  // The & in a caption marks the keyboard mnemonic, so "A&ll" answers to Alt+L while "&Add" keeps
  // Alt+A.
  const struct
  {
    const char *Name, *Caption;
    void (TCustomizeMLNodeForm::*Run)();
  } actions[] = {{"AddAction", "< &Add ", &TCustomizeMLNodeForm::Add},
                 {"AddAllAction", "<< Add A&ll", &TCustomizeMLNodeForm::AddAll},
                 {"RemoveAction", "&Remove >", &TCustomizeMLNodeForm::Remove},
                 {"RemoveAllAction", "Remove All &>>", &TCustomizeMLNodeForm::RemoveAll},
                 {"MoveUpAction", "Move &Up", &TCustomizeMLNodeForm::MoveUp},
                 {"MoveDownAction", "Move &Down", &TCustomizeMLNodeForm::MoveDown}};
  for (const auto &a : actions) {
    auto *button = new QPushButton(QString::fromLatin1(a.Caption), EmbedPanel());
    button->setObjectName(QString::fromLatin1(a.Name));
    connect(button, &QPushButton::clicked, this, a.Run);
    buttons->addWidget(button);
    // The gap sets the four transfer buttons apart from the two that change the order.
    if (a.Run == &TCustomizeMLNodeForm::RemoveAll)
      buttons->addSpacing(12);
  }
  buttons->addStretch(1);
  grid->addWidget(FChosen, 0, 0);
  grid->addLayout(buttons, 0, 1);
  grid->addWidget(FAvailable, 0, 2);
  connect(FChosen, &QListWidget::currentItemChanged, this, [this] { UpdateActions(); });
  connect(FAvailable, &QListWidget::currentItemChanged, this, [this] { UpdateActions(); });
  connect(FAvailable, &QListWidget::itemDoubleClicked, this, [this] { Add(); });
  connect(FChosen, &QListWidget::itemDoubleClicked, this, [this] { Remove(); });
  FOK = AddOkCancelButtons(this);
  AfterConstruction();
}

// The new item belongs to no list yet; the caller must pass it to addItem(), which takes
// ownership.
QListWidgetItem *TCustomizeMLNodeForm::MakeItem(int AType) const
{
  auto *item = new QListWidgetItem(TCustomBrowserViewHelper::GetFieldNameByNodeType(FContext, TMusicLibraryType(AType)));
  item->setData(kNodeTypeRole, AType);
  return item;
}

QList<int> TCustomizeMLNodeForm::TypesOf(const QListWidget *AList)
{
  QList<int> types;
  for (int i = 0; i < AList->count(); ++i)
    types << AList->item(i)->data(kNodeTypeRole).toInt();
  return types;
}

QList<int> TCustomizeMLNodeForm::Chosen() const { return TypesOf(FChosen); }
QList<int> TCustomizeMLNodeForm::Available() const { return TypesOf(FAvailable); }

QPushButton *TCustomizeMLNodeForm::Button(const QString &AName) const { return findChild<QPushButton *>(AName); }

void TCustomizeMLNodeForm::Populate()
{
  FChosen->clear();
  FAvailable->clear();
  TIntegerList levels, others;
  Glo()->Reg()->GetMusicLibraryNodeContents(int(FRootType), levels);
  for (int i = 0; i < levels.Count(); ++i)
    FChosen->addItem(MakeItem(levels[i]));
  TCustomBrowserViewHelper::GetEditableNodesList(levels, others);
  QList<QListWidgetItem *> items;
  for (int i = 0; i < others.Count(); ++i)
    items << MakeItem(others[i]);
  // Equal captions keep the order in which GetEditableNodesList() gave them, since the sort is
  // stable.
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem *A, const QListWidgetItem *B) {
    return Glo()->CompStr(A->text(), B->text()) < 0;
  });
  for (QListWidgetItem *item : items)
    FAvailable->addItem(item);
  // Row -1 means no current row, which is what UpdateActions() tests for on an empty list.
  FChosen->setCurrentRow(FChosen->count() > 0 ? 0 : -1);
  FAvailable->setCurrentRow(FAvailable->count() > 0 ? 0 : -1);
  UpdateActions();
}

void TCustomizeMLNodeForm::Store() const
{
  TIntegerList levels;
  for (int type : Chosen())
    levels.Add(type);
  Glo()->Reg()->SetMusicLibraryNodeContents(int(FRootType), levels);
}

void TCustomizeMLNodeForm::Add()
{
  // takeItem() releases ownership and addItem() takes it over, so the item is neither copied nor
  // leaked. The added level becomes current, ready for MoveUp().
  if (const int row = FAvailable->currentRow(); row >= 0) {
    FChosen->addItem(FAvailable->takeItem(row));
    FChosen->setCurrentRow(FChosen->count() - 1);
  }
  UpdateActions();
}

void TCustomizeMLNodeForm::AddAll()
{
  // Taking row 0 until none is left keeps the order: A, B, C are appended as A, B, C.
  while (FAvailable->count() > 0)
    FChosen->addItem(FAvailable->takeItem(0));
  UpdateActions();
}

void TCustomizeMLNodeForm::Remove()
{
  if (const int row = FChosen->currentRow(); row >= 0) {
    FAvailable->addItem(FChosen->takeItem(row));
    FAvailable->setCurrentRow(FAvailable->count() - 1);
  }
  UpdateActions();
}

void TCustomizeMLNodeForm::RemoveAll()
{
  while (FChosen->count() > 0)
    FAvailable->addItem(FChosen->takeItem(0));
  UpdateActions();
}

void TCustomizeMLNodeForm::MoveUp()
{
  // Row 0 is already at the top and -1 is no row, so both are excluded. The moved item is made
  // current again because taking it out shifts the current row to another item.
  if (const int row = FChosen->currentRow(); row > 0) {
    FChosen->insertItem(row - 1, FChosen->takeItem(row));
    FChosen->setCurrentRow(row - 1);
  }
  UpdateActions();
}

void TCustomizeMLNodeForm::MoveDown()
{
  if (const int row = FChosen->currentRow(); row >= 0 && row + 1 < FChosen->count()) {
    // The item is taken out before it is inserted. With row 1 of A, B, C, taking B leaves A, C,
    // and inserting at 2 gives A, C, B.
    FChosen->insertItem(row + 1, FChosen->takeItem(row));
    FChosen->setCurrentRow(row + 1);
  }
  UpdateActions();
}

// Called after each edit as well as on row changes, so that the final state of both lists counts.
// With three chosen levels and row 0 current, Move Up is off and Move Down is on, as 0 + 1 < 3.
void TCustomizeMLNodeForm::UpdateActions()
{
  const int chosen = FChosen->currentRow();
  const bool canRemove = chosen >= 0 && FChosen->count() > 0;
  Button(QStringLiteral("AddAction"))->setEnabled(FAvailable->currentRow() >= 0 && FAvailable->count() > 0);
  Button(QStringLiteral("AddAllAction"))->setEnabled(FAvailable->count() > 0);
  Button(QStringLiteral("RemoveAction"))->setEnabled(canRemove);
  Button(QStringLiteral("RemoveAllAction"))->setEnabled(FChosen->count() > 0);
  Button(QStringLiteral("MoveUpAction"))->setEnabled(canRemove && chosen > 0);
  Button(QStringLiteral("MoveDownAction"))->setEnabled(canRemove && chosen + 1 < FChosen->count());
  FOK->setEnabled(FChosen->count() > 0);
}

// Returns while the dialog is still open. The pointer is valid only until the dialog closes,
// because WA_DeleteOnClose frees it.
TCustomizeMLNodeForm *TCustomizeMLNodeForm::CustomizeNode(QWidget *AOwner, TMusicLibraryType ARootType,
                                                          TExplorerContext AContext, std::function<void(bool)> ADone)
{
  auto *form = new TCustomizeMLNodeForm(AOwner, ARootType, std::move(AContext));
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->Populate();
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    // An empty list is never stored, even if the dialog is accepted. Store() runs before ADone, so
    // the callback can already read the new content list.
    const bool ok = AResult == QDialog::Accepted && form->FChosen->count() > 0;
    if (ok)
      form->Store();
    if (ADone)
      ADone(ok);
  });
  form->open();
  form->FChosen->setFocus();
  return form;
}

} // namespace tavrin
