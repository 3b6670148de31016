// The readers' view of a file answers every read exactly as the file does, whether the bytes come from the
// head, the tail, a window read on demand or across their borders.
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagFileStream.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray Noise(qint64 size, quint32 seed)
{
  QByteArray data(size, Qt::Uninitialized);
  QRandomGenerator rng(seed);
  for (qint64 i = 0; i < size; ++i)
    data[i] = char(rng.bounded(256));
  return data;
}

TEST(TagFileStream, ReadsAnywhereAsTheFileDoes)
{
  const QString dir = MakeTempDir(QStringLiteral("stream"));
  struct Case
  {
    const char *Name;
    qint64 Size;
  };
  // smaller than the head; head and tail touching; a middle that only windows reach
  const Case cases[] = {{"small", 1000}, {"two", 100 * 1024}, {"large", 700 * 1024}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray data = Noise(c.Size, quint32(c.Size));
    const QString path = dir + QLatin1Char('/') + QLatin1String(c.Name);
    WriteAll(path, data);
    TTagFileStream stream;
    ASSERT_EQ(stream.Open(path), TTagFileStream::orOpened);
    EXPECT_EQ(stream.size(), c.Size);
    QRandomGenerator rng(7);
    for (int i = 0; i < 400; ++i) {
      const qint64 at = i % 5 == 0 ? c.Size - qint64(rng.bounded(200)) : qint64(rng.bounded(quint32(c.Size)));
      const qint64 length = i % 7 == 0 ? qint64(rng.bounded(300000)) : qint64(rng.bounded(5000));
      ASSERT_TRUE(stream.seek(at));
      EXPECT_EQ(stream.read(length), data.mid(at, length)) << "at " << at << " length " << length;
      EXPECT_EQ(stream.pos(), qMin(c.Size, at + length));
    }
    ASSERT_TRUE(stream.seek(c.Size));
    EXPECT_TRUE(stream.read(10).isEmpty());
  }
}

TEST(TagFileStream, TellsAMissingFileFromOneThatCannotBeRead)
{
  const QString dir = MakeTempDir(QStringLiteral("stream"));
  TTagFileStream stream;
  EXPECT_EQ(stream.Open(dir + QStringLiteral("/none")), TTagFileStream::orMissing);
  EXPECT_EQ(stream.Open(dir + QStringLiteral("/none/deeper")), TTagFileStream::orMissing);
  EXPECT_EQ(stream.Open(dir), TTagFileStream::orFailed);
}

TEST(TagFileStream, TwoStreamsOnOneThreadKeepTheirOwnBytes)
{
  const QString dir = MakeTempDir(QStringLiteral("stream"));
  const QByteArray a = Noise(200 * 1024, 1), b = Noise(150 * 1024, 2);
  WriteAll(dir + QStringLiteral("/a"), a);
  WriteAll(dir + QStringLiteral("/b"), b);
  TTagFileStream first, second;
  ASSERT_EQ(first.Open(dir + QStringLiteral("/a")), TTagFileStream::orOpened);
  ASSERT_EQ(second.Open(dir + QStringLiteral("/b")), TTagFileStream::orOpened);
  for (qint64 at : {qint64(0), qint64(100000), qint64(140000)}) {
    first.seek(at);
    second.seek(at);
    EXPECT_EQ(first.read(4000), a.mid(at, 4000));
    EXPECT_EQ(second.read(4000), b.mid(at, 4000));
  }
}

} // namespace

namespace {

// The readers take the file time from the stream's one fstat; it must be what asking the file system gives.
TEST(TagFileStream, ReadersGetTheFileTimeOfTheFile)
{
  const QString path = MakeTempDir(QStringLiteral("stream")) + QStringLiteral("/x.mp3");
  WriteAll(path, Noise(5000, 3));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2004, 7, 9), QTime(13, 45, 22)), QFileDevice::FileModificationTime));
  file.close();
  TQWJAudioFile facade;
  ASSERT_TRUE(facade.LoadFromFile(path));
  const quint32 expected = (quint32((2004 - 1980) << 9 | 7 << 5 | 9) << 16) | quint32(13 << 11 | 45 << 5 | 11);
  EXPECT_EQ(TQWJAbstractFile::FileAge(path), expected);
  EXPECT_EQ(facade.ActiveFileClass()->FileTime(), expected);
}

} // namespace
