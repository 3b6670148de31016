#pragma once

#include "foundation/IntegerList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// One audio file a tool works on: its current and previous name, its database id, and the cache name after
// which its tag cache files are named.
class TFileListItemEx
{
public:
  QString OldFilename;
  QString Filename;
  QString CacheFilename;
  int32_t DatabaseID = 0;
  bool Modified = false;
  bool Exists = false;
  bool CopyOriginalContents = false;
  // Handed to the writer with the caches (TCacheWriteJob): the change clears a number field of a WAV file.
  bool ForceClearWAVIntergerTags = false;
  int32_t NewVolumeID = 0;
  QString NewVolumeName;
};

// What the tool file list asks of the user interface, registered at start-up.
class TToolFileListUserInterface
{
public:
  virtual ~TToolFileListUserInterface() = default;
  // Tells that WMA files cannot be worked on in this installation.
  virtual void ShowWMAWarning() = 0;
  // Told the folders that cannot be written; answers whether to go on.
  virtual bool ConfirmFoldersWithoutWriteAccess(const QStringList &AFolders) = 0;
};

// Without a registered interface no warning is shown and folders without write access stop the tool; setting
// nullptr puts that default back.
TToolFileListUserInterface &ToolFileListUI();
void SetToolFileListUserInterface(std::unique_ptr<TToolFileListUserInterface> AInterface);

// The list of audio files every tool, wizard, editor, burner and device copy works on. Filled in the main
// thread; a worker gets its own copy (CopyFrom). No lock.
class TToolFileList
{
public:

  // Tag cache files are named in the program's private temporary folder (TempFolder()), or in ATempDir.
  TToolFileList();
  explicit TToolFileList(const QString &ATempDir);

  int Count() const { return int(FItemList.size()); }
  // The folder the tag cache files are named in, with its trailing "/".
  const QString &CacheFolder() const { return FTempDir; }
  // 64-bit: lists of large files pass 4 TiB long before they pass 2^32 KiB.
  int64_t SizeInKilobytes() const;
  QString Text() const { return GetFileListAsString(); }

  void AddFile(const QString &AFilename, int ADBID, bool ACopyOriginal);
  void AddFileEx(const QString &AOldFilename, const QString &AFilename, const QString &ACacheName, int ADatabaseID,
                 bool AModified, bool AExists, bool ACopyOriginal);
  void InsertItem(const QString &AOldFilename, const QString &AFilename, const QString &ACacheName,
                  int ADatabaseID, bool AModified, bool AExists, bool ACopyOriginal, int AIndex);
  void AddItem(std::unique_ptr<TFileListItemEx> AItem);
  void CopyFromItem(const TFileListItemEx &AItem);
  void CopyFrom(const TToolFileList &AFileList, bool AOnlyModified);
  void AddFrom(const TToolFileList &AFileList);
  void ClearList();
  void DeleteFile(int AIndex);
  void MoveUp(int AIndex);
  void MoveDown(int AIndex);

  // Read only: names and ids change through the list (UpdateFilename, UpdateFilenames), which keeps its index of
  // them; the other fields have setters.
  const TFileListItemEx &GetItem(int Index) const;
  QString GetFilename(int Index) const { return GetItem(Index).Filename; }
  QString GetOldFilename(int Index) const { return GetItem(Index).OldFilename; }
  QString GetCacheName(int Index) const { return GetItem(Index).CacheFilename; }
  int GetDatabaseID(int Index) const { return GetItem(Index).DatabaseID; }
  QString GetDatabaseIDAsString(int Index) const { return QString::number(GetDatabaseID(Index)); }
  bool GetExists(int Index) const { return GetItem(Index).Exists; }
  bool GetModified(int Index) const { return GetItem(Index).Modified; }
  void SetModified(int Index, bool Value) { Item(Index).Modified = Value; }
  bool GetCopyOriginalContents(int Index) const { return GetItem(Index).CopyOriginalContents; }
  void SetCopyOriginalContents(int Index, bool Value) { Item(Index).CopyOriginalContents = Value; }
  void SetForceClearWAVIntergerTags(int Index, bool Value) { Item(Index).ForceClearWAVIntergerTags = Value; }
  int GetNewVolumeID(int Index) const { return GetItem(Index).NewVolumeID; }
  void SetNewVolumeID(int Index, int Value) { Item(Index).NewVolumeID = Value; }
  QString GetNewVolumeName(int Index) const { return GetItem(Index).NewVolumeName; }
  void SetNewVolumeName(int Index, const QString &Value) { Item(Index).NewVolumeName = Value; }
  QString GetFilePathFromList(int AIndex) const;
  void UpdateFilename(int AIndex, const QString &ANewName);
  void UpdateFilenames(int AIndex, const QString &AOldFilename, const QString &ANewFilename);

  QString GetID3v2CacheFilename(int Index) const { return CachePath(Index, ".ID32"); }
  QString GetID3v1CacheFilename(int Index) const { return CachePath(Index, ".ID31"); }
  QString GetLyrics3CacheFilename(int Index) const { return CachePath(Index, ".L3"); }
  QString GetAPE2CacheFilename(int Index) const { return CachePath(Index, ".APE2"); }

  int FindIndexByFileName(const QString &AFilename) const;
  int FindIndexByNewFileName(const QString &AFilename) const;
  // A look-up in the list's index of names and ids, not a walk through the list.
  bool ContainsFile(const QString &AFilename, int ADatabaseID) const;

  void GetFileList(QStringList &AList) const;
  void GetIDList(TIntegerList &AList) const;
  QList<int> GetDatabaseIDList() const;
  QString GetIDListAsString() const;
  QString GetFileListAsString() const;
  void GetDistinctPaths(QStringList &AList) const;
  void DebugToFile(const QString &AFilename) const;

  // Tries to create a file in every folder of the list; folders that cannot be written are put to the user,
  // who decides whether to go on. Nothing is tried in offline mode.
  void UACCheckUniqueFolders(bool &AContinue) const;

private:
  using TFileKey = std::pair<QString, int32_t>;

  QString CachePath(int Index, const char *ext) const;
  void CheckIndex(int Index) const;
  TFileListItemEx &Item(int Index);
  // Every entry that comes into the list or leaves it, and every change of an entry's name or id, passes these
  // two, which keep FKeys right.
  void Remember(const TFileListItemEx &AItem);
  void Forget(const TFileListItemEx &AItem);

  std::vector<std::unique_ptr<TFileListItemEx>> FItemList;
  // How many entries hold each file name and database id: the duplicate test of AddFile.
  QHash<TFileKey, int> FKeys;
  QString FTempDir;
  bool FWMAWarningShown = false;
};

} // namespace tavrin
