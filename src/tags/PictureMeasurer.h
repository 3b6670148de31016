#pragma once

// The size and colour depth of a picture, which a FLAC picture block stores beside the picture. The tag library
// decodes no pictures (it links no image library); the program registers a measurer at start-up
// (app/ServiceRegistration.cpp). Without one a block made from another tag's picture says 0 x 0, depth 0, which
// readers take as "not given".

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace tavrin {

struct TPictureSize
{
  quint32 Width = 0;
  quint32 Height = 0;
  qint32 ColorDepth = 0;
};

class TPictureMeasurer
{
public:
  virtual ~TPictureMeasurer() = default;
  // Nothing (all 0) for data that is no picture it can read.
  virtual TPictureSize Measure(const QByteArray &AData) const = 0;
};

// The registered measurer, or one that answers 0 x 0.
const TPictureMeasurer &PictureMeasurer();
// Setting nullptr puts the default back.
void SetPictureMeasurer(std::unique_ptr<TPictureMeasurer> AMeasurer);

} // namespace tavrin
