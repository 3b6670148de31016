/*
 * Turns placeholder numbers in tblDetail into NULL with two independent updates.
 */
#include "database/MySQLNullValues.h"

#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

void FixMySQLNULLBugs(TAdoConnection &AConnection)
{
  if (DbSession().DatabaseType() != dtMySQL || DbSession().AddingFiles())
    return;
  try {
    // A rating of 0 or 24 is cleared and 25 stays; rows already NULL do not match the comparison.
    AConnection.Execute(QStringLiteral("UPDATE tblDetail SET rating = NULL WHERE rating < 25"));
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Except:FixMySQLNULLBugs: %1").arg(e.Message()), elError);
  }
  try {
    // Has its own try block, so it runs even when the rating update failed.
    AConnection.Execute(QStringLiteral("UPDATE tblDetail SET bpm = NULL WHERE bpm = 0"));
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Except:FixMySQLNULLBugs(bpm): %1").arg(e.Message()), elError);
  }
}

} // namespace tavrin
