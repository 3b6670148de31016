#include "platform/ado/SqliteFileCopy.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tavrin {

namespace {

struct TSqliteHandle
{
  sqlite3 *Db = nullptr;
  ~TSqliteHandle() { sqlite3_close_v2(Db); }
};

} // namespace

bool CopySqliteDatabaseFile(const QString &ASource, const QString &ATarget, QString *AError)
{
  auto fail = [&](const QString &AText) {
    if (AError)
      *AError = AText;
    QFile::remove(ATarget);
    return false;
  };
  // Opening read-only never makes a missing file.
  if (!QFileInfo(ASource).isFile())
    return fail(QStringLiteral("The file does not exist"));
  QFile::remove(ATarget);
  {
    TSqliteHandle source;
    TSqliteHandle target;
    if (sqlite3_open_v2(QFile::encodeName(ASource).constData(), &source.Db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
      return fail(QString::fromUtf8(sqlite3_errmsg(source.Db)));
    sqlite3_busy_timeout(source.Db, 5000);
    if (sqlite3_open_v2(QFile::encodeName(ATarget).constData(), &target.Db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return fail(QString::fromUtf8(sqlite3_errmsg(target.Db)));
    sqlite3_backup *backup = sqlite3_backup_init(target.Db, "main", source.Db, "main");
    if (!backup)
      return fail(QString::fromUtf8(sqlite3_errmsg(target.Db)));
    // All pages in one step: the source's read lock is held once, so no writer can change pages between steps
    // (which would restart the copy).
    int rc;
    int busy = 0;
    do {
      rc = sqlite3_backup_step(backup, -1);
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(20);
    } while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy < 500));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
      return fail(QString::fromUtf8(sqlite3_errstr(rc)));
    // The copy is one file, no log beside it.
    sqlite3_exec(target.Db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  }
  return true;
}

} // namespace tavrin
