/*
 * Edits a track's artists as a table of joining word and name. EditMultipleArtists fills the
 * model, shows the form and hands the valid rows back on OK. An inline edit starts in
 * EditFocusedCell, which opens the delegate's combo box; the delegate commits, closes and signals,
 * and EndCellEdit then restores shortcuts, focus and selection. The open editor is kept in one
 * static pointer, which tells the form whether an edit is running. Changed, inserted, removed or
 * reset rows make the form check its OK button again.
 */
#include "viewkit/grid/EditMultipleArtistsForm.h"

#include "viewkit/grid/EditDialogs.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/ExtractArtists.h"
#include "core/helpers/MultipleArtists.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/cache/ContentCache.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSizePolicy>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// The same two keys serve the suggestions in createEditor and the storing in the destructor, so
// both sides must agree.
const char *ArtistCacheKey(int AColumn) { return AColumn == 0 ? "cn_artist_functions" : "cn_artist"; }

// The delegate's editor open now (one at a time).
QPointer<QComboBox> &OpenArtistEditor()
{
  // The QPointer turns null by itself once the view has deleted the editor. Being static it is
  // shared by all forms, so its users also check that the editor lies inside their own list.
  static QPointer<QComboBox> editor;
  return editor;
}

} // namespace

int TArtistRowsModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(FRows.size()); }

int TArtistRowsModel::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 2; }

// The first row needs only an artist, later rows also a joining word: an empty Command with "B" as
// artist is valid in row 0 but not in row 1.
bool TArtistRowsModel::RowValid(int ARow, const TArtistRow &AValue)
{
  if (AValue.Artist.trimmed().isEmpty())
    return false;
  return ARow == 0 || !AValue.Command.trimmed().isEmpty();
}

// With no rows the result is true, so OK accepts an empty list.
bool TArtistRowsModel::AllValid() const
{
  for (int row = 0; row < FRows.size(); ++row)
    if (!RowValid(row, FRows[row]))
      return false;
  return true;
}

QVariant TArtistRowsModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FRows.size())
    return QVariant();
  const TArtistRow &row = FRows[AIndex.row()];
  if (ARole == Qt::DisplayRole || ARole == Qt::EditRole)
    return AIndex.column() == 0 ? row.Command : row.Artist;
  if (ARole == Qt::BackgroundRole) {
    const TTavrinStyleManager &look = *TTavrinStyleManager::GetInstance();
    if (!RowValid(AIndex.row(), row))
      return ToQColor(look.WarningColor());
    return AIndex.row() % 2 == 0 ? ToQColor(look.OddRowColor()) : QApplication::palette().color(QPalette::Base);
  }
  return QVariant();
}

bool TArtistRowsModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || ARole != Qt::EditRole || AIndex.row() >= FRows.size())
    return false;
  TArtistRow &row = FRows[AIndex.row()];
  (AIndex.column() == 0 ? row.Command : row.Artist) = AValue.toString();
  // The validity, and so the colour, is the whole row's.
  Q_EMIT dataChanged(index(AIndex.row(), 0), index(AIndex.row(), 1));
  return true;
}

Qt::ItemFlags TArtistRowsModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The main artist has no joining word.
  if (AIndex.row() != 0 || AIndex.column() != 0)
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TArtistRowsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection > 1)
    return QVariant();
  return ASection == 0 ? QStringLiteral("Command") : QStringLiteral("Artist");
}

void TArtistRowsModel::SetRows(const QList<TArtistRow> &ARows)
{
  // A reset clears the view's selection and current cell, so callers that need one must select it
  // again afterwards.
  beginResetModel();
  FRows = ARows;
  endResetModel();
}

void TArtistRowsModel::Append(const TArtistRow &ARow)
{
  beginInsertRows(QModelIndex(), int(FRows.size()), int(FRows.size()));
  FRows << ARow;
  endInsertRows();
}

void TArtistRowsModel::RemoveRows(QList<int> ARows)
{
  // Highest row first, so that a removal does not shift the rows still to go: for 1 and 3, taking
  // out 1 first would turn 3 into 2. The numbers must be distinct and in range.
  std::sort(ARows.begin(), ARows.end(), std::greater<int>());
  for (int row : ARows) {
    beginRemoveRows(QModelIndex(), row, row);
    FRows.removeAt(row);
    endRemoveRows();
  }
}

void TArtistRowsModel::MoveRow(int AFrom, int ATo)
{
  if (AFrom == ATo || AFrom < 0 || ATo < 0 || AFrom >= FRows.size() || ATo >= FRows.size())
    return;
  // Qt counts the target as the row to insert before, with the moved row still in place, while
  // QList::move takes the final position. Moving 1 to 2 therefore announces 3, and moving 2 to 1
  // announces 1. Announcing 2 for the first case would be refused as no move at all.
  beginMoveRows(QModelIndex(), AFrom, AFrom, QModelIndex(), ATo > AFrom ? ATo + 1 : ATo);
  FRows.move(AFrom, ATo);
  endMoveRows();
}

QWidget *TArtistCellDelegate::createEditor(QWidget *AParent, const QStyleOptionViewItem &, const QModelIndex &AIndex) const
{
  auto *combo = new QComboBox(AParent);
  combo->setObjectName(QStringLiteral("ArtistCellEditor"));
  combo->setEditable(true);
  // Enter would otherwise add the typed text to the drop-down list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setFocusPolicy(Qt::StrongFocus);
  if (TTavrinSession::GetInstance()->LoadPreviousData())
    if (const std::optional<TContentCacheItem> cached =
            TContentCacheManager::GetInstance().FindCacheItem(QString::fromLatin1(ArtistCacheKey(AIndex.column()))))
      combo->addItems(cached->Contents());
  // Typing goes to the line edit inside the combo box, so the filter has to sit there too. The
  // method is const but a filter must be a mutable object, hence the cast.
  combo->lineEdit()->installEventFilter(const_cast<TArtistCellDelegate *>(this));
  TTavrinSession::GetInstance()->SetEditControl(combo);
  // Stored before the view gets the editor, so EditFocusedCell can find it right after edit()
  // returns.
  OpenArtistEditor() = combo;
  return combo;
}

void TArtistCellDelegate::setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const
{
  auto *combo = static_cast<QComboBox *>(AEditor);
  combo->setEditText(AIndex.data(Qt::EditRole).toString());
}

void TArtistCellDelegate::setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const
{
  QString text = static_cast<QComboBox *>(AEditor)->currentText();
  if (AIndex.column() == 1)
    text = TZ9GlobalNames::DoCapitalize(Glo()->Reg()->PREFS_UseCapitalizer(), text, false);
  AModel->setData(AIndex, text, Qt::EditRole);
}

void TArtistCellDelegate::updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                                               const QModelIndex &) const
{
  // The left edge moves out by 4 pixels while the right edge stays, so a cell at 85 gets an editor
  // from 81. A cell starting at 0 has no room for this.
  QRect r = AOption.rect;
  if (r.left() > 0)
    r.setLeft(r.left() - 4);
  AEditor->setGeometry(r);
}

// Takes over the keys that end an edit, so that the base class does not move to another cell on
// its own. The watched object is the combo box or its line edit, whose parent is the combo box;
// both lead to the same editor.
bool TArtistCellDelegate::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AEvent->type() != QEvent::KeyPress)
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
  auto *editor = qobject_cast<QComboBox *>(AObject);
  if (!editor && AObject->parent())
    editor = qobject_cast<QComboBox *>(AObject->parent());
  if (!editor)
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
  const auto *key = static_cast<QKeyEvent *>(AEvent);
  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    // While the drop-down list is open, the key belongs to it and the edit goes on.
    if (editor->view()->isVisible())
      return false;
    // The codes are read by EndCellEdit: 1 goes one row down, 2 one row up and 0 stays. Shift wins
    // when Control is held as well.
    const int move = key->modifiers() & Qt::ShiftModifier ? 2 : key->modifiers() & Qt::ControlModifier ? 0 : 1;
    // The commit has to come before the close, as it reads the text from the editor. EditEnded
    // comes last, so the form finds the editor already closed.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    TTavrinSession::GetInstance()->SetTempString(QString());
    Q_EMIT EditEnded(move);
    return true;
  }
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    // Tab keeps the text but stays in the row; with the base class's handling it would open the
    // next cell's editor.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    Q_EMIT EditEnded(0);
    return true;
  case Qt::Key_Escape:
    if (editor->view()->isVisible())
      return false;
    // Nothing is committed here, so the model keeps the value from before the edit.
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    Q_EMIT EditCancelled();
    return true;
  default:
    return false;  // Up and Down stay with the combo box
  }
}

TEditMultipleArtistsForm::TEditMultipleArtistsForm(QWidget *AOwner)
  : TUIBaseForm(AOwner, QStringLiteral("EditMultipleArtistsForm"))
{
  setWindowTitle(QStringLiteral("Edit Multiple Artists"));
  ToolNameLabel()->setText(QStringLiteral("Edit Multiple Artists"));
  HeaderInfoLabel()->setText(QStringLiteral("Manage the artists which are involved in the selected track."));
  FToolBar = new QToolBar(EmbedPanel());
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  const auto action = [this](const char *AName, const QString &AText, const QKeySequence &AKey) {
    auto *a = new QAction(AText, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setShortcut(AKey);
    a->setShortcutContext(Qt::WindowShortcut);
    // Added to the form itself, so the shortcut also works for actions that have no toolbar
    // button.
    addAction(a);
    return a;
  };
  FAddAction = action("AddAction", QStringLiteral("Add"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
  FRemoveAction = action("RemoveAction", QStringLiteral("Remove"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  FMoveUpAction = action("MoveUpAction", QStringLiteral("Move Up"), QKeySequence());
  FMoveDownAction = action("MoveDownAction", QStringLiteral("Move Down"), QKeySequence());
  FCopyAction = action("CopyAction", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  FPasteAction = action("PasteAction", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  FCutAction = action("CutAction", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  FExtractAction = action("ExtractAction", QStringLiteral("Extract Artists"), QKeySequence());
  FExtractAction->setToolTip(QStringLiteral("Extract artists"));
  FToolBar->addAction(FAddAction);
  FToolBar->addAction(FRemoveAction);
  FToolBar->addSeparator();
  FToolBar->addAction(FExtractAction);
  auto *spacer = new QWidget(FToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FToolBar->addWidget(spacer);
  FToolBar->addAction(FMoveUpAction);
  FToolBar->addAction(FMoveDownAction);

  FModel = new TArtistRowsModel(this);
  FDelegate = new TArtistCellDelegate(this);
  FList = new QTableView(EmbedPanel());
  FList->setObjectName(QStringLiteral("ArtistList"));
  FList->setAccessibleName(QStringLiteral("Artists"));
  FList->setModel(FModel);
  FList->setItemDelegate(FDelegate);
  // The view starts no edit by itself. Each one goes through EditFocusedCell, which also takes the
  // clipboard shortcuts away for its duration.
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->verticalHeader()->hide();
  FList->horizontalHeader()->setStretchLastSection(true);
  FList->setColumnWidth(0, 85);
  FList->setTabKeyNavigation(false);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Keys arrive at the list and mouse events at its viewport, so eventFilter has to watch both.
  FList->installEventFilter(this);
  FList->viewport()->installEventFilter(this);
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ListPopupMenu"));
  menu->addAction(FCopyAction);
  menu->addAction(FPasteAction);
  menu->addAction(FCutAction);
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &APos) { menu->popup(FList->viewport()->mapToGlobal(APos)); });
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->addWidget(FToolBar);
  layout->addWidget(FList, 1);
  const TOKCancelRow buttons = MakeOKCancelRow(this);
  FOKButton = buttons.OK;
  FCancelButton = buttons.Cancel;
  ButtonBar()->addLayout(buttons.Row, 1);
  connect(FOKButton, &QPushButton::clicked, this, [this] {
    // A cell still being edited is committed first, so its text counts in the check. The check is
    // repeated because that commit can make a row invalid after the button was enabled.
    if (OpenEditor())
      EndCellEdit(0);
    if (FModel->AllValid())
      accept();
  });
  connect(FAddAction, &QAction::triggered, this, &TEditMultipleArtistsForm::Add);
  connect(FRemoveAction, &QAction::triggered, this, &TEditMultipleArtistsForm::Remove);
  connect(FMoveUpAction, &QAction::triggered, this, &TEditMultipleArtistsForm::MoveUp);
  connect(FMoveDownAction, &QAction::triggered, this, &TEditMultipleArtistsForm::MoveDown);
  connect(FCopyAction, &QAction::triggered, this, &TEditMultipleArtistsForm::Copy);
  connect(FPasteAction, &QAction::triggered, this, &TEditMultipleArtistsForm::Paste);
  connect(FCutAction, &QAction::triggered, this, &TEditMultipleArtistsForm::Cut);
  connect(FExtractAction, &QAction::triggered, this, &TEditMultipleArtistsForm::ExtractArtists);
  connect(FDelegate, &TArtistCellDelegate::EditEnded, this, [this](int AMove) { EndCellEdit(AMove); });
  connect(FDelegate, &TArtistCellDelegate::EditCancelled, this, [this] { EndCellEdit(-1); });
  connect(FModel, &QAbstractItemModel::dataChanged, this, &TEditMultipleArtistsForm::UpdateOK);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, &TEditMultipleArtistsForm::UpdateOK);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TEditMultipleArtistsForm::UpdateOK);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TEditMultipleArtistsForm::UpdateOK);
  // setModel creates the selection model, so this connection has to come after it.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TEditMultipleArtistsForm::UpdateMoveActions);
  setMinimumSize(572, 386);
  resize(572, 386);
  AfterConstruction();
  UpdateMoveActions();
}

TEditMultipleArtistsForm::~TEditMultipleArtistsForm()
{
  // The complete rows are offered again next time, after OK and after Cancel alike.
  if (!TTavrinSession::GetInstance()->LoadPreviousData())
    return;
  for (const TArtistRow &row : FModel->Rows())
    if (!row.Command.trimmed().isEmpty() && !row.Artist.trimmed().isEmpty()) {
      TContentCacheManager::GetInstance().AddCacheItem(QString::fromLatin1(ArtistCacheKey(0)), row.Command.trimmed());
      TContentCacheManager::GetInstance().AddCacheItem(QString::fromLatin1(ArtistCacheKey(1)), row.Artist.trimmed());
    }
}

TEditMultipleArtistsForm *TEditMultipleArtistsForm::EditMultipleArtists(QWidget *AOwner, const TMultipleArtists &AList,
                                                                       TDone AOnOK)
{
  // OpenEditDialog makes the form delete itself on closing, so the returned pointer is good only
  // until then. The step may use the raw pointer because it runs from the finished signal, before
  // that deletion.
  auto *form = new TEditMultipleArtistsForm(AOwner);
  form->Populate(AList);
  OpenEditDialog(form, AOwner, [form, onOK = std::move(AOnOK)] {
    TMultipleArtists result;
    form->PopulateResult(result);
    if (onOK)
      onOK(result);
  });
  return form;
}

void TEditMultipleArtistsForm::Populate(const TMultipleArtists &AList)
{
  QList<TArtistRow> rows;
  for (int i = 0; i < AList.Count(); ++i)
    rows << TArtistRow{AList.GetItem(i).Command(), AList.GetItem(i).Artist()};
  FModel->SetRows(rows);
  // A reset does not emit currentChanged, so the move actions have to be refreshed by hand.
  UpdateMoveActions();
}

void TEditMultipleArtistsForm::PopulateResult(TMultipleArtists &AList) const
{
  // Earlier content of AList is dropped, and invalid rows are left out. Validity uses the table's
  // row number, so the rule for the first row applies to row 0 alone.
  AList.Clear();
  for (int row = 0; row < FModel->rowCount(); ++row) {
    const TArtistRow &value = FModel->Rows()[row];
    if (TArtistRowsModel::RowValid(row, value))
      AList.AddItem(value.Command.trimmed(), value.Artist.trimmed(), QString());
  }
}

void TEditMultipleArtistsForm::showEvent(QShowEvent *AEvent)
{
  TUIBaseForm::showEvent(AEvent);
  if (FModel->rowCount() > 0) {
    // The first row's Command cell cannot be edited, so the focus starts on its artist, ready for
    // typing.
    SelectOnly(0, 1);
  }
  FList->setFocus();
}

QList<int> TEditMultipleArtistsForm::SelectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  // The selection model need not list rows from top to bottom, and EndCellEdit takes the first
  // entry as the topmost row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TEditMultipleArtistsForm::SelectOnly(int ARow, int AColumn)
{
  // Not selectRow: it extends the selection while a Shift key is still seen as held.
  const QModelIndex index = FModel->index(ARow, AColumn);
  FList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QWidget *TEditMultipleArtistsForm::OpenEditor() const
{
  // The visibility test matters because a closed editor is hidden at once but deleted later, so
  // the pointer alone would still report an edit. The ancestor test leaves out an editor that
  // belongs to another form.
  QComboBox *editor = OpenArtistEditor();
  return editor && FList->isAncestorOf(editor) && editor->isVisible() ? editor : nullptr;
}

void TEditMultipleArtistsForm::UpdateOK() { FOKButton->setEnabled(FModel->AllValid()); }

void TEditMultipleArtistsForm::UpdateMoveActions()
{
  const QModelIndex current = FList->currentIndex();
  FMoveUpAction->setEnabled(current.isValid() && current.row() > 0);
  FMoveDownAction->setEnabled(current.isValid() && current.row() < FModel->rowCount() - 1);
}

void TEditMultipleArtistsForm::SetClipboardShortcuts(bool AOn)
{
  // An empty sequence only takes the key away; the context menu entries keep working.
  FCopyAction->setShortcut(AOn ? QKeySequence(Qt::CTRL | Qt::Key_C) : QKeySequence());
  FPasteAction->setShortcut(AOn ? QKeySequence(Qt::CTRL | Qt::Key_V) : QKeySequence());
  FCutAction->setShortcut(AOn ? QKeySequence(Qt::CTRL | Qt::Key_X) : QKeySequence());
}

void TEditMultipleArtistsForm::EditFocusedCell(const QString &AText)
{
  const QModelIndex index = FList->currentIndex();
  if (!index.isValid() || !(FModel->flags(index) & Qt::ItemIsEditable))
    return;
  FList->edit(index);
  // edit() may open nothing, and the pointer may belong to another list, so the shortcuts are
  // switched off only once an editor of this list is found.
  QComboBox *editor = OpenArtistEditor();
  if (!editor || !FList->isAncestorOf(editor))
    return;
  // While a cell is edited the clipboard keys and Escape belong to the editor.
  SetClipboardShortcuts(false);
  if (!AText.isEmpty()) {
    // The typed character replaces the old cell text, and the cursor goes behind it without a
    // selection, so the next key adds to it instead of overwriting it.
    editor->setEditText(AText);
    editor->lineEdit()->end(false);
  }
}

void TEditMultipleArtistsForm::EndCellEdit(int AMove)
{
  // After a signal from the delegate the editor is already closed and this block is skipped. When
  // OK, Add or Remove calls in, the typed text is committed here.
  if (QWidget *editor = OpenEditor()) {
    Q_EMIT FDelegate->commitData(editor);
    Q_EMIT FDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  TTavrinSession::GetInstance()->SetEditControl(nullptr);
  SetClipboardShortcuts(true);
  FList->viewport()->update();
  FList->setFocus();
  QList<int> rows = SelectedRows();
  if (rows.isEmpty() && FList->currentIndex().isValid())
    rows << FList->currentIndex().row();
  if ((AMove == 1 || AMove == 2) && !rows.isEmpty()) {
    // Counted from the topmost selected row, keeping the column. Of three rows, code 1 goes from
    // row 1 to row 2; from row 2 the target 3 is out of range and the selection stays.
    const int target = rows.first() + (AMove == 1 ? 1 : -1);
    if (target >= 0 && target < FModel->rowCount()) {
      const int column = FList->currentIndex().column();
      SelectOnly(target, column < 0 ? 1 : column);
    }
  }
  UpdateOK();
}

void TEditMultipleArtistsForm::Add()
{
  // The running edit is committed before the list grows, as the selection then moves to the new
  // row. That row is empty and so invalid, which disables OK until it is filled in.
  if (OpenEditor())
    EndCellEdit(0);
  FModel->Append({});
  const int row = FModel->rowCount() - 1;
  SelectOnly(row, 0);
  UpdateOK();
  FList->setFocus();
}

void TEditMultipleArtistsForm::Remove()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty() || (rows.size() == 1 && rows.first() == 0))
    return;
  if (OpenEditor())
    EndCellEdit(0);
  FModel->RemoveRows(rows);
  UpdateOK();
  UpdateMoveActions();
}

void TEditMultipleArtistsForm::MoveUp()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid() || current.row() == 0)
    return;
  // The current cell travels with its row without currentChanged being emitted, so the move
  // actions must be refreshed afterwards, for instance when the row reaches the top.
  FModel->MoveRow(current.row(), current.row() - 1);
  UpdateMoveActions();
}

void TEditMultipleArtistsForm::MoveDown()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid() || current.row() >= FModel->rowCount() - 1)
    return;
  FModel->MoveRow(current.row(), current.row() + 1);
  UpdateMoveActions();
}

void TEditMultipleArtistsForm::Copy()
{
  const QModelIndex current = FList->currentIndex();
  if (current.isValid())
    QApplication::clipboard()->setText(current.data().toString());
}

void TEditMultipleArtistsForm::Cut()
{
  const QModelIndex current = FList->currentIndex();
  if (!current.isValid())
    return;
  Copy();
  FModel->setData(current, QString(), Qt::EditRole);
}

void TEditMultipleArtistsForm::Paste()
{
  const QString text = QApplication::clipboard()->text().trimmed();
  const int column = FList->currentIndex().column();
  if (text.isEmpty() || column < 0)
    return;
  // One text goes into the focused column of each selected row. With rows 0 to 2 selected in the
  // Command column, only 1 and 2 take it, as the first row has no editable Command.
  for (int row : SelectedRows())
    if (FModel->flags(FModel->index(row, column)) & Qt::ItemIsEditable)
      FModel->setData(FModel->index(row, column), text, Qt::EditRole);
}

void TEditMultipleArtistsForm::ExtractArtists()
{
  if (FModel->rowCount() == 0)
    return;
  // Only the first row's artist text is split. With two or more names found, the result replaces
  // the whole table, other rows included; otherwise the table stays untouched.
  const TExtractArtistsClass found = TExtractArtistsClass::CreateWithString(FModel->Rows().first().Artist);
  if (found.ArtistList().size() <= 1)
    return;
  QList<TArtistRow> rows;
  // The command list may be shorter than the artist list. Such rows get an empty Command, which
  // RowValid refuses after row 0, so OK stays disabled until it is filled in.
  for (int i = 0; i < found.ArtistList().size(); ++i)
    rows << TArtistRow{i < found.CommandList().size() ? found.CommandList()[i] : QString(), found.ArtistList()[i]};
  FModel->SetRows(rows);
  SelectOnly(0, 1);
  UpdateOK();
  UpdateMoveActions();
}

bool TEditMultipleArtistsForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // During an edit the keys are left to the editor and the delegate's filter.
  if (AWatched == FList && AEvent->type() == QEvent::KeyPress && !OpenEditor()) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Masking drops the keypad flag, so Enter on the number pad also compares equal to no
    // modifier.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
      EditFocusedCell();
      return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
      const int column = FList->currentIndex().column();
      for (int row : SelectedRows())
        if (column >= 0 && (FModel->flags(FModel->index(row, column)) & Qt::ItemIsEditable))
          FModel->setData(FModel->index(row, column), QString(), Qt::EditRole);
      return true;
    }
    // A letter or digit starts an edit with that character.
    const QString text = key->text();
    // Shift is allowed, so a capital letter can start an edit; with Control or Alt the key stays a
    // shortcut.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text[0].isLetterOrNumber()) {
      EditFocusedCell(text);
      return true;
    }
  }
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex at = FList->indexAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
    // Only a double click on the current cell opens an editor. The event is consumed either way,
    // so the view does not handle it as well.
    if (at.isValid() && at == FList->currentIndex())
      EditFocusedCell();
    return true;
  }
  return TUIBaseForm::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
