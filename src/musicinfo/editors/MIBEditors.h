#pragma once

// The music information's editors as the tool windows the commands open, each on the request's argument:
// "AlbumReviewEditor" (an album id), "GenreEditor" (a genre name), "GenreStyleEditor" and "GenreCategoryEditor"
// (an id), "PublisherEditor" (a publisher name), "GenreManagement" (Manage Genres). Each works on the program's main connection and tells the request's Finished
// whether it stored something when it closes.

namespace tavrin {

void RegisterMIBEditors();

} // namespace tavrin
