#pragma once

// The XML behind the country page and the publisher (label) page: a country's share of the collection, its
// artists, sample artists and publishers; a publisher's profile and logo, its albums, sample albums and artists.
// Every value is bound; the stored profile passes the page sanitizer into a CDATA section; pictures are written
// into the temporary folder as "mib_" files, readable by the user only.
//
//   QString xml = TCountryRenderClass::GetCountryXMLData("Sweden", TempFolder(), 2, "UTF-8", &connection);
//   QString xml = TPublisherRenderClass::GetPublisherXMLData("Polar", TempFolder(), "", "UTF-8", &connection);

#include "services/musicinfo/pages/GenreRenderClass.h"

namespace tavrin {

class TCountryRenderClass : public TCatalogueRenderClass
{
public:
  using TCatalogueRenderClass::TCatalogueRenderClass;

  // The whole page of the country ACountry whose id in tblCountries is ACountryID; query failures reach the caller.
  static QString GetCountryXMLData(const QString &ACountry, const QString &ATempPath, int ACountryID,
                                   const QString &ACharSet, TAdoConnection *AConnection = nullptr);

  // The artist-to-track links of the country's artists over all tracks.
  QString PercentOfTotal(const QString &ACountry);
  void AddArtistsFromCountry(int ACountryID, QStringList &AResDoc);
  void AddArtistsForCountryTop5(int ACountryID, QStringList &AResDoc);
  // Nothing for a country without publishers.
  void AddPublishersFromCountry(int ACountryID, QStringList &AResDoc);
};

class TPublisherRenderClass : public TCatalogueRenderClass
{
public:
  using TCatalogueRenderClass::TCatalogueRenderClass;

  // The whole page; AStat goes on to the template; query failures reach the caller.
  static QString GetPublisherXMLData(const QString &APublisher, const QString &ATempPath, const QString &AStat,
                                     const QString &ACharSet, TAdoConnection *AConnection = nullptr);

  // An empty profile for a publisher not in tblLabels; its logo as "mib_" + its id + "_label_mib_pic.jpg".
  void AddPublisherProfile(const QString &APublisher, QStringList &AResDoc);
  // The albums whose label it is or that hold a track of it, by release type and latest year first.
  void AddPublisherAlbums(const QString &APublisher, QStringList &AResDoc);
  void AddAlbumsForPublisher(const QString &APublisher, QStringList &AResDoc);
  void AddArtistsFromPublisher(const QString &APublisher, QStringList &AResDoc);
};

} // namespace tavrin
