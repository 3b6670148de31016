// 200 artist look-ups of distinct artists through the plug-in host, each answered by a Python plug-in with an
// answer of 50 KB, beside starting the same script 200 times with a bare QProcess, writing it the same request
// and reading its answer, in the same run. The host's part is what it adds around the plug-in: the checks, the
// description, the private folder of each call, the limits and the streams.
#include "platform/plugins/PluginHost.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tavrin {
namespace {

constexpr int kPluginBenchCalls = 200;

const char kPluginScript[] = R"(#!/usr/bin/python3
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape
if sys.argv[1:] == ['--describe']:
    print('<plugin name="Bench Artists" version="1.0" internal-type="0" supports="artist-info"/>')
    sys.exit(0)
root = ET.fromstring(sys.stdin.buffer.read())
artist = escape(root.findall('argument')[1].text or '')
biography = (artist + ' played and recorded. ') * (50000 // (len(artist) + 21))
sys.stdout.write('<artist><framework-version>2</framework-version><s/><name>%s</name><biography>%s</biography></artist>'
                 % (artist, biography))
)";

struct PluginBenchSetup
{
  QTemporaryDir Dir;
  QString Folder, Temp, Script;
  QStringList Artists;
  PluginBenchSetup()
  {
    Folder = Dir.filePath(QStringLiteral("plugins"));
    Temp = Dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(Folder);
    QDir().mkpath(Temp);
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Script = QDir(Folder).filePath(QStringLiteral("bench-artists"));
    QFile f(Script);
    if (f.open(QIODevice::WriteOnly))
      f.write(kPluginScript);
    f.close();
    QFile::setPermissions(Script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int i = 0; i < kPluginBenchCalls; ++i)
      Artists << QStringLiteral("Artist %1 & The %2s").arg(i).arg(QChar(u'A' + i % 26));
  }
};

PluginBenchSetup &Setup()
{
  static PluginBenchSetup setup;
  return setup;
}

void BM_HostArtistLookups(benchmark::State &AState)
{
  PluginBenchSetup &s = Setup();
  qint64 bytes = 0;
  for (auto _ : AState) {
    plugins::TPluginHost host({s.Folder}, s.Temp);
    host.ReadPlugins();
    for (const QString &artist : std::as_const(s.Artists))
      bytes += host.Call(0, plugins::memArtistInfo, {0, artist, QString()}).Text.size();
  }
  AState.counters["calls"] = benchmark::Counter(kPluginBenchCalls, benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["answer_kb"] = double(bytes) / 1024.0 / double(AState.iterations()) / kPluginBenchCalls;
}

void BM_BareQProcess(benchmark::State &AState)
{
  PluginBenchSetup &s = Setup();
  qint64 bytes = 0;
  for (auto _ : AState) {
    for (const QString &artist : std::as_const(s.Artists)) {
      QProcess p;
      p.start(s.Script, {QStringLiteral("--call")});
      p.write(plugins::TPluginHost::RequestDocument(plugins::memArtistInfo, {0, artist, QString()}, {}));
      p.closeWriteChannel();
      p.waitForFinished(60000);
      bytes += p.readAllStandardOutput().size();
    }
  }
  AState.counters["calls"] = benchmark::Counter(kPluginBenchCalls, benchmark::Counter::kIsIterationInvariantRate);
  AState.counters["answer_kb"] = double(bytes) / 1024.0 / double(AState.iterations()) / kPluginBenchCalls;
}

BENCHMARK(BM_HostArtistLookups)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareQProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace tavrin
