#pragma once

// Where the ripper expects each ticked track to land, for the question before a rip whether files would be in the
// way: "<output folder>/<album artist>/<album>/NN. <artist> - <title><extension>", the names' illegal characters
// replaced by "_". The album artist is the program's various-artists text for a various-artists album, else the
// album artist, else the track's artist, else "Unknown Artist"; artist, title and album have "Unknown ..." for none.

#include <QList>
#include <QString>

namespace tavrin {

struct TRipTargetTrack
{
  int Track = 0;
  QString Artist, Title;
};

struct TRipTargetAlbum
{
  QString OutputFolder;
  QString AlbumArtist, Album;
  bool VariousArtists = false;
  int EncoderMode = 0;  // TEncoderMode: the extension
};

QString PredictedRipTarget(const TRipTargetAlbum &AAlbum, const TRipTargetTrack &ATrack);
// The predicted targets that are there already.
QStringList ExistingRipTargets(const TRipTargetAlbum &AAlbum, const QList<TRipTargetTrack> &ATracks);

} // namespace tavrin
