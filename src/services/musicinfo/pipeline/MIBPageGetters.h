#pragma once

// The artist argument of a page link and the getters of the page kinds the pipeline renders so far. Each
// getter reads on the connection it is given and returns the page XML; failures reach the caller.
//
//   GetArtistFromArtistArgument(con, "id_12")      // the name of artist 12
//   GetArtistFromArtistArgument(con, "Squid_Ink")  // "Squid_Ink": only a leading "id_" names an id

#include <QString>

namespace tavrin {

class TAdoConnection;

// The name of the artist; empty when there is none.
QString GetArtistByID(TAdoConnection &AConnection, int AArtistID);
// An argument that begins with "id_" is the rest, or the name of the artist whose id the rest is when that is a
// number above 0; any other argument is a name as it stands.
QString GetArtistFromArtistArgument(TAdoConnection &AConnection, const QString &AString);
// The artist page (see TArtistRenderClass).
QString GetArtistPageData(TAdoConnection &AConnection, const QString &AArtist, const QString &AStatisticsFilename,
                          const QString &ATempPath, const QString &ACharSet);

// The album page (see TAlbumRenderClass) for the album id as text.
QString GetAlbumPageData(TAdoConnection &AConnection, const QString &AAlbumID, const QString &ATempPath,
                         const QString &ACharSet);

// The track page (see TTrackRenderClass) for the track id as text (-1 when it is no number).
QString GetTrackPageData(TAdoConnection &AConnection, const QString &ATrackID, const QString &ATempPath,
                         const QString &ACharSet);

// The pictures that page scripts ask for: the stored picture written once into ATempPath (readable by the user
// only) and kept there for the next call, its file returned; empty when there is none. The artist's file is named
// after the artist, with the characters file names cannot hold made "_" and the name's digest added, so that two
// artists whose names differ only in those characters never share a picture.
QString WriteMIBArtistPicture(TAdoConnection &AConnection, const QString &AArtist, const QString &ATempPath);
QString WriteMIBAlbumPicture(TAdoConnection &AConnection, int AAlbumID, const QString &ATempPath);
// The file of WriteMIBArtistPicture (written or not).
QString MIBArtistPictureFile(const QString &AArtist, const QString &ATempPath);
// <img src="..." border="0"/> of a picture file, addressed through the page scheme; AStandIn (the skin's picture)
// when AFile is empty.
QString MIBPictureTag(const QString &AFile, const QString &AStandIn);

} // namespace tavrin
