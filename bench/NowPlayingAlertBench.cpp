// Drawing the now-playing alert's content (album picture, five lines of text, the rating stars) onto its
// background, beside a bare QPainter drawing the same into a QImage, same run. Goal: at most 1.5 times the bare
// drawing. Each iteration draws another track's texts, as alerts do.
// And one alert's whole life (fade and slide in, 3 s at rest, fade and slide out) over a shown main-size window,
// beside that window alone for as long, as the process's CPU share of one core (run it on a display: Xvfb for
// the figures). Goal: the alert adds at most 2 % of one core over its life.
#include "BenchClock.h"
#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "player/panel/NowPlayingToaster.h"
#include "player/panel/PlayerSkin.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <QTimer>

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

// Runs the event loop until ADone (checked every 50 ms) or ASeconds; the CPU share of one core over that time.
double CpuShareWhile(const std::function<bool()> &ADone, double ASeconds)
{
  const double cpu0 = bench::ProcessCpuMs();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (ADone() || wall.elapsed() >= qint64(ASeconds * 1000))
      loop.quit();
  });
  poll.start(50);
  loop.exec();
  return (bench::ProcessCpuMs() - cpu0) / double(wall.elapsed()) * 100.0;
}

constexpr double kAlertLifeSeconds = 4.2; // about 0.5 s in, 3 s at rest, 0.5 s out

void BM_IdleMainWindow(benchmark::State &AState)
{
  QWidget window;
  window.resize(1000, 700);
  window.show();
  for (auto _ : AState)
    AState.counters["cpu_percent_of_one_core"] = CpuShareWhile([] { return false; }, kAlertLifeSeconds);
}
BENCHMARK(BM_IdleMainWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AlertLifeOverMainWindow(benchmark::State &AState)
{
  QWidget window;
  window.resize(1000, 700);
  window.show();
  Glo()->Session()->SetDesktopAlertTransparency(230);
  Glo()->Session()->SetDesktopAlertDuration(3);
  for (auto _ : AState) {
    QPointer<TNowPlayingToasterForm> alert(new TNowPlayingToasterForm(Content(7)));
    alert->show();
    AState.counters["cpu_percent_of_one_core"] =
      CpuShareWhile([&alert] { return alert.isNull(); }, kAlertLifeSeconds * 3);
    AState.counters["gone"] = alert.isNull() ? 1 : 0;
  }
}
BENCHMARK(BM_AlertLifeOverMainWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace tavrin
