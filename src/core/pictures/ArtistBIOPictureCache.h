#pragma once

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

class TAdoConnection;

// What an artist's row takes from the cache: its biography and its picture, written on the connection of the
// caller's batch (the management data module implements it).
class IArtistBIOPictureWriter
{
public:
  virtual ~IArtistBIOPictureWriter() = default;
  virtual void AddMIBArtistBiography(const QString &AArtist, const QString &ABiography, TAdoConnection *ADataset) = 0;
  virtual void AddMIBArtistPicture(const QString &AArtist, const QString &AFilename, TAdoConnection *ADataset) = 0;
};

// One artist's biography and picture file as the tags of the files written so far gave them.
class TArtistBIOPictureItem
{
public:
  QString Artist() const { return FArtist; }
  QString Biography() const { return FBiography; }
  QString PictureFile() const { return FPictureFile; }
  bool HasBiography() const { return FHasBiography; }
  bool HasArtistPicture() const { return FHasArtistPicture; }

private:
  friend class TArtistBIOPictureCache;
  QString FArtist, FBiography, FPictureFile;
  bool FHasBiography = false, FHasArtistPicture = false;
};

// Collects, while track rows are written by any thread, the first biography and the first picture that the
// tags give each artist, and writes them to the artists' rows in one pass. One lock serialises every call, so
// an apply never sees a half-made item.
class TArtistBIOPictureCache
{
public:
  // Keeps the first non-empty biography and the first non-empty picture file of the artist.
  void AddItem(const QString &AArtist, const QString &AFilename, const QString &ABiography);
  // Writes every item through AWriter, then empties the cache. An exception of the writer leaves every item
  // in place (the next apply writes them all again).
  void ApplyToDatabase(TAdoConnection *ADataset, IArtistBIOPictureWriter &AWriter);
  int Count() const;
  // A copy of the artist's item (compared exactly), or nothing.
  std::unique_ptr<TArtistBIOPictureItem> FindItem(const QString &AArtist) const;

private:
  TArtistBIOPictureItem *Find(const QString &AArtist) const;

  mutable QMutex FLock;
  std::vector<std::unique_ptr<TArtistBIOPictureItem>> FItemList;
};

} // namespace tavrin
