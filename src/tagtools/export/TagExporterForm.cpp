/*
 * Shows the export pairs as two lists side by side, lets the user edit them, and hands them to a
 * worker once the dialog is accepted. Both list models read one shared pairs object by reference,
 * so an edit runs in a fixed order: change the pairs, then call Refresh, which resets the models,
 * puts the focus back and updates the actions. File choosers, the folder walk and the copy itself
 * all answer later through signals or callbacks, and the code guards against the dialog having
 * closed by then. The tool window command at the end collects the files and opens the dialog.
 */
#include "tagtools/export/TagExporterForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "foundation/WorkerThread.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/RecursiveScan.h"
#include "shell/commands/ToolWindows.h"
#include "viewkit/tagging/TagFieldCommand.h"
#include "tags/ToolFileList.h"
#include "tagtools/export/TagExporter.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tavrin {

namespace {

// The browse button of a destination row, painted (no widget per row); a click on it asks for the row's file.
class TTagExportBrowseDelegate : public QStyledItemDelegate
{
public:
  // The callback receives the row number of the clicked button; the delegate keeps no state about
  // rows itself.
  TTagExportBrowseDelegate(std::function<void(int)> AClicked, QObject *AParent)
    : QStyledItemDelegate(AParent), FClicked(std::move(AClicked))
  {
  }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    if (AIndex.column() != TTagExportListModel::ColBrowse) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    // The option is copied because initStyleOption writes into it. It fills in the model's
    // background colour, so the panel drawn next keeps the row striping and the selection visible
    // around the button.
    QStyleOptionViewItem back = AOption;
    initStyleOption(&back, AIndex);
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &back, APainter, AOption.widget);
    QStyleOptionButton button;
    // One pixel is left free on each side: a cell of 28 by 22 gives a button of 26 by 20, which
    // still holds the 16 by 16 icon.
    button.rect = AOption.rect.adjusted(1, 1, -1, -1);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (const TResourceDataModule *resources = TResourceDataModule::Instance())
      button.icon = resources->SmallPngImageList.Icon(66);
    button.iconSize = QSize(16, 16);
    // The dots stand in when the resource module is absent or its image list yields no icon, so
    // the button is never blank.
    if (button.icon.isNull())
      button.text = QStringLiteral("...");
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, APainter, AOption.widget);
  }
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    if (AIndex.column() == TTagExportListModel::ColBrowse)
      size = size.expandedTo(QSize(28, 22));
    return size;
  }
  bool editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                   const QModelIndex &AIndex) override
  {
    // Acts on the release of the left button inside the cell. The view passes mouse events to the
    // delegate even though the lists have edit triggers switched off, so no editor is needed for
    // the button to work.
    if (AIndex.column() == TTagExportListModel::ColBrowse && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton &&
        AOption.rect.contains(static_cast<QMouseEvent *>(AEvent)->position().toPoint())) {
      FClicked(AIndex.row());
      // True marks the event as handled, which keeps the default delegate from treating the click
      // as well.
      return true;
    }
    return QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
  }

private:
  std::function<void(int)> FClicked;
};

// Turns the session's semicolon-separated masks into the form Qt's file dialog splits, which is by
// spaces: "*.mp3;*.flac" becomes "Audio Files (*.mp3 *.flac)".
QString TagExportAudioFilter()
{
  const QString masks = TTavrinSession::GetInstance()->AllAudioFilesFilter();
  // Audio files only: a destination of another kind would take an MPEG file's tags.
  return QStringLiteral("Audio Files (%1)").arg(QString(masks).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed());
}

// Keeps the order of the given files and drops folders and paths that do not exist, so a stale
// selection does not become source rows.
QStringList ExistingTagExportFiles(const QStringList &AFiles)
{
  QStringList files;
  for (const QString &f : AFiles)
    if (QFileInfo(f).isFile())
      files << f;
  return files;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

TTagExportListModel::TTagExportListModel(const TTagExportPairs &APairs, bool ADestination, QObject *AParent)
  : QAbstractTableModel(AParent), FPairs(APairs), FDestination(ADestination),
    FHeaders{QStringLiteral("#"), ADestination ? QStringLiteral("Destination Files") : QStringLiteral("Source Files"),
             QString()}
{
}

// The one place that chooses the side. The rows are not copied, so a change of the pairs is
// visible here at once, while the view learns of it only through Reset.
const QList<TTagExportRow> &TTagExportListModel::Rows() const
{
  return FDestination ? FPairs.Destinations() : FPairs.Sources();
}

int TTagExportListModel::rowCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : int(Rows().size()); }

int TTagExportListModel::columnCount(const QModelIndex &AParent) const
{
  // The source side has no browse column, so its third header text is never shown. A valid parent
  // gives 0 because the rows have no children.
  return AParent.isValid() ? 0 : FDestination ? 3 : 2;
}

QVariant TTagExportListModel::data(const QModelIndex &AIndex, int ARole) const
{
  // The row is checked against the pairs as they are now, since an index made before a removal may
  // point past the end.
  if (!AIndex.isValid() || AIndex.row() >= Rows().size())
    return {};
  const TTagExportRow &row = Rows()[AIndex.row()];
  switch (ARole) {
  case Qt::DisplayRole:
    // The number is the row's pairing number, not its position, so it travels with the row when
    // that is moved. With sources 1, 2 and the second destination moved up, the right side reads
    // 2, 1, and source 1 is then copied onto the destination numbered 2.
    if (AIndex.column() == ColNumber)
      return row.Pairing;
    if (AIndex.column() == ColFile)
      return paths::NameOf(row.Path);
    return {};
  // An empty path answers with an invalid value, so a destination not chosen yet shows no hint
  // except on its button.
  case Qt::ToolTipRole:
    return AIndex.column() == ColBrowse ? QVariant(QStringLiteral("Browse for destination file"))
                                        : row.Path.isEmpty() ? QVariant() : QVariant(row.Path);
  case Qt::BackgroundRole: {
    // The second, fourth ... row in the style's odd-row colour, the others in the window colour.
    if (AIndex.row() % 2 == 0)
      return QApplication::palette().color(QPalette::Base);
    // Without a style manager the palette's alternate colour keeps the striping.
    const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
    return style ? QColor(ToQColor(style->OddRowColor())) : QApplication::palette().color(QPalette::AlternateBase);
  }
  default: return {};
  }
}

QVariant TTagExportListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < FHeaders.size())
    return FHeaders[ASection];
  return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

bool TTagExportListModel::setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant &AValue, int ARole)
{
  // EditRole is accepted beside DisplayRole because it is the role Qt's setHeaderData uses by
  // default. Both write the same text, and a section outside the three headers is refused.
  if (AOrientation != Qt::Horizontal || (ARole != Qt::DisplayRole && ARole != Qt::EditRole) || ASection < 0 ||
      ASection >= FHeaders.size())
    return false;
  FHeaders[ASection] = AValue.toString();
  // The header view repaints its text on this signal; without it the old caption would stay on
  // screen.
  Q_EMIT headerDataChanged(AOrientation, ASection, ASection);
  return true;
}

// Nothing stands between the two calls because the pairs have already changed when this runs. The
// reset makes the attached view forget its current row and selection, which is why Refresh notes
// them first and restores them afterwards.
void TTagExportListModel::Reset()
{
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------------------------------------------

TTagExporterForm::TTagExporterForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("TagExporterForm"))
{
  setWindowTitle(QStringLiteral("Export/Import Tags"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the source and destination files"));
  // Both models refer to the same FPairs and differ only in the flag that picks the side.
  FSourceModel = new TTagExportListModel(FPairs, false, this);
  FDestModel = new TTagExportListModel(FPairs, true, this);

  auto *sides = new QHBoxLayout(EmbedPanel());
  // Each list with its commands in a column beside it.
  const auto makeList = [this, sides](const char *AName, TTagExportListModel *AModel, QToolBar *&AToolBar) {
    auto *column = new QHBoxLayout;
    AToolBar = new QToolBar(EmbedPanel());
    AToolBar->setObjectName(QLatin1String(AName) + QStringLiteral("ToolBar"));
    AToolBar->setOrientation(Qt::Vertical);
    AToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *list = new QTreeView(EmbedPanel());
    list->setObjectName(QLatin1String(AName));
    list->setModel(AModel);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The file column takes the spare width instead of the last one, which on the destination side
    // is the narrow browse column.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(TTagExportListModel::ColNumber, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(TTagExportListModel::ColFile, QHeaderView::Stretch);
    column->addWidget(list, 1);
    column->addWidget(AToolBar);
    sides->addLayout(column, 1);
    return list;
  };
  QToolBar *sourceBar = nullptr, *destBar = nullptr;
  FSourceList = makeList("VST", FSourceModel, sourceBar);
  FSourceList->setAccessibleName(QStringLiteral("Source Files"));
  FDestList = makeList("VSTDestination", FDestModel, destBar);
  FDestList->setAccessibleName(QStringLiteral("Destination Files"));
  // Set outside makeList because only the destination model has this column; the source header has
  // no such section to size.
  FDestList->header()->setSectionResizeMode(TTagExportListModel::ColBrowse, QHeaderView::Fixed);
  FDestList->header()->resizeSection(TTagExportListModel::ColBrowse, 28);
  FDestList->setItemDelegate(new TTagExportBrowseDelegate([this](int ARow) { BrowseDestination(ARow); }, FDestList));
  // A double click on a destination row asks for its file (Return stays OK's).
  connect(FDestList, &QTreeView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    // A click on the browse button was already answered by the delegate, so a double click there
    // must not open a second file dialog.
    if (AIndex.column() != TTagExportListModel::ColBrowse)
      BrowseDestination(AIndex.row());
  });

  const auto add = [this](QToolBar *ABar, QTreeView *AList, const char *AName, const QString &ACaption,
                          const QString &AHint, const QKeySequence &AKeys, auto ARun) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QLatin1String(AName));
    a->setToolTip(AHint.isEmpty() ? ACaption : AHint);
    // Both lists use the same keys (Insert, Delete, Ctrl+Up and so on). Binding the action to its
    // list with a widget context lets the focused list decide which one runs; with window-wide
    // shortcuts the keys would be ambiguous.
    if (!AKeys.isEmpty()) {
      a->setShortcut(AKeys);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      AList->addAction(a);
    }
    connect(a, &QAction::triggered, this, ARun);
    ABar->addAction(a);
  };
  const QKeySequence up(Qt::CTRL | Qt::Key_Up), down(Qt::CTRL | Qt::Key_Down);
  add(sourceBar, FSourceList, "AddFilesAction", QStringLiteral("Add Source Files..."),
      QStringLiteral("Add one or more source files"), QKeySequence(Qt::Key_Insert), [this] { ChooseFiles(false); });
  add(sourceBar, FSourceList, "AddFolderAction", QStringLiteral("Add Directory..."),
      QStringLiteral("Add a directory recursively"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { ChooseFolder(false); });
  add(sourceBar, FSourceList, "DeleteAction", QStringLiteral("Remove"), QStringLiteral("Remove Source Files"),
      QKeySequence(Qt::Key_Delete), [this] { RemoveSelectedSources(); });
  add(sourceBar, FSourceList, "SourceMoveUpAction", QStringLiteral("Move Up"), QStringLiteral("Move up"), up,
      [this] { MoveFocused(false, -1); });
  add(sourceBar, FSourceList, "SourceMoveDownAction", QStringLiteral("Move Down"), QStringLiteral("Move down"), down,
      [this] { MoveFocused(false, 1); });
  add(destBar, FDestList, "AddDestinationFilesAction", QStringLiteral("Add Destination Files"),
      QStringLiteral("Add destination files"), QKeySequence(Qt::Key_Insert), [this] { ChooseFiles(true); });
  add(destBar, FDestList, "AddDestFolderAction", QStringLiteral("Add Directory..."),
      QStringLiteral("Add a directory with destination files recursively"), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
      [this] { ChooseFolder(true); });
  add(destBar, FDestList, "SelectDestFileAction", QStringLiteral("Browse..."),
      QStringLiteral("Browse for destination file"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { BrowseDestination(-1); });
  add(destBar, FDestList, "ClearDestItemsAction", QStringLiteral("Clear Selected"), QString(),
      QKeySequence(Qt::Key_Delete), [this] { ClearSelectedDestinations(); });
  add(destBar, FDestList, "DestMoveUpAction", QStringLiteral("Move Up"), QStringLiteral("Move up"), up,
      [this] { MoveFocused(true, -1); });
  add(destBar, FDestList, "DestMoveDownAction", QStringLiteral("Move Down"), QStringLiteral("Move down"), down,
      [this] { MoveFocused(true, 1); });

  // This must come after setModel, which creates the selection model, and after the actions exist,
  // because UpdateActions looks them up by name.
  for (QTreeView *list : {FSourceList, FDestList}) {
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    QTreeView *other = list == FSourceList ? FDestList : FSourceList;
    // Scrolling one list scrolls the other to the same offset.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, other](int AValue) {
      // Setting the other bar raises this same handler for that bar, and the flag stops the echo.
      // Without it a shorter range would pull the first list back: scrolled to 40 beside a bar
      // that ends at 37, the other would answer 37 and the first would jump there.
      if (FChanging)
        return;
      FChanging = true;
      other->verticalScrollBar()->setValue(AValue);
      FChanging = false;
    });
  }

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(FSourceList, FDestList);
  setTabOrder(FDestList, ok);
  setTabOrder(ok, cancel);

  AfterConstruction();
  // The size hint counts only where it exceeds the minimum: a hint of 700 by 500 opens at 820 by
  // 500.
  SizeBeforeShowing(QSize(std::max(sizeHint().width(), 820), std::max(sizeHint().height(), 460)));
  FSourceList->setFocus();
  // With both lists still empty this disables the move, remove, clear and browse actions until
  // there are rows to act on.
  UpdateActions();
}

// The models are children of the form and are deleted by the QObject base, after the member FPairs
// is gone. A view still attached in between could ask a model for rows that no longer exist.
TTagExporterForm::~TTagExporterForm()
{
  // The lists let go of their models before the pairs the models show go.
  FSourceList->setModel(nullptr);
  FDestList->setModel(nullptr);
}

// Answers null for an unknown name, so the names used in UpdateActions must match those given to
// the actions in the constructor.
QAction *TTagExporterForm::Action(const char *AName) const { return findChild<QAction *>(QLatin1String(AName)); }

// The selection model returns rows in the order of selection, not of the list. Sorting them lets
// callers take front() as the topmost selected row.
QList<int> TTagExporterForm::SelectedRows(QTreeView *AList) const
{
  QList<int> rows;
  for (const QModelIndex &i : AList->selectionModel()->selectedRows())
    rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Call this after the pairs have changed. A given AFocus becomes the selected row and the view may
// scroll to it; with -1 the old row and the scroll position are restored.
void TTagExporterForm::Refresh(bool ADestination, int AFocus)
{
  QTreeView *changed = ADestination ? FDestList : FSourceList;
  // Read before the reset, after which the view has no current row any more.
  const int kept = changed->currentIndex().row();
  const int scroll = changed->verticalScrollBar()->value();
  // A change of the sources changes the destination rows too (added with them, removed with them); a change of
  // the destinations leaves the sources, and the focus there, as they are.
  if (!ADestination) {
    const int destFocus = FDestList->currentIndex().row();
    FSourceModel->Reset();
    FDestModel->Reset();
    // NoUpdate moves only the focus in the destination list. The row is limited to the last one
    // left, as removing sources shortens this list too.
    if (destFocus >= 0 && FDestModel->rowCount() > 0)
      FDestList->selectionModel()->setCurrentIndex(
          FDestModel->index(std::min(destFocus, FDestModel->rowCount() - 1), TTagExportListModel::ColFile),
          QItemSelectionModel::NoUpdate);
  } else {
    FDestModel->Reset();
  }
  TTagExportListModel *model = ADestination ? FDestModel : FSourceModel;
  // Limits the focus to the rows that remain: a kept row 4 in a list now 3 long becomes 2. An
  // empty list gives -1 and nothing is selected.
  const int focus = std::min(AFocus >= 0 ? AFocus : kept, model->rowCount() - 1);
  if (focus >= 0)
    changed->selectionModel()->setCurrentIndex(model->index(focus, TTagExportListModel::ColFile),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (AFocus < 0)
    changed->verticalScrollBar()->setValue(scroll);
  // Called directly because a model reset clears the selection without a signal, so an emptied
  // list would otherwise leave its actions enabled.
  UpdateActions();
}

void TTagExporterForm::UpdateActions()
{
  // With three rows, row 0 can only move down and row 2 only up, since 2 + 1 is not below 3. An
  // invalid current index disables both.
  const auto rules = [this](QTreeView *AList, const char *AUp, const char *ADown) {
    const QModelIndex current = AList->currentIndex();
    const int rows = AList->model()->rowCount();
    Action(AUp)->setEnabled(current.isValid() && current.row() > 0);
    Action(ADown)->setEnabled(current.isValid() && current.row() + 1 < rows);
  };
  rules(FSourceList, "SourceMoveUpAction", "SourceMoveDownAction");
  rules(FDestList, "DestMoveUpAction", "DestMoveDownAction");
  Action("DeleteAction")->setEnabled(FSourceList->selectionModel()->hasSelection());
  Action("ClearDestItemsAction")->setEnabled(FDestList->selectionModel()->hasSelection());
  Action("SelectDestFileAction")->setEnabled(FDestList->currentIndex().isValid());
}

void TTagExporterForm::AddSourceFiles(const QStringList &AFiles)
{
  if (AFiles.isEmpty())
    return;
  // The count before adding is the row of the first new source: with 3 rows present the focus goes
  // to row 3.
  const int first = int(FPairs.Sources().size());
  FPairs.AddSources(AFiles);
  Refresh(false, first);
}

// Only the topmost selected row matters; filling runs on from there without regard to the rest of
// the selection. With rows 2 and 5 selected, three files go to rows 2, 3 and 4.
void TTagExporterForm::AddDestinationFiles(const QStringList &AFiles)
{
  const QList<int> selected = SelectedRows(FDestList);
  const int start = selected.isEmpty() ? 0 : selected.front();
  FPairs.FillDestinations(start, AFiles);
  Refresh(true, start);
}

void TTagExporterForm::AddFolder(const QString &AFolder, bool ADestination)
{
  // The worker fills this list and the finished handler reads it. Shared ownership keeps it alive
  // for whichever of the two lasts longer, even when the dialog closes during the walk.
  auto found = std::make_shared<QStringList>();
  const QString filter = TTavrinSession::GetInstance()->AllAudioFilesFilter();
  auto *scan = new TFunctionThread([AFolder, filter, found] {
    TRecursiveScan walk;
    walk.AddDirectories(AFolder, filter);
    *found = walk.FileList();
  });
  // The walk frees itself when done; a dialog closed meanwhile no longer hears of it.
  connect(scan, &QThread::finished, scan, &QObject::deleteLater);
  // The form as receiver makes the handler run on the form's thread, where the pairs and lists may
  // be touched, and disconnects it when the form is destroyed. FolderAdded is emitted even when
  // the walk found nothing.
  connect(scan, &QThread::finished, this, [this, found, ADestination] {
    if (ADestination)
      AddDestinationFiles(*found);
    else
      AddSourceFiles(*found);
    Q_EMIT FolderAdded();
  });
  scan->start();
}

void TTagExporterForm::RemoveSelectedSources()
{
  const QList<int> rows = SelectedRows(FSourceList);
  if (rows.isEmpty())
    return;
  FPairs.RemoveSources(rows);
  // The focus goes to the row that moved into the first removed place, or to the last one:
  // removing rows 3 and 4 of 5 leaves 3 rows and focuses row 2. With no source left this passes
  // -1, and Refresh finds no row to focus.
  Refresh(false, std::min(rows.front(), int(FPairs.Sources().size()) - 1));
}

void TTagExporterForm::MoveFocused(bool ADestination, int ADelta)
{
  const int row = (ADestination ? FDestList : FSourceList)->currentIndex().row();
  if (row < 0)
    return;
  // A move past either end changes nothing, so there is no refresh. Otherwise the focus follows
  // the moved row, and repeated key presses carry the same row further.
  if (ADestination ? FPairs.MoveDestination(row, ADelta) : FPairs.MoveSource(row, ADelta))
    Refresh(ADestination, row + ADelta);
}

void TTagExporterForm::ClearSelectedDestinations()
{
  const QList<int> rows = SelectedRows(FDestList);
  if (rows.isEmpty())
    return;
  FPairs.ClearDestinations(rows);
  Refresh(true);
  // Refresh has reset the selection, so the cleared rows are selected again by number. The user
  // can then fill from the same place, as AddDestinationFiles starts at the topmost selected row.
  for (int r : rows)
    FDestList->selectionModel()->select(FDestModel->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TTagExporterForm::SetDestination(const QString &AFile, int ARow)
{
  const int row = ARow >= 0 ? ARow : FDestList->currentIndex().row();
  // An empty path is ignored here; emptying a row goes through ClearSelectedDestinations.
  if (row < 0 || AFile.isEmpty())
    return;
  FPairs.SetDestination(row, AFile);
  Refresh(true, row);
}

void TTagExporterForm::ChooseFiles(bool ADestination)
{
  auto *dialog = new QFileDialog(this, ADestination ? QStringLiteral("Add destination files")
                                                    : QStringLiteral("Add one or more source files"),
                                 QString(), TagExportAudioFilter());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  // The signal comes only when the dialog is accepted, so a cancelled choice leaves the pairs
  // alone. ADestination is captured because open() below returns before the user has chosen.
  connect(dialog, &QFileDialog::filesSelected, this, [this, ADestination](const QStringList &AFiles) {
    if (ADestination)
      AddDestinationFiles(AFiles);
    else
      AddSourceFiles(AFiles);
  });
  dialog->open();
}

void TTagExporterForm::ChooseFolder(bool ADestination)
{
  TRegTavrin *reg = Glo()->Reg();
  const QString start = ADestination ? reg->PREFS_TagExport_DestFolder() : reg->PREFS_TagExport_SourceFolder();
  // The folder dialog answers later through a plain callback that no signal connection would cut,
  // so the guarded pointer tells whether the form still exists.
  const QPointer<TTagExporterForm> self(this);
  TBrowseForFolderForm::SelectFolder(this, start, false, [self, ADestination](bool AOk, const QString &AFolder) {
    if (!AOk || AFolder.isEmpty() || !self)
      return;
    // The folder is remembered separately for sources and destinations, and before the walk, so it
    // is kept even if no audio file turns up.
    TRegTavrin *r = Glo()->Reg();
    if (ADestination)
      r->SetPREFS_TagExport_DestFolder(AFolder);
    else
      r->SetPREFS_TagExport_SourceFolder(AFolder);
    self->AddFolder(AFolder, ADestination);
  });
}

void TTagExporterForm::BrowseDestination(int ARow)
{
  // The toolbar action passes -1 for the focused row; the browse button and the double click pass
  // their own row.
  const int row = ARow >= 0 ? ARow : FDestList->currentIndex().row();
  if (row < 0 || row >= FPairs.Destinations().size())
    return;
  auto *dialog = new QFileDialog(this, QStringLiteral("Browse for destination file"),
                                 paths::FolderOf(FPairs.Destinations()[row].Path), TagExportAudioFilter());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // The row is fixed when the dialog opens, so the chosen file goes there rather than to whatever
  // row has the focus later.
  connect(dialog, &QFileDialog::fileSelected, this, [this, row](const QString &AFile) { SetDestination(AFile, row); });
  dialog->open();
}

// Static, and the worker's function holds its own copy of the pairs, so the run does not depend on
// the form that collected them and can outlast it.
void TTagExporterForm::ApplyChanges(const QList<QPair<QString, QString>> &APairs, QWidget *AOwner,
                                    std::function<void()> AFinished, const TLibraryModules &AModules)
{
  TAlbumDetailUpdateDataModule *albums = AModules.Albums;
  StartDirectRun(
      [APairs, albums](const TTagUpdateContext &AContext) { return ExportTagPairs(APairs, AContext, albums); },
      int(APairs.size()), AModules.Management, std::move(AFinished), AOwner);
}

// The form deletes itself on closing, so the returned pointer is valid only until then.
TTagExporterForm *TTagExporterForm::ExportTags(QWidget *AOwner, const QStringList &AFiles,
                                               std::function<void(bool)> ADone, const TLibraryModules &AModules)
{
  auto *form = new TTagExporterForm(AOwner ? AOwner->window() : nullptr);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->AddSourceFiles(ExistingTagExportFiles(AFiles));
  // The signal is emitted while the form still exists, so its pairs can be read here. They are
  // handed on as a new list. The owner is held by a guarded pointer because it may go while the
  // dialog is open; the form's own parent then takes its place.
  QObject::connect(form, &QDialog::finished, form,
                   [form, AOwner = QPointer<QWidget>(AOwner), ADone, AModules](int AResult) {
                     if (AResult != QDialog::Accepted) {
                       if (ADone)
                         ADone(false);
                       return;
                     }
                     // The progress window belongs to the window the dialog was opened over, which outlives the dialog.
                     ApplyChanges(
                         form->Pairs().Pairs(), AOwner ? AOwner->window() : form->parentWidget(),
                         [ADone] {
                           // True tells that the run ended, not that every destination was
                           // written; failures of single files do not reach this callback.
                           if (ADone)
                             ADone(true);
                         },
                         AModules);
                   });
  form->setWindowModality(Qt::WindowModal);
  form->open();
  return form;
}

// The modules are copied into the registered handler, which uses them for each dialog it opens.
void InstallTagExporterCommand(TLibraryModules AModules)
{
  RegisterModelessToolWindow(QStringLiteral("TagExporter"), [AModules](const TToolWindowRequest &ARequest) {
    QStringList files = ARequest.Files;
    // The selection is a fallback for a request without files. If that yields nothing either, the
    // dialog still opens, with empty lists.
    if (files.isEmpty() && !Glo()->IsInMIB())
      TSelectionManager::GetInstance().GetSelectedFileList(files, true);
    // Copied out of the request because the dialog finishes long after this handler has returned.
    const TToolWindowFinished finished = ARequest.Finished;
    TTagExporterForm::ExportTags(
        ARequest.Owner ? ARequest.Owner : Glo()->Owner(), files,
        [finished](bool AChanged) {
          if (finished)
            finished(AChanged, TToolFileList());
        },
        AModules);
    return true;
  });
}

} // namespace tavrin
