#pragma once

#include "core/helpers/SubtrackManager.h"

#include <QList>
#include <QString>

namespace tavrin {

// The subtracks of the playing file seen as cue points: how many there are, how long each one is, where each
// starts, their menu texts and values. Loaded from the subtrack XML of the file's tag; the setters rewrite the
// XML so that the caller can store the changed text. Every index counts from 0; one outside the list gives an
// empty text or 0, and a setter does nothing.
class TCUEPointsHandler
{
public:
  // The stored subtrack XML; writing it parses the list anew (empty or malformed: no subtracks).
  const QString &XML() const { return FXML; }
  void SetXML(const QString &AXML);
  // Subtracks that carry nothing but their lengths (the player's own tests give these).
  void SetSubtrackLengths(const QList<int> &ASeconds);
  void Clear() { SetXML(QString()); }

  bool HasSubtracks() const { return FSM.SubtrackCount() > 0; }
  // At least one subtrack with a length: only then do the subtracks mark places in the file.
  bool HasCUEPoints() const;
  int GetItemCount() const { return FSM.SubtrackCount(); }
  // Length of subtrack AIndex in seconds.
  int GetTimeInSeconds(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).SongLength : 0; }
  // The length as time text.
  QString GetTime(int AIndex) const;
  // End of subtrack AIndex: the lengths of subtracks 0 to AIndex added; 0 for -1 (the start of the file).
  int GetOffset(int AIndex) const;
  int CalculateTotalTime() const { return GetOffset(GetItemCount() - 1); }
  // "n. Artist - Title" with "Unknown artist" / "Unknown title" for empty values.
  QString GetMenuString(int AIndex) const;
  QString GetArtist(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Artist : QString(); }
  QString GetTitle(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Title : QString(); }
  QString GetSubtitle(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Subtitle : QString(); }
  QString GetRemix(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Remix : QString(); }
  QString GetGenre(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Genre : QString(); }
  int GetRating(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Rating : 0; }
  int GetObscure(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).Obscure : 0; }
  int GetReleaseYear(int AIndex) const { return Valid(AIndex) ? FSM.GetSubtrack(AIndex).ReleaseYear : 0; }
  // Set one value (rating and popularity 0..255) and rewrite XML.
  void SetRating(int AIndex, int ARating);
  void SetGenre(int AIndex, const QString &AGenre);
  void SetObscure(int AIndex, int AObscure);
  // The mean of the subtracks' ratings in half stars; 0 without subtracks.
  int AverageRating() const { return FSM.AverageRating(); }

private:
  bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < FSM.SubtrackCount(); }
  void Rewrite() { FXML = FSM.ToXML(); }

  TSubtrackManager FSM;
  QString FXML;
};

} // namespace tavrin
