#pragma once

// The lock switch of the tag editor's fields: a closed or open padlock picture with a caption. Paints into an
// off-screen picture the size of the control and copies it in one step.

#include "ui/controls/AccessibleControl.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QImage>
#include <QWidget>

namespace tavrin {

class TQWJGraphicCheckbox : public QWidget, public IAccessibleControl
{
  Q_OBJECT

public:
  // Raises when the lock pictures cannot be loaded.
  explicit TQWJGraphicCheckbox(QWidget *owner = nullptr);

  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  QString CheckCaption() const { return FCheckCaption; }
  void SetCheckCaption(const QString &v);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  // Copies the font's name, size, style and colour; does not repaint.
  void SetCheckFont(const QFont &AFont, TColor AColor);
  TColor FontColor() const { return FFontColor; }

  // The click: toggles Checked, repaints, then OnCheckBoxClick.
  void Click();
  QImage Render() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::CheckBox; }
  QString AccessibleCaption() const override { return FCheckCaption; }
  int AccessibleChecked() const override { return FChecked ? 1 : 0; }
  void AccessibleClick() override { Click(); }

Q_SIGNALS:
  void OnCheckBoxClick();

protected:
  // A caption cut to the box's width shows whole as the tooltip (unless the box has a tooltip of its own).
  bool event(QEvent *) override;
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

private:
  bool FChecked = false;
  QString FCheckCaption;
  bool FAutoSize = false;
  TColor FColor;
  TColor FFontColor;
  bool FPressed = false;
  QImage FLocked, FUnlocked;
};

} // namespace tavrin
