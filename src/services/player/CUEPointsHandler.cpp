/*
 * Holds the subtracks twice, as a parsed list in FSM and as XML text in FXML, and keeps the two in
 * step. Incoming text is parsed into the list; a change made to the list is followed by Rewrite,
 * which makes the text anew. Readers of single subtracks use the list alone.
 */
#include "services/player/CUEPointsHandler.h"

#include "core/helpers/QWJClassHelper.h"

#include <algorithm>

namespace tavrin {

void TCUEPointsHandler::SetXML(const QString &AXML)
{
  FXML = AXML;
  FSM.ParseXML(AXML);
}

void TCUEPointsHandler::SetSubtrackLengths(const QList<int> &ASeconds)
{
  TSubtrackManager manager;
  for (const int seconds : ASeconds) {
    TSubtrack s;
    s.SongLength = seconds;
    manager.AddSubtrack(std::move(s));
  }
  FSM = std::move(manager);
  Rewrite();
}

bool TCUEPointsHandler::HasCUEPoints() const
{
  for (int i = 0; i < GetItemCount(); ++i)
    if (FSM.GetSubtrack(i).SongLength != 0)
      return true;
  return false;
}

QString TCUEPointsHandler::GetTime(int AIndex) const
{
  return Valid(AIndex) ? TQWJClassHelper::FormatTime(GetTimeInSeconds(AIndex), false) : QString();
}

// Subtrack n starts at GetOffset(n - 1): with lengths 200, 180 and 240, index 1 gives 380. An
// index past the end gives the total, and a negative length counts as 0.
int TCUEPointsHandler::GetOffset(int AIndex) const
{
  int sum = 0;
  for (int i = 0; i <= AIndex && i < GetItemCount(); ++i)
    sum += std::max(0, FSM.GetSubtrack(i).SongLength);
  return sum;
}

QString TCUEPointsHandler::GetMenuString(int AIndex) const
{
  if (!Valid(AIndex))
    return QString();
  const TSubtrack &s = FSM.GetSubtrack(AIndex);
  const QString artist = s.Artist.isEmpty() ? QStringLiteral("Unknown artist") : s.Artist;
  QString title = TQWJClassHelper::GetTitleString(s.Title, s.Subtitle, s.Remix);
  if (title.isEmpty())
    title = QStringLiteral("Unknown title");
  // Artist and title go in by one arg call, so a %3 inside the artist's name is not taken for the
  // title's place.
  return QStringLiteral("%1. %2 - %3").arg(AIndex + 1).arg(artist, title);
}

void TCUEPointsHandler::SetRating(int AIndex, int ARating)
{
  if (!Valid(AIndex))
    return;
  // Clamped before the narrowing cast, which would turn 300 into 44; this way it becomes 255.
  FSM.Subtrack(AIndex).Rating = uint8_t(std::clamp(ARating, 0, 255));
  Rewrite();
}

void TCUEPointsHandler::SetGenre(int AIndex, const QString &AGenre)
{
  if (!Valid(AIndex))
    return;
  FSM.Subtrack(AIndex).Genre = AGenre;
  Rewrite();
}

void TCUEPointsHandler::SetObscure(int AIndex, int AObscure)
{
  if (!Valid(AIndex))
    return;
  FSM.Subtrack(AIndex).Obscure = std::clamp(AObscure, 0, 255);
  Rewrite();
}

} // namespace tavrin
