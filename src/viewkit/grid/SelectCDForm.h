#pragma once

// "Select CD": which disc of a several-disc answer the grid takes its tracks from. Opened over the owner without
// an event loop of its own; the answer comes to a callback.
//
//   TSelectCDForm::SelectCD(owner, 3, 0, [](int ACD) { use(ACD); });

#include <QDialog>

#include <functional>

class QComboBox;

namespace tavrin {

class TSelectCDForm : public QDialog
{
  Q_OBJECT

public:
  TSelectCDForm(QWidget *AOwner, int ANumCDs);

  // A disc above 0 in AActiveCD is answered at once, unasked; otherwise the window asks: OK answers the disc
  // chosen (from 1), Cancel answers 0 (the caller takes nothing). The window deletes itself once closed.
  static void SelectCD(QWidget *AOwner, int ANumCDs, int AActiveCD, std::function<void(int ACD)> ADone);

  QComboBox *CDComboBox() const { return FCD; }
  // The disc chosen now (from 1).
  int ChosenCD() const;

private:
  QComboBox *FCD;
};

} // namespace tavrin
