#pragma once

// The artist hint of the artist browser: a frameless 408 x 136 pop-up beside the pointer with the artist's stored
// picture at 128 pixels and every line of its tile (country, formed or born, disbanded or died with their dates,
// tracks, sort order, URL). The picture is the thumbnail worker's; while it is on its way the empty artist shows,
// and the hint repaints when it arrives.

#include "browser/artists/ArtistDBItem.h"
#include "core/helpers/DateClass.h"

#include "browser/frame/BrowserHintWindow.h"

namespace tavrin {

class TThumbnailLoader;

class TArtistHintWindow : public TBrowserHintWindow
{
  Q_OBJECT

public:
  explicit TArtistHintWindow(TThumbnailLoader &ALoader, QWidget *AParent = nullptr);

  // Shows the hint of the artist (a copy is kept) with its top left at AGlobal.
  void ShowFor(const TArtistDBItem &AItem, const QPoint &AGlobal);
  int ArtistID() const { return FHasItem ? FItem.ArtistID : -1; }
  int ShownID() const override { return ArtistID(); }
  // The lines under the name, as drawn: caption and value.
  QList<QPair<QString, QString>> Lines() const;
  // A year as the hint shows it: "-" for none, else the year and, with an MMDD date, its month and day.
  static QString HintYear(int AYear, const QString &AMMDD, QChar ASeparator);

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  TArtistDBItem FItem;
  bool FHasItem = false;
  TDateClass FDates;
};

} // namespace tavrin
