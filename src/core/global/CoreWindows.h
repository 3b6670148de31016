#pragma once

// The windows that core shows without knowing them: the start-up splash, the answer boxes of the problem reports
// and the error boxes of the settings store. The user-interface library makes them and the program registers
// them at start-up (app/ServiceRegistration.cpp). Without a registration there is no splash, and a text meant for
// a box goes to the journal (the settings store's to qWarning, as the journal may not exist yet), so none is lost.

#include <QString>

#include <memory>

class QWidget;

namespace tavrin {

class TCoreWindows
{
public:
  virtual ~TCoreWindows() = default;
  // The start-up splash: made and shown (nothing when one exists), whether one exists, its status line, freed.
  virtual void ShowSplash() {}
  virtual bool SplashExists() const { return false; }
  virtual void SetSplashText(const QString &) {}
  virtual void FreeSplash() {}
  // An answer box that nothing waits for; called on the main thread.
  virtual void ShowReportAnswer(QWidget *parent, const QString &text, bool isError);
  // A problem of the settings store or of the account copy.
  virtual void ShowErrorBox(const QString &text);
};

TCoreWindows &CoreWindows();
// Setting nullptr puts the default back.
void SetCoreWindows(std::unique_ptr<TCoreWindows> windows);

} // namespace tavrin
