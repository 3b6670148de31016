/*
 * Keeps one owned preview in a function-local static, empty until set; setting another destroys
 * the previous one, ending pointers fetched earlier.
 */
#include "shell/options/DesktopAlertPreview.h"

namespace tavrin {

namespace {

std::unique_ptr<TDesktopAlertPreview> &PreviewSlot()
{
  static std::unique_ptr<TDesktopAlertPreview> preview;
  return preview;
}

} // namespace

void SetDesktopAlertPreview(std::unique_ptr<TDesktopAlertPreview> APreview) { PreviewSlot() = std::move(APreview); }

TDesktopAlertPreview *DesktopAlertPreview() { return PreviewSlot().get(); }

} // namespace tavrin
