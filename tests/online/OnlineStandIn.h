#pragma once

// The Python stand-ins of the online services on 127.0.0.1: started with a configuration file the test
// rewrites between requests, and a record of every request they received.

#include "common/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace tavrin::test {

class TOnlineStandIn
{
public:
  explicit TOnlineStandIn(const char *AScript)
  {
    const QString dir = MakeTempDir(QStringLiteral("standin"));
    FConfig = dir + QStringLiteral("/config.json");
    FRecord = dir + QStringLiteral("/record.jsonl");
    SetConfig(QJsonObject());
    FServer.start(SystemPython(), {SourcePath(AScript), FConfig, FRecord});
    if (FServer.waitForReadyRead(10000))
      FPort = FServer.readLine().trimmed().toInt();
  }
  ~TOnlineStandIn()
  {
    FServer.kill();
    FServer.waitForFinished();
  }

  int Port() const { return FPort; }
  QString Url(const QString &APath) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(APath); }
  void SetConfig(const QJsonObject &AConfig) { WriteAll(FConfig, QJsonDocument(AConfig).toJson()); }
  // What the stand-in received, oldest first.
  QList<QJsonObject> Records() const
  {
    QList<QJsonObject> result;
    if (!QFile::exists(FRecord))
      return result;
    for (const QByteArray &line : ReadAll(FRecord).split('\n'))
      if (!line.isEmpty())
        result << QJsonDocument::fromJson(line).object();
    return result;
  }
  int CountOf(const QString &AKind) const
  {
    int n = 0;
    for (const QJsonObject &r : Records())
      n += r.value(QStringLiteral("kind")).toString() == AKind;
    return n;
  }
  void ClearRecords() { WriteAll(FRecord, QByteArray()); }

private:
  QProcess FServer;
  QString FConfig;
  QString FRecord;
  int FPort = 0;
};

} // namespace tavrin::test
