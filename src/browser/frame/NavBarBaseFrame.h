#pragma once

// The navigation bar above the browser area: its own build comes later. This stand-in has the bar's size (74
// pixels, 44 for the small bar), says it is not built yet, and keeps the state the frame gives it (the view
// item under its cursor, whether its view-mode buttons show, which pop-up menu it carries).

#include <QWidget>

class QLabel;

namespace tavrin {

class TNavBarBaseFrame : public QWidget
{
public:
  explicit TNavBarBaseFrame(bool ASmall, QWidget *AParent = nullptr);

  bool IsSmall() const { return FSmall; }
  int BarHeight() const { return FSmall ? 44 : 74; }
  // The view item under the cursor: 1 music explorer, 2 artists, 3 albums, 4 playlists, 5 music browser, 6 search.
  int SelectedItem() const { return FSelectedItem; }
  void SetCursorItem(int AItem) { FSelectedItem = AItem; }
  bool ViewModeButtonsVisible() const { return FViewModeButtons; }
  void SetViewModeButtonsVisible(bool AVisible) { FViewModeButtons = AVisible; }
  // "MIB" or "Database".
  QString PopupMenuKind() const { return FPopupKind; }
  void SetPopupMenuKind(const QString &AKind) { FPopupKind = AKind; }
  int ViewButtonUpdates() const { return FViewButtonUpdates; }
  void UpdateViewButtons() { ++FViewButtonUpdates; }

private:
  bool FSmall;
  int FSelectedItem = 0;
  bool FViewModeButtons = true;
  QString FPopupKind = QStringLiteral("Database");
  int FViewButtonUpdates = 0;
  QLabel *FLabel = nullptr;
};

} // namespace tavrin
