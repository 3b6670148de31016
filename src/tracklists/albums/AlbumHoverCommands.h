#pragma once

// The small buttons drawn over the hot album picture of the album details and album thumbnail lists: which
// commands the user put there (a comma-separated list of command numbers in the settings) and where the
// squares lie.

#include "core/global/Z9DataTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace tavrin {

// The numbers of the setting in order; a part that is no number reads 0. At most four are drawn.
QList<int> ParseHoverCommands(const QString &ASetting);

// The squares of the hover buttons: ACount (at most four) 16 x 16 squares from AFirst, AStep pixels apart.
QList<QRect> HoverCommandSquares(const QPoint &AFirst, int AStep, int ACount);

// The command whose square holds APoint; ahcUndefined when none.
int HoverCommandAt(const QList<int> &ACommands, const QList<QRect> &ASquares, const QPoint &APoint);

// The picture of an album without one: the resource picture fitted into ASize x ASize on the window colour.
QImage EmptyAlbumPicture(int ASize, const QColor &AWindow);

} // namespace tavrin
