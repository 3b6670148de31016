#pragma once

// What the album chooser and the album contents window read, apart from the windows: they read it in a worker of
// their own (the window stays answering), over a connection the worker opens. Tests give a source of their own.

#include "platform/ado/AdoTypes.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace tavrin {

// One row of the album chooser: an album that has tracks.
struct TAlbumChoice
{
  int AlbumID = -1;
  QString Name;
  QString Artist;
  int Tracks = 0;
  qint64 Length = 0; // seconds
};

// Called in a worker thread, one call at a time.
class TAlbumChoiceSource
{
public:
  virtual ~TAlbumChoiceSource() = default;
  // The albums with tracks whose name holds AFilter as the user typed it (all for an empty filter), by name.
  virtual QList<TAlbumChoice> Albums(const QString &AFilter) = 0;
};

// One track of the album contents window.
struct TAlbumTrackRow
{
  QString Filename; // folder and name
  QString Track;    // empty when the track has no number
  QString Artist;
  QString Title;
};

// What the album contents window shows; the picture bytes as stored (empty: none).
struct TAlbumContents
{
  bool Found = false;
  QString Album, Artist, Subtitle, Year, Discs, Tracks;
  qint64 Length = 0; // seconds
  QByteArray Picture;
  QList<TAlbumTrackRow> Rows;
};

// Called in a worker thread, one call at a time.
class TAlbumContentsSource
{
public:
  virtual ~TAlbumContentsSource() = default;
  virtual TAlbumContents Contents(int AAlbumID) = 0;
};

// The collection over AParams; each call opens a connection of its own in the calling thread.
std::shared_ptr<TAlbumChoiceSource> DatabaseAlbumChoices(const TAdoConnectParams &AParams);
std::shared_ptr<TAlbumContentsSource> DatabaseAlbumContents(const TAdoConnectParams &AParams);

// The picture the album contents window shows: APictureFile when given, else the stored bytes, decoded from
// memory (no file is written); a null image when neither decodes. Safe in a worker thread.
QImage DecodeAlbumPicture(const QString &APictureFile, const QByteArray &AStored);

} // namespace tavrin
