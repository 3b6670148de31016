/*
 * Hands the web service an artist's facts by looking the artist up in the music database and
 * copying the result field by field into the web record; nothing is kept between calls.
 */
#include "musicinfo/MIBWebArtistFacts.h"

#include "musicinfo/MIBDataModule.h"
#include "services/remote/web/WebArtistFacts.h"

#include <algorithm>

namespace tavrin {

namespace {

class TMIBWebArtistFacts : public IWebArtistFacts
{
public:
  TWebArtistFacts ArtistFacts(TAdoConnection &AConnection, int AArtistID) override
  {
    // The data module is a temporary on the caller's connection, gone once the lookup has returned
    // its copy.
    const TArtistInfoType info = TMIBDataModule(AConnection).GetArtistInfo(AArtistID);
    TWebArtistFacts facts;
    facts.Country = info.Country;
    facts.BornName = info.BornName;
    facts.WebPage = info.WebPage;
    facts.Biography = info.Biography;
    // Negative years become 0: -1 gives 0, while 1969 stays 1969.
    facts.Formed = std::max(info.FormedYear, 0);
    facts.Disbanded = std::max(info.DisbandedYear, 0);
    facts.TotalItems = info.TotalItems;
    facts.AvgRating = info.AvgRating;
    facts.IsArtist = info.IsArtist;
    facts.IsFavourite = info.IsFavourite;
    return facts;
  }
};

} // namespace

std::shared_ptr<IWebArtistFacts> MIBWebArtistFacts() { return std::make_shared<TMIBWebArtistFacts>(); }

} // namespace tavrin
