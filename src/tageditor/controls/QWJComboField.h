#pragma once

// What the lockable combo fields share (the text combo and the image combo): the combo box beside the padlock,
// the modified test (the shown value differs from the original, or the field was loaded while locked), the
// colour order (locked, then disabled, then changed), enabling, and the exit and change callbacks.

#include "ui/controls/QWJFieldPanel.h"

class QComboBox;

namespace tavrin {

class TQWJComboField : public TQWJFieldPanel
{
  Q_OBJECT

public:
  bool State() const override;
  void UpdateColor() override;
  bool cEnabled() const { return mEnabled; }
  void SetcEnabled(bool AValue);
  void SetLockedColor(TColor AValue) override;
  QComboBox *ComboBox() const { return FComboBox; }

Q_SIGNALS:
  void OnComboExit(QObject *ASender);
  void OnComboChange(QObject *ASender);

protected:
  // The combo box AHeight pixels high; the subclass makes it the inner control (SetInner) once it is set up, so
  // that a line edit it gets is watched for the keys too.
  TQWJComboField(QWidget *AOwner, int AHeight);
  // The value shown is not the original.
  virtual bool DiffersFromOriginal() const = 0;
  virtual void ComboChange();
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

  QComboBox *FComboBox;
  bool FState = false;
  bool mEnabled = true;
};

} // namespace tavrin
