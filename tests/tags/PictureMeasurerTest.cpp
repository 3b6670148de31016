// The tag library measures no picture itself: a FLAC picture block made from an ID3v2 picture takes its size from
// the registered measurer (the program registers Qt's image readers).
#include "tags/PictureMeasurer.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"
#include "tags/vorbis/QWJVorbisCommentField.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class TFixedMeasurer : public TPictureMeasurer
{
public:
  TPictureSize Measure(const QByteArray &AData) const override
  {
    return AData == "seven by five" ? TPictureSize{7, 5, 32} : TPictureSize{};
  }
};

TEST(PictureMeasurer, AFlacPictureFromAnID3v2PictureTakesTheRegisteredMeasure)
{
  TQWJID3v2AttachedPictureField apic(QByteArray("APIC"), true);
  apic.SetMIMEType("image/png");
  apic.SetPictureData("seven by five");

  // The tag library alone: the block says 0 x 0, which readers take as not given.
  TFLACPicture bare;
  bare.AssignFromAPIC(apic);
  EXPECT_EQ(bare.Width(), 0u);
  EXPECT_EQ(bare.Height(), 0u);

  SetPictureMeasurer(std::make_unique<TFixedMeasurer>());
  TFLACPicture measured;
  measured.AssignFromAPIC(apic);
  EXPECT_EQ(measured.Width(), 7u);
  EXPECT_EQ(measured.Height(), 5u);
  // A picture the measurer cannot read leaves the values as they were.
  apic.SetPictureData("unreadable");
  measured.AssignFromAPIC(apic);
  EXPECT_EQ(measured.Width(), 7u);
  EXPECT_EQ(measured.Height(), 5u);

  SetPictureMeasurer(nullptr);
  TFLACPicture again;
  apic.SetPictureData("seven by five");
  again.AssignFromAPIC(apic);
  EXPECT_EQ(again.Width(), 0u);
}

} // namespace
} // namespace tavrin
