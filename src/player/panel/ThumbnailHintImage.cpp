#include "player/panel/ThumbnailHintImage.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

TThumbnailHintImage::TThumbnailHintImage(QWidget *AParent)
  : QWidget(AParent, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("ThumbnailHintImage"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(130, 130);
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
  FCanOpen = QFileInfo(AFile).isFile();
  setCursor(FCanOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TThumbnailHintImage::SetPicture(const QImage &APicture)
{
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
  p.setPen(Qt::gray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavrin
