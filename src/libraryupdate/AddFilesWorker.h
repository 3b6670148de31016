#pragma once

// What the add-files worker does with its list: chunks that never split a folder, files read ahead on several
// threads into plain records, track rows written in list order by the worker alone, albums linked and merged,
// album pictures chosen and stored, summaries and the artist and genre tables brought up to date.

#include "core/helpers/MultipleArtists.h"
#include "foundation/WorkerThread.h"
#include "libraryupdate/TagReadAhead.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
  // The row's insert statement and its values, made on the reading thread.
  QString RowSql;
  QVariantList RowValues;
  // The folder and name the row stores (empty for a row without a file).
  QString RowPath;
  QString RowName;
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

// The add-files job's records read ahead (see TTagReadAhead): a reader that throws gives a failed record, and
// the tag pictures of records never taken are removed.
class TAddFilesReadAhead : public TTagReadAhead<TAddFileRecord>
{
public:
  using TReadFunction = TTagReadAhead<TAddFileRecord>::TReadFunction;
  TAddFilesReadAhead(int ACount, int AThreads, int AWindow, TReadFunction ARead, std::function<bool()> AGate,
                     std::function<void()> ABetween = {});
};

// Album pictures scaled ahead on the reading threads. A reader that has read a file asks for the picture that
// the file's album would take from its own folder, and scales it there while the worker writes rows; the worker
// takes the result when it stores the chunk's pictures, and scales itself whatever was not foreseen.
class TAlbumPicturesAhead
{
public:
  using TScaleFunction = std::function<QByteArray(const QString &APicture)>;
  // APictures sorted, as the worker keeps them.
  TAlbumPicturesAhead(const QStringList &APictures, TScaleFunction AScale);

  // The pictures found in this folder (without its trailing "/"), in their sorted order.
  QStringList InFolder(const QString &AFolder) const;
  // Called by a reader once file AIndex is read: the picture of an album of this name and artist in this folder
  // is put in line to be scaled unless it is already.
  void Anticipate(int AIndex, const QString &AFolder, const QString &AAlbumArtist, const QString &AAlbumName);
  // Called by a reader between files: scales the next picture in line, if any.
  void ScaleNext();
  // The scaled picture (empty when it gives none): scaled here when still in line, waited for when under way;
  // nothing when it was never foreseen.
  std::optional<QByteArray> Take(const QString &APicture);
  // Forgets the pictures foreseen only for files before AIndex.
  void Forget(int AIndex);

private:
  enum class TState { InLine, Scaling, Done };
  struct TEntry
  {
    TState State = TState::InLine;
    QByteArray Jpeg;
    int LastIndex = 0;
  };
  // Scales an entry taken out of line (state Scaling) and marks it done.
  QByteArray Scale(const QString &APicture);

  std::map<QString, QStringList> FByFolder;
  TScaleFunction FScale;
  std::mutex FLock;
  std::condition_variable FScaled;
  std::map<QString, TEntry> FEntries;
  std::deque<QString> FInLine;
};

// Runs the job of one TAddFilesManager in the calling (worker) thread.
void RunAddFilesJob(TAddFilesManager &AJob);

} // namespace tavrin
