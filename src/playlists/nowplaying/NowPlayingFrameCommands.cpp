// The play-queue view's commands: its toolbar, its pop-up menu, the selection commands, the value menus and the
// export of the selection, and the tools handed the selection. The tools whose windows this build does not have
// yet say so when chosen.

#include "playlists/nowplaying/NowPlayingFrame.h"
#include "playlists/views/NewPlaylistDialog.h"
#include "playlists/views/PlaylistExport.h"
#include "playlists/views/PlaylistMenus.h"
#include "playlists/views/TrackPicker.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/JobList.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "services/playlists/NowPlayingList.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "playlists/nowplaying/NowPlayingModel.h"
#include "playlists/StreamAddressDialog.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/ToolCommands.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace tavrin {
namespace {

// Builds the play queue's QAction objects, pop-up menu and toolbar from constant tables, and
// carries out what those commands do to the selected rows. CreateActions makes the actions first
// and gives each an object name; handlers, menus and toolbar then look them up by that name
// through Action. Tool and value commands go through FillToolFileList, which uses ConfirmSelection
// to obtain a selection and leaves out streams and files held by running jobs. Ratings and similar
// values are not written here: SetValueOnSelection stores the level in the shared
// TActionDataModule and triggers its action. The model's rows and the queue's entries are counted
// separately, so most row loops check EntryCount before GetEntry.
struct TNowPlayingActionRow
{
  // Becomes the action's object name and is the key for every lookup by Action. The spelling must
  // match character for character wherever a command is named below, and the compiler does not
  // check it.
  const char *Name;
  const char *Caption;
  const char *Hint;
};

// Every command of the view, in the order the pop-up menu shows them.
constexpr TNowPlayingActionRow NowPlayingActionRows[] = {
    {"PlayAction", "Play", "Play Selected"},
    {"MoveNextAction", "Enqueue Next", ""},
    {"MoveUpAction", "Move Up", ""},
    {"MoveDownAction", "Move Down", ""},
    {"RemoveSelectedAction", "Remove Selected", ""},
    {"ClearAction", "Clear", "Clear Now Playing list"},
    {"RandomizeAction", "Randomize List", ""},
    {"SelectAllAction", "Select All", ""},
    {"ClearSelectionAction", "Clear Selection", ""},
    {"InvertSelectionAction", "Invert Selection", ""},
    {"SelectUnavailableAction", "Select Unavailable", ""},
    {"UpdateInformationForSelectedItemsAction", "Update information on selected items", ""},
    {"RefreshAction", "Refresh", "Refresh list"},
    {"FocusItemAction", "Center the active track in the Play Queue", ""},
    {"SavePlaylistAction", "Save Play Queue", ""},
    {"ExportPlaylistAction", "Export Playlist...", ""},
    {"CreatePlaylistAction", "Create Playlist", ""},
    {"SendToPlayerAction", "Send to Player", ""},
    {"AddDBFilesAction", "Enqueue Files...", ""},
    {"AddURLAction", "Enqueue URL...", "Enqueue a SHOUTCast or ICECast stream"},
    {"EnqueueSimiliarAction", "Enqueue Similiar Tracks...", ""},
    {"TEsmAction", "Edit Tags...", ""},
    {"EditTagsAction", "Edit Tags (Advanced)...", ""},
    {"RenameFilesAction", "Rename Files...", ""},
    {"AnalyzeFilesAction", "Analyze Files...", ""},
    {"TagExaminerAction", "Examine Tags...", ""},
    {"PropertiesAction", "Properties...", ""},
    {"ExploreSourceFolderAction", "Explore Source Folder", ""},
    {"SelectColumnsAction", "Change Columns...", ""},
};

// One entry of a value menu. Tag is the number handed to SetValueOnSelection when the item is
// chosen; an empty Shortcut means the item gets no key.
struct TNowPlayingValueItem
{
  int Tag;
  const char *Caption;
  const char *Shortcut;
};

// Ratings run from 10 down to 0, where 0 takes the rating away. SetValueOnSelection passes 1 to 10
// through UpsizeRating before use.
constexpr TNowPlayingValueItem NowPlayingRatingItems[] = {
    {10, "Awesome", "Shift+Ctrl+Z"}, {9, "Below Awesome", ""}, {8, "Very Good", "Shift+Ctrl+X"},
    {7, "Below Very Good", ""},      {6, "Good", "Shift+Ctrl+C"}, {5, "Below Good", ""},
    {4, "Poor", "Shift+Ctrl+V"},     {3, "Below Poor", ""},      {2, "Bad", "Shift+Ctrl+B"},
    {1, "Terrible", ""},             {0, "No Rating", "Shift+Ctrl+N"}};
// The scale runs opposite to the ratings: 1 is the most famous and 10 the least, because the
// number ends up in the module's Obscure value. 0 again stands for no value.
constexpr TNowPlayingValueItem NowPlayingPopularityItems[] = {
    {1, "Very Famous", ""}, {2, "Famous", ""},        {3, "Below Famous", ""},  {4, "Well Known", ""},
    {5, "Below Well Known", ""}, {6, "Known", ""},    {7, "Below Known", ""},   {8, "Obscure", ""},
    {9, "Below Obscure", ""}, {10, "Unknown", ""},    {0, "No Popularity", ""}};
// Unlike ratings and popularity, these levels reach the module as they are, without an upsizing
// step.
constexpr TNowPlayingValueItem NowPlayingQualityItems[] = {{5, "Excellent", ""}, {4, "Very Good", ""}, {3, "Good", ""},
                                                           {2, "Fair", ""},      {1, "Poor", ""},      {0, "No Quality", ""}};
// The release types by the picture each item shows (the picture's number is the type).
constexpr TNowPlayingValueItem NowPlayingReleaseTypeItems[] = {
    {2, "Album", ""},  {3, "Anthology", ""},  {9, "Audio Book", ""}, {4, "Bootleg", ""},
    {8, "Compilation", ""}, {13, "Digital", ""}, {12, "DVD", ""},   {14, "EP", ""},
    {7, "Live Performance", ""}, {5, "Sampler", ""}, {1, "Single/Maxi", ""}, {10, "Sound Effects", ""},
    {6, "Soundtrack", ""}, {11, "Video", ""}, {0, "No Release Type", ""}};

} // namespace

// Looks only among the frame's direct children, which is where CreateActions puts its actions, so
// a like-named action deeper in the widget tree cannot be picked up. An unknown name gives null,
// and most callers use the result without testing it.
QAction *TNowPlayingFrame::Action(const QString &AName) const
{
  return findChild<QAction *>(AName, Qt::FindDirectChildrenOnly);
}

void TNowPlayingFrame::NotAvailable(const QAction *AAction)
{
  MessageDlg(TActionDataModule::NotAvailableText(AAction->text()), mtInformation, QMessageBox::Ok);
}

// The order matters: the actions must exist before handlers are connected or menus filled, since
// both find them by name. This also creates FPopup, FToolbar and FSummaryLabel, so it has to run
// before ShowPopup, SetToolbarVisible, UpdateCommandStates and UpdateSummary. The tree, the model
// and the playlist module are touched only inside handlers, when a command is used.
void TNowPlayingFrame::CreateActions()
{
  for (const TNowPlayingActionRow &row : NowPlayingActionRows) {
    auto *action = new QAction(QString::fromLatin1(row.Caption), this);
    action->setObjectName(QString::fromLatin1(row.Name));
    // Without a hint the tool tip is left unset, and Qt then derives it from the caption.
    if (*row.Hint != 0)
      action->setToolTip(QString::fromLatin1(row.Hint));
  }
  // Connects a handler to the named action with the frame as context object, so the connection
  // ends with the frame. The handlers take no parameter, which drops the checked flag that
  // triggered() carries.
  const auto on = [this](const char *AName, auto AHandler) {
    connect(Action(QString::fromLatin1(AName)), &QAction::triggered, this, AHandler);
  };
  on("PlayAction", [this] { PlayFocused(); });
  on("MoveNextAction", [this] { EnqueueNext(); });
  on("MoveUpAction", [this] { MoveSelectionUp(); });
  on("MoveDownAction", [this] { MoveSelectionDown(); });
  on("RemoveSelectedAction", [this] { RemoveSelected(); });
  on("ClearAction", [this] { Clear(); });
  on("RandomizeAction", [this] { Randomize(); });
  on("SelectAllAction", [this] { SelectAll(); });
  on("ClearSelectionAction", [this] { SelectNone(); });
  on("InvertSelectionAction", [this] { InvertSelection(); });
  on("SelectUnavailableAction", [this] { SelectUnavailable(); });
  on("UpdateInformationForSelectedItemsAction", [this] { UpdateSelectedInformation(); });
  on("RefreshAction", [this] { ExecuteRefreshAction(); });
  on("FocusItemAction", [this] { CenterActiveRow(); });
  on("SavePlaylistAction", [this] { SaveActivePlaylist(); });
  on("ExploreSourceFolderAction", [this] { ExploreSourceFolder(); });
  on("SelectColumnsAction", [this] { ChangeColumns(); });
  on("ExportPlaylistAction", [this] {
    if (!ConfirmSelection())
      return;
    // Read after ConfirmSelection, which may just have selected every row. The first row's file
    // name goes to the export dialog, or an empty string if that row has no entry in the queue.
    const QList<int> rows = SelectedRows();
    const QString first = rows.isEmpty() || rows.front() >= Queue().EntryCount() ? QString()
                                                                                  : Queue().GetEntry(rows.front())->Filename;
    int type = 0;
    bool extended = false, relative = false;
    const QString file =
        PlaylistExport::AskExportFile(first, type, extended, relative, QStringLiteral("Exported Active Playlist"));
    // An empty name means no target was chosen, so nothing is written.
    if (!file.isEmpty())
      ExportSelection(file, type, extended, relative);
  });
  on("EnqueueSimiliarAction", [this] {
    if (!Allowed(false))
      return;
    if (SelectedRows().isEmpty()) {
      MessageDlg(tr("Please select one track as a source."), mtInformation, QMessageBox::Ok);
      return;
    }
    // The work is done by the shared action of the same name; without a TActionDataModule the
    // command does nothing.
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->EnqueueSimiliarAction->trigger();
  });
  // The tools take the selection's files (with their library ids) through the windows their subsystems register
  // with the shell (the tag editors, the rename window, the analyser); a tool whose window this build has not got
  // says so.
  // The pair's parts by name, not a structured binding: clang before 16 cannot capture one.
  for (const auto &entry : {std::pair{"TEsmAction", "SpreadsheetTagger"}, {"EditTagsAction", "TagEditor"},
                            {"RenameFilesAction", "FileRenameWizard"}, {"AnalyzeFilesAction", "MPEGAnalyzer"}}) {
    const char *name = entry.first;
    const char *window = entry.second;
    // The two pointers are captured by value. They point to string literals, which outlive both
    // the loop and the pair they were read from.
    on(name, [this, name, window] {
      TToolFileList files;
      // This call may ask the user to select everything. No window is opened when no usable file
      // remains, for example when only streams are selected.
      if (FillToolFileList(&files).isEmpty())
        return;
      OpenToolWindow(QString::fromLatin1(window), ToolWindowRequestFor(files, this),
                     Action(QString::fromLatin1(name))->text());
    });
  }
  on("TagExaminerAction", [this] {
    // Works on the current row, not on the selection. With no current row the index gives -1, and
    // for that or for a stream the list stays empty but is still passed on.
    const int row = FTree->currentIndex().row();
    TToolFileList files;
    if (row >= 0 && row < Queue().EntryCount() && !TQWJClassHelperBase::IsStream(Queue().GetEntry(row)->Filename))
      files.AddFile(Queue().GetEntry(row)->Filename, Queue().GetEntry(row)->DatabaseID, true);
    InvokeTagExaminer(files);
  });
  on("PropertiesAction", [this] {
    // Uses the current row too, so several selected tracks still open the properties of one file.
    // A stream gets a message, while an entry without a file name is passed over silently.
    const int row = FTree->currentIndex().row();
    if (row < 0 || row >= Queue().EntryCount())
      return;
    const QString &file = Queue().GetEntry(row)->Filename;
    if (TQWJClassHelperBase::IsStream(file)) {
      MessageDlg(tr("Properties for a stream cannot be displayed"), mtInformation, QMessageBox::Ok);
      return;
    }
    if (file.isEmpty())
      return;
    TToolWindowRequest request;
    request.Files = QStringList{file};
    // The library id travels in the request beside the file name.
    request.Argument = Queue().GetEntry(row)->DatabaseID;
    request.Owner = this;
    OpenToolWindow(QStringLiteral("FileProperties"), request, Action(QStringLiteral("PropertiesAction"))->text());
  });
  on("AddURLAction", [this] {
    if (!Allowed(false))
      return;
    QString address, title;
    // FAskURL, when set, takes the place of the dialog. Otherwise GetURL reports acceptance with
    // 1. An accepted but empty address adds nothing.
    const bool ok = FAskURL ? FAskURL(address, title) : TAddURLForm::GetURL(this, address, title) == 1;
    if (ok && !address.isEmpty()) {
      FPLSDM->AddURL(address, title, -1);
      // The queue has changed, so the view's rows are rebuilt to match it before the repaint
      // below.
      RebuildRows();
    }
    FTree->viewport()->update();
  });
  on("CreatePlaylistAction", [this] {
    if (!ConfirmSelection())
      return;
    QStringList files;
    for (const int row : SelectedRows())
      files << Queue().GetEntry(row)->Filename;
    TNewPlaylistDialogBaseForm::CreatePlaylistFromFiles(*FPLSDM, files, this);
  });
  on("AddDBFilesAction", [this] {
    // The picker reports through a callback that may come after this frame is gone. The QPointer
    // turns null in that case, and the result is then dropped.
    QPointer<TNowPlayingFrame> self(this);
    TSelectDBTrackForm::TPickedExHandler done = [self](bool AAccepted, const QList<TSelectResultItem> &AItems) {
      if (self && AAccepted)
        self->EnqueuePicked(AItems);
    };
    // FPickTracks, when set, replaces the selection form; both get the same callback, so accepted
    // tracks take the same path into EnqueuePicked.
    if (FPickTracks)
      FPickTracks(std::move(done));
    else
      TSelectDBTrackForm::SelectTracksEx(this, std::move(done));
  });
  // Hidden: the program's only players are its own.
  on("SendToPlayerAction", [this] { NotAvailable(Action(QStringLiteral("SendToPlayerAction"))); });

  // Value menus of the selection.
  const auto valueMenu = [this](const QString &ACaption, const QString &AName, TValueMenu AKind, const auto &AItems) {
    // Builds one submenu whose items all end in SetValueOnSelection with the same kind and their
    // own tag. Choosing "Very Good" under ratings, or pressing Shift+Ctrl+X, calls it with
    // vmRating and 8.
    auto *menu = new QMenu(ACaption, this);
    menu->setObjectName(AName);
    for (const TNowPlayingValueItem &item : AItems) {
      QAction *a = menu->addAction(QString::fromLatin1(item.Caption));
      a->setData(item.Tag);
      if (*item.Shortcut != 0) {
        a->setShortcut(QKeySequence(QString::fromLatin1(item.Shortcut)));
        // The shortcut works only while the frame or one of its children has the focus. That is
        // why the action is also added to the frame in the next step: the context refers to the
        // widgets an action belongs to, and the menu alone would not cover the frame.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
      }
      // Kind and tag are copied into the handler, because the loop's item and this helper's
      // parameters are gone by the time an item is chosen.
      connect(a, &QAction::triggered, this, [this, AKind, tag = item.Tag] { SetValueOnSelection(AKind, tag); });
    }
    return menu;
  };
  QMenu *rating = valueMenu(tr("Set Rating"), QStringLiteral("RatingMenu"), vmRating, NowPlayingRatingItems);
  QMenu *popularity = valueMenu(tr("Set Popularity"), QStringLiteral("PopularityMenu"), vmPopularity,
                                NowPlayingPopularityItems);
  QMenu *quality = valueMenu(tr("Set Quality"), QStringLiteral("QualityMenu"), vmQuality, NowPlayingQualityItems);
  QMenu *release = valueMenu(tr("Set Release Type"), QStringLiteral("ReleaseTypeMenu"), vmReleaseType,
                             NowPlayingReleaseTypeItems);

  // The pop-up menu.
  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("NowPlayingPopupMenu"));
  // Adds a group of commands and closes it with a separator. Submenus, and the last command of the
  // pop-up, are added directly instead, so the menu does not end in a separator.
  const auto add = [this](std::initializer_list<const char *> ANames) {
    for (const char *name : ANames)
      FPopup->addAction(Action(QString::fromLatin1(name)));
    FPopup->addSeparator();
  };
  add({"PlayAction", "MoveNextAction"});
  add({"MoveUpAction", "MoveDownAction"});
  add({"RemoveSelectedAction", "ClearAction", "RandomizeAction"});
  FPopup->addMenu(rating);
  FPopup->addMenu(popularity);
  FPopup->addMenu(quality);
  FPopup->addMenu(release);
  FPopup->addSeparator();
  add({"SelectAllAction", "ClearSelectionAction", "InvertSelectionAction", "SelectUnavailableAction"});
  add({"UpdateInformationForSelectedItemsAction", "RefreshAction", "FocusItemAction"});
  add({"SavePlaylistAction", "ExportPlaylistAction", "CreatePlaylistAction", "SendToPlayerAction"});
  // "Playlists": the selected files added to a playlist, a playlist played; built each time it opens.
  QMenu *playlists = FPopup->addMenu(tr("Playlists"));
  playlists->setObjectName(QStringLiteral("NowPlayingPlaylistsMenu"));
  QMenu *addTo = playlists->addMenu(tr("Add to Playlist"));
  addTo->setObjectName(QStringLiteral("NowPlayingAddToPlaylistMenu"));
  QMenu *playPlaylist = playlists->addMenu(tr("Play Playlist"));
  playPlaylist->setObjectName(QStringLiteral("NowPlayingPlayPlaylistMenu"));
  // The two submenus are filled when their parent is about to open, so they reflect the playlists
  // in the database at that moment.
  connect(playlists, &QMenu::aboutToShow, this, [this, addTo, playPlaylist] {
    TActionDataModule *actions = TActionDataModule::Instance();
    // Evaluated when an item is chosen rather than when the menu opens, since the answer may have
    // changed in between. Without a TActionDataModule the command counts as allowed.
    const auto allowed = [] { return !TActionDataModule::Instance() || TActionDataModule::Instance()->CommandAllowed(false); };
    QPointer<TNowPlayingFrame> self(this);
    PlaylistMenus::BuildPlaylistMenus(
        addTo, playPlaylist, actions ? actions->FindAction(QStringLiteral("AddToNewPlaylistAPAction")) : nullptr,
        FPLSDM->Connection(),
        [self, allowed](int AID) {
          // The selected file names are gathered only at this point, after the checks that the
          // frame still exists and the command is allowed.
          if (self && allowed())
            self->FPLSDM->AddFilesToPlaylistFromFileList(AID, self->SelectedFilenames(), [AID] {
              // Announces the changed playlist by its id, from the callback given to the add
              // operation.
              ApplicationEventManager().CastNotification(plPlaylistUpdated, AID);
            });
        },
        [self, allowed](int AID) {
          if (self && allowed())
            PlaylistMenus::PlayPlaylist(*self->FPLSDM, AID);
        });
  });
  FPopup->addSeparator();
  add({"AddDBFilesAction", "AddURLAction", "EnqueueSimiliarAction"});
  add({"TEsmAction", "EditTagsAction", "RenameFilesAction", "AnalyzeFilesAction", "TagExaminerAction",
       "PropertiesAction", "ExploreSourceFolderAction"});
  FPopup->addAction(Action(QStringLiteral("SelectColumnsAction")));
  connect(FPopup, &QMenu::aboutToShow, this, [this] {
    Session().SetActiveControlName(objectName());
    // UpdateCommandStates does not handle this action, so its state is worked out each time the
    // menu opens.
    Action(QStringLiteral("MoveNextAction"))->setEnabled(!SelectedRows().isEmpty());
  });

  // The toolbar: the commands used most, then the summary line.
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("NowPlayingToolbar"));
  FToolbar->setAccessibleName(tr("Play Queue commands"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // These are the same QAction objects the pop-up shows, so enabling or disabling one takes effect
  // in both places.
  for (const char *name : {"PlayAction", "MoveUpAction", "MoveDownAction", "RemoveSelectedAction", "ClearAction",
                           "RandomizeAction", "SavePlaylistAction", "AddDBFilesAction", "SelectColumnsAction"})
    FToolbar->addAction(Action(QString::fromLatin1(name)));
  FToolbar->addSeparator();
  FSummaryLabel = new QLabel(FToolbar);
  FSummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
  // Keeps Qt from treating the text as markup if a translated string happens to contain angle
  // brackets.
  FSummaryLabel->setTextFormat(Qt::PlainText);
  FToolbar->addWidget(FSummaryLabel);
  connect(FToolbar, &QToolBar::actionTriggered, this, [this] { Session().SetActiveControlName(objectName()); });
}

// APos is in the coordinates of the tree's viewport, not of the frame. popup() returns at once,
// without waiting for a choice.
void TNowPlayingFrame::ShowPopup(const QPoint &APos)
{
  FPopup->popup(FTree->viewport()->mapToGlobal(APos));
}

void TNowPlayingFrame::SetToolbarVisible(bool AVisible)
{
  FToolbar->setVisible(AVisible);
}

// Refreshes the enabled state of the shared next and previous actions and of this view's two move
// commands, then repaints the tree. CreateActions must have run, as the move actions are used
// without a null test.
void TNowPlayingFrame::UpdateCommandStates()
{
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    const bool winamp = Session().WinampInUse();
    // An index of -1 means the queue has no neighbour in that direction. With Winamp in use the
    // queue's own neighbours do not decide, and both actions stay enabled.
    actions->NextAction->setEnabled(winamp || Queue().NextIndex() != -1);
    actions->PreviousAction->setEnabled(winamp || Queue().PreviousIndex() != -1);
  }
  const QList<int> rows = SelectedRows();
  // The first and last list elements are taken as the topmost and bottommost selected rows, so
  // SelectedRows has to be in ascending order. With rows 0 and 2 selected out of 5, moving up is
  // disabled because the front is 0, and moving down is enabled because 2 is less than 4.
  Action(QStringLiteral("MoveUpAction"))->setEnabled(!rows.isEmpty() && rows.front() > 0);
  Action(QStringLiteral("MoveDownAction"))->setEnabled(!rows.isEmpty() && rows.back() < FModel->rowCount() - 1);
  FTree->viewport()->update();
}

// Composes the summary and shows it in the toolbar label. Until the application has finished
// loading it returns early, leaving both the stored text and the label as they were.
void TNowPlayingFrame::UpdateSummary()
{
  if (!Session().AppLoaded())
    return;
  TTavrinTranslationEngine *tm = Glo()->TM();
  QString count = tm != nullptr ? tm->GetStringByIndex(QStringLiteral("NowPlaying"), 1) : QString();
  // An empty translation is treated like a missing engine, so the summary always has a usable
  // template.
  if (count.isEmpty())
    count = QStringLiteral("%d tracks");
  QString caption = tm != nullptr ? tm->MiscString(147) : QString();
  if (caption.isEmpty())
    caption = QStringLiteral("Play Queue");
  // The three texts are substituted in one arg() call, so a percent sign and digit inside a
  // translated caption is not taken for a placeholder. With the built-in texts and 12 entries the
  // result begins "Play Queue (12 tracks, " and ends with the total length.
  FSummary = QStringLiteral("%1 (%2, %3)").arg(caption, FillTemplate(count, {QString::number(Queue().EntryCount())}),
                                               Queue().TotalLength());
  FSummaryLabel->setText(FSummary);
}

QString TNowPlayingFrame::NoFilesCaption() const
{
  TTavrinTranslationEngine *tm = Glo()->TM();
  const QString text = tm != nullptr ? tm->GetStringByIndex(QStringLiteral("NowPlaying"), 2) : QString();
  return text.isEmpty() ? QStringLiteral("The Play Queue is empty") : text;
}

// Has no built-in text to fall back on, unlike the caption: without a translation the description
// is empty.
QString TNowPlayingFrame::NoFilesDescription() const
{
  TTavrinTranslationEngine *tm = Glo()->TM();
  return tm != nullptr ? tm->GetStringByIndex(QStringLiteral("NowPlaying"), 3) : QString();
}

// Clamps the rating to 0 to 10, so 12 becomes 10 and -1 becomes 0, which clears it. With nothing
// selected it returns silently; going on would reach ConfirmSelection, which could offer to select
// the whole queue.
void TNowPlayingFrame::RateFiles(int ARating)
{
  if (!SelectedRows().isEmpty())
    SetValueOnSelection(vmRating, std::clamp(ARating, 0, 10));
}

void TNowPlayingFrame::SelectAll()
{
  FTree->selectAll();
}

void TNowPlayingFrame::SelectNone()
{
  FTree->clearSelection();
}

void TNowPlayingFrame::InvertSelection()
{
  // An empty model has no valid corner cells from which to build the range.
  if (FModel->rowCount() == 0)
    return;
  // The range spans every column because Toggle acts on cells; covering whole rows keeps a row
  // from ending up partly selected.
  const QItemSelection all(FModel->index(0, 0), FModel->index(FModel->rowCount() - 1, FModel->columnCount() - 1));
  FTree->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

// Replaces the selection with the rows whose entries are marked as not existing. The mark is read
// as it stands and the disk is not checked here. When no entry is missing, ClearAndSelect with an
// empty set leaves nothing selected.
void TNowPlayingFrame::SelectUnavailable()
{
  QItemSelection missing;
  // Bounded by both counts, so neither a model row nor a queue entry is requested past its end.
  for (int row = 0; row < FModel->rowCount() && row < Queue().EntryCount(); ++row)
    if (!Queue().GetEntry(row)->Exists)
      missing.select(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
  FTree->selectionModel()->select(missing, QItemSelectionModel::ClearAndSelect);
}

void TNowPlayingFrame::UpdateSelectedInformation()
{
  for (int row : SelectedRows())
    if (row < Queue().EntryCount())
      Queue().GetEntry(row)->Refresh(true);
  FTree->viewport()->update();
}

void TNowPlayingFrame::CenterActiveRow()
{
  if (!Session().CenterActiveTrack())
    return;
  const TPLSEntryItem *active = Queue().ActiveEntry();
  // The row is found through the entry's IndexID. No active entry, or one the model has no row
  // for, gives -1 and the view does not scroll.
  const int row = active == nullptr ? -1 : FModel->RowOfIndexID(active->IndexID);
  if (row >= 0)
    FTree->scrollTo(FModel->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// Makes sure a command has rows to work on, and may change the selection in doing so. An empty
// queue gives a message and false. An existing selection is accepted as it is. Otherwise all rows
// are selected, either by the session setting without asking or after a Yes. Callers must read
// SelectedRows after this call, not before.
bool TNowPlayingFrame::ConfirmSelection()
{
  if (FModel->rowCount() == 0) {
    MessageDlg(tr("No files available"), mtInformation, QMessageBox::Ok);
    return false;
  }
  if (!SelectedRows().isEmpty())
    return true;
  if (Session().SelectAllTracks() ||
      MessageDlg(tr("No files selected, select all?"), mtConfirmation, QMessageBox::Yes | QMessageBox::No) == mrYes)
    SelectAll();
  // Tested again rather than assumed: after a No the selection is still empty and the caller must
  // stop.
  return !SelectedRows().isEmpty();
}

// Collects the selected files that tools may work on, returning the names and, if ATarget is
// given, filling it with the same files plus their library ids. Both lists leave out streams and
// files held by jobs. ATarget is cleared first, so it holds nothing stale even when the user
// declines to select anything.
QStringList TNowPlayingFrame::FillToolFileList(TToolFileList *ATarget)
{
  QStringList files;
  if (ATarget)
    ATarget->ClearList();
  if (!ConfirmSelection())
    return files;
  bool leftOut = false;
  for (int row : SelectedRows()) {
    if (row >= Queue().EntryCount())
      continue;
    const QString &file = Queue().GetEntry(row)->Filename;
    if (TQWJClassHelperBase::IsStream(file))
      continue;
    // A file a running job holds stays out of the tools' hands.
    if (TJobList::GetInstance().IsFileInList(file) != -1) {
      leftOut = true;
      continue;
    }
    files << file;
    if (ATarget)
      ATarget->AddFile(file, Queue().GetEntry(row)->DatabaseID, true);
  }
  // One message covers all files left out, shown after the loop. The translated text differs
  // depending on whether any file remained. Skipped streams are not reported.
  if (leftOut) {
    TTavrinTranslationEngine *tm = Glo()->TM();
    const QString text = tm != nullptr ? tm->GetStringByIndex(QStringLiteral("ActionDM"), files.isEmpty() ? 3 : 45)
                                       : QString();
    MessageDlg(text.isEmpty() ? tr("Some files are in use by running jobs and were left out.") : text, mtWarning,
               QMessageBox::Ok);
  }
  return files;
}

// Hands a level for the selection to the shared action module. The file list is built only to
// learn whether anything usable is selected; its result is not passed on, but its prompts and
// warnings still appear.
void TNowPlayingFrame::SetValueOnSelection(TValueMenu AMenu, int ALevel)
{
  if (!Allowed(false) || FillToolFileList().isEmpty())
    return;
  TActionDataModule *actions = TActionDataModule::Instance();
  if (actions == nullptr)
    return;
  // Clamped before the narrowing, because a plain conversion to eight bits would wrap: 300 would
  // become 44, whereas here it becomes 255.
  const auto level = uint8_t(std::clamp(ALevel, 0, 255));
  switch (AMenu) {
  case vmRating:
    // The value has to be stored before the trigger, since directly connected handlers run inside
    // trigger(). Zero skips the upsizing and is stored as 0, meaning no rating; the popularity
    // case follows the same pattern.
    actions->Rating = level == 0 ? 0 : TQWJClassHelper::UpsizeRating(level);
    actions->SetRatingAction->trigger();
    break;
  case vmPopularity:
    actions->Obscure = level == 0 ? 0 : TQWJClassHelper::UpsizeObscure(level);
    actions->SetObscureAction->trigger();
    break;
  case vmQuality:
    actions->Quality = level;
    actions->actSetQuality->trigger();
    break;
  case vmReleaseType:
    // The release menu's types are 1 to 14; anything else, such as 20, is stored as 0, no release
    // type.
    actions->ReleaseType = level >= 1 && level <= 14 ? level : 0;
    actions->SetReleaseTypeAction->trigger();
    break;
  }
}

// Builds the title line of an exported entry from a template cut at the semicolons, so an empty
// artist or title drops its whole piece, dash or space included. Number 3, artist "A" and title
// "T" give "3 - A - T"; without a title the result is "3 - A -".
QString TNowPlayingFrame::ExportDisplayName(int ANumber, const QString &AArtist, const QString &ATitle)
{
  QString name;
  // Each piece is a copy that can be altered, and gets only one replacement. An artist whose name
  // contains the word "Title" is therefore not replaced a second time.
  for (QString part : QStringLiteral("Track - ;Artist -; Title").split(QLatin1Char(';'))) {
    if (part.contains(QLatin1String("Artist"))) {
      if (!AArtist.isEmpty())
        name += part.replace(QLatin1String("Artist"), AArtist);
    } else if (part.contains(QLatin1String("Title"))) {
      if (!ATitle.isEmpty())
        name += part.replace(QLatin1String("Title"), ATitle);
    } else if (part.contains(QLatin1String("Track"))) {
      name += part.replace(QLatin1String("Track"), QString::number(ANumber));
    }
  }
  return name;
}

// Writes the selected entries to AFilename through a writer chosen by type. Streams are kept here,
// unlike in the tools' file list. It does not prompt for a selection, so the caller has to confirm
// one first.
void TNowPlayingFrame::ExportSelection(const QString &AFilename, int AType, bool AExtended, bool ARelative)
{
  const std::unique_ptr<TPlaylistIOClass> writer = PlaylistExport::MakeWriter(AType, AExtended, ARelative);
  int number = 0;
  for (int row : SelectedRows()) {
    if (row >= Queue().EntryCount())
      continue;
    const TPLSEntryItem &e = *Queue().GetEntry(row);
    // The counter advances only for rows actually written, so the exported numbers run 1, 2, 3
    // whatever the rows' positions in the queue.
    writer->AddListItem(e.Filename, ExportDisplayName(++number, e.Artist, e.Title), int(e.Length));
  }
  writer->SaveFile(AFilename);
}

// Opens the folder of the first selected entry only. No selection or an empty folder path ends it
// silently, while a path that is not an existing directory is named in a message.
void TNowPlayingFrame::ExploreSourceFolder()
{
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty() || rows.front() >= Queue().EntryCount())
    return;
  const QString folder = paths::WithTrailingSlash(paths::FolderOf(Queue().GetEntry(rows.front())->Filename));
  if (folder.isEmpty())
    return;
  if (QFileInfo(folder).isDir())
    TZ9Global::ExploreFolder(folder);
  else
    MessageDlg(tr("Source folder not available.\nFolder: ") + folder, mtInformation, QMessageBox::Ok);
}

} // namespace tavrin
