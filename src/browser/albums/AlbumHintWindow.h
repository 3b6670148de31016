#pragma once

// The album hint of the album browser: a frameless 408 x 136 pop-up beside the pointer with the album's cover at
// 128 pixels and its facts (artist, year, length, tracks, publisher, size, loan). The cover is the loader's
// thumbnail; while it is on its way the empty album shows, and the hint repaints when it arrives.

#include "browser/frame/BrowserHintWindow.h"

#include <memory>

namespace tavrin {

class TDBAlbumItem;
class TThumbnailLoader;

class TAlbumHintWindow : public TBrowserHintWindow
{
  Q_OBJECT
public:
  explicit TAlbumHintWindow(TThumbnailLoader &ALoader, QWidget *AParent = nullptr);
  ~TAlbumHintWindow() override;

  // Shows the hint of the album (a copy is kept) with its top left at AGlobal.
  void ShowFor(const TDBAlbumItem &AItem, const QPoint &AGlobal);
  int AlbumID() const;
  int ShownID() const override { return AlbumID(); }
  // The lines of the facts as drawn: caption and value.
  QList<QPair<QString, QString>> Lines() const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  std::unique_ptr<TDBAlbumItem> FItem;
};

} // namespace tavrin
