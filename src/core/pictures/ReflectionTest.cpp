/*
 * Counts the white rows under a JPEG thumbnail's content and moves the picture down by that many,
 * so the content rests on the lower edge. PrepareForPage runs CanReflect and hands the height it
 * finds to AdjustPicture, which rewrites the same file. Both decode through ReadJpeg, whose
 * exception PrepareForPage turns into a warning and false.
 */
#include "core/pictures/ReflectionTest.h"

#include "foundation/Journal.h"
#include "platform/fileio/FileReplacer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace tavrin {

namespace {

// The thumbnail's side.
constexpr int kReflectionSide = 128;
// How many bottom rows the test looks at.
constexpr int kReflectionRows = 12;

QImage ReadJpeg(const QString &AFilename)
{
  QImageReader reader(AFilename, "jpeg");
  // With detection on, the reader could decode a file of another format; with it off, such a file
  // fails as no JPEG.
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull())
    throw EReflectionPictureError(
        QStringLiteral("%1 is no JPEG picture: %2").arg(AFilename, reader.errorString()));
  return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool TReflectionTest::LineIsWhite(const QImage &AImage, int ARow)
{
  for (int x = 0; x < AImage.width(); ++x) {
    const QRgb p = AImage.pixel(x, ARow);
    if (qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235)
      return false;
  }
  return true;
}

bool TReflectionTest::CanReflect(const QString &AFilename, int &AHeight)
{
  AHeight = 0;
  if (!QFileInfo(AFilename).isFile())
    return false;
  const QImage image = ReadJpeg(AFilename);
  const int last = image.height() - 1;
  // In a picture 128 rows high this looks at rows 127 down to 116; if row 124 is the first not
  // white, the height is 3.
  for (int row = last; row >= 0 && row > last - kReflectionRows; --row)
    if (!LineIsWhite(image, row)) {
      AHeight = last - row;
      return true;
    }
  return false;
}

void TReflectionTest::AdjustPicture(const QString &AFilename, int AHeight)
{
  if (AHeight == 0 || !QFileInfo(AFilename).isFile())
    return;
  const QImage picture = ReadJpeg(AFilename);
  QImage moved(kReflectionSide, kReflectionSide, QImage::Format_RGB888);
  moved.fill(Qt::white);
  {
    // The painter lives in its own block so that it has ended before the image is saved.
    QPainter painter(&moved);
    painter.drawImage(QPoint(0, AHeight), picture, QRect(0, 0, kReflectionSide, kReflectionSide - AHeight));
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  moved.save(&buffer, "JPEG", 100);
  TFileReplacer file(AFilename);
  file.Write(jpeg);
  file.Commit();
}

bool TReflectionTest::PrepareForPage(const QString &AFilename, const QString &AWhat)
{
  try {
    int height = 0;
    if (!CanReflect(AFilename, height))
      return false;
    AdjustPicture(AFilename, height);
    return true;
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("The %1 %2 gets no reflection: %3").arg(AWhat, AFilename, e.Message()), elWarning);
    return false;
  }
}

} // namespace tavrin
