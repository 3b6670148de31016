#pragma once

// Keys caught for the whole application before any window sees them (the view keys and Space for play and
// pause), and the picture drop onto the player's picture: both work while the program has the focus; nothing is
// grabbed from the desktop.

#include <QObject>
#include <QPointer>

#include <functional>

class QMimeData;
class QWidget;

namespace tavrin {

class TTavrinMainForm;

class TApplicationKeys : public QObject
{
public:
  // Installed on the application by the caller; AMainForm gives the frame's and the action module's actions.
  explicit TApplicationKeys(TTavrinMainForm *AMainForm);
  // Whether the window is in player mode (the view keys then do nothing).
  std::function<bool()> PlayerMode = [] { return false; };

  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  bool RunAction(const char *AName);
  bool SpaceAllowed() const;
  QPointer<TTavrinMainForm> FMainForm;
};

// Accepts on its widget a drop of one picture file while the playing file belongs to an album of the library,
// and makes it that album's picture.
class TPictureDropTarget : public QObject
{
public:
  explicit TPictureDropTarget(QWidget *ATarget);
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  // The one local file of a drop, empty for none or several.
  static QString SingleDroppedFile(const QMimeData *AData);
};

} // namespace tavrin
