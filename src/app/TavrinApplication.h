#pragma once

#include <QApplication>

namespace tavrin {

// The application object: an exception that escapes an event handler ends in the problem report window
// instead of ending the program.
class TTavrinApplication : public QApplication
{
public:
  TTavrinApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavrin
