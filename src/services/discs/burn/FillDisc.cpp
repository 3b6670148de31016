/*
 * Reads the library's candidates for an audio CD and draws from them at random until the room is
 * used up or no candidate is left. The database read and the draw are separate, so PickFillTracks
 * needs no connection and depends only on its arguments, the random generator included.
 */
#include "services/discs/burn/FillDisc.h"

#include "database/DatabaseCommandHelper.h"
#include "foundation/Paths.h"
#include "platform/ado/AdoConnection.h"

namespace tavrin {

QList<TFillCandidate> ReadFillCandidates(TAdoConnection &AConnection)
{
  QList<TFillCandidate> candidates;
  auto rows = TDatabaseCommandHelper::OpenDataSet(
      &AConnection, QStringLiteral("SELECT detail_id, path, filename, filesize, songlength, artist, title FROM "
                                   "tblDetail WHERE bitrate >= 128"));
  for (; !rows->Eof(); rows->MoveNext())
    candidates << TFillCandidate{rows->Field(0).toInt(),
                                 paths::WithTrailingSlash(rows->Field(1).toString()) + rows->Field(2).toString(),
                                 rows->Field(4).toInt(), rows->Field(5).toString(), rows->Field(6).toString()};
  return candidates;
}

QList<TFillCandidate> PickFillTracks(QList<TFillCandidate> ACandidates, int ASeconds, std::mt19937 &ARandom)
{
  QList<TFillCandidate> picked;
  int room = AudioCDSeconds - ASeconds;
  while (!ACandidates.isEmpty() && room > 0) {
    std::uniform_int_distribution<qsizetype> draw(0, ACandidates.size() - 1);
    // Taking the candidate out of the list, fitting or not, prevents a second draw and guarantees
    // that the loop ends.
    const TFillCandidate candidate = ACandidates.takeAt(draw(ARandom));
    // With 4500 seconds used the room is 297: a track of 297 is dropped, one of 200 is taken and
    // leaves 97.
    if (candidate.SongLength > 0 && candidate.SongLength < room) {
      picked << candidate;
      room -= candidate.SongLength;
    }
  }
  return picked;
}

} // namespace tavrin
