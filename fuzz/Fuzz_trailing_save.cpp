// Saves tags into a crafted MP3, Musepack or WavPack file (the first input byte chooses the format and which
// caches are given; the rest is the file): the save either refuses and leaves the file as it was, or the file
// is exactly the new tags around the bytes of audio that lay between the old ones.
#include "FuzzSaveFile.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/QWJAudioFile.h"

#include <QBuffer>
#include <QFile>

#include <cstdlib>

namespace {

using namespace tavrin;

QByteArray ID3v2Cache()
{
  const QByteArray text = QByteArray("\x03", 1) + "Fuzzed title";
  // The zero bytes need explicit lengths, as a plain literal would end at the first NUL. The text
  // is 1 encoding byte and 12 letters, so the size bytes are 0 0 0 13 and the whole frame has 10 +
  // 13 = 23 bytes.
  const QByteArray frame = "TIT2" + QByteArray("\0\0\0", 3) + char(text.size()) + QByteArray(2, '\0') + text;
  const qint64 body = frame.size() + 40; // 40 bytes of padding
  // The tag size leaves out the 10-byte header and holds 7 bits per byte: 23 + 40 = 63 gives the
  // last two bytes 0 and 63. Two bytes are enough up to 16383.
  QByteArray tag = QByteArray("ID3\x03\0\0\0\0", 8) + char(body >> 7) + char(body & 0x7F) + frame;
  return tag + QByteArray(40, '\0');
}

// Both forms have the fixed 128 bytes of ID3v1: 3 + 124 + 1 when empty, 127 + 1 otherwise.
QByteArray ID3v1Cache(bool AEmpty)
{
  if (AEmpty)
    return "TAG" + QByteArray(124, '\0') + QByteArray(1, char(255));
  return QByteArray("TAGFuzzed v1").leftJustified(127, '\0') + char(12);
}

QByteArray Lyrics3Cache()
{
  // The six digits before the end mark count the body from LYRICSBEGIN on, here 11 + 11 + 13 = 35,
  // written as 000035.
  const QByteArray body = "LYRICSBEGININD00003100LYR00005words";
  return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

// Called once for the cache file and again for the expected tail, so both calls must give the same
// bytes.
QByteArray APEv2Cache()
{
  TQWJAPEv2Tag tag;
  tag.SetContentByKey("Title", QStringLiteral("Fuzzed APE"));
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  tag.SaveToStream(bytes);
  return bytes.data();
}

QString Cache(const QString &AName, const QByteArray &ABytes)
{
  const QString path = fuzz::WriteInput(AName, reinterpret_cast<const uint8_t *>(ABytes.constData()),
                                        size_t(ABytes.size()));
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  const quint8 mode = data[0];
  const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  const int format = mode & 3;
  const QString path = fuzz::WriteInput(format == 2 ? QStringLiteral("f.mpc") : format == 3 ? QStringLiteral("f.wv")
                                                                                            : QStringLiteral("f.mp3"),
                                        data + 1, size - 1);
  if (path.isEmpty())
    return 0;
  const bool mpeg = format < 2;
  // The bits combine freely: mode 36 (32 + 4) is an MP3 given an ID3v2 and a filled ID3v1 cache,
  // but no lyrics.
  const bool giveID3v2 = mode & 4, giveLyrics = mode & 8, emptyV1 = mode & 16, giveV1 = mode & 32;
  const bool missingID3v2 = mode & 64;
  const QString id3v2 = !giveID3v2 ? QString() : missingID3v2 ? QStringLiteral("/nonexistent/c.ID32")
                                                              : Cache(QStringLiteral("c.ID32"), ID3v2Cache());
  const QString lyrics = giveLyrics ? Cache(QStringLiteral("c.LYR"), Lyrics3Cache()) : QString();
  const QString v1 = giveV1 ? Cache(QStringLiteral("c.ID31"), ID3v1Cache(emptyV1)) : QString();
  const QString ape = Cache(QStringLiteral("c.ape2"), APEv2Cache());

  // The old layout has to be read before the save changes it. If reading throws, this stays empty
  // and only a refusal by the writer is accepted below.
  std::optional<TTagRegions> before;
  try {
    before = ReadTagRegions(path);
  } catch (const Exception &) {
  }
  try {
    TQWJAudioFile writer;
    if (mpeg)
      writer.ApplyID3AndLyricsTagsToMPEGFile(path, id3v2, lyrics, v1);
    else
      writer.ApplyCachedAPE2Tag(path, v1, ape);
  } catch (const Exception &) {
    if (!fuzz::Holds(path, input))
      std::abort(); // refused, yet changed
    return 0;
  }
  if (!before)
    std::abort(); // a file whose tags cannot be placed was written
  const TTagRegions &old = *before;
  const QByteArray audio = input.mid(old.ID3v2End, old.AudioEnd - old.ID3v2End);
  QByteArray tail, lead = old.ID3v2;
  std::optional<QByteArray> fitted;
  if (mpeg) {
    // An empty ID3v1 cache removes the tag from an MP3, while the other formats are expected to
    // carry its 128 bytes as given.
    const bool removeV1 = giveV1 && emptyV1;
    tail = old.APEv2 + (giveLyrics ? Lyrics3Cache() : old.Lyrics3) +
           (removeV1 ? QByteArray() : giveV1 ? ID3v1Cache(false) : old.ID3v1);
    if (giveID3v2) {
      lead = missingID3v2 ? QByteArray() : ID3v2Cache();
      // With a new ID3v2 tag there are two accepted results: the cache as it is, or its padding
      // fitted to where the old tag ended.
      fitted = FitID3v2Padding(lead, old.ID3v2End);
    }
  } else {
    tail = APEv2Cache() + old.Lyrics3 + (giveV1 ? ID3v1Cache(emptyV1) : old.ID3v1);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    std::abort();
  const QByteArray saved = file.readAll();
  if (saved != lead + audio + tail && (!fitted || saved != *fitted + audio + tail))
    std::abort();
  return 0;
}
