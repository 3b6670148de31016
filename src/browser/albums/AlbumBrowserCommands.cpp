// The album browser's commands that hand the album's files to other windows (the tag editor's spreadsheet, the
// picture download, the categories), save its picture into its folder, follow its files to another volume, and
// run the hover icons.

#include "browser/albums/AlbumBrowserViewFrame.h"
#include "browser/albums/AlbumItemDelegate.h"
#include "browser/albums/AlbumTreeModel.h"
#include "browser/albums/AlbumViewDataModule.h"
#include "browser/albums/DBAlbumItem.h"
#include "browser/explorer/CategoryCommands.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/pictures/PictureManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/ado/AdoRow.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QThreadPool>

namespace tavrin {

namespace {

// Gate that the menu commands here pass before doing any work. Without a command module instance
// nothing can refuse, so the command is allowed.
bool AlbumCommandAllowed()
{
  TActionDataModule *actions = TActionDataModule::Instance();
  return !actions || actions->CommandAllowed(false);
}

// One album's picture for its folder: the file to copy (the original) or the stored JPEG to write out first.
struct TFolderPicture
{
  // SavePicturesToFolder fills either Original or Stored, depending on the chosen type, and queues
  // no entry in which both are empty. The fields are plain values, so a worker can use them
  // without touching the list items or the data module.
  QString Artist, Album, Folder, Original;
  QByteArray Stored;
};

// Places the pictures into their albums' folders through the picture manager (any thread); the stored ones go
// through a JPEG of our own in the private temporary folder, removed afterwards.
void PlaceFolderPictures(const QList<TFolderPicture> &APictures, QStringList &APlaced, QStringList &AFailed)
{
  for (const TFolderPicture &picture : APictures) {
    QString source = picture.Original;
    // Declared inside the loop on purpose: no file exists until open(), and the destructor removes
    // it at the end of this turn, after the copy below has read it.
    QTemporaryFile stored(QDir(TempFolder()).filePath(QStringLiteral("folderpicture_XXXXXX.jpg")));
    if (!picture.Stored.isEmpty()) {
      // The copy reads the file by name, so the bytes have to leave the write buffer first, hence
      // the flush. A short write counts as a failure, as half a JPEG must not reach the album
      // folder.
      if (!stored.open() || stored.write(picture.Stored) != picture.Stored.size() || !stored.flush()) {
        AFailed << picture.Album;
        continue;
      }
      source = stored.fileName();
    }
    bool error = false;
    // A missing source or folder skips the copy and leaves the result empty, which the test below
    // counts as failed.
    const QString placed =
        source.isEmpty() || picture.Folder.isEmpty()
            ? QString()
            : TPictureManager::CopyPictureFromDND(source, picture.Artist, picture.Album, picture.Folder, true, error);
    // A returned path equal to the source means that no new file came out of it, so it is reported
    // as failed like an empty path or a raised error flag. Failures are listed by album title,
    // successes by file path.
    if (placed.isEmpty() || error || placed == source)
      AFailed << picture.Album;
    else
      APlaced << placed;
  }
}

} // namespace

// Collects the files of the command's albums and hands them to the spreadsheet window. Albums
// without files end the command before a window is asked for.
void TAlbumBrowserViewFrame::EditAlbumInformationAction()
{
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty() || !AlbumCommandAllowed())
    return;
  TToolFileList files;
  AlbumFiles(albums, files);
  if (files.Count() == 0)
    return;
  // The list is rebuilt only when the window call reports success; otherwise the view stays as it
  // is.
  if (OpenToolWindow(QStringLiteral("SpreadsheetTagger"), ToolWindowRequestFor(files, this),
                     Action(QStringLiteral("EditAlbumInformationAction"))->text())) {
    FDoRebuildList = true;
    RefreshAction();
  }
}

void TAlbumBrowserViewFrame::DownloadPictureAction()
{
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty() || !AlbumCommandAllowed())
    return;
  // The picture downloads come with their own subsystem, which registers the window; until then the command
  // says it is not available yet.
  TToolWindowRequest request;
  request.Mode = QStringLiteral("Albums");
  // One album travels as a plain integer, several as a list: {7} arrives as 7, {7, 9} as a list of
  // two. The window that takes the request has to accept both forms.
  request.Argument = albums.size() == 1 ? QVariant(albums.front()) : QVariant(QVariantList(albums.begin(), albums.end()));
  request.Owner = this;
  if (!OpenToolWindow(QStringLiteral("AlbumPictureDownload"), request,
                      Action(QStringLiteral("DownloadPictureAction"))->text()))
    return;
  // The loader is told to forget these albums before the refresh, so that the rebuilt view does
  // not start from what it held for them.
  for (const int album : albums)
    FLoader->Forget(album);
  FDoRebuildList = true;
  RefreshAction();
}

// Works on the single item from GetSelectedItem, while the other commands here take their albums
// from CommandAlbums.
void TAlbumBrowserViewFrame::CategoryAction(bool AAdd)
{
  const TDBAlbumItem *item = GetSelectedItem();
  if (!item || !AlbumCommandAllowed())
    return;
  TTavrinDataModule *data = nullptr;
  // FCategoryData, when set, takes precedence over the command module. If it returns null the
  // command ends; the module is not tried as a second source.
  if (FCategoryData)
    data = FCategoryData();
  else if (TActionDataModule *actions = TActionDataModule::Instance())
    data = actions->AddFiles().DataModule();
  if (!data)
    return;
  // The category commands take track ids, so the album is first expanded into the ids of its
  // tracks.
  const std::vector<int32_t> tracks = FDataModule->DetailIDsForAlbums({item->AlbumID});
  const QList<int> ids(tracks.begin(), tracks.end());
  if (AAdd)
    TCategoryCommands::AddToCategory(*data, this, ids);
  else
    TCategoryCommands::RemoveFromCategory(*data, this, -1, ids);
}

// ---- the album's picture into its folder

void TAlbumBrowserViewFrame::SavePicturesToFolderAction()
{
  // Does the checks and asks which picture to use; SavePicturesToFolder does the saving once the
  // choice is known.
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty() || !AlbumCommandAllowed())
    return;
  // Decided by check marks, not by the number of albums: one single checked album still asks for
  // confirmation and skips the picture test below.
  const bool several = FModel->AnyChecked();
  if (several && !ConfirmMultiAlbumOperation())
    return;
  // Stays true for checked albums, since no single file is looked at for them.
  // SavePicturesToFolder later passes over those that yield no picture.
  bool originalExists = true;
  if (!several) {
    const TDBAlbumItem *item = ListedItem(albums.front());
    if (!item)
      return;
    // The list does not read whether each album has a picture; the album's row says.
    if (item->IsPictureEmpty || FDataModule->AlbumPictureBytes(item->AlbumID).isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(342), mtInformation, QMessageBox::Ok);
      return;
    }
    // A recorded path whose file is gone counts as no original; without a command module the
    // fallback below then takes the thumbnail.
    originalExists = QFileInfo(item->OriginalPicture()).isFile();
  }
  // The album list is captured by value, so the answer applies to the albums the command started
  // with, even if the selection changes meanwhile. The guarded pointer covers a frame destroyed
  // before the answer, and aptUndefined saves nothing.
  const auto chosen = [self = QPointer<TAlbumBrowserViewFrame>(this), albums](int AChoice) {
    if (self && AChoice != TActionDataModule::aptUndefined)
      self->SavePicturesToFolder(albums, AChoice);
  };
  if (TActionDataModule *actions = TActionDataModule::Instance())
    actions->ChooseAlbumPictureType(originalExists, true, chosen);
  else
    chosen(originalExists ? TActionDataModule::aptOriginal : TActionDataModule::aptThumbnail);
}

// Reads everything it needs from the list and the database first, then gives the worker finished
// copies. Album ids that are no longer listed are skipped.
void TAlbumBrowserViewFrame::SavePicturesToFolder(const QList<int> &AAlbums, int AChoice)
{
  QList<TFolderPicture> pictures;
  QStringList failed;
  for (const int album : AAlbums) {
    const TDBAlbumItem *item = ListedItem(album);
    if (!item)
      continue;
    TFolderPicture picture{item->Artist, item->Album, FDataModule->GetPathToAlbum(album), QString(), QByteArray()};
    // Only aptOriginal uses the file on disk; every other choice falls back to the stored picture
    // bytes.
    if (AChoice == TActionDataModule::aptOriginal)
      picture.Original = item->OriginalPicture();
    else
      picture.Stored = FDataModule->AlbumPictureBytes(album);
    // Several albums: one whose original is gone, or that has no picture, is passed over.
    if (picture.Original.isEmpty() && picture.Stored.isEmpty()) {
      // A single album without a picture is reported, as the user would otherwise see nothing
      // happen. With two albums of which one has none, the other is saved and no warning appears
      // for the first.
      if (AAlbums.size() == 1)
        failed << item->Album;
      continue;
    }
    pictures << picture;
  }
  // The check marks go only after the items have been read, and AAlbums no longer depends on them.
  if (FModel->AnyChecked())
    SelectAlbums(asNone);
  // The copies on a worker: the main thread touches no disk.
  QThreadPool::globalInstance()->start([self = QPointer<TAlbumBrowserViewFrame>(this), pictures, failed] {
    // Shared pointers keep both lists alive after the worker function returns. The worker fills
    // them before it posts the result, so the two threads never use them at the same time.
    auto placed = std::make_shared<QStringList>();
    auto notPlaced = std::make_shared<QStringList>(failed);
    PlaceFolderPictures(pictures, *placed, *notPlaced);
    // Posted to the application object because the frame may be gone by now; message box and
    // signal belong on the main thread, where the guarded pointer is tested.
    QMetaObject::invokeMethod(
        qApp,
        [self, placed, notPlaced] {
          if (!self)
            return;
          if (!notPlaced->isEmpty())
            MessageDlg(QStringLiteral("The picture could not be saved to the album folder:\n") +
                           notPlaced->join(QLatin1Char('\n')),
                       mtWarning, QMessageBox::Ok);
          // Sent while the frame exists even if both lists are empty, so a listener can count on
          // it as the end of the operation.
          Q_EMIT self->PicturesSavedToFolder(*placed, *notPlaced);
        },
        Qt::QueuedConnection);
  });
}

// ---- the album's files on another volume

QString MovedAlbumOldRoot(const QString &AFirstFile, const QString &ANewRoot)
{
  // Finds which leading part of the old path the new volume replaces. For /mnt/a/Music/X/01.mp3
  // and the new root /mnt/b, it tries /, /mnt and then /mnt/a; the last gives
  // /mnt/b/Music/X/01.mp3, and if that file exists, /mnt/a is returned. An empty result means no
  // match.
  const QString folder = paths::FolderOf(AFirstFile);
  if (folder.isEmpty() || ANewRoot.isEmpty())
    return QString();
  // The leading folders from the root down to the file's own folder: the first that maps the file onto the new
  // volume keeps the most of its path, as a drive letter did.
  QString root = QStringLiteral("/");
  const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Starts with the bare root at 0 and includes parts.size(), the file's own folder: four folders
  // give up to five tries.
  for (int i = 0; i <= parts.size(); ++i) {
    if (i > 0)
      root = paths::Join(root, parts[i - 1]);
    const std::optional<QString> moved = paths::Rebase(AFirstFile, root, ANewRoot);
    // A root that maps the file onto itself is rejected, as it would find the file where it
    // already is and change nothing.
    if (moved && *moved != AFirstFile && QFileInfo(*moved).isFile())
      return root;
  }
  return QString();
}

void TAlbumBrowserViewFrame::ChangeDriveLetterAction()
{
  if (CommandAlbums().isEmpty() || !AlbumCommandAllowed())
    return;
  if (FModel->AnyChecked() && !ConfirmMultiAlbumOperation())
    return;
  // The albums are not carried along: ChangeDriveLetter asks CommandAlbums again, so the selection
  // at the time of the answer counts.
  TBrowseForFolderForm::SelectFolder(this, QString(), false,
                                     [self = QPointer<TAlbumBrowserViewFrame>(this)](bool AOk, const QString &AFolder) {
                                       if (self && AOk && !AFolder.isEmpty())
                                         self->ChangeDriveLetter(AFolder);
                                     });
}

void TAlbumBrowserViewFrame::ChangeDriveLetter(const QString &AChosenFolder)
{
  const QList<int> albums = CommandAlbums();
  if (albums.isEmpty() || AChosenFolder.isEmpty())
    return;
  // Taken before the check marks are cleared and in the order of albums, because the job pairs
  // names[i] with albums[i]. An unlisted album is named by its id.
  QStringList names;
  for (const int album : albums) {
    const TDBAlbumItem *item = ListedItem(album);
    names << (item ? item->Album : QString::number(album));
  }
  if (FModel->AnyChecked())
    SelectAlbums(asNone);
  auto notFound = std::make_shared<QStringList>();
  // The job gets copies of all it needs, including the mount point source, and uses no member of
  // the frame, which may be closed while it runs.
  RunOnConnection(
      [albums, names, AChosenFolder, mountPoints = FMountPoints, notFound](TAdoConnection &ACon) {
        // The volume the chosen folder lies on.
        const QString newRoot = mountPoints ? paths::MountPointOf(AChosenFolder, mountPoints())
                                            : paths::MountPointOf(AChosenFolder);
        for (int i = 0; i < albums.size(); ++i) {
          QStringList ids;
          QString first;
          ACon.ReadRows(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail WHERE album_id = ? "
                                       "ORDER BY detail_id"),
                        {albums[i]}, [&](const TAdoRow &ARow) {
                          ids << QString::number(ARow.Int64(0));
                          // Rows come by ascending detail_id, so this keeps the path of the lowest
                          // one. That file alone decides the old root, which is then applied to
                          // all ids of the album.
                          if (first.isEmpty())
                            first = paths::Join(ARow.Text(1), ARow.Text(2));
                          return true;
                        });
          // An album without rows has no first file and ends up among the not found, just like one
          // whose file is missing on the new volume.
          const QString oldRoot = first.isEmpty() ? QString() : MovedAlbumOldRoot(first, newRoot);
          if (oldRoot.isEmpty()) {
            *notFound << names[i];
            continue;
          }
          TTavrinDataModule::ChangeDriveLetterForItems(ACon, oldRoot, newRoot, ids.join(QLatin1Char(',')));
        }
      },
      [self = QPointer<TAlbumBrowserViewFrame>(this), notFound] {
        // Cast before the frame is tested: the paths in the database may have changed, and other
        // listeners need to hear of it even if this frame is gone.
        BrowserEventManager().CastNotification(albRefreshFileList, true);
        if (!self)
          return;
        if (!notFound->isEmpty())
          MessageDlg(QStringLiteral("The files of these albums were not found on the chosen volume; they were left as "
                                    "they were:\n") +
                         notFound->join(QLatin1Char('\n')),
                     mtInformation, QMessageBox::Ok);
        Q_EMIT self->DriveLetterChanged(*notFound);
      });
}

// ---- hover icons

void TAlbumBrowserViewFrame::RunHoverCommand(int ACommand)
{
  // The view's own commands first, then the command module's tools.
  static const char *const kNames[] = {nullptr,
                                       "PlayAlbumAction",
                                       "EnqueueNextAction",
                                       "EnqueueAlbumAction",
                                       "AddPictureAction",
                                       "ViewOriginalAction",
                                       "DownloadPictureAction",
                                       "EditAlbumInformationAction",
                                       "TagEditorAction",
                                       "actFRWizard",
                                       "FN2TAction",
                                       "actMPEGAnalyzer"};
  // Bounds the index into kNames. The order of the names must follow the ahc constants, so a new
  // command needs its entry at the matching place and, if it comes last, a new upper bound here.
  if (ACommand <= ahcUndefined || ACommand > ahcMPEGAnalyzer)
    return;
  const QString name = QLatin1String(kNames[ACommand]);
  // Triggering a disabled QAction does nothing, so the enabled states have to be current before
  // the trigger below.
  UpdateCommandStates();
  QAction *action = Action(name);
  if (!action)
    if (TActionDataModule *actions = TActionDataModule::Instance())
      action = actions->FindAction(name);
  if (action)
    action->trigger();
}

} // namespace tavrin
