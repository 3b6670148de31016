/*
 * Checks how the RIFF INFO list of a WAV file is read and written, using small byte strings in
 * memory. The first test walks sub-chunks with padding, an unknown chunk and a cut-off one; the
 * second checks the written sizes.
 */
#include "BytesBuilder.h"

#include "tags/BinaryReader.h"
#include "tags/riff/QWJWavTag.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(WavTag, SubChunksPadBytesAndTheEndOfTheList)
{
  // Sizes exclude the 8-byte chunk head and the pad byte: "Band" with its zero is 5 bytes, so one
  // more follows. The chunks take 14 + 14 + 10 + 12 = 50 bytes.
  const QByteArray area = Bytes()
                              .Raw("INAM").U32LE(6).Raw(QByteArray("Hello\0", 6))
                              .Raw("IART").U32LE(5).Raw(QByteArray("Band\0", 5)).U8(0)
                              .Raw("ITRK").U32LE(2).Raw(QByteArray("7\0", 2))
                              .Raw("smpl").U32LE(4).Raw("xxxx")
                              .Data;
  auto device = Device(QByteArray("LIST____INFO") + area + "tail");
  TQWJWavTag tag;
  // The list size includes the 4 bytes of "INFO", which loading at offset 12 has already passed.
  // The end is thus 12 + 50 = 62, before "tail".
  tag.SetLISTSize(quint32(4 + area.size()));
  tag.LoadFromStream(*device, QString(), 12, TSeekOrigin::soBeginning);
  ASSERT_EQ(tag.TagList().size(), 3u);
  TQWJAudioFileAbstractPropertyGetter &g = *tag.PropertyGetter();
  EXPECT_EQ(g.GetTitle(), QStringLiteral("Hello"));
  EXPECT_EQ(g.GetArtist(), QStringLiteral("Band"));
  EXPECT_EQ(g.GetCurrentTrack(), 7);
  EXPECT_EQ(g.GetRating(), -1);
  EXPECT_EQ(g.GetReleaseType(), rtUndefined);
  EXPECT_EQ(tag.EndPosition(), 12 + area.size()); // the "smpl" chunk sends the walk to the end of the list

  // A sub-chunk whose size runs past the end of the file gives what is there.
  auto cut = Device(Bytes().Raw("INAM").U32LE(1000).Raw("Short").Data);
  TQWJWavTag partial;
  partial.SetLISTSize(2000);
  partial.LoadFromStream(*cut, QString(), 0, TSeekOrigin::soBeginning);
  ASSERT_EQ(partial.TagList().size(), 1u);
  EXPECT_EQ(partial.PropertyGetter()->GetTitle(), QStringLiteral("Short"));
}

TEST(WavTag, WrittenSizes)
{
  struct Case
  {
    QString Content;
    qint64 Size;
  };
  // The size counts UTF-8 bytes plus a final zero: "Hello" gives 8 + 5 + 1 = 14, and the accented
  // text has 7 bytes, giving 8 + 7 + 1 = 16.
  for (const Case &c : {Case{QStringLiteral("Hello"), 14}, Case{QStringLiteral("Cr\u00E8me!"), 16}}) {
    TQWJWavTag tag;
    tag.SetContentByKey("INAM", c.Content);
    tag.SetContentByKey("TRKN", QStringLiteral("0")); // a zero number does not exist
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    tag.SaveToStream(out);
    EXPECT_EQ(out.data().size(), c.Size);
    EXPECT_EQ(tag.GetSize(), 4 + c.Size);
    EXPECT_EQ(GetU32LE(out.data().constData() + 4), quint32(c.Content.toUtf8().size() + 1));
  }
  TQWJWAVCommentField field("AARS", true);
  EXPECT_TRUE(field.IsCopyNeeded());
  // The answer follows the current key, not the one given at construction.
  field.SetKey("INAM");
  EXPECT_FALSE(field.IsCopyNeeded());
}
