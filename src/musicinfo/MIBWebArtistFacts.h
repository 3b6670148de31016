#pragma once

// The artists' information the music information keeps, as the web service's artist record takes it.

#include <memory>

namespace tavrin {

class IWebArtistFacts;

std::shared_ptr<IWebArtistFacts> MIBWebArtistFacts();

} // namespace tavrin
