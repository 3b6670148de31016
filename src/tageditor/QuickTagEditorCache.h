#pragma once

// The files the quick edit panel saved whose albums are re-derived later, in one go.

#include <QMutex>
#include <QStringList>

namespace tavrin {

class TAdoConnection;
class TAlbumDetailUpdateDataModule;

class TQuickTagEditorCache
{
public:
  static TQuickTagEditorCache &GetInstance();

  // Each file once (names compared byte for byte).
  void AddToCache(const QString &AFileName);
  bool PendingChanges() const;
  QStringList Files() const;
  // Repairs the MySQL NULL values, re-derives the albums of the collected files on AConnection and empties the
  // list. Answers whether the views were asked to refresh. The files stay collected when the re-derivation fails.
  bool UpdatePendingAlbums(TAlbumDetailUpdateDataModule &AModule, TAdoConnection &AConnection);

private:
  mutable QMutex FLock;
  QStringList FCacheFileList;
};

} // namespace tavrin
