// One image of an icon file written out as an icon of its own, checked by icotool and Pillow on icons that
// ImageMagick and icotool made.

#include "services/devices/IcoManager.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// GoogleTest builds a new fixture for each test, so each test gets its own `dir` and the fixed
// file names used below can't clash between tests.
struct ICOManagerTest : ::testing::Test
{
  QString dir = MakeTempDir(QStringLiteral("ico"));
  QString P(const QString &AName) const { return QDir(dir).filePath(AName); }

  // A square of one colour as a PNG.
  QString Png(const QString &AName, int ASize, const QString &AColour)
  {
    // The `png32:` prefix forces 8-bit RGBA even for an opaque colour, so the reference has an
    // alpha channel. A failure is only recorded and the path still returned, because the fatal
    // ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(RunProgram(QStringLiteral("convert"),
                         {QStringLiteral("-size"), QStringLiteral("%1x%1").arg(ASize),
                          QStringLiteral("xc:") + AColour, QStringLiteral("png32:") + P(AName)}),
              0);
    return P(AName);
  }
  QString Icon(const QString &AName, const QStringList &AArgs)
  {
    QByteArray err;
    EXPECT_EQ(RunProgram(QStringLiteral("icotool"), QStringList{QStringLiteral("-c"), QStringLiteral("-o"), P(AName)} + AArgs,
                         nullptr, &err),
              0)
        << err.constData();
    return P(AName);
  }
  // The pixels Pillow reads from an image file, as RGBA bytes in hex.
  QByteArray Pixels(const QString &AFile)
  {
    QByteArray out, err;
    // The size is printed with the bytes so that images of different shape can't compare equal,
    // and the conversion to RGBA puts PNG and icon on the same footing.
    EXPECT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                         "print(im.size, im.convert('RGBA').tobytes().hex())"),
                          AFile},
                         &out, &err),
              0)
        << err.constData();
    return out.trimmed();
  }
  // A set of four sizes: 16 at 8 and 32 bits, 32, 48, and 256 (stored as 0).
  QString Family()
  {
    // A `-b` holds for the files after it, so 32 also covers the 32 and 48 squares. `-r` stores
    // the 256 square as PNG data instead of a bitmap.
    return Icon(QStringLiteral("family.ico"),
                {QStringLiteral("-b"), QStringLiteral("8"), Png(QStringLiteral("s16a.png"), 16, QStringLiteral("#0000ff")),
                 QStringLiteral("-b"), QStringLiteral("32"), Png(QStringLiteral("s16b.png"), 16, QStringLiteral("#ff000080")),
                 Png(QStringLiteral("s32.png"), 32, QStringLiteral("#00ff00")),
                 Png(QStringLiteral("s48.png"), 48, QStringLiteral("#00ffff")), QStringLiteral("-r"),
                 Png(QStringLiteral("s256.png"), 256, QStringLiteral("#ffff00"))});
  }
};

} // namespace

TEST_F(ICOManagerTest, TheChosenImageIsWrittenAloneAndReadsBackWithItsPixels)
{
  // Has to come before Family(), which already runs icotool.
  if (!HaveProgram(QStringLiteral("icotool")))
    GTEST_SKIP() << "icoutils is not installed";
  const QString source = Family();
  TICOManager ico;
  ico.ReadFromFile(source);
  ASSERT_EQ(ico.Entries().size(), 5);

  struct Case
  {
    int Width, Height, BPP;
    const char *Reference; // the PNG the image was made of
  };
  // The 8-bit 16 x 16 entry comes first in the file, so asking for 32 bits shows that depth takes
  // part in the choice and not size alone.
  const Case cases[] = {{16, 16, 32, "s16b.png"}, {16, 16, 8, "s16a.png"}, {48, 48, 32, "s48.png"}, {0, 0, 32, "s256.png"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Reference);
    const QString out = P(QStringLiteral("out-%1-%2.ico").arg(c.Width).arg(c.BPP));
    ASSERT_TRUE(ico.ExtractIcon(out, c.Width, c.Height, c.BPP));
    const QByteArray bytes = ReadAll(out);
    const TICOEntry *entry = nullptr;
    // The first match counts, as in ExtractIcon. Height is left out because every image here is
    // square.
    for (const TICOEntry &e : ico.Entries())
      if (e.bWidth == c.Width && e.wBitCount == c.BPP && !entry)
        entry = &e;
    ASSERT_TRUE(entry);
    // 22 is the 6-byte header plus one 16-byte directory entry.
    EXPECT_EQ(bytes.size(), qint64(entry->dwBytesInRes) + 22);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 4), 1);
    // The image offset has to be rewritten: with five entries the source's images can't start
    // before 6 + 5 * 16 = 86.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 18), 22u);
    QByteArray listing;
    ASSERT_EQ(RunProgram(QStringLiteral("icotool"), {QStringLiteral("-l"), out}, &listing), 0);
    EXPECT_EQ(listing.count('\n'), 1) << listing.constData();
    // icotool lists the real width, so a stored 0 is looked for as 256.
    EXPECT_TRUE(listing.contains(QStringLiteral("--width=%1").arg(c.Width ? c.Width : 256).toUtf8())) << listing.constData();
    EXPECT_TRUE(listing.contains(QStringLiteral("--bit-depth=%1").arg(c.BPP).toUtf8())) << listing.constData();
    // The half-transparent red of s16b.png also shows that alpha survives.
    if (c.BPP == 32) {
      EXPECT_EQ(Pixels(out), Pixels(P(QString::fromLatin1(c.Reference))));
    }
  }
  // 256 is stored as 0: asked for as 256 it is not there.
  EXPECT_FALSE(ico.ExtractIcon(P(QStringLiteral("none.ico")), 256, 256, 32));
  EXPECT_FALSE(ico.ExtractIcon(P(QStringLiteral("none.ico")), 24, 24, 32));
  // Both refused calls name the same file, so one check covers them.
  EXPECT_FALSE(QFile::exists(P(QStringLiteral("none.ico"))));
}

TEST_F(ICOManagerTest, OfTwoEqualEntriesTheFirstIsTaken)
{
  if (!HaveProgram(QStringLiteral("icotool")))
    GTEST_SKIP() << "icoutils is not installed";
  const QString source = Icon(QStringLiteral("two.ico"),
                              {QStringLiteral("-b"), QStringLiteral("32"), Png(QStringLiteral("red.png"), 16, QStringLiteral("#ff0000")),
                               Png(QStringLiteral("blue.png"), 16, QStringLiteral("#0000ff"))});
  TICOManager ico;
  ico.ReadFromFile(source);
  ASSERT_TRUE(ico.ExtractIcon(P(QStringLiteral("first.ico")), 16, 16, 32));
  EXPECT_EQ(Pixels(P(QStringLiteral("first.ico"))), Pixels(P(QStringLiteral("red.png"))));
}

TEST_F(ICOManagerTest, ADirectoryOrImageThatDoesNotFitIsRefusedAndWritesNothing)
{
  // One 16 x 16 entry of 40 bytes at 22, and the 40 bytes.
  QByteArray good(22 + 40, '\0');
  char *d = good.data();
  qToLittleEndian<quint16>(1, d + 2);
  qToLittleEndian<quint16>(1, d + 4);
  d[6] = 16;
  d[7] = 16;
  qToLittleEndian<quint16>(32, d + 12);
  qToLittleEndian<quint32>(40, d + 14);
  qToLittleEndian<quint32>(22, d + 18);

  // data() detaches the copy, so `good` stays intact as the base for the next variant and for the
  // final check.
  QByteArray manyEntries = good;
  // Nine entries need 6 + 9 * 16 = 150 bytes; the file has 62.
  qToLittleEndian<quint16>(9, manyEntries.data() + 4);
  QByteArray longImage = good;
  // 22 + 41 = 63, one byte past the end.
  qToLittleEndian<quint32>(41, longImage.data() + 14);
  QByteArray farImage = good;
  // Added in 32 bits, 0xfffffff0 + 40 wraps to 24, which would seem to lie inside the 62 bytes.
  qToLittleEndian<quint32>(0xfffffff0u, farImage.data() + 18);

  struct Case
  {
    const char *Name;
    QByteArray Bytes;
    // Tells which call must throw: ReadFromFile when false, ExtractIcon when true.
    bool DirectoryFits;
  };
  // Four bytes end before the entry count; twenty leave 14 of the entry's 16 bytes.
  const Case cases[] = {{"header cut", good.left(4), false},
                        {"directory cut", good.left(20), false},
                        {"more entries than bytes", manyEntries, false},
                        {"image longer than the file", longImage, true},
                        {"image beyond the file", farImage, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString source = P(QStringLiteral("bad.ico"));
    WriteAll(source, c.Bytes);
    const QString out = P(QStringLiteral("bad-out.ico"));
    TICOManager ico;
    if (!c.DirectoryFits) {
      EXPECT_THROW(ico.ReadFromFile(source), EICOError);
      continue;
    }
    // Must not throw: the directory itself is whole, and the image's range is only checked on
    // extraction.
    ico.ReadFromFile(source);
    EXPECT_THROW(ico.ExtractIcon(out, 16, 16, 32), EICOError);
    EXPECT_FALSE(QFile::exists(out));
  }
  // The unaltered bytes pass, so each refusal above comes from the one change made. With a single
  // entry already at 22, the output equals the input byte for byte.
  WriteAll(P(QStringLiteral("good.ico")), good);
  TICOManager ico;
  ico.ReadFromFile(P(QStringLiteral("good.ico")));
  EXPECT_TRUE(ico.ExtractIcon(P(QStringLiteral("good-out.ico")), 16, 16, 32));
  EXPECT_EQ(ReadAll(P(QStringLiteral("good-out.ico"))), good);
}
