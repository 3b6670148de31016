/*
 * Connects the tag action commands of the menus and the file browser to background runs over
 * files. InstallActionScriptCommands binds a handler to each command once; a handler checks that
 * the command may run, gathers the files and ends in RunActionScriptFile or RunTagRemoval, which
 * both pass a job to StartDirectRun. Scripts travel by file name through ActionTemplate of the
 * action module: a handler sets it first and ExecActionScript then reads it. The file browser's
 * tool window requests bring their own files and skip that step. Jobs capture what they need by
 * value, since they run on a worker.
 */
#include "tagtools/actions/ui/ActionScriptCommands.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/RegTavrinDatabaseSettings.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "viewkit/tagging/TagFieldCommand.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "tagtools/actions/ActionScriptRun.h"
#include "tagtools/actions/TagDeleteManager.h"
#include "tagtools/actions/ZQActionManager.h"
#include "tagtools/actions/ui/TagAdjustForm.h"
#include "tagtools/bpm/BPMTools.h"
#include "shell/commands/ToolWindows.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/views/ViewContext.h"
#include "shell/views/ViewNames.h"
#include "viewkit/selection/SelectionManager.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QPointer>

namespace tavrin {

namespace {

const TTavrinTranslationEngine &ScriptCommandTexts() { return TTavrinTranslationEngine::GetInstance(); }

// The files of a request that exist; the user learns of the missing ones (65, or 66 when none is left).
QStringList ExistingScriptFiles(const QStringList &AFiles)
{
  // Folders fail isFile and are dropped like absent files. An empty request gives no message,
  // because 0 < 0 is false; of 5 names with 3 found, text 65 appears and the 3 are returned.
  QStringList existing;
  for (const QString &f : AFiles)
    if (QFileInfo(f).isFile())
      existing << f;
  if (existing.size() < AFiles.size())
    MessageDlg(TTavrinTranslationEngine::GetInstance().MiscString(existing.isEmpty() ? 66 : 65), mtInformation,
               QMessageBox::Ok);
  return existing;
}

// The selected files that exist, of the file browser while it is shown, else of the library list; false when the
// command must not run (nothing usable, a running job holds a file, the user said No to writing pending jobs
// first). The user learns of missing files.
bool SelectedScriptFiles(QStringList &AFiles)
{
  // The browser branch replaces AFiles while the library branch appends to it, so callers pass an
  // empty list.
  if (TTavrinSession::GetInstance()->MusicExplorerView() == mevFileBrowser) {
    AFiles = ExistingScriptFiles(ViewContext(BrowserViewNames::FBFileList).SelectedFilenames());
    return !AFiles.isEmpty();
  }
  // The callback collects the files during the check, and the emptiness test comes after it. When
  // CheckMissingFiles returns false the command stops, even if names were already collected.
  return TSelectionManager::GetInstance().CheckMissingFiles(false, false, [&AFiles](const QString &AFile, int32_t) {
    AFiles << AFile;
    return true;
  }) && !AFiles.isEmpty();
}

// ExecActionScriptAction: the script named in ActionTemplate over the selection.
void ExecActionScript(TActionDataModule &AActions, const TLibraryModules &AModules)
{
  if (!AActions.CommandAllowed(false))
    return;
  // The selection is read after CommandAllowed has agreed, so a refused command shows no message
  // about absent files.
  QStringList files;
  if (!SelectedScriptFiles(files))
    return;
  RunActionScriptFile(AActions.ActionTemplate, files, AModules);
}

// A built-in script written to "~acm.xml" in the temporary folder and run like a saved one.
void RunBuiltInActionScript(TActionDataModule &AActions, const QString &AResource, const TLibraryModules &AModules)
{
  if (!AActions.CommandAllowed(false))
    return;
  // The name is fixed and Truncate empties the file, so each built-in command replaces the script
  // of the one before. That does not disturb a run already started, which holds the script's bytes
  // and not its file.
  const QString file = Glo()->GetTempPath() + QStringLiteral("~acm.xml");
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(BuiltInActionScript(AResource)) < 0) {
    MessageDlg(FillTemplate(ScriptCommandTexts().ActionManagerStrings(17), {file, out.errorString()}), mtError,
               QMessageBox::Ok);
    return;
  }
  // The file must be closed before the run reads it back by name; until then part of the text may
  // still sit in the write buffer.
  out.close();
  // ExecActionScript takes the script from ActionTemplate, so this must be set before the call.
  // The value stays afterwards, and ExecActionScriptAction would run the same file again.
  AActions.ActionTemplate = file;
  ExecActionScript(AActions, AModules);
}

// Pairs a command with the built-in script it runs.
struct TBuiltInScriptCommand
{
  // A pointer to member, so that the table can be constant and exist without a module; it is
  // resolved against the actual module when the handlers are installed.
  QAction *TActionDataModule::*Action;
  const char *Resource;
};

// Each resource must be a name BuiltInActionScript knows, as an unknown one yields an empty text.
// A new swap or copy command needs just a row here, since the install loop covers the whole table.
const TBuiltInScriptCommand kBuiltInScriptCommands[] = {
  {&TActionDataModule::CopyID3v1ToID3v2Action, "COPY1TO2"},
  {&TActionDataModule::CopyID3v2ToID3v1Action, "COPY2TO1"},
  {&TActionDataModule::SwitchCommentRemixAction, "S_COMMENT_REMIX"},
  {&TActionDataModule::SwitchCommentTitleAction, "S_COMMENT_TITLE"},
  {&TActionDataModule::SwitchRecYearRelYearAction, "S_RECY_RELY"},
  {&TActionDataModule::SwitchAlbumAlbumsubtitleAction, "S_ALBUM_ALBUMSUBTITLE"},
  {&TActionDataModule::SwitchArtistAlbumAction, "S_ARTIST_ALBUM"},
  {&TActionDataModule::SwitchArtistTitleAction, "S_ARTIST_TITLE"},
  {&TActionDataModule::SwitchTitleAlbumAction, "S_TITLE_ALBUM"},
  {&TActionDataModule::SwitchTitleRemixAction, "S_TITLE_REMIX"},
  {&TActionDataModule::SwitchTitleSubtitleAction, "S_TITLE_SUBTITLE"},
};

// Pairs a command with the tag kind it removes.
struct TTagRemovalCommand
{
  QAction *TActionDataModule::*Action;
  bool TTagDeleteKinds::*Kind;  // nullptr: all kinds
};

// A null Kind stands for every kind, so the handler must test it before using it on a
// TTagDeleteKinds.
const TTagRemovalCommand kTagRemovalCommands[] = {
  {&TActionDataModule::actDeleteID31, &TTagDeleteKinds::ID31},
  {&TActionDataModule::actDeleteID32, &TTagDeleteKinds::ID32},
  {&TActionDataModule::actDeleteL3, &TTagDeleteKinds::L3},
  {&TActionDataModule::actDeleteOgg, &TTagDeleteKinds::Ogg},
  {&TActionDataModule::actDeleteAPE2, &TTagDeleteKinds::Ape2},
  {&TActionDataModule::actDeleteWMA, &TTagDeleteKinds::WMA},
  {&TActionDataModule::actDeleteWAVETags, &TTagDeleteKinds::Wav},
  {&TActionDataModule::actDeleteAllTags, nullptr},
};

// The window a run's progress belongs to: the main window. The window that started the run may be on its way out
// (Action Manager closes before its script runs), and the progress window would go with it.
QWidget *ScriptRunOwner() { return Glo()->Owner() ? Glo()->Owner() : QApplication::activeWindow(); }

} // namespace

bool RunActionScriptFile(const QString &AScript, const QStringList &AFiles, const TLibraryModules &AModules)
{
  // The script is read in full before the run starts. The job carries the bytes, so the file may
  // be overwritten or deleted while the worker is busy.
  QFile file(AScript);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageDlg(FillTemplate(ScriptCommandTexts().ActionManagerStrings(16), {AScript}), mtWarning, QMessageBox::Ok);
    return false;
  }
  const QByteArray script = file.readAll();
  // With no files nothing is started, yet the result is true, because false is kept for a script
  // that could not be read.
  if (AFiles.isEmpty())
    return true;
  // The settings are collected here, before the job is handed over, so a run keeps the values it
  // started with even if the user changes them meanwhile.
  TTagAdjustOptions options;
  options.AutoSetSort = TTagUpdateOptions::FromSession().AutoSetSort;
  options.AcoustIDKey = TRegTavrinDatabaseSettings().AcoustIDKey();
  // The limit comes before the narrowing cast: a setting of 300 becomes 255, where the bare cast
  // would wrap it to 44.
  options.MinBPM = uint8_t(std::min<quint32>(Glo()->Reg()->PREFS_MinBPM(), 255));
  options.DetectBPM = &DetectFileTempo;
  TAlbumDetailUpdateDataModule *albums = AModules.Albums;
  StartDirectRun(
      [script, AFiles, options, albums](const TTagUpdateContext &AContext) {
        return RunActionScript(script, AFiles, options, AContext, albums);
      },
      int(AFiles.size()), AModules.Management, {}, ScriptRunOwner());
  return true;
}

void RunTagRemoval(const QStringList &AFiles, const TTagDeleteKinds &AKinds, const TLibraryModules &AModules)
{
  if (AFiles.isEmpty())
    return;
  TAlbumDetailUpdateDataModule *albums = AModules.Albums;
  StartDirectRun(
      [AFiles, AKinds, albums](const TTagUpdateContext &AContext) {
        TTagUpdateResult result;
        // Files are handled one per call, each with a fresh error list, so a failure is charged to
        // the file that caused it and the others still get their turn. Of several errors for one
        // file, the first message is reported.
        for (const QString &file : AFiles) {
          QList<TTagSaveError> errors;
          TTagDeleteManager::DeleteTags({file}, AKinds, errors);
          result.Files.append({file, errors.isEmpty() ? TTagFileOutcome::Written : TTagFileOutcome::Failed,
                               errors.isEmpty() ? QString() : errors.first().ExceptionMessage});
        }
        // Every row follows its file, changed or not.
        UpdateRowsFromFiles(AFiles, AContext, albums);
        return result;
      },
      int(AFiles.size()), AModules.Management, {}, ScriptRunOwner());
}

void BuildActionMenu(QMenu &AMenu, QAction *AEditAction, const TLibraryModules &AModules)
{
  // The actions list is a copy, so entries can be taken out of the menu while it is walked. Items
  // made by an earlier fill are known by their ActionScriptItem property and deleted; the edit
  // action belongs to the caller and is just removed, to be put back in front.
  for (QAction *a : AMenu.actions())
    if (a->property("ActionScriptItem").toBool() || a == AEditAction) {
      AMenu.removeAction(a);
      if (a != AEditAction)
        a->deleteLater();
    }
  TActionManager &saved = TActionManager::GetInstance();
  // Read on every fill, so scripts saved or deleted since the last one are reflected.
  saved.ReadTemplates();
  // The first entry that is not ours. Inserting each new item before this same action keeps them
  // in the order they are added; in an otherwise empty menu it is null and insertAction appends.
  QAction *first = AMenu.actions().value(0);
  const auto add = [&AMenu, first](QAction *AAction) { AMenu.insertAction(first, AAction); };
  if (AEditAction)
    add(AEditAction);
  auto *separator = new QAction(&AMenu);
  separator->setSeparator(true);
  separator->setProperty("ActionScriptItem", true);
  add(separator);
  for (int i = 0; i < saved.ActionCount(); ++i) {
    // File and caption are copied for the handler; an index into the collection would go stale
    // when ReadTemplates rebuilds it.
    const QString file = saved.GetAction(i).Filename();
    const QString caption = saved.GetAction(i).Description();
    // The menu shows an ampersand as it was written.
    auto *item = new QAction(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")), &AMenu);
    item->setProperty("ActionScriptItem", true);
    item->setToolTip(file);
    item->setStatusTip(file);
    QObject::connect(item, &QAction::triggered, item, [file, caption, AModules] {
      TActionDataModule *actions = TActionDataModule::Instance();
      if (!actions || !actions->CommandAllowed(false))
        return;
      // This check and the question come before ActionTemplate is set, so a refused or declined
      // entry leaves the current script name alone.
      if (TTavrinSession::GetInstance()->AddingFiles()) {
        MessageDlg(ScriptCommandTexts().ActionDMString(4), mtInformation, QMessageBox::Ok);
        return;
      }
      if (!DSAConfirm(FillTemplate(ScriptCommandTexts().ActionManagerStrings(29), {caption}),
                      QStringLiteral("ExecActionManagerFromMenu")))
        return;
      actions->ActionTemplate = file;
      ExecActionScript(*actions, AModules);
    });
    add(item);
  }
}

void InstallActionScriptCommands(TActionDataModule &AActions, TLibraryModules AModules)
{
  // The handlers hold a guarded pointer that turns null when the module is destroyed, and each
  // tests it before use. The registrations for tool windows and the browser menu are not tied to
  // the module, so a plain reference could dangle there.
  const QPointer<TActionDataModule> actions(&AActions);
  AActions.SetHandler(AActions.AdjustTagsAction, [actions, AModules] {
    if (!actions || !actions->CommandAllowed(false))
      return;
    TTagAdjustForm::AdjustTags(QApplication::activeWindow(), [actions, AModules](bool ARun, const QString &AScript) {
      // The pointer is tested again because the module may have gone while the form was open. The
      // notification below is sent whether the user ran the script or cancelled.
      if (ARun && actions) {
        actions->ActionTemplate = AScript;
        ExecActionScript(*actions, AModules);
      }
      BrowserEventManager().CastNotification(dvgActionManagerExecuted, -1);
    });
  });
  AActions.SetHandler(AActions.ExecActionScriptAction, [actions, AModules] {
    if (actions)
      ExecActionScript(*actions, AModules);
  });
  // Resource and kind are copied into the handlers of both loops, so these do not refer to the
  // loop variable after it is gone.
  for (const TBuiltInScriptCommand &c : kBuiltInScriptCommands)
    AActions.SetHandler(AActions.*c.Action, [actions, AModules, resource = QString::fromLatin1(c.Resource)] {
      if (actions)
        RunBuiltInActionScript(*actions, resource, AModules);
    });
  for (const TTagRemovalCommand &c : kTagRemovalCommands)
    AActions.SetHandler(AActions.*c.Action, [actions, AModules, kind = c.Kind] {
      if (!actions || !actions->CommandAllowed(false))
        return;
      QStringList files;
      if (!SelectedScriptFiles(files))
        return;
      TTagDeleteKinds kinds;
      if (kind)
        kinds.*kind = true;
      else
        kinds = TTagDeleteKinds::All();
      RunTagRemoval(files, kinds, AModules);
    });
  // The file browser's own "Remove Tags" and "Run Action Script..." hand over its files.
  RegisterToolWindow(QStringLiteral("RemoveTags"), [AModules](const TToolWindowRequest &ARequest) {
    // Translates the mode names of the file browser's request to the flag each one sets.
    static const QHash<QString, bool TTagDeleteKinds::*> kKinds = {
        {QStringLiteral("ID3v1"), &TTagDeleteKinds::ID31}, {QStringLiteral("ID3v2"), &TTagDeleteKinds::ID32},
        {QStringLiteral("Lyrics3v2"), &TTagDeleteKinds::L3}, {QStringLiteral("Vorbis"), &TTagDeleteKinds::Ogg},
        {QStringLiteral("WMA"), &TTagDeleteKinds::WMA},      {QStringLiteral("APEv2"), &TTagDeleteKinds::Ape2},
        {QStringLiteral("WAVE"), &TTagDeleteKinds::Wav}};
    TTagDeleteKinds kinds;
    if (ARequest.Mode == QLatin1String("All"))
      kinds = TTagDeleteKinds::All();
    else if (const auto kind = kKinds.value(ARequest.Mode))
      kinds.*kind = true;
    else
      return false;
    const QStringList files = ExistingScriptFiles(ARequest.Files);
    RunTagRemoval(files, kinds, AModules);
    return !files.isEmpty();
  });
  RegisterToolWindow(QStringLiteral("ActionScript"), [AModules](const TToolWindowRequest &ARequest) {
    // Copied because the form's callback can run after the request is gone. Whether the files
    // exist is checked when the user presses Run, not when the form opens, so files deleted in
    // between are noticed.
    const QStringList files = ARequest.Files;
    TTagAdjustForm::AdjustTags(ARequest.Owner ? ARequest.Owner->window() : QApplication::activeWindow(),
                               [files, AModules](bool ARun, const QString &AScript) {
                                 if (ARun)
                                   RunActionScriptFile(AScript, ExistingScriptFiles(files), AModules);
                                 BrowserEventManager().CastNotification(dvgActionManagerExecuted, -1);
                               });
    return true;
  });
  // The filler can be called again and again on the same menu, since BuildActionMenu first takes
  // out what it put in before.
  SetBrowserMenuFiller(QStringLiteral("ActionManagerSpTBXSubmenuItem"), [actions, AModules](QMenu &AMenu) {
    if (actions)
      BuildActionMenu(AMenu, actions->AdjustTagsAction, AModules);
  });
}

} // namespace tavrin
