#pragma once

// The log of one synchronisation window's runs: each line "[date time]text" in memory, and with detailed logging
// also in "mtpsynklog-<the window's creation time>.txt" of the logs folder, appended line by line (the file holds
// the same lines as the list). All three targets write into this one file.

#include <QDateTime>
#include <QStringList>

namespace tavrin {

class TSyncLog
{
public:
  // ACreated: when the window was made (names the file).
  explicit TSyncLog(const QDateTime &ACreated = QDateTime::currentDateTime());

  void WriteSyncLog(const QString &AText);
  const QStringList &Lines() const { return FLog; }
  // The file the lines go to with detailed logging.
  QString FileName() const;
  // The system's short date and long time, as the lines and the file name carry them.
  static QString TimeStamp(const QDateTime &AWhen);

private:
  QString FFileDateExt;
  QStringList FLog;
  bool FFileStarted = false;
};

} // namespace tavrin
