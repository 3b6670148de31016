#pragma once

// The now-playing alert as a desktop notification: summary and body from the now-playing metadata, the album
// picture as image data, each alert replacing the one before it (by the id the notification server gave), shown
// for the user's alert duration. Only while a file (not a stream) plays, and, unless forced, not while the user
// works in the program when alerts are wanted only then.

#include <QImage>
#include <QString>

#include <memory>

namespace tavrin {

class TAbstractPlayer;

class TNowPlayingAlert
{
public:
  // Starts watching the session bus for a notification server (once per process).
  TNowPlayingAlert();

  // Whether an alert is to be shown now: the player plays a file, no one asked to hide alerts, and (unless
  // AForce) the user does not work in the program while alerts are wanted only when it is inactive.
  static bool Wanted(const TAbstractPlayer *APlayer, bool AForce, bool AApplicationActive);

  // Whether a notification server runs on the session bus (or the bus can start one), as last heard: the bus is
  // asked without waiting, so the answer follows the server's coming and going a moment later.
  static bool ServerRunning();
  // The body as the server reads it: servers may take it as markup, so &, < and > stand as entities.
  static QString EscapedBody(const QString &AText);

  // Sends the alert for what plays; the next one replaces it. ABody is plain text.
  void Show(const QString &ASummary, const QString &ABody, const QImage &APicture, int ASeconds);
  // The id the server gave the last alert (0 before any answer).
  uint LastID() const { return *FLastID; }

private:
  // Shared with the answer's handler, which may run after this object is gone.
  std::shared_ptr<uint> FLastID = std::make_shared<uint>(0);
};

} // namespace tavrin
