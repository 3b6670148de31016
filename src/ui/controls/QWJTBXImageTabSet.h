#pragma once

// The tab strip on the right of the browser frame: a tab bar with its own light look (gradients, rounded tab
// corners, the browser font). Paints into an off-screen picture the size of the strip and copies it in one
// step; the tab bar's keyboard and accessibility stay as they are.

#include "ui/look/QWJGraphicHelper.h"

#include <QImage>
#include <QTabBar>

namespace tavrin {

class TQWJTBXImageTabSet : public QTabBar
{
  Q_OBJECT

public:
  explicit TQWJTBXImageTabSet(QWidget *owner = nullptr);

  TColor TBXBorderColor = 0xDBCBB4;
  bool TopLine = true;
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent *) override;
};

} // namespace tavrin
