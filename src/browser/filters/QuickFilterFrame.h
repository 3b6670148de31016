#pragma once

// The "Content Filter" panel docked above the track lists: one condition row and the buttons "Apply" and
// "Reset". It filters nothing itself: it casts the row's SQL fragment, or the reset, on the browser event
// manager, and the views that listen narrow their lists.

#include "shell/views/BrowserSubViewCalls.h"
#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

class QLabel;
class QPushButton;

namespace tavrin {

class TQWJCaptionPanel;
class TQuickFilterConditionRow;

class TQuickFilterFrame : public TTavrinAbstractBrowserSubViewFrame, public IQuickFilterView
{
  Q_OBJECT

public:
  // Made through CreateView<TQuickFilterFrame>(ARegister).
  TQuickFilterFrame();
  ~TQuickFilterFrame() override;

  // Docks the frame into the control: at its top, filling its width, shown.
  void EmbedInto(QWidget *AControl);
  // The condition row keeps the frame's width less the labels' and buttons' 176 pixels.
  void Anchorize() override;

  bool DoNotRefresh() const override { return FDoNotRefresh; }
  void SetDoNotRefresh(bool AValue) override { FDoNotRefresh = AValue; }
  void SetCollapsed(bool ACollapsed) override;
  bool Collapsed() const override;
  void SetCaptionPanelVisible(bool AVisible) override;

  TQWJCaptionPanel *CaptionPanel() const { return FPanel; }
  TQuickFilterConditionRow *ConditionRow() const { return FRow; }
  QPushButton *ApplyButton() const { return FApply; }
  QPushButton *ResetButton() const { return FReset; }
  QWidget *EmbedControl() const { return FEmbedControl; }

  void ApplyClick();
  void ResetClick() override;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void CollapseClick();
  void FitCollapsedHeight();
  void CloseClick();

  TQWJCaptionPanel *FPanel = nullptr;
  TQuickFilterConditionRow *FRow = nullptr;
  QPushButton *FApply = nullptr;
  QPushButton *FReset = nullptr;
  QWidget *FEmbedControl = nullptr;
  bool FDoNotRefresh = false;
  bool FAnchored = false;
};

// Registers the frame's factory under its view name, "QuickFilter" (from the composition root).
void RegisterQuickFilterView();

} // namespace tavrin
