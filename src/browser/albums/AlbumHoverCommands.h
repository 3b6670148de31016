#pragma once

// What the album details and album thumbnail lists share: the small buttons drawn over the hot album picture
// (which commands the user put there, a comma-separated list of command numbers in the settings, and where the
// squares lie), the picture of an album without one, pictures dropped on an album, and the albums' facts read on a
// worker.

#include "core/global/Z9DataTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QMimeData;
class QObject;

namespace tavrin {

class TAlbumViewDataModule;
class TConnectionLease;
class TIntegerList;

// The numbers of the setting in order; a part that is no number reads 0. At most four are drawn.
QList<int> ParseHoverCommands(const QString &ASetting);

// The squares of the hover buttons: ACount (at most four) 16 x 16 squares from AFirst, AStep pixels apart.
QList<QRect> HoverCommandSquares(const QPoint &AFirst, int AStep, int ACount);

// The command whose square holds APoint; ahcUndefined when none.
int HoverCommandAt(const QList<int> &ACommands, const QList<QRect> &ASquares, const QPoint &APoint);

// Whether a drop may be a picture for an album (files or picture data, not albums dragged from the album browser).
bool AcceptsAlbumPictureDrop(const QMimeData &AData);

// Reads the facts of AAlbumIDs into the album cache on a worker through AConnection (called there), then calls
// ADone on the main thread if AContext still lives; a failed read is logged under ALogName.
void CacheAlbumFactsOnWorker(const TIntegerList &AAlbumIDs, std::function<TConnectionLease()> AConnection,
                             QObject *AContext, const QString &ALogName, std::function<void()> ADone);

// The picture of an album without one: the resource picture fitted into ASize x ASize on the window colour.
QImage EmptyAlbumPicture(int ASize, const QColor &AWindow);

} // namespace tavrin
