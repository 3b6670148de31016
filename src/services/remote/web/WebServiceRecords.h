#pragma once

// The records the web service fills from the player, the play queue and the collection, and the lines each
// writes between <kvx status="ok"> and </kvx>. Texts are escaped for XML; each element is one line.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrin {

class TAbstractPlayer;
class TNowPlayingList;

class TWSGeneralHelper
{
public:
  // The file type number of a file's extension (its dot included, any case): 0 MP3, 1 FLAC, 2 WMA, 3 WAV,
  // 4 WavPack, 5 MPEG-4, 6 Musepack, 7 Ogg, 255 anything else.
  static int GetFileTypeFromExt(const QString &AExtension);
};

// A short answer: a command name and up to three values.
struct TWSPlayerCommand
{
  QString CommandName;
  int Value = 0;
  int Value2 = 0;
  QString Value3;

  // With AValue3IsCDATA, value3 keeps its line breaks, each written as an escaped <br/>.
  QStringList ToXML(bool AValue3IsCDATA = false) const;
};

struct TWSPlayerState
{
  QString Filename;
  int State = 0;
  int Rating = 0;
  int Volume = 0;
  int Position = 0;
  int ActiveSubtrack = -1;

  // From the player: the position is 0 while it is stopped; the subtrack is -1 unless it plays one.
  void Populate(const TAbstractPlayer &APlayer, int ARating);
  QStringList ToXML() const;
};

struct TWSPlayQueueTrackLight
{
  int Length = 0;
  int Rating = 0;
  QString Title;
  int Index = 0;
  QString Artist;
  int DatabaseID = -1;
  QString Album;
  bool IsFavourite = false;
  int FileFormat = 0;
  int CurrentCD = 0, CurrentTrack = 0, TotalTracks = 0;

  QStringList ToXML() const; // one <track> element
};

struct TWSPlayQueueTracks
{
  QList<TWSPlayQueueTrackLight> Tracks;

  // One track per queue entry, in queue order, the index its position; a track whose id is among AFavourites is
  // a favourite.
  void PopulateFromPlayQueue(const TNowPlayingList &AQueue, const QSet<int> &AFavourites);
  QStringList ToXML() const;
};

} // namespace tavrin
