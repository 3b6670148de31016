#include "browser/TavrinBrowserViewFrame.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QActionEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QUuid>

namespace tavrin {

namespace {

// The main menu, one row per item in order. Level 0 rows are the menus of the bar; "-" is a separator. The
// command is an action of the command module, or of the frame when the row says Frame. A caption of its own
// on a bound item (Caption not empty) shows instead of the command's; MiscCaption names the translated string
// that replaces it.
enum TMenuFlags { mfNone = 0, mfFrame = 1, mfHidden = 2, mfSubmenu = 4, mfSeparator = 8 };

struct TMenuRow
{
  int Level;
  const char *Caption;
  const char *Command;
  const char *Name;
  int Flags;
  int MiscCaption = 0;
};

const TMenuRow kMenu[] = {
    {0, "&File", "", "FileTBXSubmenuItem", mfSubmenu},
    {1, "Add Music", "", "AddMusicSpTBXSubmenuItem", mfSubmenu},
    {2, "", "AddFilesWizardAction", "", 0},
    {2, "", "CDRipAction", "", 0},
    {2, "", "actAddAudioCD", "", 0},
    {2, "", "AddCustomItemsAction", "", 0},
    {1, "Import", "", "ImportMMSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "SynchronizeWizardAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ReportsAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Send To", "", "SendToMMTBXSubmenuItem", mfSubmenu},
    {2, "", "actCopyFiles", "", 0},
    {2, "", "actMoveFiles", "", 0},
    {2, "", "SendToRecycleBinAction", "", 0},
    {2, "", "CopyToUserFolderAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "MoveToAlbumAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddToCategoryAction", "", 0},
    {2, "", "RemoveFromCategoryAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "Audio CD Burner...", "actCDBWizard", "SendToAudioCDBurnerTBXItem", 0, 568},
    {2, "Device", "", "MMSendToMTPDeviceTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "RemoveDelegateAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actBackup", "", 0},
    {1, "", "actRestore", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actProperties", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ExitAction", "", 0},
    {0, "&Edit", "", "EdiTSpTBXSubmenuItem", mfSubmenu},
    {1, "Tags...", "FileListTaggerAction", "EditTagsTBXItem", 0, 511},
    {1, "Tags (Advanced)...", "TagEditorAction", "EditTagsAdvTBXItem", 0, 512},
    {1, "", "FN2TAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Rating", "", "MMSetRatingTBXSubmenuItem", mfSubmenu},
    {1, "Release Type", "", "MMSetRelTypeTBXSubmenuItem", mfSubmenu},
    {1, "Quality", "", "MMSetQualityTBXSubmenuItem", mfSubmenu},
    {1, "Popularity", "", "MMSetPopularityTBXSubmenuItem", mfSubmenu},
    {1, "Favourites", "", "FavouritesSubmenuItem", mfSubmenu},
    {2, "", "AddToFavoutiresAction", "", 0},
    {2, "", "RemoveTrackFromFavAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddAlbumToFavAction", "", 0},
    {2, "", "RemoveAlbumFromFavAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "AddArtistToFavAction", "", 0},
    {2, "", "RemoveArtistFromFavAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Advanced", "", "TagsAdvancedSpTBXSubmenuItem", mfSubmenu},
    {2, "", "actNewSTE", "", 0},
    {2, "", "actLyrics3TagEditor", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "TagExporterAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "Remove Fields", "", "MMRemoveFieldsTBXSubmenuItem", mfSubmenu},
    {3, "", "actDeleteArtist", "", 0},
    {3, "", "actDeleteTitle", "", 0},
    {3, "", "actDeleteAlbum", "", 0},
    {3, "", "actDeleteComment", "", 0},
    {3, "", "actDeleteGenre", "", 0},
    {3, "", "actDeleteRecYear", "", 0},
    {3, "", "actDeleteRelYear", "", 0},
    {3, "", "actDeleteCD", "", 0},
    {3, "", "actDeleteTrack", "", 0},
    {2, "Remove Tags", "", "MMRemoveTagsTBXSubmenuItem", mfSubmenu},
    {3, "", "actDeleteAllTags", "", 0},
    {3, "-", "", "", mfSeparator},
    {3, "", "actDeleteID31", "", 0},
    {3, "", "actDeleteID32", "", 0},
    {3, "", "actDeleteL3", "", 0},
    {3, "", "actDeleteOgg", "", 0},
    {3, "", "actDeleteWMA", "", 0},
    {3, "", "actDeleteAPE2", "", 0},
    {3, "", "actDeleteWAVETags", "", 0},
    {2, "Switch Fields", "", "MMSwitchFieldsTBXSubmenuItem", mfSubmenu},
    {3, "", "SwitchAlbumAlbumsubtitleAction", "", 0},
    {3, "", "SwitchArtistAlbumAction", "", 0},
    {3, "", "SwitchArtistTitleAction", "", 0},
    {3, "", "SwitchCommentRemixAction", "", 0},
    {3, "", "SwitchCommentTitleAction", "", 0},
    {3, "", "SwitchRecYearRelYearAction", "", 0},
    {3, "", "SwitchTitleAlbumAction", "", 0},
    {3, "", "SwitchTitleRemixAction", "", 0},
    {3, "", "SwitchTitleSubtitleAction", "", 0},
    {2, "Copy Tags", "", "MMCopyTagsTBXSubmenuItem", mfSubmenu},
    {3, "", "CopyID3v1ToID3v2Action", "", 0},
    {3, "", "CopyID3v2ToID3v1Action", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "actExtractAttachedPictures", "", 0},
    {2, "", "AutoTrackAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "SelectAllAction", "", 0},
    {1, "", "SelectNoneAction", "", 0},
    {1, "", "SelectInvertedAction", "", 0},
    {0, "&View", "", "ViewSubmenuItem", mfSubmenu},
    {1, "Views", "", "ViewsSubmenuItem", mfSubmenu},
    {2, "", "CustomBrowserViewAction", "", mfFrame},
    {2, "", "ArtistBrowserAction", "", mfFrame},
    {2, "", "AlbumBrowserAction", "", mfFrame},
    {2, "", "MIBViewAction", "", mfFrame},
    {2, "", "PlaylistViewAction", "", mfFrame},
    {2, "", "SimpleSearchAction", "", mfFrame},
    {1, "Toolbars", "", "ToolbarsSubmenuItem", mfSubmenu},
    {2, "", "EditToolbarAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ShowToolbarsAction", "", mfFrame},
    {1, "Columns", "", "ColumnsTBXSubmenuItem", mfSubmenu},
    {2, "", "actConfigureColumns", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "actAutoFitColumns", "", 0},
    {2, "", "SortingAction", "", 0},
    {1, "Panes", "", "PanesSubmenuItem", mfSubmenu},
    {2, "", "ViewMainMenuBarAction", "", 0},
    {2, "", "LeftSidebarAction", "", mfFrame},
    {2, "", "RightSidebarAction", "", mfFrame},
    {2, "Content Pane", "", "ContentViewTBXSubmenuItem", mfSubmenu},
    {3, "", "ViewDetailsAction", "", 0},
    {3, "", "ViewAlbumDetailsAction", "", 0},
    {3, "", "ViewThumbnailsAction", "", 0},
    {3, "", "ViewCoverflowAction", "", 0},
    {2, "Play Queue", "", "PlayQueueSubmenuItem", mfSubmenu},
    {3, "", "BottomBarAction", "", mfFrame},
    {3, "-", "", "", mfSeparator | mfHidden},
    {3, "", "DockAPInRSBAction", "", mfFrame | mfHidden},
    {3, "", "DockAPInMainViewAction", "", mfFrame | mfHidden},
    {2, "", "ToggleAPICAction", "", mfFrame},
    {2, "", "InternalPlayerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "AlbumViewFilterAction", "", mfFrame},
    {1, "", "CustomViewFilterAction", "", mfFrame},
    {1, "", "ArtistBrowserFilterAction", "", mfFrame},
    {1, "", "ToggleTrackFilterAction", "", mfFrame},
    {1, "-", "", "", mfSeparator},
    {1, "Visualisations", "", "VisPluginsTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "ToggleFullscreenAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "RefreshAction", "", mfFrame},
    {0, "&Playlists", "", "MainMenuPlaylistsTBXSubmenuItem", mfSubmenu},
    {1, "Play Queue", "", "ActivePlaylistSpTBXSubmenuItem", mfSubmenu},
    {2, "", "EnqueueAndPlayAction", "", 0},
    {2, "", "PlayNextAction", "", 0},
    {2, "", "EnqueueAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "EnqueueRandomAction", "", 0},
    {2, "", "EnqueueSimiliarAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Add To Playlist", "", "AddToPlaylisTSpTBXSubmenuItem", mfSubmenu},
    {1, "Play Playlist", "", "PlayPlaylistsTBXSubmenuItem", mfSubmenu},
    {1, "Play Smart Playlist", "", "PlaySmartPlaylisTSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "actExportPlaylist", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "ImportPlaylistsAction", "", 0},
    {1, "", "ExportPlaylistsAction", "", 0},
    {1, "", "ExportSMPsAction", "", 0},
    {0, "&Browse && Search", "", "BSTBXSubmenuItem", mfSubmenu},
    {0, "&Tools", "", "ToolsTBXSubmenuItem", mfSubmenu},
    {1, "Rename Files...", "actFRWizard", "FRWSpTBXSubmenuItem", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "DataCDAction", "", 0},
    {1, "", "actCDBWizard", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Convert to", "", "ConvertToSubmenuItem", mfSubmenu},
    {2, "", "TranscodeMP3Action", "", 0},
    {2, "", "TranscodeFLACAction", "", 0},
    {2, "", "TranscodeOggAction", "", 0},
    {2, "", "TranscodeWAVAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actMLWizard", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actMPEGAnalyzer", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "TagExaminerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "DeviceSyncAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "AddAlbumPicturesWizardAction", "", 0},
    {1, "", "ArtistPictureManagerAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actSettings", "", 0},
    {0, "Advanced", "", "AdvancedSpTBXSubmenuItem", mfSubmenu},
    {1, "&Library", "", "LibraryTBXSubmenuItem", mfSubmenu},
    {2, "", "DatabaseManagementAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "MIBManageArtistsAction", "", 0},
    {2, "", "MIBManageCountriesAction", "", 0},
    {2, "", "MIBManagePublishersAction", "", 0},
    {2, "", "MIBManageGenresAction", "", 0},
    {2, "", "ManageCategoriesAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "WriteTagsFromDatabaseAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ExportImportPlayerDataAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "RemapPathAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "SubtrackSplitterAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "Actions", "", "ActionManagerSpTBXSubmenuItem", mfSubmenu},
    {1, "-", "", "", mfSeparator},
    {1, "", "ResetPlayCounterAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "External Applications", "", "MMExternalApplicationTBXSubmenuItem", mfSubmenu},
    {0, "&Help", "", "HelpSubmenuItem", mfSubmenu},
    {1, "", "HelpTOCAction", "", 0},
    {1, "", "HelpOnlineAction", "", mfHidden},
    {1, "-", "", "", mfSeparator},
    {1, "", "ShowNewsAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "TellAFriendAction", "", 0},
    {1, "Tavrin On The Web", "", "WebSubmenuItem", mfSubmenu},
    {2, "", "OfficialWebSiteAction", "", 0},
    {2, "", "TutorialsAction", "", mfHidden},
    {2, "", "ForumsAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "SupportAction", "", 0},
    {2, "-", "", "", mfSeparator},
    {2, "", "ReportABugAction", "", 0},
    {1, "-", "", "", mfSeparator},
    {1, "", "actAbout", "", 0},
};

// The frame's own commands: name, caption, key, and the view they choose.
struct TFrameActionRow
{
  const char *Name;
  const char *Caption;
  QKeyCombination Key;
  TBrowserSubViews View;
};

const TFrameActionRow kFrameActions[] = {
    {"CustomBrowserViewAction", "Music Explorer", QKeyCombination(Qt::Key_F8), bsvCustomBrowser},
    {"ArtistBrowserAction", "Artists", QKeyCombination(Qt::Key_F9), bsvArtistBrowser},
    {"AlbumBrowserAction", "Albums", QKeyCombination(Qt::Key_F10), bsvAlbumBrowser},
    {"MIBViewAction", "Virer Aruviri", QKeyCombination(Qt::Key_F11), bsvMusicInformationBrowser},
    {"PlaylistViewAction", "Playlists", QKeyCombination(Qt::Key_F12), bsvPlaylistBrowser},
    {"SimpleSearchAction", "Search", QKeyCombination(Qt::Key_F3), bsvSimpleSearch},
    {"ShowToolbarsAction", "Show Sidebar Toolbars", QKeyCombination(), bsvUndefined},
    {"LeftSidebarAction", "Left Sidebar", QKeyCombination(Qt::CTRL | Qt::Key_F11), bsvUndefined},
    {"RightSidebarAction", "Right Sidebar", QKeyCombination(Qt::CTRL | Qt::Key_F12), bsvUndefined},
    {"BottomBarAction", "Play Queue", QKeyCombination(), bsvUndefined},
    {"DockAPInRSBAction", "Dock Play Queue in Right Sidebar", QKeyCombination(), bsvUndefined},
    {"DockAPInMainViewAction", "Dock Play Queue in the main window", QKeyCombination(), bsvUndefined},
    {"ToggleAPICAction", "Pictures", QKeyCombination(), bsvUndefined},
    {"AlbumViewFilterAction", "Album Filter", QKeyCombination(), bsvUndefined},
    {"CustomViewFilterAction", "Music Explorer Filter", QKeyCombination(), bsvUndefined},
    {"ArtistBrowserFilterAction", "Artist Filter", QKeyCombination(), bsvUndefined},
    {"ToggleTrackFilterAction", "Content Filter", QKeyCombination(), bsvUndefined},
    {"RefreshAction", "Refresh", QKeyCombination(), bsvUndefined},
};

// A menu that has no items yet shows one disabled item that says so: an empty menu does not open at all, which
// looks like a fault. The item hides as soon as the menu has an item of its own to show.
class TEmptyMenuItem : public QObject
{
public:
  explicit TEmptyMenuItem(QMenu *AMenu) : QObject(AMenu), FMenu(AMenu)
  {
    // Owned here, not by the menu: a menu that is cleared and filled again keeps it.
    FItem = new QAction(QStringLiteral("(No items yet)"), this);
    FItem->setObjectName(AMenu->objectName() + QStringLiteral("EmptyItem"));
    FItem->setEnabled(false);
    AMenu->installEventFilter(this);
    QObject::connect(AMenu, &QMenu::aboutToShow, this, [this] { Update(); });
    Update();
  }

  bool eventFilter(QObject *, QEvent *e) override
  {
    const QEvent::Type t = e->type();
    if ((t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) &&
        static_cast<QActionEvent *>(e)->action() != FItem)
      Update();
    return false;
  }

private:
  void Update()
  {
    bool any = false;
    for (QAction *a : FMenu->actions())
      any = any || (a != FItem && a->isVisible() && !a->isSeparator());
    if (!FMenu->actions().contains(FItem))
      FMenu->addAction(FItem);
    FItem->setVisible(!any);
  }

  QMenu *FMenu;
  QAction *FItem;
};

// A menu item with a caption of its own that runs a command and follows its state.
QAction *Proxy(QObject *owner, QAction *command, const QString &caption)
{
  auto *item = new QAction(caption, owner);
  auto sync = [item, command] {
    item->setEnabled(command->isEnabled());
    item->setVisible(command->isVisible());
    item->setShortcut(command->shortcut());
    item->setIcon(command->icon());
  };
  sync();
  QObject::connect(command, &QAction::changed, item, sync);
  QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
  item->setShortcutContext(Qt::WidgetShortcut); // the command itself carries the key
  return item;
}

} // namespace

TTavrinBrowserViewFrameBase *TTavrinBrowserViewFrameFactory::Create(TActionDataModule &AActions)
{
  return new TTavrinBrowserViewFrame(AActions);
}

TTavrinBrowserViewFrame::TTavrinBrowserViewFrame(TActionDataModule &AActions)
{
  setObjectName(QStringLiteral("TavrinBrowserViewFrame"));
  FListenerID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const TFrameActionRow &row : kFrameActions)
    AddFrameAction(row.Name, row.Caption, QKeySequence(row.Key));
  FMainMenu = new QMenuBar(this);
  FMainMenu->setObjectName(QStringLiteral("MainMenuTBXToolbar"));
  FMainMenu->setNativeMenuBar(false);
  layout->setMenuBar(FMainMenu);
  BuildMenu(AActions);
  FNotBuilt = new QLabel(QStringLiteral("The views of the library are not built yet."), this);
  FNotBuilt->setObjectName(QStringLiteral("ViewsNotBuiltLabel"));
  FNotBuilt->setAlignment(Qt::AlignCenter);
  layout->addWidget(FNotBuilt, 1);
}

QAction *TTavrinBrowserViewFrame::AddFrameAction(const char *AName, const char *ACaption, const QKeySequence &AKey)
{
  auto *a = new QAction(QString::fromUtf8(ACaption), this);
  a->setObjectName(QString::fromLatin1(AName));
  a->setShortcut(AKey);
  addAction(a);
  FFrameActions.insert(a->objectName(), a);
  TBrowserSubViews view = bsvUndefined;
  for (const TFrameActionRow &row : kFrameActions)
    if (qstrcmp(row.Name, AName) == 0)
      view = row.View;
  QObject::connect(a, &QAction::triggered, this, [this, a, view] {
    if (view != bsvUndefined) {
      // The view is chosen; its page is not there yet.
      FActiveSubView = view;
      FNotBuilt->setText(QStringLiteral("The view \"%1\" is not built yet.").arg(a->text().remove(QLatin1Char('&'))));
    }
    // Key, menu or event: whoever asks for a command without its window hears so, the same way every time.
    MessageDlg(TActionDataModule::NotAvailableText(a->text()), mtInformation, QMessageBox::Ok);
  });
  return a;
}

void TTavrinBrowserViewFrame::BuildMenu(TActionDataModule &AActions)
{
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  QMenu *stack[4] = {nullptr, nullptr, nullptr, nullptr};
  for (const TMenuRow &row : kMenu) {
    const QString caption = QString::fromUtf8(row.Caption);
    if (row.Flags & mfSubmenu) {
      QMenu *menu = row.Level == 0 ? FMainMenu->addMenu(caption) : stack[row.Level - 1]->addMenu(caption);
      menu->setObjectName(QString::fromLatin1(row.Name));
      menu->menuAction()->setObjectName(QString::fromLatin1(row.Name));
      FSubMenus.insert(menu->objectName(), menu);
      stack[row.Level] = menu;
      continue;
    }
    QMenu *parent = stack[row.Level - 1];
    if (row.Flags & mfSeparator) {
      QAction *sep = parent->addSeparator();
      sep->setVisible(!(row.Flags & mfHidden));
      continue;
    }
    const QString command = QString::fromLatin1(row.Command);
    QAction *target = (row.Flags & mfFrame) ? FFrameActions.value(command) : AActions.FindAction(command);
    Q_ASSERT(target);
    QAction *item = target;
    if (!caption.isEmpty()) {
      const QString translated = row.MiscCaption ? tm.MiscString(row.MiscCaption) : QString();
      item = Proxy(this, target, translated.isEmpty() ? caption : translated);
      item->setObjectName(QString::fromLatin1(row.Name));
    }
    if (row.Flags & mfHidden) {
      // Never shown in the menu: a proxy keeps the command itself visible elsewhere.
      if (item == target)
        item = Proxy(this, target, target->text());
      QObject::disconnect(target, &QAction::changed, item, nullptr);
      item->setVisible(false);
    }
    item->setProperty("BoundCommand", command);
    parent->addAction(item);
  }
  for (QMenu *menu : std::as_const(FSubMenus))
    new TEmptyMenuItem(menu);
}

} // namespace tavrin
