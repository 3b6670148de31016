#pragma once

// The artist field that can hold several artists: the lockable combo with an image button (F2 presses it).

#include "tageditor/controls/QWJCombo.h"

class QAction;

namespace tavrin {

class TQWJBitBtn;

class TQWJComboButton : public TQWJCombo
{
  Q_OBJECT

public:
  explicit TQWJComboButton(QWidget *AOwner = nullptr);

  // Also modified when the several-artists state differs from the loaded file's.
  bool State() const override;
  void SetcEnabled(bool AValue);
  // The loaded file held several artists / the field now holds several artists (no repaint).
  void SetDefaultMultiple(bool AValue) { FDefaultMultiple = AValue; }
  void SetMultipleState(bool AValue) { FMultipleState = AValue; }
  // An action bound to the button takes its click; none gives it back to OnButtonClick.
  void SetAction(QAction *AAction);
  TQWJBitBtn *Button() const { return FButton; }

Q_SIGNALS:
  void OnButtonClick(QObject *ASender);

protected:
  void ButtonClick() override;

private:
  TQWJBitBtn *FButton;
  QAction *FAction = nullptr;
  bool FDefaultMultiple = false;
  bool FMultipleState = false;
};

} // namespace tavrin
