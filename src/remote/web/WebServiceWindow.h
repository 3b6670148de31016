#pragma once

// The web service in the program's windows: the main window makes it and starts it at its first activation when
// the user asked for that, its status bar item shows while it runs, and the options page "Web Service" starts
// and stops it and holds its login (the user and password, the token with "Copy" and "New", "Allow other
// computers").

#include "services/remote/web/WebServiceCommands.h"

#include <QString>

namespace tavrin {

class TActionDataModule;
class TTavrinMainForm;
class TWebServiceDataModule;

// The action list's transport actions and rating, as the web service's commands run them.
class TWebServiceActionList : public IWebServiceActions
{
public:
  void Play() override;
  void Pause() override;
  void Stop() override;
  bool NextEnabled() const override;
  void Next() override;
  bool PreviousEnabled() const override;
  void Previous() override;
  void RateTracks(const QList<QPair<QString, int>> &ATracks, int ARating) override;

private:
  // The program's action list while it lives.
  static TActionDataModule *Actions();
};

// Makes the window's web service (it lives as long as the window), its status bar item and its start at the
// window's first activation when "Start automatically" is set.
void InstallWebService(TTavrinMainForm &AForm, TWebServiceSources ASources);
// The service of the main window; null before it is made or after the window is gone.
TWebServiceDataModule *ProgramWebService();
// Starts the service on the stored settings (a token is made and stored when there is none); on failure the user
// is told "Could not start Tavrin Web Service. Message: " and the reason. True when it runs.
bool StartWebService(TWebServiceDataModule &AService);
// The options page "Web Service": the shell's port and start rows, then the login's, and Start and Stop.
void RegisterWebServiceOptionsPage();

} // namespace tavrin
