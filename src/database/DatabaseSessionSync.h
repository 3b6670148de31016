#pragma once

namespace tavrin {

class TTavrinSession;

// Hands the database values of DbSession() (engine, connection description, day offset, MySQL main session,
// connect flags, library message) to the program's session, and takes from it the flags that the database
// layer reads (adding files, application loaded, detailed logging).
void SyncDatabaseSession(TTavrinSession &session);
// The same with the global object's session, when there is one.
void SyncDatabaseSessionWithGlobal();

} // namespace tavrin
