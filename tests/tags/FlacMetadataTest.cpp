/*
 * Compares what TFlacMetadata::Load finds with metaflac's listing and with the corpus's expected
 * values. The second test then cuts, shifts or alters the bytes of the same file in memory and
 * loads each variant into one reused object. A load of the untouched file supplies the offsets and
 * the sample count that those variants are measured against.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/vorbis/FlacMetadata.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(FlacMetadata, BlocksAndStreamInformationMatchMetaflac)
{
  TAVRIN_NEED_CORPUS();
  if (!HaveProgram(QStringLiteral("metaflac")))
    GTEST_SKIP() << "metaflac missing";
  const auto &corpus = FormatCorpus::Get();
  const QString path = corpus.Path(QStringLiteral("t.flac"));
  QByteArray listing;
  ASSERT_EQ(RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--list"), path}, &listing), 0);
  // "type: 4 (VORBIS_COMMENT)" and "length: 290" lines, one pair per block.
  std::vector<std::pair<int, qint64>> blocks;
  // The name in capitals keeps this to block types: inside a PICTURE block metaflac prints another
  // line such as "type: 3 (Cover (front))", which would shift the pairs behind it.
  const QRegularExpression typeLine(QStringLiteral("^\\s*type: (\\d+) \\([A-Z_]+\\)"), QRegularExpression::MultilineOption);
  const QRegularExpression lengthLine(QStringLiteral("^\\s*length: (\\d+)"), QRegularExpression::MultilineOption);
  auto types = typeLine.globalMatch(QString::fromUtf8(listing));
  auto lengths = lengthLine.globalMatch(QString::fromUtf8(listing));
  while (types.hasNext() && lengths.hasNext())
    blocks.emplace_back(types.next().captured(1).toInt(), lengths.next().captured(1).toLongLong());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TFlacMetadata m;
  ASSERT_TRUE(m.Load(file, 0));
  ASSERT_EQ(m.Blocks.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(m.Blocks[i].Type, blocks[i].first) << i;
    EXPECT_EQ(m.Blocks[i].Length, blocks[i].second) << i;
  }
  EXPECT_TRUE(m.Blocks.back().Last);
  EXPECT_EQ(m.PictureOffsets.size(), 1u);
  EXPECT_GT(m.VorbisCommentsOffset, 0);
  EXPECT_EQ(m.RawDataStart, m.Blocks.back().DataPos + m.Blocks.back().Length);
  file.seek(m.RawDataStart);
  EXPECT_EQ(quint8(file.read(1)[0]), 0xFF); // an audio frame's sync code

  const QJsonObject expected = corpus.Expected(QStringLiteral("t.flac"));
  EXPECT_EQ(int(m.SampleRate), expected[QStringLiteral("sample_rate")].toInt());
  EXPECT_EQ(m.Channels, expected[QStringLiteral("channels")].toInt());
  EXPECT_EQ(m.BitsPerSample, 16);
  EXPECT_EQ(qint64(m.Samples), qRound64(expected[QStringLiteral("duration")].toDouble() * m.SampleRate));
}

TEST(FlacMetadata, TruncatedCraftedAndLongStreams)
{
  TAVRIN_NEED_CORPUS();
  const QByteArray flac = ReadAll(FormatCorpus::Get().Path(QStringLiteral("t.flac")));
  QFile probe(FormatCorpus::Get().Path(QStringLiteral("t.flac")));
  ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
  TFlacMetadata full;
  ASSERT_TRUE(full.Load(probe, 0));

  // Cut inside the picture block: the walk ends at the end of the stream.
  const qint64 cut = full.PictureOffsets.front() + 10;
  auto truncated = Device(flac.left(cut));
  TFlacMetadata m;
  ASSERT_TRUE(m.Load(*truncated, 0));
  // The stream ends ten bytes past the picture's offset, so the audio start is held at the
  // stream's length and the unfinished picture is not listed.
  EXPECT_EQ(m.RawDataStart, cut);
  EXPECT_TRUE(m.PictureOffsets.empty());

  // Behind a leading tag of 100 bytes; no signature there.
  auto behind = Device(QByteArray(100, '\0') + flac);
  EXPECT_TRUE(m.Load(*behind, 100));
  // Offsets count from the start of the device, not from the signature, hence the extra 100.
  EXPECT_EQ(m.VorbisCommentsOffset, full.VorbisCommentsOffset + 100);
  EXPECT_FALSE(m.Load(*behind, 0));
  EXPECT_FALSE(m.HeaderFound);

  // A total of samples above 32 bits keeps its top four bits (about 27 hours at 44.1 kHz).
  QByteArray big = flac;
  // Byte 21 is 4 of signature, 4 of block header and 13 into STREAMINFO. Its low four bits are the
  // top of the 36-bit sample total, so setting bit 0 adds 2^32.
  big[21] = char(quint8(big[21]) | 0x01);
  auto long_ = Device(big);
  ASSERT_TRUE(m.Load(*long_, 0));
  EXPECT_EQ(m.Samples, full.Samples + (quint64(1) << 32));
}
