#pragma once

// The cells of a database track list: the text of each column from the column catalogue over the track cache.

#include "database/cache/TrackDataCache.h"
#include "database/cache/TrackNodeModel.h"
#include "viewkit/columns/CellText.h"
#include "viewkit/columns/ColumnCatalogue.h"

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
