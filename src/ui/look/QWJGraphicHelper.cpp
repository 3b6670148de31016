/*
 * Scales pictures, converts picture files between BMP, JPEG and PNG, works out colours, and paints
 * gradients, frames and lines through a QPainter. A conversion goes from an extension check to
 * ConvertInto, which loads the source, reserves a unique name in the temporary folder and writes
 * there, throwing std::runtime_error on failure. The gradients work out one colour per row or
 * column in integer arithmetic and paint it as a filled strip. Shared state is small: the
 * temporary folder behind a mutex and the theme switch in an atomic. Functions that read the
 * application palette or a widget's style belong on the user-interface thread.
 */
#include "ui/look/QWJGraphicHelper.h"
#include "foundation/UserFolders.h"
#include "ui/look/QWJGraphicHelperTesting.h"

#include "core/pictures/PictureScaler.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {

QMutex gTempLock;
// Empty means no override: TempFolder then falls back to the program's own folder. Read and write
// it only under gTempLock, since conversions may run on several threads.
QString gTempFolder;
// -1 means never set, which ThemesEnabled counts as enabled; 0 is off and 1 is on.
std::atomic<int> gThemes{-1};

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Per channel: a + (b - a) * num / den, truncated towards zero as integer division does.
TColor Interpolate(TColor a, TColor b, int num, int den)
{
  // A zero den would divide by zero, so it yields the first colour. Going from 10 to 20 at 1/3
  // gives 13, and from 20 to 10 gives 17, because the -10/3 step truncates to -3.
  if (den == 0)
    return a;
  const int r = GetRValue(a) + (GetRValue(b) - GetRValue(a)) * num / den;
  const int g = GetGValue(a) + (GetGValue(b) - GetGValue(a)) * num / den;
  const int bl = GetBValue(a) + (GetBValue(b) - GetBValue(a)) * num / den;
  return RGBColor(r, g, bl);
}

void Row(QPainter &p, int x, int y, int w, TColor c) { p.fillRect(QRect(x, y, w, 1), ToQColor(c)); }

// Swaps only the last extension: "a.b.jpg" with ".bmp" becomes "a.b.bmp". An empty ext leaves the
// name without one.
QString WithExtension(const QString &name, const QString &ext)
{
  const QFileInfo info(name);
  const QString base = info.completeBaseName().isEmpty() && info.suffix().isEmpty() ? name : info.completeBaseName();
  return base + ext;
}

// One source picture converted into another format in the temporary folder, under a unique name (two threads
// converting two "cover.jpg" must not write the same file).
QString ConvertInto(const QString &AFilename, const char *format, const QString &ext)
{
  // Loading comes first, so an unreadable source throws before any name is reserved in the folder.
  QImage picture;
  if (!picture.load(AFilename))
    throw std::runtime_error("Cannot load picture " + AFilename.toStdString());
  const QString folder = TQWJGraphicHelper::TempFolder();
  QDir().mkpath(folder);
  // Reserving the name by creating the file exclusively makes two threads pick two names.
  QString target;
  {
    // The lock spans both the search for a free name and the creation of the file; otherwise two
    // threads could find the same name free. NewOnly also makes the open fail if another process
    // created the file in between. The empty file left behind holds the name until save overwrites
    // it.
    static QMutex reserve;
    QMutexLocker l(&reserve);
    target = TQWJGraphicHelper::GetUniqueFilename(folder, QFileInfo(AFilename).fileName(), QString(), ext);
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      throw std::runtime_error("Cannot create " + target.toStdString());
  }
  QImage out = picture;
  // PNG keeps the picture's own pixel format, and with it any alpha channel; the other formats get
  // plain 24-bit RGB.
  if (QByteArray(format) != "PNG")
    out = picture.convertToFormat(QImage::Format_RGB888);
  if (!out.save(target, format))
    throw std::runtime_error("Cannot write " + target.toStdString());
  return target;
}

} // namespace

// Fits ImgX by ImgY into the target's size, keeping the proportions and never enlarging. The
// result starts at 0,0, so the caller does the centring. A zero or negative picture size leaves
// AdjRect untouched.
void TQWJGraphicHelper::GetAspectRect(const QRect &TargetRect, QRect &AdjRect, int ImgX, int ImgY)
{
  if (ImgX <= 0 || ImgY <= 0)
    return;
  const int W = TargetRect.width(), H = TargetRect.height();
  int w = ImgX, h = ImgY;
  // The longer side is fitted first and the other follows; if that one overflows, the fit is
  // redone from it. For 400x200 in 100x40 the ratio is 2: width 100 would need height 50, over 40,
  // so the result is 80x40.
  if (!(ImgX <= W && ImgY <= H)) {
    const double x = double(ImgX) / double(ImgY);
    if (ImgX > ImgY) {
      w = W;
      h = int(std::trunc(W / x));
      if (h > H) {
        w = int(std::trunc(x * H));
        h = H;
      }
    } else {
      h = H;
      w = int(std::trunc(x * H));
      if (w > W) {
        w = W;
        h = int(std::trunc(W / x));
      }
    }
  }
  AdjRect = QRect(0, 0, w, h);
}

QImage TQWJGraphicHelper::TriangleResample(const QImage &Source, int AWidth, int AHeight)
{
  return TrianglePictureResample(Source, AWidth, AHeight);
}

// ABGColor matters only with AConstrainSize. Without it, a picture that already fits is handed
// back as it is, unless AForce is set.
void TQWJGraphicHelper::RescaleImage(const QImage &Source, QImage &Target, bool FastStretch, int AXSize,
                                     int AYSize, bool AConstrainSize, bool AForce, TColor ABGColor)
{
  if (AConstrainSize) {
    Target = ScalePictureIntoBox(Source, AXSize, AYSize, ToQColor(ABGColor), FastStretch, AForce);
    return;
  }
  if (Source.width() <= AXSize && Source.height() <= AYSize && !AForce) {
    Target = Source;
    return;
  }
  const QSize size = RescaledPictureSize(Source.size(), AXSize, AYSize);
  const int w = size.width(), h = size.height();
  const QImage work = FastStretch ? Source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                        .convertToFormat(QImage::Format_RGB888)
                                  : TriangleResample(Source, w, h);
  // The fast way paints over an existing Target, which keeps its size and whatever lies outside w
  // by h. A null Target is created at exactly w by h, so the drawing covers all of its
  // uninitialised pixels. The smooth way replaces Target altogether.
  if (FastStretch) {
    if (Target.isNull())
      Target = QImage(w, h, QImage::Format_RGB888);
    QPainter p(&Target);
    p.drawImage(0, 0, work);
  } else {
    Target = work;
  }
}

// The result is AXSize by AYSize with the picture centred on the palette's base colour: a 60x40
// picture in 100x100 lands at 20,30. A picture that fits keeps its size.
void TQWJGraphicHelper::RescaleImageEx(const QImage &Source, QImage &Target, bool FastStretch, int AXSize,
                                       int AYSize)
{
  const QColor window = QApplication::palette().color(QPalette::Base);
  QImage work;
  if (Source.width() <= AXSize && Source.height() <= AYSize) {
    work = TriangleResample(Source, Source.width(), Source.height());
  } else {
    QRect r;
    GetAspectRect(QRect(0, 0, AXSize, AYSize), r, Source.width(), Source.height());
    // Very long or thin pictures shrink to nothing: 1000x5 in 100x100 gives height 0. Target is
    // then left as it was.
    if (r.width() <= 1 || r.height() <= 1)
      return;
    work = FastStretch ? Source.scaled(r.width(), r.height()).convertToFormat(QImage::Format_RGB888)
                       : TriangleResample(Source, r.width(), r.height());
  }
  Target = QImage(AXSize, AYSize, QImage::Format_RGB888);
  Target.fill(window);
  QPainter p(&Target);
  p.drawImage((AXSize - work.width()) / 2, (AYSize - work.height()) / 2, work);
}

// The size ATarget already has is the box to fill; a null ATarget takes the picture's own size.
// ATarget changes only when the result is true, so a missing or unreadable file leaves the old
// picture in place.
bool TQWJGraphicHelper::LoadAndScalePicture(QImage &ATarget, const QString &AFilename)
{
  if (!QFileInfo::exists(AFilename))
    return false;
  QImage picture;
  if (!picture.load(AFilename))
    return false;
  const int w = ATarget.isNull() ? picture.width() : ATarget.width();
  const int h = ATarget.isNull() ? picture.height() : ATarget.height();
  QImage out;
  RescaleImage(picture, out, false, w, h, true, false, FromQColor(QApplication::palette().color(QPalette::Base)));
  ATarget = out;
  return true;
}

QString TQWJGraphicHelper::TempFolder()
{
  QMutexLocker l(&gTempLock);
  if (!gTempFolder.isEmpty())
    return gTempFolder;
  // The qualifier is needed: plain TempFolder() would find this member again and recurse, with
  // gTempLock already held.
  return tavrin::TempFolder();
}

// An empty AFolder removes the override.
void SetGraphicHelperTempFolder(const QString &AFolder)
{
  QMutexLocker l(&gTempLock);
  gTempFolder = AFolder;
}

// Converts whatever the extension says, unlike ConvertImageToJPG, so even a JPEG source yields a
// new file.
QString TQWJGraphicHelper::ConvertToJPG(const QString &ABitmapFile)
{
  return ConvertInto(ABitmapFile, "JPEG", QStringLiteral(".jpg"));
}

// The three ConvertImageTo functions judge by extension, not by content. A file already in the
// wanted format comes back under its own path, so a caller must not delete the result as temporary
// without comparing it with the input. Other kinds, GIF included, give an empty string, while a
// failed conversion throws.
QString TQWJGraphicHelper::ConvertImageToBMP(const QString &AFilename)
{
  if (IsBMPFile(AFilename))
    return AFilename;
  if (IsJPEGFile(AFilename) || IsPNGFile(AFilename))
    return ConvertInto(AFilename, "BMP", QStringLiteral(".bmp"));
  return QString();
}

QString TQWJGraphicHelper::ConvertImageToJPG(const QString &AFilename)
{
  if (IsJPEGFile(AFilename))
    return AFilename;
  if (IsBMPFile(AFilename) || IsPNGFile(AFilename))
    return ConvertInto(AFilename, "JPEG", QStringLiteral(".jpg"));
  return QString();
}

QString TQWJGraphicHelper::ConvertImageToPNG(const QString &AFilename)
{
  if (IsPNGFile(AFilename))
    return AFilename;
  if (IsBMPFile(AFilename) || IsJPEGFile(AFilename))
    return ConvertInto(AFilename, "PNG", QStringLiteral(".png"));
  return QString();
}

// The extension comes with its dot, in capitals. The dot must follow the last slash, so
// "/a.b/cover" has none; with neither dot nor slash both indexes are -1 and the result is empty as
// well.
static QString UpperExt(const QString &f)
{
  const int dot = f.lastIndexOf(QLatin1Char('.'));
  const int slash = f.lastIndexOf(QLatin1Char('/'));
  return dot > slash ? f.mid(dot).toUpper() : QString();
}

bool TQWJGraphicHelper::IsBMPFile(const QString &f) { return UpperExt(f) == QLatin1String(".BMP"); }
bool TQWJGraphicHelper::IsGIFFile(const QString &f) { return UpperExt(f) == QLatin1String(".GIF"); }
bool TQWJGraphicHelper::IsJPEGFile(const QString &f)
{
  const QString e = UpperExt(f);
  return e == QLatin1String(".JPG") || e == QLatin1String(".JPEG");
}
bool TQWJGraphicHelper::IsPNGFile(const QString &f) { return UpperExt(f) == QLatin1String(".PNG"); }
// Wider than what the converters accept: GIF counts as an image here, yet they return an empty
// string for it.
bool TQWJGraphicHelper::IsImageFile(const QString &f)
{
  return IsBMPFile(f) || IsJPEGFile(f) || IsPNGFile(f) || IsGIFFile(f);
}

QString TQWJGraphicHelper::ReplaceIllegalChars(const QString &s, const QString &AReplacement)
{
  QString out = s;
  // Slashes are in the list, so a path passed in collapses into a single file name.
  for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
    out.replace(c, AReplacement);
  return out;
}

// Tries names until one is free: with ".bmp", "cover.jpg" gives "cover.bmp", then "Copy of
// cover.bmp", then "Copy (1) of cover.bmp". ADefaultExt replaces the file's own extension. The
// name is only found, not reserved; a caller that shares the folder must create the file itself,
// as ConvertInto does. APrefix is used without replacing illegal characters.
QString TQWJGraphicHelper::GetUniqueFilename(const QString &ADirectory, const QString &AFilename,
                                             const QString &APrefix, const QString &ADefaultExt)
{
  QString D = ADirectory;
  if (!D.endsWith(QLatin1Char('/')))
    D += QLatin1Char('/');
  const QString N = ReplaceIllegalChars(AFilename, QStringLiteral("_"));
  QString candidate = D + APrefix + WithExtension(N, ADefaultExt);
  for (int i = 0; QFileInfo::exists(candidate); ++i) {
    // The number goes in before the name, so a "%1" inside the file name is not taken for a
    // placeholder.
    const QString name = i == 0 ? QStringLiteral("Copy of ") + N : QStringLiteral("Copy (%1) of %2").arg(i).arg(N);
    candidate = D + APrefix + WithExtension(name, ADefaultExt);
  }
  return candidate;
}

// Hue is in degrees, saturation and value run from 0 to 1. Black has no hue and gets -1; greys get
// 0.
THSVRec TQWJGraphicHelper::RGBtoHSV(const TRGBrec &in)
{
  const double r = in.r / 255.0, g = in.g / 255.0, b = in.b / 255.0;
  THSVRec out;
  out.v = std::max({r, g, b});
  if (out.v == 0) {
    out.s = 0;
    out.h = -1;
    return out;
  }
  const double d = out.v - std::min({r, g, b});
  out.s = d / out.v;
  if (d == 0)
    out.h = 0;
  else if (r == out.v)
    out.h = (g - b) / d;
  else if (g == out.v)
    out.h = (b - r) / d + 2;
  else
    out.h = (r - g) / d + 4;
  // Until here the hue counts sixths of the circle from red. Reds leaning to blue come out
  // negative and are turned once round: (255, 0, 51) gives -0.2, then -12, then 348.
  out.h *= 60;
  while (out.h < 0)
    out.h += 360;
  return out;
}

TRGBrec TQWJGraphicHelper::HSVtoRGB(const THSVRec &in)
{
  auto ch = [](double v) { return int(std::trunc(v * 255)); };
  // Greys and black leave here, so black's hue of -1 never reaches the sector choice below.
  if (in.s == 0)
    return {ch(in.v), ch(in.v), ch(in.v)};
  const double hp = in.h / 60.0;
  const int i = int(std::floor(hp));
  const double f = hp - i;
  const double p = in.v * (1 - in.s), q = in.v * (1 - in.s * f), t = in.v * (1 - in.s * (1 - f));
  const double v = in.v;
  switch (i) {
  case 0: return {ch(v), ch(t), ch(p)};
  case 1: return {ch(q), ch(v), ch(p)};
  case 2: return {ch(p), ch(v), ch(t)};
  case 3: return {ch(p), ch(q), ch(v)};
  case 4: return {ch(t), ch(p), ch(v)};
  default: return {ch(v), ch(p), ch(q)};
  }
}

// H is added in degrees, while S and V are factors in 255ths, so 255 changes nothing. S of 0 is
// special and keeps the saturation; V of 0 gives black.
void TQWJGraphicHelper::ChangeHSV(int H, int S, int V, TRGBrec &ARGBRec)
{
  THSVRec hsv = RGBtoHSV(ARGBRec);
  hsv.h = std::clamp(hsv.h + H, 0.0, 360.0);
  if (S != 0)
    hsv.s = std::clamp(hsv.s * S / 255.0, 0.0, 1.0);
  hsv.v = std::clamp(hsv.v * V / 255.0, 0.0, 1.0);
  ARGBRec = HSVtoRGB(hsv);
}

TColor TQWJGraphicHelper::ChangeHSVx(int H, int S, int V, TColor AColor)
{
  TRGBrec rec{GetRValue(AColor), GetGValue(AColor), GetBValue(AColor)};
  ChangeHSV(H, S, V, rec);
  return RGBColor(rec.r, rec.g, rec.b);
}

// Mixes towards white by Value percent, capped at 100. A channel of 100 with Value 60 gains 93, 60
// percent of the remaining 155, and becomes 193.
TColor TQWJGraphicHelper::NewColor(TColor AColor, int Value)
{
  Value = std::min(Value, 100);
  auto ch = [Value](int c) { return c + int(std::nearbyint((255 - c) * Value / 100.0)); };
  return RGBColor(ch(GetRValue(AColor)), ch(GetGValue(AColor)), ch(GetBValue(AColor)));
}

int TQWJGraphicHelper::ColorIntensity(TColor C)
{
  // The weights add up to 256, so the shift by 8 brings the sum back to 0..255 and white gives
  // exactly 255.
  return (GetBValue(C) * 30 + GetGValue(C) * 150 + GetRValue(C) * 76) >> 8;
}

TColor TQWJGraphicHelper::GetTaskColor(bool ABackground)
{
  const QPalette pal = QApplication::palette();
  return ABackground ? FromQColor(pal.color(QPalette::Base)) : NewColor(FromQColor(pal.color(QPalette::Highlight)), 60);
}

// Darkens by AShade, green by two less: (100, 100, 100) with 20 becomes (80, 82, 80). Clamping
// keeps dark colours from wrapping round.
TColor TQWJGraphicHelper::GetShadeColor(TColor AColor, int AShade)
{
  return RGBColor(Clamp255(GetRValue(AColor) - AShade), Clamp255(GetGValue(AColor) - (AShade - 2)),
                  Clamp255(GetBValue(AColor) - AShade));
}

void TQWJGraphicHelper::PaintGradient(QPainter &DC, const QRect &R, TColor Color1, TColor Color2)
{
  const int h = R.height();
  if (h <= 0 || R.width() <= 0)
    return;
  if (Color1 == Color2 || h == 1) {
    FillRectEx(DC, R, Color1);
    return;
  }
  // Dividing by h - 1 makes the last row exactly Color2.
  for (int i = 0; i < h; ++i)
    Row(DC, R.left(), R.top() + i, R.width(), Interpolate(Color1, Color2, i, h - 1));
}

// Runs from Color1 to Color2 in two straight parts, with only 15/40 of the change done by the
// middle. For a channel from 0 to 80 over 10 rows, d is 30: row 4 has 26, row 5 has 30, row 6 has
// 46 and row 9 has 80.
void TQWJGraphicHelper::PaintIrregularGradient(QPainter &DC, const QRect &R, TColor Color1, TColor Color2, bool Horz)
{
  if (R.isEmpty())
    return;
  const int n = Horz ? R.width() : R.height();
  const int k = n / 2;
  if (k == 0)
    return;
  auto band = [&](int i, TColor c) {
    if (Horz)
      DC.fillRect(QRect(R.left() + i, R.top(), 1, R.height()), ToQColor(c));
    else
      Row(DC, R.left(), R.top() + i, R.width(), c);
  };
  // D = (Color2 - Color1) * 15 / 40 per channel, as a signed triple.
  const int d[3] = {(GetRValue(Color2) - GetRValue(Color1)) * 15 / 40, (GetGValue(Color2) - GetGValue(Color1)) * 15 / 40,
                    (GetBValue(Color2) - GetBValue(Color1)) * 15 / 40};
  const int c1[3] = {GetRValue(Color1), GetGValue(Color1), GetBValue(Color1)};
  const int c2[3] = {GetRValue(Color2), GetGValue(Color2), GetBValue(Color2)};
  // k is at least 1 here, so n is at least 2 and neither division can be by zero.
  for (int r = 0; r < k; ++r) {
    int v[3];
    for (int ch = 0; ch < 3; ++ch)
      v[ch] = c1[ch] + (n * d[ch] / k) * r / (n - 1);
    band(r, RGBColor(v[0], v[1], v[2]));
  }
  int mid[3], B[3];
  for (int ch = 0; ch < 3; ++ch) {
    mid[ch] = c1[ch] + d[ch];
    // B is the start that a straight line to Color2 needs in order to pass through mid halfway; it
    // may lie outside 0..255, but the rows after k do not reach that far back. In the example B is
    // 60 - 80 = -20.
    B[ch] = 2 * mid[ch] - c2[ch];
  }
  band(k, RGBColor(mid[0], mid[1], mid[2]));
  for (int t = k + 1; t < n; ++t) {
    int v[3];
    for (int ch = 0; ch < 3; ++ch)
      v[ch] = B[ch] + t * (c2[ch] - B[ch]) / (n - 1);
    band(t, RGBColor(v[0], v[1], v[2]));
  }
}

// EndColor is at the top and StartColor at the bottom. The upper half fades from one towards the
// other; the lower half is a second ramp that ends in StartColor.
void TQWJGraphicHelper::FillGradient(QPainter &DC, const QRect &R, TColor StartColor, TColor EndColor)
{
  if (R.height() <= 0)
    return;
  if (R.height() == 1) {
    FillRectEx(DC, R, EndColor);
    return;
  }
  const int e = R.height() - 1, k = e / 2;
  // Each pass fills down to the bottom and the next covers all but its top row, so row m keeps
  // step m. With two rows k is 0 and the lower loop paints both.
  for (int m = 0; m < k; ++m)
    DC.fillRect(QRect(R.left(), R.top() + m, R.width(), R.height() - m), ToQColor(Interpolate(EndColor, StartColor, m, k)));
  int B[3];
  const int s[3] = {GetRValue(StartColor), GetGValue(StartColor), GetBValue(StartColor)};
  const int en[3] = {GetRValue(EndColor), GetGValue(EndColor), GetBValue(EndColor)};
  // The red channels alone decide for all three. If red rises towards StartColor, the lower half
  // is plain StartColor. Otherwise the ramp starts beyond it: from 200 to 120, B is 200 - 150 =
  // 50, so the middle is near 85 and the last row 120.
  for (int ch = 0; ch < 3; ++ch)
    B[ch] = GetRValue(EndColor) < GetRValue(StartColor) ? s[ch] : en[ch] + (s[ch] - en[ch]) * 15 / 8;
  for (int row = k; row <= e; ++row) {
    int v[3];
    for (int ch = 0; ch < 3; ++ch)
      v[ch] = (B[ch] + row * (s[ch] - B[ch]) / e) & 0xFF; // the low 8 bits, no clamping
    Row(DC, R.left(), R.top() + row, R.width(), RGBColor(v[0], v[1], v[2]));
  }
}

// Paints from the bottom up, so StartColor is the bottom row and EndColor the top one, the reverse
// of PaintGradient.
void TQWJGraphicHelper::FillGradientNormal(QPainter &Canvas, const QRect &R, TColor StartColor, TColor EndColor)
{
  const int h = R.height();
  if (h <= 0 || R.width() <= 0)
    return;
  if (h == 1) {
    FillRectEx(Canvas, R, StartColor);
    return;
  }
  for (int b = 0; b < h; ++b)
    Row(Canvas, R.left(), R.bottom() - b, R.width(), Interpolate(StartColor, EndColor, b, h - 1));
}

void TQWJGraphicHelper::DrawSelectedGradient(QPainter &DC, const QRect &R, bool ASelected)
{
  const TColor a1 = ASelected ? 0xCAA6FF : 0xDDC7FF, a2 = ASelected ? 0xC29EF5 : 0xD0AFFF;
  const TColor b1 = ASelected ? 0xAA86DE : 0xBE9AF2, b2 = ASelected ? 0xC6A2FA : 0xD7BCFF;
  const int h = R.height();
  if (h <= 0)
    return;
  if (h == 1) {
    FillRectEx(DC, R, a1);
    return;
  }
  // Two ramps meet at row k, which both paint and the second wins. The bounds on i matter for even
  // heights: with h = 4 the lower ramp has rows 2 and 3 and stops short of b2, with h = 5 it
  // reaches b2 in row 4.
  const int k = h / 2;
  for (int i = 0; i <= k && i < h; ++i)
    Row(DC, R.left(), R.top() + i, R.width(), Interpolate(a1, a2, i, k));
  for (int i = 0; i <= k && k + i < h; ++i)
    Row(DC, R.left(), R.top() + k + i, R.width(), Interpolate(b1, b2, i, k));
}

// clNone means paint nothing; the result tells whether anything was painted.
bool TQWJGraphicHelper::FillRectEx(QPainter &DC, const QRect &Rect, TColor Color)
{
  if (Color == clNone)
    return false;
  DC.fillRect(Rect, ToQColor(Color));
  return true;
}

// Draws the one-pixel frame inside Rect. Adjust then shrinks Rect by a pixel on each side, ready
// for an inner frame; clNone returns before that, so a skipped frame takes up no room.
bool TQWJGraphicHelper::FrameRectEx(QPainter &DC, QRect &Rect, TColor Color, bool Adjust)
{
  if (Color == clNone)
    return false;
  const QColor c = ToQColor(Color);
  DC.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), c);
  DC.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), c);
  DC.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), c);
  DC.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), c);
  if (Adjust)
    Rect.adjust(1, 1, -1, -1);
  return true;
}

void TQWJGraphicHelper::DrawLineEx(QPainter &DC, int X1, int Y1, int X2, int Y2, TColor Color)
{
  if (Color == clNone || (X1 == X2 && Y1 == Y2))
    return;
  // The end point is not drawn: only horizontal and vertical lines are used.
  const QColor c = ToQColor(Color);
  // The start pixel is painted in either direction. From X 5 to 10 covers 5..9, and from 10 to 5
  // covers 6..10, which is why a reversed line is shifted by one.
  if (Y1 == Y2)
    DC.fillRect(QRect(std::min(X1, X2 + (X2 < X1 ? 1 : 0)), Y1, std::abs(X2 - X1), 1), c);
  else if (X1 == X2)
    DC.fillRect(QRect(X1, std::min(Y1, Y2 + (Y2 < Y1 ? 1 : 0)), 1, std::abs(Y2 - Y1)), c);
  else {
    DC.save();
    DC.setPen(c);
    DC.drawLine(X1, Y1, X2, Y2);
    DC.restore();
  }
}

void TQWJGraphicHelper::SetPixel(QPainter &DC, int X, int Y, TColor Color)
{
  if (Color != clNone)
    DC.fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
}

// True only when painter units map one to one onto whole device pixels of a raster surface and the
// source is drawn at full opacity. Scaling, rotation or a shift such as 0.5 would resample a
// copied picture.
bool TQWJGraphicHelper::CopiesShowAsPainted(const QPainter &DC)
{
  const QTransform &t = DC.deviceTransform();
  return DC.paintEngine() && DC.paintEngine()->type() == QPaintEngine::Raster && DC.device() &&
         DC.device()->devicePixelRatio() == 1 && t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy()) && DC.opacity() == 1 && DC.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void TQWJGraphicHelper::DrawButton(QPainter &ACanvas, const QRect &ARect, bool AHover, bool APushed,
                                   const QWidget *AControl)
{
  if (!ThemesEnabled())
    return;
  QStyleOptionButton opt;
  opt.rect = ARect;
  opt.palette = AControl ? AControl->palette() : QApplication::palette();
  // The state comes from the arguments alone: a disabled AControl still gets an enabled bevel.
  // AControl supplies just the palette and the style.
  opt.state = QStyle::State_Enabled | (APushed ? QStyle::State_Sunken : QStyle::State_Raised);
  if (AHover)
    opt.state |= QStyle::State_MouseOver;
  QStyle *style = AControl ? AControl->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButtonBevel, &opt, &ACanvas, AControl);
}

QImage TQWJGraphicHelper::LoadPNGResource(const QString &AName)
{
  // The program's own pictures are compiled in; the rest come from the icon theme under the names the resource
  // images list gives.
  QImage own(QStringLiteral(":/pictures/%1.png").arg(AName));
  if (!own.isNull())
    return own;
  const QIcon icon = QIcon::fromTheme(AName);
  // A name found neither among the compiled-in pictures nor in the theme throws instead of giving
  // a null image.
  if (icon.isNull())
    throw std::runtime_error("Resource not found: " + AName.toStdString());
  return icon.pixmap(48, 48).toImage();
}

bool TQWJGraphicHelper::ThemesEnabled()
{
  const int v = gThemes.load();
  return v < 0 ? true : v != 0;
}

void SetGraphicThemesEnabled(bool AEnabled) { gThemes.store(AEnabled ? 1 : 0); }

// Marks the part of AName it is sorted by, then writes the name over it. With APaintText false
// only the mark is painted, so the caller can draw the text itself.
void TQWJGraphicHelper::DoDrawSortString(QPainter &ACanvas, const QString &AName, const QString &ASortName,
                                         const QRect &ARect, bool APaintText)
{
  TTavrinSession *s = TTavrinSession::GetInstance();
  const QFontMetrics fm(ACanvas.font());
  if (s->UseAlbumBrowserHighlighting() && !s->AlbumSortPaintExclusions().contains(AName)) {
    const QString sortName = ASortName.isEmpty() ? AName : ASortName;
    QString part;
    int start = -1;
    // An empty or equal sort name marks the whole name.
    if (AName.compare(sortName, Qt::CaseInsensitive) == 0) {
      part = sortName;
      start = 0;
    } else {
      // The part before the comma is looked up in the name: "Comets, The" gives "Comets", found at
      // 4 in "The Comets", so the mark starts after the width of "The ". Without a comma or a
      // match start stays -1 and nothing is marked.
      const int comma = sortName.indexOf(QLatin1Char(','));
      if (comma >= 0) {
        part = sortName.left(comma);
        start = AName.indexOf(part, 0, Qt::CaseInsensitive);
      }
    }
    if (start >= 0 && !part.isEmpty()) {
      const int x = ARect.left() + fm.horizontalAdvance(AName.left(start));
      ACanvas.fillRect(QRect(x, ARect.top(), fm.horizontalAdvance(part), fm.height()), ToQColor(s->AlbumSortColor()));
    }
  }
  // The text must come after the mark, which would otherwise cover it. A name too wide for ARect
  // ends in an ellipsis.
  if (APaintText && !AName.isEmpty()) {
    const QString text = fm.elidedText(AName, Qt::ElideRight, ARect.width());
    ACanvas.drawText(ARect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

} // namespace tavrin
