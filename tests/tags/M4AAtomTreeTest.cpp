/*
 * Builds small MP4 files byte by byte and checks how TM4AAtomTree walks them: which atoms it
 * lists, how it links them to their parents, and what it does with sizes and counts that do not
 * fit. Atoms are nested from the inside out, since a size is known only once the body exists, and
 * the finished bytes are wrapped in a device for Load, which has to run before the tree is
 * queried. One test compares an encoded file with the corpus's expected values instead, and the
 * last one checks the lookups of TM4AHelper, which need no file.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/mp4/M4AAtomTree.h"
#include "tags/mp4/M4AHelper.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray Atom(const char *name, const QByteArray &body)
{
  // The size counts its own 8 header bytes, so a 4-byte body gives 12. Exactly four bytes are
  // taken from the name, which must not be shorter.
  return Bytes().U32BE(quint32(8 + body.size())).Raw(QByteArray(name, 4)).Raw(body).Data;
}

QByteArray Mvhd(quint32 timeScale, quint32 duration)
{
  // The version 0 layout with 32-bit fields: the time scale is at body offset 12, the duration at
  // 16, and the zeros fill the body up to 100 bytes.
  return Atom("mvhd", Bytes().U32BE(0).U32BE(0).U32BE(0).U32BE(timeScale).U32BE(duration).Zeros(80).Data);
}

QByteArray Stsd(const QByteArray &vendor)
{
  // The size 36 is written by hand and holds only for a vendor of four bytes. The sample rate is
  // 16.16 fixed point, so 44100 goes into the upper half.
  const QByteArray entry = Bytes()
                               .U32BE(36)
                               .Raw("mp4a")
                               .Zeros(6)
                               .U16BE(1)
                               .U16BE(0)
                               .U16BE(0)
                               .Raw(vendor)
                               .U16BE(2)
                               .U16BE(16)
                               .U16BE(0)
                               .U16BE(0)
                               .U32BE(44100u << 16)
                               .Data;
  return Atom("stsd", Bytes().U32BE(0).U32BE(1).Raw(entry).Data);
}

std::vector<QByteArray> Names(const TM4AAtomTree &tree)
{
  // Kept in the order of the tree's list, so comparing the result checks the order as well as the
  // names.
  std::vector<QByteArray> names;
  for (const TM4AAtom &atom : tree.Atoms())
    names.push_back(atom.Name);
  return names;
}

} // namespace

TEST(M4AAtomTree, EncodedFileListsTheContainersChildrenAndMatchesFfprobe)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  const QJsonObject expected = corpus.Expected(QStringLiteral("t.m4a"));
  QFile file(corpus.Path(QStringLiteral("t.m4a")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TM4AAtomTree tree;
  ASSERT_TRUE(tree.Load(file, true));

  const TM4AAtom *meta = tree.FindAtomByName("meta");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(tree.ParentAtom(meta)->Name, QByteArray("udta"));
  EXPECT_EQ(tree.ParentAtom(tree.ParentAtom(meta))->Name, QByteArray("moov"));
  EXPECT_EQ(tree.FirstChildAtom(meta), nullptr); // items are the tag's business
  ASSERT_NE(tree.FindAtomByName("stsd"), nullptr);
  EXPECT_EQ(tree.ParentAtom(tree.FindAtomByName("stsd"))->Name, QByteArray("stbl"));
  EXPECT_FALSE(tree.ChunkOffsets().empty());
  for (const TM4AAtom &atom : tree.Atoms()) {
    const TM4AAtom *parent = tree.ParentAtom(&atom);
    // An atom without a parent is at the top level and may reach at most to the end of the file.
    const quint64 end = parent ? parent->End() : quint64(file.size());
    EXPECT_LE(atom.End(), end) << atom.Name.constData();
  }

  const TM4AProperties &p = tree.Properties();
  EXPECT_EQ(p.DataFormat, QByteArray("mp4a"));
  EXPECT_EQ(int(p.SampleRate), expected[QStringLiteral("sample_rate")].toInt());
  EXPECT_EQ(int(p.Channels), expected[QStringLiteral("channels")].toInt());
  EXPECT_EQ(p.Duration, quint32(qRound(expected[QStringLiteral("mutagen_info")].toObject()
                                           [QStringLiteral("length")].toDouble())));
  // The expected rate is in bit/s and the property in kbit/s, hence the division; a difference of
  // up to 8 kbit/s is accepted.
  EXPECT_NEAR(p.Bitrate, expected[QStringLiteral("stream_bit_rate")].toInt() / 1000.0, 8);
}

TEST(M4AAtomTree, SizesThatCannotBeRightEndTheWalkOfTheirLevel)
{
  const QByteArray ftyp = Atom("ftyp", "M4A \0\0\0\0");
  struct Case
  {
    const char *Label;
    QByteArray Data;
    // An empty list means that the exact names are not compared, only that the number of atoms
    // stays bounded.
    std::vector<QByteArray> Names;
  };
  // The oversized "trak" claims 0x1000 bytes inside a "moov" of 20, so it is dropped, yet "free"
  // after the "moov" is still found. A size of 1 announces a 64-bit size behind the name: 116 is a
  // 16-byte header plus 100 bytes. A size of 0 runs to the end for "mdat", but zero padding has no
  // name either and ends the walk.
  const Case cases[] = {
      {"child larger than its parent",
       ftyp + Atom("moov", Atom("trak", QByteArray(4, 'x')).replace(0, 4, QByteArray("\0\0\x10\0", 4))) +
           Atom("free", {}),
       {"ftyp", "moov", "free"}},
      {"size below the header", ftyp + Bytes().U32BE(4).Raw("junk").Zeros(8).Data, {"ftyp"}},
      {"size 0 runs to the end", ftyp + Bytes().U32BE(0).Raw("mdat").Zeros(100).Data, {"ftyp", "mdat"}},
      {"64-bit size", ftyp + Bytes().U32BE(1).Raw("mdat").U64BE(116).Zeros(100).Data + Atom("free", {}),
       {"ftyp", "mdat", "free"}},
      {"zero padding at top level", ftyp + QByteArray(16, '\0') + Atom("free", {}), {"ftyp"}},
      {"truncated header", ftyp + QByteArray("\0\0", 2), {"ftyp"}},
      {"deep nesting", [] {
         // The loop wraps the innermost "udta" 40 times, so with the "moov" there are 42 nested
         // atoms, of which the tree may list no more than 18.
         QByteArray inner = Atom("udta", {});
         for (int i = 0; i < 40; ++i)
           inner = Atom("udta", inner);
         return Atom("moov", inner);
       }(), {}},
  };
  for (const Case &c : cases) {
    auto device = Device(c.Data);
    TM4AAtomTree tree;
    tree.Load(*device, true);
    if (!c.Names.empty())
      EXPECT_EQ(Names(tree), c.Names) << c.Label;
    else
      EXPECT_LE(tree.Atoms().size(), 18u) << c.Label;
  }
  auto big = Device(ftyp + Bytes().U32BE(1).Raw("mdat").U64BE(116).Zeros(100).Data);
  TM4AAtomTree tree;
  tree.Load(*big);
  // Size covers the whole atom including its header, which is 16 bytes here because of the 64-bit
  // size field.
  EXPECT_EQ(tree.FindAtomByName("mdat")->HeaderSize, 16u);
  EXPECT_EQ(tree.FindAtomByName("mdat")->Size, 116u);
}

// Chunk offsets come only from inside their atom: one too short for its count field has none, and its
// count (read from the next atom) reserves nothing.
TEST(M4AAtomTree, ChunkOffsetsOfAShortAtom)
{
  // Four bytes of version and flags, the count 2, then two 32-bit offsets: 16 bytes, just what the
  // count calls for.
  const QByteArray offsets = Bytes().Zeros(4).U32BE(2).U32BE(100).U32BE(200).Data;
  const struct
  {
    const char *Name;
    QByteArray Data;
    std::vector<quint32> Offsets;
  } cases[] = {
      {"sound", Atom("stco", offsets), {100, 200}},
      {"count beyond the atom", Atom("stco", Bytes().Zeros(4).U32BE(3).U32BE(100).Data), {}},
      {"header only", Atom("stco", {}) + Atom("free", Bytes().Zeros(4).U32BE(0x7FFFFFFF).Data), {}},
      {"shorter than its count field", Atom("stco", QByteArray(6, '\0')) + Atom("free", QByteArray(8, '\xff')), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto device = Device(c.Data);
    TM4AAtomTree tree;
    tree.Load(*device, true);
    EXPECT_EQ(tree.ChunkOffsets(), c.Offsets);
    // The capacity is checked because reserving room for a false count would leave the size at 0
    // and go unnoticed.
    EXPECT_LE(tree.ChunkOffsets().capacity(), 16u);
  }
}

TEST(M4AAtomTree, MovieHeaderAndSampleDescription)
{
  struct Case
  {
    const char *Label;
    quint32 TimeScale, Duration;
    QByteArray Vendor;
    quint32 Seconds, Channels, Rate;
  };
  // 9261000 / 44100 is exactly 210 s. A time scale of 0 must give 0 s instead of a division by
  // zero, and leaves the audio fields readable.
  const Case cases[] = {
      {"210 s at 44100", 44100, 9261000, QByteArray(4, '\0'), 210, 2, 44100},
      {"time scale 0", 0, 9261000, QByteArray(4, '\0'), 0, 2, 44100},
      {"vendor set: no audio fields", 1000, 2500, "appl", 2, 0, 0}, // 2.5 rounds half to even
  };
  for (const Case &c : cases) {
    const QByteArray data = Atom("ftyp", "M4A ") +
                            Atom("moov", Mvhd(c.TimeScale, c.Duration) +
                                             Atom("trak", Atom("mdia", Atom("minf", Atom("stbl", Stsd(c.Vendor)))))) +
                            Atom("mdat", QByteArray(1000, 'a'));
    auto device = Device(data);
    TM4AAtomTree tree;
    ASSERT_TRUE(tree.Load(*device)) << c.Label;
    EXPECT_EQ(tree.Properties().Duration, c.Seconds) << c.Label;
    EXPECT_EQ(tree.Properties().Channels, c.Channels) << c.Label;
    EXPECT_EQ(tree.Properties().SampleRate, c.Rate) << c.Label;
    EXPECT_TRUE(tree.MOOVAtomAppearsAfterMDATAtom() == false) << c.Label;
  }
  // The same question with the order reversed: here the media data comes first.
  auto moovLast = Device(Atom("ftyp", "M4A ") + Atom("mdat", "x") + Atom("moov", {}));
  TM4AAtomTree tree;
  tree.Load(*moovLast);
  EXPECT_TRUE(tree.MOOVAtomAppearsAfterMDATAtom());
}

TEST(M4AAtomTree, NameTables)
{
  EXPECT_TRUE(TM4AHelper::IsTextAtom("\xA9nam"));
  EXPECT_TRUE(TM4AHelper::IsTextAtom("cat#"));
  // Names are compared byte for byte, so case matters.
  EXPECT_FALSE(TM4AHelper::IsTextAtom("\xA9NAM"));
  EXPECT_TRUE(TM4AHelper::IsInteger16Atom("rati"));
  EXPECT_EQ(TM4AHelper::GetFlagsForTextAtom("aART"), 1);
  // The literal is split because "d" and "a" are hex digits and would otherwise be taken into the
  // \x escape.
  EXPECT_EQ(TM4AHelper::GetFlagsForTextAtom("\xA9" "day"), 1);
  EXPECT_EQ(TM4AHelper::GetFlagsForTextAtom("tit3"), 0);
  EXPECT_EQ(TM4AHelper::GetFlagsForInt16Atom("tmpo"), 21);
  EXPECT_EQ(TM4AHelper::GetAtomName("dref"), QStringLiteral("Data refrence atom"));
  EXPECT_EQ(TM4AHelper::GetAtomName("zzzz"), QStringLiteral("<Unknown>"));
}
