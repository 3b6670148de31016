#include "ui/forms/BrowseForFolderForm.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

namespace tavrin {

namespace {
// The shell's four library folders by parsing name, and the desktop's user folder each stands for.
const struct
{
  const char *ParsingName;
  const char *Caption;
  QStandardPaths::StandardLocation Location;
} kVirtualFolders[] = {
    {"{7B0DB17D-9CD2-4A93-9733-46CC89022E7C}", "Documents", QStandardPaths::DocumentsLocation},
    {"{2112AB0A-C86A-4FFE-A368-0DE96E47012E}", "Music", QStandardPaths::MusicLocation},
    {"{A990AE9F-A03B-4E80-94BC-9912D7504104}", "Pictures", QStandardPaths::PicturesLocation},
    {"{491E922F-5643-4AF4-A7EB-4E7A138D8174}", "Videos", QStandardPaths::MoviesLocation},
};
constexpr int kParsingNameRole = Qt::UserRole + 1;
} // namespace

QStringList TBrowseForFolderForm::VirtualFolderNames()
{
  QStringList names;
  for (const auto &f : kVirtualFolders)
    names << QString::fromLatin1(f.ParsingName);
  return names;
}

QString TBrowseForFolderForm::VirtualFolderPath(const QString &AParsingName)
{
  for (const auto &f : kVirtualFolders)
    if (AParsingName.compare(QLatin1String(f.ParsingName), Qt::CaseInsensitive) == 0)
      return QStandardPaths::writableLocation(f.Location);
  return QString();
}

TBrowseForFolderForm::TBrowseForFolderForm(QWidget *owner) : TUIBaseForm(owner, QStringLiteral("BrowseForFolderForm"))
{
  setWindowTitle(QStringLiteral("Browse For Folder"));
  auto *layout = new QHBoxLayout(EmbedPanel());

  FPlaces = new QListWidget(EmbedPanel());
  FPlaces->setObjectName(QStringLiteral("PlacesList"));
  FPlaces->setMaximumWidth(140);
  // The desktop's folder icon, else the style's where no icon theme is installed.
  const QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
  for (const auto &f : kVirtualFolders) {
    auto *item = new QListWidgetItem(folderIcon, QString::fromLatin1(f.Caption));
    item->setData(kParsingNameRole, QString::fromLatin1(f.ParsingName));
    FPlaces->addItem(item);
  }
  layout->addWidget(FPlaces);

  FModel = new QFileSystemModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FModel->setReadOnly(false); // new folders are named in place
  FModel->setRootPath(QStringLiteral("/"));
  FVET = new QTreeView(EmbedPanel());
  FVET->setObjectName(QStringLiteral("VET"));
  FVET->setModel(FModel);
  FVET->setRootIndex(FModel->index(QStringLiteral("/")));
  for (int c = 1; c < FModel->columnCount(); ++c)
    FVET->hideColumn(c);
  FVET->setHeaderHidden(true);
  FVET->setSelectionMode(QAbstractItemView::SingleSelection);
  FVET->setEditTriggers(QAbstractItemView::EditKeyPressed);
  layout->addWidget(FVET, 1);

  FNewFolderButton = new QPushButton(QStringLiteral("New Folder"), this);
  FNewFolderButton->setObjectName(QStringLiteral("NewFolderButton"));
  FNewFolderButton->setAutoDefault(false);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  ButtonBar()->addWidget(FNewFolderButton);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  ButtonBar()->addWidget(FCancelButton);

  connect(FNewFolderButton, &QPushButton::clicked, this, [this] { NewFolder(); });
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FVET->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (FVET->currentIndex().isValid()) {
      FVirtualFolder.clear();
      const QSignalBlocker block(FPlaces);
      FPlaces->clearSelection();
    }
    SelectionChanged();
  });
  connect(FPlaces, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *AItem) { SelectVirtualFolder(AItem->data(kParsingNameRole).toString()); });
  connect(FPlaces, &QListWidget::itemActivated, this,
          [this](QListWidgetItem *AItem) { SelectVirtualFolder(AItem->data(kParsingNameRole).toString()); });
  setSizeGripEnabled(true);
  AfterConstruction();
  setWindowTitle(QStringLiteral("Browse For Folder"));
  ToolNameLabel()->setText(windowTitle());
}

void TBrowseForFolderForm::BrowseTo(const QString &APath)
{
  if (APath.isEmpty())
    return;
  const QModelIndex index = FModel->index(QDir::cleanPath(APath));
  if (!index.isValid())
    return;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
    FVET->expand(p);
  FVET->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  FVET->scrollTo(index);
}

void TBrowseForFolderForm::SelectVirtualFolder(const QString &AParsingName)
{
  // A virtual folder has no path of its own in the tree: the tree's selection goes, the name stays.
  {
    const QSignalBlocker block(FVET->selectionModel());
    FVET->selectionModel()->clear();
  }
  FVirtualFolder = AParsingName;
  for (int i = 0; i < FPlaces->count(); ++i)
    if (FPlaces->item(i)->data(kParsingNameRole).toString() == AParsingName) {
      const QSignalBlocker block(FPlaces);
      FPlaces->setCurrentRow(i);
    }
  SelectionChanged();
}

QString TBrowseForFolderForm::SelectedPath() const
{
  const QModelIndex current = FVET->currentIndex();
  if (current.isValid() && FVET->selectionModel()->isSelected(current))
    return FModel->filePath(current);
  return QString();
}

QString TBrowseForFolderForm::Result() const
{
  QString path = SelectedPath();
  if (path.isEmpty() && !FVirtualFolder.isEmpty())
    path = VirtualFolderPath(FVirtualFolder);
  return path.isEmpty() ? QString() : paths::WithTrailingSlash(path);
}

void TBrowseForFolderForm::SelectionChanged()
{
  HeaderInfoLabel()->setText(TTavrinTranslationEngine::GetInstance().MiscString(495) + QLatin1Char(' ') +
                             paths::WithoutTrailingSlash(Result()));
}

QString TBrowseForFolderForm::NewFolder()
{
  const QString parent = Result();
  if (parent.isEmpty())
    return QString();
  const QString base = QStringLiteral("New Folder");
  QString name = base;
  for (int n = 2; QFileInfo::exists(parent + name); ++n)
    name = QStringLiteral("%1 (%2)").arg(base).arg(n);
  const QModelIndex parentIndex = FModel->index(paths::WithoutTrailingSlash(parent));
  const QModelIndex made = FModel->mkdir(parentIndex, name);
  if (!made.isValid())
    return QString();
  FVET->expand(parentIndex);
  FVET->selectionModel()->setCurrentIndex(made, QItemSelectionModel::ClearAndSelect);
  FVET->edit(made);
  return FModel->filePath(made);
}

TBrowseForFolderForm *TBrowseForFolderForm::SelectFolder(QWidget *owner, const QString &AInitialPath, bool ANewFolder,
                                                         TDone ADone)
{
  Q_UNUSED(ANewFolder); // every caller asks for it: the button is always there
  auto *form = new TBrowseForFolderForm(owner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->BrowseTo(AInitialPath);
  connect(form, &QDialog::finished, form, [form, done = std::move(ADone)](int AResult) {
    const QString folder = AResult == QDialog::Accepted ? form->Result() : QString();
    if (done)
      done(!folder.isEmpty(), folder);
  });
  form->open();
  return form;
}

} // namespace tavrin
