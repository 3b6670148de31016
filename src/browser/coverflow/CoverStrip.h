#pragma once

// One strip of a cover-flow picture: two triangles (corners a, b, c and c, b, d) over a whole picture, each
// drawn with the affine map that takes its texture corners onto its vertices. Two ways to draw it: through
// QPainter (a textured polygon per triangle, any shape), and straight into an image when the strip's left and
// right edges are upright (the cover flow's shapes: only the vertices' heights move), column by column, which
// is several times quicker and is what the cached slanted faces are made with.

#include <QImage>
#include <QPointF>

class QPainter;

namespace tavrin {

// Draws the strip with the painter's state (transform, clip, smoothing hint).
void PaintCoverStrip(QPainter &APainter, const QImage &ATexture, const QPointF &AA, const QPointF &AB,
                     const QPointF &AC, const QPointF &AD);

// Draws the strip over ATarget (Format_ARGB32_Premultiplied; points in its pixels) from a texture in a 32-bit
// format (RGB32, ARGB32 premultiplied), nearest pixel or bilinear (ASmooth), source over. A pixel belongs to the
// strip when its centre lies inside it. Answers false, drawing nothing, when the edges are not upright or the
// formats are others: the caller then paints it.
bool RasterCoverStrip(QImage &ATarget, const QImage &ATexture, const QPointF &AA, const QPointF &AB,
                      const QPointF &AC, const QPointF &AD, bool ASmooth);

} // namespace tavrin
