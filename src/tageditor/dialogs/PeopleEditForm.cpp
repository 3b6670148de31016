/*
 * Edits a list of function and person pairs (or instrument and musician) that is stored as one
 * text with alternating lines. The text is parsed into a two-column model, the actions and the
 * in-place editor change that model, and each change leads to UpdateButtons, which colours the
 * rows and decides whether OK is available. On OK the complete rows are joined into a text again
 * for the callback, and their values go into the cache lists that feed the editor's drop-downs.
 * Pasted lines and text files have parsers of their own, since their layout differs from the
 * stored text.
 */
#include "tageditor/dialogs/PeopleEditForm.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/cache/ContentCache.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"
#include "ui/forms/UIBaseForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// Separates the function from the name as well as one row from the next. ParsePeopleText and
// PeopleText must both use it, or a stored list would not come back as the same rows.
const QString kPeopleBreak = QStringLiteral("\r\n");

// An empty translation or one that begins with "<" counts as missing, and the English fallback is
// used. PeopleMiscString does the same for the other string table.
QString PeopleString(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().IPLString(AIndex);
  return s.isEmpty() || s.startsWith(QLatin1Char('<')) ? QLatin1String(AFallback) : s;
}

QString PeopleMiscString(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() || s.startsWith(QLatin1Char('<')) ? QLatin1String(AFallback) : s;
}

// Column 0 holds functions and any other column names. EditPeopleList adds to the same two keys on
// OK, so these strings have to stay the same in both places.
QString PeopleCacheKey(int AColumn) { return AColumn == 0 ? QStringLiteral("cn_artist_functions") : QStringLiteral("cn_artist"); }

// The in-place editor: a drop-down of the functions (first column) or names (second) the collection uses.
class TPeopleCellDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &, const QModelIndex &AIndex) const override
  {
    auto *combo = new QComboBox(AParent);
    combo->setEditable(true);
    // Free text is allowed, but typing it doesn't add it to the drop-down. The values are read
    // from the cache anew for each edit.
    combo->setInsertPolicy(QComboBox::NoInsert);
    QStringList values;
    TContentCacheManager::GetInstance().GetStrings(PeopleCacheKey(AIndex.column()), values);
    combo->addItems(values);
    return combo;
  }
  // The text an edit started by typing begins with, in place of the cell's.
  QString StartText;

  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
  {
    auto *combo = static_cast<QComboBox *>(AEditor);
    // A StartText replaces the cell's text, so typing "G" on a cell with "Bass" opens the editor
    // with "G". The cursor is then put at the end with nothing selected, so the next letter is
    // appended and doesn't overwrite the first.
    combo->setEditText(StartText.isEmpty() ? AIndex.data(Qt::EditRole).toString() : StartText);
    if (QLineEdit *line = combo->lineEdit())
      line->end(false);
  }
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
  {
    const QString text = static_cast<QComboBox *>(AEditor)->currentText();
    const bool capitalize = Glo()->Reg()->PREFS_UseCapitalizer();
    // The capitalizer preference is read at each commit, so a change to it applies from the next
    // edited cell on. Writing to the model also fires itemChanged, which refreshes the colours and
    // the OK button.
    AModel->setData(AIndex, TZ9GlobalNames::DoCapitalize(capitalize, text, false), Qt::EditRole);
  }
};

// The list, which shows a header and a hint in its middle while it has no rows, and starts editing on Enter.
class TPeopleList : public QTreeView
{
public:
  TPeopleList(QString AHeader, QString AHint, QWidget *AParent)
    : QTreeView(AParent), FHeader(std::move(AHeader)), FHint(std::move(AHint))
  {
  }
  std::function<void()> DeletePressed;

protected:
  // Handles the list's own keys while no cell is being edited; during an edit, and for other keys,
  // the event goes to QTreeView. Each handled key returns early, which leaves the event accepted.
  void keyPressEvent(QKeyEvent *AEvent) override
  {
    if (state() != EditingState && currentIndex().isValid() &&
        (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && AEvent->modifiers() == Qt::NoModifier) {
      // As the event ends here, Enter opens the cell's editor and does not reach the dialog, where
      // it would press the default button.
      edit(currentIndex());
      return;
    }
    if (state() != EditingState && AEvent->key() == Qt::Key_Delete && DeletePressed) {
      DeletePressed();
      return;
    }
    const QModelIndex current = currentIndex();
    // Left and right go from column to column of the focused row.
    if (state() != EditingState && current.isValid() && AEvent->modifiers() == Qt::NoModifier &&
        (AEvent->key() == Qt::Key_Left || AEvent->key() == Qt::Key_Right)) {
      // There are just two columns, so Left means column 0 and Right column 1. NoUpdate moves the
      // focus alone and leaves the selected rows as they are.
      const QModelIndex next = current.siblingAtColumn(AEvent->key() == Qt::Key_Left ? 0 : 1);
      selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
      return;
    }
    // A letter or digit starts editing the focused cell with that character.
    const QString typed = AEvent->text();
    if (state() != EditingState && current.isValid() && typed.size() == 1 && typed.at(0).isLetterOrNumber() &&
        !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // The cast relies on the form having installed a TPeopleCellDelegate; another delegate class
      // here would be undefined behaviour.
      auto *delegate = static_cast<TPeopleCellDelegate *>(itemDelegate());
      delegate->StartText = typed;
      // edit creates and fills the editor before it returns, so StartText is needed only during
      // this call. It must be cleared afterwards, or the next edit by double-click would begin
      // with the old letter.
      edit(current);
      delegate->StartText.clear();
      return;
    }
    QTreeView::keyPressEvent(AEvent);
  }
  void paintEvent(QPaintEvent *AEvent) override
  {
    QTreeView::paintEvent(AEvent);
    if (model() && model()->rowCount() > 0)
      return;
    // The painter opens on the viewport after the base class has finished its painting, so the
    // text lies on top of the empty list.
    QPainter p(viewport());
    const QRect r = viewport()->rect().adjusted(20, 20, -20, -20);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FHeader);
    p.setFont(font());
    p.drawText(r.adjusted(0, QFontMetrics(bold).height() + 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               FHint);
  }

private:
  QString FHeader, FHint;
};

} // namespace

TPeopleRows ParsePeopleText(const QString &AText)
{
  TPeopleRows rows;
  if (AText.trimmed().isEmpty())
    return rows;
  QStringList lines = AText.split(kPeopleBreak);
  // A text that ends in a line break yields an empty last part; it is taken off so that it does
  // not count as half of a pair.
  const QString last = lines.takeLast().trimmed();
  if (!last.isEmpty())
    lines << last;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
    rows.emplace_back(lines[i], lines[i + 1]);
  return rows;
}

// Files may use any of the three line endings; "\r\n" stands first in the pattern so that it
// counts as one break, not two. Unlike ParsePeopleText this trims both halves and drops a pair
// when either is blank, though such a pair still uses up its two lines.
TPeopleRows ParsePeopleFile(const QString &AContent)
{
  TPeopleRows rows;
  const QStringList lines = AContent.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QString function = lines[i].trimmed(), name = lines[i + 1].trimmed();
    if (!function.isEmpty() && !name.isEmpty())
      rows.emplace_back(function, name);
  }
  return rows;
}

bool PeopleRowComplete(const TPeopleRow &ARow) { return !ARow.first.trimmed().isEmpty() && !ARow.second.trimmed().isEmpty(); }

// Incomplete rows are skipped, since a blank line in the text would make a half-empty pair. The
// final trim removes the break after the last name, so no rows, or none complete, give an empty
// text.
QString PeopleText(const TPeopleRows &ARows)
{
  QString text;
  for (const TPeopleRow &r : ARows)
    if (PeopleRowComplete(r))
      text += r.first.trimmed() + kPeopleBreak + r.second.trimmed() + kPeopleBreak;
  return text.trimmed();
}

TPeopleRow ParsePastedPeopleLine(const QString &ALine)
{
  // A tab wins over a hyphen, so cells copied from a table keep hyphens in names: "Guitar", a tab
  // and "Jean-Luc" split at the tab. Without a tab the first hyphen splits, and "Guitar - Ann"
  // gives "Guitar" and "Ann". A line with neither is taken as a name with an empty function.
  qsizetype at = ALine.indexOf(QLatin1Char('\t'));
  if (at < 0)
    at = ALine.indexOf(QLatin1Char('-'));
  if (at < 0)
    return {QString(), ALine.trimmed()};
  return {ALine.left(at).trimmed(), ALine.mid(at + 1).trimmed()};
}

// The mode only selects the captions here; the model, the actions and the stored text are alike
// for both lists. The order matters: the list needs its model before its selection model is
// connected, and UpdateButtons needs the OK button and the named actions.
TIPLMCLEditForm::TIPLMCLEditForm(TIPLEditMode AMode, QWidget *AParent) : QDialog(AParent), FMode(AMode)
{
  setObjectName(QStringLiteral("IPLMCLEditForm"));
  const bool mcl = AMode == TIPLEditMode::emMCL;
  setWindowTitle(mcl ? PeopleString(6, "Musician Credits") : PeopleString(5, "Involved People"));
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(PeopleString(7, "Add, edit, reorder or remove the entries of the list"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);
  auto *toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("ToolBar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  FModel = new QStandardItemModel(0, 2, this);
  FModel->setHorizontalHeaderLabels({mcl ? PeopleString(3, "Instrument") : PeopleString(1, "Function"),
                                     mcl ? PeopleString(4, "Musician") : PeopleString(2, "Person")});
  auto *list = new TPeopleList(mcl ? PeopleMiscString(220, "No musician credits")
                                   : PeopleMiscString(219, "No involved people"),
                               PeopleMiscString(221, "Click \"Add\" to add an entry, or paste a list."), this);
  FList = list;
  FList->setObjectName(QStringLiteral("VST"));
  FList->setAccessibleName(windowTitle());
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setItemDelegate(new TPeopleCellDelegate(FList));
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  FList->header()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(FList, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOK = buttons->button(QDialogButtonBox::Ok);
  FOK->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *menu = new QMenu(this);
  // Creates one action, always puts it in the context menu and, if asked, on the tool bar. AName
  // becomes the object name by which Action finds it again, and an empty hint falls back to the
  // caption without its "&".
  const auto add = [this, toolbar, menu](const char *AName, const QString &ACaption, const QString &AHint,
                                         const QKeySequence &AKeys, bool AOnToolbar, auto ARun) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QLatin1String(AName));
    a->setToolTip(AHint.isEmpty() ? QString(ACaption).remove(QLatin1Char('&')) : AHint);
    // Given as the button's own text, the caption keeps its underlined letter, and the button answers Alt and it.
    if (AOnToolbar)
      a->setIconText(ACaption);
    if (!AKeys.isEmpty()) {
      a->setShortcut(AKeys);
      // The shortcut works only while the list or one of its children has the focus, so the keys
      // don't act on the list from elsewhere in the dialog.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      FList->addAction(a);
    }
    connect(a, &QAction::triggered, this, ARun);
    if (AOnToolbar)
      toolbar->addAction(a);
    menu->addAction(a);
  };
  // The topmost selected row, or -1 for none; the front is the lowest number because
  // SelectedRowNumbers sorts.
  const auto clipboardRow = [this] {
    const QList<int> rows = SelectedRowNumbers();
    return rows.isEmpty() ? -1 : rows.front();
  };
  const auto clearColumn = [this] {
    // Without a current cell the column is -1, and qMax turns that into the first column. With no
    // row selected, the column is emptied in all rows. The rows themselves stay, and count as
    // incomplete until the cells are filled again.
    const int column = qMax(0, FList->currentIndex().column());
    QList<int> rows = SelectedRowNumbers();
    if (rows.isEmpty())
      for (int r = 0; r < FModel->rowCount(); ++r)
        rows << r;
    for (int r : rows)
      FModel->item(r, column)->setText(QString());
  };
  const auto copy = [this, clipboardRow] {
    const int row = clipboardRow();
    if (row >= 0)
      QApplication::clipboard()->setText(FModel->item(row, qMax(0, FList->currentIndex().column()))->text());
  };
  add("AddAction", QStringLiteral("&Add"), QString(), QKeySequence(Qt::Key_Insert), true, [this] { AddRow(); });
  add("RemoveAction", QStringLiteral("&Remove"), QString(), QKeySequence(), true, [this] { RemoveSelected(); });
  add("LoadAction", QStringLiteral("&Load..."), QStringLiteral("Load from textfile"), QKeySequence(), true, [this] {
    // The question and the file dialog open one after the other without a nested event loop: each
    // answers through a signal and deletes itself on closing. The list is not touched until a file
    // has been chosen.
    auto *ask = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                QStringLiteral("Warning.\n\nAll your current data will be replaced.\nWould you like to continue?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QMessageBox::finished, this, [this](int AResult) {
      if (AResult != QMessageBox::Yes)
        return;
      auto *open = new QFileDialog(this, QStringLiteral("Select a text file"), QString(),
                                   QStringLiteral("Text Files (*.txt);;All Files (*)"));
      open->setAttribute(Qt::WA_DeleteOnClose);
      open->setDefaultSuffix(QStringLiteral("txt"));
      open->setFileMode(QFileDialog::ExistingFile);
      connect(open, &QFileDialog::fileSelected, this, [this](const QString &AFile) { LoadFromFile(AFile); });
      open->open();
    });
    ask->open();
  });
  add("CopyExAction", QStringLiteral("&Copy"), QString(), QKeySequence::Copy, true, copy);
  add("PasteExAction", QStringLiteral("&Paste"), QString(), QKeySequence::Paste, true,
      [this] { PasteText(QApplication::clipboard()->text()); });
  add("CutExAction", QStringLiteral("Cu&t"), QString(), QKeySequence::Cut, true, [copy, clearColumn] {
    copy();
    clearColumn();
  });
  add("UpAction", QStringLiteral("Move &Up"), QStringLiteral("Move up"), QKeySequence(Qt::CTRL | Qt::Key_Up), true,
      [this] { MoveFocused(-1); });
  add("DownAction", QStringLiteral("Move &Down"), QStringLiteral("Move down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
      true, [this] { MoveFocused(1); });
  add("SwitchAction", QStringLiteral("Switch selected contents"), QString(), QKeySequence(), false,
      [this] { SwitchSelected(); });
  add("ClearAction", QStringLiteral("Clear"), QString(), QKeySequence(), false, clearColumn);
  add("DeleteAllAction", QStringLiteral("Delete All"), QString(), QKeySequence(), false, [this] {
    FModel->removeRows(0, FModel->rowCount());
    UpdateButtons();
  });
  // Delete empties cells just as Clear does; removing whole rows is left to the Remove action.
  list->DeletePressed = clearColumn;
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &APos) { menu->popup(FList->viewport()->mapToGlobal(APos)); });
  // These connections come after setModel, because setting a model gives the view a new selection
  // model and connections to an earlier one would be lost.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(FModel, &QStandardItemModel::itemChanged, this, [this] { UpdateButtons(); });
  TTavrinTranslationEngine::GetInstance().Translate(this);
  TUIBaseForm::SizeBeforeShowing(this, QSize(560, 420));
  UpdateButtons();
}

// Returns null for an unknown name. UpdateButtons uses the result unchecked, so the names there
// must match those given to the actions in the constructor.
QAction *TIPLMCLEditForm::Action(const char *AName) const { return findChild<QAction *>(QLatin1String(AName)); }

QList<int> TIPLMCLEditForm::SelectedRowNumbers() const
{
  QList<int> rows;
  for (const QModelIndex &i : FList->selectionModel()->selectedRows())
    rows << i.row();
  // The selection model returns rows in no promised order. RemoveSelected needs them ascending,
  // and the callers that take the front expect the topmost row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TIPLMCLEditForm::SetText(const QString &AText)
{
  FModel->removeRows(0, FModel->rowCount());
  // Each row gets an item in both columns, even when its text is empty. Rows, UpdateButtons and
  // the actions use item(row, column) without a null check, so any new code that adds rows must do
  // the same.
  for (const TPeopleRow &r : ParsePeopleText(AText))
    FModel->appendRow({new QStandardItem(r.first), new QStandardItem(r.second)});
  UpdateButtons();
}

TPeopleRows TIPLMCLEditForm::Rows() const
{
  TPeopleRows rows;
  for (int r = 0; r < FModel->rowCount(); ++r)
    rows.emplace_back(FModel->item(r, 0)->text(), FModel->item(r, 1)->text());
  return rows;
}

QString TIPLMCLEditForm::Text() const { return PeopleText(Rows()); }

// Both cells start out empty, so OK stays disabled until the user has filled them or removed the
// row. The new row becomes the current one and the list takes the focus, so typing goes straight
// into the function cell.
void TIPLMCLEditForm::AddRow()
{
  FModel->appendRow({new QStandardItem(), new QStandardItem()});
  const QModelIndex first = FModel->index(FModel->rowCount() - 1, 0);
  FList->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FList->setFocus();
  UpdateButtons();
}

void TIPLMCLEditForm::RemoveSelected()
{
  const QList<int> rows = SelectedRowNumbers();
  // Removes from the bottom up, so the numbers still to come stay right: for rows 1 and 3,
  // removing 3 first leaves row 1 where it was. Going upwards, row 3 would have become row 2.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it)
    FModel->removeRow(*it);
  if (FModel->rowCount() > 0)
    FList->selectionModel()->setCurrentIndex(FModel->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateButtons();
}

void TIPLMCLEditForm::MoveFocused(int ADelta)
{
  const QModelIndex current = FList->currentIndex();
  const int row = current.row(), to = row + ADelta;
  if (!current.isValid() || to < 0 || to >= FModel->rowCount())
    return;
  // The row is taken out before it is put in, so the target counts in the shortened list. Moving
  // row 1 of 3 down gives a target of 2; two rows remain after the take, and inserting at 2 puts
  // it at the end.
  FModel->insertRow(to, FModel->takeRow(row));
  // Taking the row out moved the current index elsewhere, so it is set back to the moved row in
  // its old column; repeated moves then carry the same row along.
  FList->selectionModel()->setCurrentIndex(FModel->index(to, qMax(0, current.column())),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateButtons();
}

void TIPLMCLEditForm::SwitchSelected()
{
  QList<int> rows = SelectedRowNumbers();
  // With nothing selected, the two columns are exchanged in the whole list, which helps when a
  // pasted or loaded list has the names first.
  if (rows.isEmpty())
    for (int r = 0; r < FModel->rowCount(); ++r)
      rows << r;
  for (int r : rows) {
    // The function is kept aside because the next line overwrites it. No explicit refresh is
    // needed, as each changed text fires itemChanged.
    const QString function = FModel->item(r, 0)->text();
    FModel->item(r, 0)->setText(FModel->item(r, 1)->text());
    FModel->item(r, 1)->setText(function);
  }
}

// Writes one row per non-empty line, beginning at the topmost selected row or at row 0, and
// overwrites what is there. With two rows, row 1 selected and three lines pasted, row 1 is
// replaced and rows 2 and 3 are appended.
void TIPLMCLEditForm::PasteText(const QString &AText)
{
  const QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
  const QList<int> selected = SelectedRowNumbers();
  int row = selected.isEmpty() ? 0 : selected.front();
  for (const QString &line : lines) {
    while (row >= FModel->rowCount())
      FModel->appendRow({new QStandardItem(), new QStandardItem()});
    const TPeopleRow pasted = ParsePastedPeopleLine(line);
    FModel->item(row, 0)->setText(pasted.first);
    FModel->item(row, 1)->setText(pasted.second);
    ++row;
  }
  UpdateButtons();
}

bool TIPLMCLEditForm::LoadFromFile(const QString &AFilename)
{
  QFile f(AFilename);
  // The file is opened before the list is cleared, so one that cannot be opened leaves the rows
  // untouched. Once it is open the old rows go, even if no complete pair is found in it.
  if (!f.open(QIODevice::ReadOnly))
    return false;
  FModel->removeRows(0, FModel->rowCount());
  for (const TPeopleRow &r : ParsePeopleFile(QString::fromUtf8(f.readAll())))
    FModel->appendRow({new QStandardItem(r.first), new QStandardItem(r.second)});
  UpdateButtons();
  return true;
}

// Brings the row colours, warning icons and buttons in line with the model. It runs after edits,
// selection changes and row operations, so it must cope with an empty list and no current cell.
void TIPLMCLEditForm::UpdateButtons()
{
  const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
  const QColor warning = style ? ToQColor(style->WarningColor()) : QColor(255, 200, 200);
  const QColor odd = style ? ToQColor(style->OddRowColor()) : palette().alternateBase().color();
  const TPngImageList *icons = TResourceDataModule::Instance() ? &TResourceDataModule::Instance()->SmallPngImageList
                                                                : nullptr;
  // Stays true for an empty list, so OK can be used to hand back an empty text.
  bool allComplete = true;
  // Setting a background or icon fires itemChanged, which is connected to this method; without the
  // blocker it would call itself again. The view hears nothing of the changes either, which is why
  // the viewport is repainted explicitly after the loop.
  const QSignalBlocker block(FModel);
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const bool complete = PeopleRowComplete({FModel->item(r, 0)->text(), FModel->item(r, 1)->text()});
    allComplete = allComplete && complete;
    // The warning colour comes before the striping. Rows count from 0 here, so the odd-row colour
    // falls on the first, third and fifth row as the user sees them.
    const QBrush back = !complete ? QBrush(warning) : r % 2 == 0 ? QBrush(odd) : QBrush();
    for (int c = 0; c < 2; ++c)
      FModel->item(r, c)->setBackground(back);
    FModel->item(r, 0)->setIcon(!complete && icons ? icons->Icon(188) : QIcon());
  }
  FList->viewport()->update();
  FOK->setEnabled(allComplete);
  const QModelIndex current = FList->currentIndex();
  Action("UpAction")->setEnabled(current.isValid() && current.row() > 0);
  Action("DownAction")->setEnabled(current.isValid() && current.row() + 1 < FModel->rowCount());
  // Remove depends only on there being rows, while the two move actions need a current row with a
  // neighbour on that side.
  Action("RemoveAction")->setEnabled(FModel->rowCount() > 0);
}

// Opens the dialog and returns before the user has answered. ADone is called on OK only, and an
// empty function is accepted; the form deletes itself on closing.
void EditPeopleList(QWidget *AOwner, TIPLEditMode AMode, const QString &AText, std::function<void(const QString &)> ADone)
{
  auto *form = new TIPLMCLEditForm(AMode, AOwner ? AOwner->window() : nullptr);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  form->SetText(AText);
  QObject::connect(form, &QDialog::accepted, form, [form, ADone] {
    // The values are added trimmed, as they appear in the resulting text, and become available to
    // the drop-downs of later edits. This happens on OK only, so a cancelled edit leaves the lists
    // alone.
    TContentCacheManager &cache = TContentCacheManager::GetInstance();
    for (const TPeopleRow &r : form->Rows())
      if (PeopleRowComplete(r)) {
        cache.AddCacheItem(QStringLiteral("cn_artist_functions"), r.first.trimmed());
        cache.AddCacheItem(QStringLiteral("cn_artist"), r.second.trimmed());
      }
    if (ADone)
      ADone(form->Text());
  });
  form->open();
}

} // namespace tavrin
