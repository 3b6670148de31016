/*
 * Lets the user compile a data disc as a folder tree and burns it. The tree items are the model
 * themselves: each holds the paths and sizes of its files, and FilesView shows the lists of the
 * current item. Drive searches report through the callbacks of FDrives, which lead to the free
 * space and the writable flag being set, and UpdateStatus derives the labels and enabled buttons
 * from those and the tree. Burn copies the tree into m_Doc, opens the progress dialog and leaves
 * the outcome to its finished handler; FBurning marks the time between.
 */
#include "discs/burn/DataCDBurnerForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "discs/burn/BurnPickers.h"
#include "discs/burn/DataBurningProgressForm.h"
#include "discs/burn/EraseDiscForm.h"
#include "discs/burn/StatusLabels.h"
#include "ui/forms/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// PathsRole and SizesRole belong to folder items, in column 0. Rows of FilesView keep one full
// path under Qt::UserRole, the same number as PathsRole but a single string, and their size under
// FileSizeRole in column 1.
constexpr int PathsRole = Qt::UserRole;
constexpr int SizesRole = Qt::UserRole + 1;
constexpr int FileSizeRole = Qt::UserRole + 2;

QString Text(int AIndex)
{
  return TTavrinTranslationEngine::GetInstance().DataCDString(AIndex);
}

QStringList Paths(const QTreeWidgetItem *AFolder)
{
  return AFolder->data(0, PathsRole).toStringList();
}

QList<std::int64_t> Sizes(const QTreeWidgetItem *AFolder)
{
  QList<std::int64_t> sizes;
  for (const QString &size : AFolder->data(0, SizesRole).toStringList())
    sizes << size.toLongLong();
  return sizes;
}

// Replaces both lists in one go, the sizes as decimal strings. Entry i of one belongs to entry i
// of the other, so writing just one would break the pairing.
void SetFiles(QTreeWidgetItem *AFolder, const QStringList &APaths, const QList<std::int64_t> &ASizes)
{
  QStringList sizes;
  for (std::int64_t size : ASizes)
    sizes << QString::number(size);
  AFolder->setData(0, PathsRole, APaths);
  AFolder->setData(0, SizesRole, sizes);
}

// AName, or AName with " (1)", " (2)", ... until no child of AParent has it (ignoring case).
QString UniqueChildName(const QTreeWidgetItem *AParent, const QString &AName)
{
  const auto taken = [AParent](const QString &ACandidate) {
    for (int i = 0; i < AParent->childCount(); ++i)
      if (AParent->child(i)->text(0).compare(ACandidate, Qt::CaseInsensitive) == 0)
        return true;
    return false;
  };
  QString name = AName;
  // Each try starts from AName again, so suffixes do not pile up. With children "Music" and "music
  // (1)", the name "Music" is taken, "Music (1)" is taken as case is ignored, and "Music (2)" is
  // returned.
  for (int n = 1; taken(name); ++n)
    name = FillTemplate(QStringLiteral("%s (%d)"), {AName, QString::number(n)});
  return name;
}

// Visits AItem itself before its descendants, so a walk from the root includes the files lying
// directly in the root.
void Walk(const QTreeWidgetItem *AItem, const std::function<void(const QTreeWidgetItem *)> &AVisit)
{
  AVisit(AItem);
  for (int i = 0; i < AItem->childCount(); ++i)
    Walk(AItem->child(i), AVisit);
}

} // namespace

TDataCDBurnerForm::TDataCDBurnerForm(QWidget *AOwner, const QStringList &AFiles, TDriveSource ASource)
    : TBurnerForm(AOwner, QStringLiteral("DataCDBurnerForm")), FSource(std::move(ASource)), FCachedFileList(AFiles)
{
  setWindowTitle(QStringLiteral("Burn Data CD/DVD"));
  ToolNameLabel()->setText(QStringLiteral("Burn Data CD/DVD"));
  auto *layout = new QVBoxLayout(EmbedPanel());

  QHBoxLayout *driveRow = AddDriveRow(layout, FSource, DataBurnerQueries);
  RefreshButton = new QPushButton(QStringLiteral("Refresh Drives"), EmbedPanel());
  TestModeCheckBox = new QCheckBox(QStringLiteral("Test mode (simulate burning)"), EmbedPanel());
  driveRow->addWidget(RefreshButton);
  layout->addWidget(TestModeCheckBox);

  auto *toolRow = new QHBoxLayout;
  NewFolderButton = new QPushButton(QStringLiteral("New Folder"), EmbedPanel());
  RenameButton = new QPushButton(QStringLiteral("Rename..."), EmbedPanel());
  RemoveButton = new QPushButton(QStringLiteral("Remove"), EmbedPanel());
  AddFilesButton = new QPushButton(QStringLiteral("Add Files..."), EmbedPanel());
  AddPlaylistButton = new QPushButton(QStringLiteral("Add from Playlist..."), EmbedPanel());
  EraseButton = new QPushButton(QStringLiteral("Erase disc..."), EmbedPanel());
  for (QPushButton *button :
       {NewFolderButton, RenameButton, RemoveButton, AddFilesButton, AddPlaylistButton, EraseButton})
    toolRow->addWidget(button);
  toolRow->addStretch();
  layout->addLayout(toolRow);

  auto *splitter = new QSplitter(EmbedPanel());
  FolderTree = new QTreeWidget(splitter);
  FolderTree->setHeaderHidden(true);
  FolderTree->setAccessibleName(QStringLiteral("Folders"));
  FolderTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FolderTree->setSortingEnabled(true);
  FolderTree->sortByColumn(0, Qt::AscendingOrder);
  FilesView = new QTreeWidget(splitter);
  FilesView->setAccessibleName(QStringLiteral("Files"));
  FilesView->setRootIsDecorated(false);
  FilesView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilesView->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Size")});
  FilesView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);

  auto *status = new QGridLayout;
  FoldersLabel = new QLabel(EmbedPanel());
  FilesLabel = new QLabel(EmbedPanel());
  SizeLabel = new QLabel(EmbedPanel());
  FreeLabel = new QLabel(EmbedPanel());
  SizeBar = new QProgressBar(EmbedPanel());
  SizeBar->setTextVisible(false);
  SizeBar->setAccessibleName(QStringLiteral("Size of the compilation"));
  status->addWidget(FoldersLabel, 0, 0);
  status->addWidget(FilesLabel, 0, 1);
  status->addWidget(SizeLabel, 0, 2);
  status->addWidget(SizeBar, 1, 0, 1, 3);
  status->addWidget(FreeLabel, 2, 0, 1, 3);
  layout->addLayout(status);

  BurnButton = new QPushButton(QStringLiteral("Burn"), this);
  BurnButton->setDefault(true);
  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(BurnButton);
  ButtonBar()->addWidget(CloseButton);

  FDrives->OnScanStarted = [this] { SetScanning(true); };
  FDrives->OnScanEnded = [this] { ScanEnded(); };
  FDrives->OnDriveSelected = [this](int AIndex) { SelectDrive(AIndex); };
  connect(RefreshButton, &QPushButton::clicked, this, &TDataCDBurnerForm::RefreshDrives);
  connect(NewFolderButton, &QPushButton::clicked, this, &TDataCDBurnerForm::AskNewFolder);
  connect(RenameButton, &QPushButton::clicked, this, &TDataCDBurnerForm::AskRename);
  connect(RemoveButton, &QPushButton::clicked, this, &TDataCDBurnerForm::RemoveSelected);
  // Library tracks and chosen files go into the selected folder, a chosen folder as a folder of its own.
  connect(AddFilesButton, &QPushButton::clicked, this, [this] {
    PickBurnTracks(this, QStringLiteral("*.mp3;*.m4a;*.flac;*.ogg;*.wma;*.m4b;*.m4p;*.mp4"),
                   [self = QPointer(this)](const QStringList &AFolders, const QStringList &AFiles) {
                     // If this window is destroyed before the picker answers, the QPointer is null
                     // and the answer is dropped.
                     if (!self)
                       return;
                     // Files come before folders because AddFolderFromDisk makes its new folder
                     // the current one, and the files would land there instead.
                     self->AddFilesToSelectedFolder(AFiles);
                     for (const QString &folder : AFolders)
                       self->AddFolderFromDisk(folder);
                   });
  });
  connect(AddPlaylistButton, &QPushButton::clicked, this, [this] {
    PickPlaylistFiles(this, [self = QPointer(this)](const QStringList &AFiles) {
      if (self)
        self->AddFilesToSelectedFolder(AFiles);
    });
  });
  connect(EraseButton, &QPushButton::clicked, this, [this] {
    TDeviceStruct *device = SelectedDevice();
    if (!device)
      return;
    const int index = FDrives->SelectedIndex();
    TEraseDiscForm::EraseDisc(this, *device, FDrives->Speeds(), FSource, [this, index](bool AErased) {
      // The erased disc is looked at again, the same drive chosen after; the compilation stays.
      if (!AErased)
        return;
      // Set before the search starts, because ScanEnded reads it when the search is over. The
      // chooser is refreshed directly, as RefreshDrives would also call NewRoot and throw the
      // compilation away.
      FReselect = index;
      FDrives->Refresh(Text(19), Text(20));
    });
  });
  connect(BurnButton, &QPushButton::clicked, this, &TDataCDBurnerForm::Burn);
  connect(CloseButton, &QPushButton::clicked, this, &TDataCDBurnerForm::reject);
  connect(FolderTree, &QTreeWidget::currentItemChanged, this, &TDataCDBurnerForm::ShowFolder);

  NewRoot(false);
  UpdateStatus();
  AfterConstruction();
  resize(760, 560);
}

TDataCDBurnerForm::~TDataCDBurnerForm() = default;

// Points into the list of FDrives, which the next search clears, so the pointer must not be kept
// across a Refresh. Null while a search runs, as SelectedIndex is -1 then.
TDeviceStruct *TDataCDBurnerForm::SelectedDevice()
{
  const int index = FDrives->SelectedIndex();
  return index >= 0 ? &FDrives->Devices()[index] : nullptr;
}

QTreeWidgetItem *TDataCDBurnerForm::Root() const
{
  return FolderTree->topLevelItem(0);
}

QTreeWidgetItem *TDataCDBurnerForm::SelectedFolder() const
{
  QTreeWidgetItem *current = FolderTree->currentItem();
  return current ? current : Root();
}

// Throws away the whole compilation and starts with a single root named after the disc kind and
// the current time. BuildImageDoc later takes that text for the root node of the image.
void TDataCDBurnerForm::NewRoot(bool ADvd)
{
  FolderTree->clear();
  FilesView->clear();
  auto *root = new QTreeWidgetItem(FolderTree);
  root->setText(0, (ADvd ? QStringLiteral("DVD ") : QStringLiteral("CD ")) +
                       QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
  root->setIcon(0, style()->standardIcon(QStyle::SP_DriveCDIcon));
  SetFiles(root, {}, {});
  FolderTree->setCurrentItem(root);
}

void TDataCDBurnerForm::SetScanning(bool AScanning)
{
  RefreshButton->setEnabled(!AScanning);
  EraseButton->setEnabled(!AScanning);
  UpdateStatus();
}

void TDataCDBurnerForm::RefreshDrives()
{
  if (Scanning())
    return;
  // The old drive has to be read before Refresh empties the device list. Its free space names the
  // new root: 700 MB stays below the limit of 1000 MB and gives "CD ", 4000 MB gives "DVD ", and
  // no selected drive gives "CD ".
  const TDeviceStruct *previous = SelectedDevice();
  const bool dvd = previous && previous->free_size > 1000LL * 1024 * 1024;
  FIsWritable = false;
  FFreeSize = 0;
  NewRoot(dvd);
  FDrives->Refresh(Text(19), Text(20));
}

void TDataCDBurnerForm::ScanEnded()
{
  SetScanning(false);
  // The chooser has already selected drive 0 when this runs, so only a higher index needs a
  // change, and the upper bound covers a drive that is no longer found. The exchange resets
  // FReselect to -1, so a later search does not jump to the same drive again.
  if (const int index = std::exchange(FReselect, -1); index > 0 && index < DriveBox->count())
    DriveBox->setCurrentIndex(index);
  // The exchange empties the list, so the files from the constructor are added once and not after
  // each search.
  if (!FCachedFileList.isEmpty()) {
    FolderTree->setCurrentItem(Root());
    AddFilesToSelectedFolder(std::exchange(FCachedFileList, {}));
  }
  UpdateStatus();
}

void TDataCDBurnerForm::SelectDrive(int AIndex)
{
  if (Scanning() || AIndex < 0 || AIndex >= Devices().size())
    return;
  // free_size is in bytes while FFreeSize is in KB: 737,280,000 bytes give 720,000 KB and 360,000
  // blocks of 2,048 bytes.
  const TDeviceStruct &device = Devices()[AIndex];
  FIsWritable = device.isWritable;
  LBsAvailable = device.free_size / 2048;
  FFreeSize = device.free_size / 1024;
  qInfo().noquote() << QStringLiteral("DataCDSpeeds: ") + FDrives->Speeds().join(QLatin1Char(' '));
  UpdateStatus();
}

int TDataCDBurnerForm::FolderCount() const
{
  int folders = -1; // the root is no folder of the disc
  if (Root())
    Walk(Root(), [&folders](const QTreeWidgetItem *) { ++folders; });
  return std::max(0, folders);
}

int TDataCDBurnerForm::FileCount() const
{
  int files = 0;
  if (Root())
    Walk(Root(), [&files](const QTreeWidgetItem *AItem) { files += int(Paths(AItem).size()); });
  return files;
}

// Adds up the sizes noted when the files were added; a file that changes on disk later does not
// change the total.
std::int64_t TDataCDBurnerForm::TotalBytes() const
{
  std::int64_t bytes = 0;
  if (Root())
    Walk(Root(), [&bytes](const QTreeWidgetItem *AItem) {
      for (std::int64_t size : Sizes(AItem))
        bytes += size;
    });
  return bytes;
}

bool TDataCDBurnerForm::CanBurn() const
{
  // The test for FFreeSize above 0 matters for an empty compilation, where 0 <= 0 would otherwise
  // let a drive without free space through.
  return !Scanning() && FIsWritable && FFreeSize > 0 && TotalBytes() / 1024 <= FFreeSize;
}

// Recomputes every figure and button state from the tree, the drive values and the two busy
// states, keeping nothing between calls. Whatever changes one of these therefore has to call it
// afterwards, directly or through ShowFolder or SelectDrive.
void TDataCDBurnerForm::UpdateStatus()
{
  const std::int64_t totalKB = TotalBytes() / 1024;
  const int folders = FolderCount();
  const int files = FileCount();
  // No free space outside a search, as before the first one: a single red text takes the place of
  // all figures.
  if (FFreeSize == 0 && !Scanning()) {
    FoldersLabel->setText(Text(23));
    SetRedBold(FoldersLabel, true);
    for (QWidget *figure : {static_cast<QWidget *>(FilesLabel), static_cast<QWidget *>(SizeLabel),
                            static_cast<QWidget *>(FreeLabel), static_cast<QWidget *>(SizeBar)})
      figure->hide();
  } else {
    SetRedBold(FoldersLabel, false);
    FoldersLabel->setText(folders == 0 ? Text(21) : QStringLiteral("Folders: %1").arg(folders));
    FilesLabel->setText(files == 0 ? Text(22) : QStringLiteral("Files: %1").arg(files));
    SizeLabel->setText(FillTemplate(QStringLiteral("%d Mb"), {QString::number(totalKB / 1024)}));
    // QProgressBar counts in int, hence the INT_MAX cap. While a search runs with FFreeSize at 0,
    // the range is 0 to 0, which Qt shows as a busy bar.
    SizeBar->setRange(0, int(std::min<std::int64_t>(FFreeSize, INT_MAX)));
    // setValue ignores values outside the range, so the total is cut to the maximum. With 720,000
    // KB free and 800,000 KB compiled the bar is full, and the label below gets the figures 781
    // and 703 and turns red.
    SizeBar->setValue(int(std::min<std::int64_t>(totalKB, SizeBar->maximum())));
    FreeLabel->setText(FillTemplate(Text(10), {QString::number(totalKB / 1024), QString::number(FFreeSize / 1024)}));
    SetRedBold(FreeLabel, FFreeSize < totalKB);
    for (QWidget *figure : {static_cast<QWidget *>(FilesLabel), static_cast<QWidget *>(SizeLabel),
                            static_cast<QWidget *>(FreeLabel), static_cast<QWidget *>(SizeBar)})
      figure->show();
  }
  const bool open = CanBurn();
  BurnButton->setEnabled(open && !FBurning);
  // Adding stops once the compilation is too big, but renaming and removing do not depend on its
  // size, so the user can get back below the limit.
  const bool editable = !Scanning() && FIsWritable && totalKB <= FFreeSize;
  NewFolderButton->setEnabled(editable);
  AddFilesButton->setEnabled(editable);
  AddPlaylistButton->setEnabled(!Scanning());
  RenameButton->setEnabled(!Scanning() && FolderTree->currentItem());
  RemoveButton->setEnabled(!Scanning() && ((FolderTree->currentItem() && FolderTree->currentItem() != Root()) ||
                                          !FilesView->selectedItems().isEmpty()));
}

// Refills FilesView from the lists of the current folder. The rows carry the full path and the raw
// size as data, since RemoveSelected rebuilds the lists from the rows that are left.
void TDataCDBurnerForm::ShowFolder()
{
  FilesView->clear();
  const QTreeWidgetItem *folder = FolderTree->currentItem();
  if (!folder) {
    UpdateStatus();
    return;
  }
  const QStringList paths = Paths(folder);
  const QList<std::int64_t> sizes = Sizes(folder);
  for (int i = 0; i < paths.size(); ++i) {
    auto *row = new QTreeWidgetItem(FilesView);
    row->setText(0, QFileInfo(paths[i]).fileName());
    row->setData(0, Qt::UserRole, paths[i]);
    row->setText(1, TQWJClassHelper::FixSize(sizes.value(i), 2));
    row->setData(1, FileSizeRole, qlonglong(sizes.value(i)));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  UpdateStatus();
}

QTreeWidgetItem *TDataCDBurnerForm::AddFolderItem(QTreeWidgetItem *AParent, const QString &AName)
{
  auto *item = new QTreeWidgetItem(AParent);
  // The new item is already among AParent's children here, still with an empty text, so it does
  // not clash with its own name.
  item->setText(0, UniqueChildName(AParent, AName));
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  SetFiles(item, {}, {});
  return item;
}

// A name already taken gets a number from AddFolderItem rather than a refusal, unlike in
// RenameFolder. The selection stays on the parent, so several new folders in a row become
// siblings.
bool TDataCDBurnerForm::NewFolder(const QString &AName)
{
  const QString name = AName.trimmed();
  if (name.isEmpty())
    return false;
  QTreeWidgetItem *parent = SelectedFolder();
  AddFolderItem(parent, name);
  parent->setExpanded(true);
  UpdateStatus();
  return true;
}

bool TDataCDBurnerForm::RenameFolder(const QString &AName)
{
  QTreeWidgetItem *folder = FolderTree->currentItem();
  if (!folder)
    return false;
  const QString name = AName.trimmed();
  if (name.isEmpty()) {
    MessageDlg(Text(16), mtError, QMessageBox::Ok);
    return false;
  }
  // The folder itself is among the children compared, so its present name is refused too, even in
  // different case. The root has no parent and no siblings and is compared with its own text
  // alone.
  if (QTreeWidgetItem *parent = folder->parent()) {
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0) {
        MessageDlg(Text(17), mtError, QMessageBox::Ok);
        return false;
      }
  } else if (folder->text(0).compare(name, Qt::CaseInsensitive) == 0) {
    MessageDlg(Text(17), mtError, QMessageBox::Ok);
    return false;
  }
  folder->setText(0, name);
  return true;
}

void TDataCDBurnerForm::AskNewFolder()
{
  bool ok = false;
  const QString name = QInputDialog::getText(this, Text(14), Text(15), QLineEdit::Normal, QString(), &ok);
  if (ok)
    NewFolder(name);
}

void TDataCDBurnerForm::AskRename()
{
  QTreeWidgetItem *folder = FolderTree->currentItem();
  if (!folder)
    return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, Text(14), Text(15), QLineEdit::Normal, folder->text(0), &ok);
  if (ok)
    RenameFolder(name);
}

void TDataCDBurnerForm::RemoveSelected()
{
  if (FilesView->hasFocus() && !FilesView->selectedItems().isEmpty()) {
    if (MessageDlg(Text(11), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
      return;
    // Deleting a row item also takes it out of FilesView, so the rows left over are the folder's
    // new content in unchanged order.
    qDeleteAll(FilesView->selectedItems());
    QStringList paths;
    QList<std::int64_t> sizes;
    for (int i = 0; i < FilesView->topLevelItemCount(); ++i) {
      paths << FilesView->topLevelItem(i)->data(0, Qt::UserRole).toString();
      sizes << FilesView->topLevelItem(i)->data(1, FileSizeRole).toLongLong();
    }
    SetFiles(SelectedFolder(), paths, sizes);
    UpdateStatus();
    return;
  }
  QTreeWidgetItem *folder = FolderTree->currentItem();
  if (!folder || folder == Root())
    return;
  if (MessageDlg(Text(12), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  // The item's destructor deletes its subfolders together with their lists; the files on disk are
  // not touched.
  delete folder;
  ShowFolder();
}

void TDataCDBurnerForm::AddFilesToSelectedFolder(const QStringList &AFiles)
{
  QTreeWidgetItem *folder = SelectedFolder();
  if (!folder || AFiles.isEmpty())
    return;
  QStringList paths = Paths(folder);
  QList<std::int64_t> sizes = Sizes(folder);
  for (const QString &file : AFiles) {
    const QFileInfo info(file);
    if (!info.isFile())
      continue;
    bool listed = false;
    // Compares with the growing list, so a file named twice within AFiles is caught as well. Full
    // paths count, not names: "/a/x.mp3" and "/A/X.mp3" are one entry, "/a/x.mp3" and "/b/x.mp3"
    // are two.
    for (const QString &path : std::as_const(paths))
      listed = listed || path.compare(file, Qt::CaseInsensitive) == 0;
    if (listed)
      continue;
    paths << file;
    sizes << info.size();
  }
  SetFiles(folder, paths, sizes);
  ShowFolder();
}

void TDataCDBurnerForm::AddFolderFromDisk(const QString &APath)
{
  QTreeWidgetItem *parent = SelectedFolder();
  if (!parent)
    return;
  // A std::function because the lambda has to call itself. Each level collects into its own lists
  // and stores them once, after its subfolders are done.
  std::function<void(QTreeWidgetItem *, const QString &)> fill = [&](QTreeWidgetItem *AItem, const QString &AFolder) {
    const QDir dir(AFolder);
    QStringList paths;
    QList<std::int64_t> sizes;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
      // The listing asks for hidden entries, so names with a leading dot are dropped here, folders
      // along with all they contain.
      if (entry.fileName().startsWith(QLatin1Char('.')))
        continue;
      if (entry.isDir()) {
        fill(AddFolderItem(AItem, entry.fileName()), entry.filePath());
      } else if (entry.isFile()) {
        // The file keeps its name as it is: names differing only in case are different files here.
        paths << entry.filePath();
        sizes << entry.size();
      }
    }
    SetFiles(AItem, paths, sizes);
  };
  QTreeWidgetItem *folder = AddFolderItem(parent, QDir(APath).dirName());
  fill(folder, APath);
  parent->setExpanded(true);
  folder->setExpanded(true);
  FolderTree->setCurrentItem(folder);
  ShowFolder();
}

// Copies the tree into m_Doc, at each level the subfolders first and then the files. Folder names
// come from the tree, where they may have been renamed, while file names come from the paths.
// Sizes are read from disk again, so the document has those of the moment of burning.
void TDataCDBurnerForm::BuildImageDoc()
{
  m_Doc.Create();
  m_Doc._GetRoot()->Text = Root()->text(0);
  std::function<void(const QTreeWidgetItem *, TImageNode *)> walk = [&](const QTreeWidgetItem *AItem,
                                                                          TImageNode *ANode) {
    for (int i = 0; i < AItem->childCount(); ++i)
      walk(AItem->child(i), m_Doc.AddFolder(ANode, AItem->child(i)->text(0)));
    for (const QString &path : Paths(AItem))
      m_Doc.AddFile(ANode, path, QFileInfo(path).fileName(), QFileInfo(path).size());
  };
  walk(Root(), m_Doc._GetRoot());
  m_Doc._SetBootOptions(false);
}

void TDataCDBurnerForm::Burn()
{
  const int index = FDrives->SelectedIndex();
  if (!CanBurn() || index < 0)
    return;
  BuildImageDoc();
  TDeviceStruct &device = FDrives->Devices()[index];
  // device refers to the entry in the drive list, so these choices stay there. They are set before
  // SetDevice below, which gives the dialog a copy.
  device.curTestWrite = TestModeCheckBox->isEnabled() && TestModeCheckBox->isChecked();
  device.selected_speed_index = SpeedBox->currentIndex();
  device.curWriteMode = TAO;
  device.allowNextSession = false;
  device.curVerify = false;
  // Emptied first, so that a text found at the end stems from this burn.
  Glo()->Session()->SetBurnErrorString(QString());
  FBurning = true;
  UpdateStatus();
  auto *progress = new TDataBurningProgressForm(this, FSource);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setWindowModality(Qt::WindowModal);
  // The dialog keeps just the pointer, and open() returns while the burn goes on, so the document
  // is a member and not a local of Burn.
  progress->SetDoc(&m_Doc);
  progress->SetDevice(device);
  // FBurning drops before the closing SelectDrive, whose UpdateStatus would otherwise leave the
  // Burn button disabled. The error text has to be read before it is cleared.
  connect(progress, &QDialog::finished, this, [this, index](int AResult) {
    FBurning = false;
    const QString error = Glo()->Session()->BurnErrorString();
    // A burn that did not end well is a failure even when it left no text.
    const bool done = AResult == QDialog::Accepted;
    const QString message = done ? Text(24) : Text(25) + QStringLiteral(": \n") + error;
    Glo()->Session()->SetBurnErrorString(QString());
    if (OnBurnEnded)
      OnBurnEnded(done, message);
    MessageDlg(message, done ? mtInformation : mtError, QMessageBox::Ok);
    SelectDrive(index);
  });
  progress->open();
}

} // namespace tavrin
