#pragma once

// The cells of the database track lists: each column's text from the column catalogue over the cached track.

#include "database/cache/TrackDataCache.h"
#include "database/cache/TrackNodeModel.h"
#include "tracklists/columns/CellText.h"
#include "tracklists/columns/ColumnCatalogue.h"

#include <QHash>

namespace tavrin {

// A cell's text from the column catalogue over the cached track; the options are taken once per list fill.
class TDBLCatalogueCells : public TTrackCellSource
{
public:
  void Refresh() { FOptions = TCellTextOptions::FromSession(); }

  QVariant CellData(const TTrackNodeRecord &ARecord, const QString &AColumnId, int ARole) const override
  {
    const TColumnInfo &column = InfoOf(AColumnId);
    if (ARole == Qt::TextAlignmentRole)
      return column.RightAligned() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (ARole != Qt::DisplayRole)
      return QVariant();
    if (ARecord.Kind == tnkGroup)
      return ARecord.Caption;
    const TTrackPtr track = TDataCacheManager::GetInstance().GetItemByKey(ARecord.ID);
    if (!track)
      return QVariant();
    TCellRowFlags flags;
    flags.PartOfMix = ARecord.Kind == tnkSubtrack;
    flags.InternetStream = TCellText::IsInternetStream(*track);
    return TCellText::GetCellText(column, *track, flags, FOptions);
  }

private:
  // Each column's catalogue row, found once.
  const TColumnInfo &InfoOf(const QString &AColumnId) const
  {
    auto it = FInfos.constFind(AColumnId);
    if (it == FInfos.constEnd())
      it = FInfos.insert(AColumnId, &ColumnByKey(AColumnId));
    return **it;
  }
  TCellTextOptions FOptions = TCellTextOptions::FromSession();
  mutable QHash<QString, const TColumnInfo *> FInfos;
};

} // namespace tavrin
