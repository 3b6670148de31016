#pragma once

// What the music explorer's tests share: the child of a node by its caption.

#include <QAbstractItemModel>
#include <QString>

namespace tavrin::test {

inline QModelIndex ChildByCaption(const QAbstractItemModel &AModel, const QModelIndex &AParent, const QString &ACaption)
{
  for (int row = 0; row < AModel.rowCount(AParent); ++row)
    if (AModel.index(row, 0, AParent).data().toString() == ACaption)
      return AModel.index(row, 0, AParent);
  return QModelIndex();
}

} // namespace tavrin::test
