#pragma once

// The tag benchmarks' generated corpus (make_bench_corpus.py): made once per script version and file count,
// kept under the corpus root, and the options that choose them.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tavrin::bench {

// The folder of a corpus of AFiles files per format below ARoot, generated when missing.
inline QString CorpusFolder(const QString &ARoot, int AFiles)
{
  QFile script(QStringLiteral(TAVRIN_BENCH_CORPUS_SCRIPT));
  script.open(QIODevice::ReadOnly);
  const QByteArray stamp = QCryptographicHash::hash(script.readAll(), QCryptographicHash::Md5).toHex().left(12);
  const QString folder = ARoot + QStringLiteral("/%1-%2").arg(QString::fromLatin1(stamp)).arg(AFiles);
  if (!QFileInfo::exists(folder)) {
    const QString work = folder + QStringLiteral(".work");
    QDir(work).removeRecursively();
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TAVRIN_BENCH_CORPUS_SCRIPT), work, QString::number(AFiles)});
    if (!make.waitForFinished(-1) || make.exitCode() != 0 || !QDir().rename(work, folder))
      qFatal("corpus generation failed");
  }
  return folder;
}

// Takes --corpus=FOLDER and --files=N out of the arguments (defaults: beside the program, ADefaultFiles) and
// returns the rest for the benchmark library.
inline std::vector<char *> CorpusOptions(int argc, char **argv, QString &ARoot, int &AFiles, int ADefaultFiles)
{
  ARoot = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-corpus");
  AFiles = ADefaultFiles;
  std::vector<char *> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--corpus=", 9) == 0)
      ARoot = QString::fromLocal8Bit(argv[i] + 9);
    else if (std::strncmp(argv[i], "--files=", 8) == 0)
      AFiles = std::atoi(argv[i] + 8);
    else
      rest.push_back(argv[i]);
  }
  return rest;
}

} // namespace tavrin::bench
