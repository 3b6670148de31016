#pragma once

// A widget's painting recorded and replayed onto a picture: the steps the widget takes, drawn one by one on a
// raster picture, never copied from pictures the widget kept from earlier paints.

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QWidget>

namespace tavrin {

inline QImage ReplayedPainting(QWidget &AWidget)
{
  QPicture steps;
  {
    QPainter p(&steps);
    AWidget.render(&p);
  }
  QImage img(AWidget.size(), QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.drawPicture(0, 0, steps);
  return img;
}

} // namespace tavrin
