// A loadable SQLite extension that registers the program's name collation, so that SQLite's own shell can
// check, vacuum and recover a database of the program: sqlite3 -cmd ".load libtavrin_collation" library.db.
// Without it every statement that touches an index over names stops at "no such collation sequence", and every
// write of a track at "no such function: tavrin_fold".
#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqliteCollation.h"

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

#include "platform/ado/SqliteSearchText.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_tavrincollation_init(sqlite3 *db, char **,
                                                                                     const sqlite3_api_routines *api)
{
  SQLITE_EXTENSION_INIT2(api);
  const int made = sqlite3_create_collation_v2(db, tavrin::kSqliteNameCollation, SQLITE_UTF8, nullptr,
                                               tavrin::SqliteCompareFolded, nullptr);
  // The search table's triggers fold every track row written.
  return made != SQLITE_OK ? made : tavrin::RegisterSqliteFoldRow(db);
}
