// Tags written per second: our writers, in place and by rewrite, beside TagLib saving the same edit and a plain
// copy-and-fsync of the same files (the cost of any safe rewrite), one format at a time and in the same run; for
// MP3 also on files of 8 MB, where an in-place save must cost clearly less than a rewrite.
// TagLib writes into the file without fsync and, when the tag grows, shifts the rest of the file in place: it is
// the speed of an unsafe save, the copy-and-fsync the floor of a safe rewrite.
// Every save reads the file's tag, changes its title and writes it, as a user's edit does; successive saves
// alternate two titles so each one changes the file.
// Usage: bench_tag_writing [--corpus=FOLDER] [--files=N] [benchmark options]
// The files are the reading benchmark's generated corpus (make_bench_corpus.py, N distinct files per format);
// each benchmark works on fresh copies of them in a scratch folder.
//
// Direct/ and Cached/ compare the two ways an edit made in the facade reaches the file, in the same run: the
// master handed to the writer (TThrededTagUpdateManager::ApplyTags with a job holding the loaded facade) and the
// master written as cache files that the writer reads back (ApplyCachedTags), for a play-counter change as
// TPCNTUpdater makes it and for a title change.
//
// Adding a format: write its case (see kCases below): how its copies are prepared for each way (in place: files
// with room for the change; rewrite: files without it, or titles that outgrow it), our save and TagLib's.
#include "BenchClock.h"
#include "platform/fileio/FileEdit.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/id3v2/QWJID3v2CommentField.h"
#include "tags/id3v2/QWJID3v2TextField.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mpeg/TagRegions.h"
#include "tags/mp4/M4AWriter.h"
#include "tags/asf/ASFHeaderEditor.h"
#include "tags/asf/ASFPropertyReader.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/riff/QWJWAVFile.h"
#include "tags/riff/QWJWavTag.h"
#include "tags/vorbis/FlacMetadata.h"
#include "tags/vorbis/QWJAudioFileOGGVorbisFile.h"
#include "tags/vorbis/QWJAudioFileFLACFile.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentTag.h"

#include "TagBenchCorpus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/popularimeterframe.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tavrin;

std::map<std::string, std::vector<QString>> g_corpus;
QString g_scratch;

// The title of save number n: two values of the same length, or two that differ by 100 bytes.
QString Title(qint64 ASave, bool AGrow)
{
  if (AGrow)
    return ASave % 2 ? QStringLiteral("Long title ") + QString(100, QLatin1Char('t')) : QStringLiteral("Short title");
  return ASave % 2 ? QStringLiteral("Bench title B") : QStringLiteral("Bench title A");
}

// FLAC without PADDING and PICTURE blocks: no room, so every changed save makes a new file.
void StripFlacPadding(const QString &APath)
{
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    return;
  TFlacMetadata m;
  if (!m.Load(file, 0))
    return;
  std::vector<const TFlacMetadata::TBlock *> keep;
  for (const auto &block : m.Blocks)
    if (block.Type != TFlacMetadata::Padding && block.Type != TFlacMetadata::Picture)
      keep.push_back(&block);
  QByteArray out = "fLaC";
  for (size_t i = 0; i < keep.size(); ++i) {
    file.seek(keep[i]->DataPos);
    out += FlacBlockHeader(keep[i]->Type, i + 1 == keep.size(), keep[i]->Length) + file.read(keep[i]->Length);
  }
  file.seek(m.RawDataStart);
  out += file.readAll();
  file.close();
  ReplaceFileContent(APath, out);
}

void SaveFlac(const QString &APath, const QString &ATitle)
{
  QFile file(APath);
  file.open(QIODevice::ReadOnly);
  TQWJAudioFileFLACFile flac;
  flac.LoadFromStream(file, APath, 0);
  TQWJAudioFileVorbisCommentTag tag;
  flac.LoadVorbisTag(file, tag);
  file.close();
  tag.SetContentByKey("TITLE", ATitle);
  // As the program's writer saves: a leading ID3v2 tag kept.
  flac.SaveTag(APath, tag, false, true, true);
}

void SaveFlacTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::FLAC::File file(QFile::encodeName(APath).constData());
  file.xiphComment(true)->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save();
}

void SaveWav(const QString &APath, const QString &ATitle)
{
  QFile file(APath);
  file.open(QIODevice::ReadOnly);
  TQWJWAVFile wav;
  wav.LoadFromStream(file, APath, 0);
  TQWJWavTag tag;
  wav.LoadTag(file, tag);
  file.close();
  tag.SetContentByKey("INAM", ATitle);
  wav.SaveTag(APath, tag, true);
}

void SaveWavTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::RIFF::WAV::File file(QFile::encodeName(APath).constData());
  file.InfoTag()->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripNone);
}

// Ogg has no padding: every changed save is a rewrite (later pages renumbered when the page count changes).
void SaveOgg(const QString &APath, const QString &ATitle)
{
  QFile file(APath);
  file.open(QIODevice::ReadOnly);
  TQWJAudioFileOGGVorbisFile ogg;
  ogg.LoadFromStream(file, APath, 0);
  TQWJAudioFileVorbisCommentTag tag;
  ogg.LoadVorbisTag(tag);
  file.close();
  tag.SetContentByKey("TITLE", ATitle);
  ogg.SaveTag(APath, tag, false);
}

void SaveOggTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::Ogg::Vorbis::File file(QFile::encodeName(APath).constData());
  file.tag()->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save();
}

// MP4: in place when the "free" atom after the items takes up the change; the rewrite case forces the streamed
// rewrite of the same edit (with the enclosing sizes and the chunk offsets corrected when they move).
void SaveM4a(const QString &APath, const QString &ATitle, bool AForceRewrite)
{
  TFileEditOptions options;
  options.ForceRewrite = AForceRewrite;
  TM4AWriter::SaveTag(
      APath,
      [&ATitle](TM4ATag &ATag) {
        ATag.RemoveAtom("\xA9nam");
        ATag.SetContentByKey("\xA9nam", ATitle);
      },
      options);
}

void SaveM4aTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::MP4::File file(QFile::encodeName(APath).constData());
  file.tag()->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save();
}

// WMA files without padding: mutagen keeps its padding at the top of the header; without it every changed
// save makes a new file.
void StripAsfPadding(const QString &APath)
{
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray data = file.readAll();
  file.close();
  if (data.size() < 30)
    return;
  const qint64 size = qint64(qFromLittleEndian<quint64>(data.constData() + 16));
  QByteArray objects;
  quint32 count = 0;
  for (qint64 pos = 30; pos + 24 <= size;) {
    const qint64 objectSize = qint64(qFromLittleEndian<quint64>(data.constData() + pos + 16));
    if (objectSize < 24)
      return;
    if (ASFGuidToString(data.mid(pos, 16)) != QLatin1String(asfguid::Padding)) {
      objects += data.mid(pos, objectSize);
      ++count;
    }
    pos += objectSize;
  }
  QByteArray header = data.left(30);
  qToLittleEndian(quint64(30 + objects.size()), header.data() + 16);
  qToLittleEndian(count, header.data() + 24);
  ReplaceFileContent(APath, header + objects + data.mid(size));
}

void SaveWma(const QString &APath, const QString &ATitle)
{
  TWMAManagerManaged manager;
  manager.ReadFile(APath);
  manager.UpdateItem(QStringLiteral("Title"), ATitle);
  manager.ApplyChanges(APath);
}

void SaveWmaTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::ASF::File file(QFile::encodeName(APath).constData());
  file.tag()->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save();
}

// MP3 through the facade's path: the file read into the master, the edit made there, the master cache written
// and laid into the file by the MPEG writer. The rating case adds a popularimeter in an untimed first save, so
// that the timed ones change one byte of a tag that keeps its size: in place. The title case takes the files
// with a cover and lays the master without fitting it into the old tag's room, so that every save makes a new
// file with the audio streamed into it (the forced rewrite of the same edit, as for MP4).
QString Mp3Cache() { return g_scratch + QStringLiteral("/master.id32"); }

quint8 RatingOf(const QString &ATitle) { return ATitle.endsWith(QLatin1Char('A')) ? 51 : 204; }

void EditMp3Master(const QString &APath, const std::function<void(TQWJAudioFileID3v2TagClass &)> &AEdit)
{
  TQWJAudioFile file;
  file.LoadFromFile(APath);
  AEdit(file.ID3v2Tag());
  file.ID3v2Tag().ID3v2Iterator()->UpdateFieldLinks();
  file.SaveID3v2CacheAsFile(Mp3Cache());
}

void SaveMp3Rating(const QString &APath, const QString &ATitle)
{
  EditMp3Master(APath, [&ATitle](TQWJAudioFileID3v2TagClass &ATag) {
    if (ATag.ID3v2Iterator()->POPMCount() == 0) {
      auto popm = std::make_unique<TQWJID3v2POPMField>(QByteArrayLiteral("POPM"), true);
      popm->SetEMail("Bench");
      ATag.AddTagItem(std::move(popm));
      ATag.ID3v2Iterator()->UpdateFieldLinks();
    }
    ATag.ID3v2Iterator()->GetPOPMFrame(0)->SetRating(RatingOf(ATitle));
  });
  TQWJAudioFile().ApplyID3AndLyricsTagsToMPEGFile(APath, Mp3Cache(), QString(), QString());
}

void SaveMp3RatingTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::MPEG::File file(QFile::encodeName(APath).constData());
  TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
  TagLib::ID3v2::PopularimeterFrame *popm = nullptr;
  if (!tag->frameList("POPM").isEmpty())
    popm = dynamic_cast<TagLib::ID3v2::PopularimeterFrame *>(tag->frameList("POPM").front());
  if (!popm) {
    popm = new TagLib::ID3v2::PopularimeterFrame();
    popm->setEmail("Bench");
    tag->addFrame(popm);
  }
  popm->setRating(RatingOf(ATitle));
  file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
}

void SaveMp3Title(const QString &APath, const QString &ATitle)
{
  EditMp3Master(APath, [&ATitle](TQWJAudioFileID3v2TagClass &ATag) {
    static_cast<TQWJID3v2TextField *>(ATag.FindTextFrame("TIT2"))->SetContent(ATitle);
  });
  const TTagRegions regions = ReadTagRegions(APath);
  LayTagRegions(APath, regions, ReadID3v2Cache(Mp3Cache()).value_or(QByteArray()), std::nullopt, regions.Tail(), true);
}

void SaveMp3TitleTagLib(const QString &APath, const QString &ATitle)
{
  TagLib::MPEG::File file(QFile::encodeName(APath).constData());
  file.ID3v2Tag(true)->setTitle(TagLib::String(ATitle.toStdString(), TagLib::String::UTF8));
  file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
}

// The corpus files whose ID3v2 tag holds a picture.
bool Mp3HasCover(const QString &APath)
{
  TQWJAudioFile file;
  file.LoadFromFile(APath);
  return file.ID3v2Tag().ID3v2Iterator()->APICCount() > 0;
}

// The play-counter change of TPCNTUpdater: the file's facade, its counter set, is the master; the ID3v1 and
// Lyrics3v2 tags the file has are filled from it. The cached way is that writer as it was: up to three cache files.
qint32 CountOf(const QString &ATitle) { return ATitle.endsWith(QLatin1Char('A')) ? 5 : 6; }

void PlayCountDirect(const QString &APath, const QString &ATitle)
{
  TQWJAudioFile file;
  file.LoadFromFile(APath);
  file.UpdatePCNT(CountOf(ATitle));
  TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(APath, file, true, true), -1, false, nullptr, false,
                                      nullptr);
}

void PlayCountCached(const QString &APath, const QString &ATitle)
{
  const QString base = g_scratch + QStringLiteral("/pcnt");
  const QString master = base + QStringLiteral(".id32");
  QString id3v1, lyrics3;
  {
    TQWJAudioFile file;
    file.LoadFromFile(APath);
    file.UpdatePCNT(CountOf(ATitle));
    file.SaveID3v2CacheAsFile(master);
    TContainedTags present;
    file.GetTags(present);
    if (present.ID3v1) {
      id3v1 = base + QStringLiteral(".id31");
      file.SaveID3v1CacheAsFile(id3v1);
    }
    if (present.Lyrics3v2) {
      lyrics3 = base + QStringLiteral(".L32");
      file.SaveLyrics3v2CacheAsFile(lyrics3);
    }
  }
  TThrededTagUpdateManager::ApplyCachedTags(APath, master, id3v1, lyrics3, -1, false, false, nullptr, true, false,
                                            nullptr);
}

// A title edit in the facade: the file read, its native tag mapped into the master, the title set there.
void EditTitle(TQWJAudioFile &AFile, const QString &APath, const QString &ATitle)
{
  AFile.LoadFromFile(APath);
  AFile.RemapTagContentsToID3v2();
  AFile.SetTitle(ATitle);
}

void TitleDirect(const QString &APath, const QString &ATitle)
{
  TQWJAudioFile file;
  EditTitle(file, APath, ATitle);
  TThrededTagUpdateManager::ApplyTags(TCacheWriteJob::OfMaster(APath, file, false, true), -1, false, nullptr, false,
                                      nullptr);
}

void TitleCached(const QString &APath, const QString &ATitle)
{
  const QString master = g_scratch + QStringLiteral("/title.id32");
  {
    TQWJAudioFile file;
    EditTitle(file, APath, ATitle);
    file.SaveID3v2CacheAsFile(master);
  }
  TThrededTagUpdateManager::ApplyCachedTags(APath, master, QString(), QString(), -1, false, false, nullptr, true,
                                            false, nullptr);
}

struct TCase
{
  const char *Format;
  const char *Way; // "in-place" or "rewrite"
  bool Grow;       // titles of different lengths
  std::function<void(const QString &)> Prepare;
  std::function<void(const QString &, const QString &)> Ours, TagLib;
  std::function<bool(const QString &)> Takes = {}; // the corpus files the case works on (all when empty)
  // Large files: the first Files of the corpus of format Source, each grown to Size bytes (zeros behind the
  // audio, no trailing tag), so that the in-place save and the rewrite are seen where the rewrite costs most.
  const char *Source = nullptr;
  qint64 Size = 0;
  size_t Files = 0;
};

constexpr qint64 kLarge = qint64(8) << 20;

const std::vector<TCase> kCases = {
    {"flac", "in-place", true, {}, SaveFlac, SaveFlacTagLib},
    {"flac", "rewrite", true, StripFlacPadding, SaveFlac, SaveFlacTagLib},
    // The corpus titles differ in length from the bench's: one untimed save first makes the timed ones in place.
    {"wav", "in-place", false, [](const QString &APath) { SaveWav(APath, Title(1, false)); }, SaveWav, SaveWavTagLib},
    {"wav", "rewrite", true, {}, SaveWav, SaveWavTagLib},
    {"ogg", "rewrite", true, {}, SaveOgg, SaveOggTagLib},
    {"m4a", "in-place", true, {}, [](const QString &p, const QString &t) { SaveM4a(p, t, false); }, SaveM4aTagLib},
    {"m4a", "rewrite", true, {}, [](const QString &p, const QString &t) { SaveM4a(p, t, true); }, SaveM4aTagLib},
    {"wma", "in-place", true, {}, SaveWma, SaveWmaTagLib},
    {"wma", "rewrite", true, StripAsfPadding, SaveWma, SaveWmaTagLib},
    {"mp3", "in-place", false, [](const QString &APath) { SaveMp3Rating(APath, Title(1, false)); }, SaveMp3Rating,
     SaveMp3RatingTagLib},
    {"mp3", "rewrite", true, {}, SaveMp3Title, SaveMp3TitleTagLib, Mp3HasCover},
    {"mp3-8MB", "in-place", false, [](const QString &APath) { SaveMp3Rating(APath, Title(1, false)); }, SaveMp3Rating,
     SaveMp3RatingTagLib, {}, "mp3", kLarge, 40},
    {"mp3-8MB", "rewrite", true, {}, SaveMp3Title, SaveMp3TitleTagLib, Mp3HasCover, "mp3", kLarge, 40},
};

// The direct and the cached way of the same edit: Ours is the direct way, TagLib the cached one.
const std::vector<TCase> kWays = {
    {"mp3", "play-counter", false, {}, PlayCountDirect, PlayCountCached},
    {"m4a", "title", true, {}, TitleDirect, TitleCached},
    {"flac", "title", true, {}, TitleDirect, TitleCached},
};

// Fresh copies of the format's corpus, prepared for the case.
std::vector<QString> Copies(const TCase &ACase)
{
  const QString folder = g_scratch + QLatin1Char('/') + QLatin1String(ACase.Format) + QLatin1Char('-') +
                         QLatin1String(ACase.Way);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  std::vector<QString> files;
  for (const QString &source : g_corpus[ACase.Source ? ACase.Source : ACase.Format]) {
    if (ACase.Takes && !ACase.Takes(source))
      continue;
    if (ACase.Files && files.size() >= ACase.Files)
      break;
    const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    QFile::copy(source, copy);
    if (ACase.Size) {
      const TTagRegions regions = ReadTagRegions(copy);
      QFile grown(copy);
      grown.open(QIODevice::ReadWrite);
      grown.resize(regions.AudioEnd);
      grown.resize(std::max(ACase.Size, regions.AudioEnd));
      grown.close();
    }
    if (ACase.Prepare)
      ACase.Prepare(copy);
    files.push_back(copy);
  }
  return files;
}

void BM_Save(benchmark::State &state, const TCase *ACase, int AWho)
{
  const std::vector<QString> files = Copies(*ACase);
  qint64 save = 0;
  const double cpu = bench::ProcessCpuMs();
  for (auto _ : state) {
    for (const QString &file : files) {
      const QString title = Title(save, ACase->Grow);
      switch (AWho) {
      case 0: ACase->Ours(file, title); break;
      case 1: ACase->TagLib(file, title); break;
      default: { // the floor of a safe rewrite: the whole file copied, fsynced and renamed over
        TFileReplacer copy(file);
        copy.CopyFromOriginal(0, QFileInfo(file).size());
        copy.Commit();
      }
      }
    }
    ++save;
  }
  state.SetItemsProcessed(state.iterations() * qint64(files.size()));
  // Per save. Both ways of an edit wait for the disc alike (the same writes and syncs), and on a shared machine
  // those waits vary more than the ways differ: the work of each way is its CPU time.
  state.counters["process_cpu_ms_per_save"] =
      (bench::ProcessCpuMs() - cpu) / double(state.iterations() * qint64(files.size()));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QString root;
  int files = 0;
  std::vector<char *> rest = tavrin::bench::CorpusOptions(argc, argv, root, files, 1000);
  const QString corpus = tavrin::bench::CorpusFolder(root, files);
  std::vector<const TCase *> all;
  for (const TCase &c : kCases)
    all.push_back(&c);
  for (const TCase &c : kWays)
    all.push_back(&c);
  for (const TCase *each : all) {
    const TCase &c = *each;
    const char *format = c.Source ? c.Source : c.Format;
    const QDir dir(corpus + QLatin1Char('/') + QLatin1String(format));
    if (g_corpus[format].empty())
      for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        g_corpus[format].push_back(dir.filePath(name));
  }
  // Scratch copies and undo records beside the corpus: the same disc, not a memory file system.
  QTemporaryDir scratch(root + QStringLiteral("/scratch-XXXXXX"));
  g_scratch = scratch.path();
  SetFileEditUndoFolder(g_scratch + QStringLiteral("/undo"));
  for (const TCase &c : kCases) {
    const std::string name = std::string(c.Format) + "/" + c.Way;
    // Saves wait for the disc (fsync): files per second of wall time, not of CPU time.
    benchmark::RegisterBenchmark(("Ours/" + name).c_str(), BM_Save, &c, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("TagLib/" + name).c_str(), BM_Save, &c, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (std::strcmp(c.Way, "rewrite") == 0)
      benchmark::RegisterBenchmark(("CopyAndFsync/" + std::string(c.Format)).c_str(), BM_Save, &c, 2)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  for (const TCase &c : kWays) {
    const std::string name = std::string(c.Format) + "/" + c.Way;
    benchmark::RegisterBenchmark(("Direct/" + name).c_str(), BM_Save, &c, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Cached/" + name).c_str(), BM_Save, &c, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
