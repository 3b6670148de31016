#pragma once

#include <QMainWindow>

namespace tavrin {

// Shown where the main window will be until the application shell is part of the build.
class TStandInMainForm : public QMainWindow
{
public:
  TStandInMainForm();

protected:
  void showEvent(QShowEvent *event) override;
};

} // namespace tavrin
