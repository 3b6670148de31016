#pragma once

// The base of every view the browser frame hosts: the browsers of the left sidebar, the track lists, the views of
// the right sidebar and of the play-queue area. A view is a frame and a listener of the browser event manager at
// once, so that every view is made, shown, refreshed, told of new settings and destroyed the same way.
//
// A view is made only through CreateView<T>(ARegister), which constructs it and then calls its virtual
// CreateAndRegister(ARegister). An override of CreateAndRegister calls the inherited one first, then does its own
// set-up; the base gives the view its listener id, registers it on the browser event manager when asked, styles
// and translates it. The browser frame owns each view it makes (no Qt parent while hidden) and frees it
// explicitly; the destructor unregisters the view from the browser event manager.

#include "core/events/TavrinEventListener.h"

#include <QWidget>

class QMenu;

#include <memory>
#include <type_traits>
#include <utility>

namespace tavrin {

class TTavrinAbstractBrowserSubViewFrame : public QWidget, public ITavrinEventListener
{
public:
  ~TTavrinAbstractBrowserSubViewFrame() override;

  // Constructs a view of class T with the arguments given and runs its CreateAndRegister.
  template <class T, class... TArgs>
  static std::unique_ptr<T> CreateView(bool ARegister, TArgs &&...AArgs)
  {
    static_assert(std::is_base_of_v<TTavrinAbstractBrowserSubViewFrame, T>);
    std::unique_ptr<T> view(new T(std::forward<TArgs>(AArgs)...));
    static_cast<TTavrinAbstractBrowserSubViewFrame *>(view.get())->CreateAndRegister(ARegister);
    return view;
  }

  // The listener id: a new GUID text made by CreateAndRegister, never empty afterwards.
  QString ListenerUniqueID() const override { return FUniqueID; }
  // Every event of each event manager the view is registered with; the base ignores all.
  void OnTavrinEvent(TTavrinEvent AEventType, const QVariant &AValue, QObject *AObject) override;
  // The caption of the left sidebar panel while the view is the active browser; empty in the base.
  virtual QString GetViewName() const;
  QString ViewName() const { return GetViewName(); }
  // Called each time the view becomes the visible one of its area (after the view manager embedded it).
  virtual void ShowView();
  // Re-reads the view's data; the base clears NeedsRefresh.
  virtual void RefreshView();
  // Re-reads the settings the view depends on.
  virtual void UpdateSettings();
  // Deletes what is selected in the view.
  virtual void Delete();
  // The view's own menu that the frame's main menu shows in place of its menu of the name ("File", "Edit",
  // "Tools", "Advanced") while the view is active; none in the base.
  virtual QMenu *ViewMenu(const QString &AName);

  // Set by the browser frame on hidden views whose data changed; cleared by RefreshView.
  bool NeedsRefresh() const { return FNeedsRefresh; }
  void SetNeedsRefresh(bool AValue) { FNeedsRefresh = AValue; }

  // Whether CreateAndRegister registered the view on the browser event manager.
  bool IsRegistered() const { return FRegistered; }

protected:
  TTavrinAbstractBrowserSubViewFrame();
  // The view's set-up after construction (see above). Overrides call the inherited one first.
  virtual void CreateAndRegister(bool ARegister);

private:
  QString FUniqueID;
  bool FNeedsRefresh = false;
  bool FRegistered = false;
};

} // namespace tavrin
