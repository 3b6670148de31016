#pragma once

// The XML of one track in two shapes: the music-information browser's track page (rendered with the skin's
// track.xsl) and the track summary of the summary view and the now-playing page, which adds the artist's
// biography and pictures, the subtracks and the now-playing fragment around the track. Every value is bound;
// stored comments and biographies pass the page sanitizer into CDATA sections; pictures are written below the
// program's temporary folder with the caller's prefix, readable by the user only. Query failures reach the
// caller; a failed album-picture lookup only leaves the picture out.
//
//   QString page = TTrackRenderClass::GetTrackXMLData(12, TempFolder(), "UTF-8", &con);
//   TTrackRenderClass::GetTrackXMLDataForSummary(12, "UTF-8", QString(), xmlFile, "sum_", -1, true, &con);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QStringList>

namespace tavrin {

class TTrackRenderClass : public TAbstractRenderClass
{
public:
  TTrackRenderClass(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection) {}

  // The track page of the track id.
  static QString GetTrackXMLData(int ATrackID, const QString &ATempPath, const QString &ACharSet,
                                 TAdoConnection *AConnection = nullptr);
  // The summary of the track, or of its 0-based subtrack ASubtrackIndex (-1: the whole track), with
  // AExternalData added as it stands; written into AXMLFileName (UTF-8 with its signature, readable by the user
  // only, replacing what was there) and returned.
  static QString GetTrackXMLDataForSummary(int ATrackID, const QString &ACharSet, const QString &AExternalData,
                                           const QString &AXMLFileName, const QString &APrefix, int ASubtrackIndex,
                                           bool AReadLyricsFromFile, TAdoConnection *AConnection = nullptr);

  // The element writers: each appends its lines to ARes.
  void AddFields(int ATrackID, QStringList &ARes);
  void AddComments(int ATrackID, QStringList &ARes);
  void AddAppearsOn(QStringList &ARes);
  void AddPerformedBy(QStringList &ARes);
  void AddLyrics(int ATrackID, bool AFromFile, QStringList &ARes);
  void AddSimilarTracks(int ATrackID, QStringList &ARes);
  void AddPlayingHistory(int ATrackID, QStringList &ARes);
  void AddPictureData(int ATrackID, const QString &APrefix, int ASubtrackID, QStringList &ARes);
  void AddSubtracks(int ATrackID, QStringList &ARes);

  // The <track ...> line of the page and the summary.
  QString TrackLine(int ATrackID, bool ADoubleBackslashes) const;

  const QString &FullTitle() const { return FFullTitle; }
  const QString &Title() const { return FTitle; }
  const QString &Genre() const { return FGenre; }
  const QString &Filename() const { return FFilename; }
  const QString &Album() const { return FAlbum; }
  const QString &Artist() const { return FArtist; }
  int AlbumID() const { return FAlbumID; }
  const QString &Track() const { return FTrack; }
  const QString &CD() const { return FCD; }
  bool IsSubtrack() const { return FIsSubtrack; }
  int DetailID() const { return FDetailID; }
  void SetDetailID(int AValue) { FDetailID = AValue; }
  const QString &TempPath() const { return FTempPath; }
  void SetTempPath(const QString &AValue) { FTempPath = AValue; }

  // "n/t" of a number and its total, "n" without a total, empty when the number is not above 0.
  static QString NumberOfTotal(qint64 ANumber, qint64 ATotal);

private:
  QString FTempPath;
  QString FFullTitle, FTitle, FGenre, FFilename, FAlbum, FArtist;
  int FAlbumID = 0;
  QString FTrack, FCD;
  bool FIsSubtrack = false;
  int FDetailID = 0;
};

} // namespace tavrin
