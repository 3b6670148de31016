#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// One split of an artist text by the rules of TExtractArtistsListHandler: the artists, and before each the
// command that joins it to the one before (empty for the first).
class TExtractArtistsClass
{
public:
  explicit TExtractArtistsClass(const QString &AString);
  static TExtractArtistsClass CreateWithString(const QString &AString) { return TExtractArtistsClass(AString); }

  const QStringList &ArtistList() const { return FArtistList; }
  const QStringList &CommandList() const { return FCommandList; }
  bool HasMultipleArtists() const { return FArtistList.size() > 1; }
  // "A feat. B": for display and the artist field.
  QString FullString() const;
  // "|A|feat.|B|": the multiple-artists value of a track.
  QString FullStringForSave() const;

private:
  void Split();

  QString FWorkString;
  QStringList FArtistList;
  QStringList FCommandList;
};

} // namespace tavrin
