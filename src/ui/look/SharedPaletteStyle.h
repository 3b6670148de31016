#pragma once

// The application's style: the platform's (Fusion here) with one change that paints nothing differently. The
// style keeps the pictures of buttons, combo boxes, spin boxes and sliders it has drawn, found again by the
// palette's identity; every window that sets a colour of its own (as the program's tool windows do) makes new
// palettes for itself and each of its controls, so the pictures were drawn again for each new window. Here
// equal palettes are handed on as one instance: a window whose colours another has had finds its pictures drawn.

#include <QProxyStyle>

#include <deque>

namespace tavrin {

class TSharedPaletteStyle : public QProxyStyle
{
  Q_OBJECT

public:
  // Over ABase (taken over), or the application's style of the moment when null.
  explicit TSharedPaletteStyle(QStyle *ABase = nullptr);

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget = nullptr) const override;
  void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex *AOption, QPainter *APainter,
                          const QWidget *AWidget = nullptr) const override;

  // The one instance of palettes equal to APalette.
  const QPalette &Shared(const QPalette &APalette) const;

private:
  // The palettes met last, the newest first; a few windows' worth.
  mutable std::deque<QPalette> FPalettes;
};

// Makes the application's style a TSharedPaletteStyle over the present one (once).
void InstallSharedPaletteStyle();

} // namespace tavrin
