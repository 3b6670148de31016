/*
 * Holds the base parts of an audio file reader: the file's name and DOS time, taken on loading,
 * and an XML description of its audio properties with CRLF line ends. ToXML prints the fields as
 * they stand, so it belongs after loading.
 */
#include "tags/QWJAbstractFile.h"

#include "foundation/QWJXMLHelper.h"
#include "tags/TagFileStream.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace tavrin {

// The negated test also sends NaN to 0. Halves go to the even number in the default rounding mode
// (2.5 gives 2), and the cap avoids an out-of-range conversion, which is undefined.
quint32 WholeSeconds(double seconds)
{
  if (!(seconds > 0))
    return 0;
  const double rounded = std::nearbyint(seconds);
  return rounded >= double(std::numeric_limits<quint32>::max()) ? std::numeric_limits<quint32>::max()
                                                                 : quint32(rounded);
}

void TQWJAbstractFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64)
{
  // The facade's stream knows the time from its one fstat; asking the file system again costs a stat a reader.
  if (const auto *file = dynamic_cast<const TTagFileStream *>(&AStream))
    FFileTime = file->DosFileTime();
  else
    FFileTime = FileAge(AFilename);
  FFilename = AFilename;
}

// Gives 0 for an empty name or a failed stat, the same answer as for a year DosTime cannot hold.
quint32 TQWJAbstractFile::FileAge(const QString &AFilename)
{
  // One stat, without the local QDateTime that QFileInfo would make (its zone conversion costs more than the stat).
  struct stat st;
  if (AFilename.isEmpty() || ::stat(QFile::encodeName(AFilename).constData(), &st) != 0)
    return 0;
  return DosTime(st.st_mtime);
}

quint32 TQWJAbstractFile::DosTime(time_t ATime)
{
  // localtime_r, unlike a local QDateTime, does not read the zone file again for every call.
  struct tm t;
  if (!localtime_r(&ATime, &t) || t.tm_year + 1900 < 1980 || t.tm_year + 1900 > 2107)
    return 0;
  // The year gets seven bits counted from 1980, hence the range check up to 2107. 2024-03-15
  // 13:45:30 packs to date 0x586F and time 0x6DAF, together 0x586F6DAF; odd seconds are lost.
  const quint32 date = quint32((t.tm_year + 1900 - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  const quint32 time = quint32(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  return date << 16 | time;
}

QString TQWJAbstractFile::SizeText(qint64 ASize)
{
  const QString point = QLocale().decimalPoint();
  auto fixed = [&point](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), point); };
  // Integer division drops fractions, so sizes just under 1025 MB still show as MB, and 1025 MB
  // becomes "1.00 GB".
  if (ASize / 1024 / 1024 <= 1024)
    return fixed(double(ASize) / 1048576.0) + QStringLiteral(" MB");
  return fixed(double(ASize) / 1073741824.0) + QStringLiteral(" GB");
}

namespace {

// The path values go to page scripts inside CDATA: backslashes doubled, apostrophes escaped.
QString ScriptPath(QString AText)
{
  // Backslashes must go first, or the ones added before apostrophes would be doubled too.
  AText.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  AText.replace(QLatin1String("'"), QLatin1String("\\'"));
  return AText;
}

QString TextField(const QString &AName, const QString &AText)
{
  // One arg call with both texts keeps a "%1" inside a file name from being taken as a
  // placeholder.
  return QStringLiteral("  <FileField name=\"%1\"><![CDATA[%2]]></FileField>").arg(AName, ScriptPath(AText));
}

// Inserts the value unescaped, so free text must go through PrepareXMLString first.
QString ValueField(const QString &AName, const QString &AValue)
{
  return QStringLiteral("  <FileField name=\"%1\" value=\"%2\"/>").arg(AName, AValue);
}

} // namespace

QString TQWJAbstractFile::ToXML() const
{
  const QFileInfo info(FFilename);
  QString folder = info.path();
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  QStringList lines;
  lines << QStringLiteral("<FileData type=\"%1\" exists=\"%2\">")
               .arg(FileType(), QFileInfo::exists(FFilename) ? QStringLiteral("-1") : QStringLiteral("0"));
  lines << TextField(QStringLiteral("Location"), folder);
  lines << TextField(QStringLiteral("Filename"), info.fileName());
  lines << TextField(QStringLiteral("FullFilename"), FFilename);
  lines << ValueField(QStringLiteral("Format"), TQWJXMLHelper::PrepareXMLString(FVersion));
  lines << ValueField(QStringLiteral("VBR"), IsVBR() ? QStringLiteral("1") : QStringLiteral("0"));
  lines << ValueField(QStringLiteral("Channels"), QString::number(FChannels));
  lines << ValueField(QStringLiteral("BitsPerSample"), QString::number(FBitsPerSample));
  lines << ValueField(QStringLiteral("Size"), SizeText(FFileSize));
  lines << ValueField(QStringLiteral("Bitrate"), QString::number(FBitrate));
  lines << ValueField(QStringLiteral("Song Length"), QString::number(FDuration));
  // Minutes do not roll over into hours: 3725 seconds gives "62:05".
  lines << ValueField(QStringLiteral("DurationString"),
                      QStringLiteral("%1:%2")
                          .arg(FDuration / 60, 2, 10, QLatin1Char('0'))
                          .arg(FDuration % 60, 2, 10, QLatin1Char('0')));
  lines << ValueField(QStringLiteral("Frequency"), QString::number(FSampleRate));
  lines << ValueField(QStringLiteral("Encoder"), TQWJXMLHelper::PrepareXMLString(FProfileName));
  lines << QStringLiteral("</FileData>");
  return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

} // namespace tavrin
