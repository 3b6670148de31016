// The name collation of the file database, shared by the driver and the loadable extension that lets
// SQLite's own tools open a database of the program (tools/sqlite-collation).
#include "platform/ado/SqliteCollation.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// The next code point of UTF-8 text; a byte that does not start a valid sequence stands for itself (above
// the Unicode range, so that it never equals a real character).
char32_t NextCodePoint(const unsigned char *&p, const unsigned char *end)
{
  const unsigned char b = *p++;
  if (b < 0x80)
    return b;
  const int more = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
  if (more < 0 || end - p < more)
    return 0x110000 + b;
  char32_t cp = b & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0x110000 + b;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += more;
  return cp;
}

} // namespace

void AppendSqliteFolded(QByteArray &out, const char *utf8, int size)
{
  unsigned char any = 0;
  for (int i = 0; i < size; ++i)
    any |= static_cast<unsigned char>(utf8[i]);
  if (any < 0x80) {
    const qsizetype at = out.size();
    out.append(utf8, size);
    for (qsizetype i = at; i < out.size(); ++i)
      if (out[i] >= 'A' && out[i] <= 'Z')
        out[i] = char(out[i] + ('a' - 'A'));
    return;
  }
  out += QString::fromUtf8(utf8, size).toCaseFolded().toUtf8();
}

int SqliteCompareFolded(void *, int lengthA, const void *a, int lengthB, const void *b)
{
  auto *pa = static_cast<const unsigned char *>(a);
  auto *pb = static_cast<const unsigned char *>(b);
  const unsigned char *endA = pa + lengthA;
  const unsigned char *endB = pb + lengthB;
  // Equal bytes decode alike: skip them, eight at a time, then go back to the start of the character they end
  // in. A byte that is not a continuation byte always starts a character, and a character that reaches the first
  // differing byte starts at most three bytes before it, so decoding resumes at a character both texts share.
  const int shared = std::min(lengthA, lengthB);
  int i = 0;
  for (; i + 8 <= shared; i += 8) {
    quint64 wordA, wordB;
    std::memcpy(&wordA, pa + i, 8);
    std::memcpy(&wordB, pb + i, 8);
    if (wordA != wordB)
      break;
  }
  while (i < shared && pa[i] == pb[i])
    ++i;
  for (int back = i - 1; back >= 0 && back >= i - 3; --back)
    if ((pa[back] & 0xC0) != 0x80) {
      i = back;
      break;
    }
  pa += i;
  pb += i;
  // ASCII letters fold without Qt's tables; stray bytes stay themselves.
  const auto folded = [](char32_t c) -> char32_t {
    if (c < 0x80)
      return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return c < 0x110000 ? QChar::toCaseFolded(c) : c;
  };
  while (pa < endA && pb < endB) {
    if ((*pa | *pb) < 0x80) {
      // Both ASCII, most names: compared with A-Z folded, without decoding.
      const unsigned x = *pa++, y = *pb++;
      const unsigned fx = x | (unsigned(x - 'A' < 26u) << 5), fy = y | (unsigned(y - 'A' < 26u) << 5);
      if (fx != fy)
        return fx < fy ? -1 : 1;
      continue;
    }
    const char32_t ca = NextCodePoint(pa, endA);
    const char32_t cb = NextCodePoint(pb, endB);
    if (ca != cb) {
      const char32_t fa = folded(ca), fb = folded(cb);
      if (fa != fb)
        return fa < fb ? -1 : 1;
    }
  }
  if (pa < endA)
    return 1;
  return pb < endB ? -1 : 0;
}

} // namespace tavrin
