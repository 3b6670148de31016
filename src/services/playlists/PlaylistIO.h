#pragma once

// Playlist files shared with other players: M3U (plain and extended, M3U8) and PLS.

#include "database/PlaylistExportTarget.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

struct TPlaylistIOEntry
{
  QString Filename;
  QString Name;
  int Length = 0;
  bool IsWebStream = false;
};

class TPlaylistIOClass : public IPlaylistExportTarget
{
public:
  ~TPlaylistIOClass() override = default;

  int Count() const { return int(FInternalList.size()); }
  const QString &PictureFilename() const { return FPictureFileName; }
  void SetPictureFilename(const QString &AValue) { FPictureFileName = AValue; }

  void AddListItem(const QString &AFilename, const QString &AName, int ALength) override;
  void ClearInternalList() override { FInternalList.clear(); }
  void GetFilelist(QStringList &slst) const;
  QString GetEntryFilename(int AIndex) const { return FInternalList.at(size_t(AIndex)).Filename; }
  QString GetEntryName(int AIndex) const { return FInternalList.at(size_t(AIndex)).Name; }
  const TPlaylistIOEntry &Entry(int AIndex) const { return FInternalList.at(size_t(AIndex)); }
  void Reserve(int ACount) { FInternalList.reserve(size_t(ACount)); }

  virtual void LoadFromMemory(const QString &AContents) = 0;
  // Appends the entries of the file; errors opening or reading it raise.
  virtual void LoadFile(const QString &AFilename) = 0;
  // Replaces the file whole; an empty list gives a file with the header only.
  virtual void SaveFile(const QString &AFilename) = 0;

  // The extensions read from playlists (upper case, with the dot).
  static bool IsSupportedExtension(const QString &AFilename);
  // What a playlist line names: a stream address as it stands, an absolute path as it stands, any other line
  // below the playlist's folder (ABase, ending with "/"); empty when there is no base for a relative line.
  static QString ResolveLine(const QString &ALine, const QString &ABase);
  // ResolveLine, and for a line holding bytes that are not UTF-8 whose name is not found by those bytes, the
  // line read as ISO-8859-1 (a list written in a Windows code page).
  static QString FindLine(const QString &ALine, const QString &ABase);
  // The line written for AFilename: relative to the playlist's folder ("../" for each level up) when asked.
  static QString LineFor(const QString &AFilename, const QString &APlaylistFolder, bool ARelative);
  // Text of a playlist file: a BOM decides; without one UTF-8. Bytes that are not UTF-8 are carried as
  // FileNameFromNative carries them (platform/fileio/NativeFile.h), so that a name another system wrote is
  // found, played and written back as the same bytes; a name not found so and a title read as ISO-8859-1.
  // Reading stops at a NUL byte or after the line limit, with a journal line.
  static QStringList ReadPlaylistLines(const QByteArray &AData, const QString &AFilename, bool *AHasBOM = nullptr);
  // A regular file: a FIFO, socket or device named by a list never becomes an entry.
  static bool FileExists(const QString &AFilename);
  // The same for a name as the file system spells it.
  static bool FileExists(const QByteArray &ANativeName);
  static constexpr int MaxPlaylistLines = 2000000;

protected:
  void AddEntry(TPlaylistIOEntry AEntry) { FInternalList.push_back(std::move(AEntry)); }
  static QByteArray ReadFileBytes(const QString &AFilename);
  // Entries whose file names hold a line break cannot be written as a line: left out, with a journal line.
  static bool Writable(const TPlaylistIOEntry &AEntry, const QString &APlaylist);

  QString FPictureFileName;
  std::vector<TPlaylistIOEntry> FInternalList;
};

class TM3UClass : public TPlaylistIOClass
{
public:
  bool SaveExtended() const { return FSaveExtended; }
  void SetSaveExtended(bool v) { FSaveExtended = v; }
  bool RelativePaths() const { return FRelativePaths; }
  void SetRelativePaths(bool v) { FRelativePaths = v; }
  // UTF-8 with BOM (M3U8); otherwise the locale's encoding (UTF-8 here) without BOM.
  bool Unicode() const { return FUnicode; }
  void SetUnicode(bool v) { FUnicode = v; }

  void LoadFromMemory(const QString &AContents) override;
  void LoadFile(const QString &AFilename) override;
  void SaveFile(const QString &AFilename) override;
  QByteArray SaveToBytes(const QString &APlaylistFolder) const;

private:
  void ReadLines(const QStringList &ALines, const QString &ABase);
  bool FSaveExtended = false, FRelativePaths = false, FUnicode = false;
};

class TPLSClass : public TPlaylistIOClass
{
public:
  bool SaveExtended() const { return FSaveExtended; }
  void SetSaveExtended(bool v) { FSaveExtended = v; }
  bool RelativePaths() const { return FRelativePaths; }
  void SetRelativePaths(bool v) { FRelativePaths = v; }

  void LoadFromMemory(const QString &AContents) override;
  void LoadFile(const QString &AFilename) override;
  void SaveFile(const QString &AFilename) override;
  QByteArray SaveToBytes(const QString &APlaylistFolder) const;

private:
  void ReadLines(const QStringList &ALines, const QString &ABase);
  bool FSaveExtended = false, FRelativePaths = false;
};

// The reader of a playlist file by its extension (".m3u" and ".m3u8", ".pls", in any case); null for others.
std::unique_ptr<TPlaylistIOClass> PlaylistReaderFor(const QString &AFilename);
// The same kinds as name masks for folder scans and file choosers: "*.M3U;*.M3U8;*.PLS".
QString PlaylistFileMasks();

} // namespace tavrin
