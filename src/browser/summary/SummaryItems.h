#pragma once

// The album or artist record a view hands on with qeAlbumSelected or qeArtistSelected, for the summary page (and
// whoever else listens) to read while the event is cast: a copy of the view's record, so that a listener never
// holds a view's list item.
//
//   TArtistItemObject carried(*item);
//   BrowserEventManager().CastNotification(qeArtistSelected, -1, &carried);
//   ... in a listener: if (auto *a = qobject_cast<TArtistItemObject *>(AObject)) a->Item.ArtistName

#include "browser/albums/DBAlbumItem.h"
#include "browser/artists/ArtistDBItem.h"
#include "browser/summary/SummarySources.h"

#include <QObject>

#include <memory>

namespace tavrin {

class TAlbumItemObject : public QObject
{
  Q_OBJECT

public:
  explicit TAlbumItemObject(const TDBAlbumItem &AItem, QObject *AParent = nullptr) : QObject(AParent), Item(AItem) {}
  // The album's record read from the program's library (for views that hold no album list of their own, such as
  // the music-information pages); nothing when the album is not there.
  static std::unique_ptr<QObject> ForAlbum(int AAlbumID);
  const TDBAlbumItem Item;
};

class TArtistItemObject : public QObject
{
  Q_OBJECT

public:
  explicit TArtistItemObject(const TArtistDBItem &AItem, QObject *AParent = nullptr) : QObject(AParent), Item(AItem) {}
  const TArtistDBItem Item;
};

// The summary's answers the program's library gives: the album and artist pages of the item an event carries, read
// on the main thread's connection. The rest stays as the neutral sources answer.
class TLibrarySummarySources : public TSummarySources
{
public:
  std::optional<QString> AlbumXML(QObject *AItem, const QString &APicturePrefix) override;
  std::optional<QString> ArtistXML(QObject *AItem, const QString &APicturePrefix) override;
};

} // namespace tavrin
