/*
 * Turns raw key events into calls of the supplied actions. Presses only record whether Backspace
 * or D is held and then travel on, while releases are consumed and pick one action from an ordered
 * chain of conditions. The timer ties the rows together: those that start it also hold off the
 * next Backspace, and its timeout hands the focus back. An action may be left empty; its row then
 * calls nothing.
 */
#include "musicinfo/view/MIBKeys.h"

#include <QKeyEvent>

namespace tavrin {

TMIBKeys::TMIBKeys(TMIBKeyActions AActions, QObject *AParent) : QObject(AParent), FActions(std::move(AActions))
{
  FTimer.setObjectName(QStringLiteral("KeypadTimer"));
  FTimer.setInterval(500);
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &TMIBKeys::KeypadTimerFired);
}

void TMIBKeys::KeypadTimerFired()
{
  FTimer.stop();
  if (FActions.FocusDocument)
    FActions.FocusDocument();
}

void TMIBKeys::KeyPressed(int AKey)
{
  if (AKey == Qt::Key_Backspace)
    FBackspaceDown = true;
  else if (AKey == Qt::Key_D)
    FDDown = true;
}

void TMIBKeys::KeyReleased(int AKey, Qt::KeyboardModifiers AModifiers)
{
  // The flag falls before the chain runs, so the FBackspaceDown row cannot match Backspace's own
  // release. With the timer idle that release goes back once; a second one 200 ms later finds the
  // timer running and does nothing.
  if (AKey == Qt::Key_Backspace)
    FBackspaceDown = false;
  else if (AKey == Qt::Key_D)
    FDDown = false;
  const auto run = [](const std::function<void()> &AAction) {
    if (AAction)
      AAction();
  };
  const auto castApp = [this](TTavrinEvent AEvent) {
    StartTimer();
    if (FActions.CastApplication)
      FActions.CastApplication(AEvent);
  };
  const auto castBrowser = [this](TTavrinEvent AEvent) {
    if (FActions.CastBrowser)
      FActions.CastBrowser(AEvent);
    StartTimer();
  };
  const bool ctrl = AModifiers & Qt::ControlModifier, alt = AModifiers & Qt::AltModifier;
  const bool mini = FActions.MiniMode && FActions.MiniMode();
  const auto stepAndFocus = [&](const std::function<void()> &AStep) {
    run(AStep);
    StartTimer();
    run(FActions.FocusDocument);
  };
  // The order of the rows matters: Ctrl+F12 has to be tested before plain F12, or outside mini
  // mode it would cast heChangeToPlaylistBrowser.
  if (AKey == Qt::Key_F11 && ctrl)
    castBrowser(dvgToggleLeftSideBar);
  else if (AKey == Qt::Key_F12 && ctrl)
    castBrowser(dvgToggleRightSideBar);
  else if (AKey == Qt::Key_Left && alt)
    stepAndFocus(FActions.Back);
  else if (AKey == Qt::Key_Right && alt)
    stepAndFocus(FActions.Next);
  else if (AKey == Qt::Key_Backspace && !FTimer.isActive())
    stepAndFocus(FActions.Back);
  else if (AKey == Qt::Key_F8 && !mini)
    castApp(heChangeToMusicLibrary);
  else if (AKey == Qt::Key_F9 && !mini)
    castApp(heChangeToArtistBrowser);
  else if (AKey == Qt::Key_F10 && !mini)
    castApp(heChangeToAlbumBrowser);
  else if (AKey == Qt::Key_F12 && !mini)
    castApp(heChangeToPlaylistBrowser);
  else if (AKey == Qt::Key_F3 && !mini)
    castApp(heChangeToSimpleSearch);
  else if (AKey == Qt::Key_F1) {
    run(FActions.Help);
    StartTimer();
  } else if (AKey == Qt::Key_F6)
    castBrowser(dvgSetFocusToNowPlaying);
  else if (AKey == Qt::Key_A && ctrl && alt)
    run(FActions.SuggestArtist);
  else if (AKey == Qt::Key_S && ctrl && alt)
    run(FActions.SuggestAlbum);
  else if (FBackspaceDown) {
    run(FActions.Back);
    StartTimer();
  } else if (AKey == Qt::Key_Control && FDDown) {
    // Ctrl's release counts while D is still down; letting D go first clears FDDown, and nothing
    // runs.
    run(FActions.DatabaseManagement);
    StartTimer();
  }
}

bool TMIBKeys::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    KeyPressed(static_cast<QKeyEvent *>(AEvent)->key());
  } else if (AEvent->type() == QEvent::KeyRelease) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // A key held down repeats its release as well as its press; only the real one counts.
    if (!key->isAutoRepeat())
      KeyReleased(key->key(), key->modifiers());
    // Repeated releases of a held key are swallowed here too, although they run no action.
    return true;
  }
  return QObject::eventFilter(AWatched, AEvent);
}

} // namespace tavrin
