/*
 * Lets the user choose, order and size the columns of a track list, and reads and writes that
 * choice as a column template file. The upper functions build and connect a toolbar and a tree
 * that know nothing of templates, and the form at the end puts them together with a file. Loading
 * fills two parallel stores: the form's rows in file order, and the tree's entries, which the user
 * may reorder. Each entry remembers the position of its row, and that link is how pictures find
 * their column after a move. Changes live in the tree until a save writes them out.
 */
#include "viewkit/columns/ColumnChooserForm.h"

#include "core/xml/TemplateParser.h"
#include "database/browse/ColumnTranslator.h"
#include "foundation/Journal.h"
#include "shell/options/SmallSettingsDialogs.h"
#include "viewkit/columns/ColumnCatalogue.h"
#include "viewkit/columns/ColumnChooserTesting.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/VistaListviewPainter.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolBar>

namespace tavrin {

namespace {

// Set at the end of the form's constructor and cleared by its destructor; it doesn't own the form.
TSelectColumnsDialogBaseForm *gColumnChooser = nullptr;
// Stand in for the template dialogs: where a function is set, the form calls it, and where it is
// empty, the form opens the wizard dialog.
TColumnChooserTemplateDialogs gColumnChooserDialogs;

// The list's columns: the check box (with the column's picture), the name, the width.
enum TChooserColumn { ccCheck, ccName, ccWidth, ccAlignment };

TTranslationColumnType TranslationOf(TXMLColumnTemplateType AType)
{
  switch (AType) {
  case cttAFE: return ttctAFE;
  case cttDBE: return ttctDBE;
  case cttAlbumDetails: return ttctAlbumDetails;
  case cttIPod: return ttctIPod;
  default: return ttctUndefined;
  }
}

TTemplateType StoredKindOf(TXMLColumnTemplateType AType)
{
  switch (AType) {
  case cttAFE: return ttAFEColumns;
  case cttDBE: return ttDBEColumns;
  case cttAlbumDetails: return ttAlbumDetailColumns;
  case cttIPod: return ttIpodColumns;
  default: return ttUndefined;
  }
}

} // namespace

TColumnChooserPictureDelegate::TColumnChooserPictureDelegate(std::function<QIcon(int ALoadedAt)> APicture,
                                                             QObject *AParent)
    : QStyledItemDelegate(AParent), FPicture(std::move(APicture))
{
}

// Adds the column's picture to the cell that already holds the check box. The picture is asked for
// by the entry's LoadedAt and not by its row: an entry loaded third and moved to the top is drawn
// in row 0 but still asks for picture 2. With another kind of model, a row past the items or an
// empty icon, the cell keeps its standard look.
void TColumnChooserPictureDelegate::initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const
{
  QStyledItemDelegate::initStyleOption(AOption, AIndex);
  const auto *model = qobject_cast<const TQWJDragTreeModel *>(AIndex.model());
  if (!model || AIndex.row() >= model->Items().size())
    return;
  const QIcon icon = FPicture(model->Items().at(AIndex.row()).LoadedAt);
  if (icon.isNull())
    return;
  AOption->icon = icon;
  // The style draws an icon and reserves room for it only when this flag is set; the base class
  // sets it just for models that supply a decoration themselves.
  AOption->features |= QStyleOptionViewItem::HasDecoration;
  AOption->decorationSize = QSize(16, 16);
}

QAction *AddColumnChooserAction(QToolBar *AToolbar, QObject *AOwner, const char *AName, const QString &AText)
{
  auto *action = new QAction(AText, AOwner);
  action->setObjectName(QString::fromLatin1(AName));
  // The shortcut comes from the letter after the ampersand, so "Move &Up" answers to Alt+U.
  // Captions on one bar therefore need different letters, counting those added through AMore and
  // the W of the width label.
  action->setShortcut(QKeySequence::mnemonic(AText));
  AToolbar->addAction(action);
  return action;
}

TColumnChooserBar MakeColumnChooserBar(QWidget *AParent, QObject *AOwner, const std::function<void(QToolBar *)> &AMore)
{
  TColumnChooserBar bar;
  bar.Toolbar = new QToolBar(AParent);
  bar.Toolbar->setObjectName(QStringLiteral("ColumnsTBXToolbar"));
  bar.Toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar.Up = AddColumnChooserAction(bar.Toolbar, AOwner, "actUp", QStringLiteral("Move &Up"));
  bar.Down = AddColumnChooserAction(bar.Toolbar, AOwner, "actDown", QStringLiteral("Move &Down"));
  bar.Toolbar->addSeparator();
  bar.All = AddColumnChooserAction(bar.Toolbar, AOwner, "actAll", QStringLiteral("Select &All"));
  bar.None = AddColumnChooserAction(bar.Toolbar, AOwner, "actNone", QStringLiteral("&Clear Selection"));
  // Extra actions go in before the stretching spacer, so they join the other commands on the left
  // while the width box stays at the right end.
  if (AMore)
    AMore(bar.Toolbar);
  auto *spacer = new QWidget(bar.Toolbar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar.Toolbar->addWidget(spacer);
  auto *widthLabel = new QLabel(QStringLiteral("&Width"), bar.Toolbar);
  widthLabel->setObjectName(QStringLiteral("WidthLabel"));
  bar.Toolbar->addWidget(widthLabel);
  bar.Width = new QSpinBox(bar.Toolbar);
  bar.Width->setObjectName(QStringLiteral("WidthTBXSpinEditItem"));
  bar.Width->setAccessibleName(QStringLiteral("Width"));
  bar.Width->setRange(0, 2000);
  // Stays disabled until UpdateColumnChooserBar finds a selected row, as there is no entry to take
  // the width before that.
  bar.Width->setEnabled(false);
  widthLabel->setBuddy(bar.Width);
  bar.Toolbar->addWidget(bar.Width);
  return bar;
}

void ConnectColumnChooserBar(const TColumnChooserBar &ABar, TColumnChooserTree *ATree, QObject *AContext,
                             const std::function<void()> &AUpdate)
{
  // The buttons depend on where the selection stands, so the update has to follow the move: a row
  // moved from 1 to 0 must then disable Up. The tree is captured as a plain pointer and has to
  // live as long as these connections.
  QObject::connect(ABar.Up, &QAction::triggered, AContext, [ATree, AUpdate] {
    ATree->MoveSelectionCentred(true);
    AUpdate();
  });
  QObject::connect(ABar.Down, &QAction::triggered, AContext, [ATree, AUpdate] {
    ATree->MoveSelectionCentred(false);
    AUpdate();
  });
  QObject::connect(ABar.All, &QAction::triggered, ATree, &TQWJDragTree::All);
  QObject::connect(ABar.None, &QAction::triggered, ATree, &TQWJDragTree::None);
  QObject::connect(ABar.Width, &QSpinBox::valueChanged, ATree, &TColumnChooserTree::SetFirstSelectedWidth);
  // The tree keeps its one model (and selection) for good: loading other rows only resets them.
  QObject::connect(ATree->selectionModel(), &QItemSelectionModel::selectionChanged, AContext, AUpdate);
}

TColumnChooserTree *MakeColumnChooserTree(QWidget *AParent, const char *AObjectName, const QString &AAccessibleName,
                                          const QString &ANameHeader, std::function<QIcon(int ALoadedAt)> APicture)
{
  auto *tree = new TColumnChooserTree(AParent);
  tree->setObjectName(QString::fromLatin1(AObjectName));
  tree->setAccessibleName(AAccessibleName);
  // A view doesn't take ownership of its delegates, so the tree is made the parent and deletes it.
  tree->setItemDelegateForColumn(ccCheck, new TColumnChooserPictureDelegate(std::move(APicture), tree));
  tree->Model()->setHeaderData(ccName, Qt::Horizontal, ANameHeader);
  tree->Model()->setHeaderData(ccWidth, Qt::Horizontal, QStringLiteral("Width"));
  tree->setColumnHidden(ccAlignment, true);
  // The last section would otherwise stretch as well and take free space from the name column, the
  // one meant to grow.
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(ccName, QHeaderView::Stretch);
  tree->setColumnWidth(ccCheck, 44);
  tree->setColumnWidth(ccWidth, 60);
  TVSTHeaderPainter::Instance().PrepareColumns(tree->header());
  return tree;
}

void AddColumnChooserButtons(TUIBaseForm *AForm, TColumnChooserTree *ATree, QSpinBox *AWidth)
{
  QPushButton *ok = AddOkCancelButtons(AForm);
  QPushButton *cancel = AForm->findChild<QPushButton *>(QStringLiteral("CancelButton"));
  // The calls form a chain, each starting from the widget the one before ended with: tree, width,
  // OK, Cancel.
  QWidget::setTabOrder(ATree, AWidth);
  QWidget::setTabOrder(AWidth, ok);
  QWidget::setTabOrder(ok, cancel);
}

// Works from the outermost selected rows. With 5 rows and rows 1 and 4 selected, Up is enabled
// because 1 is above 0, and Down is disabled because 4 is the last row. With no selection both
// ends are -1 and all three controls are disabled.
void UpdateColumnChooserBar(const TColumnChooserBar &ABar, TColumnChooserTree *ATree)
{
  const int first = ATree->FirstSelectedRow();
  const int last = ATree->LastSelectedRow();
  ABar.Up->setEnabled(first > 0);
  ABar.Down->setEnabled(last >= 0 && last < ATree->ItemCount() - 1);
  ABar.Width->setEnabled(first >= 0);
  if (first >= 0) {
    // Without the blocker, showing the width would fire valueChanged and write the value back into
    // the entry through SetFirstSelectedWidth. This also keeps a width beyond the box's range
    // intact: 2500 is shown as 2000, but the entry holds 2500 until the user edits it.
    const QSignalBlocker block(ABar.Width);
    ABar.Width->setValue(ATree->Item(first).Tab);
  }
}

void SetColumnChooserTemplateDialogs(TColumnChooserTemplateDialogs ADialogs)
{
  gColumnChooserDialogs = std::move(ADialogs);
}

// ---------------------------------------------------------------------------------------------------------------

int TColumnChooserTree::FindRow(const QString &AText, int ARow) const
{
  const int count = ItemCount();
  if (AText.isEmpty() || count == 0)
    return -1;
  const QLocale locale;
  // Tries every row once, from ARow on and round past the end. With Title, Album and Artist, the
  // text "ar" and start 0, it passes "ti" and "al" and returns 2.
  for (int step = 0; step < count; ++step) {
    const int row = ((ARow < 0 ? 0 : ARow) + step) % count;
    const QString name = SearchName(row);
    // An empty name would compare zero letters and match any text.
    if (name.isEmpty())
      continue;
    const qsizetype n = std::min(name.size(), AText.size());
    if (locale.toLower(name.left(n)) == locale.toLower(AText.left(n)))
      return row;
  }
  return -1;
}

int TColumnChooserTree::FirstSelectedRow() const
{
  int first = -1;
  // The selection model lists rows in no promised order, so the smallest has to be searched for.
  for (const QModelIndex &i : selectionModel()->selectedRows(ccCheck))
    if (first < 0 || i.row() < first)
      first = i.row();
  return first;
}

int TColumnChooserTree::LastSelectedRow() const
{
  int last = -1;
  for (const QModelIndex &i : selectionModel()->selectedRows(ccCheck))
    last = std::max(last, i.row());
  return last;
}

void TColumnChooserTree::SetFirstSelectedWidth(int AWidth)
{
  const int first = FirstSelectedRow();
  if (first < 0)
    return;
  TQWJDragTreeItem entry = Item(first);
  entry.Tab = AWidth;
  // The changed copy goes back through the model, since Item hands out the entry and the views
  // have to learn of the change. Of several selected rows only the first is set, the same one
  // whose width the bar shows.
  Model()->SetItem(first, entry);
}

void TColumnChooserTree::MoveSelectionCentred(bool AUp)
{
  if (AUp)
    MoveSelectionUp();
  else
    MoveSelectionDown();
  // Looked up after the move, because the selected entries now stand in other rows.
  const int first = FirstSelectedRow();
  if (first >= 0)
    scrollTo(Model()->index(first, ccName), PositionAtCenter);
}

void TColumnChooserTree::keyboardSearch(const QString &ASearch)
{
  // Letters typed within the keyboard interval add up; the search starts at the current row, so that the row
  // found stays while the typed text still matches it.
  if (!FTypedTimer.isValid() || FTypedTimer.restart() > QApplication::keyboardInputInterval())
    FTyped.clear();
  // Needed for the very first key only; later on restart() above has already begun the new
  // interval. Time is thus measured from key to key: with an interval of 400 ms, keys at 0, 300
  // and 600 ms form one text of three letters.
  if (!FTypedTimer.isValid())
    FTypedTimer.start();
  FTyped += ASearch;
  const int row = FindRow(FTyped, currentIndex().isValid() ? currentIndex().row() : 0);
  if (row < 0)
    return;
  const QModelIndex index = model()->index(row, ccName);
  setCurrentIndex(index);
  scrollTo(index, PositionAtCenter);
}

// ---------------------------------------------------------------------------------------------------------------

TSelectColumnsDialogBaseForm *TSelectColumnsDialogBaseForm::Instance()
{
  return gColumnChooser;
}

TSelectColumnsDialogBaseForm *TSelectColumnsDialogBaseForm::CreateWithFilename(QWidget *AOwner,
                                                                               TXMLColumnTemplateType AType,
                                                                               const QString &AFile)
{
  AddToLog(QStringLiteral("Init select columns"), elBegin);
  AddToLog(QStringLiteral("File: ") + AFile, elInfo);
  auto *form = new TSelectColumnsDialogBaseForm(AOwner, AType, AFile);
  AddToLog(QStringLiteral("Init select columns"), elEnd);
  return form;
}

TSelectColumnsDialogBaseForm::TSelectColumnsDialogBaseForm(QWidget *AOwner, TXMLColumnTemplateType AType,
                                                           const QString &AFile)
    : TUIBaseForm(AOwner, QStringLiteral("SelectColumnsDialogBaseForm")), FFilename(AFile), FViewType(AType)
{
  setWindowTitle(QStringLiteral("Change Columns"));
  ToolNameLabel()->setText(QStringLiteral("Change Columns"));
  HeaderInfoLabel()->setText(QStringLiteral("Select the columns that should be visible in the track list."));

  auto *layout = new QVBoxLayout(EmbedPanel());
  const TColumnChooserBar bar = MakeColumnChooserBar(EmbedPanel(), this, [this](QToolBar *AToolbar) {
    AToolbar->addSeparator();
    FActLoad = AddColumnChooserAction(AToolbar, this, "actLoad", QStringLiteral("&Load..."));
    FActSave = AddColumnChooserAction(AToolbar, this, "actSave", QStringLiteral("&Save..."));
  });
  auto *toolbar = bar.Toolbar;
  FActUp = bar.Up;
  FActDown = bar.Down;
  FActAll = bar.All;
  FActNone = bar.None;
  FWidth = bar.Width;
  layout->addWidget(toolbar);

  FTree = MakeColumnChooserTree(EmbedPanel(), "TemplateQWJDragTree", QStringLiteral("Columns"), QStringLiteral("Column"),
                                [this](int ALoadedAt) {
                                  const TResourceDataModule *resources = TResourceDataModule::Instance();
                                  // A negative index turns into a huge value in the cast, so this
                                  // one test covers both ends.
                                  if (!resources || size_t(ALoadedAt) >= FRows.size())
                                    return QIcon();
                                  const TColumnInfo &column = ColumnByKey(FRows[size_t(ALoadedAt)].ColumnId);
                                  // The Track column is shown without a picture although its
                                  // catalogue row names one.
                                  const int image = column.Id == TColumnId::Track ? -1 : column.HeaderImage;
                                  return resources->SmallPngImageList.Icon(image);
                                });
  layout->addWidget(FTree, 1);

  auto *templateLine = new QHBoxLayout;
  auto *templateCaption = new QLabel(QStringLiteral("Template:"), EmbedPanel());
  templateCaption->setObjectName(QStringLiteral("TemplateLabel"));
  FActiveTemplateLabel = new QLabel(EmbedPanel());
  FActiveTemplateLabel->setObjectName(QStringLiteral("ActiveTemplateLabel"));
  // The description comes from a file, and plain text keeps any markup in it from being
  // interpreted.
  FActiveTemplateLabel->setTextFormat(Qt::PlainText);
  templateLine->addWidget(templateCaption);
  templateLine->addWidget(FActiveTemplateLabel, 1);
  layout->addLayout(templateLine);

  ConnectColumnChooserBar(bar, FTree, this, [this] { UpdateActions(); });
  connect(FActLoad, &QAction::triggered, this, [this] { actLoadExecute(); });
  connect(FActSave, &QAction::triggered, this, [this] { actSaveExecute(); });

  AddColumnChooserButtons(this, FTree, FWidth);
  resize(640, 560);
  // Comes after the tree, label, actions and width box exist, since LoadFile fills or updates all
  // of them.
  LoadFile(AFile);
  AfterConstruction();
  gColumnChooser = this;
}

TSelectColumnsDialogBaseForm::~TSelectColumnsDialogBaseForm()
{
  // A form opened later may have taken the pointer over, and closing this one must not clear it.
  if (gColumnChooser == this)
    gColumnChooser = nullptr;
}

void TSelectColumnsDialogBaseForm::LoadFile(const QString &AFile)
{
  TColumnTemplate t;
  try {
    t.LoadFromFile(AFile);
  } catch (const EColumnTemplateError &e) {
    // A file that cannot be read shows as an empty list.
    AddToLog(QStringLiteral("Column template \"%1\": %2").arg(AFile, e.Message()), elWarning);
    t.Clear();
  }
  FDescription = t.Description();
  FActiveTemplateLabel->setText(FDescription);
  const TColumnTranslator translator(TranslationOf(FViewType));
  // The rows are replaced before the tree gets its items, because drawing those items looks up
  // pictures in FRows by LoadedAt.
  FRows.clear();
  QList<TQWJDragTreeItem> items;
  for (const TColumnItem &item : t.Items()) {
    TColumnRow row{item.Visible, translator.GetTranslated(item.ColumnName), item.ColumnName, item.Width};
    TQWJDragTreeItem entry;
    entry.Name = row.DisplayName;
    entry.Checked = row.Visible;
    entry.Tab = row.Width;  // the list's number column shows the width
    // Read before the push_back below, so the size is the very index this row is about to get: 0
    // for the first column.
    entry.LoadedAt = int(FRows.size());
    items.append(entry);
    FRows.push_back(std::move(row));
  }
  FTree->Model()->SetItems(items);
  FTree->SetMaxItemIndex(int(items.size()));
  // Resetting a model clears the selection without a selectionChanged signal, so the buttons must
  // be updated by hand.
  UpdateActions();
}

std::vector<TSelectColumnsDialogBaseForm::TColumnRow> TSelectColumnsDialogBaseForm::Rows() const
{
  return ColumnChooserRows(*FTree, FRows);
}

// Ignores its argument and writes FDescription to FFilename, so a caller sets both members first.
void TSelectColumnsDialogBaseForm::SaveColumnTemplate(const QString &)
{
  TColumnTemplate t;
  t.SetSignature(FViewType);
  t.SetDescription(FDescription);
  for (const TColumnRow &row : Rows())
    t.AddColumn(row.ColumnId, row.DisplayName, false, row.Visible, row.Width);
  t.SaveToFile(FFilename);
}

void TSelectColumnsDialogBaseForm::UpdateActions()
{
  // The toolbar may be null here, as the update never touches it.
  UpdateColumnChooserBar({nullptr, FActUp, FActDown, FActAll, FActNone, FWidth}, FTree);
}

void TSelectColumnsDialogBaseForm::actLoadExecute()
{
  QString file, description;
  const TTemplateType kind = StoredKindOf(FViewType);
  const int result = gColumnChooserDialogs.Load
                         ? gColumnChooserDialogs.Load(kind, file, description)
                         : TSaveWizardTemplateDialogForm::LoadWizardTemplate(kind, file, QString(), description);
  if (result != QDialog::Accepted || file.isEmpty())
    return;
  // The loaded file also becomes the target of a later SaveColumnTemplate. A cancelled dialog or
  // an empty name leaves file and list as they were.
  FFilename = file;
  LoadFile(file);
}

void TSelectColumnsDialogBaseForm::actSaveExecute()
{
  QString file, description = FDescription;
  const TTemplateType kind = StoredKindOf(FViewType);
  const int result = gColumnChooserDialogs.Save
                         ? gColumnChooserDialogs.Save(kind, file, description)
                         : TSaveWizardTemplateDialogForm::SaveWizardTemplate(kind, file, QString(), description);
  if (result != QDialog::Accepted || file.isEmpty())
    return;
  FFilename = file;
  FDescription = description;
  try {
    SaveColumnTemplate(FDescription);
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    return;
  }
  // Reached only when the file was written, so the label never announces a template whose save
  // failed.
  FActiveTemplateLabel->setText(FDescription);
}

} // namespace tavrin
