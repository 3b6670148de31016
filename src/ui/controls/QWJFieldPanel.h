#pragma once

// What the tag editor's lockable field controls share: the padlock that carries the field's label, the keys
// (Alt+L toggles the lock, F2 presses the field's button where it has one, every other key goes to OnKeyDown),
// the layout members, and the four field colours painted into the inner control's base colour.

#include "ui/look/QWJGraphicHelper.h"

#include <QFrame>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace tavrin {

class TQWJGraphicCheckbox;

enum class TFieldColour { Normal, Changed, Locked, Disabled };

// While one lives (main thread), field colours are noted instead of painted and each control gets its last colour
// when the last one ends: a page that clears its fields and fills them again for another file repaints only the
// controls whose colour differs in the end.
class TFieldPaintBatch
{
public:
  TFieldPaintBatch();
  ~TFieldPaintBatch();
  TFieldPaintBatch(const TFieldPaintBatch &) = delete;
  TFieldPaintBatch &operator=(const TFieldPaintBatch &) = delete;
};

class TQWJFieldPanel : public QFrame
{
  Q_OBJECT

public:
  // ANoTabStop: the panel leaves the focus to its inner control.
  TQWJFieldPanel(QWidget *AOwner, bool ANoTabStop);

  bool Locked() const;
  // Sets the padlock without OnCheckBoxClick, then repaints.
  virtual void SetLocked(bool AValue);
  // Whether the field counts as modified.
  virtual bool State() const = 0;
  // Paints the inner control in the colour of the field's state.
  virtual void UpdateColor() {}

  QString ChkCaption() const;
  void SetChkCaption(const QString &AValue);
  int ChkWidth() const;
  void SetChkWidth(int AValue);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue) { FAutoSize = AValue; }
  TColor LockedColor() const { return FLockedColor; }
  virtual void SetLockedColor(TColor AValue);
  void SetCheckColor(TColor AValue);
  QString PanelCaption() const { return FPanelCaption; }
  void SetPanelCaption(const QString &AValue) { FPanelCaption = AValue; }
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int AValue) { FTabIndex = AValue; }
  // Paints the inner control in the given colour directly (the editor's highlight).
  void SetControlColor(TColor AValue);
  int EditLeft() const;
  void SetEditLeft(int AValue);
  int EditWidth() const;
  void SetEditWidth(int AValue);

  TQWJGraphicCheckbox *LockCheck() const { return FCheckBox; }
  QWidget *InnerControl() const { return FInner; }

  // The field colours (DTE_LockedColor, DTE_ChangedColor, the window and the button-face colour).
  static TColor FieldColour(TFieldColour AColour);
  // The base colour of a control as the field shows it.
  static void PaintControl(QWidget *AControl, TColor AColour);
  // Gives the line its text unless it shows that text already (a new text is laid out again, for every file).
  static void SetTextOnce(QLineEdit *ALine, const QString &AText);
  // The colour last painted, or noted while a TFieldPaintBatch lives.
  static TColor PaintedColour(const QWidget *AControl);
  // The entries of a combo box, in order.
  static QStringList ComboItemsOf(const QComboBox *ACombo);

Q_SIGNALS:
  // After the user clicked the padlock and the field repainted.
  void OnCheckBoxClick(QObject *ASender);
  // Every key on the inner control but Alt+L (and F2 on a field with a button).
  void OnKeyDown(int AKey, Qt::KeyboardModifiers AModifiers);

protected:
  // The inner control, watched for the keys (on AKeyTarget when the keys arrive at a part of it); AHasButton:
  // F2 presses the button.
  void SetInner(QWidget *AInner, bool AHasButton, QWidget *AKeyTarget = nullptr);
  // The padlock's handler: by default repaint and raise OnCheckBoxClick.
  virtual void CheckBoxClick();
  virtual void ButtonClick() {}
  // A caption that stands above its control, with nothing to its right, is never cut: the label grows to hold it.
  void WidenChkToCaption();
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

  TQWJGraphicCheckbox *FCheckBox;
  QWidget *FInner = nullptr;
  QWidget *FKeyTarget = nullptr;
  TColor FLockedColor;
  bool FAutoSize = false;
  // Added to the caption's width when the label sizes itself.
  int FAutoSizeExtra = 19;
  bool FHasButton = false;
  // The inner control keeps the panel's right edge (aligned right).
  int FRightGap = 0;
  // The field's button, kept at the panel's right edge; the inner control ends where it starts.
  QWidget *FRightButton = nullptr;

private:
  QString FPanelCaption;
  int FTabIndex = -1;
};

} // namespace tavrin
