#pragma once

// What the main window needs of the browser frame that hosts all views. The browser library implements it and
// the program's composition root registers its factory: the shell does not link the views.

#include "core/events/TavrinEventListener.h"
#include "core/global/Z9DataTypes.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace tavrin {

class TActionDataModule;

class TTavrinBrowserViewFrameBase : public QWidget, public ITavrinEventListener
{
public:
  using QWidget::QWidget;

  virtual void RestoreDocks() {}
  virtual void RestoreLastView() {}
  virtual void ShowView() {}
  virtual void DelegateEvent(TTavrinEvent, const QVariant &, QObject *) {}
  virtual void NewQueryCreated() {}
  virtual void DisableMessageHandlers() {}
  virtual void EnableMessageHandlers() {}
  virtual void StoreCurrentLSBSize() {}
  virtual void UpdateSettingsForAllSubviews() {}
  virtual void UpdateColors() {}
  virtual void ReloadEARData() {}
  virtual void RebuildMIBFavouritesMenu() {}
  virtual void RepaintAlbumBrowser() {}
  virtual TBrowserSubViews ActiveSubView() const { return bsvUndefined; }
  // The frame's own actions by name (AlbumBrowserAction, CustomBrowserViewAction, RefreshAction, ...).
  virtual QAction *FrameAction(const QString &AName) const = 0;
  virtual QMenuBar *MainMenu() const = 0;
  // The player panel the frame made (it stays the frame's); nullptr when there is none.
  virtual QWidget *PlayerPanel() const { return nullptr; }
};

// Makes the frame for the main window, which takes it as a child (nullptr: the window has no frame).
class TBrowserViewFrameFactory
{
public:
  virtual ~TBrowserViewFrameFactory() = default;
  virtual TTavrinBrowserViewFrameBase *Create(TActionDataModule &AActions) = 0;
};

// Registered by the composition root before the main window is made. Without one the factory makes no frame and
// the window shows none; setting nullptr puts that default back.
TBrowserViewFrameFactory &BrowserViewFrameFactory();
void SetBrowserViewFrameFactory(std::unique_ptr<TBrowserViewFrameFactory> AFactory);

// What fills a submenu of the frame's main menu that another subsystem owns (the playlists' menus, the action
// scripts): called each time the submenu of that name opens, with that submenu, whose own submenus are its
// children by their names. An empty filler removes it.
using TBrowserMenuFiller = std::function<void(QMenu &ASubMenu)>;
void SetBrowserMenuFiller(const QString &AMenuName, TBrowserMenuFiller AFiller);
// The filler of the submenu of that name, empty for none; the frame asks as the submenu opens.
TBrowserMenuFiller BrowserMenuFiller(const QString &AMenuName);

} // namespace tavrin
