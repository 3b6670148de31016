#pragma once

// The Last.fm status window: a frameless pop-up over the player panel's time display with the submission
// state, refreshed every second while it is open.

#include <QWidget>

class QLabel;
class QTimer;

namespace tavrin {

class TLastFMOnlineController;

class TLastFmHintForm : public QWidget
{
public:
  TLastFmHintForm(TLastFMOnlineController &AController, QWidget *AParent = nullptr);

  // Copies the controller's six texts into the value labels (when scrobbling is on).
  void UpdateTimerTimer();
  QLabel *ValueLabel(const char *AName) const;
  // Where a window of ASize opens over AAnchor: centred on it, lifted by 16 pixels, inside the anchor's screen.
  static QPoint PlaceNear(const QWidget &AAnchor, const QSize &ASize);

private:
  TLastFMOnlineController &FController;
  QTimer *FUpdateTimer;
};

// Registers the window as the tool window "LastFmStatus": opened near the request's owner, when the program's
// controller is the online one.
void RegisterLastFmStatusWindow();

} // namespace tavrin
