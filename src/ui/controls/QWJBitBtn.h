#pragma once

// The push button of the dialogs: the style's button (or a classic frame without visual themes) with an
// optional picture from an image list, left or centred text, and an optional menu that drops down under the
// button after its click. Paints into an off-screen picture the size of the button and copies it in one step.

#include "ui/controls/AccessibleControl.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>

class QMenu;

namespace tavrin {

class TPngImageList;

enum TTextAlignment { taLeft, taCenter };

class TQWJBitBtn : public QPushButton, public IAccessibleControl
{
  Q_OBJECT

public:
  explicit TQWJBitBtn(QWidget *owner = nullptr);

  const TPngImageList *ImageList() const { return FImageList; }
  void SetImageList(const TPngImageList *AList);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  TTextAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TTextAlignment v);
  QMenu *DropDownMenu() const;
  void SetDropDownMenu(QMenu *AMenu);
  // An action supplies text, picture index, enabled and checked state.
  void SetAction(QAction *AAction);
  QAction *Action() const { return FAction; }
  bool MouseInControl() const { return FMouseInControl; }

  // Where the menu drops down (the button's bottom-left corner on the screen), and the drop itself.
  virtual QPoint DropDownPosition() const;
  virtual void DropDown(const QPoint &AScreenPos);

  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
  QString AccessibleCaption() const override;
  void AccessibleClick() override { click(); }

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void changeEvent(QEvent *) override;

private:
  bool IsFocusedLook() const;
  bool ActionChecked() const;

  const TPngImageList *FImageList = nullptr;
  int FImageIndex = 0;
  TTextAlignment FTextAlignment = taLeft;
  QPointer<QMenu> FDropDownMenu;
  QPointer<QAction> FAction;
  bool FMouseInControl = false;
};

} // namespace tavrin
