#pragma once

// Scaling of pictures below the user interface: album and artist thumbnails are made by workers as well as by
// windows, so the one routine lives here and the graphic helper of the UI calls it.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace tavrin {

// Separable triangle (bilinear) filter of radius 1, widened by the ratio when shrinking; weights in 1/256 steps.
// The result is 24-bit.
QImage TrianglePictureResample(const QImage &ASource, int AWidth, int AHeight);

// The size a picture gets in a box: the longer side takes the box's side, the other follows in proportion
// (rounded to nearest, halves to even). A square box keeps the aspect ratio.
QSize RescaledPictureSize(QSize ASource, int AXSize, int AYSize);

// A picture made to fit an AXSize x AYSize box: a picture that fits is returned as it is (never enlarged,
// unless AForce); a larger one is shrunk with its aspect kept and centred on ABackground in an image of the
// box's size. FastStretch takes the nearest pixel instead of the triangle filter.
QImage ScalePictureIntoBox(const QImage &ASource, int AXSize, int AYSize, const QColor &ABackground,
                           bool AFastStretch = false, bool AForce = false);
// The same for a picture of any size, scaled to AFitted (which the box holds) whatever its own size: a picture
// decoded at a reduced size still takes the place its full size gives it.
QImage FitPictureIntoBox(const QImage &ASource, QSize AFitted, int AXSize, int AYSize, const QColor &ABackground,
                         bool AFastStretch = false);

// A picture file made into the JPEG kept with an album: decoded, refused when it has 24 pixels or fewer or (not
// being a bitmap) more than 2048 x 2048, scaled into the ABox x ABox square on ABackground (never enlarged) and
// encoded with AQuality. AFillBackground lays a picture with transparency on the background first; without it
// the transparent parts are dropped. Empty when the file cannot be read or is refused.
QByteArray NormalisePictureToJpeg(const QString &AFilename, int ABox, const QColor &ABackground, bool AFillBackground,
                                  int AQuality);

// Why a picture file gave no album picture, or that it did.
enum class TPictureVerdict { Made, Unreadable, TooSmall, TooLarge };
struct TNormalisedPicture
{
  QByteArray Jpeg;
  TPictureVerdict Verdict = TPictureVerdict::Unreadable;
};
// Pictures from outside are sized from their header before anything is decoded: besides the 2048 x 2048 rule, a
// bitmap may be larger but not beyond kMaxBitmapPixels, and no decoder allocates more than kPictureAllocationMiB.
inline constexpr qint64 kMaxBitmapPixels = 8192LL * 8192;
inline constexpr int kPictureAllocationMiB = 256;
// The same as NormalisePictureToJpeg, saying why nothing was made.
TNormalisedPicture NormalisePictureFile(const QString &AFilename, int ABox, const QColor &ABackground,
                                        bool AFillBackground, int AQuality);

// The window background colour of the running application (white without one): the background of thumbnails.
QColor WindowBackgroundColour();

} // namespace tavrin
