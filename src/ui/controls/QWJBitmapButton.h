#pragma once

// A button drawn entirely from a picture strip: four frames (disabled, normal, hot, pressed) stacked top to
// bottom, or eight for a two-state button (the checked four below). Buttons with the same non-zero group index
// under one parent behave like speed buttons; a held button may repeat its click. Paints into an off-screen
// picture the size of the control and copies it in one step.

#include "ui/controls/AccessibleControl.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;

namespace tavrin {

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TQWJBitmapButton : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJBitmapButton(QWidget *owner = nullptr);

  const QImage &Picture() const { return FPicture; }
  // Copies the strip and sizes the button to one frame.
  void SetPicture(const QImage &APicture);
  bool TwoState() const { return FTwoState; }
  void SetTwoState(bool v);
  bool Checked() const { return FChecked; }
  // Repaints and fires OnChecked.
  void SetChecked(bool v);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int v);
  bool Down() const { return FDown; }
  void SetDown(bool v);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool v);
  // The next press repeats OnClick while held; every release clears it.
  bool CanRepeat = false;
  TButtonState ButtonState() const { return FState; }
  void SetButtonState(TButtonState s);
  bool MouseInControl() const { return FMouseInControl; }
  QString Caption;
  // The action executed by a click; its checked state reaches Down (see the action link in the source).
  QAction *Action() const { return FAction; }
  void SetAction(QAction *AAction);

  // A click: a two-state button changes halves (without OnChecked), then OnClick and the action.
  void Click();
  // The frame a paint shows (0 disabled, 1 normal, 2 hot, 3 pressed) and the strip row it starts at.
  int FrameIndex() const;
  QImage Render();

  // The two repeat timers, and what their ticks do (tests step them by hand).
  const QTimer &StartTimer() const { return FStartTimer; }
  const QTimer &RepeatTimer() const { return FRepeatTimer; }
  void StartTimerFired();
  void RepeatTimerFired();

  QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
  QString AccessibleCaption() const override { return Caption; }
  int AccessibleChecked() const override;
  void AccessibleClick() override { KeyClick(); }

Q_SIGNALS:
  void OnClick();
  void OnDblClick();
  void OnChecked();
  void OnButtonStateChanged(tavrin::TButtonState APrevious);
  void OnMouseEnter();
  void OnMouseLeave();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void changeEvent(QEvent *) override;

private:
  void SyncEnabledState();
  void TellSiblings();
  void ButtonPressed(int AGroupIndex, TQWJBitmapButton *ASender);
  void ActionChecked(bool AChecked);
  void KeyClick();

  QImage FPicture;
  bool FTwoState = false;
  bool FChecked = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  TButtonState FState = bsUp;
  bool FMouseInControl = false;
  bool FDragging = false;
  QPointer<QAction> FAction;
  QTimer FStartTimer;
  QTimer FRepeatTimer;
};

} // namespace tavrin
