/*
 * Runs the spreadsheet tag editor as a modal command and binds the window's service callbacks to
 * the library database, the content cache, the settings and the player actions. A registered tool
 * window and an action handler each gather a file list, and both end in the same invoke function,
 * which builds the services, opens the window, waits for it and refreshes the views after a good
 * save. The play callback and the opened hook are shared state kept in function-local statics. The
 * play callback is copied each time services are built, so installation has to come before the
 * first window if Play is to work.
 */
#include "tageditor/spreadsheet/SpreadsheetTaggerCommand.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseCommandHelper.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "platform/shell/Shell.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "shell/commands/ToolWindows.h"
#include "shell/options/SettingsForm.h"
#include "tageditor/dialogs/TagSaveErrorForm.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include <set>

namespace tavrin {

namespace {

// The options page of the tag editor.
constexpr int kSpreadsheetSettingsPage = 12;

// The static is created on the first call, so the setter works however early it runs. The
// reference lets the setter replace the stored function in place; an empty one means no hook.
std::function<void(TFileListTaggerForm &)> &SpreadsheetOpenedHook()
{
  static std::function<void(TFileListTaggerForm &)> hook;
  return hook;
}

void SpreadsheetLog(const QString &ALine)
{
  AddToLog(ALine, elInfo);
}

// The album all the tracks belong to, read in batches of bound ids.
int SpreadsheetCommonAlbumID(const QList<int> &AIDs)
{
  // Collects across all batches, so album 5 in the first batch and album 8 in the second still
  // count as two albums.
  std::set<int> albums;
  TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
  // 1200 ids are read as 500, 500 and 200, which bounds the number of bound parameters per
  // statement. The same marks and values serve both queries of a batch.
  for (qsizetype start = 0; start < AIDs.size(); start += 500) {
    const QList<int> part = AIDs.mid(start, 500);
    QStringList marks;
    QVariantList values;
    for (int id : part) {
      marks << QStringLiteral("?");
      values << id;
    }
    // A track without a row answers no album: the tracks are then no one album.
    const QVariant rows = con->Scalar(
        QStringLiteral("SELECT COUNT(*) FROM tblDetail WHERE detail_id IN (%1)").arg(marks.join(u',')), values);
    // IN matches a row once however often its id is listed, so the count is compared with the
    // distinct ids. For ids 7, 7, 9 with both rows present, COUNT gives 2 and the set holds 2;
    // comparing with the list's 3 would wrongly answer -1.
    std::set<int> distinct(part.begin(), part.end());
    if (rows.toInt() != int(distinct.size()))
      return -1;
    con->ReadRows(QStringLiteral("SELECT DISTINCT album_id FROM tblDetail WHERE detail_id IN (%1)").arg(marks.join(u',')),
                  values, [&albums](const TAdoRow &ARow) {
                    // A null album is kept as 0 instead of being dropped: tracks with null and
                    // album 5 give {0, 5} and so no common album.
                    albums.insert(ARow.IsNull(0) ? 0 : ARow.Value(0).toInt());
                    return true;
                  });
    if (albums.size() > 1)
      return -1;
  }
  // An empty id list leaves the set empty and answers -1, and the size test guards the
  // dereference. A lone 0, when no track has an album, also answers -1.
  return albums.size() == 1 && *albums.begin() > 0 ? *albums.begin() : -1;
}

std::function<void(const QString &)> &SpreadsheetPlayFile()
{
  static std::function<void(const QString &)> play;
  return play;
}

// Called for each window, so the settings are read afresh every time. The database callbacks each
// lease their own connection when called, so none is held here while the window is open. Fields
// not assigned, such as CacheFolder and LookupTimeoutMs, keep the struct's defaults.
TFileListTaggerServices SpreadsheetServices(const TLibraryModules &AModules)
{
  TFileListTaggerServices services;
  LibraryGridServices(AModules, services.Load, services.Save);
  services.CommonAlbumID = SpreadsheetCommonAlbumID;
  services.AcoustIDKey = TRegTavrinDatabaseSettings().AcoustIDKey();
  services.MusicBrainzAddress = TRegTavrinDatabaseSettings().MusicBrainzAddress();
  services.StorePUIDs = [](const TToolFileList &ACaches, const std::vector<TAlbumPUIDItem> &AFound) {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    // Files without a library row carry no positive DetailID and are skipped here, but their
    // caches in ACaches can still go to the tag writer below.
    for (const TAlbumPUIDItem &item : AFound)
      if (item.DetailID > 0)
        con->Execute(QStringLiteral("UPDATE tblDetail SET PUID = ?, PUIDChecked = 1 WHERE Detail_ID = ?"),
                     {item.PUID, item.DetailID});
    // In offline mode the PUIDs reach only the database; the tag writer is not started.
    if (!TTavrinSession::GetInstance()->OfflineMode() && ACaches.Count() > 0)
      TTagWriterQueue::Instance().Start(ACaches);
  };
  services.AlbumPicture = [](int AAlbumID) {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    return con->Scalar(QStringLiteral("SELECT AlbumPicturePath FROM tblAlbums WHERE album_id = ?"), {AAlbumID}).toString();
  };
  services.AlbumReview = [](int AAlbumID) {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    return con->Scalar(QStringLiteral("SELECT AlbumReview FROM tblAlbumReview WHERE Album_ID = ?"), {AAlbumID}).toString();
  };
  services.StoreAlbumReview = [](int AAlbumID, const QString &AReview) {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    TTavrinDataModule::UpdateAlbumReview(*con, AAlbumID, AReview, true);
  };
  // The album is found by its id alone, so title and artist are ignored. Removing clears both
  // picture columns, while setting a file changes only the path.
  services.SetAlbumPicture = [](int AAlbumID, const QString &, const QString &, const QString &AFile) {
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection();
    if (AFile.isEmpty())
      con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicture = NULL, AlbumPicturePath = '' WHERE Album_ID = ?"),
                   {AAlbumID});
    else
      con->Execute(QStringLiteral("UPDATE tblAlbums SET AlbumPicturePath = ? WHERE Album_ID = ?"), {AFile, AAlbumID});
  };
  services.CachedValues = [](const QString &AKey) {
    QStringList values;
    TContentCacheManager::GetInstance().GetStrings(AKey, values);
    return values;
  };
  services.AddCachedValue = [](const QString &AKey, const QString &AValue) {
    TContentCacheManager::GetInstance().AddCacheItem(AKey, AValue);
  };
  services.Confirm = [](const QString &AText, const QString &AIdent) { return DSAConfirm(AText, AIdent); };
  services.Inform = [](const QString &AText, const QString &AIdent) {
    if (AIdent.isEmpty())
      MessageDlg(AText, mtInformation, QMessageBox::Ok);
    else
      DSAInform(AText, mtWarning, AIdent);
  };
  services.ShowOptions = [](QWidget *AOwner, std::function<void(bool)> ADone) {
    TSettingsForm::ShowSettings(kSpreadsheetSettingsPage, [ADone](int AResult) {
      // Cancel sends no notification, but ADone is called either way so that the window learns the
      // outcome.
      if (AResult == QDialog::Accepted)
        ApplicationEventManager().CastNotification(heSettingsChanged, QVariant(-1));
      ADone(AResult == QDialog::Accepted);
    }, AOwner);
  };
  services.Explore = [](const QString &AFolder) { TShell::ExploreFolder(AFolder); };
  // Copies the function as it is now; a later installation does not reach a window already open.
  services.Play = SpreadsheetPlayFile();
  services.Pause = MainActionTrigger("PauseAction");
  services.Stop = MainActionTrigger("StopAction");
  services.Rewind = MainActionTrigger("RewindAction");
  services.Forward = MainActionTrigger("ForwardAction");
  return services;
}

} // namespace

void SetSpreadsheetTaggerOpened(std::function<void(TFileListTaggerForm &)> AOpened)
{
  SpreadsheetOpenedHook() = std::move(AOpened);
}

// Blocks until the window closes. True means the save ran without an overall error; single files
// that could not be written are listed to the user and still leave the answer true.
bool InvokeTagEditorSpreadSheetMode(const TToolFileList &AFiles, QWidget *AOwner, bool ARefreshSummary,
                                    bool ARefreshMIB, const TLibraryModules &AModules)
{
  if (AFiles.Count() == 0)
    return false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Taken before the window opens and takes the focus. The widget may be destroyed before the end,
  // in which case the QPointer turns null and the focus is left alone.
  QPointer<QWidget> focus = QApplication::focusWidget();
  SpreadsheetLog(QStringLiteral("TEsm: 1"));
  SpreadsheetLog(QStringLiteral("TEsm: 2"));
  // Paired with the reset after the try block; a return added in between would leave the session
  // marked as active.
  session->SetToolActive(true);
  SpreadsheetLog(QStringLiteral("TEsm: 3"));
  bool saved = false;
  try {
    TFileListTaggerForm form(AOwner, SpreadsheetServices(AModules));
    for (int i = 0; i < AFiles.Count(); ++i)
      form.AddFileCallback(AFiles.GetFilename(i), AFiles.GetDatabaseID(i));
    SpreadsheetLog(QStringLiteral("TEsm: 4"));
    SpreadsheetLog(QStringLiteral("TEsm: 5"));
    // The busy cursor ends with the initialisation, however it ends.
    struct TBusyCursor
    {
      TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
      ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    };
    // Declared outside the inner block so that the busy cursor is gone before exec() starts;
    // otherwise it would stay over the window during editing.
    bool initialized = false;
    {
      TBusyCursor busy;
      initialized = form.Initialize();
    }
    if (initialized) {
      SpreadsheetLog(QStringLiteral("TEsm: 6"));
      // Must run before exec(), which blocks until the window closes. The rows may still be
      // loading at this point.
      if (SpreadsheetOpenedHook())
        SpreadsheetOpenedHook()(form);
      // Accepted alone is not enough, because the window also closes after a save that failed;
      // Error() tells the two apart.
      if (form.exec() == QDialog::Accepted && form.Error().isEmpty()) {
        Glo()->AddToTaggingLog(QStringLiteral("   ----------   "));
        Glo()->AddToTaggingLog(QStringLiteral("FileListTagEditor.ApplyChanges"));
        // The artist and genre tables were brought up to date by the save worker.
        Glo()->AddToTaggingLog(QStringLiteral("Glo.MMDM.UpdateArtistAndGenreTable"));
        RefreshViewsAfterTagging(ARefreshSummary, ARefreshMIB,
                                 [](const QString &AStep) { Glo()->AddToTaggingLog(AStep); });
        // The save worker wrote the files on disc (a held one is a pending job); missing ones had their rows.
        TTagSaveErrorForm::ShowSaveTagErrors(AOwner, form.FileErrors());
        saved = true;
      }
    }
  } catch (const std::exception &e) {
    // The window is gone with its scope; the user is told instead of the command failing silently.
    AddToLog(QStringLiteral("The spreadsheet tag editor stopped: ") + QString::fromUtf8(e.what()), elError);
    MessageDlg(QStringLiteral("The tag editor stopped: ") + QString::fromUtf8(e.what()), mtError, QMessageBox::Ok);
  }
  // Placed after the catch so that a caught exception also ends the active state and gives the
  // focus back.
  session->SetToolActive(false);
  if (focus)
    focus->setFocus();
  return saved;
}

// Both handlers outlive this call, so they hold their own copies of AModules.
void InstallSpreadsheetTaggerCommands(TActionDataModule &AActions, TLibraryModules AModules,
                                      std::function<void(const QString &AFile)> APlayFile)
{
  SpreadsheetPlayFile() = std::move(APlayFile);
  // The views that hand over their own files (the file browser's, which need not be in the library).
  RegisterToolWindow(QStringLiteral("SpreadsheetTagger"), [AModules](const TToolWindowRequest &ARequest) {
    TToolFileList files;
    ToolWindowFileList(ARequest, files);
    // The window is parented to the owner's top-level window, or to none without an owner. The
    // flags ask for the summary refresh but not the MIB one.
    return files.Count() > 0 && InvokeTagEditorSpreadSheetMode(files, ARequest.Owner ? ARequest.Owner->window() : nullptr,
                                                               true, false, AModules);
  });
  // The handler keeps a guarded pointer instead of the reference, so it does nothing once the
  // action module is destroyed.
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.FileListTaggerAction, [actions, AModules] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    // Asked before the selection is gathered: a view that takes the command deals with it itself,
    // and going on would open a second editor.
    if (ToolCommandTakenByView(QStringLiteral("FileListTaggerAction")))
      return;
    TToolFileList files;
    if (GatherSelectionForEditing(files))
      InvokeTagEditorSpreadSheetMode(files, QApplication::activeWindow(), true, false, AModules);
  });
}

} // namespace tavrin
