#pragma once

// Reads the tags of the track that has just started off the main thread, with the album's database id and its
// picture: the snapshot the now-playing metadata takes over when the thread ends, if the file still plays.

#include "services/player/NowPlayingMetaDataManager.h"

#include "foundation/WorkerThread.h"

#include <QImage>

namespace tavrin {

class TMetaDataCacheThread : public TWorkerThread
{
  Q_OBJECT

public:
  explicit TMetaDataCacheThread(const QString &AFilename, QObject *AParent = nullptr);

  const QString &Filename() const { return FFilename; }
  // Read after wait() returned.
  const TNowPlayingMetaData &MetaData() const { return FMetaData; }
  // -1 for a stream, or a track not in the library or without an album.
  int AlbumID() const { return FAlbumID; }
  const QString &StoredOrgPicture() const { return FStoredOrgPicture; }
  // The album picture at 48 x 48; null when there is none.
  const QImage &Thumbnail() const { return FThumbnail; }
  // The same at up to 130 x 130, for the alert and the picture hint (decoded here, not on the main thread).
  const QImage &Picture() const { return FPicture; }

  // The detail id of a file in the library on the calling thread's own connection; -1 when it is not there or
  // the database cannot be asked.
  static int DetailIDForFile(const QString &AFilename);

protected:
  void run() override;

private:
  QString FFilename;
  TNowPlayingMetaData FMetaData;
  int FAlbumID = -1;
  QString FStoredOrgPicture;
  QImage FThumbnail;
  QImage FPicture;
};

} // namespace tavrin
