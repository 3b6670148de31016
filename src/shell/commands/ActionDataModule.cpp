/*
 * Builds the program's QActions from one table and sends each trigger to its handler. The
 * constructor fills three parallel lists in table order (actions, groups, handlers), and Execute
 * finds the handler by the action's position in them. A handler comes from the constructor's own
 * map or later through SetHandler; an action that has a group but no handler answers with a "not
 * available" message. The handlers work mainly by casting events, opening windows or calling the
 * add and sync command objects, many of them after asking CommandAllowed, which holds commands
 * back in party mode.
 */
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/BugReportCommand.h"

#include "core/settings/RegTavrin.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "database/TavrinDataModule.h"
#include "database/cache/ContentCache.h"
#include "platform/shell/Shell.h"
#include "shell/commands/AddFilesCommands.h"
#include "shell/commands/SyncCommands.h"
#include "shell/commands/DeviceCopyJobs.h"
#include "shell/commands/NavigationCommands.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/commands/PartyModePasswordForm.h"
#include "shell/commands/ExternalApplicationCommands.h"
#include "shell/library/AddMusicWizardForm.h"
#include "shell/library/VolumePicker.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/AboutForm.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/UIBaseForm.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace tavrin {

namespace {

// Set from outside through SetInstance, not by the constructor. It is null until then and again
// after the registered module is destroyed, so users of Instance have to test it.
TActionDataModule *gInstance = nullptr;

// A new mail to the address: the address is the mail's recipient only (a "?" in it is part of the name, never the
// start of a subject or body); no address opens nothing.
void OpenSupportMail(const QString &AAddress)
{
  const QString address = AAddress.trimmed();
  if (address.isEmpty())
    return;
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  // DecodedMode takes the text literally and encodes what a URL needs: "a%20b" stays those five
  // characters instead of turning into "a b".
  mail.setPath(address, QUrl::DecodedMode);
  TShell::OpenUrl(mail);
}

std::unique_ptr<TBugReportCommand> &BugReportCommandSlot()
{
  // A local static is built at first use, so the slot is ready whatever the order in which the
  // program's globals are initialised.
  static std::unique_ptr<TBugReportCommand> slot = std::make_unique<TBugReportCommand>();
  return slot;
}

// Tooltips by action name. An action missing here gets an empty tooltip, and Qt then shows the
// action's own text in its place.
const QHash<QString, QString> &Hints()
{
  static const QHash<QString, QString> hints = {
      {QStringLiteral("AddFilesWizardAction"), QStringLiteral("Add files to your library")},
      {QStringLiteral("actAutoFitColumns"), QStringLiteral("Auto-fit columns")},
      {QStringLiteral("TagEditorAction"), QStringLiteral("Edit the tags of music tracks")},
      {QStringLiteral("FileListTaggerAction"), QStringLiteral("Edit the tags of music tracks")},
      {QStringLiteral("FileListTaggerMIBAction"), QStringLiteral("Edit the tags of music tracks")},
      {QStringLiteral("actAddToDefaultPlaylist"), QStringLiteral("Add the selected items to the default playlist")},
      {QStringLiteral("AddToNewPlaylistAction"), QStringLiteral("Add to new playlist")},
      {QStringLiteral("AddToNewPlaylistIPAction"), QStringLiteral("Add to new playlist")},
      {QStringLiteral("AddToNewPlaylistAPAction"), QStringLiteral("Add to new playlist")},
      {QStringLiteral("AddToNewPlaylistABAction"), QStringLiteral("Add to New Playlist...")},
      {QStringLiteral("AddToNewPlaylistCFAction"), QStringLiteral("Add to New Playlist...")},
      {QStringLiteral("actFRWizard"), QStringLiteral("Rename files and create folders")},
      {QStringLiteral("actMPEGAnalyzer"), QStringLiteral("Analyze the quality of you audio files and repair them")},
      {QStringLiteral("actCDBWizard"), QStringLiteral("Burn an Audio CD")},
      {QStringLiteral("actBackup"), QStringLiteral("Backup your Settings, Databases and Templates")},
      {QStringLiteral("actRestore"), QStringLiteral("Restore Settings, Databases and Templates")},
      {QStringLiteral("actNewSTE"), QStringLiteral("Edit subtrack information")},
      {QStringLiteral("actExportPlaylist"), QStringLiteral("Export Playlist")},
      {QStringLiteral("actAddAudioCD"), QStringLiteral("Add Audio CDs to your library")},
      {QStringLiteral("PreviousAction"), QStringLiteral("Previous")},
      {QStringLiteral("PlayAction"), QStringLiteral("Play")},
      {QStringLiteral("PauseAction"), QStringLiteral("Pause")},
      {QStringLiteral("StopAction"), QStringLiteral("Stop")},
      {QStringLiteral("NextAction"), QStringLiteral("Next")},
      {QStringLiteral("ForwardAction"), QStringLiteral("Forward")},
      {QStringLiteral("RewindAction"), QStringLiteral("Rewind")},
      {QStringLiteral("ReportABugAction"), QStringLiteral("Report a bug")},
      {QStringLiteral("WordReplacerAction"), QStringLiteral("Word Replacer/Capitalizer Settings...")},
      {QStringLiteral("EditActiveQueryAction"), QStringLiteral("Edit active query...")},
      {QStringLiteral("TagExaminerAction"), QStringLiteral("Examine Tags")},
      {QStringLiteral("ConfigureAutoEnqueueAction"), QStringLiteral("Configure Auto Enqueue")},
      {QStringLiteral("LoadQueryAction"), QStringLiteral("Load Database query")},
      {QStringLiteral("SendToDatabaseAction"), QStringLiteral("Add to library")},
      {QStringLiteral("TagExporterAction"), QStringLiteral("Export and import multiple tags")},
      {QStringLiteral("DeviceSyncAction"), QStringLiteral(" Synchronize music to an iPod, iPhone or other portable device")},
      {QStringLiteral("ExportPlaylistsAction"), QStringLiteral("Export Playlists")},
      {QStringLiteral("ExportSMPsAction"), QStringLiteral("Export Smart Playlists")},
      {QStringLiteral("RemapPathAction"), QStringLiteral("Remap Path")},
      {QStringLiteral("CDRipAction"), QStringLiteral("Rip Audio CD")},
      {QStringLiteral("AddMusicWizardAction"), QStringLiteral("Add music to library")},
      {QStringLiteral("DataCDAction"), QStringLiteral("Burn your Data Files on CD/CD-RW/DVD")},
      {QStringLiteral("BrowseFolderAction"), QStringLiteral("Explore Folder")},
      {QStringLiteral("RenameListviewFileAction"), QStringLiteral("Rename File")},
      {QStringLiteral("EjectIpodDeviceAction"), QStringLiteral("Eject iPod Device")},
  };
  return hints;
}

// Designed states: checked at start, hidden at start.
const QStringList kCheckedAtStart = {QStringLiteral("InternalPlayerAction"), QStringLiteral("ViewDetailsAction")};
const QStringList kHiddenAtStart = {QStringLiteral("SFVManagerAction"), QStringLiteral("TranscodeAction"),
                                    QStringLiteral("CDRipAction")};
// Qt flips the mark of a checkable action before its handler runs, so the handlers of these
// actions either set the mark again or work back from it. A name in kCheckedAtStart has to be
// listed here as well, or its mark does not count.
const QStringList kCheckable = {QStringLiteral("InternalPlayerAction"), QStringLiteral("ViewDetailsAction"),
                                QStringLiteral("ViewThumbnailsAction"), QStringLiteral("ViewAlbumDetailsAction"),
                                QStringLiteral("ViewCoverflowAction"),  QStringLiteral("ViewPluginsAction"),
                                QStringLiteral("ViewMainMenuBarAction"), QStringLiteral("ToggleFullscreenAction")};

// PortableText reads key names in their fixed English form, such as "Ctrl+E", whatever the
// language of the system.
QKeySequence Shortcut(const char *text) { return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText); }

} // namespace

const std::vector<TActionRow> &TActionDataModule::Table()
{
  // The included list is expanded twice with different meanings of TAVRIN_ACTION: here into one
  // row for each entry, in the constructor into one member assignment for each. Both follow the
  // order of the list, which is what lets one index serve rows, actions and members.
  static const std::vector<TActionRow> rows = {
#define TAVRIN_ACTION(Name, Category, Caption, Shortcut, Image, Group)                                           \
  {#Name, Category, Caption, Shortcut, Image, TActionHandlerGroup::Group},
#include "shell/commands/ActionTable.inc"
#undef TAVRIN_ACTION
  };
  return rows;
}

TActionDataModule *TActionDataModule::Instance() { return gInstance; }
void TActionDataModule::SetInstance(TActionDataModule *AModule) { gInstance = AModule; }

// The reference holds only until the next SetBugReportCommand, which destroys the command it
// refers to.
TBugReportCommand &BugReportCommand() { return *BugReportCommandSlot(); }

void SetBugReportCommand(std::unique_ptr<TBugReportCommand> ACommand)
{
  // A null command puts the default one back, so the slot is never left empty and BugReportCommand
  // can dereference it without a test.
  BugReportCommandSlot() = ACommand ? std::move(ACommand) : std::make_unique<TBugReportCommand>();
}

// The steps depend on each other: command objects first, then the actions with their lists, then
// the members bound to them, and last the helpers that are given the whole module.
TActionDataModule::TActionDataModule(QWidget *AOwner) : QObject(AOwner), FOwner(AOwner)
{
  setObjectName(QStringLiteral("ActionDataModule"));
  // FSync is given FAddFiles, and FDeviceCopyJobs is given FSync, hence this order; the destructor
  // takes the copy jobs down before FSync for the same reason.
  FAddFiles = new TAddFilesCommands(*this, AOwner);
  FSync = new TSyncCommands(*this, *FAddFiles, AOwner);
  FDeviceCopyJobs = new TDeviceCopyJobs(*FSync, AOwner, this);
  // May be null; the actions are then made without icons.
  TResourceDataModule *images = TResourceDataModule::Instance();
  // The handlers this module supplies itself, by action name. A key has to match a table name
  // exactly, or it is never looked up. The lambdas read the action members only when they run, so
  // it does not matter that those members are bound further down.
  const QHash<QString, std::function<void()>> own = {
      {QStringLiteral("ExitAction"), [this] { ExitActionExecute(); }},
      {QStringLiteral("actAbout"), [this] { actAboutExecute(); }},
      {QStringLiteral("ReportABugAction"), [this] { ReportABugActionExecute(); }},
      {QStringLiteral("AddFilesWizardAction"), [this] { FAddFiles->AddFilesWizardActionExecute(); }},
      {QStringLiteral("StopAddThreadAction"), [this] { FAddFiles->StopAddThreadActionExecute(); }},
      {QStringLiteral("AddMusicWizardAction"), [this] { TAddMusicWizardForm::ShowAddMusicWizard(*this, FOwner); }},
      {QStringLiteral("SynchronizeWizardAction"), [this] { FSync->SynchronizeWizardActionExecute(); }},
      {QStringLiteral("StopSynchronizeThreadAction"), [this] { FSync->StopSynchronizeThreadActionExecute(); }},
      {QStringLiteral("MusicExplorerAction"), [this] { BrowserViewExecute(heChangeToMusicLibrary); }},
      {QStringLiteral("ArtistBrowserAction"), [this] { BrowserViewExecute(heChangeToArtistBrowser); }},
      {QStringLiteral("AlbumBrowserAction"), [this] { BrowserViewExecute(heChangeToAlbumBrowser); }},
      {QStringLiteral("PlaylistBrowserAction"), [this] { BrowserViewExecute(heChangeToPlaylistBrowser); }},
      {QStringLiteral("MusicBrowserAction"), [this] { BrowserViewExecute(heChangeToMIB); }},
      {QStringLiteral("SearchViewAction"), [this] { BrowserViewExecute(heChangeToSimpleSearch); }},
      {QStringLiteral("ViewDetailsAction"), [this] { TracklistModeExecute(tvmDetails); }},
      {QStringLiteral("ViewAlbumDetailsAction"), [this] { TracklistModeExecute(tvmAlbumDetails); }},
      {QStringLiteral("ViewThumbnailsAction"), [this] { TracklistModeExecute(tvmThumbnails); }},
      {QStringLiteral("ViewCoverflowAction"), [this] { TracklistModeExecute(tvmCoverflow); }},
      {QStringLiteral("ViewFBAction"), [] { BrowserEventManager().CastNotification(dvgViewFB, QVariant(-1)); }},
      {QStringLiteral("ViewMainMenuBarAction"), [this] { ViewMainMenuBarActionExecute(); }},
      {QStringLiteral("HelpTOCAction"), [this] { HelpTOCActionExecute(); }},
      {QStringLiteral("actSettings"), [this] { actSettingsExecute(); }},
      {QStringLiteral("ExtAppsSettingsAction"), [this] { ExtAppsSettingsActionExecute(); }},
      {QStringLiteral("actLaunchDefaultApp"), [this] { actLaunchDefaultAppExecute(); }},
      {QStringLiteral("ViewPicturesAction"), [this] { ViewPicturesActionExecute(); }},
      {QStringLiteral("actProperties"), [this] { actPropertiesExecute(); }},
      {QStringLiteral("AddAlbumPicturesWizardAction"), [this] { PictureManagerActionExecute(false); }},
      {QStringLiteral("ArtistPictureManagerAction"), [this] { PictureManagerActionExecute(true); }},
      // The main window changes its state and the session's flag on the event.
      {QStringLiteral("ToggleFullscreenAction"),
       [this] {
         // The mark is set from the session's state, not from the toggle Qt has just made. With
         // full screen on, the action ends unchecked and heViewNormal is cast; with it off, it
         // ends checked and heViewFullscreen is cast.
         const bool full = TTavrinSession::GetInstance()->InFullscreen();
         ToggleFullscreenAction->setChecked(!full);
         ApplicationEventManager().CastNotification(full ? heViewNormal : heViewFullscreen, QVariant(-1));
       }},
      {QStringLiteral("ShowNewsAction"),
       [this] {
         if (CommandAllowed(false))
           OpenToolWindow(QStringLiteral("UpdateCheck"), TToolWindowRequest{QString(), QVariant(), {}, 0, FOwner},
                          ShowNewsAction->text());
       }},
      {QStringLiteral("HelpOnlineAction"), [this] { OpenAddress(TZ9Global::GetHelpOnlineURL()); }},
      {QStringLiteral("TutorialsAction"), [this] { OpenAddress(TZ9Global::GetTutorialsURL()); }},
      {QStringLiteral("ForumsAction"), [this] { OpenAddress(TZ9Global::GetBaseURL() + QStringLiteral("/forum/")); }},
      {QStringLiteral("OfficialWebSiteAction"), [this] { OpenAddress(TZ9Global::GetAppURL()); }},
      {QStringLiteral("SupportAction"), [] { OpenSupportMail(TTavrinSession::GetInstance()->SupportMail()); }},
      {QStringLiteral("QuickGuideAction"), [this] { OpenAddress(TZ9Global::GetHelpOnlineURL()); }},
      {QStringLiteral("TellAFriendAction"),
       [] {
         // The address part stays empty; only the subject is filled in.
         QUrl mail(QStringLiteral("mailto:"));
         QUrlQuery q;
         q.addQueryItem(QStringLiteral("subject"),
                        QStringLiteral("Have a look at Tavrin, a music collection manager: ") + TZ9Global::GetAppURL());
         mail.setQuery(q);
         TShell::OpenUrl(mail);
       }},
  };

  for (const TActionRow &row : Table()) {
    auto *a = new QAction(QString::fromUtf8(row.Caption), this);
    const QString name = QString::fromLatin1(row.Name);
    a->setObjectName(name);
    a->setProperty("Category", QString::fromUtf8(row.Category));
    // An empty text means no shortcut. The pointer itself is not tested, so a row has to give ""
    // and not a null.
    if (row.Shortcut[0])
      a->setShortcut(Shortcut(row.Shortcut));
    // A negative index marks an action without a picture.
    if (images && row.ImageIndex >= 0)
      a->setIcon(images->SmallPngImageList.Icon(row.ImageIndex));
    a->setToolTip(Hints().value(name));
    // Checkable comes before checked, because a mark counts only on a checkable action.
    a->setCheckable(kCheckable.contains(name));
    a->setChecked(kCheckedAtStart.contains(name));
    a->setVisible(!kHiddenAtStart.contains(name));
    // Stays empty for an action whose group names a handler that this module does not have.
    // SetHandler can fill it in later; until then a trigger shows the "not available" message.
    std::function<void()> handler;
    if (row.Group == TActionHandlerGroup::NoHandler)
      a->setEnabled(false); // an action without a handler cannot run
    else if (own.contains(name))
      handler = own.value(name);
    // The connection passes the action and not its handler, so a handler replaced later through
    // SetHandler takes effect without connecting again.
    QObject::connect(a, &QAction::triggered, this, [this, a] { Execute(a); });
    // The three lists grow together, once for each row whatever its group, so index i means the
    // same action in all of them and in Table().
    FActions.push_back(a);
    FGroups.push_back(row.Group);
    FHandlers.push_back(std::move(handler));
  }
  // Bind the members to the actions of the same name.
  {
    // The first entry of the list takes FActions[0], the second FActions[1], and so on. If the
    // loop above ever skipped a row, every member after it would point to the wrong action.
    size_t i = 0;
#define TAVRIN_ACTION(Name, Category, Caption, Shortcut, Image, Group) Name = FActions[i++];
#include "shell/commands/ActionTable.inc"
#undef TAVRIN_ACTION
  }
  // These are given the module itself and so come after the binding; before it the action members
  // are not yet set.
  FNavigation = new TNavigationCommands(*this);
  FCrossNavigation = new TCrossNavigationMenus(*this);
  InstallToolCommands(*this);
  ReportsAction->setVisible(true);
  TTavrinSession::GetInstance()->SetMIBAlbumID(-1);
  // Comes after the captions and tooltips are set from the table, which would otherwise overwrite
  // translated ones.
  TranslateComponents(this);
  ActiveSettingsPage = 0;
  // setShortcut replaces the keys from the table instead of adding to them, so with this option
  // only the older keys work for the two tag actions.
  if (Glo()->Reg()->UseOldShortCuts()) {
    TagEditorAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    FileListTaggerAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E));
  }
  // An action added to the window answers to its shortcut while that window is active, even if no
  // menu or toolbar shows it.
  if (AOwner)
    for (QAction *a : FActions)
      AOwner->addAction(a);
  // The function asks for the instance at each call instead of capturing this, so it does nothing
  // when no module is registered, for example after this one is destroyed.
  TUIBaseForm::SetAutoScanKiller([] {
    if (TActionDataModule *m = TActionDataModule::Instance())
      m->KillAutoScanThread();
  });
}

void TActionDataModule::KillAutoScanThread() { FSync->KillAutoScanThread(); }

TActionDataModule::~TActionDataModule()
{
  // A synchronisation still running ends before the add commands it hands its files to go.
  // A device copy still running ends before the result list it fills goes.
  delete FDeviceCopyJobs;
  delete FSync;
  // Another module may have been registered meanwhile; its entry is left alone.
  if (gInstance == this)
    gInstance = nullptr;
}

// The match is exact and case-sensitive. An unknown name gives null, which the caller has to test
// for.
QAction *TActionDataModule::FindAction(const QString &AName) const
{
  for (QAction *a : FActions)
    if (a->objectName() == AName)
      return a;
  return nullptr;
}

// NoHandler is also the answer for an action that is not in the list, so the result alone does not
// tell the two cases apart.
TActionHandlerGroup TActionDataModule::GroupOf(const QAction *AAction) const
{
  for (size_t i = 0; i < FActions.size(); ++i)
    if (FActions[i] == AAction)
      return FGroups[i];
  return TActionHandlerGroup::NoHandler;
}

// Tells whether a trigger would run something now. A group alone is not enough: an action can have
// one and still wait for its handler.
bool TActionDataModule::HasHandler(const QAction *AAction) const
{
  for (size_t i = 0; i < FActions.size(); ++i)
    if (FActions[i] == AAction)
      return bool(FHandlers[i]);
  return false;
}

// Replaces the present handler; an empty function takes it away, and an action not in the list is
// ignored. The enabled state is not touched, so an action that the constructor disabled for want
// of a handler stays disabled until it is enabled separately. AHandler is moved from, which works
// because an action is in the list only once.
void TActionDataModule::SetHandler(const QAction *AAction, std::function<void()> AHandler)
{
  for (size_t i = 0; i < FActions.size(); ++i)
    if (FActions[i] == AAction)
      FHandlers[i] = std::move(AHandler);
}

void TActionDataModule::Execute(QAction *AAction)
{
  for (size_t i = 0; i < FActions.size(); ++i) {
    if (FActions[i] != AAction)
      continue;
    if (FHandlers[i]) {
      // An Exception ends here as a message box, since Qt does not support exceptions that leave a
      // slot and pass through its event loop.
      try {
        FHandlers[i]();
      } catch (const Exception &e) {
        MessageDlg(e.Message(), mtError, QMessageBox::Ok);
      }
    } else if (FGroups[i] != TActionHandlerGroup::NoHandler) {
      // The group promises a handler that has not been installed. An action of the NoHandler group
      // does nothing here, without a message.
      ShowNotAvailable(AAction);
    }
    return;
  }
}

QString TActionDataModule::NotAvailableText(const QString &ACaption)
{
  // The translated text is preferred; the English one stands in when the translation has none.
  QString text = TTavrinTranslationEngine::GetInstance().GetSectionString(QStringLiteral("NotAvailable"), 1);
  if (text.isEmpty())
    text = QStringLiteral("\"%s\" is not available in this version yet.");
  QString caption = ACaption;
  // The "&" marks the access key in a menu and would be shown as it is in a message: "E&xit"
  // becomes "Exit".
  caption.remove(QLatin1Char('&'));
  return FillTemplate(text, {caption});
}

void TActionDataModule::InvokeTrackValue(TTagChangeType AType, const QVariant &AValue,
                                         const QList<QPair<QString, int>> &ATracks)
{
  // The empty list is tested first, so that nobody is asked to unlock party mode for a command
  // with nothing to do.
  if (ATracks.isEmpty() || !CommandAllowed(false))
    return;
  if (FTrackValueCommand)
    FTrackValueCommand(AType, AValue, ATracks);
  if (AType != tctRating)
    return;
  // The play queue's entries of these files show the new rating at once; the rating waits in the session while
  // the lists read it.
  QStringList files;
  // The event carries one string, the file names with a line feed between them; the numbers paired
  // with the names are left out.
  for (const auto &track : ATracks)
    files << track.first;
  TTavrinSession &session = *TTavrinSession::GetInstance();
  // Has to be stored before the event is cast, because the event itself names only the files. The
  // -1 afterwards takes the rating away again, so that a later refresh does not find it.
  session.SetStoredActivePlaylistRating(AValue.toInt());
  BrowserEventManager().CastNotification(plRefreshRatings, files.join(QLatin1Char('\n')));
  session.SetStoredActivePlaylistRating(-1);
}

// True means that the change was handed to the track value command, not that the files were
// written. False covers a refusal, an empty list and a command that is not registered.
bool TActionDataModule::DoMoveItemsToArtist(const QString &AArtist, std::optional<QList<QPair<QString, int>>> ATracks)
{
  if (!CommandAllowed(false))
    return false;
  if (TTavrinSession::GetInstance()->AddingFiles()) {
    MessageDlg(TTavrinTranslationEngine::GetInstance().ActionDMString(4), mtInformation, QMessageBox::Ok);
    return false;
  }
  // Only an absent list falls back on the selection. A list that the caller passes empty is taken
  // at its word and ends in false below, so it never changes the selected files by surprise.
  QList<QPair<QString, int>> tracks = ATracks ? std::move(*ATracks) : SelectedToolFiles(true);
  // Leaves out entries that are not a file on disk now: of three tracks with one on a drive that
  // is not mounted, the other two go on.
  tracks.removeIf([](const QPair<QString, int> &ATrack) { return !QFileInfo(ATrack.first).isFile(); });
  if (tracks.isEmpty() || !FTrackValueCommand)
    return false;
  FTrackValueCommand(tctArtist, AArtist, tracks);
  return true;
}

void TActionDataModule::ChangeVolumeForItems(const QString &ADetailIDs)
{
  if (ADetailIDs.trimmed().isEmpty() || !CommandAllowed(false))
    return;
  // The answer can arrive after this module has gone, so the callback holds a guarded pointer and
  // its own copy of the IDs, and does nothing once the pointer is null.
  const QPointer<TActionDataModule> self(this);
  const bool asked = SelectVolume(FOwner, -1, [self, ADetailIDs](int AVolumeID) {
    TTavrinDataModule *data = self ? self->AddFiles().DataModule() : nullptr;
    if (AVolumeID == -1 || !data)
      return;
    // The move comes before the refresh, so the views read the new volume.
    data->MoveItemsToVolume(AVolumeID, ADetailIDs);
    BrowserEventManager().CastNotification(dvgRefreshViews, -1);
  });
  // False means that the question could not be put at all. An answer without a volume arrives in
  // the callback as -1 and changes nothing, without a message.
  if (!asked)
    MessageDlg(NotAvailableText(QStringLiteral("Select Volume")), mtInformation, QMessageBox::Ok);
}

void TActionDataModule::ShowNotAvailable(const QAction *AAction)
{
  // An action without a caption is named by its object name, so the message does not show empty
  // quotes.
  MessageDlg(NotAvailableText(AAction->text().isEmpty() ? AAction->objectName() : AAction->text()), mtInformation,
             QMessageBox::Ok);
}

// Outside party mode, or with BypassPartyMode set, the command is allowed at once. In party mode
// AAllowOnNormalRestriction matters only at level 1: there a call with true passes, while one with
// false goes on to UnlockPartyMode, whose result decides. At any other level both go there. As
// that may involve the user, callers do well to make their cheap tests first.
bool TActionDataModule::CommandAllowed(bool AAllowOnNormalRestriction)
{
  if (BypassPartyMode)
    return true;
  TTavrinSession *s = TTavrinSession::GetInstance();
  if (!s->PartyModeActive())
    return true;
  if (s->PartyModeRestrictionLevel() == 1 && AAllowOnNormalRestriction)
    return true;
  return TPartyModePasswordForm::UnlockPartyMode();
}

int TActionDataModule::CorrectActionImageIndex(const QAction *AAction, const QAction *AAddPictureAction,
                                               const QAction *ADownloadAction) const
{
  // The two actions handed in come before the table. The download action may be null, and testing
  // it first keeps a null AAction from matching it.
  if (ADownloadAction && AAction == ADownloadAction)
    return 72;
  if (AAction == AAddPictureAction)
    return 6;
  const auto &rows = Table();
  // Rows and actions share their order, so the position found in one list reads the other. The -1
  // for an unknown action is negative like the index of a row without a picture.
  for (size_t i = 0; i < FActions.size(); ++i)
    if (FActions[i] == AAction)
      return rows[i].ImageIndex;
  return -1;
}

void TActionDataModule::ExitActionExecute()
{
  // A registered close function takes precedence over closing the owner directly; with neither,
  // the command does nothing. QWidget::close asks the window through its close event, which may
  // still refuse.
  if (FCloseMainWindow)
    FCloseMainWindow();
  else if (FOwner)
    FOwner->close();
}

void TActionDataModule::actAboutExecute() { TAboutForm::ShowAbout(); }

void TActionDataModule::ReportABugActionExecute()
{
  if (BugReportCommand().Available())
    BugReportCommand().Submit();
  else
    ShowNotAvailable(ReportABugAction);
}

void TActionDataModule::BrowserViewExecute(int AEvent)
{
  ApplicationEventManager().CastNotification(TTavrinEvent(AEvent), QVariant(-1));
}

void TActionDataModule::TracklistModeExecute(int AMode)
{
  // The cover flow stops rendering with the views that own it; the mode is stored for the next start.
  Glo()->Reg()->SetPREFS_TracklistMode(AMode);
  // AMode is used as an index into both arrays, so it has to be 0 to 3, and the order here has to
  // follow the values of the modes.
  QAction *const modes[] = {ViewDetailsAction, ViewAlbumDetailsAction, ViewThumbnailsAction, ViewCoverflowAction};
  static const TTavrinEvent events[] = {dvgViewDetails, dvgViewAlbumDetails, dvgViewThumbnails, dvgViewCoverflow};
  // All four marks are set, not just the chosen one. Triggering the mode that is already on has
  // made Qt clear its mark, and this puts it back, so exactly one of the four stays checked.
  for (int i = 0; i < 4; ++i)
    modes[i]->setChecked(i == AMode);
  ViewPluginsAction->setChecked(false);
  BrowserEventManager().CastNotification(events[AMode], QVariant(-1));
}

void TActionDataModule::ViewMainMenuBarActionExecute()
{
  // The trigger has toggled the check mark already: it shows what the bar is to become.
  const bool wasChecked = !ViewMainMenuBarAction->isChecked();
  if (!TTavrinSession::GetInstance()->AppLoaded() || !CommandAllowed(false)) {
    // A refused command has to undo the toggle, or the mark would no longer match the bar.
    ViewMainMenuBarAction->setChecked(wasChecked);
    return;
  }
  ViewMainMenuBarAction->setChecked(!wasChecked);
  // With the bar shown, the trigger has cleared the mark, so wasChecked is true and the hide event
  // is cast; with the bar hidden it is the other way round.
  BrowserEventManager().CastNotification(wasChecked ? dvgHideMainMenuBar : dvgShowMainMenuBar, QVariant(-1));
}

void TActionDataModule::HelpTOCActionExecute()
{
  const QString question = QStringLiteral("This feature requires that Tavrin will\r\nopen a browser window and access "
                                          "the Internet.\r\n\r\nWould you like to continue?");
  // Any answer but Yes opens nothing.
  if (DSAMessageDlgEx(question, mtConfirmation, QMessageBox::Yes | QMessageBox::No, mrYes, QStringLiteral("WebHelp"),
                      QString()) == mrYes)
    TZ9Global::ExecuteWebHelp(999);
}

void TActionDataModule::OpenAddress(const QString &AAddress) { TZ9Global::ExecuteDocument(AAddress); }

namespace {

// Handed to the settings dialog as its end function. A cancelled dialog casts nothing, so
// listeners do not reload settings that were not accepted. It captures nothing and so does not
// depend on the module being alive.
void CastSettingsChangedOnOk(int AResult)
{
  if (AResult == QDialog::Accepted)
    ApplicationEventManager().CastNotification(heSettingsChanged, QVariant(-1));
}

} // namespace

QWidget *TActionDataModule::Owner() const { return FOwner; }

void TActionDataModule::EnsureContentCacheContents()
{
  TContentCacheManager &cache = TContentCacheManager::GetInstance();
  // Loading happens only once; a second load could overwrite lists changed since the first.
  if (cache.IsPopulated())
    return;
  cache.LoadFromFile(Glo()->GetContentManagerFile());
  // Without a file yet: empty lists, which the windows fill.
  cache.SetIsPopulated(true);
}

void TActionDataModule::actSettingsExecute()
{
  if (!CommandAllowed(false))
    return;
  TTavrinSession *session = TTavrinSession::GetInstance();
  // There is no instant messenger to link with.
  session->SetCanUseMSNMessenger(false);
  session->SetActivePlaylistVisible(Glo()->Reg()->PREFS_BottomBarVisible());
  EnsureContentCacheContents();
  // The page is a request for one opening only. It is copied and reset before the dialog is shown:
  // a 2 stored here opens page 2 now, and the next call starts at page 0 again.
  const int page = ActiveSettingsPage;
  ActiveSettingsPage = 0; // whatever the dialog's result
  TSettingsForm::ShowSettings(page, CastSettingsChangedOnOk, FOwner);
}

void TActionDataModule::ExtAppsSettingsActionExecute()
{
  if (!CommandAllowed(false))
    return;
  // The page is passed directly, so a page waiting in ActiveSettingsPage is left as it is.
  TSettingsForm::ShowSettings(2, CastSettingsChangedOnOk, FOwner);
}

void TActionDataModule::actLaunchDefaultAppExecute()
{
  if (!CommandAllowed(false))
    return;
  // The default program is looked for in the list itself (a test of the applications menu, which is filled
  // only when shown, would never find it).
  if (!LaunchDefaultExternalApplication(ExternalAppSelection().SelectedFile())) { // no default program
    // Page 2 is the one ExtAppsSettingsAction opens, so the user lands where a default program can
    // be chosen. It has to be stored before the call, which reads it and sets it back to 0.
    ActiveSettingsPage = 2;
    actSettingsExecute();
  }
}

} // namespace tavrin
