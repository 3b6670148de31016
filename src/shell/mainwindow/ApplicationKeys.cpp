#include "shell/mainwindow/ApplicationKeys.h"
#include "ui/controls/PlaybackKeys.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/ActionDataModule.h"
#include "shell/mainwindow/BrowserViewFrame.h"
#include "shell/mainwindow/RemoteCommands.h"
#include "shell/mainwindow/RemotePlayback.h"
#include "shell/mainwindow/TavrinMainForm.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>

namespace tavrin {

namespace {

// The application keys: key, Ctrl held, whether player mode stops it, the action it runs.
struct TAppKeyRow
{
  int Key;
  bool Ctrl;
  bool NotInPlayerMode;
  const char *Action;
};
constexpr TAppKeyRow kAppKeys[] = {
    {Qt::Key_F10, false, false, "AlbumBrowserAction"},    {Qt::Key_F3, false, true, "SimpleSearchAction"},
    {Qt::Key_F5, false, false, "RefreshAction"},          {Qt::Key_F8, false, true, "CustomBrowserViewAction"},
    {Qt::Key_F9, false, true, "ArtistBrowserAction"},     {Qt::Key_F11, false, true, "MIBViewAction"},
    {Qt::Key_F11, true, true, "LeftSidebarAction"},       {Qt::Key_F12, false, true, "PlaylistViewAction"},
    {Qt::Key_F12, true, true, "RightSidebarAction"},
};

} // namespace

TApplicationKeys::TApplicationKeys(TTavrinMainForm *AMainForm) : QObject(AMainForm), FMainForm(AMainForm)
{
  setObjectName(QStringLiteral("ApplicationKeys"));
}

bool TApplicationKeys::RunAction(const char *AName)
{
  const QString name = QString::fromLatin1(AName);
  QAction *action = nullptr;
  if (FMainForm && FMainForm->BrowserView())
    action = FMainForm->BrowserView()->FrameAction(name);
  if (!action && FMainForm && FMainForm->ActionDataModule())
    action = FMainForm->ActionDataModule()->FindAction(name);
  if (action && action->isEnabled())
    action->trigger();
  return true;
}

bool TApplicationKeys::SpaceAllowed() const
{
  if (!FMainForm || QApplication::activeWindow() != FMainForm)
    return false;
  // Space types a blank in text fields, moves in lists and boxes, and presses the focused button or box: without
  // that no button of the window could be pressed from the keyboard. On a track list it plays and pauses.
  const QWidget *focus = QApplication::focusWidget();
  if (focus && focus->property(kSpaceTogglesPlayback).toBool())
    return true;
  return !(qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus) ||
           qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus) ||
           qobject_cast<const QComboBox *>(focus) || qobject_cast<const QAbstractItemView *>(focus) ||
           qobject_cast<const QAbstractButton *>(focus));
}

bool TApplicationKeys::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Only the key as it reaches a widget, not once more for each window on its way.
  const bool override = AEvent->type() == QEvent::ShortcutOverride;
  if ((AEvent->type() != QEvent::KeyPress && !override) || !AWatched->isWidgetType() ||
      !Glo()->Session()->AppLoaded())
    return false;
  auto *key = static_cast<QKeyEvent *>(AEvent);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (key->key() == Qt::Key_Space && mods == Qt::NoModifier) {
    if (override || !SpaceAllowed())
      return false;
    TRemotePlayback &p = RemotePlayback();
    if (p.State() == 1)
      p.Pause();
    else
      p.Play();
    return true;
  }
  const bool ctrl = mods == Qt::ControlModifier;
  if (mods != Qt::NoModifier && !ctrl)
    return false;
  for (const TAppKeyRow &row : kAppKeys) {
    if (row.Key != key->key() || row.Ctrl != ctrl)
      continue;
    // With the sidebars' own key handling active the Ctrl keys are passed on.
    if (row.Ctrl && Glo()->Session()->ACMActive())
      return false;
    // An action's own shortcut would run before the key arrives: the key is claimed as a key first, so that it
    // runs here once, or, in player mode, not at all (the views are hidden).
    if (override) {
      key->accept();
      return true;
    }
    if (row.NotInPlayerMode && PlayerMode())
      return true;
    return RunAction(row.Action);
  }
  return false;
}

TPictureDropTarget::TPictureDropTarget(QWidget *ATarget) : QObject(ATarget)
{
  ATarget->setAcceptDrops(true);
  ATarget->installEventFilter(this);
}

QString TPictureDropTarget::SingleDroppedFile(const QMimeData *AData)
{
  if (!AData || !AData->hasUrls() || AData->urls().size() != 1 || !AData->urls().first().isLocalFile())
    return QString();
  return AData->urls().first().toLocalFile();
}

bool TPictureDropTarget::eventFilter(QObject *, QEvent *AEvent)
{
  switch (AEvent->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto *drag = static_cast<QDropEvent *>(AEvent);
    if (RemotePlayback().PlayingFileHasAlbum() && drag->mimeData()->hasUrls()) {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    } else {
      drag->ignore();
    }
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(AEvent);
    const QString file = SingleDroppedFile(drop->mimeData());
    if (RemotePlayback().PlayingFileHasAlbum() && TRemoteCommands::AcceptablePicture(file)) {
      RemotePlayback().ApplyCover(file);
      drop->acceptProposedAction();
    } else {
      drop->ignore();
    }
    return true;
  }
  default: return false;
  }
}

} // namespace tavrin
