#pragma once

// Zip archives over libzip: written with deflate at its fastest level, UTF-8 names, no encryption, Zip64 only where
// a size or the count needs it; read back with every name checked before anything is written to disk.

#include <QString>
#include <QStringList>

#include <vector>

struct zip;

namespace tavrin {

struct TZipEntry
{
  QString Name;  // as stored, folders with their trailing "/"
  qint64 Size = 0;
  bool IsFolder = false;
  bool IsSymlink = false;  // a Unix link entry (made by zip -y and others)
};

// Writes a new archive. Nothing is on disk under the archive's name until Close() has succeeded; a writer let go
// without Close() leaves no file.
class TZipWriter
{
public:
  TZipWriter() = default;
  ~TZipWriter();
  TZipWriter(const TZipWriter &) = delete;
  TZipWriter &operator=(const TZipWriter &) = delete;

  // Fails when the file exists already (an archive is never added to) or cannot be made.
  bool Create(const QString &AArchive);
  // The file is read when the archive is closed. AEntryName uses "/" and is relative.
  bool AddFile(const QString &AEntryName, const QString &AFilePath);
  bool AddFolder(const QString &AEntryName);
  // Adds every file and folder below AFolder (hidden files included, links to files followed, links to folders
  // not), named relative to it, after APrefix (empty, or a folder name ending with "/", which is added too).
  bool AddTree(const QString &AFolder, const QString &APrefix = QString());
  bool Close();
  QString ErrorString() const { return FError; }

private:
  bool Fail(const QString &AWhat);
  zip *FZip = nullptr;
  QString FError;
};

// Reads an archive.
class TZipReader
{
public:
  TZipReader() = default;
  ~TZipReader();
  TZipReader(const TZipReader &) = delete;
  TZipReader &operator=(const TZipReader &) = delete;

  // Fails on a missing file or one that is not a zip archive.
  bool Open(const QString &AArchive);
  const std::vector<TZipEntry> &Entries() const { return FEntries; }
  // The index of the entry of that exact name, or -1.
  int Find(const QString &AEntryName) const;
  // Writes one entry to the file named (replacing it).
  bool ExtractEntry(int AIndex, const QString &ATargetFile);
  // The reason an entry may not be unpacked below a folder (an absolute name, a ".." part, a link, a name that
  // leaves the folder), or "" when it may.
  static QString UnsafeReason(const TZipEntry &AEntry);
  // Unpacks every entry below AFolder. Every name is checked first: one unsafe entry refuses the whole archive and
  // nothing is written.
  bool ExtractAll(const QString &AFolder);
  QString ErrorString() const { return FError; }

private:
  bool Fail(const QString &AWhat);
  zip *FZip = nullptr;
  std::vector<TZipEntry> FEntries;
  QString FError;
};

} // namespace tavrin
