#pragma once

// The XML behind the album page: head, picture, facts, review, the discs, every track with its subtracks and
// artists, the album's genres and its ten most played tracks. Every value is bound; the review passes the page
// sanitizer into a CDATA section; the picture is written into the given temporary folder, readable by the user
// only. The artists of all the album's tracks are read by one query, not one per track.
//
//   QString xml = TAlbumRenderClass::GetAlbumXMLData("17", TempFolder(), "UTF-8", &connection);

#include "services/musicinfo/pipeline/AbstractRenderClass.h"

#include <QHash>
#include <QStringList>

namespace tavrin {

class TAlbumRenderClass : public TAbstractRenderClass
{
public:
  TAlbumRenderClass(const QString &ACharSet, TAdoConnection *AConnection) : TAbstractRenderClass(ACharSet, AConnection) {}

  void SetTempPath(const QString &APath);

  // The whole page for the album id as text (-1 when it is no number); query failures reach the caller.
  static QString GetAlbumXMLData(const QString &AAlbumID, const QString &ATempPath, const QString &ACharSet,
                                 TAdoConnection *AConnection = nullptr);
  // The discs, tracks and genres of an album, as the album details of the album browser write them too.
  static void AddAlbumTrackListing(TAdoConnection &AConnection, int AAlbumID, QStringList &AResDoc);

  QString GetAlbumNameByID(int AAlbumID);
  // The album artist, and whether any track row carries that name.
  QString GetArtistNameByID(int AAlbumID, bool &AAvailable);
  void AddAlbumPicture(int AAlbumID, QStringList &AResDoc);
  void AddAlbumInfo(int AAlbumID, QStringList &AResDoc);
  void AddAlbumReview(int AAlbumID, QStringList &AResDoc);
  void AddMostPlayed(int AAlbumID, QStringList &AResDoc);

private:
  QString FTempPath;
};

// The <artists> fragment of each of the tracks, by track id (tracks without artists get the empty fragment);
// AFirstArtists, when given, gets the name of each track's first artist.
QHash<int, QString> TrackArtistsFragments(TAdoConnection &AConnection, const QList<int> &ADetailIDs,
                                          QHash<int, QString> *AFirstArtists = nullptr);
// The ten most played tracks that ACondition (over tblDetail, with bound AValues) takes, as <most-played>: equal
// play counts share a rank, the width is against the first; each item with its track's artists.
void AddMostPlayedTracks(const TAbstractRenderClass &APage, const QString &ACondition, const QVariantList &AValues,
                         QStringList &AResDoc);

} // namespace tavrin
