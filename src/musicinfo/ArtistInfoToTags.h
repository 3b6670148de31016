#pragma once

// The artist information editor's writing of an artist's information into the tags: the files whose only
// artist it is are counted, the user confirms (the sort order alone goes without a question), and a worker
// writes them behind the progress window. The library rows of the written files follow.
//
//   ApplyArtistInformationToTags(con, 12, record, [](int AFailures) { ... });

#include "services/musicinfo/tagging/MIBApplyArtistInformation.h"

#include <functional>

namespace tavrin {

class TAdoConnection;

// ADone on the main thread once the job ended (or was not started: -1), with the number of files that failed.
void ApplyArtistInformationToTags(TAdoConnection &AConnection, int AArtistID,
                                  const TMIBArtistInfoRecord &AData, std::function<void(int)> ADone = {});

// The confirmation text: miscellaneous string 308 with the files found and missing, in that order.
QString ArtistTagsQuestion(int AFound, int AMissing);

} // namespace tavrin
