#pragma once

// What the "Report a bug" command opens: the problem report window, made above the shell's commands and
// registered by the program at start-up (app/ServiceRegistration.cpp). Without a registration the command says
// that it is not available.

#include <memory>

namespace tavrin {

class TBugReportCommand
{
public:
  virtual ~TBugReportCommand() = default;
  virtual bool Available() const { return false; }
  virtual void Submit() {}
};

TBugReportCommand &BugReportCommand();
// Setting nullptr puts the default back.
void SetBugReportCommand(std::unique_ptr<TBugReportCommand> ACommand);

} // namespace tavrin
