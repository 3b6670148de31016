#pragma once

// The artist list and the album list: every artist with tracks and every album not only downloaded, by name, a
// page at a time, each with its thumbnail, then the choices of the filter (artists or groups; a release type).
// The thumbnails of a page are read in one bound query and written into the temporary folder as "mib_" files,
// readable by the user only, so that the view's clean-up removes them.
//
//   QString xml = TArtistListRenderClass::GetArtistListXMLData(TempFolder(), "UTF-8", 1, 2, 24, &con);
//   QString xml = TAlbumListRenderClass::GetAlbumListXMLData(TempFolder(), "UTF-8", 0, 1, 24, &con);

#include "services/musicinfo/pages/MIBListRenderClass.h"

#include <QStringList>

namespace tavrin {

class TArtistListRenderClass : public TMIBListRenderClass
{
public:
  using TMIBListRenderClass::TMIBListRenderClass;

  // AFilter 1 lists the artists, 2 the groups, anything else all; with APageID and APageSize both at least 1 only
  // that page (a page past the last gives the last), else every artist. Query failures reach the caller.
  static QString GetArtistListXMLData(const QString &ATempPath, const QString &ACharSet, int AFilter, int APageID,
                                      int APageSize, TAdoConnection *AConnection = nullptr);
  void AddArtists(QStringList &AResDoc, int AFilter, int APageID, int APageSize);
};

class TAlbumListRenderClass : public TMIBListRenderClass
{
public:
  using TMIBListRenderClass::TMIBListRenderClass;

  // AReleaseTypeFilter 0 lists every release type, else that one; paged as the artist list.
  static QString GetAlbumListXMLData(const QString &ATempPath, const QString &ACharSet, int AReleaseTypeFilter,
                                     int APageID, int APageSize, TAdoConnection *AConnection = nullptr);
  void AddAlbums(QStringList &AResDoc, int AReleaseTypeFilter, int APageID, int APageSize);
};

} // namespace tavrin
