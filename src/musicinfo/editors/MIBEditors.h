#pragma once

// The music information's editors as the tool windows the commands open, each on the request's argument:
// "AlbumReviewEditor" (an album id), "GenreEditor" (a genre name), "GenreStyleEditor" and "GenreCategoryEditor"
// (an id), "PublisherEditor" (a publisher name), "GenreManagement" (Manage Genres). Each works on the program's main connection and tells the request's Finished
// whether it stored something when it closes.
// "ArtistManagement" in the modes "Artists", "Countries" and "Publishers" lists the rows to rename or delete.
// "DiscographyEditor" opens the discography of an artist named as for "ArtistInfoEditor".
// "ArtistInfoEditor" opens the artist information editor on an artist name (or "id_" and an artist id; a name
// not yet an artist becomes one) and on the request's page, over the artist data AData makes, its fingerprint
// download on APlugins.

#include <functional>
#include <memory>

namespace tavrin {

class IArtistInfoData;
class TPluginController;

void RegisterMIBEditors();
void RegisterArtistInfoEditor(std::function<std::unique_ptr<IArtistInfoData>()> AData,
                              std::function<TPluginController *()> APlugins = {});

} // namespace tavrin
