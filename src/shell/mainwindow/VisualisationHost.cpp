/*
 * Creates the visualisation actions and their menu once and turns clicks into changes of session
 * flags and one stored setting. The session holds the running and docking state; UpdateDockActions
 * derives the two dock actions from it. The constructor therefore copies the stored docking choice
 * into the session before the first update.
 */
#include "shell/mainwindow/VisualisationHost.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tavrin {

namespace {

QAction *MakeAction(QObject *AOwner, const char *AName, const char *ACaption)
{
  auto *a = new QAction(QString::fromUtf8(ACaption), AOwner);
  a->setObjectName(QLatin1String(AName));
  return a;
}

} // namespace

TVisualisationHost::TVisualisationHost(QWidget *AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("VisualisationHost"));
  FMenu = new QMenu(QStringLiteral("Visualisations"), AOwner);
  FMenu->setObjectName(QStringLiteral("VisTBXSubmenuItem"));
  FToggle = MakeAction(this, "ToggleVisTBXItem", "Start/Stop Visualisations");
  FStop = MakeAction(this, "StopVisAction", "Stop Visualization Plug-in");
  FConfig = MakeAction(this, "ConfigVisAction", "Configure Active Visualisation");
  FDockInGen = MakeAction(this, "DockVisInGenAction", "Undock Visualisation");
  FDockInRSB = MakeAction(this, "DockVisInRSBAction", "Dock Visualisation");
  FPluginsMenu = new QMenu(QStringLiteral("Available Visualisations"), FMenu);
  FPluginsMenu->setObjectName(QStringLiteral("PluginsMI"));
  // Configuring is for a running Winamp plug-in only.
  FConfig->setEnabled(false);
  connect(FToggle, &QAction::triggered, this, [this] { Toggle(); });
  connect(FStop, &QAction::triggered, this, [this] { Stop(); });
  connect(FDockInRSB, &QAction::triggered, this, [this] { Dock(true); });
  connect(FDockInGen, &QAction::triggered, this, [this] { Dock(false); });
  FMenu->addAction(FToggle);
  FMenu->addAction(FStop);
  FMenu->addSeparator();
  FMenu->addAction(FConfig);
  FMenu->addSeparator();
  FMenu->addAction(FDockInGen);
  FMenu->addAction(FDockInRSB);
  FMenu->addSeparator();
  FMenu->addMenu(FPluginsMenu);
  Glo()->Session()->SetVISEmbedInRSB(Glo()->Reg()->PREFS_VisDockInRSB());
  UpdateDockActions();
  BuildPluginMenu();
}

void TVisualisationHost::BuildPluginMenu()
{
  FPluginsMenu->clear();
  for (const QString &name : std::as_const(FPlugins))
    FPluginsMenu->addAction(name);
  FPluginsMenu->menuAction()->setVisible(!FPlugins.isEmpty());
}

void TVisualisationHost::Toggle()
{
  // A running visualisation stops. Starting takes the stored plug-in from the list, which is empty here: nothing
  // starts and the running flag stays off.
  if (Glo()->Session()->VISRunning())
    Stop();
}

void TVisualisationHost::Stop()
{
  TTavrinSession &s = *Glo()->Session();
  // VISClosing is on while VISRunning goes off, so code that reacts to the running flag can tell
  // that a shutdown is under way.
  s.SetVISClosing(true);
  s.SetVISRunning(false);
  s.SetVISClosing(false);
}

void TVisualisationHost::Dock(bool AInRightSidebar)
{
  // The session comes first because UpdateDockActions reads it; the stored setting brings the
  // choice back at the next construction.
  Glo()->Session()->SetVISEmbedInRSB(AInRightSidebar);
  Glo()->Reg()->SetPREFS_VisDockInRSB(AInRightSidebar);
  UpdateDockActions();
}

void TVisualisationHost::EnablePluginActions(bool AEnable)
{
  FToggle->setEnabled(AEnable);
  // Enabling does not switch both dock actions on but works them out again, since only one of them
  // applies at a time.
  if (AEnable) {
    UpdateDockActions();
  } else {
    FDockInGen->setEnabled(false);
    FDockInRSB->setEnabled(false);
  }
}

void TVisualisationHost::UpdateDockActions()
{
  const bool docked = Glo()->Session()->VISEmbedInRSB();
  FDockInRSB->setEnabled(!docked);
  FDockInGen->setEnabled(docked);
}

void TVisualisationHost::FillMenu(QMenu &AMenu) const
{
  // FToggle serves as the mark of a filled menu, so repeated calls add nothing twice. The actions
  // are shared, not copied, so a change of their enabled state shows in both menus.
  if (AMenu.actions().contains(FToggle))
    return;
  AMenu.addActions(FMenu->actions());
}

} // namespace tavrin
