#pragma once

// The end of the user's session and requests to terminate: the desktop's logout (the session manager asks the
// application to save its data) and the signals SIGTERM, SIGINT and SIGHUP. Each runs the handler once, in the
// main thread, and then leaves the event loop.

#include <functional>

namespace tavrin {

class TSessionEnd
{
public:
  // Installs the signal handlers and the logout hook; a second call replaces the handler.
  static void Install(std::function<void()> AHandler);
  // Removes the handler; the signals take their default action again.
  static void Uninstall();
};

} // namespace tavrin
