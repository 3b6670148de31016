// Album pictures: NormalisePictureToJpeg over the 500 covers of the add-files corpus and over a few large
// photo-like JPEGs, beside the first, plain form of the scaler (the tests' reference) in the same run; and the
// resampler alone on decoded covers, both forms.
//
// The covers are those of bench_add_files' corpus in TAVRIN_BENCH_CACHE (default ~/.cache/tavrin-bench; run
// bench_add_files once to make it). The photos are made there once by ImageMagick's convert.
#include "BenchCache.h"
#include "core/pictures/PictureScaler.h"
#include "core/ReferencePictureScaler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <cstdlib>

using namespace tavrin;

namespace {

constexpr int kBox = 128;
constexpr int kQuality = 90;
const QColor kBackground(Qt::white);

QString CacheFolder() { return bench::BenchCacheFolder(); }

// The pictures under ADir, each read once so that the first benchmark does not pay for the disk.
QStringList JpegsUnder(const QString &ADir)
{
  QStringList files;
  for (QDirIterator it(ADir, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  files.sort();
  for (const QString &file : files) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
      benchmark::DoNotOptimize(f.readAll().size());
  }
  return files;
}

const QStringList &Covers()
{
  static const QStringList covers = JpegsUnder(CacheFolder() + QStringLiteral("/addfiles-5000"));
  return covers;
}

// Photo-like pictures of 1000 to 1500 pixels: fractal plasma with grain, so that no two blocks are alike.
const QStringList &Photos()
{
  static const QStringList photos = [] {
    const QString dir = CacheFolder() + QStringLiteral("/picture-photos");
    if (!QDir(dir).exists()) {
      const QString tmp = dir + QStringLiteral(".tmp");
      QDir(tmp).removeRecursively();
      QDir().mkpath(tmp);
      const QStringList sizes = {QStringLiteral("1000x1000"), QStringLiteral("1500x1000"), QStringLiteral("1200x1500"),
                                 QStringLiteral("1400x1400"), QStringLiteral("1024x1280"), QStringLiteral("1500x1125")};
      for (int i = 0; i < sizes.size(); ++i)
        if (QProcess::execute(QStringLiteral("convert"),
                              {QStringLiteral("-seed"), QString::number(i + 1), QStringLiteral("-size"), sizes[i],
                               QStringLiteral("plasma:fractal"), QStringLiteral("-attenuate"), QStringLiteral("0.3"),
                               QStringLiteral("+noise"), QStringLiteral("Gaussian"), QStringLiteral("-quality"),
                               QStringLiteral("90"), tmp + QStringLiteral("/photo%1.jpg").arg(i)}) != 0)
          std::abort();
      if (!QDir().rename(tmp, dir))
        std::abort();
    }
    return JpegsUnder(dir);
  }();
  return photos;
}

template <class Normalise>
void RunNormalise(benchmark::State &state, const QStringList &AFiles, Normalise ANormalise)
{
  if (AFiles.isEmpty()) {
    state.SkipWithError("no pictures: run bench_add_files once to make its corpus");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state)
    for (const QString &file : AFiles) {
      const QByteArray jpeg = ANormalise(file);
      if (jpeg.isEmpty())
        state.SkipWithError("a picture was refused");
      benchmark::DoNotOptimize(jpeg.constData());
    }
  state.SetItemsProcessed(state.iterations() * AFiles.size());
}

const auto kCurrent = [](const QString &AFile) {
  return NormalisePictureToJpeg(AFile, kBox, kBackground, false, kQuality);
};
const auto kFirstForm = [](const QString &AFile) {
  return reference::NormalisePictureToJpeg(AFile, kBox, kBackground, kQuality);
};

void BM_NormaliseCovers(benchmark::State &state)
{
  RunNormalise(state, Covers(), kCurrent);
}
void BM_NormaliseCoversFirstForm(benchmark::State &state)
{
  RunNormalise(state, Covers(), kFirstForm);
}
void BM_NormalisePhotos(benchmark::State &state)
{
  RunNormalise(state, Photos(), kCurrent);
}
void BM_NormalisePhotosFirstForm(benchmark::State &state)
{
  RunNormalise(state, Photos(), kFirstForm);
}

// The resampler alone, on covers decoded once as the JPEG reader gives them (32-bit); the first form made them
// 24-bit before resampling, which is timed with it.
template <class Resample>
void RunResample(benchmark::State &state, Resample AResample)
{
  static const std::vector<QImage> decoded = [] {
    std::vector<QImage> images;
    for (const QString &file : Covers())
      images.push_back(QImage(file));
    return images;
  }();
  if (decoded.empty()) {
    state.SkipWithError("no pictures: run bench_add_files once to make its corpus");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state)
    for (const QImage &image : decoded) {
      const QSize size = RescaledPictureSize(image.size(), kBox, kBox);
      benchmark::DoNotOptimize(AResample(image, size.width(), size.height()).constBits());
    }
  state.SetItemsProcessed(state.iterations() * qint64(decoded.size()));
}

void BM_ResampleCovers(benchmark::State &state)
{
  RunResample(state, [](const QImage &AImage, int AWidth, int AHeight) {
    return TrianglePictureResample(AImage, AWidth, AHeight);
  });
}
void BM_ResampleCoversFirstForm(benchmark::State &state)
{
  RunResample(state, [](const QImage &AImage, int AWidth, int AHeight) {
    return reference::TriangleResample(AImage, AWidth, AHeight);
  });
}

BENCHMARK(BM_NormaliseCoversFirstForm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NormaliseCovers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NormalisePhotosFirstForm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NormalisePhotos)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ResampleCoversFirstForm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ResampleCovers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
