/*
 * Builds menu items and submenus whose clicks end in a handler, a command module action or a tag
 * write. Value menus go from a table to items that carry a tag; the chosen tag reaches the
 * caller's callback, and WriteTrackValue turns such a tag into a field and stored value. Playlist
 * and cross-navigation submenus are created at once but filled when they open, so they use the
 * play queue context or command module that exists then. Actions made here mostly belong to an
 * owner object rather than to the menu showing them, and TEmptyMenuItem keeps its menu from being
 * empty.
 */
#include "viewkit/menus/MenuItems.h"

#include "viewkit/tagging/TrackValueCommands.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/QWJClassHelper.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/commands/CrossNavigationMenus.h"
#include "shell/views/ViewContext.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

#include <tuple>

namespace tavrin {

// Being a child of the menu, the object needs no deleting by the caller. The menu's object name
// must be set beforehand, since the placeholder's name is derived from it once, here.
TEmptyMenuItem::TEmptyMenuItem(QMenu *AMenu) : QObject(AMenu), FMenu(AMenu)
{
  // Owned here, not by the menu: a menu that is cleared and filled again keeps it.
  FItem = new QAction(QStringLiteral("(No items yet)"), this);
  FItem->setObjectName(AMenu->objectName() + QStringLiteral("EmptyItem"));
  FItem->setEnabled(false);
  AMenu->installEventFilter(this);
  // Clearing a menu that shows just the placeholder removes it, and the filter ignores events
  // about the placeholder itself. This check on opening puts it back.
  QObject::connect(AMenu, &QMenu::aboutToShow, this, [this] { Update(); });
  Update();
}

bool TEmptyMenuItem::eventFilter(QObject *, QEvent *e)
{
  const QEvent::Type t = e->type();
  // Update adds and removes FItem, which raises these same events; skipping FItem keeps Update
  // from calling itself. ActionChanged matters because an item that is hidden or shown can change
  // the answer without being added or removed.
  if ((t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) &&
      static_cast<QActionEvent *>(e)->action() != FItem)
    Update();
  return false;
}

void TEmptyMenuItem::Update()
{
  bool any = false;
  // Hidden items and separators do not count, so a menu holding a separator and one hidden command
  // still gets the placeholder.
  for (QAction *a : FMenu->actions())
    any = any || (a != FItem && a->isVisible() && !a->isSeparator());
  // Taken out rather than hidden: a screen reader lists a menu's hidden items too.
  const bool shown = FMenu->actions().contains(FItem);
  if (any && shown)
    FMenu->removeAction(FItem);
  else if (!any && !shown)
    FMenu->addAction(FItem);
}

// The menu and AList merely refer to the action; AOwner deletes it, so neither may be used to
// reach it after AOwner is gone.
QAction *AddViewCommand(QObject *AOwner, QList<QAction *> &AList, QMenu *AMenu, const char *AName,
                        const QString &ACaption, std::function<void()> AHandler)
{
  auto *action = new QAction(ACaption, AOwner);
  action->setObjectName(QLatin1String(AName));
  QObject::connect(action, &QAction::triggered, AOwner, std::move(AHandler));
  AList << action;
  AMenu->addAction(action);
  return action;
}

// ACommand must not be null, as its state is read at once. Later changes are copied through its
// changed signal until either object dies. The caption is left out of the copying, so it stays as
// given.
QAction *MenuCommandProxy(QObject *AOwner, QAction *ACommand, const QString &ACaption)
{
  auto *item = new QAction(ACaption, AOwner);
  auto sync = [item, ACommand] {
    item->setEnabled(ACommand->isEnabled());
    item->setVisible(ACommand->isVisible());
    item->setShortcut(ACommand->shortcut());
    item->setIcon(ACommand->icon());
  };
  sync();
  QObject::connect(ACommand, &QAction::changed, item, sync);
  QObject::connect(item, &QAction::triggered, ACommand, [ACommand] { ACommand->trigger(); });
  // With a wider context, the same key on two active actions would be ambiguous to Qt, which then
  // triggers neither.
  item->setShortcutContext(Qt::WidgetShortcut); // the command itself carries the key
  return item;
}

QList<QAction *> AddValueItems(QMenu *AMenu, const QString &AMenuName, const TValueItem *AItems, size_t ACount,
                               const std::function<void(int)> &AHandler)
{
  QList<QAction *> added;
  for (size_t i = 0; i < ACount; ++i) {
    // "No ..." closes each list below a separator.
    if (i + 1 == ACount)
      AMenu->addSeparator();
    QAction *item = AMenu->addAction(QString::fromUtf8(AItems[i].Caption));
    item->setObjectName(AMenuName + QStringLiteral("_%1").arg(AItems[i].Tag));
    item->setData(AItems[i].Tag);
    // The tag and handler are copied into the connection, so neither the table nor the caller's
    // function object has to outlive this call.
    QObject::connect(item, &QAction::triggered, AMenu, [AHandler, tag = AItems[i].Tag] { AHandler(tag); });
    added << item;
  }
  return added;
}

QMenu *AddToolsMenu(QObject *AOwner, QMenu &APopup)
{
  QMenu *tools = APopup.addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("ToolsTBXSubmenuItem"));
  if (TActionDataModule *actions = TActionDataModule::Instance()) {
    // A command the module does not have is skipped, which also keeps MenuCommandProxy's
    // precondition.
    const auto command = [AOwner](QMenu *AMenu, QAction *ACommand) {
      if (ACommand)
        AMenu->addAction(MenuCommandProxy(AOwner, ACommand, ACommand->text()));
    };
    command(tools, actions->actFRWizard);
    command(tools, actions->actCDBWizard);
    QMenu *convert = tools->addMenu(QStringLiteral("Convert to"));
    convert->setObjectName(QStringLiteral("ConvertToTBXSubmenuItem"));
    for (QAction *a : {actions->TranscodeMP3Action, actions->TranscodeFLACAction, actions->TranscodeOggAction,
                       actions->TranscodeWAVAction})
      command(convert, a);
    command(tools, actions->actMPEGAnalyzer);
  }
  // Added after the commands, so it sees the finished menu; without a command module it supplies
  // the sole item.
  new TEmptyMenuItem(tools);
  return tools;
}

QList<QMenu *> AddTrackValueMenus(QMenu *AEdit, const QString &APrefix,
                                  const std::function<void(TTrackValue, int)> &AChosen)
{
  const std::tuple<const char *, const char *, const TValueItem *, size_t, TTrackValue> values[] = {
      {"Rating", "Rating", kRatingItems, std::size(kRatingItems), tvRating},
      {"Release Type", "ReleaseType", kReleaseTypeItems, std::size(kReleaseTypeItems), tvReleaseType},
      {"Quality", "Quality", kQualityItems, std::size(kQualityItems), tvQuality},
      {"Popularity", "Popularity", kPopularityItems, std::size(kPopularityItems), tvPopularity},
  };
  QList<QMenu *> menus;
  for (const auto &[caption, name, items, count, kind] : values) {
    QMenu *menu = AEdit->addMenu(QLatin1String(caption));
    const QString menuName = APrefix + QLatin1String(name) + QStringLiteral("TBXSubmenuItem");
    menu->setObjectName(menuName);
    // The kind is copied under its own name because C++17 does not let a lambda capture a
    // structured binding directly. With the prefix "Album", choosing "Awesome" runs the item
    // "AlbumRatingTBXSubmenuItem_10" and calls AChosen(tvRating, 10).
    AddValueItems(menu, menuName, items, count, [AChosen, kind = kind](int ATag) { AChosen(kind, ATag); });
    menus << menu;
  }
  return menus;
}

bool WriteTrackValue(TTrackValue AKind, int ATag, const TToolFileList &AFiles, std::function<void()> ADone)
{
  // The defaults cover part of the cases: a rating changes just the value, while quality changes
  // just the field, so "Good" is passed on as 3. The tables' rating and popularity tags run from 0
  // to 10 and fit the uint8_t casts.
  TTagChangeType field = tctRating;
  int value = ATag;
  switch (AKind) {
  case tvRating: value = int(TQWJClassHelper::UpsizeRating(uint8_t(ATag))); break;
  case tvReleaseType: field = tctReleaseType, value = int(TZ9GlobalNames::GetReleaseTypeByImageIndex(ATag)); break;
  case tvQuality: field = tctQuality; break;
  case tvPopularity: field = tctObscure, value = int(TQWJClassHelper::UpsizeObscure(uint8_t(ATag))); break;
  }
  return ChangeFieldOfTracks(field, value, AFiles, std::move(ADone));
}

void FillAlbumPlaylistMenu(QMenu &AMenu, const QString &ANewAction, const TAlbumTracks &ATracks)
{
  IPlayQueueContext *queue = PlayQueueContext();
  if (IPanelPlaylistMenus *menus = queue ? queue->PanelPlaylistMenus() : nullptr)
    menus->FillAlbum(AMenu, ANewAction, ATracks);
}

QMenu *AddAlbumPlaylistsMenu(QMenu &AAlbumMenu, const QString &ACaption, const QString &ANewAction, TAlbumTracks ATracks)
{
  QMenu *playlists = AAlbumMenu.addMenu(QStringLiteral("Playlists"));
  playlists->setObjectName(QStringLiteral("PlaylistsAlbumTBXSubmenuItem"));
  QMenu *addTo = playlists->addMenu(ACaption);
  addTo->setObjectName(QStringLiteral("AddToPlaylistAlbumTBXSubmenuItem"));
  // The captures are copies because the menu opens long after this function has returned. ATracks
  // is handed on rather than called here.
  QObject::connect(addTo, &QMenu::aboutToShow, addTo,
                   [addTo, ANewAction, ATracks = std::move(ATracks)] { FillAlbumPlaylistMenu(*addTo, ANewAction, ATracks); });
  return playlists;
}

QMenu *AddBrowseSearchMenu(QMenu &AParent, const QString &AName, int AMenu)
{
  QMenu *browse = AParent.addMenu(QStringLiteral("Browse && Search"));
  browse->setObjectName(AName);
  QObject::connect(browse, &QMenu::aboutToShow, browse, [browse, AMenu] {
    if (TActionDataModule *actions = TActionDataModule::Instance())
      actions->CrossNavigation().Link(browse, TCrossNavMenu(AMenu));
  });
  return browse;
}

} // namespace tavrin
