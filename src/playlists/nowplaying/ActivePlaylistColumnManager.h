#pragma once

// The columns of the play-queue list, kept in apcolumns.xml in the user's data folder: read, completed with the
// default set, written back. The view builds its header from the list and hands the header's columns back in the
// order the user sees them when it saves.

#include <QString>

#include <cstdint>
#include <vector>

namespace tavrin {

struct TAPColumn
{
  QString Name; // the caption in the program's native language
  int32_t id = -1;
  int32_t width = 0;
  bool visible = false;
};

class TActivePlaylistColumnManager
{
public:
  // The id of the running-number column "#", which is never written to the file.
  static constexpr int32_t NumberColumnID = 99;

  // Clears the list, reads the file (a file that cannot be read or parsed gives nothing) and completes the list
  // with the default columns that are missing.
  void LoadFromFile(const QString &AFilename);
  // Writes the list as it stands.
  void SaveToFile(const QString &AFilename) const;
  // With AExistCheck nothing happens when a column of that id is in the list.
  void AddColumn(const QString &AName, int32_t AWidth, bool AExistCheck, bool AVisible, int32_t AID);
  // Adds the default set; with an empty file name only the columns whose id is missing, otherwise all of them,
  // after which the list is written to the file.
  void CreateDefaultColumns(const QString &AFilename);

  const std::vector<TAPColumn> &Columns() const { return FColumnList; }
  int Count() const { return int(FColumnList.size()); }
  void Clear() { FColumnList.clear(); }

  // The number of a column's caption in the "AFEDBEColumns" texts, -1 for an id without one.
  static int CaptionNumber(int32_t AID);
  // The caption of an id in the native language (empty without one) and in the active language.
  static QString NativeCaption(int32_t AID);
  static QString TranslatedCaption(int32_t AID);
  // The file in the user's data folder.
  static QString DefaultFilename();

private:
  bool HasColumn(int32_t AID) const;
  std::vector<TAPColumn> FColumnList;
};

} // namespace tavrin
