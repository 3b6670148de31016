/*
 * Runs a modal dialog in which a folder is picked in a tree, a name typed and a type chosen, and
 * joins the three into one path. The static entry point fills the form, executes it and copies the
 * choices back only on OK. The widgets themselves hold the state: the tree's current index is the
 * folder, and the path is put together again whenever it is asked for. Changes to the folder, the
 * name or the type lead to Validate, which switches OK and the overwrite warning. Because the file
 * system model reads folders in the background, bringing the selected one into view is repeated as
 * its parent folders arrive.
 */
#include "playlists/views/ExportPlaylistDialog.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "playlists/views/DialogButtons.h"
#include "playlists/views/PlaylistExport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

TExportPlaylistExForm::TExportPlaylistExForm(QWidget *AParent) : QDialog(AParent)
{
  setObjectName(QStringLiteral("ExportPlaylistExForm"));
  setWindowTitle(QStringLiteral("Export Playlist"));
  // A replaceable function, so that AddFolder can run without a modal prompt. A translation that
  // comes back empty gives way to the English text.
  FAskName = [this] {
    const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
    const QString caption = tm.AudioBrowserString(5);
    const QString prompt = tm.AudioBrowserString(6);
    return QInputDialog::getText(this, caption.isEmpty() ? QStringLiteral("New Folder") : caption,
                                 prompt.isEmpty() ? QStringLiteral("Folder name:") : prompt);
  };
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(QStringLiteral("Select destination folder, filename and playlist type"), this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  layout->addWidget(header);

  FModel = new QFileSystemModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // QFileSystemModel is read-only by default; with this off, a folder the user may write to can be
  // renamed in the tree.
  FModel->setReadOnly(false);
  FModel->setRootPath(QStringLiteral("/"));
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VirtualExplorerTree"));
  FTree->setAccessibleName(QStringLiteral("Destination Directory"));
  FTree->setModel(FModel);
  FTree->setRootIndex(FModel->index(QStringLiteral("/")));
  // Column 0 is the name; the columns after it (size, type, date) are hidden, whatever their
  // number.
  for (int c = 1; c < FModel->columnCount(); ++c)
    FTree->hideColumn(c);
  FTree->setHeaderHidden(true);
  FTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *jump = new QAction(QStringLiteral("Jump To Location Of First File"), FTree);
  jump->setObjectName(QStringLiteral("JumpToFirstFileItem"));
  FTree->addAction(jump);
  connect(jump, &QAction::triggered, this, [this] { JumpToFirstFile(); });
  auto *treeLabel = new QLabel(QStringLiteral("&Destination Directory:"), this);
  treeLabel->setBuddy(FTree);
  layout->addWidget(treeLabel);
  layout->addWidget(FTree, 1);
  // Has to come after setModel, which gives the view a new selection model; a connection to the
  // earlier one would no longer fire. Validate uses widgets that are created further down, which
  // works because the current folder is first set by SetPath at the end.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Validate(); });
  // The folders are read in the background: the selected one is brought into view once its folder is read.
  connect(FModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &APath) {
    // A folder on the way to it that is read later moves it.
    const QString selected = SelectedFolder();
    // After the model has sorted what it read.
    if (!selected.isEmpty() && (selected + QLatin1Char('/')).startsWith(APath))
      QTimer::singleShot(0, this, [this] { RevealCurrent(); });
  });

  auto *form = new QFormLayout;
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("FilenameEdit"));
  FType = new QComboBox(this);
  FType->setObjectName(QStringLiteral("TypeComboBox"));
  FType->addItems({QStringLiteral("M3U"), QStringLiteral("PLS"), QStringLiteral("M3U8")});
  auto *nameLabel = new QLabel(QStringLiteral("&Filename:"), this);
  nameLabel->setBuddy(FName);
  auto *typeLabel = new QLabel(QStringLiteral("&Type:"), this);
  typeLabel->setBuddy(FType);
  form->addRow(nameLabel, FName);
  form->addRow(typeLabel, FType);
  layout->addLayout(form);
  FRelative = new QCheckBox(QStringLiteral("Use &relative paths"), this);
  FRelative->setObjectName(QStringLiteral("RelativePathCheckbox"));
  FExtended = new QCheckBox(QStringLiteral("Include &extended information"), this);
  FExtended->setObjectName(QStringLiteral("ExtendedInfoCheckBox"));
  layout->addWidget(FRelative);
  layout->addWidget(FExtended);
  auto *info = new QHBoxLayout;
  FWarningImage = new QLabel(this);
  FWarningImage->setObjectName(QStringLiteral("WarningImage"));
  FWarningImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FInfo = new QLabel(QStringLiteral("A file with that name already exists. It will be overwritten if you press OK."), this);
  FInfo->setObjectName(QStringLiteral("InfoLabel"));
  FInfo->setWordWrap(true);
  info->addWidget(FWarningImage);
  info->addWidget(FInfo, 1);
  layout->addLayout(info);

  auto *row = new QHBoxLayout;
  auto *addFolder = new QPushButton(QStringLiteral("&Add Folder..."), this);
  addFolder->setObjectName(QStringLiteral("AddFolderButton"));
  // Push buttons in a QDialog are auto-default, so without this Enter could open the folder prompt
  // instead of accepting the dialog.
  addFolder->setAutoDefault(false);
  connect(addFolder, &QPushButton::clicked, this, [this] { AddFolder(); });
  row->addWidget(addFolder);
  row->addStretch(1);
  layout->addLayout(row);
  FOK = AddOKCancelButtons(*this, *layout);

  connect(FName, &QLineEdit::textChanged, this, [this] { Validate(); });
  // The type decides the extension, so a file that exists as M3U may not exist as PLS: the warning
  // has to be worked out again.
  connect(FType, &QComboBox::currentIndexChanged, this, [this] { Validate(); });
  connect(FRelative, &QCheckBox::toggled, this, [this] { Validate(); });
  connect(FExtended, &QCheckBox::toggled, this, [this] { Validate(); });
  resize(460, 560);
  // An empty path selects the home folder. This stays the last step, since it runs Validate, which
  // needs the name, the type, both warning labels and FOK.
  SetPath(QString());
}

// The constructor has already selected a folder, but before the layout gave the tree its height,
// so centring is done again. The zero timer lets the show event finish first.
void TExportPlaylistExForm::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  // Once the tree has its size.
  QTimer::singleShot(0, this, [this] { RevealCurrent(); });
}

// Walks from the parent of the current folder up to the root index and expands what it passes; the
// current folder itself is left as it is. It is safe to repeat, and is: after SetPath, after
// showing, and after a folder on the way has been read.
void TExportPlaylistExForm::RevealCurrent()
{
  const QModelIndex current = FTree->currentIndex();
  for (QModelIndex up = current.parent(); up.isValid() && up != FTree->rootIndex(); up = up.parent())
    FTree->expand(up);
  // Rows read into a folder already open are laid out anew.
  FTree->doItemsLayout();
  // Comes after the layout, from which the scroll position is computed. With no current folder the
  // index is invalid and the view does not move.
  FTree->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TExportPlaylistExForm::SetValues(const QString &AFirstFile, int AType, bool AExtended, bool ARelative)
{
  FFirstFile = AFirstFile;
  // Types count from 1 and combo rows from 0: type 2 selects row 1 (PLS), while 0 or 7 falls back
  // to row 0 (M3U).
  FType->setCurrentIndex(AType >= 1 && AType <= 3 ? AType - 1 : 0);
  FExtended->setChecked(AExtended);
  FRelative->setChecked(ARelative);
  // The setters above signal only when a value really changes, so the check is also made directly.
  Validate();
}

// The path is tested on disk, not in the model, so a file's path falls back to the home folder
// just like a missing one. A relative path is made absolute before the model is asked for its
// index.
void TExportPlaylistExForm::SetPath(const QString &AFolder)
{
  const QString folder = !AFolder.isEmpty() && QFileInfo(AFolder).isDir() ? QDir(AFolder).absolutePath() : QDir::homePath();
  const QModelIndex index = FModel->index(folder);
  FTree->setCurrentIndex(index);
  FTree->expand(index);
  RevealCurrent();
  Validate();
}

QString TExportPlaylistExForm::SelectedFolder() const
{
  const QModelIndex current = FTree->currentIndex();
  return current.isValid() ? FModel->filePath(current) : QString();
}

// Folder "/home/ann", name "Mix" and type 3 give "/home/ann/Mix.m3u8". The root already ends in
// "/", so the test keeps "//Mix.m3u8" from arising.
QString TExportPlaylistExForm::FullFilename() const
{
  QString folder = SelectedFolder();
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder + FName->text() + QLatin1Char('.') + PlaylistExport::Extension(Type());
}

// Relies on the order in which the constructor adds the types: rows 0, 1, 2 are types 1, 2, 3.
// Reordering the combo box would change the numbers handed to callers.
int TExportPlaylistExForm::Type() const { return FType->currentIndex() + 1; }

// The file is looked for only when folder and name are both given, so a half-filled form shows no
// warning. An existing file brings up the warning but leaves OK enabled.
void TExportPlaylistExForm::Validate()
{
  const QString folder = SelectedFolder();
  const bool ok = !folder.isEmpty() && QFileInfo(folder).isDir() && !FName->text().isEmpty();
  FOK->setEnabled(ok);
  const bool exists = ok && QFileInfo::exists(FullFilename());
  FInfo->setVisible(exists);
  FWarningImage->setVisible(exists);
}

// Goes through SetPath, so a first file whose folder is gone leads to the home folder. With no
// first file the selection stays.
void TExportPlaylistExForm::JumpToFirstFile()
{
  if (!FFirstFile.isEmpty())
    SetPath(QFileInfo(FFirstFile).absolutePath());
}

void TExportPlaylistExForm::AddFolder()
{
  const QString base = SelectedFolder();
  if (base.isEmpty())
    return;
  const QString name = FAskName ? FAskName() : QString();
  // One folder below the focused one: a name that would lead elsewhere is not made.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
    return;
  QDir dir(base);
  // QDir::mkdir also answers false when the folder already exists; the selection then stays where
  // it was.
  if (!dir.mkdir(name))
    return;
  SetPath(dir.filePath(name));
}

// The form lives on the stack and has no parent. An empty initial folder keeps the home folder
// chosen by the constructor.
void TExportPlaylistExForm::GetExportFilename(const QString &AFirstFile, const QString &AInitialFolder,
                                              QString &AFilename, bool &AExtended, bool &ARelative, int &AType,
                                              const QString &AName)
{
  // Cleared before the dialog opens, so that the early return on Cancel leaves the empty name
  // callers test for.
  AFilename.clear();
  TExportPlaylistExForm form;
  form.SetValues(AFirstFile, AType, AExtended, ARelative);
  form.FilenameEdit()->setText(AName);
  if (!AInitialFolder.isEmpty())
    form.SetPath(AInitialFolder);
  if (form.exec() != QDialog::Accepted)
    return;
  AType = form.Type();
  AExtended = form.ExtendedBox()->isChecked();
  ARelative = form.RelativeBox()->isChecked();
  AFilename = form.FullFilename();
}

} // namespace tavrin
