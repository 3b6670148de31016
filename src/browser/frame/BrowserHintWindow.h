#pragma once

// The hint of the picture browsers (albums, artists): a frameless 408 x 136 pop-up beside the pointer, shown
// without taking the focus and repainted when the thumbnail worker delivers; and what the browser's viewport
// events do to it.
//
//   // in the browser's event filter of its viewport:
//   if (TBrowserHintWindow::FollowViewportEvent(AEvent, FHint, showAt, idAt)) return true;

#include <QImage>
#include <QWidget>

#include <functional>

class QEvent;

namespace tavrin {

class TThumbnailLoader;

class TBrowserHintWindow : public QWidget
{
  Q_OBJECT

public:
  // AEmptyPicture: the resource shown while the item has no picture (or it is on its way).
  TBrowserHintWindow(TThumbnailLoader &ALoader, const QString &AObjectName, const QString &AEmptyPicture,
                     QWidget *AParent);
  // The id of the item shown; -1 for none.
  virtual int ShownID() const = 0;

  static constexpr int kWidth = 408;
  static constexpr int kHeight = 136;

  // A tool-tip request shows the hint of the item at the point (AShowAt); leaving, pressing or wheeling hides
  // it, and so does moving onto another item (AIDAt: the item's id at a point, -1 for none). True when the event
  // was the tool-tip request, which is then taken.
  static bool FollowViewportEvent(QEvent *AEvent, TBrowserHintWindow *AHint,
                                  const std::function<void(const QPoint &)> &AShowAt,
                                  const std::function<int(const QPoint &)> &AIDAt);

protected:
  TThumbnailLoader &FLoader;
  QImage FEmptyPicture;
};

} // namespace tavrin
