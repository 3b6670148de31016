#pragma once

// Whether a cover thumbnail suits the pages' mirror reflection, and the thumbnail made ready for it. A picture
// with up to 11 white rows at its bottom reflects from its last row that is not white; one whose 12 bottom rows
// are all white does not (its content would float above the reflection). A pixel is white when red, green and
// blue are each at least 235.
//
//   int height = 0;
//   if (TReflectionTest::CanReflect(thumbnail, height))
//     TReflectionTest::AdjustPicture(thumbnail, height);   // content moved down onto the bottom edge

#include "base/Exception.h"

#include <QImage>
#include <QString>

namespace tavrin {

// A file that is there but is no JPEG picture.
TAVRIN_EXCEPTION(EReflectionPictureError, Exception);

class TReflectionTest
{
public:
  static bool LineIsWhite(const QImage &AImage, int ARow);
  // AHeight: the white rows at the bottom (0 when false). A missing file gives false; one that is no JPEG raises.
  static bool CanReflect(const QString &AFilename, int &AHeight);
  // Rewrites the file as a 128 x 128 JPEG of quality 100 whose top AHeight rows are white and whose content starts
  // below them, its bottom AHeight rows cut. Nothing for a missing file or AHeight 0; a file that is no JPEG raises.
  // The file is replaced whole, never left half written.
  static void AdjustPicture(const QString &AFilename, int AHeight);
  // Both steps as a page writes its "canReflect": true when the thumbnail reflects (and has been adjusted); a file
  // that is no JPEG gets false and a journal line naming AWhat, never an exception.
  static bool PrepareForPage(const QString &AFilename, const QString &AWhat);
};

} // namespace tavrin
