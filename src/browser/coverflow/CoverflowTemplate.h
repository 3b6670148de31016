#pragma once

// The cover-flow view's template files (kind "#tavrin_coverflow"): the order of the view's albums and whether a
// caption reads artist or album first.
//
//   TCoverflowTemplate t;
//   t.LoadTemplate(file, false);       // a missing, foreign, damaged or unparsable file gives the defaults
//   TCoverflowTemplateSQL::GetOrderByClause(t.GetData());
//   TCoverflowTemplate::SaveTemplate(file, "My order", record);

#include "database/browse/BrowseTemplateSQL.h"

#include <QString>

namespace tavrin {

inline constexpr const char *kCoverflowTemplateId = "#tavrin_coverflow";

class TCoverflowTemplate : public TCoverflowTemplateSQL
{
public:
  // Fills the record from the file. Unless ASkipConvert, with the session's sort-order flag the album and artist
  // name fields become their sort-order fields.
  void LoadTemplate(const QString &AFilename, bool ASkipConvert);
  // Writes the record with the description (the file replaced as a whole); false when it cannot be written.
  static bool SaveTemplate(const QString &AFilename, const QString &ADescription,
                           const TCoverflowTemplateRecord &AData);
  TCoverflowTemplateRecord GetData() const { return FTemplate; }
  QString Description() const { return FDescription; }
  QString ActiveFilename() const { return FActiveFilename; }

private:
  TCoverflowTemplateRecord FTemplate = TCoverflowTemplateRecord::Defaults();
  QString FDescription;
  QString FActiveFilename;
};

} // namespace tavrin
