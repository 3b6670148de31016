#pragma once

// The ORDER BY clause of the database track list, from the three stored sort fields (column ids). Ids go
// through the database-list column set, so only its fixed fields reach SQL; ids without a field are sorted
// in memory by the track list.
//
//   TDatabaseSortHelper::GetSortingArgument(*Glo()->Reg())  -> " ORDER BY tblDetail.Path, tblDetail.filename"

#include "core/global/Z9DataTypes.h"

#include <QString>

#include <array>

namespace tavrin {

class TRegTavrin;

class TDatabaseSortHelper
{
public:
  // From the settings SortField1-3 and AscendingSort1-3 and the session's track-list view mode.
  static QString GetSortingArgument(TRegTavrin &ASettings);
  // The same from given values: the album-details mode ignores the fields.
  static QString GetSortingArgument(TTracklistViewMode AMode, const std::array<QString, 3> &AFields,
                                    const std::array<bool, 3> &AAscending);
  static QString GetAlbumDetailsSortingArgument();
};

} // namespace tavrin
