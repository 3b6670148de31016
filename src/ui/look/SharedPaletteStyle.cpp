/*
 * Hands equal palettes to the base style as one object with one cache key when push buttons, combo
 * boxes, spin boxes and sliders are drawn. Both draw overrides go through DrawShared, which copies
 * the option, swaps in the palette from Shared and calls the base; other elements pass straight
 * through. Shared reorders its mutable list from const paint calls without a lock, so painting
 * must stay in one thread.
 */
#include "ui/look/SharedPaletteStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace tavrin {

namespace {

constexpr size_t kKeptPalettes = 16;

// The option with its palette replaced by the shared instance, drawn by the base style.
template <class TOption, class TDraw>
bool DrawShared(const TSharedPaletteStyle &AStyle, const QStyleOption *AOption, TDraw ADraw)
{
  const auto *typed = qstyleoption_cast<const TOption *>(AOption);
  if (!typed)
    return false;
  // The caller's option is const, so the swap is made on a copy. Assigning a QPalette keeps its
  // cache key.
  TOption copy(*typed);
  copy.palette = AStyle.Shared(typed->palette);
  ADraw(&copy);
  return true;
}

} // namespace

// QProxyStyle takes ownership of its base and setStyle deletes the style it replaces, so a null
// ABase gets a fresh style of the same name instead of the running object.
TSharedPaletteStyle::TSharedPaletteStyle(QStyle *ABase)
    : QProxyStyle(ABase ? ABase : QStyleFactory::create(QApplication::style()->name()))
{
}

// The reference points into FPalettes, and a later call may move or drop that entry: copy it at
// once.
const QPalette &TSharedPaletteStyle::Shared(const QPalette &APalette) const
{
  for (auto it = FPalettes.begin(); it != FPalettes.end(); ++it)
    // The colour group the option is drawn in is the palette object's own, outside its colours and identity.
    if (it->currentColorGroup() == APalette.currentColorGroup() &&
        (it->cacheKey() == APalette.cacheKey() || *it == APalette)) {
      if (it != FPalettes.begin()) {
        // Copied out first, because erase destroys the element.
        QPalette found = *it;
        FPalettes.erase(it);
        FPalettes.push_front(found);
      }
      return FPalettes.front();
    }
  FPalettes.push_front(APalette);
  if (FPalettes.size() > kKeptPalettes)
    FPalettes.pop_back();
  return FPalettes.front();
}

void TSharedPaletteStyle::drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                                        const QWidget *AWidget) const
{
  if (AElement == PE_PanelButtonCommand &&
      DrawShared<QStyleOptionButton>(*this, AOption, [&](const QStyleOption *AShared) {
        QProxyStyle::drawPrimitive(AElement, AShared, APainter, AWidget);
      }))
    return;
  QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
}

void TSharedPaletteStyle::drawComplexControl(ComplexControl AControl, const QStyleOptionComplex *AOption,
                                             QPainter *APainter, const QWidget *AWidget) const
{
  const auto draw = [&](const QStyleOption *AShared) {
    QProxyStyle::drawComplexControl(AControl, static_cast<const QStyleOptionComplex *>(AShared), APainter, AWidget);
  };
  bool drawn = false;
  switch (AControl) {
  case CC_ComboBox:
    drawn = DrawShared<QStyleOptionComboBox>(*this, AOption, draw);
    break;
  case CC_SpinBox:
    drawn = DrawShared<QStyleOptionSpinBox>(*this, AOption, draw);
    break;
  case CC_Slider:
    drawn = DrawShared<QStyleOptionSlider>(*this, AOption, draw);
    break;
  default:
    break;
  }
  // Also reached when the option was not of the type its control calls for.
  if (!drawn)
    QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
}

void InstallSharedPaletteStyle()
{
  if (!qobject_cast<TSharedPaletteStyle *>(QApplication::style()))
    QApplication::setStyle(new TSharedPaletteStyle);
}

} // namespace tavrin
