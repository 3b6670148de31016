/*
 * Edits the favourites in a list widget and writes them to the database only when OK is pressed.
 * The widget holds the pending state: row order is the new order, item text the new name, and item
 * data the stored id and original name. Deleted rows leave the widget, so their ids are collected
 * separately until Apply runs.
 */
#include "musicinfo/view/ManageFavouritesDialog.h"

#include "services/musicinfo/pages/MIBFavourites.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

} // namespace

// The connection is kept by reference and must outlive the dialog.
TManageFavouritesDialog::TManageFavouritesDialog(TAdoConnection &AConnection, QWidget *AParent)
    : QDialog(AParent), FCon(AConnection)
{
  setObjectName(QStringLiteral("ManageFavouritesDialog"));
  setWindowTitle(QStringLiteral("Manage Favourites"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("FavouritesList"));
  for (const TMIBFavourite &f : GetFavourites(FCon)) {
    auto *item = new QListWidgetItem(f.Description, FList);
    item->setData(kIdRole, f.Id);
    item->setData(kNameRole, f.Description);
    // Without this flag editItem would open no editor, and Rename would do nothing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  FList->setCurrentRow(0);
  auto *buttons = new QVBoxLayout;
  const auto button = [&](const QString &ACaption, std::function<void()> AClick) {
    auto *b = new QPushButton(ACaption, this);
    connect(b, &QPushButton::clicked, this, std::move(AClick));
    buttons->addWidget(b);
  };
  button(QStringLiteral("Rename"), [this] {
    if (QListWidgetItem *item = FList->currentItem())
      FList->editItem(item);
  });
  button(QStringLiteral("Move Up"), [this] { MoveSelected(-1); });
  button(QStringLiteral("Move Down"), [this] { MoveSelected(1); });
  button(QStringLiteral("Delete"), [this] { DeleteSelected(); });
  buttons->addStretch();
  auto *row = new QHBoxLayout;
  row->addWidget(FList, 1);
  row->addLayout(buttons);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    // Storing comes before accept, so the changes are written by the time exec returns Accepted.
    Apply();
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(box);
}

void TManageFavouritesDialog::MoveSelected(int AStep)
{
  // An empty list gives row -1 and stops here, as does a step past either end. In A, B, C, moving
  // row 0 by 1 takes A out and inserts it at 1: B, A, C.
  const int from = FList->currentRow(), to = from + AStep;
  if (from < 0 || to < 0 || to >= FList->count())
    return;
  QListWidgetItem *item = FList->takeItem(from);
  FList->insertItem(to, item);
  FList->setCurrentRow(to);
}

void TManageFavouritesDialog::DeleteSelected()
{
  if (QListWidgetItem *item = FList->currentItem()) {
    // The id must be read before the item goes; deleting the item also removes it from the list.
    FDeleted << item->data(kIdRole).toInt();
    delete item;
  }
}

void TManageFavouritesDialog::Apply()
{
  for (int i = 0; i < FList->count(); ++i) {
    const QListWidgetItem *item = FList->item(i);
    const int id = item->data(kIdRole).toInt();
    // Positions are rewritten for every remaining row, so they have no gaps: with A deleted from
    // A, B, C, B gets 0 and C gets 1.
    UpdateFavOrder(FCon, id, i);
    if (item->text() != item->data(kNameRole).toString())
      UpdateFavourite(FCon, id, item->text());
  }
  // The ids go out in one call, for example "4,9". Clearing them keeps a second Apply from
  // deleting again.
  if (!FDeleted.isEmpty()) {
    QStringList ids;
    for (int id : std::as_const(FDeleted))
      ids << QString::number(id);
    DeleteFavouritesByIDs(FCon, ids.join(QLatin1Char(',')));
    FDeleted.clear();
  }
}

} // namespace tavrin
