/*
 * Tests the Ogg page reader in three ways: on encoded files from the corpus, on shifted and
 * shortened copies of one of them, and on random bytes whose checksum libogg computes as well. The
 * first test follows the packets back to their pages and checks that these pages join up. The last
 * one needs no corpus file.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/BinaryReader.h"
#include "tags/vorbis/OggPageReader.h"

#include <QFile>
#include <QRandomGenerator>

#include <ogg/ogg.h>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(OggPageReader, HeadersAndCommentPacketOfEncodedFiles)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  struct Case
  {
    const char *File;
    bool CommentOnSecondPage;
  };
  // In t.ogg the comment packet ends on the second page, index 1. In big.ogg it runs on to a later
  // page, so the reader has to join its pieces.
  for (const Case &c : {Case{"t.ogg", true}, Case{"big.ogg", false}}) {
    const QString name = QString::fromLatin1(c.File);
    const QJsonObject expected = corpus.Expected(name);
    QFile file(corpus.Path(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TOggPageReader reader;
    ASSERT_TRUE(reader.Read(file, 0, 2)) << c.File;
    ASSERT_EQ(reader.Packets().size(), 2u);
    EXPECT_TRUE(reader.Packets()[0].startsWith("\x01vorbis"));
    // The Vorbis identification header has a fixed length: 7 bytes of type and name, then 23 of
    // parameters.
    EXPECT_EQ(reader.Packets()[0].size(), 30);
    const QByteArray &comment = reader.Packets()[1];
    ASSERT_TRUE(comment.startsWith("\x03vorbis"));
    const QString vendor = expected[QStringLiteral("vendor")].toString();
    // The vendor text starts at 11, behind the 7 bytes of type and name and its 4-byte length.
    EXPECT_EQ(comment.mid(11, vendor.toUtf8().size()), vendor.toUtf8()) << c.File;
    EXPECT_EQ(reader.PacketEndPage()[0], 0);
    EXPECT_EQ(reader.PacketEndPage()[1] == 1, c.CommentOnSecondPage) << c.File;
    // The pages follow one another without a gap, and our checksum agrees with the one stored.
    for (size_t i = 0; i < reader.Pages().size(); ++i) {
      const TOggPage &page = reader.Pages()[i];
      if (i > 0) {
        EXPECT_EQ(page.Position, reader.Pages()[i - 1].End());
      }
      file.seek(page.Position);
      const QByteArray bytes = file.read(page.End() - page.Position);
      // The stored checksum is the little-endian number at byte 22 of the page.
      EXPECT_EQ(TOggPageReader::PageChecksum(bytes), GetU32LE(bytes.constData() + 22));
    }
    const double length = expected[QStringLiteral("mutagen_info")].toObject()[QStringLiteral("length")].toDouble();
    // In Vorbis the last granule position is the number of samples, so 1.5 seconds would give
    // 66150.
    EXPECT_EQ(TOggPageReader::LastGranule(file, reader.Pages().front().Serial), qRound64(length * 44100));
  }
}

TEST(OggPageReader, NoPageAtTheOffsetOrAPageThatIsCutShort)
{
  TAVRIN_NEED_CORPUS();
  const QByteArray ogg = ReadAll(FormatCorpus::Get().Path(QStringLiteral("t.ogg")));
  struct Case
  {
    const char *Label;
    QByteArray Data;
    qint64 Offset;
    bool Found;
    size_t Packets;
  };
  // The first page takes 58 bytes: 27 of header, one segment size and the 30-byte packet. A cut at
  // 40 leaves no whole page, one at 200 leaves the first. Read then still succeeds, with one
  // packet instead of two. It does not search ahead either: at offset 0 the page at 100 goes
  // unnoticed.
  const Case cases[] = {
      {"behind a leading tag", QByteArray(100, 'I') + ogg, 100, true, 2},
      {"offset inside garbage", QByteArray(100, 'I') + ogg, 0, false, 0},
      {"first page cut short", ogg.left(40), 0, false, 0},
      {"comment page cut short", ogg.left(200), 0, true, 1},
      {"empty", QByteArray(), 0, false, 0},
  };
  for (const Case &c : cases) {
    auto device = Device(c.Data);
    TOggPageReader reader;
    EXPECT_EQ(reader.Read(*device, c.Offset, 2), c.Found) << c.Label;
    EXPECT_EQ(reader.Packets().size(), c.Packets) << c.Label;
  }
}

// Our page checksum is libogg's for pages of lengths around its eight-byte steps, the field itself counted as zero
// whatever it holds.
TEST(OggPageReader, PageChecksumIsLiboggs)
{
  // The fixed seed repeats the same bytes on each run.
  QRandomGenerator rng(11);
  // From a bare header without a body up to the largest possible page: 27 + 255 + 255 * 255 =
  // 65307.
  for (const qsizetype size : {27, 28, 33, 34, 35, 41, 100, 4096, 47'001, 65'307}) {
    SCOPED_TRACE(size);
    QByteArray page(size, Qt::Uninitialized);
    for (char &c : page)
      c = char(rng.bounded(256));
    // libogg's checksum runs over the 27 bytes of a page's fixed header and the rest.
    QByteArray header = page.left(27), body = page.mid(27);
    ogg_page og{};
    og.header = reinterpret_cast<unsigned char *>(header.data());
    og.header_len = long(header.size());
    og.body = reinterpret_cast<unsigned char *>(body.data());
    og.body_len = long(body.size());
    // Writes its result into the copied header only, so the page keeps its random checksum field,
    // which ours has to ignore.
    ogg_page_checksum_set(&og);
    EXPECT_EQ(TOggPageReader::PageChecksum(page), GetU32LE(header.constData() + 22));
  }
}
