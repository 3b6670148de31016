// Drawing the now-playing alert's content (album picture, five lines of text, the rating stars) onto its
// background, beside a bare QPainter drawing the same into a QImage, same run. Goal: at most 1.5 times the bare
// drawing. Each iteration draws another track's texts, as alerts do.
#include "player/panel/NowPlayingToaster.h"
#include "player/panel/PlayerSkin.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace tavrin {
namespace {

using namespace NowPlayingHintHelper;

TAlertContent Content(int64_t AIndex)
{
  static const QImage cover = [] {
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor(180, 40, 40));
    return image;
  }();
  TAlertContent c;
  c.Picture = cover.scaled(96, 96);
  c.Artist = QStringLiteral("Artist number %1 with a rather long name that needs cutting").arg(AIndex);
  c.Title = QStringLiteral("Title %1").arg(AIndex);
  c.Album = QStringLiteral("Album %1").arg(AIndex % 97);
  c.ReleaseYear = 1960 + int(AIndex % 60);
  c.Genre = QStringLiteral("Genre %1").arg(AIndex % 13);
  c.Rating = int(AIndex % 256);
  return c;
}

void BM_AlertContent(benchmark::State &AState)
{
  const QImage background = NowPlayingBackground();
  int64_t i = 0;
  for (auto _ : AState) {
    QImage picture = background;
    RenderNowPlaying(picture, Content(i++));
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_AlertContent)->Unit(benchmark::kMicrosecond);

// The same marks with nothing around them: the picture, the texts in their rectangles, one frame of stars.
void BM_BareQPainter(benchmark::State &AState)
{
  const QImage background = NowPlayingBackground();
  const QImage stars = PlayerSkin::RatingStrip();
  QFont bold(QStringLiteral("Arial"));
  bold.setPointSize(10);
  bold.setBold(true);
  QFont plain(QStringLiteral("Arial"));
  plain.setPointSize(8);
  int64_t i = 0;
  for (auto _ : AState) {
    const TAlertContent c = Content(i++);
    QImage picture = background;
    {
      QPainter p(&picture);
      p.drawImage(QRect(5, 6, 96, 96), c.Picture);
      p.setPen(Qt::white);
      p.setFont(bold);
      p.drawText(QRect(114, 6, 226, 16), Qt::TextSingleLine, c.Artist);
      p.setFont(plain);
      p.drawText(QRect(114, 24, 226, 18), Qt::TextSingleLine, c.Title);
      p.drawText(QRect(114, 44, 226, 20), Qt::TextSingleLine, c.Album);
      p.drawText(QRect(114, 61, 226, 20), Qt::TextSingleLine, QString::number(c.ReleaseYear));
      p.drawText(QRect(114, 78, 226, 20), Qt::TextSingleLine, c.Genre);
      p.drawImage(QPoint(270, 79), stars, QRect(0, 16 * (c.Rating * 10 / 255), 80, 16));
    }
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tavrin
