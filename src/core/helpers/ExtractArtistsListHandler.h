#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

// One rule of the artist split: a word as it may appear in an artist text and the command written for it.
struct TExtractArtistItem
{
  QString Original;
  QString Replacement;
};

// The rules of the artist split ("ExtractArtists.xml" in the user's data folder): joining words with their
// normalised form, and whole artist names that are never split. Loaded once at start-up, replaced by the
// settings dialog; read by every split afterwards (main thread only, no lock).
class TExtractArtistsListHandler
{
public:
  static TExtractArtistsListHandler &GetInstance();

  int Count() const { return int(FList.size()); }
  int ExcludeCount() const { return int(FExcludeList.size()); }
  static QString BaseFilename();

  void AddEntry(const QString &AOriginal, const QString &AReplacement);
  void AddExcludeCommand(const QString &ACommand);
  void Clear();
  const TExtractArtistItem &GetItem(int AIndex) const { return FList.at(size_t(AIndex)); }
  const QString &GetExcludeCommand(int AIndex) const { return FExcludeList.at(AIndex); }

  bool IsCommand(const QString &AString) const;
  QString GetProperCommandString(const QString &AString) const;
  bool IsExcluded(const QString &AString) const;
  bool EntryExists(const QString &AOriginal, const QString &AReplacement) const;

  void AddDefaultEntries();
  void AddMissingEntries();
  // Reads the rules; a missing file is created with the defaults, a file that cannot be read (or is of
  // another kind) is renamed aside before the defaults replace it. The file is written back on every load.
  void LoadFromFile(const QString &AFilename);
  // Raises EFileError when the file cannot be written; the rules in memory stay.
  void SaveToFile(const QString &AFilename) const;

private:
  std::vector<TExtractArtistItem> FList;
  QStringList FExcludeList;
};

} // namespace tavrin
