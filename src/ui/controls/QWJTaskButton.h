#pragma once

// A flat, task-pane style button: a picture or tick at the left, text, an optional menu that opens to the
// right, and an action whose caption, picture and checked state it shows. The player panel's pop-up menus are
// lists of these. Paints into an off-screen picture the size of the button and copies it in one step.

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace tavrin {

class TPngImageList;

class TQWJTaskButton : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJTaskButton(QWidget *owner = nullptr);

  QAction *Action() const { return FAction; }
  // Copies the action's caption, picture index, checked state and hint, and repaints.
  void SetAction(QAction *AAction);
  // The same copy without repainting.
  void SetCaptionAndImageFromAction(QAction *AAction);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  const TPngImageList *ImageList() const { return FImageList; }
  void SetImageList(const TPngImageList *AList);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool v);
  QMenu *DropDownMenu() const;
  void SetDropDownMenu(QMenu *AMenu);
  TColor FontColor() const { return FFontColor; }
  // Copies the font's name, size, style and colour and repaints.
  void SetTaskFont(const QFont &AFont, TColor AColor);

  bool HideCheck = false;
  bool ExecActionOnly = false;
  bool IsClosing = false;
  bool PopupDown() const { return FPopupDown; }
  bool IsPushed() const { return FIsPushed || FForcePushed; }
  bool MouseInControl() const { return FMouseInControl || FForcePushed; }

  void Click();
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override
  {
    return FDropDownMenu.isNull() ? QAccessible::Button : QAccessible::ButtonMenu;
  }
  QString AccessibleCaption() const override;
  int AccessibleChecked() const override { return FChecked && !HideCheck ? 1 : -1; }
  void AccessibleClick() override { Click(); }

Q_SIGNALS:
  void OnClick();

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  void MenuClosed();
  bool CopyFromAction(QAction *AAction);
  void EmitClick(int AWhere);

  QPointer<QAction> FAction;
  QString FCaption;
  bool FChecked = false;
  const TPngImageList *FImageList = nullptr;
  int FImageIndex = 0;
  bool FRadioItem = false;
  QPointer<QMenu> FDropDownMenu;
  TColor FFontColor;
  bool FPopupDown = false;
  bool FIsPushed = false;
  bool FForcePushed = false;
  bool FMouseInControl = false;
};

} // namespace tavrin
