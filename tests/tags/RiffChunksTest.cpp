/*
 * Builds small WAVE files in memory, loads them with TRiffChunks and compares the chunks it lists,
 * the size of the sound data and whether an INFO list was found. The helpers nest: Fmt and Chunk
 * make single chunks, and Riff puts the file header before them. One test reads a corpus file
 * instead, so the reader also meets output that these helpers did not shape.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/BinaryReader.h"
#include "tags/riff/RiffChunks.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The size field holds the length without the pad byte: INAM with "Hello" says 5 but takes 8 + 5 +
// 1 = 14 bytes. The id must have at least four characters, since four are read from it.
QByteArray Chunk(const char *id, const QByteArray &data)
{
  QByteArray c = Bytes().Raw(QByteArray(id, 4)).U32LE(quint32(data.size())).Raw(data).Data;
  if (data.size() & 1)
    c += '\0';
  return c;
}

QByteArray Fmt(quint16 channels, quint32 rate, quint16 bits)
{
  // Bytes for one sample of all channels: 2 channels of 16 bits give 4, and at 44100 Hz a byte
  // rate of 176400.
  const quint16 align = quint16(channels * bits / 8);
  return Chunk("fmt ", Bytes().U16LE(1).U16LE(channels).U32LE(rate).U32LE(rate * align).U16LE(align).U16LE(bits).Data);
}

QByteArray Riff(const QByteArray &chunks)
{
  // The RIFF size counts "WAVE" and the chunks but not the eight bytes before them, hence the 4.
  return Bytes().Raw("RIFF").U32LE(quint32(4 + chunks.size())).Raw("WAVE").Raw(chunks).Data;
}

} // namespace

TEST(RiffChunks, InfoListOfAnFfmpegFile)
{
  TAVRIN_NEED_CORPUS();
  QFile file(FormatCorpus::Get().Path(QStringLiteral("info.wav")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TRiffChunks riff;
  ASSERT_TRUE(riff.Load(file));
  ASSERT_GT(riff.LISTPosition, 0);
  // LISTPosition lies behind the id, the size and the list type, four bytes each, so 12 back is
  // the start of the chunk. LISTSize is the size as stored there, which still counts the list
  // type.
  file.seek(riff.LISTPosition - 12);
  EXPECT_EQ(file.read(4), QByteArray("LIST"));
  EXPECT_EQ(GetU32LE(file.read(4).constData()), quint32(riff.LISTSize));
  EXPECT_EQ(riff.Format.NumberOfChannels, 1);
  EXPECT_EQ(riff.Format.SampleRate, 22050u);
  // One channel at 22050 Hz with two bytes a sample for 3.4 seconds gives 149940 bytes.
  EXPECT_EQ(riff.DataSize, qint64(22050 * 2 * 3.4));
}

TEST(RiffChunks, PadBytesTruncationAndLaterLists)
{
  const QByteArray info = Bytes().Raw("INFO").Raw(Chunk("INAM", "Hello")).Data;
  struct Case
  {
    const char *Label;
    QByteArray Data;
    std::vector<QByteArray> Ids;
    qint64 DataSize;
    bool HasInfo;
  };
  // DataSize is the length really there: 3 without the pad byte, 2 where the header claims
  // 0x7FFFFFF0, and -1 with no data chunk. The LIST after "abc" is found only if the reader skips
  // the pad byte. An adtl list is listed as a chunk but leaves LISTPosition unset, and ids keep
  // their case although "list" still counts as a LIST.
  const Case cases[] = {
      {"odd data then INFO", Riff(Fmt(1, 8000, 8) + Chunk("data", "abc") + Chunk("LIST", info)),
       {"fmt ", "data", "LIST"}, 3, true},
      {"LIST of another type", Riff(Fmt(2, 44100, 16) + Chunk("LIST", "adtlxxxx") + Chunk("data", "abcd")),
       {"fmt ", "LIST", "data"}, 4, false},
      {"data claims more than the file", Riff(Fmt(2, 44100, 16) + Bytes().Raw("data").U32LE(0x7FFFFFF0).Raw("ab").Data),
       {"fmt ", "data"}, 2, false},
      {"RIFF size beyond the file", Bytes().Raw("RIFF").U32LE(0xFFFFFFF0).Raw("WAVE").Raw(Fmt(1, 8000, 8)).Data,
       {"fmt "}, -1, false},
      {"lower-case ids", Riff(Chunk("FMT ", "") + Chunk("list", info)), {"FMT ", "list"}, -1, true},
  };
  for (const Case &c : cases) {
    auto device = Device(c.Data);
    TRiffChunks riff;
    ASSERT_TRUE(riff.Load(*device)) << c.Label;
    std::vector<QByteArray> ids;
    for (const auto &chunk : riff.Chunks)
      ids.push_back(chunk.ID);
    EXPECT_EQ(ids, c.Ids) << c.Label;
    EXPECT_EQ(riff.DataSize, c.DataSize) << c.Label;
    EXPECT_EQ(riff.LISTPosition > 0, c.HasInfo) << c.Label;
  }
  auto notRiff = Device("RIFX\0\0\0\0WAVE");
  TRiffChunks riff;
  EXPECT_FALSE(riff.Load(*notRiff));
}
