/*
 * Turns menu commands and tool-window requests into runs of the tag editor, Filename to Tags and
 * the tag examiner. Either way the files first become a TToolFileList, taken from what a view
 * passes or from the current selection, and an empty list ends the run. The editor opens without
 * blocking, so whatever must follow it (refreshing the views, lowering the session's flags,
 * telling the opener) hangs on its finished signal. The tool-active flag on the shared session
 * goes up before the editor is built and has to come down on both ways out, a failed start and a
 * close.
 */
#include "tageditor/editor/TagEditorCommand.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "database/cache/ContentCache.h"
#include "foundation/Journal.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/NavigationSources.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tageditor/examiner/TagExaminerForm.h"
#include "tageditor/fn2t/FN2TCommand.h"
#include "tageditor/editor/TagEditorWizardDialog.h"
#include "viewkit/grid/DataEnterSave.h"
#include "tags/ToolFileList.h"
#include "viewkit/selection/SelectionManager.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

namespace tavrin {

namespace {

// A function-local static is built on first use, so the hook can be set or read at any time
// without depending on the order of static initialisation.
std::function<void(TTagEditorWizardDialog &)> &OpenedHook()
{
  static std::function<void(TTagEditorWizardDialog &)> hook;
  return hook;
}

} // namespace

void SetTagEditorOpened(std::function<void(TTagEditorWizardDialog &)> AOpened)
{
  OpenedHook() = std::move(AOpened);
}

void EnsureContentCacheContents()
{
  TContentCacheManager &cache = TContentCacheManager::GetInstance();
  if (cache.IsPopulated())
    return;
  cache.LoadFromFile(Glo()->GetContentManagerFile());
  // Set after the load whatever it yielded, so a file without entries is not read again. If the
  // load throws, the flag stays down and the next editor tries once more.
  cache.SetIsPopulated(true);
}

void RefreshViewsAfterTagging(bool ARefreshSummary, bool ARefreshMIB, const std::function<void(const QString &)> &ALog)
{
  TTavrinSession *session = TTavrinSession::GetInstance();
  session->SetOptimizedRefresh(true);
  // The guard also runs when a notification handler throws. It sets the flag to false rather than
  // to its earlier value.
  const auto off = qScopeGuard([session] { session->SetOptimizedRefresh(false); });
  const auto step = [&ALog](const char *AName) {
    if (ALog)
      ALog(QString::fromLatin1(AName));
  };
  step("Glo.UpdateSelection");
  BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1));
  if (ARefreshSummary) {
    step("dvgRefreshSummary");
    BrowserEventManager().CastNotification(dvgRefreshSummary, QVariant(-1));
  }
  if (ARefreshMIB) {
    step("mibRefresh");
    MIBEventManager().CastNotification(mibRefresh, QVariant(-1));
  }
}

bool InvokeTagEditor(const TToolFileList &AFiles, QWidget *AOwner, bool ARefreshSummary, bool ARefreshMIB,
                     const TLibraryModules &AModules, TToolWindowFinished AFinished)
{
  // Refused before any shared state changes. AFinished is not called here or after a failed
  // InitSteps: it reports the end of a window that did open.
  if (AFiles.Count() == 0)
    return false;
  StoreCoverflowAlbum();
  EnsureContentCacheContents();
  TTavrinSession *session = TTavrinSession::GetInstance();
  // Noted before the editor takes the focus. The widget may be destroyed while the editor is open;
  // the QPointer then reads null and no focus is given back.
  QPointer<QWidget> focus = QApplication::focusWidget();
  session->SetToolActive(true);
  TTagEditorWindowServices services;
  TManagementDataModule *module = AModules.Management;
  services.Page.Module = module;
  services.Page.CachedValues = [](const QString &AColumn) {
    QStringList values;
    TContentCacheManager::GetInstance().GetStrings(AColumn, values);
    return values;
  };
  services.Update.ConnectionParams = TDatabaseConnection::ActiveConnectionParams();
  services.Update.Module = module;
  services.Update.AlbumModule = AModules.Albums;
  // Window-modal without a nested loop: the steps after it run when it is closed.
  auto *editor = new TTagEditorWizardDialog(AOwner, services);
  for (int i = 0; i < AFiles.Count(); ++i)
    editor->AddFileCallback(AFiles.GetFilename(i), AFiles.GetDatabaseID(i));
  const auto leave = [session, focus] {
    session->SetToolActive(false);
    session->SetNoDesktopAlert(false);
    if (focus)
      focus->setFocus();
  };
  // Nothing is connected to finished yet, so the editor is deleted directly and the shared
  // clean-up has to be called by hand.
  if (!editor->InitSteps()) {
    delete editor;
    leave();
    return false;
  }
  // The order matters: the views refresh while the tool still counts as active, and AFinished
  // comes last, when the flags are down again. deleteLater only queues the deletion, so
  // HasProcessed can still be asked below it.
  QObject::connect(editor, &QDialog::finished, editor, [editor, leave, ARefreshSummary, ARefreshMIB, AFinished] {
    if (editor->HasProcessed())
      RefreshViewsAfterTagging(ARefreshSummary, ARefreshMIB);
    editor->deleteLater();
    leave();
    if (AFinished)
      AFinished(editor->HasProcessed(), TToolFileList());
  });
  editor->setWindowModality(Qt::WindowModal);
  if (OpenedHook())
    OpenedHook()(*editor);
  editor->open();
  return true;
}

void LibraryGridServices(const TLibraryModules &AModules, TDataEnterLoadServices &ALoad, TDataEnterSaveServices &ASave)
{
  TManagementDataModule *module = AModules.Management;
  ALoad.Module = module;
  ASave.ConnectionParams = TDatabaseConnection::ActiveConnectionParams();
  ASave.Module = module;
}

std::function<void()> MainActionTrigger(const char *AName)
{
  // The action is looked up when the function runs, not when it is made, so it may be created
  // before the action module exists. The name is copied, so AName need not outlive this call.
  return [name = QString::fromLatin1(AName)] {
    if (TActionDataModule *actions = TActionDataModule::Instance())
      if (auto *action = actions->findChild<QAction *>(name))
        action->trigger();
  };
}

bool GatherSelectionForEditing(TToolFileList &AFiles)
{
  // A file a job holds stops the command, one with pending tag jobs is asked about.
  return TSelectionManager::GetInstance().CheckMissingFiles(true, false, [&AFiles](const QString &AFile, int32_t AID) {
    AFiles.AddFile(AFile, AID, true);
    return true;
  });
}

void ToolWindowFileList(const TToolWindowRequest &ARequest, TToolFileList &AFiles)
{
  const QVariantList ids = ARequest.Argument.toList();
  // Files and ids are paired by position: with three files and two ids the third file gets -1, and
  // surplus ids are ignored.
  for (int i = 0; i < ARequest.Files.size(); ++i)
    AFiles.AddFile(ARequest.Files[i], i < ids.size() ? ids[i].toInt() : -1, true);
}

void InstallTagEditorCommands(TActionDataModule &AActions, TLibraryModules AModules)
{
  // The views that hand over their own files (the file browser's, which need not be in the library).
  // The editor stays open after its opener returned: it tells the view when it closes.
  RegisterModelessToolWindow(QStringLiteral("TagEditor"), [AModules](const TToolWindowRequest &ARequest) {
    TToolFileList files;
    ToolWindowFileList(ARequest, files);
    return files.Count() > 0 && InvokeTagEditor(files, ARequest.Owner ? ARequest.Owner->window() : nullptr, true,
                                                false, AModules, ARequest.Finished);
  });
  // Filename to Tags likewise stays open after its opener returned.
  RegisterModelessToolWindow(QStringLiteral("FileNameToTag"), [AModules](const TToolWindowRequest &ARequest) {
    TToolFileList files;
    ToolWindowFileList(ARequest, files);
    return files.Count() > 0 &&
           InvokeFileNameToTag(files, ARequest.Owner ? ARequest.Owner->window() : nullptr, AModules, ARequest.Finished);
  });
  // The examiner opens on the first two files it is given and returns at once.
  RegisterToolWindow(QStringLiteral("TagExaminer"), [](const TToolWindowRequest &ARequest) {
    // value() yields an empty string past the end of the list, so a request with one file or none
    // needs no test here.
    TTagExaminerForm::ShowTagExaminer(ARequest.Files.value(0), ARequest.Files.value(1),
                                      ARequest.Owner ? ARequest.Owner : QApplication::activeWindow());
    return false;
  });
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.FN2TAction, [actions, AModules] {
    // Permission is asked first, then a view with its own command may take over; only after that
    // is the selection gathered, since its check can put questions to the user.
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (ToolCommandTakenByView(QStringLiteral("FN2TAction")))
      return;
    TToolFileList files;
    if (GatherSelectionForEditing(files))
      InvokeFileNameToTag(files, QApplication::activeWindow(), AModules);
  });
  AActions.SetHandler(AActions.TagExaminerAction, [actions] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (ToolCommandTakenByView(QStringLiteral("TagExaminerAction")))
      return;
    TToolFileList files;
    TSelectionManager::GetInstance().GetSelectedFiles(files, true);
    if (files.Count() > 0)
      InvokeTagExaminer(files);
  });
  AActions.SetHandler(AActions.TagEditorAction, [actions, AModules] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    if (ToolCommandTakenByView(QStringLiteral("TagEditorAction")))
      return;
    TToolFileList files;
    if (GatherSelectionForEditing(files))
      InvokeTagEditor(files, QApplication::activeWindow(), true, false, AModules);
  });
}

} // namespace tavrin
