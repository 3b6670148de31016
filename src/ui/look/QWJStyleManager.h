#pragma once

// The window font, the caption font and the dialog colour of every window, and the one routine that restyles
// a window's controls when it is built. User-interface thread only.

#include "ui/look/QWJGraphicHelper.h"

#include <QFont>

class QLabel;
class QObject;
class QWidget;

namespace tavrin {

enum TQWJStyleManagerHeaderHandling { hhLeaveAsIs, hhAlwaysHeaders, hhNeverHeader };

class TQWJStyleManager
{
public:
  static TQWJStyleManager *GetInstance();
  // Drops the singleton so that the next GetInstance measures the screen again (tests change the pixel density).
  static void FreeInstance();

  // A window with all it owns, or one control.
  void ApplyStyleToControls(QObject *AControl, TQWJStyleManagerHeaderHandling AHeaders);
  // Gives the toolbars, tool buttons, menu bars, menus, status bars and side panels of a window (each widget it
  // holds), or the one widget given, the "Tavrin 2010" skin, and hooks its painter into the toolbars (not menu
  // bars), their buttons, the menus and the side panels.
  void ApplySpTBXStyles(QObject *AControl);
  void ApplyTitleUI(QLabel *ATitle, QLabel *AHeader);
  // The window font's name and size on one control (the own controls' default font).
  void ApplyWindowFont(QWidget *AControl) const;

  QString WindowFontName() const { return FWindowFont.family(); }
  int WindowFontSize() const { return FWindowFont.pointSize(); }
  int WindowFontHeight() const { return FWindowFontHeight; }
  QString CaptionFontName() const { return FCaptionFont.family(); }
  int CaptionFontSize() const { return FCaptionFont.pointSize(); }
  int CaptionFontHeight() const { return FCaptionFontHeight; }
  const QFont &CaptionFont() const { return FCaptionFont; }
  const QFont &WindowFont() const { return FWindowFont; }
  TColor DialogColor() const { return FDialogColor; }
  TColor CaptionFontColor() const { return 0xFFFFFF; }
  TQWJStyleManagerHeaderHandling HeaderStyle() const { return FHeaderStyle; }

  // The screen's pixels per inch as the fonts are chosen by.
  static int ScreenPPI();

private:
  TQWJStyleManager();
  void StyleOne(QObject *AControl);
  void DialogHeaderStep(QWidget *AForm);

  QFont FCaptionFont;
  QFont FWindowFont;
  int FWindowFontHeight = 0;
  int FCaptionFontHeight = 0;
  TQWJStyleManagerHeaderHandling FHeaderStyle = hhLeaveAsIs;
  TColor FDialogColor = 0xF0F0F0;
};

} // namespace tavrin
