#include "tageditor/subtracks/CUESheetReader.h"

#include "foundation/SmallRoutines.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace tavrin {

namespace {

// The value of a TITLE or PERFORMER line: what follows the first double quote, without any further double
// quote; a value written without quotes is the rest of the line.
QString CUEValue(const QString &ALine, qsizetype AKeywordLength)
{
  const qsizetype quote = ALine.indexOf(u'"');
  QString value = quote < 0 ? ALine.mid(AKeywordLength) : ALine.mid(quote + 1);
  value.remove(u'"');
  // A control character has no place in a title or name.
  value.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  return value.trimmed();
}

struct TCUETrack
{
  int Line = 0;  // of the TRACK line
  QString Title, Performer;
  QString Start00, Start01;
};

// No recording a sheet splits runs 100 hours; more minutes are a damaged or made-up sheet.
constexpr int CUEMaxMinutes = 5999;

// "mm:ss:ff" with the minutes all their digits, seconds below 60 and frames below 75; -1 when it is no time.
int CUEStartSeconds(const QString &ATime, QString &ANormalised)
{
  static const QRegularExpression time(QStringLiteral("^(\\d+):(\\d{1,2}):(\\d{1,2})$"));
  const QRegularExpressionMatch m = time.match(ATime);
  if (!m.hasMatch())
    return -1;
  bool ok = false;
  const int minutes = m.captured(1).toInt(&ok);
  const int seconds = m.captured(2).toInt(), frames = m.captured(3).toInt();
  if (!ok || minutes > CUEMaxMinutes || seconds > 59 || frames > 74)
    return -1;
  ANormalised = QStringLiteral("%1:%2:%3")
                    .arg(minutes, 2, 10, QLatin1Char('0'))
                    .arg(seconds, 2, 10, QLatin1Char('0'))
                    .arg(frames, 2, 10, QLatin1Char('0'));
  return minutes * 60 + seconds;
}

} // namespace

QString CUESheetText(const QByteArray &AData)
{
  // Sheets written on Windows are often UTF-16, and then say so by their byte order mark.
  if (AData.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringConverter::Utf16LE)(AData.mid(2));
  if (AData.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringConverter::Utf16BE)(AData.mid(2));
  QByteArray data = AData;
  if (data.startsWith("\xEF\xBB\xBF"))
    data.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(data);
  if (utf8.hasError())
    text = QString::fromLatin1(data);
  return text;
}

TCUESheetTracks ReadCUESheet(const QByteArray &AData, const std::function<QString(const QString &)> &ACapitalize,
                             int ALength)
{
  return ReadCUESheet(CUESheetText(AData), ACapitalize, ALength);
}

TCUESheetTracks ReadCUESheet(const QString &AText, const std::function<QString(const QString &)> &ACapitalize,
                             int ALength)
{
  // Keywords in any case: sheets written by hand or by other programs use lower case too.
  static const QRegularExpression indexLine(QStringLiteral("^INDEX\\s+(\\d{1,2})(?:\\s+(\\S+))?"),
                                            QRegularExpression::CaseInsensitiveOption);
  const auto keyword = [](const QString &ALine, QLatin1String AKeyword) {
    return ALine.startsWith(AKeyword, Qt::CaseInsensitive);
  };
  TCUESheetTracks result;
  std::vector<TCUETrack> tracks;
  bool started = false, seenFile = false;
  const QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (int n = 0; n < lines.size(); ++n) {
    const QString line = TrimBlanksAndControls(lines[n]);
    if (keyword(line, QLatin1String("FILE "))) {
      // Only the tracks of the first file: the later ones play from other files.
      if (seenFile)
        break;
      seenFile = started = true;
      continue;
    }
    if (keyword(line, QLatin1String("TRACK "))) {
      started = true;
      tracks.push_back({n + 1, {}, {}, {}, {}});
      continue;
    }
    if (!started || tracks.empty())
      continue;
    TCUETrack &track = tracks.back();
    if (keyword(line, QLatin1String("TITLE"))) {
      track.Title = CUEValue(line, 5);
    } else if (keyword(line, QLatin1String("PERFORMER"))) {
      track.Performer = CUEValue(line, 9);
    } else if (keyword(line, QLatin1String("INDEX"))) {
      const QRegularExpressionMatch m = indexLine.match(line);
      QString start;
      if (!m.hasMatch() || CUEStartSeconds(m.captured(2), start) < 0) {
        result.BrokenLines.append(n + 1);
        continue;
      }
      const int number = m.captured(1).toInt();
      if (number == 1 && track.Start01.isEmpty())
        track.Start01 = start;
      else if (number == 0 && track.Start00.isEmpty())
        track.Start00 = start;
    }
  }
  int previous = -1;
  for (const TCUETrack &track : tracks) {
    const QString start = track.Start01.isEmpty() ? track.Start00 : track.Start01;
    QString normalised;
    const int seconds = start.isEmpty() ? -1 : CUEStartSeconds(start, normalised);
    if (seconds < 0 || seconds < previous || (ALength > 0 && seconds > ALength)) {
      result.BrokenLines.append(track.Line);
      continue;
    }
    previous = seconds;
    result.Starts.append(start);
    result.Titles.append(ACapitalize ? ACapitalize(track.Title) : track.Title);
    result.Artists.append(ACapitalize ? ACapitalize(track.Performer) : track.Performer);
  }
  std::sort(result.BrokenLines.begin(), result.BrokenLines.end());
  return result;
}

} // namespace tavrin
