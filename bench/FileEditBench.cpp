// Saves of a changed tag in large files, in place (under an undo record) beside the rewrite of the same edit
// (the whole file streamed into a new one, fsynced and renamed over), in the same run: ApplyFileEdits with one
// same-length change near the start of files of 5 MB and 30 MB, ten distinct files of each size saved in turn.
// Saves wait for the disc, so the figures are wall time.
//
// Usage: bench_file_edit [--scratch=FOLDER] [benchmark options]
//   The files live in a scratch folder below FOLDER (default: the current folder; a disc, not a memory file
//   system).
// For counting system calls (scripts/file-edit-syncs.sh), one save and nothing else:
//   bench_file_edit --save-once=inplace|rewrite FILE UNDO-FOLDER
//   bench_file_edit --save-once=mp3-counter FILE UNDO-FOLDER   (the play-counter change of an MP3 file, the
//                                                               facade's whole save on the direct path)
//   bench_file_edit --prepare-mp3-counter FILE                 (gives the file a play counter, untimed)
#include "platform/fileio/FileEdit.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

QString g_fileEditScratch;
constexpr int kFileEditFiles = 10;
constexpr qint64 kFileEditOffset = 4096;
constexpr qint64 kFileEditLength = 256;

// The change of save ASave: the same bytes' length, other content each time.
TFileEdit FileEditOf(qint64 ASave)
{
  return {kFileEditOffset, kFileEditLength, QByteArray(kFileEditLength, char('A' + ASave % 2))};
}

QString MakeFileEditFile(const QString &AFolder, int AIndex, qint64 ASize)
{
  const QString path = QStringLiteral("%1/file-%2.bin").arg(AFolder).arg(AIndex);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray block(1 << 20, '\0');
  for (int i = 0; i < block.size(); ++i)
    block[i] = char((i * 31 + AIndex) & 0xff);
  for (qint64 left = ASize; left > 0; left -= block.size())
    file.write(block.constData(), std::min<qint64>(left, block.size()));
  // On the disc before the timing starts, as a user's file is: a save must not pay for writing it out first.
  file.flush();
  ::fsync(file.handle());
  return path;
}

void BM_FileEditSave(benchmark::State &state, bool AInPlace)
{
  const qint64 size = state.range(0) << 20;
  const QString folder =
      QStringLiteral("%1/%2-%3").arg(g_fileEditScratch, AInPlace ? QStringLiteral("inplace") : QStringLiteral("rewrite"))
          .arg(state.range(0));
  QDir().mkpath(folder);
  std::vector<QString> files;
  for (int i = 0; i < kFileEditFiles; ++i)
    files.push_back(MakeFileEditFile(folder, i, size));
  TFileEditOptions options;
  options.ForceRewrite = !AInPlace;
  qint64 save = 0;
  for (auto _ : state) {
    for (const QString &file : files) {
      const TFileEditWay way = ApplyFileEdits(file, {FileEditOf(save)}, options);
      if (way != (AInPlace ? TFileEditWay::InPlace : TFileEditWay::Rewrite)) {
        state.SkipWithError("the save did not take the way asked for");
        return;
      }
    }
    ++save;
  }
  state.SetItemsProcessed(state.iterations() * kFileEditFiles);
  QDir(folder).removeRecursively();
}

// The play-counter change as the program makes it: the file's facade, its counter set, handed to the writer.
bool SaveMp3Counter(const QString &AFile, qint32 ACount)
{
  TQWJAudioFile file;
  if (!file.LoadFromFile(AFile))
    return false;
  file.UpdatePCNT(ACount);
  return TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(AFile, file, true, true), -1, false, nullptr,
                                             false, nullptr);
}

// One save for a system-call count; 0 when it took the way asked for.
int SaveOnce(const std::string &AWay, const QString &AFile, const QString &AUndo)
{
  SetFileEditUndoFolder(AUndo);
  if (AWay == "mp3-counter") {
    // The counter the preparation gave the file is 1: 2 keeps its length.
    return SaveMp3Counter(AFile, 2) ? 0 : 1;
  }
  TFileEditOptions options;
  options.ForceRewrite = AWay == "rewrite";
  const TFileEditWay way = ApplyFileEdits(AFile, {FileEditOf(1)}, options);
  return way == (options.ForceRewrite ? TFileEditWay::Rewrite : TFileEditWay::InPlace) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strncmp(argv[1], "--save-once=", 12) == 0)
    return SaveOnce(argv[1] + 12, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "--prepare-mp3-counter") == 0) {
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QTemporaryDir undo;
    SetFileEditUndoFolder(undo.path());
    return SaveMp3Counter(file, 1) ? 0 : 1;
  }
  QString root = QDir::currentPath();
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scratch=", 10) == 0)
      root = QString::fromLocal8Bit(argv[i] + 10);
    else
      rest.push_back(argv[i]);
  }
  QTemporaryDir scratch(root + QStringLiteral("/file-edit-scratch-XXXXXX"));
  g_fileEditScratch = scratch.path();
  SetFileEditUndoFolder(g_fileEditScratch + QStringLiteral("/undo"));
  for (const int megabytes : {5, 30}) {
    benchmark::RegisterBenchmark("InPlace", BM_FileEditSave, true)->Arg(megabytes)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Rewrite", BM_FileEditSave, false)->Arg(megabytes)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
