/*
 * Lets the user lay out a view's toolbar by moving commands between the available ones on the left
 * and the toolbar's rows on the right. Populate fills both lists from the settings; the list
 * buttons then change only the rows, which carry the command id and the show-text flag as item
 * data. Layout reads the right list back as two parallel lists and WriteLayout stores them, on OK
 * for the edited view or from CopyToAllViews for a fixed set of views. Edits end in UpdateButtons,
 * which derives the button states and the second column from the rows.
 */
#include "shell/views/ToolbarOptionsForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/IntegerList.h"
#include "shell/commands/KVXToolbarManager.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/VistaListviewPainter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// Both roles sit on column 0 and hold the row's real state. Rows are rebuilt from them when they
// change lists, so the visible texts are never read back for an id or a flag.
constexpr int kToolbarIDRole = Qt::UserRole;
constexpr int kToolbarShowTextRole = Qt::UserRole + 1;

// The views whose toolbar the user lays out: album browser, music explorer, search, playlists, artists.
constexpr int kToolbarViews[] = {1, 2, 3, 4, 6};

QString ToolbarMisc(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

int ToolbarRowID(const QTreeWidgetItem *AItem) { return AItem->data(0, kToolbarIDRole).toInt(); }
bool ToolbarRowShowsText(const QTreeWidgetItem *AItem) { return AItem->data(0, kToolbarShowTextRole).toBool(); }
bool ToolbarRowIsSeparator(const QTreeWidgetItem *AItem) { return ToolbarRowID(AItem) == TKVXToolbarManager::SeparatorID; }

// The selected rows in list order.
QList<QTreeWidgetItem *> ToolbarSelectedRows(QTreeWidget *AList)
{
  // Collected into a list of its own, so callers can delete or move rows while they walk it.
  QList<QTreeWidgetItem *> rows;
  for (int i = 0; i < AList->topLevelItemCount(); ++i)
    if (AList->topLevelItem(i)->isSelected())
      rows << AList->topLevelItem(i);
  return rows;
}

} // namespace

// Returns at once with the dialog open; the outcome arrives through ADone, which gets false on
// Cancel. The dialog deletes itself on closing, so the returned pointer must not be kept beyond
// that.
TToolbarOptionsForm *TToolbarOptionsForm::EditToolbar(const TActionDataModule &AActions, int AView, QWidget *AOwner,
                                                       std::function<void(bool AStored)> ADone)
{
  auto *f = new TToolbarOptionsForm(AActions, AView, AOwner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  QObject::connect(f, &QDialog::finished, f, [f, ADone = std::move(ADone)](int AResult) {
    const bool stored = AResult == QDialog::Accepted;
    // Stored before ADone runs, so a callback that reloads the toolbar from the settings finds the
    // new layout.
    if (stored)
      f->StoreChanges();
    if (ADone)
      ADone(stored);
  });
  f->open();
  return f;
}

TToolbarOptionsForm::TToolbarOptionsForm(const TActionDataModule &AActions, int AView, QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("ToolbarOptionsForm")),
      FManager(std::make_unique<TKVXToolbarManager>(AActions)), FView(AView)
{
  setWindowTitle(QStringLiteral("Customize Toolbar"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the commands to be available on the toolbar"));
  auto *grid = new QGridLayout(EmbedPanel());
  const auto makeList = [this](const char *AName, const QStringList &AHeaders) {
    auto *list = new QTreeWidget(EmbedPanel());
    list->setObjectName(QString::fromLatin1(AName));
    list->setHeaderLabels(AHeaders);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(240, 300);
    TVSTHeaderPainter::Instance().PrepareColumns(list->header());
    // The lists are still empty here, so neither signal can reach UpdateButtons before the check
    // box and the OK button it uses exist.
    connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    return list;
  };
  FLeft = makeList("VST2", {QStringLiteral("Available Fields")});
  FRight = makeList("VST1", {QStringLiteral("Selected Fields"), QStringLiteral("Show Text")});
  FRight->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The clicked row is not passed on: the handler works on the selection, which a plain
  // double-click has just set to that row.
  connect(FLeft, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
  connect(FRight, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });

  auto *buttons = new QVBoxLayout;
  buttons->addStretch(1);
  struct TCommand
  {
    const char *Name;
    const char *Caption;
    // Null for the two move buttons: MoveSelected takes a direction and does not fit this pointer
    // type, so they are connected after the loop.
    void (TToolbarOptionsForm::*Run)();
  };
  static const TCommand commands[] = {
      {"RemoveButton", "< Remove", &TToolbarOptionsForm::RemoveSelected},
      {"RemoveAllButton", "<< Remove All", &TToolbarOptionsForm::RemoveAll},
      {"AddButton", "Add >", &TToolbarOptionsForm::AddSelected},
      {"AddAllButton", "Add All >>", &TToolbarOptionsForm::AddAll},
      {"MoveUpButton", "Move Up", nullptr},
      {"MoveDownButton", "Move Down", nullptr},
      {"AddSeparatorButton", "Add Separator", &TToolbarOptionsForm::AddSeparator},
  };
  for (const TCommand &c : commands) {
    auto *b = new QPushButton(QString::fromUtf8(c.Caption), EmbedPanel());
    b->setObjectName(QString::fromLatin1(c.Name));
    buttons->addWidget(b);
    if (c.Run)
      connect(b, &QPushButton::clicked, this, [this, run = c.Run] { (this->*run)(); });
  }
  // Button finds the controls by object name, so this must follow the loop that names them, and a
  // renamed button must be renamed in each lookup too.
  connect(Button("MoveUpButton"), &QPushButton::clicked, this, [this] { MoveSelected(true); });
  connect(Button("MoveDownButton"), &QPushButton::clicked, this, [this] { MoveSelected(false); });
  buttons->addStretch(1);

  FShowText = new QCheckBox(QStringLiteral("Show text"), EmbedPanel());
  FShowText->setObjectName(QStringLiteral("ShowTextCheckBox"));
  // Connected to clicked, not toggled: UpdateButtons calls setChecked to mirror the current row,
  // and toggled would then write that row's flag to the whole selection.
  connect(FShowText, &QCheckBox::clicked, this, [this] { ShowTextClicked(); });
  grid->addWidget(FLeft, 0, 0, 2, 1);
  grid->addLayout(buttons, 0, 1, 2, 1);
  grid->addWidget(FRight, 0, 2);
  grid->addWidget(FShowText, 1, 2);

  auto *copy = new QPushButton(QStringLiteral("Copy to all views"), this);
  copy->setObjectName(QStringLiteral("CopyToAllButton"));
  connect(copy, &QPushButton::clicked, this, [this] { CopyToAllViews(); });
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(copy);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(FOK);
  ButtonBar()->addWidget(cancel);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Must come after the controls are built, since Populate ends in UpdateButtons, which uses FOK,
  // FShowText and the named buttons without null checks.
  Populate();
  AfterConstruction();
}

// Defined where TKVXToolbarManager is a complete type, which std::unique_ptr needs to delete it.
TToolbarOptionsForm::~TToolbarOptionsForm() = default;

QPushButton *TToolbarOptionsForm::Button(const char *AName) const
{
  return findChild<QPushButton *>(QString::fromLatin1(AName));
}

// The row belongs to no list yet; the caller hands it to a tree, which then owns it. Column 1
// stays empty until UpdateButtons fills it.
QTreeWidgetItem *TToolbarOptionsForm::MakeRow(int AID, bool AShowText) const
{
  auto *row = new QTreeWidgetItem;
  row->setData(0, kToolbarIDRole, AID);
  row->setData(0, kToolbarShowTextRole, AShowText);
  if (AID == TKVXToolbarManager::SeparatorID) {
    row->setText(0, ToolbarMisc(552));
    return row;
  }
  const TKVXToolbarItem *item = FManager->GetItemByID(AID);
  // The ampersand that marks a shortcut letter in a caption is dropped, so "&Play" reads "Play".
  // An id without a command shows its number.
  row->setText(0, item ? QString(item->Caption).remove(QLatin1Char('&')) : QString::number(AID));
  if (TResourceDataModule *images = TResourceDataModule::Instance(); images && item && item->ImageIndex >= 0)
    row->setIcon(0, images->SmallPngImageList.Icon(item->ImageIndex));
  return row;
}

void TToolbarOptionsForm::Populate()
{
  FLeft->clear();
  FRight->clear();
  TIntegerList ids, flags;
  Glo()->Reg()->GetToolbarData(FView, ids, flags);
  QList<int> stored;
  for (int i = 0; i < ids.Count(); ++i) {
    const int id = ids[i];
    // An id no command stands for is left out, as the toolbar leaves it out.
    if (id != TKVXToolbarManager::SeparatorID && !FManager->GetItemByID(id))
      continue;
    // i counts the stored ids, skipped ones included, so the flags stay aligned: ids 5, 99, 7 with
    // flags 1, 1, 0 and no command 99 give 5 with text and 7 without. A missing flag counts as
    // off, and a separator's flag is ignored.
    const bool text = id != TKVXToolbarManager::SeparatorID && i < flags.Count() && flags[i] == 1;
    FRight->addTopLevelItem(MakeRow(id, text));
    stored << id;
  }
  QList<QTreeWidgetItem *> available;
  // Commands not on the toolbar start with the flag on, so one that is added shows its text unless
  // the user turns it off.
  for (int i = 0; i < FManager->Count(); ++i)
    if (!stored.contains(FManager->Item(i).ID))
      available << MakeRow(FManager->Item(i).ID, true);
  // Ordinal, case-sensitive order of the captions.
  std::stable_sort(available.begin(), available.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
    // "Zoom" comes before "add", as capitals precede small letters; equal captions keep the
    // manager's order. Only Populate sorts: rows taken off the toolbar later go to the end of the
    // left list.
    return QString::compare(a->text(0), b->text(0), Qt::CaseSensitive) < 0;
  });
  FLeft->addTopLevelItems(available);
  UpdateButtons();
}

// Entry i of AFlags belongs to entry i of AIDs, in the order of the right list, which is the order
// on the toolbar.
void TToolbarOptionsForm::Layout(QList<int> &AIDs, QList<int> &AFlags) const
{
  AIDs.clear();
  AFlags.clear();
  for (int i = 0; i < FRight->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = FRight->topLevelItem(i);
    AIDs << ToolbarRowID(row);
    AFlags << (ToolbarRowShowsText(row) ? 1 : 0);
  }
}

void TToolbarOptionsForm::WriteLayout(int AView) const
{
  QList<int> ids, flags;
  Layout(ids, flags);
  TIntegerList idList, flagList;
  for (int id : ids)
    idList.Add(id);
  for (int flag : flags)
    flagList.Add(flag);
  Glo()->Reg()->SetToolbarData(AView, idList, flagList);
}

void TToolbarOptionsForm::StoreChanges() { WriteLayout(FView); }

// Writes to the settings at once, without waiting for OK, so a later Cancel does not take it back.
void TToolbarOptionsForm::CopyToAllViews()
{
  for (int view : kToolbarViews)
    WriteLayout(view);
}

void TToolbarOptionsForm::AddSelected()
{
  for (QTreeWidgetItem *row : ToolbarSelectedRows(FLeft)) {
    FRight->addTopLevelItem(MakeRow(ToolbarRowID(row), ToolbarRowShowsText(row)));
    // Deleting an item also takes it out of its tree.
    delete row;
  }
  // Called directly because appending a row need not change the current row or the selection, so
  // no signal can be relied on.
  UpdateButtons();
}

void TToolbarOptionsForm::AddAll() { MoveAllRows(FLeft, FRight); }

void TToolbarOptionsForm::RemoveSelected()
{
  for (QTreeWidgetItem *row : ToolbarSelectedRows(FRight)) {
    if (!ToolbarRowIsSeparator(row))
      FLeft->addTopLevelItem(MakeRow(ToolbarRowID(row), ToolbarRowShowsText(row)));
    delete row;
  }
  UpdateButtons();
}

void TToolbarOptionsForm::RemoveAll() { MoveAllRows(FRight, FLeft); }

void TToolbarOptionsForm::MoveAllRows(QTreeWidget *AFrom, QTreeWidget *ATo)
{
  // Separators only stand on the toolbar: taken off it, they go.
  while (AFrom->topLevelItemCount() > 0) {
    // takeTopLevelItem gives up the tree's ownership, so the row has to be deleted here; it also
    // shortens the list, which ends the loop.
    QTreeWidgetItem *row = AFrom->takeTopLevelItem(0);
    if (!ToolbarRowIsSeparator(row))
      ATo->addTopLevelItem(MakeRow(ToolbarRowID(row), ToolbarRowShowsText(row)));
    delete row;
  }
  UpdateButtons();
}

void TToolbarOptionsForm::AddSeparator()
{
  FRight->addTopLevelItem(MakeRow(TKVXToolbarManager::SeparatorID, false));
  UpdateButtons();
}

void TToolbarOptionsForm::MoveSelected(bool AUp)
{
  QList<QTreeWidgetItem *> rows = ToolbarSelectedRows(FRight);
  if (rows.isEmpty())
    return;
  const int last = FRight->topLevelItemCount() - 1;
  // When the foremost selected row is already at the edge, nothing moves. This also keeps the
  // insert positions below in range.
  if (AUp ? FRight->indexOfTopLevelItem(rows.first()) == 0 : FRight->indexOfTopLevelItem(rows.last()) == last)
    return;
  QTreeWidgetItem *current = FRight->currentItem();
  // Each selected row moves one place; taken from the end it moves towards, so the gaps stay.
  if (!AUp)
    std::reverse(rows.begin(), rows.end());
  // Going down in A B C with A and B selected, B moves first (A C B), then A (C A B). Starting
  // with A would give B A C and then A B C again.
  for (QTreeWidgetItem *row : rows) {
    const int at = FRight->indexOfTopLevelItem(row);
    FRight->takeTopLevelItem(at);
    FRight->insertTopLevelItem(AUp ? at - 1 : at + 1, row);
  }
  // Taking a row out drops its selection and may shift the current row, so both are restored;
  // NoUpdate keeps setCurrentItem from altering the selection just rebuilt.
  for (QTreeWidgetItem *row : rows)
    row->setSelected(true);
  if (current)
    FRight->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  UpdateButtons();
}

void TToolbarOptionsForm::ShowTextClicked()
{
  for (QTreeWidgetItem *row : ToolbarSelectedRows(FRight)) {
    // The new flag goes to the whole selection, although the check box shows the state of the
    // current row alone.
    row->setData(0, kToolbarShowTextRole, FShowText->isChecked());
    row->setText(1, ToolbarRowIsSeparator(row) ? QString() : ToolbarMisc(FShowText->isChecked() ? 134 : 436));
  }
  UpdateButtons();
}

void TToolbarOptionsForm::UpdateButtons()
{
  for (int i = 0; i < FRight->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = FRight->topLevelItem(i);
    row->setText(1, ToolbarRowIsSeparator(row) ? QString() : ToolbarMisc(ToolbarRowShowsText(row) ? 134 : 436));
  }
  QTreeWidgetItem *focused = FRight->currentItem();
  FShowText->setEnabled(focused != nullptr);
  if (focused)
    FShowText->setChecked(ToolbarRowShowsText(focused));
  Button("AddButton")->setEnabled(FLeft->currentItem() != nullptr);
  Button("AddAllButton")->setEnabled(FLeft->topLevelItemCount() > 0);
  const bool remove = focused != nullptr;
  Button("RemoveButton")->setEnabled(remove);
  Button("RemoveAllButton")->setEnabled(FRight->topLevelItemCount() > 0);
  // With three rows and the current one at 0, only Move Down is enabled; at 2, only Move Up.
  // Without a current row, at is -1 and both are off.
  const int at = focused ? FRight->indexOfTopLevelItem(focused) : -1;
  Button("MoveUpButton")->setEnabled(remove && at > 0);
  Button("MoveDownButton")->setEnabled(remove && at < FRight->topLevelItemCount() - 1);
  // An empty toolbar cannot be confirmed with OK.
  FOK->setEnabled(FRight->topLevelItemCount() > 0);
}

} // namespace tavrin
