#pragma once

// The rows of the play-queue view: a mirror of the queue. Row k shows queue entry k as the rows were last built
// (the rows are built anew after every change of the queue); while rows are dragged they stand in another order
// and each row keeps showing its entry. A row's entry is found by its queue position, its key (IndexID) read from
// the entry when asked, so that building the rows reads no entry. The model never owns entries: every change goes
// to the queue, after which the rows are rebuilt.

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tavrin {

class TNowPlayingList;
class TPLSEntryItem;

class TNowPlayingModel : public QAbstractTableModel
{
public:
  // The column ids of the header beside "#" (the running number).
  enum TNowPlayingColumn : int32_t { npcArtist = 0, npcTitle = 1, npcRating = 2, npcLength = 3, npcBPM = 4,
                                     npcAlbum = 5, npcGenre = 6, npcFilename = 7, npcRelYear = 8, npcRecYear = 9,
                                     npcPopularity = 10, npcMood = 11, npcSituation = 12, npcNumber = 99 };
  // What the painter reads of a row beside its text.
  enum TNowPlayingRole : int { RatingRole = Qt::UserRole, PopularityRole, ActiveRole, ExistsRole };
  // The drag format of rows moved inside the list; beside it a drag carries the rows' entries as tracks
  // (ui/dragdrop/TrackMimeData.h, from kPlayQueueDragSource).
  static constexpr const char *RowsMimeType = "application/x-tavrin-queue-rows";

  explicit TNowPlayingModel(TNowPlayingList &AQueue, QObject *AParent = nullptr);

  // Section 0 is always "#"; the others are the given columns (id and caption) in order.
  void SetColumns(const std::vector<int32_t> &AIDs, const QStringList &ACaptions);
  int32_t ColumnID(int ASection) const;
  const std::vector<int32_t> &ColumnIDs() const { return FIDs; }

  // Builds the rows anew from the queue.
  void RebuildRows();
  // The key of a row's entry (empty outside the rows).
  QString RowIndexID(int ARow) const;
  // The first row built with that key, -1 without one.
  int RowOfIndexID(const QString &AIndexID) const;
  // Puts the rows in a new order (the old row numbers in their new order) without touching the queue: the rows
  // moved while dragging, each still showing its entry; selections follow their rows.
  void ReorderRows(const QList<int> &AOrder);
  // The queue position a row shows (-1 outside the rows).
  int RowPosition(int ARow) const
  {
    if (ARow < 0 || ARow >= FRowCount)
      return -1;
    return FPositions.empty() ? ARow : FPositions[size_t(ARow)];
  }

  // The text of an entry in a column (the popularity names given by the view).
  static QString CellText(const TPLSEntryItem &AEntry, int32_t AID, int ARow, const QStringList &APopularityNames);
  void SetPopularityNames(const QStringList &ANames) { FPopularityNames = ANames; }

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QModelIndexList &AIndexes) const override;

private:
  TNowPlayingList &FQueue;
  std::vector<int32_t> FIDs;
  QStringList FCaptions, FPopularityNames;
  int FRowCount = 0;
  std::vector<int> FPositions; // the queue position of each row once rows were moved; empty: row k shows entry k
};

} // namespace tavrin
