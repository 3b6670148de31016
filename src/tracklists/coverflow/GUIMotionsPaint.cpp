// The cover flow's frame: the pictures of the rendering window (the selected one last, nearer neighbours over
// farther ones), the caption and the scroll bar.

#include "tracklists/coverflow/GUIMotions.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace tavrin {

namespace {

// The affine map taking the triangle AFrom onto ATo.
QTransform CoverTriangleMap(const QPointF (&AFrom)[3], const QPointF (&ATo)[3])
{
  const double s00 = AFrom[1].x() - AFrom[0].x(), s01 = AFrom[2].x() - AFrom[0].x();
  const double s10 = AFrom[1].y() - AFrom[0].y(), s11 = AFrom[2].y() - AFrom[0].y();
  const double d00 = ATo[1].x() - ATo[0].x(), d01 = ATo[2].x() - ATo[0].x();
  const double d10 = ATo[1].y() - ATo[0].y(), d11 = ATo[2].y() - ATo[0].y();
  const double det = s00 * s11 - s01 * s10;
  if (std::abs(det) < 1e-12)
    return QTransform();
  // A = D * S^-1
  const double i00 = s11 / det, i01 = -s01 / det, i10 = -s10 / det, i11 = s00 / det;
  const double a00 = d00 * i00 + d01 * i10, a01 = d00 * i01 + d01 * i11;
  const double a10 = d10 * i00 + d11 * i10, a11 = d10 * i01 + d11 * i11;
  const double tx = ATo[0].x() - (a00 * AFrom[0].x() + a01 * AFrom[0].y());
  const double ty = ATo[0].y() - (a10 * AFrom[0].x() + a11 * AFrom[0].y());
  return QTransform(a00, a10, a01, a11, tx, ty);
}

// One triangle of a strip: the image's corners AUV (in pixels) drawn onto the points AXY, as a polygon filled
// with the image under the affine map (a textured fill: no clipping needed).
void DrawCoverTriangle(QPainter &APainter, const QImage &AImage, const QPointF (&AUV)[3], const QPointF (&AXY)[3])
{
  QBrush brush(AImage);
  brush.setTransform(CoverTriangleMap(AUV, AXY));
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(brush);
  APainter.drawPolygon(QPolygonF({AXY[0], AXY[1], AXY[2]}));
}

// A strip of two triangles (vertices a, b, c and c, b, d) over a whole image.
void DrawCoverStrip(QPainter &APainter, const QImage &AImage, const QPointF &AA, const QPointF &AB,
                    const QPointF &AC, const QPointF &AD)
{
  const double w = AImage.width(), h = AImage.height();
  DrawCoverTriangle(APainter, AImage, {QPointF(0, 0), QPointF(w, 0), QPointF(0, h)}, {AA, AB, AC});
  DrawCoverTriangle(APainter, AImage, {QPointF(0, h), QPointF(w, 0), QPointF(w, h)}, {AC, AB, AD});
}

// A shape within a pixel of the cached one is drawn from the cache: the skew settles geometrically and would
// otherwise have its face made again on every frame of its long tail.
bool SameShape(const std::array<TGUIMotionsVertex, 8> &AA, const std::array<TGUIMotionsVertex, 8> &AB)
{
  for (size_t i = 0; i < AA.size(); ++i)
    if (std::abs(AA[i].X - AB[i].X) > 1.0f || std::abs(AA[i].Y - AB[i].Y) > 1.0f)
      return false;
  return true;
}

} // namespace

void TGUIMotions::RenderImage(QPainter &APainter, TGUIMotionsImage &AImage)
{
  TakeLoaded(AImage);
  const bool own = !AImage.FFace.isNull();
  const QImage &face = own ? AImage.FFace : FDefaultFace;
  const QImage &reflection = own ? AImage.FReflection : FDefaultReflection;
  if (face.isNull() || !AImage.FVerticesFilled)
    return;
  // The slanted face (with its reflection) in the picture's own space, made again when the shape changed.
  // While the pictures move, a face is made without smoothing (it lives a frame or two); once they rest, the
  // faces made so are made again smoothly.
  const bool moving = Animating();
  if (AImage.FSlanted.isNull() || !SameShape(AImage.FSlantedFor, AImage.FVertices) ||
      (!moving && !AImage.FSlantedSmooth)) {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const TGUIMotionsVertex &v : AImage.FVertices) {
      minX = std::min(minX, v.X);
      minY = std::min(minY, v.Y);
      maxX = std::max(maxX, v.X);
      maxY = std::max(maxY, v.Y);
    }
    const QSize size(int(std::ceil(maxX - minX)), int(std::ceil(maxY - minY)));
    if (size.isEmpty())
      return;
    QImage slanted(size, QImage::Format_ARGB32_Premultiplied);
    slanted.fill(Qt::transparent);
    {
      QPainter p(&slanted);
      p.setRenderHint(QPainter::SmoothPixmapTransform, !moving);
      p.translate(-minX, -minY);
      const auto at = [&](int AIndex) { return QPointF(AImage.FVertices[size_t(AIndex)].X, AImage.FVertices[size_t(AIndex)].Y); };
      DrawCoverStrip(p, face, at(0), at(1), at(2), at(3));
      if (FMirror && !reflection.isNull())
        DrawCoverStrip(p, reflection, at(4), at(5), at(6), at(7));
    }
    AImage.FSlanted = std::move(slanted);
    AImage.FSlantedOffset = QPointF(minX, minY);
    AImage.FSlantedFor = AImage.FVertices;
    AImage.FSlantedSmooth = !moving;
  }
  // Scaled about the picture's centre, then placed: a plain scaled draw of the cached face.
  QTransform world;
  double left = AImage.FX + AImage.FCentreX * (1 - AImage.FScaleX);
  double top = AImage.FY + AImage.FCentreY * (1 - AImage.FScaleY);
  const bool unscaled = std::abs(AImage.FScaleX - 1) < 1e-3 && std::abs(AImage.FScaleY - 1) < 1e-3;
  if (unscaled) {
    // Whole pixels: an unscaled picture is copied, not resampled.
    left = std::round(left + AImage.FSlantedOffset.x()) - AImage.FSlantedOffset.x();
    top = std::round(top + AImage.FSlantedOffset.y()) - AImage.FSlantedOffset.y();
  }
  world.translate(left, top);
  if (!unscaled)
    world.scale(AImage.FScaleX, AImage.FScaleY);
  APainter.save();
  APainter.setTransform(world);
  APainter.drawImage(AImage.FSlantedOffset, AImage.FSlanted);
  APainter.restore();
}

void TGUIMotions::UpdateRects()
{
  for (const auto &p : FImages) {
    TGUIMotionsImage &image = *p;
    const int h = DisplayHeight(image);
    image.FRect = QRect(int(std::lround(image.FX + image.FCentreX * (1 - image.FScaleX))),
                        int(std::lround(image.FY + image.FCentreY * (1 - image.FScaleY))),
                        int(std::lround(image.FScaleX * FPictureWidth)), int(std::lround(image.FScaleY * h)));
  }
}

void TGUIMotions::DrawCaption(QPainter &APainter)
{
  if (FCaptionMode == cmNone || FDisableDrawCaption || Count() == 0)
    return;
  const TGUIMotionsImage &image = *FImages[size_t(GetCurrentSelectedImage())];
  if (image.Caption.isEmpty())
    return;
  const QString text = FCaptionMode == cmFileName ? image.Caption : image.FullCaption;
  APainter.setFont(FCaptionFont);
  const QRect measured = APainter.fontMetrics().boundingRect(QRect(0, 0, width(), height()), 0, text);
  const int tw = measured.width(), th = measured.height();
  const bool barHere = BarShown() && FScrollBar.Position == FCaptionPosition;
  const int o = barHere ? FScrollBar.Height + 2 : 0;
  QPoint at;
  switch (FCaptionPosition) {
  case spTopLeft: at = QPoint(0, o); break;
  case spTopRight: at = QPoint(width() - tw, o); break;
  case spBottomLeft: at = QPoint(0, height() - th - o); break;
  case spBottomRight: at = QPoint(width() - tw, height() - th - o); break;
  case spTopCenter: at = QPoint((width() - tw) / 2, o); break;
  case spBottomCenter: at = QPoint((width() - tw) / 2, height() - th - o - 5); break;
  case spCustom: at = QPoint(FCaptionLeft, FCaptionTop); break;
  }
  APainter.setPen(FCaptionColor);
  APainter.drawText(QRect(at, QSize(tw, th)), 0, text);
}

void TGUIMotions::DrawScrollBar(QPainter &APainter)
{
  if (!BarShown())
    return;
  const TGUIMotionsScrollBar &b = FScrollBar;
  const double bw = b.Width, bh = b.Height, v = bw * 10.0 / 100.0, r = bw - v, t = b.TrackerHeight;
  const auto colour = [](QColor AColour, int AAlpha) {
    AColour.setAlpha(AAlpha);
    return AColour;
  };
  APainter.save();
  APainter.translate(ScrollBarOrigin());
  APainter.setPen(Qt::NoPen);
  APainter.fillRect(QRectF(0, 0, v, bh), colour(b.Color, b.ColorAlpha));
  APainter.fillRect(QRectF(v, 0, r - v, bh), colour(b.Color, b.ColorAlpha));
  APainter.fillRect(QRectF(r, 0, v, bh), colour(b.Color, b.ColorAlpha));
  QLinearGradient gloss(0, 0, 0, bh / 2);
  gloss.setColorAt(0, colour(b.OverLayColor, b.OverLayAlphaTop));
  gloss.setColorAt(1, colour(b.OverLayColor, b.OverLayAlphaBottom));
  APainter.fillRect(QRectF(0, 0, r + v, bh / 2), gloss);
  APainter.fillRect(QRectF(v / 2, bh / 2 - t / 2, r, t), colour(b.TrackerColor, b.TrackerAlpha));
  APainter.fillRect(QRectF(FSliderX, bh / 2 - b.SlideHeight / 2.0, b.SlideWidth, b.SlideHeight),
                    colour(b.SlideColor, b.SlideAlpha));
  APainter.setBrush(b.ArrowColor);
  APainter.drawPolygon(QPolygonF({QPointF(v / 4, bh / 2), QPointF(v / 2, bh / 4), QPointF(v / 2, 3 * bh / 4)}));
  APainter.drawPolygon(
      QPolygonF({QPointF(3 * v / 4 + r, bh / 2), QPointF(v / 2 + r, bh / 4), QPointF(v / 2 + r, 3 * bh / 4)}));
  APainter.restore();
}

void TGUIMotions::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), FBackColor);
  if (Count() == 0 || !FSceneReady)
    return;
  const int s = GetCurrentSelectedImage();
  TGUIMotionsImage &selected = *FImages[size_t(s)];
  // The zoom and selected events come for every selected index, the first included.
  if (FMouseRenderingDisabled && selected.FZoomed == zZoomedIn && OnImageZoomed)
    OnImageZoomed(s, selected.FRect);
  if (FRenderingDisabled && FMouseRenderingDisabled && FAlternateRenderingDisabled && selected.FZoomed != zZoomedIn &&
      OnImageSelected)
    OnImageSelected(s, selected.FRect);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int first = FirstVisibleImage();
  const int end = GetRenderingCount();
  for (int i = first; i < std::min(s, end); ++i)
    RenderImage(painter, *FImages[size_t(i)]);
  for (int i = end - 1; i >= s && i >= first; --i)
    RenderImage(painter, *FImages[size_t(i)]);
  DrawCaption(painter);
  DrawScrollBar(painter);
  UpdateRects();
}

} // namespace tavrin
