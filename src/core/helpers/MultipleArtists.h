#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

// One artist of a track with the joining word before it (empty for the main artist).
class TMultipleArtistItem
{
public:
  TMultipleArtistItem(QString ACommand, QString AArtist, QString AArtistSortOrder)
    : FCommand(std::move(ACommand)), FArtist(std::move(AArtist)), FArtistSortOrder(std::move(AArtistSortOrder))
  {
  }
  const QString &Command() const { return FCommand; }
  const QString &Artist() const { return FArtist; }
  const QString &ArtistSortorder() const { return FArtistSortOrder; }

private:
  QString FCommand;
  QString FArtist;
  QString FArtistSortOrder;
};

// The artists of a track in list form. The stored text is "command|artist|" per artist: "|A|feat.|B|".
class TMultipleArtists
{
public:
  int Count() const { return int(FList.size()); }
  bool HasMultipleArtists() const { return Count() > 1; }
  const TMultipleArtistItem &GetItem(int AIndex) const { return *FList.at(size_t(AIndex)); }

  void Clear() { FList.clear(); }
  // An empty sort order stands for the artist itself.
  void AddItem(const QString &ACommand, const QString &AArtist, const QString &AArtistSortOrder);
  void PopulateFromTagData(const QString &AArtist, const QString &AArtistSortOrder, const QString &AData);

  QString ContentString() const;
  QString ContentStringForSave() const;

private:
  std::vector<std::unique_ptr<TMultipleArtistItem>> FList;
};

} // namespace tavrin
