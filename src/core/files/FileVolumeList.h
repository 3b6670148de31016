#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

// A file or folder to add to the library or synchronise, with its volume (-1: none chosen).
class TFileVolumeItem
{
public:
  TFileVolumeItem(QString AFilename, int AVolumeID, bool ARecursive)
    : FFilename(std::move(AFilename)), FVolumeID(AVolumeID), FRecursive(ARecursive)
  {
  }
  const QString &Filename() const { return FFilename; }
  void SetFilename(const QString &value) { FFilename = value; }
  int VolumeID() const { return FVolumeID; }
  void SetVolumeID(int value) { FVolumeID = value; }
  bool Recursive() const { return FRecursive; }
  void SetRecursive(bool value) { FRecursive = value; }

private:
  QString FFilename;
  int FVolumeID;
  bool FRecursive;
};

// The database layer answers the default volume for new files (the configured one when it still exists, else
// the first volume), asked from any thread.
class TDefaultVolumeSource
{
public:
  virtual ~TDefaultVolumeSource() = default;
  // -1: none.
  virtual int DefaultVolume() = 0;
};

// Registered once the main data module exists; without one there is no default volume (-1). Setting nullptr puts
// that default back.
TDefaultVolumeSource &DefaultVolumeSource();
void SetDefaultVolumeSource(std::unique_ptr<TDefaultVolumeSource> ASource);

class TFileVolumeList
{
public:

  int Count() const { return int(FList.size()); }
  void AddItem(const QString &AFilename, int AVolumeID, bool ARecursive);
  void Clear() { FList.clear(); }
  TFileVolumeItem &GetItem(int Index) { return *FList.at(size_t(Index)); }
  const TFileVolumeItem &GetItem(int Index) const { return *FList.at(size_t(Index)); }
  void CopyFrom(const TFileVolumeList &AList);
  void CopyToStrings(QStringList &AList) const;
  void GetAllUniquePaths(QStringList &AResult) const;
  void GetRootDirectories(QStringList &AResult) const;
  // The volume of a path: that of the longest listed root with a chosen volume that holds it (the path is the
  // root or lies inside it, byte for byte); else, when roots lie inside the path and all have one volume,
  // that volume. Otherwise ADefaultVolID (or, when that is -1, the default volume), and ANewPath is set.
  int GetVolumeIDForPath(const QString &APath, int ADefaultVolID, bool &ANewPath) const;
  void RemoveEntriesWithEmptyVolumeID();
  void SortByVolume();
  QString ToText() const;
  void DebugToFile(const QString &AFilename) const;

private:
  std::vector<std::unique_ptr<TFileVolumeItem>> FList;
};

} // namespace tavrin
