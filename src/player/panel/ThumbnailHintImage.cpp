/*
 * A frameless tool-tip window that shows a picture scaled down or up to 128 pixels, closes when
 * the pointer leaves it and opens the picture's file on a double click. SetPicture and SetPicFile
 * are independent: the first sets what is seen, the second what is opened.
 */
#include "player/panel/ThumbnailHintImage.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

TThumbnailHintImage::TThumbnailHintImage(QWidget *AParent)
  : QWidget(AParent, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("ThumbnailHintImage"));
  // close() also deletes the object, so it must be created with new, and a plain pointer to it
  // dangles after the pointer leaves.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(130, 130);
  // The grey one-pixel frame, under the picture.
  auto *shape = new QFrame(this);
  shape->setObjectName(QStringLiteral("Shape1"));
  shape->setGeometry(rect());
  shape->setFrameShape(QFrame::Box);
  shape->setLineWidth(1);
  QPalette palette = shape->palette();
  palette.setColor(QPalette::WindowText, Qt::gray);
  shape->setPalette(palette);
  shape->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Created after the frame and so stacked above it, one pixel in from each side.
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("Image1"));
  FImage->setGeometry(1, 1, 128, 128);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  QString hint = Glo()->TM() ? Glo()->TM()->MiscString(372) : QString();
  if (hint.isEmpty())
    hint = QStringLiteral("Double-click to view the original picture");
  setToolTip(hint);
  setAccessibleName(QStringLiteral("Album picture"));
}

void TThumbnailHintImage::SetPicFile(const QString &AFile)
{
  FPicFile = AFile;
  // False for an empty path, a missing file or a folder. It is tested here once, not again at the
  // double click.
  FCanOpen = QFileInfo(AFile).isFile();
  setCursor(FCanOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TThumbnailHintImage::SetPicture(const QImage &APicture)
{
  // The ratio is kept: 600 x 300 becomes 128 x 64, with the window's white above and below.
  FImage->setPixmap(
      QPixmap::fromImage(APicture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TThumbnailHintImage::leaveEvent(QEvent *) { close(); }

void TThumbnailHintImage::mouseDoubleClickEvent(QMouseEvent *)
{
  if (FCanOpen)
    TShell::OpenDocument(FPicFile);
}

void TThumbnailHintImage::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
}

} // namespace tavrin
