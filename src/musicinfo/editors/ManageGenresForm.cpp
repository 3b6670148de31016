/*
 * Runs the dialog that sorts genres into categories and styles, and the small pickers that choose
 * a target. RebuildTree reads categories and styles into the left model and sets the current node;
 * that change calls FillGenres for the right list and UpdateActions for the commands. Drags and
 * the two Move commands end in the same place, DropGenres or DropStyle, which write through FData
 * and then patch the models without reading the tree again. Creating, editing and deleting go back
 * through RebuildTree instead. FLeftActive remembers which tree the commands apply to. Dialogs
 * opened from here carry ids, not model indexes, because an index dies when the tree is rebuilt.
 */
#include "musicinfo/editors/ManageGenresForm.h"

#include "musicinfo/editors/GenreHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>

#include <algorithm>

namespace tavrin {

namespace {

// Each node carries its kind beside its id, since an id alone does not tell a category from a
// style.
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;

QStandardItem *Node(const QString &AName, TGenreNodeKind AKind, int AID)
{
  auto *item = new QStandardItem(AName);
  item->setData(int(AKind), kKindRole);
  item->setData(AID, kIdRole);
  item->setEditable(false);
  // The flag only says that something may land here; which drag fits which node is decided in
  // AcceptsDrop.
  item->setDropEnabled(AKind == TGenreNodeKind::Category || AKind == TGenreNodeKind::Style);
  return item;
}

// No index counts as Uncategorized, so FillGenres shows the uncategorized genres when nothing is
// current, and the commands that ask for a style or a category simply return.
TGenreNodeKind KindOf(const QModelIndex &AIndex)
{
  return AIndex.isValid() ? TGenreNodeKind(AIndex.data(kKindRole).toInt()) : TGenreNodeKind::Uncategorized;
}

// -1 stands for no node and is also the id of the "[Uncategorized]" node, so it must never be
// passed on as a real id.
int IdOf(const QModelIndex &AIndex) { return AIndex.isValid() ? AIndex.data(kIdRole).toInt() : -1; }

// The drag's payload: decimal ids joined by commas, {3, 17, 20} giving "3,17,20". IdsOf reads it
// back, so the two must change together.
QByteArray IdsBytes(const QList<int> &AIDs)
{
  QStringList parts;
  for (const int id : AIDs)
    parts << QString::number(id);
  return parts.join(QLatin1Char(',')).toLatin1();
}

// Empty and non-numeric parts are dropped: "3,,x,20" gives {3, 20}, and empty data gives an empty
// list.
QList<int> IdsOf(const QByteArray &ABytes)
{
  QList<int> ids;
  for (const QByteArray &part : ABytes.split(','))
    if (bool ok = false; !part.isEmpty()) {
      const int id = part.toInt(&ok);
      if (ok)
        ids << id;
    }
  return ids;
}

} // namespace

// One class serves both trees. The left one takes drops and has a single selected node; the right
// one only starts drags and allows several rows, so that genres can be moved together.
TGenreTreeView::TGenreTreeView(TManageGenresForm *AForm, bool ALeft, QWidget *AParent)
    : QTreeView(AParent), FForm(AForm), FLeft(ALeft)
{
  setDragEnabled(true);
  setAcceptDrops(ALeft);
  setDropIndicatorShown(ALeft);
  setDragDropMode(ALeft ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
  setSelectionMode(ALeft ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The genres are a flat list, so no room is kept for expand arrows.
  if (!ALeft)
    setRootIsDecorated(false);
}

// Replaces the view's own drag, which would carry the model's item data and remove the source rows
// after a move. Here only ids travel, the result of exec is ignored, and the rows are changed by
// DropGenres or DropStyle. On the left only a style can be dragged.
void TGenreTreeView::startDrag(Qt::DropActions)
{
  auto *mime = new QMimeData;
  if (FLeft) {
    const QModelIndex node = currentIndex();
    if (KindOf(node) != TGenreNodeKind::Style)
      return;
    mime->setData(QLatin1String(kMIBStyleMimeType), QByteArray::number(IdOf(node)));
  } else {
    const QList<int> ids = FForm->SelectedGenreIDs();
    if (ids.isEmpty())
      return;
    mime->setData(QLatin1String(kMIBGenresMimeType), IdsBytes(ids));
  }
  auto *drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction);
}

namespace {

// The drag type of ours that the data holds, genres before style; empty for a foreign drag, which
// AcceptsDrop then refuses for any target.
QString DragType(const QMimeData *AMime)
{
  if (AMime->hasFormat(QLatin1String(kMIBGenresMimeType)))
    return QLatin1String(kMIBGenresMimeType);
  if (AMime->hasFormat(QLatin1String(kMIBStyleMimeType)))
    return QLatin1String(kMIBStyleMimeType);
  return QString();
}

} // namespace

// Looks at the type alone, as the pointer has not reached a node yet. The enter must be accepted
// here, or Qt sends no move events and dragMoveEvent could not judge the nodes.
void TGenreTreeView::dragEnterEvent(QDragEnterEvent *AEvent)
{
  if (FLeft && !DragType(AEvent->mimeData()).isEmpty())
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TGenreTreeView::dragMoveEvent(QDragMoveEvent *AEvent)
{
  // The base call keeps the scrolling at the edges. Its verdict is replaced below, because the
  // model does not know our drag types.
  QTreeView::dragMoveEvent(AEvent);
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  if (FLeft && FForm->AcceptsDrop(DragType(AEvent->mimeData()), target)) {
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

// The target is tested again at the point of release. The base handler is not called: it would try
// to insert the data into the model by itself.
void TGenreTreeView::dropEvent(QDropEvent *AEvent)
{
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  const QString type = DragType(AEvent->mimeData());
  if (!FLeft || !FForm->AcceptsDrop(type, target)) {
    AEvent->ignore();
    return;
  }
  // Our own move: the model is changed by the dialog, not by the view's default drop.
  AEvent->setDropAction(Qt::IgnoreAction);
  AEvent->accept();
  if (type == QLatin1String(kMIBGenresMimeType))
    FForm->DropGenres(IdsOf(AEvent->mimeData()->data(type)), IdOf(target));
  else
    FForm->DropStyle(AEvent->mimeData()->data(type).toInt(), IdOf(target));
}

// Builds the widgets and commands but reads nothing from the database; the trees stay empty until
// RebuildTree, which ManageGenres calls.
TManageGenresForm::TManageGenresForm(QWidget *AOwner, TMIBDataOperations &AData)
    : TUIBaseForm(AOwner, QStringLiteral("ManageGenresForm")), FData(AData)
{
  setWindowTitle(QStringLiteral("Manage Genres"));
  ToolNameLabel()->setText(QStringLiteral("Manage Genres"));
  HeaderInfoLabel()->setText(
      QStringLiteral("Manage Genres, Genre Styles and Genre Categories. Drag and drop selected genres to a category."));
  setSizeGripEnabled(true);
  resize(960, 560);
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *toolbar = new QToolBar(EmbedPanel());
  toolbar->setObjectName(QStringLiteral("GenresToolBar"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  auto *split = new QSplitter(EmbedPanel());
  FLeftModel = new QStandardItemModel(this);
  FRightModel = new QStandardItemModel(this);
  FLeft = new TGenreTreeView(this, true, split);
  FLeft->setObjectName(QStringLiteral("GenreStyleVST"));
  FLeft->setAccessibleName(QStringLiteral("Genre categories and styles"));
  FLeft->setModel(FLeftModel);
  FRight = new TGenreTreeView(this, false, split);
  FRight->setObjectName(QStringLiteral("GenreVST"));
  FRight->setAccessibleName(QStringLiteral("Genres"));
  FRight->setModel(FRightModel);
  layout->addWidget(split, 1);

  // The names given here are the keys by which UpdateActions finds the commands; a name changed in
  // one place only makes Action return null there.
  toolbar->addAction(AddAction("GenNewCategoryAction", QStringLiteral("New Genre Category..."), [this] { NewCategory(); }));
  toolbar->addAction(AddAction("GenNewStyleAction", QStringLiteral("New Genre Style..."), [this] { NewStyle(); }));
  toolbar->addAction(AddAction("GenEditAction", QStringLiteral("Edit..."), [this] { EditNode(); }));
  toolbar->addAction(AddAction("GenDeleteAction", QStringLiteral("Delete"), [this] { DeleteNode(); }));
  toolbar->addAction(AddAction("GenMoveStyleAction", QStringLiteral("Move Genre Style to Genre Category..."),
                               [this] { MoveStyle(); }));
  toolbar->addAction(AddAction("GenMoveGenresAction", QStringLiteral("Move Genres to Genre Style..."),
                               [this] { MoveGenres(); }));

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The selection models exist only since setModel above, so these connections must come after it.
  // A change of the left node makes the left tree the active one and refills the right list.
  connect(FLeft->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    FLeftActive = true;
    FillGenres();
    UpdateActions();
  });
  // A selected genre makes the right list active even without the focus; an emptied selection
  // gives the commands back to the left tree only if the right list does not have the focus.
  connect(FRight->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    FLeftActive = !FRight->hasFocus() && FRight->selectionModel()->selectedRows().isEmpty();
    UpdateActions();
  });
  // Focus going anywhere but the two trees leaves FLeftActive alone, so a command still applies to
  // the tree used last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ANow) {
    if (ANow == FLeft || ANow == FRight) {
      FLeftActive = ANow == FLeft;
      UpdateActions();
    }
  });
}

// The dialog is the action's parent, which is what lets Action find it by name; the toolbar only
// shows it.
QAction *TManageGenresForm::AddAction(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  connect(action, &QAction::triggered, this, [AOnTrigger = std::move(AOnTrigger)] { AOnTrigger(); });
  return action;
}

QAction *TManageGenresForm::Action(const char *AName) const { return findChild<QAction *>(QLatin1String(AName)); }

// Clearing the model drops every index and collapses the tree, so afterwards only the chosen
// node's category is open. With the default arguments the first node is chosen, as after a
// deletion; with (Style, 12) the category of style 12 is expanded and the style becomes current.
void TManageGenresForm::RebuildTree(TGenreNodeKind AKind, int AID)
{
  FLeftModel->clear();
  FLeftModel->appendRow(Node(QStringLiteral("[Uncategorized]"), TGenreNodeKind::Uncategorized, -1));
  QHash<int, QStandardItem *> categories;
  for (const TMIBNamedRow &row : FData.GenreCategoryRows()) {
    QStandardItem *node = Node(row.Name, TGenreNodeKind::Category, row.ID);
    categories.insert(row.ID, node);
    FLeftModel->appendRow(node);
  }
  // The styles in one query, already in name order within each category.
  for (const auto &[category, style] : FData.AllGenreStyleRows())
    if (QStandardItem *parent = categories.value(category))
      parent->appendRow(Node(style.Name, TGenreNodeKind::Style, style.ID));
  const QModelIndex focus = FindNode(AKind, AID);
  const QModelIndex chosen = focus.isValid() ? focus : FLeftModel->index(0, 0);
  if (chosen.parent().isValid())
    FLeft->expand(chosen.parent());
  // The model was cleared, so the current node changes: that fills the genres and sets the commands once.
  FLeft->setCurrentIndex(chosen);
  FLeft->scrollTo(chosen);
}

// Asks for all matches, not the first, because a category and a style may share an id: with both
// numbered 5, a search for style 5 can meet the category first and must go on to the next match.
QModelIndex TManageGenresForm::FindNode(TGenreNodeKind AKind, int AID) const
{
  const QModelIndexList found =
      FLeftModel->match(FLeftModel->index(0, 0), kIdRole, AID, -1, Qt::MatchExactly | Qt::MatchRecursive);
  for (const QModelIndex &index : found)
    if (KindOf(index) == AKind)
      return index;
  return {};
}

// Lists the genres in the order the query returns them. Clearing the model resets the selection
// without a selectionChanged signal, so the caller has to run UpdateActions afterwards.
void TManageGenresForm::FillGenres()
{
  const QModelIndex node = FLeft->currentIndex();
  std::vector<TMIBNamedRow> rows;
  switch (KindOf(node)) {
  case TGenreNodeKind::Category:
    rows = FData.CategoryGenreRows(IdOf(node));
    break;
  case TGenreNodeKind::Style:
    rows = FData.StyleGenreRows(IdOf(node));
    break;
  // Both the "[Uncategorized]" node and no current node end here.
  default:
    rows = FData.UncategorizedGenreRows();
  }
  FRightModel->clear();
  QList<QStandardItem *> items;
  items.reserve(qsizetype(rows.size()));
  for (const TMIBNamedRow &row : rows)
    items << Node(row.Name, TGenreNodeKind::Genre, row.ID);
  // Added in one call, so the view handles one insertion instead of one for each genre.
  FRightModel->invisibleRootItem()->appendRows(items);
}

// The selection model gives rows in the order of selecting, so they are sorted into list order:
// row 4 clicked before row 1 still gives the id of row 1 first.
QList<int> TManageGenresForm::SelectedGenreIDs() const
{
  QModelIndexList rows = FRight->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &A, const QModelIndex &B) { return A.row() < B.row(); });
  QList<int> ids;
  for (const QModelIndex &index : rows)
    ids << IdOf(index);
  return ids;
}

// At most one of the three flags is true. Genres can be edited and moved but not deleted, and a
// new style needs a category or one of its styles as the current node.
void TManageGenresForm::UpdateActions()
{
  const TGenreNodeKind kind = FLeft->currentIndex().isValid() ? KindOf(FLeft->currentIndex()) : TGenreNodeKind::Uncategorized;
  const bool category = FLeftActive && kind == TGenreNodeKind::Category;
  const bool style = FLeftActive && kind == TGenreNodeKind::Style;
  const bool genres = !FLeftActive && !FRight->selectionModel()->selectedRows().isEmpty();
  Action("GenEditAction")->setEnabled(category || style || genres);
  Action("GenDeleteAction")->setEnabled(category || style);
  Action("GenMoveStyleAction")->setEnabled(style);
  Action("GenNewStyleAction")->setEnabled(category || style);
  Action("GenMoveGenresAction")->setEnabled(genres);
  Action("GenNewCategoryAction")->setEnabled(true);
}

// A style over its own category is accepted here; DropStyle then returns without writing anything.
bool TManageGenresForm::AcceptsDrop(const QString &AMimeType, const QModelIndex &ATarget) const
{
  if (!ATarget.isValid())
    return false;
  if (AMimeType == QLatin1String(kMIBGenresMimeType))
    return KindOf(ATarget) == TGenreNodeKind::Style;
  if (AMimeType == QLatin1String(kMIBStyleMimeType))
    return KindOf(ATarget) == TGenreNodeKind::Category;
  return false;
}

// Also the end of MoveGenres. The rows are removed from the last to the first, because a removal
// shifts those below it: with ids 7, 8, 9 and 7, 8 moved, going forward would remove row 0, let 8
// slide into its place and step past it.
void TManageGenresForm::DropGenres(const QList<int> &AGenreIDs, int AStyleID)
{
  for (const int id : AGenreIDs)
    FData.MoveGenreToStyle(id, AStyleID);
  // The moved genres leave the list.
  for (int row = FRightModel->rowCount() - 1; row >= 0; --row)
    if (AGenreIDs.contains(IdOf(FRightModel->index(row, 0))))
      FRightModel->removeRow(row);
  UpdateActions();
}

// Moves the one node in place, so the other branches stay open as they were. MoveStyle ends here
// too, which is why both nodes are looked up by id and a missing one ends the call before anything
// is written.
void TManageGenresForm::DropStyle(int AStyleID, int ACategoryID)
{
  const QModelIndex style = FindNode(TGenreNodeKind::Style, AStyleID);
  const QModelIndex category = FindNode(TGenreNodeKind::Category, ACategoryID);
  if (!style.isValid() || !category.isValid() || style.parent() == category)
    return;
  FData.MoveStyleToCategory(AStyleID, ACategoryID);
  // Read before removeRow, after which the style's index is no longer valid; the category is
  // looked up again for the same reason.
  const QString name = style.data().toString();
  FLeftModel->removeRow(style.row(), style.parent());
  QStandardItem *parent = FLeftModel->itemFromIndex(FindNode(TGenreNodeKind::Category, ACategoryID));
  // The new child goes where the names' order puts it.
  const TZ9GlobalNames::TTextComparison compare = Glo()->CompStrNow();
  // Equal names count as before, so the new node goes after them: "House" moved to Ambient, House,
  // Techno stops at 2, in front of Techno. An empty category gives 0, and a name after all others
  // gives the end.
  int at = 0;
  while (at < parent->rowCount() && compare(parent->child(at)->text(), name) <= 0)
    ++at;
  parent->insertRow(at, Node(name, TGenreNodeKind::Style, AStyleID));
  FLeft->expand(parent->index());
  // If the style was current, removing it made another node current; this brings the focus back to
  // it and refills the genres.
  FLeft->setCurrentIndex(parent->child(at)->index());
}

// Returns at once; the category is created only when the input is confirmed. The name is trimmed,
// " Jazz " becoming "Jazz", and one of nothing but spaces creates nothing. The id returned by the
// creation tells RebuildTree which node to focus.
void TManageGenresForm::NewCategory()
{
  auto *input = new QInputDialog(this);
  input->setObjectName(QStringLiteral("NewCategoryInput"));
  input->setAttribute(Qt::WA_DeleteOnClose);
  input->setWindowTitle(MIBText(553, "New Genre Category"));
  input->setLabelText(MIBText(554, "Name") + QLatin1Char(':'));
  connect(input, &QInputDialog::textValueSelected, this, [this](const QString &AText) {
    const QString name = AText.trimmed();
    if (!name.isEmpty())
      RebuildTree(TGenreNodeKind::Category, FData.CreateNewCategory(name));
  });
  input->open();
}

// With a style current, the new one becomes its sibling; with a category current, its child.
// Anything else returns before the input opens.
void TManageGenresForm::NewStyle()
{
  const QModelIndex node = FLeft->currentIndex();
  const QModelIndex category = KindOf(node) == TGenreNodeKind::Style ? node.parent() : node;
  if (KindOf(category) != TGenreNodeKind::Category)
    return;
  // The id is kept instead of the index, as the index would not survive a rebuild of the tree
  // before the name is confirmed.
  const int categoryID = IdOf(category);
  auto *input = new QInputDialog(this);
  input->setObjectName(QStringLiteral("NewStyleInput"));
  input->setAttribute(Qt::WA_DeleteOnClose);
  input->setWindowTitle(MIBText(556, "New Genre Style"));
  input->setLabelText(MIBText(554, "Name") + QLatin1Char(':'));
  connect(input, &QInputDialog::textValueSelected, this, [this, categoryID](const QString &AText) {
    const QString name = AText.trimmed();
    if (!name.isEmpty())
      RebuildTree(TGenreNodeKind::Style, FData.CreateGenreStyle(categoryID, name));
  });
  input->open();
}

// Edits what the active tree points at. The left node's kind and id are taken first and held by
// value, so after a stored edit the same node is focused again, also when a genre on the right was
// edited; its list is then read anew.
void TManageGenresForm::EditNode()
{
  const QModelIndex node = FLeft->currentIndex();
  const TGenreNodeKind kind = KindOf(node);
  const int id = IdOf(node);
  const auto rebuilt = [this, kind, id](bool AStored) {
    if (AStored)
      RebuildTree(kind, id);
  };
  // Of several selected genres only the first one the selection model reports is edited, and it is
  // passed by name, not by id.
  if (!FLeftActive) {
    const QModelIndexList rows = FRight->selectionModel()->selectedRows();
    if (!rows.isEmpty())
      TGenreHTMLEditForm::EditGenre(this, FData, rows.first().data().toString(), rebuilt);
  } else if (kind == TGenreNodeKind::Category) {
    TGenreHTMLEditForm::EditGenreCategory(this, FData, id, rebuilt);
  } else if (kind == TGenreNodeKind::Style) {
    TGenreHTMLEditForm::EditGenreStyle(this, FData, id, rebuilt);
  }
}

// Any answer but Yes returns before a write and leaves the tree as it is. After a deletion the
// focus goes to the first node, since the old one is gone.
void TManageGenresForm::DeleteNode()
{
  const QModelIndex node = FLeft->currentIndex();
  const int id = IdOf(node);
  if (KindOf(node) == TGenreNodeKind::Category) {
    if (MessageDlg(MIBText(555, "Delete the genre category? Its genres become uncategorized."), mtConfirmation,
                   QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
    FData.DeleteGenreCategoryByID(id);
  } else if (KindOf(node) == TGenreNodeKind::Style) {
    if (MessageDlg(MIBText(557, "Delete the genre style? Its genres become uncategorized."), mtConfirmation,
                   QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
    // The genres let go of the style before it is deleted, so that none is left pointing at a
    // missing one.
    FData.UnlinkStyleFromGenres(id);
    FData.DeleteStyle(id);
  } else {
    return;
  }
  RebuildTree();
}

// The picker answers later, so the style's id is kept and DropStyle finds the node again. Picking
// the category it is already in changes nothing.
void TManageGenresForm::MoveStyle()
{
  const QModelIndex node = FLeft->currentIndex();
  if (KindOf(node) != TGenreNodeKind::Style)
    return;
  const int style = IdOf(node);
  TSelectCategoryForm::SelectCategory(this, FData, [this, style](int ACategory) { DropStyle(style, ACategory); });
}

// The ids are taken before the picker opens; a selection changed later does not alter what is
// moved.
void TManageGenresForm::MoveGenres()
{
  const QList<int> ids = SelectedGenreIDs();
  if (ids.isEmpty())
    return;
  TSelectCategoryForm::SelectStyle(this, FData, [this, ids](int AStyle) { DropGenres(ids, AStyle); });
}

// The tree is filled before the dialog opens. AData is held by reference and has to outlive the
// dialog. ADone may be empty, and it is told of the closing whichever way the dialog was closed.
TManageGenresForm *TManageGenresForm::ManageGenres(QWidget *AOwner, TMIBDataOperations &AData,
                                                   std::function<void()> ADone)
{
  auto *form = new TManageGenresForm(AOwner, AData);
  form->AfterConstruction();
  form->RebuildTree();
  OpenModal(form, AOwner, [ADone = std::move(ADone)](bool) {
    if (ADone)
      ADone();
  });
  form->FLeft->setFocus();
  return form;
}

// AWithStyle decides whether FStyle exists, and from then on a null FStyle is what marks the
// category-only picker.
TSelectCategoryForm::TSelectCategoryForm(QWidget *AOwner, TMIBDataOperations &AData, bool AWithStyle)
    : QDialog(AOwner), FData(AData)
{
  setObjectName(AWithStyle ? QStringLiteral("SelectCategoryStyleForm") : QStringLiteral("SelectCategoryForm"));
  setWindowTitle(AWithStyle ? QStringLiteral("Select Category/Style") : QStringLiteral("Select Category"));
  auto *form = new QFormLayout(this);
  FCategory = new QComboBox(this);
  FCategory->setObjectName(QStringLiteral("CategoryComboBox"));
  for (const TMIBNamedRow &row : AData.GenreCategoryRows())
    FCategory->addItem(row.Name, row.ID);
  form->addRow(AWithStyle ? QStringLiteral("Genre Category") : QStringLiteral("Category:"), FCategory);
  if (AWithStyle) {
    FStyle = new QComboBox(this);
    FStyle->setObjectName(QStringLiteral("StyleComboBox"));
    form->addRow(QStringLiteral("Genre Style"), FStyle);
    // Connected after the categories were added: the first addItem selects index 0 and would
    // otherwise call LoadStyles before FOK exists.
    connect(FCategory, &QComboBox::currentIndexChanged, this, [this] { LoadStyles(); });
  }
  auto *buttons = new QHBoxLayout;
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addStretch();
  buttons->addWidget(FOK);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Left to the end because LoadStyles sets FOK. Without any category, OK is disabled in both
  // forms.
  if (AWithStyle)
    LoadStyles();
  else
    FOK->setEnabled(FCategory->count() > 0);
}

// The first style added becomes current by itself, so OK is enabled exactly when the category has
// a style.
void TSelectCategoryForm::LoadStyles()
{
  FStyle->clear();
  if (FCategory->currentIndex() >= 0)
    for (const TMIBNamedRow &row : FData.GenreStyleRows(FCategory->currentData().toInt()))
      FStyle->addItem(row.Name, row.ID);
  FOK->setEnabled(FStyle->currentIndex() >= 0);
}

// The style's id if there is a style box, else the category's; -1 when that box is empty, which
// Open does not pass on.
int TSelectCategoryForm::Chosen() const
{
  const QComboBox *box = FStyle ? FStyle : FCategory;
  return box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
}

// Only accepting is connected, so Cancel or closing the window never calls AResult. The form
// deletes itself once closed, so callers must not keep the returned pointer beyond that.
TSelectCategoryForm *TSelectCategoryForm::Open(TSelectCategoryForm *AForm, std::function<void(int)> AResult)
{
  AForm->setWindowModality(Qt::WindowModal);
  AForm->setAttribute(Qt::WA_DeleteOnClose);
  connect(AForm, &QDialog::accepted, AForm, [AForm, AResult = std::move(AResult)] {
    if (const int id = AForm->Chosen(); id != -1 && AResult)
      AResult(id);
  });
  AForm->open();
  return AForm;
}

TSelectCategoryForm *TSelectCategoryForm::SelectCategory(QWidget *AOwner, TMIBDataOperations &AData,
                                                         std::function<void(int)> AResult)
{
  return Open(new TSelectCategoryForm(AOwner, AData, false), std::move(AResult));
}

TSelectCategoryForm *TSelectCategoryForm::SelectStyle(QWidget *AOwner, TMIBDataOperations &AData,
                                                      std::function<void(int)> AResult)
{
  return Open(new TSelectCategoryForm(AOwner, AData, true), std::move(AResult));
}

} // namespace tavrin
