#pragma once

// "Select Data": what part of the data-entry grid "Copy to Excel" copies. Opened over the owner without an event
// loop of its own; the answer comes to a callback: 1 the selected column, 2 the selected row, 3 all contents,
// 0 cancelled.
//
//   TCopySelectForm::SelectCopyData(grid, true, [](int AMode) { if (AMode) copy(AMode); });

#include <QDialog>

#include <functional>

class QRadioButton;

namespace tavrin {

class TCopySelectForm : public QDialog
{
public:
  // Without AEnableSelected only all contents can be chosen.
  TCopySelectForm(QWidget *AOwner, bool AEnableSelected);
  static void SelectCopyData(QWidget *AOwner, bool AEnableSelected, std::function<void(int AMode)> ADone);

  // The choice now: 1, 2 or 3.
  int Chosen() const;
  QRadioButton *ColumnButton() const { return FColumn; }
  QRadioButton *RowButton() const { return FRow; }
  QRadioButton *AllButton() const { return FAll; }

private:
  QRadioButton *FColumn, *FRow, *FAll;
};

} // namespace tavrin
