#include "SyncLog.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "base/Exception.h"
#include "platform/fileio/FileReplacer.h"

#include <QFile>
#include <QLocale>

namespace tavrin {

TSyncLog::TSyncLog(const QDateTime &ACreated)
    : FFileDateExt(TQWJClassHelper::ReplaceIllegalChars(TimeStamp(ACreated), QStringLiteral("_")))
{
}

QString TSyncLog::TimeStamp(const QDateTime &AWhen)
{
  const QLocale locale = QLocale::system();
  return locale.toString(AWhen.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(AWhen.time(), QLocale::LongFormat);
}

QString TSyncLog::FileName() const
{
  return Glo()->GetLogsFolder() + QStringLiteral("mtpsynklog-") + FFileDateExt + QStringLiteral(".txt");
}

void TSyncLog::WriteSyncLog(const QString &AText)
{
  const QString line = QLatin1Char('[') + TimeStamp(QDateTime::currentDateTime()) + QLatin1Char(']') + AText;
  FLog << line;
  if (!TTavrinSession::GetInstance()->DetailedLogging())
    return;
  // The first write of this window's log lays down every line so far; later ones add theirs.
  if (!FFileStarted) {
    QByteArray all;
    for (const QString &each : FLog)
      all += each.toUtf8() + "\r\n";
    try {
      ReplaceFileContent(FileName(), all);
      FFileStarted = true;
    } catch (const Exception &) {
      // The log is a help for the user's report; a logs folder that cannot be written leaves it in memory.
    }
    return;
  }
  QFile file(FileName());
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write(line.toUtf8() + "\r\n");
}

} // namespace tavrin
