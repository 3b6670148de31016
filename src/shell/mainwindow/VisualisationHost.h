#pragma once

// The main window's visualisation commands. The visualisation plug-ins and their host library are Windows
// libraries, which this program does not load: the list of plug-ins is empty, so "Available Visualisations" has no
// item and stays hidden, configuring is off, and starting finds no plug-in and leaves nothing running (the player
// panel's button, which follows the session's running flag, comes back up). Where a visualisation docks is kept:
// "Dock Visualisation" and "Undock Visualisation" flip the setting and each other.

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class TVisualisationHost : public QObject
{
public:
  explicit TVisualisationHost(QWidget *AOwner);

  // "VisTBXSubmenuItem": every item below, the plug-ins' submenu last.
  QMenu *Menu() const { return FMenu; }
  QMenu *PluginsMenu() const { return FPluginsMenu; }
  QAction *ToggleAction() const { return FToggle; }
  QAction *StopAction() const { return FStop; }
  QAction *ConfigAction() const { return FConfig; }
  QAction *DockInGenAction() const { return FDockInGen; }
  QAction *DockInRSBAction() const { return FDockInRSB; }
  // The installed plug-ins' names; none here.
  const QStringList &Plugins() const { return FPlugins; }

  // The plug-in menu, one item per plug-in (first activation).
  void BuildPluginMenu();
  // A running visualisation stops; otherwise the stored plug-in starts, when it is one of the list.
  void Toggle();
  void Stop();
  // Docked in the right sidebar (true) or in a window of its own; each command disables itself and enables the
  // other.
  void Dock(bool AInRightSidebar);
  // The commands off while a view holds the visualisation's place, and back.
  void EnablePluginActions(bool AEnable);
  // Puts the items into another menu that shows them (the main menu's "Visualisations").
  void FillMenu(QMenu &AMenu) const;

private:
  void UpdateDockActions();

  QStringList FPlugins;
  QMenu *FMenu = nullptr;
  QMenu *FPluginsMenu = nullptr;
  QAction *FToggle = nullptr, *FStop = nullptr, *FConfig = nullptr, *FDockInGen = nullptr, *FDockInRSB = nullptr;
};

} // namespace tavrin
