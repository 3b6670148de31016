// A data disc of 5,000 files (1 GB) in 250 album folders under 50 artists, burned as the data burner burns it
// (the image tree walked into libisofs, the ISO 9660/Joliet image written by libburn to a pseudo-drive over a
// file), beside "xorriso -as mkisofs -J -o" writing the same tree to a file, in the same run. Each round removes
// the image it wrote, untimed.
//
// The tree (files of distinct bytes, as music files are) is made once into TAVRIN_BENCH_CACHE (default
// ~/.cache/tavrin-bench)/data-burn-1gb.
#include "BenchCache.h"
#include "services/discs/burn/DataBurningThread.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <functional>

using namespace tavrin;

namespace {

QString BurnBenchFolder()
{
  return bench::BenchCacheFolder() + QStringLiteral("/data-burn-1gb");
}

// The tree made once: "tree/Artist NN/Album NNN - Ä title/NN Track name.mp3".
QString BurnBenchTree()
{
  const QString tree = BurnBenchFolder() + QStringLiteral("/tree");
  const QString done = BurnBenchFolder() + QStringLiteral("/.complete");
  if (QFileInfo::exists(done))
    return tree;
  QDir(tree).removeRecursively();
  QRandomGenerator random(81);
  QByteArray bytes(200 * 1024, Qt::Uninitialized);
  for (int i = 0; i < 5000; ++i) {
    const QString folder = tree + QStringLiteral("/Artist %1/Album %2 - Été à Paris")
                                      .arg(i / 100, 2, 10, QLatin1Char('0'))
                                      .arg(i / 20, 3, 10, QLatin1Char('0'));
    if (i % 20 == 0)
      QDir().mkpath(folder);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    // Sizes differ as tracks do: 150 to 250 KB.
    const qsizetype size = 150 * 1024 + qsizetype(random.bounded(100 * 1024));
    QFile file(folder + QStringLiteral("/%1 Track number %2 of the album.mp3").arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(i));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.constData(), size) != size)
      return QString();
  }
  QFile(done).open(QIODevice::WriteOnly);
  return tree;
}

QString BurnBenchImage()
{
  const QString out = BurnBenchFolder() + QStringLiteral("/out");
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  return out + QStringLiteral("/disc.iso");
}

// The image tree as the data burner builds it from its compilation: folders, then each folder's files.
void AddFolder(TImageDoc &ADoc, TImageNode *ANode, const QString &AFolder)
{
  const QDir dir(AFolder);
  for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    AddFolder(ADoc, ADoc.AddFolder(ANode, info.fileName()), info.filePath());
  for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name))
    ADoc.AddFile(ANode, info.filePath(), info.fileName(), info.size());
}

void BM_DataBurnToPseudoDrive(benchmark::State &state)
{
  const QString tree = BurnBenchTree();
  if (tree.isEmpty()) {
    state.SkipWithError("the tree could not be made");
    return;
  }
  for (auto _ : state) {
    const QString image = BurnBenchImage();
    const auto start = std::chrono::steady_clock::now();
    TImageDoc doc;
    doc._GetRoot()->Text = QStringLiteral("DVD 2026-12-29");
    AddFolder(doc, doc._GetRoot(), tree);
    TDeviceStruct device;
    device.name = QStringLiteral("stdio:") + image;
    device.isWritable = true;
    TDataBurningThread thread;
    thread.SetDoc(&doc);
    thread.SetDevice(device);
    thread.start();
    thread.wait();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!thread.Succeeded()) {
      state.SkipWithError(thread.ErrorText().toStdString().c_str());
      return;
    }
    state.counters["MB"] = double(QFileInfo(image).size()) / (1024.0 * 1024.0);
  }
}

void BM_XorrisoMkisofs(benchmark::State &state)
{
  const QString tree = BurnBenchTree();
  if (tree.isEmpty()) {
    state.SkipWithError("the tree could not be made");
    return;
  }
  for (auto _ : state) {
    const QString image = BurnBenchImage();
    QProcess xorriso;
    const auto start = std::chrono::steady_clock::now();
    xorriso.start(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
                                             QStringLiteral("-J"), QStringLiteral("-o"), image, tree});
    const bool ok = xorriso.waitForFinished(-1) && xorriso.exitCode() == 0;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      state.SkipWithError("xorriso failed");
      return;
    }
    state.counters["MB"] = double(QFileInfo(image).size()) / (1024.0 * 1024.0);
  }
}

} // namespace

BENCHMARK(BM_XorrisoMkisofs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataBurnToPseudoDrive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
