// The cover flow's frame: the pictures of the rendering window (the selected one last, nearer neighbours over
// farther ones), the caption and the scroll bar.

#include "browser/coverflow/GUIMotions.h"

#include "browser/coverflow/CoverStrip.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <utility>

namespace tavrin {

namespace {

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
  // The picture is scaled about its centre and lands on whole pixels: its shape at its scale, about the
  // origin placed so, is what the cached face holds, and a frame copies that face.
  const int left = int(std::lround(AImage.FX + AImage.FCentreX * (1 - AImage.FScaleX)));
  const int top = int(std::lround(AImage.FY + AImage.FCentreY * (1 - AImage.FScaleY)));
  std::array<TGUIMotionsVertex, 8> shape;
  for (size_t i = 0; i < shape.size(); ++i)
    shape[i] = {AImage.FVertices[i].X * AImage.FScaleX, AImage.FVertices[i].Y * AImage.FScaleY};
  // Rows above or below the frame are not made: a picture keeps its height while it slides sideways.
  const auto span = [](const std::array<TGUIMotionsVertex, 8> &AShape, float TGUIMotionsVertex::*AAxis) {
    float low = AShape[0].*AAxis, high = low;
    for (const TGUIMotionsVertex &v : AShape) {
      low = std::min(low, v.*AAxis);
      high = std::max(high, v.*AAxis);
    }
    return std::pair(int(std::floor(low)), int(std::ceil(high)));
  };
  const auto [shapeTop, shapeBottom] = span(shape, &TGUIMotionsVertex::Y);
  const int needFirst = std::max(shapeTop, -top), needEnd = std::min(shapeBottom, height() - top);
  if (needEnd <= needFirst)
    return false;
  // While the pictures move a face is made from the nearest texels; once they rest, the faces made so are made
  // again smoothly.
  const bool cached = !AImage.FSlanted.isNull() && SameShape(AImage.FSlantedFor, shape) &&
                      (AMoving || AImage.FSlantedSmooth) && AImage.FSlantedRowFirst <= needFirst &&
                      AImage.FSlantedRowEnd >= needEnd;
  if (!cached) {
    // Named, not a structured binding: the lambdas below use x0, and clang before 16 cannot capture a binding.
    const std::pair<int, int> xs = span(shape, &TGUIMotionsVertex::X);
    const int x0 = xs.first, x1 = xs.second;
    const int y0 = std::max(shapeTop, needFirst - 2), y1 = std::min(shapeBottom, needEnd + 2);
    const QSize size(x1 - x0, y1 - y0);
    if (size.isEmpty())
      return false;
    // The buffer of the face made before is used again when it has the size.
    QImage slanted = std::move(AImage.FSlanted);
    if (slanted.size() != size || slanted.format() != QImage::Format_ARGB32_Premultiplied)
      slanted = QImage(size, QImage::Format_ARGB32_Premultiplied);
    slanted.fill(Qt::transparent);
    const auto at = [&](int AIndex) { return QPointF(shape[size_t(AIndex)].X - x0, shape[size_t(AIndex)].Y - y0); };
    const auto strip = [&](const QImage &ATexture, int AFirst) {
      if (RasterCoverStrip(slanted, ATexture, at(AFirst), at(AFirst + 1), at(AFirst + 2), at(AFirst + 3), !AMoving))
        return;
      QPainter p(&slanted);
      p.setRenderHint(QPainter::SmoothPixmapTransform, !AMoving);
      PaintCoverStrip(p, ATexture, at(AFirst), at(AFirst + 1), at(AFirst + 2), at(AFirst + 3));
    };
    strip(face, 0);
    if (FMirror && !reflection.isNull())
      strip(reflection, 4);
    AImage.FSlanted = std::move(slanted);
    AImage.FSlantedOffset = QPoint(x0, y0);
    AImage.FSlantedFor = shape;
    AImage.FSlantedSmooth = !AMoving;
    AImage.FSlantedRowFirst = y0;
    AImage.FSlantedRowEnd = y1;
  }
  APlan.Image = &AImage;
  APlan.Origin = QPoint(left, top) + AImage.FSlantedOffset;
  APlan.Bounds = QRect(APlan.Origin, AImage.FSlanted.size());
  // The largest upright rectangles of an opaque face and reflection, a pixel inside.
  const QTransform world = QTransform::fromTranslate(left, top);
  APlan.Opaque = face.hasAlphaChannel() ? QRect() : InnerRect(world, AImage.FSlantedFor, 0, 1);
  APlan.Mirror = !FMirror || reflection.isNull() || reflection.hasAlphaChannel()
                     ? QRect()
                     : InnerRect(world, AImage.FSlantedFor, 4, 1);
  return true;
}

// Each visible part is copied from the cached face.
void TGUIMotions::DrawPlanned(QPainter &APainter, const TDrawPlan &APlan, const QRegion *AVisible)
{
  const QImage &slanted = APlan.Image->FSlanted;
  if (!AVisible) {
    APainter.drawImage(APlan.Origin, slanted);
    return;
  }
  for (const QRect &part : *AVisible)
    APainter.drawImage(part.topLeft(), slanted, part.translated(-APlan.Origin));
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
  if (text != FCaptionMeasuredText || FCaptionMeasuredText.isEmpty() ||
      FCaptionImage.devicePixelRatio() != devicePixelRatioF()) {
    FCaptionMeasuredText = text;
    APainter.setFont(FCaptionFont);
    FCaptionMeasured = APainter.fontMetrics().boundingRect(QRect(0, 0, width(), height()), 0, text).size();
    const qreal ratio = devicePixelRatioF();
    FCaptionImage = QImage((QSizeF(FCaptionMeasured) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    FCaptionImage.setDevicePixelRatio(ratio);
    FCaptionImage.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
    FCaptionImage.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
    FCaptionImage.fill(Qt::transparent);
    QPainter p(&FCaptionImage);
    p.setFont(FCaptionFont);
    p.setPen(FCaptionColor);
    p.drawText(QRect(QPoint(0, 0), FCaptionMeasured), 0, text);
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
  APainter.drawImage(at, FCaptionImage);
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
