#pragma once

// The host frame of all views, as far as this version has it: the main menu bound to the command module and to
// the frame's own commands, and a page that says the views are not built yet. Queries of the main window get
// neutral answers.

#include "shell/mainwindow/BrowserViewFrame.h"

#include <QHash>

class QLabel;
class QMenu;

namespace tavrin {

class TTavrinBrowserViewFrame : public TTavrinBrowserViewFrameBase
{
public:
  explicit TTavrinBrowserViewFrame(TActionDataModule &AActions);

  QString ListenerUniqueID() const override { return FListenerID; }
  void OnTavrinEvent(TTavrinEvent, const QVariant &, QObject *) override {}
  QAction *FrameAction(const QString &AName) const override { return FFrameActions.value(AName); }
  QMenuBar *MainMenu() const override { return FMainMenu; }
  TBrowserSubViews ActiveSubView() const override { return FActiveSubView; }

  // Every menu item by its component name (items without a name of their own are not listed).
  QMenu *SubMenu(const QString &AName) const { return FSubMenus.value(AName); }
  QLabel *NotBuiltLabel() const { return FNotBuilt; }

private:
  QAction *AddFrameAction(const char *AName, const char *ACaption, const QKeySequence &AKey);
  void BuildMenu(TActionDataModule &AActions);

  QString FListenerID;
  QMenuBar *FMainMenu = nullptr;
  QLabel *FNotBuilt = nullptr;
  QHash<QString, QAction *> FFrameActions;
  QHash<QString, QMenu *> FSubMenus;
  TBrowserSubViews FActiveSubView = bsvUndefined;
};

// The factory the composition root registers with SetBrowserViewFrameFactory.
class TTavrinBrowserViewFrameFactory : public TBrowserViewFrameFactory
{
public:
  TTavrinBrowserViewFrameBase *Create(TActionDataModule &AActions) override;
};

} // namespace tavrin
