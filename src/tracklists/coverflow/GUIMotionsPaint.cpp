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

// The largest upright rectangle inside the strip of vertices AFirst..AFirst+3 (top left, top right, bottom
// left, bottom right), mapped to the device and AInset pixels inside; empty when there is none.
QRect InnerRect(const QTransform &AWorld, const std::array<TGUIMotionsVertex, 8> &AShape, int AFirst, int AInset)
{
  const auto v = [&](int AIndex) { return AShape[size_t(AFirst + AIndex)]; };
  const double l = std::max(v(0).X, v(2).X), r = std::min(v(1).X, v(3).X);
  const double t = std::max(v(0).Y, v(1).Y), b = std::min(v(2).Y, v(3).Y);
  if (r <= l || b <= t)
    return QRect();
  const QRectF inner = AWorld.mapRect(QRectF(l, t, r - l, b - t));
  return QRect(QPoint(int(std::ceil(inner.left())) + AInset, int(std::ceil(inner.top())) + AInset),
               QPoint(int(std::floor(inner.right())) - 1 - AInset, int(std::floor(inner.bottom())) - 1 - AInset));
}

} // namespace

bool TGUIMotions::PlanImage(TGUIMotionsImage &AImage, bool AMoving, TDrawPlan &APlan)
{
  TakeLoaded(AImage);
  const bool own = !AImage.FFace.isNull();
  const QImage &face = own ? AImage.FFace : FDefaultFace;
  const QImage &reflection = own ? AImage.FReflection : FDefaultReflection;
  if (face.isNull() || !AImage.FVerticesFilled)
    return false;
  // The slanted face (with its reflection) is kept in the picture's own space while its shape holds. A shape
  // that changed since the previous frame is drawn straight from its strips: a face made for it would live
  // for one frame. While the pictures move, a face is made without smoothing; once they rest, the faces made
  // so are made again smoothly.
  const bool changing = !SameShape(AImage.FDrawnFor, AImage.FVertices);
  AImage.FDrawnFor = AImage.FVertices;
  const bool cached = !AImage.FSlanted.isNull() && SameShape(AImage.FSlantedFor, AImage.FVertices) &&
                      (AMoving || AImage.FSlantedSmooth);
  APlan.Straight = !cached && AMoving && changing;
  const std::array<TGUIMotionsVertex, 8> &shape = cached ? AImage.FSlantedFor : AImage.FVertices;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const TGUIMotionsVertex &v : shape) {
    minX = std::min(minX, v.X);
    minY = std::min(minY, v.Y);
    maxX = std::max(maxX, v.X);
    maxY = std::max(maxY, v.Y);
  }
  const QSize size(int(std::ceil(maxX - minX)), int(std::ceil(maxY - minY)));
  if (size.isEmpty())
    return false;
  if (!cached && !APlan.Straight) {
    QImage slanted(size, QImage::Format_ARGB32_Premultiplied);
    slanted.fill(Qt::transparent);
    {
      QPainter p(&slanted);
      p.setRenderHint(QPainter::SmoothPixmapTransform, !AMoving);
      p.translate(-minX, -minY);
      const auto at = [&](int AIndex) { return QPointF(shape[size_t(AIndex)].X, shape[size_t(AIndex)].Y); };
      DrawCoverStrip(p, face, at(0), at(1), at(2), at(3));
      if (FMirror && !reflection.isNull())
        DrawCoverStrip(p, reflection, at(4), at(5), at(6), at(7));
    }
    AImage.FSlanted = std::move(slanted);
    AImage.FSlantedOffset = QPointF(minX, minY);
    AImage.FSlantedFor = AImage.FVertices;
    AImage.FSlantedSmooth = !AMoving;
  }
  // Scaled about the picture's centre, then placed. An unscaled picture lands on whole pixels: it is copied,
  // not resampled.
  double left = AImage.FX + AImage.FCentreX * (1 - AImage.FScaleX);
  double top = AImage.FY + AImage.FCentreY * (1 - AImage.FScaleY);
  APlan.Unscaled = std::abs(AImage.FScaleX - 1) < 1e-3 && std::abs(AImage.FScaleY - 1) < 1e-3;
  if (APlan.Unscaled) {
    left = std::round(left + minX) - minX;
    top = std::round(top + minY) - minY;
  }
  APlan.World = QTransform();
  APlan.World.translate(left, top);
  if (!APlan.Unscaled)
    APlan.World.scale(AImage.FScaleX, AImage.FScaleY);
  APlan.Image = &AImage;
  APlan.Bounds = APlan.World.mapRect(QRectF(minX, minY, size.width(), size.height())).toAlignedRect();
  // The largest upright rectangles of an opaque face and reflection, a pixel or two inside (smoothing softens
  // the edges).
  const int inset = APlan.Unscaled ? 1 : 2;
  APlan.Opaque = face.hasAlphaChannel() ? QRect() : InnerRect(APlan.World, shape, 0, inset);
  APlan.Mirror = !FMirror || reflection.isNull() || reflection.hasAlphaChannel()
                     ? QRect()
                     : InnerRect(APlan.World, shape, 4, inset);
  return true;
}

void TGUIMotions::DrawPlanned(QPainter &APainter, const TDrawPlan &APlan, const QRegion *AVisible)
{
  const TGUIMotionsImage &image = *APlan.Image;
  if (!APlan.Straight && APlan.Unscaled && AVisible) {
    // Whole pixels: each visible part is copied from the cached face.
    const QPoint origin = APlan.World.map(image.FSlantedOffset).toPoint();
    APainter.save();
    for (const QRect &part : *AVisible) {
      APainter.setClipRect(part);
      APainter.drawImage(origin, image.FSlanted);
    }
    APainter.restore();
    return;
  }
  APainter.save();
  if (AVisible)
    APainter.setClipRegion(*AVisible);
  APainter.setTransform(APlan.World);
  // Smoothing only where the picture is scaled: an unscaled one lands on whole pixels, and the hint alone
  // sends even such a copy through the resampling path.
  APainter.setRenderHint(QPainter::SmoothPixmapTransform, !APlan.Straight && !APlan.Unscaled);
  if (APlan.Straight) {
    const bool own = !image.FFace.isNull();
    const auto at = [&](int AIndex) { return QPointF(image.FVertices[size_t(AIndex)].X, image.FVertices[size_t(AIndex)].Y); };
    DrawCoverStrip(APainter, own ? image.FFace : FDefaultFace, at(0), at(1), at(2), at(3));
    const QImage &reflection = own ? image.FReflection : FDefaultReflection;
    if (FMirror && !reflection.isNull())
      DrawCoverStrip(APainter, reflection, at(4), at(5), at(6), at(7));
  } else {
    APainter.drawImage(image.FSlantedOffset, image.FSlanted);
  }
  APainter.restore();
}

// Only the rendering window is drawn: its pictures get their rectangles, those that left it lose theirs.
void TGUIMotions::UpdateRects()
{
  const int first = FirstVisibleImage(), end = GetRenderingCount();
  for (int i = FRectsFirst; i < std::min(FRectsEnd, Count()); ++i)
    if (i < first || i >= end)
      FImages[size_t(i)]->FRect = QRect();
  FRectsFirst = first;
  FRectsEnd = end;
  for (int i = first; i < end; ++i) {
    TGUIMotionsImage &image = *FImages[size_t(i)];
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
  if (text != FCaptionMeasuredText || FCaptionMeasuredText.isEmpty()) {
    FCaptionMeasuredText = text;
    FCaptionMeasured = APainter.fontMetrics().boundingRect(QRect(0, 0, width(), height()), 0, text).size();
  }
  const int tw = FCaptionMeasured.width(), th = FCaptionMeasured.height();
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
  // Farther pictures first, the selected one last. What a nearer opaque face covers of a farther picture is
  // left out of the farther one: the side pictures overlap by most of their width.
  const bool moving = Animating();
  const int first = FirstVisibleImage();
  const int end = GetRenderingCount();
  std::vector<TDrawPlan> plans;
  plans.reserve(size_t(std::max(0, end - first)));
  const auto plan = [&](int AIndex) {
    TDrawPlan p;
    if (PlanImage(*FImages[size_t(AIndex)], moving, p))
      plans.push_back(p);
  };
  for (int i = first; i < std::min(s, end); ++i)
    plan(i);
  for (int i = end - 1; i >= s && i >= first; --i)
    plan(i);
  const QRect frame = rect();
  for (size_t k = 0; k < plans.size(); ++k) {
    const QRect bounds = plans[k].Bounds & frame;
    if (bounds.isEmpty())
      continue;
    QRegion visible;
    bool covered = false;
    const auto cover = [&](const QRect &ARect) {
      if (ARect.isEmpty())
        return;
      if (!covered)
        visible = QRegion(bounds);
      covered = true;
      visible -= ARect;
    };
    for (size_t j = k + 1; j < plans.size(); ++j) {
      if (plans[j].Opaque.intersects(bounds))
        cover(plans[j].Opaque);
      if (plans[j].Mirror.intersects(bounds))
        cover(plans[j].Mirror);
    }
    if (covered && visible.isEmpty())
      continue;
    DrawPlanned(painter, plans[k], covered ? &visible : nullptr);
  }
  DrawCaption(painter);
  DrawScrollBar(painter);
  UpdateRects();
}

} // namespace tavrin
