/*
 * Trims and decodes tag text, with no state kept between calls.
 */
#include "tags/TagText.h"

#include <array>

namespace tavrin {

QString TrimControls(const QString &AText)
{
  qsizetype begin = 0, end = AText.size();
  while (begin < end && AText[begin].unicode() <= 32)
    ++begin;
  while (end > begin && AText[end - 1].unicode() <= 32)
    --end;
  // Text of blanks alone ends with begin == end and gives an empty string. For a space, a tab,
  // "ab" and a line feed, begin is 2 and end is 4, which leaves "ab".
  return begin == 0 && end == AText.size() ? AText : AText.mid(begin, end - begin);
}

QByteArray DecodeBase64(QStringView AText)
{
  static constexpr std::array<qint8, 256> kValues = [] {
    std::array<qint8, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 26; ++i) {
      values[size_t('A' + i)] = qint8(i);
      values[size_t('a' + i)] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
      values[size_t('0' + i)] = qint8(52 + i);
    values['+'] = 62;
    values['/'] = 63;
    return values;
  }();
  // The range check comes first, since a character from 256 up would index past the table.
  const auto value = [](char16_t AChar) { return AChar < 256 ? int(kValues[AChar]) : -1; };
  // Room for the longest result: 7 characters reserve 7 / 4 * 3 + 3 = 6 bytes and yield at most 5.
  QByteArray out(AText.size() / 4 * 3 + 3, Qt::Uninitialized);
  char *to = out.data();
  const char16_t *at = AText.utf16();
  const char16_t *const end = at + AText.size();
  quint32 bits = 0;
  int count = 0; // bits waiting in bits
  while (at < end) {
    // Four characters of the alphabet in a row, the common case: three bytes at once.
    if (count == 0 && end - at >= 4) {
      const int a = value(at[0]), b = value(at[1]), c = value(at[2]), d = value(at[3]);
      // One -1 makes the whole OR negative, so a single test covers all four.
      if ((a | b | c | d) >= 0) {
        const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        to[0] = char(group >> 16);
        to[1] = char(group >> 8);
        to[2] = char(group);
        to += 3;
        at += 4;
        continue;
      }
    }
    const int v = value(*at++);
    if (v < 0)
      continue;
    bits = bits << 6 | quint32(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      *to++ = char(bits >> count);
      bits &= (1u << count) - 1;
    }
  }
  // Fewer than 8 leftover bits are dropped: "TQ==" gives 12 bits, one byte (77) and 4 bits unused.
  out.truncate(to - out.constData());
  return out;
}

} // namespace tavrin
