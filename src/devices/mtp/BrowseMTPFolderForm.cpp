#include "devices/mtp/BrowseMTPFolderForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "ui/forms/MessageBoxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

TBrowseMTPFolderForm::TNameAsker &NameAsker()
{
  static TBrowseMTPFolderForm::TNameAsker asker;
  return asker;
}

QString Misc(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

std::optional<QString> AskName(QWidget *AOwner, const QString &ATitle, const QString &APrompt, const QString &AStart)
{
  if (NameAsker())
    return NameAsker()(ATitle, APrompt, AStart);
  bool ok = false;
  const QString name = QInputDialog::getText(AOwner, ATitle, APrompt, QLineEdit::Normal, AStart, &ok);
  return ok ? std::optional<QString>(name) : std::nullopt;
}

QString SizeText(const QString &ACaption, qint64 AKB)
{
  return QStringLiteral("%1: %2 Mb (%3 kB)").arg(ACaption).arg(qRound64(double(AKB) / 1024.0)).arg(AKB);
}

} // namespace

void TBrowseMTPFolderForm::SetNameAskerForTesting(TNameAsker AAsker) { NameAsker() = std::move(AAsker); }

TBrowseMTPFolderForm::TBrowseMTPFolderForm(mtp::TMTPDeviceSession &ADevice, const QString &AStorage, QWidget *AOwner)
    : TUIBaseForm(AOwner, QStringLiteral("BrowseMTPFolderForm")), FDevice(ADevice), FDefaultStorage(AStorage)
{
  setWindowTitle(QStringLiteral("Select destination folder"));
  ToolNameLabel()->setText(QStringLiteral("Select destination folder"));
  HeaderInfoLabel()->setText(FillTemplate(Misc(585, "Select the folder on %s the files go to"), {FDevice.Model()}));

  auto *layout = new QVBoxLayout(EmbedPanel());
  FolderTreeView = new QTreeWidget(EmbedPanel());
  FolderTreeView->setObjectName(QStringLiteral("FolderTreeView"));
  FolderTreeView->setAccessibleName(QStringLiteral("Folders"));
  FolderTreeView->setHeaderHidden(true);
  FolderTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(FolderTreeView, 1);
  CapacityLabel = new QLabel(EmbedPanel());
  CapacityLabel->setObjectName(QStringLiteral("CapacityLabel"));
  FreeSpaceLabel = new QLabel(EmbedPanel());
  FreeSpaceLabel->setObjectName(QStringLiteral("FreeSpaceLabel"));
  layout->addWidget(CapacityLabel);
  layout->addWidget(FreeSpaceLabel);

  MakeNewFolderButton = new QPushButton(QStringLiteral("Make New Folder"), this);
  MakeNewFolderButton->setObjectName(QStringLiteral("MakeNewFolderButton"));
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelDialogButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelDialogButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(MakeNewFolderButton);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(OKButton);
  ButtonBar()->addWidget(CancelDialogButton);
  OKButton->setDefault(true);

  FolderPopupMenu = new QMenu(this);
  FolderPopupMenu->setObjectName(QStringLiteral("FolderPopupMenu"));
  QAction *make = FolderPopupMenu->addAction(QStringLiteral("Make New Folder"));
  make->setObjectName(QStringLiteral("MakeNewFolderMenuItem"));
  QAction *remove = FolderPopupMenu->addAction(QStringLiteral("Delete"));
  remove->setObjectName(QStringLiteral("DeleteMenuItem"));
  QAction *rename = FolderPopupMenu->addAction(QStringLiteral("Rename"));
  rename->setObjectName(QStringLiteral("RenameMenuItem"));

  connect(make, &QAction::triggered, this, [this] { MakeNewFolder(); });
  connect(remove, &QAction::triggered, this, [this] { DeleteFolder(); });
  connect(rename, &QAction::triggered, this, [this] { RenameFolder(); });
  connect(MakeNewFolderButton, &QPushButton::clicked, this, [this] { MakeNewFolder(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(CancelDialogButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(FolderTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *AItem) { LoadChildren(AItem); });
  connect(FolderTreeView, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    if (QTreeWidgetItem *item = FolderTreeView->itemAt(APos)) {
      FolderTreeView->setCurrentItem(item);
      FolderPopupMenu->popup(FolderTreeView->viewport()->mapToGlobal(APos));
    }
  });
  const auto update = [this] { OKButton->setEnabled(FolderTreeView->currentItem() != nullptr); };
  connect(FolderTreeView, &QTreeWidget::currentItemChanged, this, update);

  FillTree();
  update();
  AfterConstruction();
  SizeBeforeShowing(this, QSize(420, 460));
}

void TBrowseMTPFolderForm::SelectMTPFolder(mtp::TMTPDeviceSession &ADevice, const QString &AStorage, QWidget *AOwner,
                                           std::function<void(const QString &, const QString &)> ADone)
{
  auto *form = new TBrowseMTPFolderForm(ADevice, AStorage, AOwner);
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AAccepted) {
    if (AAccepted)
      ADone(form->SelectedObjectID(), form->SelectedName());
    else
      ADone(QString(), QString());
  });
}

TMTPBrowserRow &TBrowseMTPFolderForm::Row(const QTreeWidgetItem *AItem) { return FRows[AItem]; }

QString TBrowseMTPFolderForm::SelectedObjectID() const
{
  const QTreeWidgetItem *item = FolderTreeView->currentItem();
  return item ? FRows.value(item).ObjectID : QString();
}

QString TBrowseMTPFolderForm::SelectedName() const
{
  const QTreeWidgetItem *item = FolderTreeView->currentItem();
  return item ? FRows.value(item).DisplayName : QString();
}

bool TBrowseMTPFolderForm::IsMusicRoot(const QTreeWidgetItem *AItem) const
{
  return AItem && FMusicRoot && FRows.value(AItem).ObjectID == FMusicRoot->ID;
}

QTreeWidgetItem *TBrowseMTPFolderForm::AddRow(QTreeWidgetItem *AParent, const mtp::TMTPObject &AObject)
{
  auto *item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(FolderTreeView);
  const TMTPBrowserRow row = TMTPHelper::MapObjectToData(AObject);
  item->setText(0, row.DisplayName);
  item->setChildIndicatorPolicy(row.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  FRows.insert(item, row);
  return item;
}

void TBrowseMTPFolderForm::SortChildren(QTreeWidget *ATree, QTreeWidgetItem *AParent)
{
  QList<QTreeWidgetItem *> items = AParent ? AParent->takeChildren() : QList<QTreeWidgetItem *>();
  if (!AParent)
    while (ATree->topLevelItemCount() > 0)
      items << ATree->takeTopLevelItem(0);
  // By the shown name in upper case, compared ordinally.
  std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem *A, const QTreeWidgetItem *B) {
    return A->text(0).toUpper() < B->text(0).toUpper();
  });
  if (AParent)
    AParent->addChildren(items);
  else
    ATree->addTopLevelItems(items);
}

void TBrowseMTPFolderForm::FillTree()
{
  FolderTreeView->clear();
  FRows.clear();
  FDevice.ChooseStorage(FDefaultStorage);
  FMusicRoot = FDevice.ObjectAtPath(QStringLiteral("Music"));
  for (const mtp::TMTPObject &o : FDevice.ListObjects(FDevice.StorageRoot(FDefaultStorage), 1))
    if (o.IsFolder)
      AddRow(nullptr, o);
  SortChildren(FolderTreeView, nullptr);
  RefreshLabels();
}

void TBrowseMTPFolderForm::LoadChildren(QTreeWidgetItem *AItem)
{
  TMTPBrowserRow &row = Row(AItem);
  if (!row.IsFolder || row.ChildrenLoaded)
    return;
  row.ChildrenLoaded = true;
  const QString id = row.ObjectID;
  for (const mtp::TMTPObject &o : FDevice.ListObjects(id, 1))
    if (o.IsFolder && o.ID != id)
      AddRow(AItem, o);
  SortChildren(FolderTreeView, AItem);
  if (AItem->childCount() == 0)
    AItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TBrowseMTPFolderForm::ReloadRow(QTreeWidgetItem *AItem)
{
  const QList<QTreeWidgetItem *> old = AItem->takeChildren();
  // What was below goes from the rows too.
  QList<QTreeWidgetItem *> stack = old;
  while (!stack.isEmpty()) {
    QTreeWidgetItem *item = stack.takeLast();
    for (int i = 0; i < item->childCount(); ++i)
      stack << item->child(i);
    FRows.remove(item);
  }
  qDeleteAll(old);
  Row(AItem).ChildrenLoaded = false;
  AItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  LoadChildren(AItem);
  AItem->setExpanded(true);
}

void TBrowseMTPFolderForm::MakeNewFolder()
{
  QTreeWidgetItem *item = FolderTreeView->currentItem();
  if (!item)
    return;
  const std::optional<QString> name = AskName(this, QStringLiteral("Enter folder name"), QStringLiteral("Name:"), QString());
  if (!name)
    return;
  if (name->trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("The folder name cannot be blank"), mtError, QMessageBox::Ok);
    return;
  }
  if (!FDevice.CreateFolder(Row(item).ObjectID, name->trimmed()).isEmpty())
    ReloadRow(item);
}

void TBrowseMTPFolderForm::RenameFolder()
{
  QTreeWidgetItem *item = FolderTreeView->currentItem();
  if (!item)
    return;
  if (IsMusicRoot(item)) {
    MessageDlg(QStringLiteral("The music root folder cannot be renamed."), mtInformation, QMessageBox::Ok);
    return;
  }
  const std::optional<QString> name =
      AskName(this, QStringLiteral("New Name"), QStringLiteral("Name:"), Row(item).DisplayName);
  if (!name)
    return;
  if (name->trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("The folder name cannot be blank"), mtError, QMessageBox::Ok);
    return;
  }
  if (!FDevice.RenameObject(Row(item).ObjectID, name->trimmed()))
    return;
  if (QTreeWidgetItem *parent = item->parent()) {
    ReloadRow(parent);
  } else {
    FillTree();
  }
}

void TBrowseMTPFolderForm::DeleteFolder()
{
  QTreeWidgetItem *item = FolderTreeView->currentItem();
  if (!item)
    return;
  if (IsMusicRoot(item)) {
    MessageDlg(QStringLiteral("The music root folder cannot be deleted."), mtInformation, QMessageBox::Ok);
    return;
  }
  if (MessageDlg(QStringLiteral("Delete selected folder?"), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  const QString id = Row(item).ObjectID;
  QList<QString> ids;
  if (const auto self = FDevice.GetObject(id))
    ids << self->ID;
  for (const mtp::TMTPObject &o : FDevice.ListObjects(id, -1))
    ids << o.ID;
  // What it holds first, the deepest last listed, the folder itself at the end.
  for (auto it = ids.crbegin(); it != ids.crend(); ++it)
    FDevice.DeleteObject(*it);

  QTreeWidgetItem *parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : FolderTreeView->indexOfTopLevelItem(item);
  QTreeWidgetItem *next = index > 0 ? (parent ? parent->child(index - 1) : FolderTreeView->topLevelItem(index - 1)) : parent;
  QList<QTreeWidgetItem *> stack{item};
  while (!stack.isEmpty()) {
    QTreeWidgetItem *i = stack.takeLast();
    for (int c = 0; c < i->childCount(); ++c)
      stack << i->child(c);
    FRows.remove(i);
  }
  delete item;
  FolderTreeView->setCurrentItem(next);
  RefreshLabels();
}

void TBrowseMTPFolderForm::RefreshLabels()
{
  FDevice.ChooseStorage(FDefaultStorage);
  CapacityLabel->setText(SizeText(Misc(586, "Capacity"), FDevice.Capacity()));
  FreeSpaceLabel->setText(SizeText(Misc(587, "Free space"), FDevice.FreeSpace()));
}

} // namespace tavrin
