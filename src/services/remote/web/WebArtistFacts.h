#pragma once

// What the web service's artist record takes from the artists' own information (country, years, biography, ...),
// which the music information keeps: the composition root hands its source to the service.

#include <QString>

namespace tavrin {

class TAdoConnection;

struct TWebArtistFacts
{
  QString Country, BornName, WebPage, Biography;
  int Formed = 0, Disbanded = 0; // 0: none stored
  int TotalItems = 0, AvgRating = 0;
  bool IsArtist = false, IsFavourite = false;
};

class IWebArtistFacts
{
public:
  virtual ~IWebArtistFacts() = default;
  // The stored information of the artist, read on AConnection.
  virtual TWebArtistFacts ArtistFacts(TAdoConnection &AConnection, int AArtistID) = 0;
};

} // namespace tavrin
