// The picture commands that go through the files' tags: the front cover written into them, their attached
// pictures written out into a folder.
#include "tageditor/PictureTagCommands.h"
#include "tageditor/PictureDestDirForm.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/cache/TrackDataCache.h"
#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/views/ViewContext.h"
#include "tageditor/TagFieldCommand.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/SelectAlbumBaseForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace tavrin {

void ApplyFrontCoverToFiles(std::unique_ptr<TToolFileList> AList, const QString &APicture, QWidget *AOwner,
                            TManagementDataModule *AModule, std::function<void()> ADone)
{
  // Only the change type is fixed here; the checks and the run are those of ApplyPictureToFiles.
  ApplyPictureToFiles(std::move(AList), APicture, tctFrontPicture, AOwner, AModule, std::move(ADone));
}

void ApplyPictureToFiles(std::unique_ptr<TToolFileList> AList, const QString &APicture, TTagChangeType AType,
                         QWidget *AOwner, TManagementDataModule *AModule, std::function<void()> ADone)
{
  // With no files, or with a picture path that is not an existing file, nothing starts and ADone
  // is not called. A caller that waits for ADone has to rule out these cases beforehand, as
  // ApplyPictureBatches does.
  if (!AList || AList->Count() == 0 || !QFileInfo(APicture).isFile())
    return;
  auto *run = new TTagFieldCommand(std::move(AList), APicture, AType, TDatabaseConnection::ActiveConnectionParams(),
                                   AModule, AOwner);
  // Connected before Start so that the end cannot be missed. The views are told to refresh before
  // ADone is called, which may already start the next picture's run.
  QObject::connect(run, &TTagFieldCommand::Finished, run, [ADone] {
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
    if (ADone)
      ADone();
  });
  run->Start();
}

// Works through the batches by calling itself from the end of each run with the batches that are
// left. Take A with two files, B with none and C with one: A runs, its end passes on B and C, B is
// dropped and C runs, and the call with the empty list then reports ADone. AModule is kept as a
// plain pointer between the runs, so it must outlive the last one.
void ApplyPictureBatches(const QList<TActionDataModule::TPictureTagBatch> &ABatches, TTagChangeType AType,
                         QWidget *AOwner, TManagementDataModule *AModule, std::function<void()> ADone)
{
  // One batch after the other: each picture's run starts when the one before it has ended.
  QList<TActionDataModule::TPictureTagBatch> rest = ABatches;
  // ApplyPictureToFiles would return on such a batch without calling ADone, and the batches behind
  // it would never start.
  while (!rest.isEmpty() && (rest.front().Files.isEmpty() || !QFileInfo(rest.front().Picture).isFile()))
    rest.removeFirst();
  // Reached after the last run, and also at once when no batch was usable, so ADone is called in
  // both cases.
  if (rest.isEmpty()) {
    if (ADone)
      ADone();
    return;
  }
  const TActionDataModule::TPictureTagBatch batch = rest.takeFirst();
  auto list = std::make_unique<TToolFileList>();
  for (const auto &[file, id] : batch.Files)
    list->AddFile(file, id, false);
  // The window may be closed while a run is going on; the next run then gets a null owner instead
  // of a dangling pointer.
  const QPointer<QWidget> owner(AOwner);
  ApplyPictureToFiles(std::move(list), batch.Picture, AType, AOwner, AModule, [rest, AType, owner, AModule, ADone] {
    ApplyPictureBatches(rest, AType, owner, AModule, ADone);
  });
}

void ExtractAttachedPictures(const QStringList &AFiles, const QString &AFolder,
                             std::function<void(const QStringList &, const QStringList &)> ADone)
{
  // One pool thread handles the files in turn. The lists and the folder are captured by value
  // because the caller has returned by then.
  QThreadPool::globalInstance()->start([AFiles, AFolder, ADone] {
    QStringList written, failed;
    for (const QString &f : AFiles) {
      // A file of another kind ends up in neither list, so it does not count as failed.
      if (!(TQWJClassHelperBase::IsMPEGFile(f) || TQWJClassHelperBase::IsFLACFile(f) ||
            TQWJClassHelperBase::IsWMAFile(f) || TQWJClassHelperBase::IsM4AFile(f)))
        continue;
      // The try is inside the loop so that one bad file is logged and counted as failed while the
      // rest still get their turn. A standard exception also must not escape from a function run
      // by the thread pool.
      try {
        TQWJAudioFile audio;
        if (!audio.LoadFromFile(f)) {
          failed << f;
          continue;
        }
        written << audio.ExtractAllPictures(AFolder);
      } catch (const std::exception &e) {
        AddToLog(QStringLiteral("Extract Attached Pictures: %1: %2").arg(f, QString::fromUtf8(e.what())), elError);
        failed << f;
      }
    }
    // ADone may open message boxes, which belong to the main thread. The queued call to qApp takes
    // the results there, and the worker does not wait for it.
    QMetaObject::invokeMethod(
        qApp, [ADone, written, failed] {
          if (ADone)
            ADone(written, failed);
        },
        Qt::QueuedConnection);
  });
}

namespace {

void ChoosePictureFolder(std::function<void(const QString &)> AAnswer)
{
  TPictureDestDirForm::SelectDestination(QApplication::activeWindow(), std::move(AAnswer));
}

// The tracks of a list, every row in order (a row's children after it).
void CollectListTracks(const QAbstractItemModel &AModel, const QModelIndex &AParent, QList<TTrackPtr> &ATracks)
{
  for (int row = 0; row < AModel.rowCount(AParent); ++row) {
    const QModelIndex index = AModel.index(row, 0, AParent);
    // A row without a track adds nothing, but its children are still visited, so tracks below a
    // heading row are found.
    if (TTrackPtr track = TSelectionManager::GetInstance().GetNodeInfo(index))
      ATracks << track;
    CollectListTracks(AModel, index, ATracks);
  }
}

// The files a picture goes into: the selected albums' tracks of the thumbnails, the album details' selected
// tracks (or its album's), the cover flow's own selection, otherwise the library list's selection; without one
// the list's tracks are taken when the user agrees (or the settings say so). Files that are gone are left out.
// The view in the main pane answers through its context.
QList<QPair<QString, int>> SelectedToolFilesOfActiveList(bool AFailOnNoItems)
{
  // Set, even to an empty list, once a view has answered by ids. Thumbnails with nothing selected
  // therefore give no files, rather than falling back to the library list's selection below.
  std::optional<QList<int>> ids;
  switch (TTavrinSession::GetInstance()->TracklistViewMode()) {
  case tvmThumbnails: ids = ViewContext(BrowserViewNames::ThumbnailsFileList).SelectedTrackIDs(); break;
  case tvmAlbumDetails: ids = ViewContext(BrowserViewNames::AlbumDetailsFileList).EnqueueTrackIDs(); break;
  case tvmCoverflow:
    // Without an answer from the cover flow, ids stays unset and the library list's selection is
    // used.
    if (auto files = ViewContext(BrowserViewNames::CoverflowFileList).CommandFiles(AFailOnNoItems))
      return *files;
    break;
  default:
    break;
  }
  if (ids) {
    QList<QPair<QString, int>> files;
    // An id that the track cache does not know is skipped as well.
    for (const int id : *ids)
      if (const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(id))
        if (const QString file = TSelectionManager::FullPath(*track); QFileInfo(file).isFile())
          files.append({file, id});
    return files;
  }
  return TSelectionManager::GetInstance().SelectedCommandFiles(AFailOnNoItems);
}

} // namespace

// Fills files and albums in step, one entry per track, so the index that LoadAlbumPictureFromTags
// hands back finds the album of the file that gave the picture. The tracks must not be null.
void LoadAlbumPictureFromTrackList(TActionDataModule &AActions, const QList<TTrackPtr> &ATracks, TAlbumPicker APick,
                                   std::function<void(bool)> ADone)
{
  QStringList files;
  QList<int> albums;
  QString albumText;
  for (const TTrackPtr &track : ATracks) {
    const QString file = TSelectionManager::FullPath(*track);
    // The list of files is empty only in the first pass, so the text is the first track's album.
    if (files.isEmpty())
      albumText = track->Text(TKVXTrackText::Album);
    files << file;
    // Zero and negative ids become -1, the mark for unknown. Album ids 7, 0 and 12 give 7, -1 and
    // 12; a picture from the second file then goes on to the search by name.
    albums << (track->Album_ID > 0 ? track->Album_ID : -1);
  }
  AActions.LoadAlbumPictureFromTags(
      files,
      [albums, albumText, APick](int AIndex, std::function<void(int)> AAlbum) {
        // An index outside the list also gives -1 and takes the way by name.
        if (const int album = albums.value(AIndex, -1); album != -1) {
          AAlbum(album);
          return;
        }
        // Not known by id: the one album of the name, else the user picks one.
        if (const int album = TActionDataModule::AlbumIDByName(albumText); album != -1) {
          AAlbum(album);
          return;
        }
        // The picker may answer later, after this call has returned.
        APick(albumText, AAlbum);
      },
      true, std::move(ADone));
}

// The handlers can outlive this call, so they hold the actions through a QPointer and do nothing
// once those are gone. AModule is captured as a plain pointer and has to live as long as the
// handlers can run.
void InstallPictureTagCommands(TActionDataModule &AActions, TManagementDataModule *AModule,
                               TPictureFolderChooser AChooseFolder)
{
  const QPointer<TActionDataModule> actions(&AActions);
  if (!AChooseFolder)
    AChooseFolder = ChoosePictureFolder;

  AActions.SetSelectedToolFiles(&SelectedToolFilesOfActiveList);
  // The albums' and artists' pictures into the files, one picture after another.
  AActions.SetPictureTagWriter([AModule](TActionDataModule::TTagPicture AKind,
                                         const QList<TActionDataModule::TPictureTagBatch> &ABatches) {
    // Every kind other than Artist is written as a front cover.
    ApplyPictureBatches(ABatches, AKind == TActionDataModule::TTagPicture::Artist ? tctArtistPicture : tctFrontPicture,
                        QApplication::activeWindow(), AModule);
  });
  // The front cover named by FrontCoverFilename into the selected files.
  AActions.SetHandler(AActions.actApplyFrontCover, [actions, AModule] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    auto list = std::make_unique<TToolFileList>();
    // An empty selection needs no check of its own, since ApplyPictureToFiles returns on an empty
    // list.
    for (const auto &[file, id] : SelectedToolFilesOfActiveList(true))
      list->AddFile(file, id, false);
    ApplyFrontCoverToFiles(std::move(list), actions->FrontCoverFilename, QApplication::activeWindow(), AModule);
  });

  // "Load Album Picture from Tags": the first track of the active list whose tags hold a front picture.
  AActions.SetHandler(AActions.LoadAlbumPictureFromTagsAction, [actions] {
    if (!actions || !actions->CommandAllowed(true))
      return;
    QAbstractItemView *tree = TSelectionManager::GetInstance().VirtualStringTree();
    if (!tree || !tree->model())
      return;
    QList<TTrackPtr> tracks;
    CollectListTracks(*tree->model(), QModelIndex(), tracks);
    LoadAlbumPictureFromTrackList(*actions, tracks, [](const QString &AAlbumText, std::function<void(int)> AAlbum) {
      // A cancelled dialog is turned into -1, the answer that TAlbumPicker defines for it.
      TSelectAlbumBaseForm::GetAlbumID(QApplication::activeWindow(), nullptr, true, false, AAlbumText,
                                       [AAlbum](bool AOk, int AAlbumID) { AAlbum(AOk ? AAlbumID : -1); });
    });
  });

  AActions.SetHandler(AActions.actExtractAttachedPictures, [actions, AChooseFolder] {
    if (!actions || !actions->CommandAllowed(true))
      return;
    QStringList files;
    TSelectionManager::GetInstance().GetSelectedFileList(files, true);
    if (files.isEmpty()) {
      MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(56), mtInformation, QMessageBox::Ok);
      return;
    }
    // The files are fixed before the chooser opens, so a selection changed in the meantime does
    // not alter what is extracted.
    AChooseFolder([files](const QString &AFolder) {
      // Empty means cancelled. The folder is tested again because the chooser can be supplied by
      // the caller and the folder may have vanished since it was picked.
      if (AFolder.isEmpty() || !QFileInfo(AFolder).isDir())
        return;
      ExtractAttachedPictures(files, AFolder, [](const QStringList &AWritten, const QStringList &AFailed) {
        // None of the files had a picture.
        if (AWritten.isEmpty() && AFailed.isEmpty())
          MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(56), mtInformation, QMessageBox::Ok);
        else if (!AFailed.isEmpty())
          MessageDlg(QStringLiteral("The pictures of these files could not be written:\r\n\r\n") +
                         AFailed.join(QStringLiteral("\r\n")),
                     mtWarning, QMessageBox::Ok);
      });
    });
  });
}

} // namespace tavrin
