#pragma once

// The music information's editors as the tool windows the commands open: "AlbumReviewEditor" (the album id as
// the request's argument). Each works on the program's main connection and tells the request's Finished
// whether it stored something when it closes.

namespace tavrin {

void RegisterMIBEditors();

} // namespace tavrin
