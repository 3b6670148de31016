#pragma once

// The artist browser's grouping template "artistbrowser-grp.xml" in the user's data folder (kind
// "#tavrin_artistbrowser"): by which field the artists are grouped and by which field each artist's albums are
// sub-grouped.
//
//   TArtistBrowserTemplate t;
//   t.LoadTemplate(TArtistBrowserTemplate::GetFilename(), false);  // missing or foreign file: the defaults
//   t.GetBaseField(engine)                                           -> "tblCountries.CountryName"
//   TArtistBrowserTemplate::SaveTemplate(file, "Default Template", record);

#include "database/browse/BrowseTemplateSQL.h"

#include <QString>

namespace tavrin {

inline constexpr const char *kArtistBrowserTemplateId = "#tavrin_artistbrowser";

class TArtistBrowserTemplate : public TArtistBrowserTemplateSQL
{
public:
  // The template file of the user.
  static QString GetFilename();
  // Fills the record from the file: a missing file, one of another kind or one without its two grouping
  // elements gives the defaults; a file that cannot be parsed leaves the record as it was. ASkipConvert is not used.
  void LoadTemplate(const QString &AFilename, bool ASkipConvert = false);
  // Writes the record with the description (the file replaced as a whole, plain ASCII); false when it cannot
  // be written.
  static bool SaveTemplate(const QString &AFilename, const QString &ADescription,
                           const TArtistBrowserTemplateRecord &AData);
  QString Description() const { return FDescription; }
  QString ActiveFilename() const { return FActiveFilename; }

private:
  QString FDescription;
  QString FActiveFilename;
};

} // namespace tavrin
