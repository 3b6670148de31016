/*
 * Shows one frame of a vertical picture strip and handles press, hover, repeat, two-state and
 * group behaviour itself on a plain QWidget. FState follows the mouse and is what
 * OnButtonStateChanged reports, while FDown is the lasting state of a grouped button. SetDown and
 * the group setters notify the siblings through TellSiblings, and each sibling adjusts itself in
 * ButtonPressed. Mouse and keyboard settle the group state first and then call Click, which
 * signals and triggers the linked action.
 */
#include "ui/controls/QWJBitmapButton.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

TQWJBitmapButton::TQWJBitmapButton(QWidget *owner) : QWidget(owner)
{
  IAccessibleControl::Register(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events are needed without a pressed button too, as mouseMoveEvent also sets the hover
  // flag.
  setMouseTracking(true);
  setGeometry(0, 0, 22, 23);
  FStartTimer.setSingleShot(true);
  FStartTimer.setInterval(100);
  FRepeatTimer.setInterval(50);
  connect(&FStartTimer, &QTimer::timeout, this, &TQWJBitmapButton::StartTimerFired);
  connect(&FRepeatTimer, &QTimer::timeout, this, &TQWJBitmapButton::RepeatTimerFired);
}

void TQWJBitmapButton::SetPicture(const QImage &APicture)
{
  FPicture = APicture;
  // The height of one frame depends on FTwoState, and SetTwoState does not resize, so set that
  // first. A strip 184 high gives a button of 23 in two-state mode and of 46 otherwise.
  if (!FPicture.isNull())
    resize(FPicture.width(), FPicture.height() / (FTwoState ? 8 : 4));
  update();
}

void TQWJBitmapButton::SetTwoState(bool v)
{
  FTwoState = v;
  update();
}

void TQWJBitmapButton::SetChecked(bool v)
{
  FChecked = v;
  update();
  // Emitted for an unchanged value as well, so a handler that calls SetChecked again must end the
  // loop itself.
  Q_EMIT OnChecked();
}

void TQWJBitmapButton::SetGroupIndex(int v)
{
  if (v == FGroupIndex)
    return;
  FGroupIndex = v;
  // A button that joins a group while down releases the one that was down there, and hands its
  // FAllowAllUp to the group.
  TellSiblings();
}

void TQWJBitmapButton::SetAllowAllUp(bool v)
{
  if (v == FAllowAllUp)
    return;
  FAllowAllUp = v;
  TellSiblings();
}

void TQWJBitmapButton::SetDown(bool v)
{
  // Outside a group a button cannot be down. In a group without FAllowAllUp a down button ignores
  // both values here and is raised only by a sibling, through ButtonPressed.
  if (FGroupIndex == 0)
    v = false;
  if (v == FDown || (FDown && !FAllowAllUp))
    return;
  // Must be set before TellSiblings, since the siblings read it from the sender.
  FDown = v;
  if (v) {
    // After a mouse press the state is already bsDown, which shows the same frame as bsExclusive,
    // so no repaint is needed then.
    if (FState == bsUp)
      update();
    SetButtonState(bsExclusive);
    TellSiblings();
  } else {
    SetButtonState(bsUp);
    update();
  }
}

void TQWJBitmapButton::SetButtonState(TButtonState s)
{
  if (s == FState)
    return;
  const TButtonState previous = FState;
  // Stored before the signal, so handlers find the new state in place and get the old one as
  // argument. Repainting is left to the callers.
  FState = s;
  Q_EMIT OnButtonStateChanged(previous);
}

void TQWJBitmapButton::TellSiblings()
{
  if (parentWidget() == nullptr)
    return;
  const auto siblings = parentWidget()->findChildren<TQWJBitmapButton *>(Qt::FindDirectChildrenOnly);
  for (TQWJBitmapButton *b : siblings)
    if (b != this)
      b->ButtonPressed(FGroupIndex, this);
}

void TQWJBitmapButton::ButtonPressed(int AGroupIndex, TQWJBitmapButton *ASender)
{
  if (AGroupIndex != FGroupIndex || AGroupIndex == 0)
    return;
  if (ASender->FDown && FDown) {
    // Written directly because SetDown would refuse to raise the button in a group that may not be
    // all up. It also comes before setChecked, whose toggled signal leads back to ActionChecked,
    // which then finds the button already up.
    FDown = false;
    SetButtonState(bsUp);
    if (FAction && FAction->isCheckable())
      FAction->setChecked(false);
    update();
  }
  // Taken over by every sibling of the group, down or not, without telling others again, so the
  // broadcast ends here.
  FAllowAllUp = ASender->FAllowAllUp;
}

void TQWJBitmapButton::SetAction(QAction *AAction)
{
  if (FAction)
    disconnect(FAction, nullptr, this, nullptr);
  FAction = AAction;
  if (AAction == nullptr)
    return;
  Caption = AAction->text();
  setToolTip(AAction->toolTip());
  setEnabled(AAction->isEnabled());
  connect(AAction, &QAction::toggled, this, &TQWJBitmapButton::ActionChecked);
  connect(AAction, &QAction::changed, this, [this] {
    if (FAction) {
      Caption = FAction->text();
      setEnabled(FAction->isEnabled());
    }
  });
}

void TQWJBitmapButton::ActionChecked(bool AChecked)
{
  // The link passes the action's new state only to a button of a group that allows all up and that showed the
  // action's old state; otherwise the button keeps its own.
  if (FAllowAllUp && FDown == !AChecked)
    SetDown(AChecked);
}

void TQWJBitmapButton::Click()
{
  if (FTwoState) {
    // Flipped before the signal, so OnClick handlers see the new state.
    FChecked = !FChecked;
    update();
  }
  Q_EMIT OnClick();
  if (FAction)
    FAction->trigger();
}

void TQWJBitmapButton::KeyClick()
{
  if (!isEnabled())
    return;
  if (FGroupIndex != 0)
    SetDown(!FDown);
  Click();
}

int TQWJBitmapButton::AccessibleChecked() const
{
  // Two-state mode takes precedence over the group; -1 means the button has no checked state.
  if (FTwoState)
    return FChecked ? 1 : 0;
  if (FGroupIndex != 0)
    return FDown ? 1 : 0;
  return -1;
}

void TQWJBitmapButton::SyncEnabledState()
{
  if (!isEnabled()) {
    SetButtonState(bsDisabled);
    // Ends a press in progress, so the later release does not click.
    FDragging = false;
  } else if (FState == bsDisabled) {
    SetButtonState(FDown && FGroupIndex != 0 ? bsExclusive : bsUp);
  }
}

// Frames from top to bottom are disabled, normal, hover and down.
int TQWJBitmapButton::FrameIndex() const
{
  if (!isEnabled())
    return 0;
  if (FState == bsDown || FState == bsExclusive || FDown)
    return 3;
  return FMouseInControl ? 2 : 1;
}

QImage TQWJBitmapButton::Render()
{
  // Can change FState, so OnButtonStateChanged may be emitted during a paint.
  SyncEnabledState();
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Button));
  QPainter p(&img);
  if (!FPicture.isNull()) {
    const int a = FPicture.height() / (FTwoState ? 8 : 4);
    // The lower four frames belong to the checked state. In a strip 184 high a frame is 23, so
    // checked with hover starts at 92 + 2 * 23 = 138.
    const int base = FTwoState && FChecked ? 4 * a : 0;
    p.drawImage(QPoint(0, 0), FPicture, QRect(0, base + FrameIndex() * a, FPicture.width(), a));
  }
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(1, 1, -2, -2));
  return img;
}

void TQWJBitmapButton::paintEvent(QPaintEvent *)
{
  const QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TQWJBitmapButton::mousePressEvent(QMouseEvent *e)
{
  if (e->button() != Qt::LeftButton || !isEnabled())
    return;
  // Release clears CanRepeat, so it holds for one press. The first repeat comes about 150 ms after
  // the press, 100 for the start timer and 50 for the repeat timer.
  if (CanRepeat)
    FStartTimer.start();
  if (!FDown) {
    SetButtonState(bsDown);
    update();
  }
  FDragging = true;
}

void TQWJBitmapButton::StartTimerFired()
{
  FStartTimer.stop();
  FRepeatTimer.start();
}

// A repeat only signals; it neither flips the two-state value nor triggers the action, as Click
// would.
void TQWJBitmapButton::RepeatTimerFired() { Q_EMIT OnClick(); }

void TQWJBitmapButton::mouseMoveEvent(QMouseEvent *e)
{
  const bool inside = rect().contains(e->position().toPoint());
  if (FDragging) {
    // Dragging off the button lifts an up button and coming back presses it again; a down button
    // keeps its look throughout.
    const TButtonState s = inside ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
    if (s != FState) {
      SetButtonState(s);
      update();
    }
  } else if (!FMouseInControl && inside) {
    FMouseInControl = true;
    update();
  }
}

void TQWJBitmapButton::mouseReleaseEvent(QMouseEvent *e)
{
  // Done before the button test, so releasing any mouse button ends the repeat.
  CanRepeat = false;
  FStartTimer.stop();
  FRepeatTimer.stop();
  if (e->button() != Qt::LeftButton || !FDragging)
    return;
  FDragging = false;
  const bool inside = rect().contains(e->position().toPoint());
  if (FGroupIndex == 0) {
    SetButtonState(bsUp);
    FMouseInControl = false;
    update();
  } else if (inside) {
    // A down button of a group that may not be all up stays down: SetDown ignores it, so its state must too.
    SetDown(!FDown);
    SetButtonState(FDown ? bsExclusive : bsUp);
    update();
  } else {
    SetButtonState(FDown ? bsExclusive : bsUp);
    update();
  }
  // Comes after the state is settled, so handlers see the final FDown and FState.
  if (inside)
    Click();
  FMouseInControl = inside;
  update();
}

void TQWJBitmapButton::mouseDoubleClickEvent(QMouseEvent *e)
{
  // Qt sends the second press of a double click as this event instead of a press, so it has to be
  // handled as one for the next release to click.
  mousePressEvent(e);
  if (FDown)
    Q_EMIT OnDblClick();
}

void TQWJBitmapButton::enterEvent(QEnterEvent *)
{
  FMouseInControl = true;
  update();
  Q_EMIT OnMouseEnter();
}

void TQWJBitmapButton::leaveEvent(QEvent *)
{
  FMouseInControl = false;
  update();
  Q_EMIT OnMouseLeave();
}

void TQWJBitmapButton::keyPressEvent(QKeyEvent *e)
{
  if (IAccessibleControl::IsClickKey(e))
    KeyClick();
  else
    QWidget::keyPressEvent(e);
}

void TQWJBitmapButton::changeEvent(QEvent *e)
{
  if (e->type() == QEvent::EnabledChange) {
    SyncEnabledState();
    update();
  }
  QWidget::changeEvent(e);
}

} // namespace tavrin
