/*
 * Keeps named views in registration order and swaps them in and out of one host panel. Embedding
 * runs the before callback, detaches the active view, reparents the new frame into the host and
 * runs the after callback. The manager owns the view records but not the frames, which are held by
 * guarded pointers and may be destroyed elsewhere first.
 */
#include "shell/views/ViewManager.h"

#include <QAction>
#include <QLayout>

namespace tavrin {

TView::TView(QWidget *AFrame, const QString &AName, TViewManagerType AType)
    : FFrame(AFrame), FName(AName), FViewType(AType), FViewManager(std::make_unique<TViewManager>())
{
}

TView::~TView() = default;

void TView::Unembed()
{
  if (!FIsEmbeded || !FFrame)
    return;
  FFrame->hide();
  if (QWidget *parent = FFrame->parentWidget())
    if (parent->layout())
      parent->layout()->removeWidget(FFrame);
  // Without a parent the frame no longer dies with the host and counts as a window again, which
  // the next embedding checks for.
  FFrame->setParent(nullptr);
  FIsEmbeded = false;
}

TViewManager::~TViewManager() = default;

void TViewManager::RegisterView(QWidget *AFrame, const QString &AName, TViewManagerType AType)
{
  FViews.push_back(std::make_unique<TView>(AFrame, AName, AType));
}

int TViewManager::FindViewIndexByName(const QString &AName) const
{
  for (size_t i = 0; i < FViews.size(); ++i)
    if (FViews[i]->Name() == AName)
      return int(i);
  return -1;
}

TView *TViewManager::FindViewByName(const QString &AName) const
{
  const int i = FindViewIndexByName(AName);
  return i < 0 ? nullptr : FViews[size_t(i)].get();
}

void TViewManager::UnregisterView(const QString &AName)
{
  const int i = FindViewIndexByName(AName);
  if (i < 0)
    return;
  TView *v = FViews[size_t(i)].get();
  if (v->IsEmbeded())
    v->Unembed();
  // The active view is a raw pointer into the list, so it is cleared before the erase destroys its
  // target. Later views move down one index: after removing index 1 of three, the former 2 is
  // found at 1.
  if (v == FActiveView)
    FActiveView = nullptr;
  FViews.erase(FViews.begin() + i);
}

void TViewManager::UnregisterAllViews(bool)
{
  for (auto &v : FViews) {
    try {
      if (v->IsEmbeded())
        v->Unembed();
    } catch (...) {
      // Every view is detached even when one fails.
    }
  }
  FViews.clear();
  FActiveView = nullptr;
}

void TViewManager::EmbedInto(const QString &AName)
{
  // With ForceEmbed set, the active view is detached and embedded afresh, and both callbacks run
  // again.
  if (!ForceEmbed && AName == ActiveViewName())
    return;
  TView *v = FindViewByName(AName);
  if (!v)
    return;
  if (BeforeViewChange)
    BeforeViewChange(this);
  if (FActiveView && FActiveView->IsEmbeded())
    FActiveView->Unembed();
  if (QWidget *frame = v->Frame(); frame && FHostPanel) {
    // A window loses its border when it is shown inside the host.
    if (frame->isWindow())
      frame->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    frame->setParent(FHostPanel);
    // The host's layout is made once, on the first embedding, and reused by later ones.
    if (!FHostPanel->layout()) {
      auto *l = new QVBoxLayout(FHostPanel);
      l->setContentsMargins(0, 0, 0, 0);
    }
    FHostPanel->layout()->addWidget(frame);
    frame->show();
    FActiveView = v;
    v->SetIsEmbeded(true);
  }
  if (AfterViewChange)
    AfterViewChange(this);
}

void TViewManager::SetParentControls(QWidget *AHostPanel, QWidget *AToolbarPanel, QAction *AToolsMenu,
                                     QAction *AEditMenu, QAction *AFileMenu)
{
  FHostPanel = AHostPanel;
  FToolbarPanel = AToolbarPanel;
  FToolsMenu = AToolsMenu;
  FEditMenu = AEditMenu;
  FFileMenu = AFileMenu;
}

QString TViewManager::DebugText() const
{
  QString s;
  for (const auto &v : FViews)
    s += v->Name() + QLatin1Char('\n');
  return s;
}

TViewManager &MainViewManager()
{
  static TViewManager manager;
  return manager;
}

} // namespace tavrin
