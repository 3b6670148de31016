// Offsets and sizes beyond 4 GiB, on a sparse file (no disc space is used for the hole).
#include "common/TestSupport.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

using namespace tavrin;

TEST(LargeFiles, TrailingTagsAndDurationPastFourGiB)
{
  const QString path = test::MakeTempDir(QStringLiteral("large")) + QStringLiteral("/big.mp3");
  const qint64 size = (qint64(9) << 29) + 4096; // 4.5 GiB and a bit
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two MPEG 1 Layer III frames of 128 kbit/s at 44100 Hz at the start.
    QByteArray frame(417, '\x55');
    frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x40", 4));
    f.write(frame + frame);
    // An APEv2 tag and an ID3v1 tag at the very end.
    QBuffer tags;
    tags.open(QIODevice::WriteOnly);
    TQWJAPEv2Tag ape;
    ape.SetContentByKey("Title", QStringLiteral("far"));
    ape.SaveToStream(tags);
    TQWJID3v1Tag v1;
    v1.SetContentByKey("Title", QStringLiteral("far too"));
    v1.SaveToStream(tags);
    ASSERT_TRUE(f.resize(size - tags.data().size()));
    ASSERT_TRUE(f.seek(size - tags.data().size()));
    f.write(tags.data());
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_EQ(f.size(), size);

  TQWJID3v1Tag v1;
  v1.LoadFromStream(f, path, 0, TSeekOrigin::soEnd);
  ASSERT_TRUE(v1.Exists());
  EXPECT_EQ(v1.OffsetInStream(), size - 128);
  EXPECT_EQ(v1.GetContentByKey("Title"), QStringLiteral("far too"));

  TQWJAPEv2Tag ape;
  ape.LoadFromStream(f, path, -128, TSeekOrigin::soEnd);
  ASSERT_TRUE(ape.Exists());
  EXPECT_EQ(ape.GetContentByKey("Title"), QStringLiteral("far"));
  EXPECT_EQ(ape.OffsetInStream() + ape.SizeOnDisc(), size - 128);

  TQWJAudioFileMPEGFile mpeg;
  mpeg.LoadFromStream(f, path, 0);
  ASSERT_TRUE(mpeg.Exists());
  EXPECT_EQ(mpeg.FileSize(), size);
  // (size * 8 / 128 kbit/s), rounded: far beyond what 32 bits of bytes could give.
  EXPECT_EQ(mpeg.Duration(), quint32(double(size) * 8 / 128 / 1000 + 0.5));
}
