/*
 * Copies connection state from the object behind DbSession() into a session, and three program
 * flags back the other way. Both sides keep copies, so a later change on either side reaches the
 * other only through another call.
 */
#include "database/DatabaseSessionSync.h"

#include "core/TavrinSession.h"
#include "core/Z9Global.h"
#include "database/DatabaseEnvironment.h"

namespace tavrin {

void SyncDatabaseSession(TTavrinSession &session)
{
  TDatabaseSession &db = DbSession();
  session.SetDatabaseType(uint8_t(db.DatabaseType));
  session.SetConnectionString(db.ConnectionString);
  session.SetDateDiff(db.DateDiff);
  session.SetMySQLMainProcessID(int32_t(db.MySQLMainProcessID));
  session.SetMSDEActive(db.MSDEActive);
  session.SetNewDatabaseCreated(db.NewDatabaseCreated);
  session.SetChangedDBFromMSDE(db.ChangedDBFromMSDE);
  session.SetQWJBMessage(db.QWJBMessage);
  // These writes go through the reference and so change the database layer's own state.
  db.AddingFiles = session.AddingFiles();
  db.AppLoaded = session.AppLoaded();
  db.DetailedLogging = session.DetailedLogging();
}

void SyncDatabaseSessionWithGlobal()
{
  if (TZ9Global *glo = Glo())
    if (TTavrinSession *session = glo->Session())
      SyncDatabaseSession(*session);
}

} // namespace tavrin
