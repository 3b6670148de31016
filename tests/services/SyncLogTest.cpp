// The synchronisation log: its lines, and with detailed logging the file named after the window's creation time
// (the characters file names forbid replaced), holding the same lines, laid down whole when logging is switched
// on midway.
#include "services/devices/sync/SyncLog.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(SyncLog, LinesAndTheirFile)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const auto loggingOff = qScopeGuard([&] { session.SetDetailedLogging(false); });
  const QDateTime created(QDate(2026, 3, 4), QTime(5, 6, 7));
  TSyncLog log(created);
  const QString file = log.FileName();
  const QString name = QFileInfo(file).fileName();
  EXPECT_TRUE(name.startsWith(QStringLiteral("mtpsynklog-"))) << name.toStdString();
  EXPECT_TRUE(name.endsWith(QStringLiteral(".txt")));
  EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")))) << name.toStdString();
  EXPECT_TRUE(name.contains(QStringLiteral("_"))); // the time's ":" at least
  QFile::remove(file);

  session.SetDetailedLogging(false);
  log.WriteSyncLog(QStringLiteral("PerformDeviceSync - Begin"));
  log.WriteSyncLog(QString());
  ASSERT_EQ(log.Lines().size(), 2);
  const QRegularExpression stamped(QStringLiteral("^\\[[^\\]]+\\]PerformDeviceSync - Begin$"));
  EXPECT_TRUE(stamped.match(log.Lines()[0]).hasMatch()) << log.Lines()[0].toStdString();
  EXPECT_TRUE(log.Lines()[1].startsWith(QLatin1Char('[')) && log.Lines()[1].endsWith(QLatin1Char(']')));
  EXPECT_FALSE(QFile::exists(file));

  // Switched on midway: the file gets the earlier lines too, then each new one; CR LF after each.
  session.SetDetailedLogging(true);
  log.WriteSyncLog(QStringLiteral("1. Get Tracks On Device"));
  log.WriteSyncLog(QStringLiteral("é & <b>"));
  const QByteArray written = test::ReadAll(file);
  EXPECT_EQ(written, (log.Lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  // Another window's log starts its own file.
  TSyncLog other(created.addSecs(1));
  EXPECT_NE(other.FileName(), file);
  QFile::remove(file);
}

} // namespace
} // namespace tavrin
