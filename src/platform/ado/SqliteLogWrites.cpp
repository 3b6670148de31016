#include "platform/ado/SqliteLogWrites.h"

#include <sqlite3.h>

#include <new>
#include <vector>

namespace tavrin {

namespace {

// Frames are held until this many bytes lie in a run: the most SQLite's own file layer writes in one call (it
// cuts every write to 17 bits of length, and a longer one would fail as a full disk).
constexpr size_t kRunBytes = 0x1ffff;
// A log frame's header: its page number, then, in a transaction's last frame (its commit), the database's size
// in pages after it; zero in every other frame (the log's file format).
constexpr int kFrameHeaderBytes = 24;

sqlite3_vfs *gReal = nullptr;
sqlite3_vfs gVfs;

// The file as this layer opens it: the real file lies behind it, in the same allocation.
struct TLogFile
{
  sqlite3_file Base;
  sqlite3_file *Real;
  // Log files only: the bytes held and where they go.
  std::vector<char> *Run;
  sqlite3_int64 RunAt;
  // The run ends with a commit frame's header: its page is the commit's last write.
  bool CommitNext;
};

constexpr size_t RealOffset() { return (sizeof(TLogFile) + 15) & ~size_t(15); }

// The log files of this thread's connections that hold bytes. A connection is used by one thread only, so its
// database file's calls (the barrier that makes a commit known) come on the thread that holds its log's bytes.
thread_local std::vector<TLogFile *> tHolding;

TLogFile *Own(sqlite3_file *AFile) { return reinterpret_cast<TLogFile *>(AFile); }

const sqlite3_io_methods *RealMethods(sqlite3_file *AFile) { return Own(AFile)->Real->pMethods; }

// The held bytes written; every call on a log file but a write comes after this, so the file is as SQLite left it.
int Flush(TLogFile *AFile)
{
  if (!AFile->Run || AFile->Run->empty())
    return SQLITE_OK;
  const int rc = AFile->Real->pMethods->xWrite(AFile->Real, AFile->Run->data(), int(AFile->Run->size()), AFile->RunAt);
  AFile->Run->clear();
  AFile->CommitNext = false;
  std::erase(tHolding, AFile);
  return rc;
}

int Close(sqlite3_file *AFile)
{
  TLogFile *f = Own(AFile);
  const int rc = Flush(f);
  const int closed = f->Real->pMethods->xClose(f->Real);
  delete f->Run;
  f->Run = nullptr;
  return rc != SQLITE_OK ? rc : closed;
}

int Read(sqlite3_file *AFile, void *ABuffer, int AAmount, sqlite3_int64 AOffset)
{
  if (const int rc = Flush(Own(AFile)); rc != SQLITE_OK)
    return rc;
  return RealMethods(AFile)->xRead(Own(AFile)->Real, ABuffer, AAmount, AOffset);
}

int Write(sqlite3_file *AFile, const void *ABuffer, int AAmount, sqlite3_int64 AOffset)
{
  TLogFile *f = Own(AFile);
  if (!f->Run)
    return f->Real->pMethods->xWrite(f->Real, ABuffer, AAmount, AOffset);
  const char *bytes = static_cast<const char *>(ABuffer);
  const bool commitHeader =
      AAmount == kFrameHeaderBytes && (bytes[4] != 0 || bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 0);
  const bool commitPage = f->CommitNext && !commitHeader;
  std::vector<char> &run = *f->Run;
  // Only a write that continues the run joins it.
  if (!run.empty() && (AOffset != f->RunAt + sqlite3_int64(run.size()) || run.size() + size_t(AAmount) > kRunBytes))
    if (const int rc = Flush(f); rc != SQLITE_OK)
      return rc;
  if (size_t(AAmount) > kRunBytes)
    return f->Real->pMethods->xWrite(f->Real, ABuffer, AAmount, AOffset);
  if (run.empty()) {
    f->RunAt = AOffset;
    tHolding.push_back(f);
  }
  run.insert(run.end(), bytes, bytes + AAmount);
  f->CommitNext = commitHeader;
  // A commit is written whole before SQLite goes on to make it known, and a failure to write it fails the commit.
  return commitPage ? Flush(f) : SQLITE_OK;
}

int Truncate(sqlite3_file *AFile, sqlite3_int64 ASize)
{
  if (const int rc = Flush(Own(AFile)); rc != SQLITE_OK)
    return rc;
  return RealMethods(AFile)->xTruncate(Own(AFile)->Real, ASize);
}

int Sync(sqlite3_file *AFile, int AFlags)
{
  if (const int rc = Flush(Own(AFile)); rc != SQLITE_OK)
    return rc;
  return RealMethods(AFile)->xSync(Own(AFile)->Real, AFlags);
}

int FileSize(sqlite3_file *AFile, sqlite3_int64 *ASize)
{
  if (const int rc = Flush(Own(AFile)); rc != SQLITE_OK)
    return rc;
  return RealMethods(AFile)->xFileSize(Own(AFile)->Real, ASize);
}

int Lock(sqlite3_file *AFile, int ALevel) { return RealMethods(AFile)->xLock(Own(AFile)->Real, ALevel); }
int Unlock(sqlite3_file *AFile, int ALevel) { return RealMethods(AFile)->xUnlock(Own(AFile)->Real, ALevel); }
int CheckReservedLock(sqlite3_file *AFile, int *AOut)
{
  return RealMethods(AFile)->xCheckReservedLock(Own(AFile)->Real, AOut);
}

int FileControl(sqlite3_file *AFile, int AOp, void *AArg)
{
  if (const int rc = Flush(Own(AFile)); rc != SQLITE_OK)
    return rc;
  return RealMethods(AFile)->xFileControl(Own(AFile)->Real, AOp, AArg);
}

int SectorSize(sqlite3_file *AFile) { return RealMethods(AFile)->xSectorSize(Own(AFile)->Real); }
int DeviceCharacteristics(sqlite3_file *AFile)
{
  return RealMethods(AFile)->xDeviceCharacteristics(Own(AFile)->Real);
}

// Every byte this thread holds written: before SQLite makes a commit known through the shared index (its
// barrier) and before it takes or gives back a lock of it. A commit's own frames are written with its last page
// (where a failure fails the commit); what may still be held here are the frame headers SQLite writes again in
// place after them, within the file.
void WriteHeldRuns()
{
  while (!tHolding.empty())
    Flush(tHolding.back());
}

// The shared index belongs to the database file, whose writes are never held.
int ShmMap(sqlite3_file *AFile, int APage, int ASize, int AExtend, void volatile **AOut)
{
  return RealMethods(AFile)->xShmMap(Own(AFile)->Real, APage, ASize, AExtend, AOut);
}
int ShmLock(sqlite3_file *AFile, int AOffset, int ACount, int AFlags)
{
  WriteHeldRuns();
  return RealMethods(AFile)->xShmLock(Own(AFile)->Real, AOffset, ACount, AFlags);
}
void ShmBarrier(sqlite3_file *AFile)
{
  WriteHeldRuns();
  RealMethods(AFile)->xShmBarrier(Own(AFile)->Real);
}
int ShmUnmap(sqlite3_file *AFile, int ADelete) { return RealMethods(AFile)->xShmUnmap(Own(AFile)->Real, ADelete); }
int Fetch(sqlite3_file *AFile, sqlite3_int64 AOffset, int AAmount, void **AOut)
{
  return RealMethods(AFile)->xFetch(Own(AFile)->Real, AOffset, AAmount, AOut);
}
int Unfetch(sqlite3_file *AFile, sqlite3_int64 AOffset, void *APage)
{
  return RealMethods(AFile)->xUnfetch(Own(AFile)->Real, AOffset, APage);
}

const sqlite3_io_methods kMethods = {3,        Close,   Read,     Write,    Truncate,   Sync,
                                     FileSize, Lock,    Unlock,   CheckReservedLock,    FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, Fetch,  Unfetch};

int Open(sqlite3_vfs *, sqlite3_filename AName, sqlite3_file *AFile, int AFlags, int *AOutFlags)
{
  TLogFile *f = Own(AFile);
  f->Base.pMethods = nullptr;
  f->Real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(AFile) + RealOffset());
  f->Real->pMethods = nullptr;
  f->Run = nullptr;
  f->RunAt = 0;
  f->CommitNext = false;
  const int rc = gReal->xOpen(gReal, AName, f->Real, AFlags, AOutFlags);
  if (rc != SQLITE_OK || !f->Real->pMethods || f->Real->pMethods->iVersion < 3) {
    // SQLite closes nothing it could not open; a file of another kind is closed here.
    if (rc == SQLITE_OK && f->Real->pMethods)
      f->Real->pMethods->xClose(f->Real);
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  if (AFlags & SQLITE_OPEN_WAL) {
    f->Run = new (std::nothrow) std::vector<char>;
    if (f->Run)
      f->Run->reserve(kRunBytes);
  }
  f->Base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs *, const char *AName, int ASync) { return gReal->xDelete(gReal, AName, ASync); }
int Access(sqlite3_vfs *, const char *AName, int AFlags, int *AOut) { return gReal->xAccess(gReal, AName, AFlags, AOut); }
int FullPathname(sqlite3_vfs *, const char *AName, int ASize, char *AOut)
{
  return gReal->xFullPathname(gReal, AName, ASize, AOut);
}
void *DlOpen(sqlite3_vfs *, const char *AName) { return gReal->xDlOpen(gReal, AName); }
void DlError(sqlite3_vfs *, int ASize, char *AOut) { gReal->xDlError(gReal, ASize, AOut); }
void (*DlSym(sqlite3_vfs *, void *AHandle, const char *ASymbol))(void) { return gReal->xDlSym(gReal, AHandle, ASymbol); }
void DlClose(sqlite3_vfs *, void *AHandle) { gReal->xDlClose(gReal, AHandle); }
int Randomness(sqlite3_vfs *, int ASize, char *AOut) { return gReal->xRandomness(gReal, ASize, AOut); }
int Sleep(sqlite3_vfs *, int AMicroseconds) { return gReal->xSleep(gReal, AMicroseconds); }
int CurrentTime(sqlite3_vfs *, double *AOut) { return gReal->xCurrentTime(gReal, AOut); }
int GetLastError(sqlite3_vfs *, int ASize, char *AOut) { return gReal->xGetLastError(gReal, ASize, AOut); }
int CurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *AOut) { return gReal->xCurrentTimeInt64(gReal, AOut); }

} // namespace

const char *SqliteLogWritesVfs()
{
  static const char *const name = [] {
    gReal = sqlite3_vfs_find(nullptr);
    if (!gReal || gReal->iVersion < 2)
      return static_cast<const char *>(nullptr);
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 2;
    gVfs.szOsFile = int(RealOffset()) + gReal->szOsFile;
    gVfs.mxPathname = gReal->mxPathname;
    gVfs.zName = "tavrin-log-runs";
    gVfs.xOpen = Open;
    gVfs.xDelete = Delete;
    gVfs.xAccess = Access;
    gVfs.xFullPathname = FullPathname;
    gVfs.xDlOpen = DlOpen;
    gVfs.xDlError = DlError;
    gVfs.xDlSym = DlSym;
    gVfs.xDlClose = DlClose;
    gVfs.xRandomness = Randomness;
    gVfs.xSleep = Sleep;
    gVfs.xCurrentTime = CurrentTime;
    gVfs.xGetLastError = GetLastError;
    gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
    return sqlite3_vfs_register(&gVfs, 0) == SQLITE_OK ? gVfs.zName : static_cast<const char *>(nullptr);
  }();
  return name;
}

} // namespace tavrin
