#include "core/helpers/XPSorter.h"

namespace tavrin {

namespace {

bool IsDigit(QChar c)
{
  return c.unicode() >= '0' && c.unicode() <= '9';
}

// QChar::toCaseFolded without the table look-up for ASCII, which most names are.
char16_t Folded(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 0x80)
    return u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u;
  return c.toCaseFolded().unicode();
}

} // namespace

int TXPSorter::Compare(const QString &a, const QString &b)
{
  qsizetype i = 0, j = 0;
  const qsizetype na = a.size(), nb = b.size();
  while (i < na && j < nb) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      qsizetype ei = i, ej = j;
      while (ei < na && IsDigit(a[ei]))
        ++ei;
      while (ej < nb && IsDigit(b[ej]))
        ++ej;
      qsizetype si = i, sj = j;
      while (si < ei - 1 && a[si] == QLatin1Char('0'))
        ++si;
      while (sj < ej - 1 && b[sj] == QLatin1Char('0'))
        ++sj;
      // The longer run without leading zeros is the larger number; equal lengths compare digit by digit.
      if (ei - si != ej - sj)
        return ei - si < ej - sj ? -1 : 1;
      const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
      if (c != 0)
        return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const char16_t ca = Folded(a[i]), cb = Folded(b[j]);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < na)
    return 1;
  if (j < nb)
    return -1;
  return 0;
}

} // namespace tavrin
