#pragma once

// The keys of the music-information page: every key release the page gets is taken here (the page never sees
// it) and the first row of the table that matches acts. KeypadTimer (500 ms, single shot) starts with most rows;
// while it runs, Backspace does not go back again, and when it fires the page gets the focus back.
//
//   TMIBKeys keys(actions);
//   webView->InstallKeyFilter(&keys);

#include "core/events/TavrinEvent.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QKeyEvent;

namespace tavrin {

struct TMIBKeyActions
{
  std::function<void()> Back, Next, Help, SuggestArtist, SuggestAlbum, DatabaseManagement, FocusDocument;
  std::function<void(TTavrinEvent)> CastApplication, CastBrowser;
  std::function<bool()> MiniMode;
};

class TMIBKeys : public QObject
{
public:
  explicit TMIBKeys(TMIBKeyActions AActions, QObject *AParent = nullptr);

  // One key released with the modifiers held; the keys held down are those pressed and not released yet.
  void KeyReleased(int AKey, Qt::KeyboardModifiers AModifiers);
  void KeyPressed(int AKey);
  QTimer &KeypadTimer() { return FTimer; }
  // What the timer does when it fires (the tests call it in its place).
  void KeypadTimerFired();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void StartTimer() { FTimer.start(); }

  TMIBKeyActions FActions;
  QTimer FTimer;
  bool FBackspaceDown = false;
  bool FDDown = false;
};

} // namespace tavrin
