/*
 * Collects playlist files in a list and, on OK, hands them to an importer that reports to the
 * progress window. Rows come from a file chooser or from a folder scan that runs in the background
 * and calls back into the dialog. FScan is the shared state: while it is set, OK is disabled and a
 * second scan is refused. The static entry point first checks for running jobs, then shows the
 * dialog, then starts the import with an importer kept alive by its own completion callback.
 */
#include "playlists/views/ImportPlaylistsDialog.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "playlists/nowplaying/NowPlayingFolderScan.h"
#include "playlists/views/DialogButtons.h"
#include "playlists/views/PlaylistImport.h"
#include "services/playlists/PlaylistIO.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"
#include "ui/look/ResourceDataModule.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

TImportPlaylistsForm::TImportPlaylistsForm(QWidget *AParent) : QDialog(AParent), FRows(new QStringListModel(this))
{
  setObjectName(QStringLiteral("ImportPlaylistsForm"));
  setWindowTitle(QStringLiteral("Import Playlists"));
  // Both choosers are function members, so the dialogs they open can be replaced without touching
  // AddFiles and AddFolders.
  FChooseFiles = [this] {
    return QFileDialog::getOpenFileNames(
        this, QStringLiteral("Select which playlists you would like to add"), QString(),
        QStringLiteral("All Playlists (*.m3u *.m3u8 *.pls);;M3U Playlists (*.m3u *.m3u8);;PLS Playlists (*.pls)"));
  };
  FChooseFolder = [this](const QString &AStart) {
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Add Folders"), AStart);
  };
  auto *layout = new QVBoxLayout(this);
  auto *header = new QLabel(
      QStringLiteral("Items in playlists that are not available in the Library will be added to the selected "
                     "Collection/Volume"),
      this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  header->setWordWrap(true);
  layout->addWidget(header);
  auto *toolbar = new QHBoxLayout;
  auto *addFiles = new QPushButton(QStringLiteral("Add &Files..."), this);
  addFiles->setObjectName(QStringLiteral("AddFilesButton"));
  auto *addFolders = new QPushButton(QStringLiteral("Add F&olders..."), this);
  addFolders->setObjectName(QStringLiteral("AddFoldersButton"));
  FRemove = new QPushButton(QStringLiteral("&Remove"), this);
  FRemove->setObjectName(QStringLiteral("RemoveButton"));
  // Without this, Enter could press one of these buttons, as push buttons in a QDialog are
  // auto-default.
  for (QPushButton *b : {addFiles, addFolders, FRemove}) {
    b->setAutoDefault(false);
    toolbar->addWidget(b);
  }
  toolbar->addStretch(1);
  layout->addLayout(toolbar);
  connect(addFiles, &QPushButton::clicked, this, [this] { AddFiles(); });
  connect(addFolders, &QPushButton::clicked, this, [this] { AddFolders(); });
  connect(FRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });

  FList = new QListView(this);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setAccessibleName(QStringLiteral("Playlist files"));
  FList->setUniformItemSizes(true);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setModel(FRows);
  layout->addWidget(FList, 1);
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateOKButton(); });
  FOK = AddOKCancelButtons(*this, *layout);
  resize(560, 400);
  UpdateOKButton();
}

TImportPlaylistsForm::~TImportPlaylistsForm()
{
  // The walk still running is stopped and waited for by its own destructor.
  delete FScan;
}

QStringList TImportPlaylistsForm::Files() const { return FRows->stringList(); }

// Appends in one insertion and then fills the new rows: with 3 rows present and 2 files, at is 3
// and rows 3 and 4 are set. Nothing is compared with the rows already there.
void TImportPlaylistsForm::AddRows(const QStringList &AFiles)
{
  if (AFiles.isEmpty())
    return;
  const int at = FRows->rowCount();
  FRows->insertRows(at, int(AFiles.size()));
  for (int i = 0; i < AFiles.size(); ++i)
    FRows->setData(FRows->index(at + i), AFiles.at(i));
  UpdateOKButton();
}

void TImportPlaylistsForm::AddFiles()
{
  AddRows(FChooseFiles ? FChooseFiles() : QStringList());
}

void TImportPlaylistsForm::AddFolders()
{
  // FScan holds a single scan, and starting another would lose the pointer to the first.
  if (FScan)
    return;
  TRegTavrin &reg = *Glo()->Reg();
  const QString folder = FChooseFolder ? FChooseFolder(reg.DBE_AliasWLastFilePath()) : QString();
  if (folder.isEmpty())
    return;
  reg.SetDBE_AliasWLastFilePath(folder);
  // FScan is set before UpdateOKButton and Start, so OK is already disabled when the scan begins
  // and the callback finds its scan in the member.
  FScan = new TNowPlayingFolderScan({folder}, PlaylistFileMasks());
  setCursor(Qt::BusyCursor);
  UpdateOKButton();
  // The member is cleared first, since UpdateOKButton reads it to decide on OK. One folder was
  // given, so its files are the first list. The scan is released with deleteLater because this
  // callback is called from it. The last UpdateOKButton is needed even so, as AddRows does nothing
  // for an empty result or is skipped after a cancel.
  FScan->Start({}, [this] {
    TNowPlayingFolderScan *scan = FScan;
    FScan = nullptr;
    unsetCursor();
    if (!scan->Cancelled() && !scan->Files().empty())
      AddRows(scan->Files().front());
    scan->deleteLater();
    UpdateOKButton();
  });
}

// Row numbers are copied first, because removing rows changes the selection being read. They are
// removed from the highest down: with rows 1 and 3 selected, 3 goes first and 1 keeps its number;
// the other way round, row 3 would by then be the former row 4.
void TImportPlaylistsForm::RemoveSelected()
{
  QList<int> rows;
  for (const QModelIndex &index : FList->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (const int row : rows)
    FRows->removeRows(row, 1);
  UpdateOKButton();
}

// OK depends on the scan alone, so an empty list can be accepted too. Remove follows the
// selection.
void TImportPlaylistsForm::UpdateOKButton()
{
  // The rows of a folder still being scanned are not there yet.
  FOK->setEnabled(FScan == nullptr);
  FRemove->setEnabled(FList->selectionModel()->hasSelection());
}

bool TImportPlaylistsForm::ImportPlaylists(TPLSDataModule &AModule, std::function<void()> ADone)
{
  // Asked before the dialog opens, so that no list is put together in vain.
  if (Glo()->CheckIfJobsAreRunning(false, true, true, false, true)) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(3), mtInformation, QMessageBox::Ok);
    return false;
  }
  TImportPlaylistsForm form;
  if (form.exec() != QDialog::Accepted)
    return false;
  // Copied out of the form, whose rows end with it.
  const QStringList files = form.Files();
  TNewProgressForm::ShowProgressDialog(int(files.size()), ptPLMImport, false);
  // The importer outlives this call while the add-files jobs run.
  auto importer = std::make_shared<TPlaylistImporter>(AModule);
  // The completion callback holds a copy of the shared pointer, so the importer does not end with
  // the local variable. True is returned after Import has been called; the end of the work is told
  // by ADone, which may be empty and runs after the progress window is closed.
  importer->Import(
      files, [](int, const QString &AFile) { TNewProgressForm::UpdateProgress(AFile); },
      [importer, ADone = std::move(ADone)](const QList<TPlaylistImportResult> &) {
        TNewProgressForm::DeleteProgress();
        if (ADone)
          ADone();
      });
  return true;
}

} // namespace tavrin
