#pragma once

#include "core/global/Z9DataTypes.h"

#include <QString>

#include <vector>

namespace tavrin {

// A mean rating (0 to 255, 51 a star) in steps of half a star, truncated: 0, 25, 51, 76, ... 255. The fraction
// of a star rounds down below a quarter, to the half below three quarters, else up.
int RoundRatingToHalfStars(double AAverage);

// The subtracks of one long file, read from and written as the subtrack XML that its tag carries
// ("<Tracks><Track>...").
class TSubtrackManager
{
public:
  TSubtrackManager() = default;
  static TSubtrackManager CreateWithXML(const QString &AXML);

  // Replaces the list by the subtracks of the text; an empty or malformed text gives none.
  void ParseXML(const QString &AXML);
  // The list as subtrack XML, one element a line; ParseXML of it gives the list back (the featured artist
  // travels inside the multiple artists, positions and row ids not at all).
  QString ToXML() const;
  void AddSubtrack(TSubtrack ASubtrack) { FSubtrackList.push_back(std::move(ASubtrack)); }
  int SubtrackCount() const { return int(FSubtrackList.size()); }
  const TSubtrack &GetSubtrack(int AIndex) const { return FSubtrackList.at(size_t(AIndex)); }
  TSubtrack &Subtrack(int AIndex) { return FSubtrackList.at(size_t(AIndex)); }
  // Copies every value of subtrack AIndex into ASubtrack but what ties it to a row and a place (DetailID,
  // CurrentTrack, TotalTracks), which ASubtrack keeps.
  void Assign(TSubtrack &ASubtrack, int AIndex) const;
  // The mean of the ratings that are not 0, in steps of half a star (0, 25, 51, ... 255); 0 without any.
  int AverageRating() const;
  int GetAverageRating() const { return AverageRating(); }

private:
  std::vector<TSubtrack> FSubtrackList;
  QString FXML;
};

} // namespace tavrin
