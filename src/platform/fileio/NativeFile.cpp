/*
 * Turns file names from the file system's bytes into QString and back, carrying bytes that are not
 * valid UTF-8 as lone low surrogates. Decoder and encoder share that one mapping, so they have to
 * change together. The file reader passes its name through the encoder, judges the open descriptor
 * rather than the path, and fills the caller's buffer only once the whole file has been read.
 */
#include "platform/fileio/NativeFile.h"

#include <QFile>
#include <QUtf8StringView>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Byte 0xE9 becomes U+DCE9, and taking the base away gives 0xE9 back.
constexpr char16_t kEscapeBase = 0xDC00; // a byte b >= 0x80 is carried as kEscapeBase + b

bool IsEscape(char16_t AUnit) { return AUnit >= 0xDC80 && AUnit <= 0xDCFF; }

// The length of the valid UTF-8 sequence at AAt (shortest form, no surrogates, at most U+10FFFF), 0 if none.
int SequenceAt(const unsigned char *AData, qsizetype ASize, qsizetype AAt, char32_t &ACode)
{
  const unsigned char lead = AData[AAt];
  // By the lead byte: the length, the lead's bits, the least code point of that length.
  struct TForm
  {
    int Length;
    unsigned char Bits;
    char32_t Least;
  };
  // 0xC0 and 0xC1 could only spell codes below 0x80, and leads above 0xF4 only codes past
  // U+10FFFF, so they get length 0, as a stray continuation byte does.
  const TForm form = lead >= 0xC2 && lead <= 0xDF   ? TForm{2, 0x1F, 0x80}
                     : lead >= 0xE0 && lead <= 0xEF ? TForm{3, 0x0F, 0x800}
                     : lead >= 0xF0 && lead <= 0xF4 ? TForm{4, 0x07, 0x10000}
                                                    : TForm{0, 0, 0};
  if (form.Length == 0)
    return 0;
  const int length = form.Length;
  const char32_t least = form.Least;
  // For C3 A9 the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  char32_t code = lead & form.Bits;
  if (AAt + length > ASize)
    return 0;
  for (int i = 1; i < length; ++i) {
    const unsigned char c = AData[AAt + i];
    if ((c & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (c & 0x3F);
  }
  // E0 80 80 has the right shape but yields 0, below the 0x800 of its form, and is refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  ACode = code;
  return length;
}

} // namespace

QString FileNameFromNative(const QByteArray &ANative)
{
  if (QUtf8StringView(ANative).isValidUtf8())
    return QString::fromUtf8(ANative);
  const auto *data = reinterpret_cast<const unsigned char *>(ANative.constData());
  const qsizetype size = ANative.size();
  QString out;
  out.reserve(size);
  for (qsizetype i = 0; i < size;) {
    if (data[i] < 0x80) {
      out += QChar(char16_t(data[i++]));
      continue;
    }
    char32_t code = 0;
    const int length = SequenceAt(data, size, i, code);
    if (length == 0) {
      // Only one byte is escaped and the scan resumes at the next, which may start a valid
      // sequence: 61 E9 62 reads as a, U+DCE9, b.
      out += QChar(char16_t(kEscapeBase + data[i++]));
      continue;
    }
    const char32_t units[1] = {code};
    out += QString::fromUcs4(units, 1);
    i += length;
  }
  return out;
}

bool HoldsForeignBytes(const QString &AName)
{
  const QChar *c = AName.constData();
  for (qsizetype i = 0; i < AName.size(); ++i) {
    // The low half of a real pair can fall in the escape range (U+100E9 is D800 DCE9), so pairs
    // are stepped over whole.
    if (c[i].isHighSurrogate() && i + 1 < AName.size() && c[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (IsEscape(c[i].unicode()))
      return true;
  }
  return false;
}

QByteArray NativeFileName(const QString &AName)
{
  if (!HoldsForeignBytes(AName))
    return AName.toUtf8();
  QByteArray out;
  out.reserve(AName.size() + 8);
  const QChar *c = AName.constData();
  qsizetype run = 0; // start of the text since the last escape
  for (qsizetype i = 0; i < AName.size(); ++i) {
    if (c[i].isHighSurrogate() && i + 1 < AName.size() && c[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (!IsEscape(c[i].unicode()))
      continue;
    out += QStringView(c + run, i - run).toUtf8();
    out += char(c[i].unicode() - kEscapeBase);
    run = i + 1;
  }
  out += QStringView(c + run, AName.size() - run).toUtf8();
  return out;
}

bool ReadRegularFile(const QString &AName, QByteArray &AData, QString &AError)
{
  AData.clear();
  if (AName.startsWith(QLatin1Char(':'))) {
    // One of the program's own resources, held in memory.
    QFile resource(AName);
    if (!resource.open(QIODevice::ReadOnly)) {
      AError = QStringLiteral("cannot open %1: %2").arg(AName, resource.errorString());
      return false;
    }
    AData = resource.readAll();
    AError.clear();
    return true;
  }
  const QByteArray path = NativeFileName(AName);
  const auto fail = [&](const QString &AWhy) {
    AError = QStringLiteral("cannot open %1: %2").arg(AName, AWhy);
    return false;
  };
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(QStringLiteral("not a regular file"));
  }
  // Linux ignores the non-blocking flag on a regular file's reads.
  QByteArray data;
  // The size is only a first guess. A 100-byte file fills the buffer, which then grows to 65636 so
  // that one more read can answer 0 and prove the end; the excess is cut off afterwards.
  data.resize(qsizetype(info.st_size));
  qsizetype got = 0;
  for (;;) {
    if (got == data.size())
      data.resize(got + 65536); // grown since the look
    const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // Saved first because close may change errno.
      const int error = errno;
      ::close(fd);
      return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    if (n == 0)
      break;
    got += n;
  }
  ::close(fd);
  data.truncate(got);
  AData = std::move(data);
  AError.clear();
  return true;
}

} // namespace tavrin
