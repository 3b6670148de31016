#pragma once

// The album browser's template files (kind "#tavrin_albumbrowser"): how the browser sorts and groups its albums
// and which fields it prints under each cover, and the list of such files in the template folder.
//
//   TAlbumBrowserTemplate t;
//   t.LoadTemplate(file, false);       // a missing, foreign, damaged or unparsable file gives the defaults
//   TAlbumBrowserTemplateSQL::GetOrderByClause(t.GetData(), engine);
//   TAlbumBrowserTemplate::SaveTemplate(file, "My order", record);

#include "database/browse/BrowseTemplateSQL.h"

#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

inline constexpr const char *kAlbumBrowserTemplateId = "#tavrin_albumbrowser";

class TAlbumBrowserTemplate : public TAlbumBrowserTemplateSQL
{
public:
  // Fills the record from the file. Unless ASkipConvert, with the session's sort-order flag the album and artist
  // name fields become their sort-order fields.
  void LoadTemplate(const QString &AFilename, bool ASkipConvert);
  // Writes the record with the description (the file replaced as a whole); false when it cannot be written.
  static bool SaveTemplate(const QString &AFilename, const QString &ADescription,
                           const TAlbumBrowserTemplateRecord &AData);
  TAlbumBrowserTemplateRecord GetData() const { return FTemplate; }
  QString Description() const { return FDescription; }
  QString ActiveFilename() const { return FActiveFilename; }

private:
  TAlbumBrowserTemplateRecord FTemplate = TAlbumBrowserTemplateRecord::Defaults();
  QString FDescription;
  QString FActiveFilename;
};

struct TAlbumBrowserTemplateItem
{
  QString Description;
  QString Filename;
};

// The album browser templates of the template folder, read once and again on ReadTemplates.
class TAlbumBrowserTemplateManager
{
public:
  static TAlbumBrowserTemplateManager &GetInstance();
  // Rescans AFolder (default: the program's album browser template folder).
  void ReadTemplates(const QString &AFolder = QString());
  int TemplateCount() const { return int(FItems.size()); }
  const TAlbumBrowserTemplateItem &GetTemplate(int AIndex) const { return FItems.at(size_t(AIndex)); }

private:
  TAlbumBrowserTemplateManager() = default;
  std::vector<TAlbumBrowserTemplateItem> FItems;
  bool FRead = false;
};

// The album name and album artist fields of a template's sort, turned into their sort-order fields (any case);
// other fields are left as they are. Album browser and cover flow templates both sort this way.
void AlbumFieldToSortOrder(QString &AField);

} // namespace tavrin
