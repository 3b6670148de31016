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

} // namespace tavrin
