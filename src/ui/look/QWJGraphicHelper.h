#pragma once

// Pictures and drawing for every window: fitting and resampling pictures, converting picture files, colour
// arithmetic, gradient fills and small primitives. Colours are 0x00BBGGRR values as the settings store them.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;
class QWidget;

namespace tavrin {

using TColor = quint32;             // 0x00BBGGRR
constexpr TColor clNone = 0x1FFFFFFF; // "no colour": primitives draw nothing

inline constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
inline constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
inline constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }
inline constexpr TColor RGBColor(int r, int g, int b)
{
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline TColor FromQColor(const QColor &c) { return RGBColor(c.red(), c.green(), c.blue()); }

struct TRGBrec
{
  int r = 0, g = 0, b = 0;
};
struct THSVRec
{
  double h = 0, s = 0, v = 0; // h in degrees (-1 undefined), s and v 0..1
};

class TQWJGraphicHelper
{
public:
  // Geometry and rescaling.
  static void GetAspectRect(const QRect &TargetRect, QRect &AdjRect, int ImgX, int ImgY);
  static void RescaleImage(const QImage &Source, QImage &Target, bool FastStretch, int AXSize, int AYSize,
                           bool AConstrainSize, bool AForce, TColor ABGColor);
  static void RescaleImageEx(const QImage &Source, QImage &Target, bool FastStretch, int AXSize, int AYSize);
  // Separable triangle (bilinear) filter of radius 1, widened by the ratio when shrinking.
  static QImage TriangleResample(const QImage &Source, int AWidth, int AHeight);
  // Loads a picture file of any supported type and fits it into ATarget's size on the window colour.
  static bool LoadAndScalePicture(QImage &ATarget, const QString &AFilename);

  // Conversion and files. The converted copies go to the program's temporary folder under unique names.
  static QString ConvertToJPG(const QString &ABitmapFile);
  static QString ConvertImageToBMP(const QString &AFilename);
  static QString ConvertImageToJPG(const QString &AFilename);
  static QString ConvertImageToPNG(const QString &AFilename);
  static bool IsBMPFile(const QString &Filename);
  static bool IsGIFFile(const QString &Filename);
  static bool IsJPEGFile(const QString &Filename);
  static bool IsPNGFile(const QString &Filename);
  static bool IsImageFile(const QString &AFilename);
  static QString ReplaceIllegalChars(const QString &s, const QString &AReplacement);
  static QString GetUniqueFilename(const QString &ADirectory, const QString &AFilename, const QString &APrefix,
                                   const QString &ADefaultExt);
  // Where converted copies go: the program's temporary folder unless a test sets another
  // (ui/look/QWJGraphicHelperTesting.h).
  static QString TempFolder();

  // Colour.
  static THSVRec RGBtoHSV(const TRGBrec &Inrec);
  static TRGBrec HSVtoRGB(const THSVRec &Inrec);
  static void ChangeHSV(int H, int S, int V, TRGBrec &ARGBRec);
  static TColor ChangeHSVx(int H, int S, int V, TColor AColor);
  static TColor NewColor(TColor AColor, int Value);
  static int ColorIntensity(TColor C);
  static TColor GetTaskColor(bool ABackground);
  // Shading as the grips use it: the amount off red and blue, the amount less 2 off green.
  static TColor GetShadeColor(TColor AColor, int AShade);

  // Gradients, one-pixel bands.
  static void PaintGradient(QPainter &DC, const QRect &ARect, TColor Color1, TColor Color2);
  static void PaintIrregularGradient(QPainter &DC, const QRect &ARect, TColor Color1, TColor Color2, bool Horz);
  static void FillGradient(QPainter &DC, const QRect &ARect, TColor StartColor, TColor EndColor);
  static void FillGradientNormal(QPainter &Canvas, const QRect &ARect, TColor StartColor, TColor EndColor);
  static void DrawSelectedGradient(QPainter &DC, const QRect &ARect, bool ASelected);

  // Primitives; clNone draws nothing.
  static bool FillRectEx(QPainter &DC, const QRect &Rect, TColor Color);
  static bool FrameRectEx(QPainter &DC, QRect &Rect, TColor Color, bool Adjust);
  static void DrawLineEx(QPainter &DC, int X1, int Y1, int X2, int Y2, TColor Color);
  static void SetPixel(QPainter &DC, int X, int Y, TColor Color);
  // Whether an opaque picture drawn at a whole-pixel position shows exactly the pixels that taking its painting
  // steps there would: a raster device at one pixel per pixel, shifted by whole pixels, drawn over opaquely.
  static bool CopiesShowAsPainted(const QPainter &DC);
  // The style's push button in ARect: pressed, hot or normal. Draws nothing without visual themes (the caller
  // keeps its own drawing then). AControl, when given, lends its style and palette.
  static void DrawButton(QPainter &ACanvas, const QRect &ARect, bool AHover, bool APushed,
                         const QWidget *AControl = nullptr);

  // Program pictures: our own compiled-in pictures (":/pictures/"), else the icon theme's icon of that name.
  static QImage LoadPNGResource(const QString &AName);
  static bool ThemesAvailableOnSystem() { return true; }
  static bool ThemesEnabled();

  // Album browser names: highlights the sort part of the name.
  static void DoDrawSortString(QPainter &ACanvas, const QString &AName, const QString &ASortName,
                               const QRect &ARect, bool APaintText);
};

} // namespace tavrin
