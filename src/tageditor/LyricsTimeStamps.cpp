/*
 * Works on one lyrics line at a time and returns a new string, keeping no state. Removing and
 * overwriting both rely on TimeStampAtCaret to locate the stamp.
 */
#include "tageditor/LyricsTimeStamps.h"

namespace tavrin {

QString LyricsTimeStamp(int ASeconds)
{
  // Negative positions count as 0; 65 gives "[01:05]" and 6000 gives "[100:00]", as two digits are
  // only the minimum.
  const int seconds = qMax(0, ASeconds);
  return QStringLiteral("[%1:%2]")
      .arg(seconds / 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString LineWithTimeStamp(const QString &ALine, const QString &AStamp)
{
  if (!ALine.contains(QLatin1Char('[')) || !ALine.contains(QLatin1Char(']')))
    return AStamp + ALine;
  QString prefix, rest = ALine;
  // Each pass moves the text up to the next "]" into the prefix, so the loop ends.
  // "[00:10][00:20]la" gets the new stamp just before "la".
  while (rest.contains(QLatin1Char('[')) && rest.contains(QLatin1Char(']'))) {
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    prefix += rest.left(close + 1);
    rest = rest.mid(close + 1);
  }
  return prefix + AStamp + rest;
}

std::optional<TLyricsStampAtCaret> TimeStampAtCaret(const QString &ALine, int ACaret)
{
  // Positions counted from 1 as the user sees them; c characters stand left of the caret. A "[" as the line's
  // last character can have no "]" after it.
  const int size = int(ALine.size());
  const int c = qBound(0, ACaret, size);
  int open = -1, close = -1;
  for (int p = qMin(c + 1, size - 1); p >= qMax(1, c - 5); --p)
    if (ALine.at(p - 1) == QLatin1Char('[')) {
      open = p;
      break;
    }
  if (open < 0)
    return std::nullopt;
  for (int p = qMax(1, c); p <= qMin(size, c + 6); ++p)
    if (ALine.at(p - 1) == QLatin1Char(']')) {
      close = p;
      break;
    }
  // Also covers a "]" that was not found, as close is then -1. For "[01:05]la" with the caret at
  // 3, open is 1 and close is 7, returned as 0 and 6.
  if (close < open)
    return std::nullopt;
  return TLyricsStampAtCaret{open - 1, close - 1, ALine.mid(open, 5)};
}

QString LineWithoutTimeStamp(const QString &ALine, int ACaret)
{
  const std::optional<TLyricsStampAtCaret> stamp = TimeStampAtCaret(ALine, ACaret);
  if (!stamp)
    return ALine;
  return ALine.left(stamp->Open) + ALine.mid(stamp->Close + 1);
}

QString LineWithReplacedTimeStamp(const QString &ALine, int ACaret, const QString &AStamp)
{
  const std::optional<TLyricsStampAtCaret> stamp = TimeStampAtCaret(ALine, ACaret);
  if (!stamp || stamp->Text.isEmpty())
    return ALine;
  QString inner = AStamp;
  if (inner.startsWith(QLatin1Char('[')))
    inner.remove(0, 1);
  if (const qsizetype close = inner.indexOf(QLatin1Char(']')); close >= 0)
    inner.truncate(close);
  QString line = ALine;
  // The second condition stops a long stamp at the line's end instead of letting it grow the line.
  for (qsizetype i = 0; i < inner.size() && stamp->Open + 1 + i < line.size(); ++i)
    line[stamp->Open + 1 + i] = inner.at(i);
  return line;
}

} // namespace tavrin
