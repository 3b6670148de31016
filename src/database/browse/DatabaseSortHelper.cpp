/*
 * Turns up to three stored sort fields into an ORDER BY clause, or into an empty text when none of
 * them has a database field. The album-details mode has a fixed order and is tested before any
 * field is read.
 */
#include "database/browse/DatabaseSortHelper.h"

#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "database/browse/ColumnTranslator.h"

namespace tavrin {

QString TDatabaseSortHelper::GetSortingArgument(TRegTavrin &ASettings)
{
  const TTracklistViewMode mode = TTavrinSession::GetInstance()->TracklistViewMode();
  if (mode == tvmAlbumDetails)
    return GetAlbumDetailsSortingArgument();
  return GetSortingArgument(mode, {ASettings.SortField1(), ASettings.SortField2(), ASettings.SortField3()},
                            {ASettings.AscendingSort1(), ASettings.AscendingSort2(), ASettings.AscendingSort3()});
}

QString TDatabaseSortHelper::GetSortingArgument(TTracklistViewMode AMode, const std::array<QString, 3> &AFields,
                                                const std::array<bool, 3> &AAscending)
{
  if (AMode == tvmAlbumDetails)
    return GetAlbumDetailsSortingArgument();
  const TColumnTranslator translator(ttctDBE);
  QString result;
  QStringList used;
  for (size_t n = 0; n < AFields.size(); ++n) {
    if (AFields[n].isEmpty())
      continue;
    const QString field = translator.GetDatabaseField(AFields[n]);
    // A repeated field adds nothing to the order, and SQL Server refuses it; the first one keeps
    // its direction.
    if (field.isEmpty() || used.contains(field, Qt::CaseInsensitive))
      continue;
    if (!result.isEmpty())
      result += QStringLiteral(", ");
    result += field;
    // n counts skipped fields too: cn_path, an empty field and cn_filename with a false third flag
    // give "tblDetail.Path, tblDetail.filename DESC".
    if (!AAscending[n])
      result += QStringLiteral(" DESC");
    used << field;
  }
  return result.isEmpty() ? result : QStringLiteral(" ORDER BY ") + result;
}

QString TDatabaseSortHelper::GetAlbumDetailsSortingArgument()
{
  return QStringLiteral(" ORDER BY tblDetail.Album_ID, tblDetail.Album, tblDetail.current_cd, tblDetail.current_track");
}

} // namespace tavrin
