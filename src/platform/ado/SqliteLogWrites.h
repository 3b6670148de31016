#pragma once

// SQLite's file layer for a connection that writes much: the frames of its write-ahead log go to the file in
// runs of up to 128 KiB rather than two writes a page (a frame's header, then its page), which cost three times
// as long as the same bytes in large writes. A run is written before anything else touches the log file and
// before SQLite makes a commit known to readers (the barrier of the shared index), so no reader, in this
// process or another, sees a frame that is not in the file; a crash before that loses only a transaction that
// was never committed.

namespace tavrin {

// The name to open a connection with (sqlite3_open_v2's VFS); registered on first use.
const char *SqliteLogWritesVfs();

} // namespace tavrin
