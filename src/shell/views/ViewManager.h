#pragma once

// A registry of named views (frames or windows) that shows one at a time inside a host panel. The program's
// main view manager holds the browser frame; the frame keeps further managers for its own areas.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace tavrin {

enum TViewManagerType { vmtMainView, vmtSubView };

class TViewManager;

class TView
{
public:
  TView(QWidget *AFrame, const QString &AName, TViewManagerType AType);
  ~TView();
  QWidget *Frame() const { return FFrame; }
  QString Name() const { return FName; }
  TViewManagerType ViewType() const { return FViewType; }
  bool IsEmbeded() const { return FIsEmbeded; }
  void SetIsEmbeded(bool v) { FIsEmbeded = v; }
  TViewManager *ViewManager() const { return FViewManager.get(); }
  // Hides the frame and takes it out of its parent.
  void Unembed();

private:
  QPointer<QWidget> FFrame;
  QString FName;
  TViewManagerType FViewType;
  bool FIsEmbeded = false;
  std::unique_ptr<TViewManager> FViewManager;
};

class TViewManager
{
public:
  TViewManager() = default;
  ~TViewManager();

  // Names are not checked: the first view of a name wins every lookup.
  void RegisterView(QWidget *AFrame, const QString &AName, TViewManagerType AType);
  TView *FindViewByName(const QString &AName) const;
  int FindViewIndexByName(const QString &AName) const;
  TView *View(int AIndex) const { return FViews.at(AIndex).get(); }
  int Count() const { return int(FViews.size()); }
  void UnregisterView(const QString &AName);
  void UnregisterAllViews(bool AResetActiveView);
  void EmbedInto(const QString &AName);
  void SetParentControls(QWidget *AHostPanel, QWidget *AToolbarPanel = nullptr, QAction *AToolsMenu = nullptr,
                         QAction *AEditMenu = nullptr, QAction *AFileMenu = nullptr);
  // The names of all views, each followed by a line break.
  QString DebugText() const;

  TView *ActiveView() const { return FActiveView; }
  QString ActiveViewName() const { return FActiveView ? FActiveView->Name() : QString(); }
  bool ForceEmbed = false;
  QWidget *HostPanel() const { return FHostPanel; }
  QWidget *ToolbarPanel() const { return FToolbarPanel; }
  std::function<void(TViewManager *)> BeforeViewChange;
  std::function<void(TViewManager *)> AfterViewChange;

private:
  std::vector<std::unique_ptr<TView>> FViews;
  TView *FActiveView = nullptr;
  QPointer<QWidget> FHostPanel, FToolbarPanel;
  QPointer<QAction> FToolsMenu, FEditMenu, FFileMenu;
};

// The main window's view manager: made on first use, lives until the process ends.
TViewManager &MainViewManager();

} // namespace tavrin
