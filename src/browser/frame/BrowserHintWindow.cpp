/*
 * Base of the hint pop-ups: it fixes the window's size and flags, prepares the substitute picture
 * and repaints on thumbnail arrivals, while a derived class says which item is shown. The static
 * FollowViewportEvent turns viewport events into showing or hiding, and needs no hint to exist
 * yet.
 */
#include "browser/frame/BrowserHintWindow.h"

#include "ui/look/QWJGraphicHelper.h"
#include "ui/pictures/TavrinImageCacheController.h"

#include <QHelpEvent>
#include <QMouseEvent>

namespace tavrin {

TBrowserHintWindow::TBrowserHintWindow(TThumbnailLoader &ALoader, const QString &AObjectName,
                                       const QString &AEmptyPicture, QWidget *AParent)
    : QWidget(AParent, Qt::ToolTip | Qt::FramelessWindowHint), FLoader(ALoader)
{
  setObjectName(AObjectName);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  const QImage empty = TQWJGraphicHelper::LoadPNGResource(AEmptyPicture);
  // Scaling keeps the proportions, so a 200 x 100 resource becomes 128 x 64. The fallback image
  // has undefined pixels until it is filled below.
  FEmptyPicture = empty.isNull() ? QImage(128, 128, QImage::Format_RGB32)
                                 : empty.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (empty.isNull())
    FEmptyPicture.fill(QColor(0xd8, 0xd8, 0xd8));
  connect(&FLoader, &TThumbnailLoader::Arrived, this, qOverload<>(&QWidget::update));
}

bool TBrowserHintWindow::FollowViewportEvent(QEvent *AEvent, TBrowserHintWindow *AHint,
                                             const std::function<void(const QPoint &)> &AShowAt,
                                             const std::function<int(const QPoint &)> &AIDAt)
{
  switch (AEvent->type()) {
  case QEvent::ToolTip:
    AShowAt(static_cast<QHelpEvent *>(AEvent)->pos());
    return true;
  case QEvent::Leave:
  case QEvent::MouseButtonPress:
  case QEvent::Wheel:
    if (AHint)
      AHint->hide();
    // False lets the view handle the press or wheel as usual.
    return false;
  case QEvent::MouseMove:
    if (AHint && AHint->isVisible()) {
      const int id = AIDAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
      // With item 7 shown, moving within 7 keeps the hint, while item 8 or empty space (-1) hides
      // it.
      if (id < 0 || id != AHint->ShownID())
        AHint->hide();
    }
    return false;
  default:
    return false;
  }
}

} // namespace tavrin
