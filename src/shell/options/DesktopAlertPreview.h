#pragma once

// How the desktop-alert settings show an example alert: the player's alert window (or, where windows cannot
// place themselves, the desktop notification). Until one is registered the settings offer no preview.

#include <QString>

#include <memory>

namespace tavrin {

class TDesktopAlertPreview
{
public:
  virtual ~TDesktopAlertPreview() = default;
  // An information window resting at AOpacity (0..255) for ASeconds.
  virtual void Show(int AOpacity, int ASeconds, const QString &ATitle, const QString &AText) = 0;
};

// nullptr takes the preview away.
void SetDesktopAlertPreview(std::unique_ptr<TDesktopAlertPreview> APreview);
TDesktopAlertPreview *DesktopAlertPreview();

} // namespace tavrin
