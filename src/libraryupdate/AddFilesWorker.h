#pragma once

// What the add-files worker does with its list: chunks that never split a folder, files read ahead on several
// threads into plain records, track rows written in list order by the worker alone, albums linked and merged,
// album pictures chosen and stored, summaries and the artist and genre tables brought up to date.

#include "core/MultipleArtists.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tavrin {

class TAddFilesManager;
class TQWJAudioFile;

// One file read ahead: every value of its track row and what hangs off the row.
struct TAddFileRecord
{
  // Empty when the file was read; else the failure line, and the journal line.
  QString Failure;
  QString LogLine;
  QList<QPair<QString, QVariant>> Values;
  TMultipleArtists Artists;
  QList<QPair<QString, QString>> Comments;
  QString Lyrics;
  QString Subtracks;
  // The folder (with its trailing "/") and album tag that a tag picture belongs to, and the picture extracted
  // for it (a temporary file), when pictures are looked up in tags.
  QString Folder;
  QString AlbumTag;
  QString TagPicture;
};

// One album touched by a chunk.
struct TAddedAlbum
{
  int AlbumID = -1;
  QString AlbumName;
  QString AlbumPath;
  QString AlbumArtist;
  QString LocatedPicture;
  QString LocatedPictureAlbum;
  bool FromTags = false;
};

namespace addfiles {

// The chunks [start, end) of a list of files in these folders: 300 files, extended through the files whose
// folder is almost the same as that of the file after the 300th; the whole list as one without chunk mode.
std::vector<std::pair<int, int>> Chunks(const QStringList &AFolders, bool AChunkMode);
int GetChunkEnd(const QStringList &AFolders, int AEnd);

// "a" inside or equal to "b" at a "/" boundary, byte for byte (folders without trailing "/").
bool SameOrInside(const QString &AFolder, const QString &AOuter);

// The picture of an album among the found pictures (sorted), first in its own folder, else in a folder that
// holds it or that it holds (the deepest wins). AChosen answers whether another album already has a picture.
QString FindPictureInAlbumFolder(const QStringList &APictures, const TAddedAlbum &AAlbum);
QString FindPictureInRelatedFolders(const QStringList &APictures, const TAddedAlbum &AAlbum);

} // namespace addfiles

// Reads the records of files 0..ACount-1 on several threads, at most AWindow ahead of the one taken last.
// The readers wait at the job's pause gate before each file and stop when the job is asked to end.
class TAddFilesReadAhead
{
public:
  using TReadFunction = std::function<TAddFileRecord(int AIndex, TQWJAudioFile &AFile)>;
  TAddFilesReadAhead(int ACount, int AThreads, int AWindow, TReadFunction ARead, std::function<bool()> AGate);
  ~TAddFilesReadAhead();
  TAddFilesReadAhead(const TAddFilesReadAhead &) = delete;
  TAddFilesReadAhead &operator=(const TAddFilesReadAhead &) = delete;

  // The record of file AIndex (taken in rising order); nothing when the job was asked to end first.
  std::optional<TAddFileRecord> Take(int AIndex);

private:
  void ReaderLoop();

  const int FCount;
  const int FWindow;
  TReadFunction FRead;
  std::function<bool()> FGate;
  std::mutex FLock;
  std::condition_variable FChanged;
  int FNext = 0;
  int FWanted = 0;
  bool FStop = false;
  std::map<int, TAddFileRecord> FReady;
  std::vector<std::thread> FThreads;
};

// Runs the job of one TAddFilesManager in the calling (worker) thread.
void RunAddFilesJob(TAddFilesManager &AJob);

} // namespace tavrin
