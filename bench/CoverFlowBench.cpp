// The cover flow over 5,000 distinct 600 x 600 covers in a 1600 x 512 strip: End, Home, thirty Right presses and a
// drag across, each followed by its animation frame by frame (the 10 ms step, then the frame painted into an
// image), beside a bare QPainter frame drawing the same visible pictures unslanted at their places. Counters:
// the 95th percentile and mean of the frame times, the bare frame's, the pictures decoded on the window thread
// and the bytes of prepared pictures (their most over the run, and after the drag).
#include "browser/coverflow/GUIMotions.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kCovers = 5000;

// Distinct covers: a hue, a second hue in a band, the number; made once beside the program.
const QString &CoverFolder()
{
  static const QString folder = [] {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-corpus/covers-5000");
    if (QFileInfo::exists(dir + QStringLiteral("/done")))
      return dir;
    QDir().mkpath(dir);
    QFont font;
    font.setPixelSize(160);
    for (int i = 0; i < kCovers; ++i) {
      QImage cover(600, 600, QImage::Format_RGB32);
      cover.fill(QColor::fromHsv(i * 37 % 360, 120 + i % 100, 200));
      QPainter p(&cover);
      p.fillRect(0, 200 + i % 200, 600, 120, QColor::fromHsv(i * 53 % 360, 200, 140));
      p.setPen(Qt::white);
      p.setFont(font);
      p.drawText(cover.rect(), Qt::AlignCenter, QString::number(i));
      p.end();
      cover.save(dir + QStringLiteral("/%1.jpg").arg(i), "JPG", 85);
    }
    QFile done(dir + QStringLiteral("/done"));
    done.open(QIODevice::WriteOnly);
    return dir;
  }();
  return folder;
}

struct TFrames
{
  std::vector<double> Flow, Bare;
  qint64 MaxPrepared = 0;
};

double Percentile(std::vector<double> AValues, double AFraction)
{
  if (AValues.empty())
    return 0;
  std::sort(AValues.begin(), AValues.end());
  return AValues[std::min(AValues.size() - 1, size_t(AFraction * double(AValues.size())))];
}

// Runs the animation to its end (at most 300 steps), timing each frame of the flow and the bare frame.
void Animate(tavrin::TGUIMotions &AFlow, QImage &ATarget, TFrames &AFrames)
{
  for (int step = 0; step < 300; ++step) {
    AFlow.CarouselTimerTick();
    QElapsedTimer timer;
    timer.start();
    AFlow.render(&ATarget);
    AFrames.Flow.push_back(double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    {
      QPainter p(&ATarget);
      p.fillRect(ATarget.rect(), Qt::gray);
      const int first = AFlow.FirstVisibleImage();
      const int end = AFlow.GetRenderingCount();
      // Smoothed where scaled: the hint on an unscaled copy only slows it.
      for (int i = first; i < end; ++i)
        if (const tavrin::TGUIMotionsImage *image = AFlow.Image(i); image && image->Prepared()) {
          p.setRenderHint(QPainter::SmoothPixmapTransform, image->DrawnRect().size() != image->Face().size());
          p.drawImage(image->DrawnRect(), image->Face());
        }
    }
    AFrames.Bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    AFrames.MaxPrepared = std::max(AFrames.MaxPrepared, AFlow.PreparedBytes());
    QCoreApplication::processEvents();
    if (!AFlow.Animating() && AFlow.LoaderIdle())
      break;
  }
}

void Key(tavrin::TGUIMotions &AFlow, int AKey)
{
  QKeyEvent event(QEvent::KeyPress, AKey, Qt::NoModifier);
  QCoreApplication::sendEvent(&AFlow, &event);
}

void BM_CoverFlow(benchmark::State &state)
{
  const QString folder = CoverFolder();
  TFrames frames;
  qint64 afterDrag = 0;
  int decodes = 0;
  for (auto _ : state) {
    tavrin::TGUIMotions flow;
    flow.resize(1600, 512);
    flow.SetImageLoading(tavrin::ilLoadOnDemandAndRelease);
    for (int i = 0; i < kCovers; ++i) {
      tavrin::TGUIMotionsImage &image = flow.Add();
      image.Caption = QString::number(i);
      image.ThreadedPictureLocation = folder + QStringLiteral("/%1.jpg").arg(i);
      image.ThreadStatus = tavrin::stInitialized;
    }
    QImage target(flow.size(), QImage::Format_ARGB32_Premultiplied);
    const auto settle = [&] {
      if (!QTest::qWaitFor([&] { return flow.LoaderIdle(); }, 30000))
        state.SkipWithError("the loader did not settle");
    };
    flow.StartRendering();
    settle();
    Animate(flow, target, frames);
    Key(flow, Qt::Key_End);
    settle();
    Animate(flow, target, frames);
    Key(flow, Qt::Key_Home);
    settle();
    Animate(flow, target, frames);
    for (int i = 0; i < 30; ++i) {
      Key(flow, Qt::Key_Right);
      flow.CarouselTimerTick();
      QElapsedTimer timer;
      timer.start();
      flow.render(&target);
      frames.Flow.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Animate(flow, target, frames);
    // A drag across: the host drags, the selection follows the slider from one end to the other.
    flow.SetMouseDragging(true);
    for (int x = 0; x <= 250; x += 10) {
      flow.ScrollDrag(x);
      flow.CarouselTimerTick();
      QElapsedTimer timer;
      timer.start();
      flow.render(&target);
      frames.Flow.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    flow.SetMouseDragging(false);
    settle();
    Animate(flow, target, frames);
    afterDrag = flow.PreparedBytes();
    decodes = flow.WindowThreadDecodes();
    flow.StopRendering();
  }
  state.counters["frame_p95_ms"] = Percentile(frames.Flow, 0.95);
  state.counters["frame_mean_ms"] =
      frames.Flow.empty() ? 0 : std::accumulate(frames.Flow.begin(), frames.Flow.end(), 0.0) / double(frames.Flow.size());
  state.counters["bare_p95_ms"] = Percentile(frames.Bare, 0.95);
  state.counters["bare_mean_ms"] =
      frames.Bare.empty() ? 0 : std::accumulate(frames.Bare.begin(), frames.Bare.end(), 0.0) / double(frames.Bare.size());
  state.counters["frames"] = double(frames.Flow.size());
  state.counters["prepared_max_MiB"] = double(frames.MaxPrepared) / 1048576.0;
  state.counters["prepared_after_drag_MiB"] = double(afterDrag) / 1048576.0;
  state.counters["window_thread_decodes"] = decodes;
}

BENCHMARK(BM_CoverFlow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
