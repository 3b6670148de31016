/*
 * Shows a set of columns as a checkable list that can be reordered, and turns that list back into
 * columns. The constructor loads the columns into FRows and gives each list item its index there
 * as LoadedAt. Moving items changes only the list, so FRows has to keep its order for as long as
 * the form lives: the search, Columns and UpdateActions all reach a column through LoadedAt.
 * StoreColumns saves whatever Columns returns at that moment.
 */
#include "playlists/nowplaying/SelectAPColumnsForm.h"

#include "viewkit/columns/ColumnChooserForm.h"
#include "ui/look/VistaListviewPainter.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

namespace tavrin {
namespace {

// The list's columns: the check box, the caption, the width.
enum TAPChooserColumn { apcCheck, apcCaption, apcWidth, apcAlignment };

// Typing searches the columns' names in the program's own language, whatever the captions show.
class TAPColumnChooserTree : public TColumnChooserTree
{
public:
  // Keeps a reference to the form's vector, which is still empty at this point; the later
  // assignment fills the same object, so the tree sees the loaded columns.
  TAPColumnChooserTree(const std::vector<TAPColumn> &ARows, QWidget *AOwner) : TColumnChooserTree(AOwner), FRows(ARows) {}

protected:
  QString SearchName(int ARow) const override
  {
    const size_t loaded = size_t(Item(ARow).LoadedAt);
    // A negative LoadedAt becomes a huge number as size_t and fails this test too, giving an empty
    // name.
    return loaded < FRows.size() ? FRows[loaded].Name : QString();
  }

private:
  const std::vector<TAPColumn> &FRows;
};

} // namespace

TSelectAPColumnsForm::TSelectAPColumnsForm(QWidget *AOwner, const QString &AFilename)
    : TUIBaseForm(AOwner, QStringLiteral("SelectAPColumnsForm")), FFilename(AFilename)
{
  setWindowTitle(tr("Change Columns"));
  ToolNameLabel()->setText(tr("Change Columns"));
  HeaderInfoLabel()->setText(tr("Select the columns that should be visible in the Play Queue."));

  auto *layout = new QVBoxLayout(EmbedPanel());
  const TColumnChooserBar bar = MakeColumnChooserBar(EmbedPanel(), this);
  FActUp = bar.Up;
  FActDown = bar.Down;
  FActAll = bar.All;
  FActNone = bar.None;
  FWidth = bar.Width;
  layout->addWidget(bar.Toolbar);

  FTree = new TAPColumnChooserTree(FRows, EmbedPanel());
  FTree->setObjectName(QStringLiteral("ColumnsDragTree"));
  FTree->setAccessibleName(tr("Columns"));
  FTree->Model()->setHeaderData(apcCaption, Qt::Horizontal, tr("Column"));
  FTree->Model()->setHeaderData(apcWidth, Qt::Horizontal, tr("Width"));
  FTree->setColumnHidden(apcAlignment, true);
  FTree->header()->setStretchLastSection(false);
  FTree->header()->setSectionResizeMode(apcCaption, QHeaderView::Stretch);
  FTree->setColumnWidth(apcCheck, 30);
  FTree->setColumnWidth(apcWidth, 60);
  TVSTHeaderPainter::Instance().PrepareColumns(FTree->header());
  layout->addWidget(FTree, 1);

  auto *ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(ok);
  ButtonBar()->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Connected before the list is filled, so the constructor calls UpdateActions once more at its
  // end to match the state to the loaded items.
  ConnectColumnChooserBar(bar, FTree, this, [this] { UpdateActions(); });

  // Filled from the file, the default columns it lacks added.
  TActivePlaylistColumnManager manager;
  manager.LoadFromFile(FFilename);
  FRows = manager.Columns();
  QList<TQWJDragTreeItem> items;
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TAPColumn &column = FRows[i];
    TQWJDragTreeItem entry;
    const QString caption = TActivePlaylistColumnManager::TranslatedCaption(column.id);
    // A column without a translated caption shows its stored name, so that no line is blank.
    entry.Name = caption.isEmpty() ? column.Name : caption;
    entry.Checked = column.visible;
    entry.Tab = column.width; // the list's number column shows the width
    entry.LoadedAt = int(i);
    items.append(entry);
  }
  FTree->Model()->SetItems(items);
  FTree->SetMaxItemIndex(int(items.size()));

  setTabOrder(FTree, FWidth);
  setTabOrder(FWidth, ok);
  setTabOrder(ok, cancel);
  resize(600, 540);
  UpdateActions();
  AfterConstruction();
}

TSelectAPColumnsForm::~TSelectAPColumnsForm() = default;

// Follows the list's order: if Artist, Title and Rating were loaded and Rating is moved to the
// top, the items hold LoadedAt 2, 0, 1 and the result is Rating, Artist, Title.
std::vector<TAPColumn> TSelectAPColumnsForm::Columns() const
{
  std::vector<TAPColumn> columns;
  for (int i = 0; i < FTree->ItemCount(); ++i) {
    const TQWJDragTreeItem &entry = FTree->Item(i);
    // Starting from a copy of the loaded column carries over what the list does not edit, such as
    // the name and the id.
    TAPColumn column = FRows[size_t(entry.LoadedAt)];
    column.visible = entry.Checked;
    column.width = entry.Tab;
    columns.push_back(std::move(column));
  }
  return columns;
}

void TSelectAPColumnsForm::StoreColumns()
{
  // This manager loads nothing first, so the columns added below come from the list alone and in
  // its order.
  TActivePlaylistColumnManager manager;
  for (const TAPColumn &column : Columns())
    manager.AddColumn(column.Name, column.width, false, column.visible, column.id);
  manager.SaveToFile(FFilename);
}

void TSelectAPColumnsForm::UpdateActions()
{
  const int first = FTree->FirstSelectedRow();
  FActUp->setEnabled(first > 0);
  // Down needs room below the last selected row: in a list of five, rows 1 to 4 selected allow Up
  // but not Down, as 4 is not less than 4.
  FActDown->setEnabled(first >= 0 && FTree->LastSelectedRow() < FTree->ItemCount() - 1);
  // The rating column keeps the width of its picture.
  const bool rating = first >= 0 && FRows[size_t(FTree->Item(first).LoadedAt)].Name == QLatin1String("Rating");
  FWidth->setEnabled(first >= 0 && !rating);
  if (first >= 0) {
    // Showing the selected row's width must not pass for an edit: without the blocker setValue
    // would emit valueChanged as if the user had typed it. With several rows selected, the first
    // one's width shows.
    const QSignalBlocker block(FWidth);
    FWidth->setValue(FTree->Item(first).Tab);
  }
}

} // namespace tavrin
