#include "tags/riff/QWJWAVFile.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/riff/QWJWavTag.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin {

QString TQWJWAVFile::GetWaveFormatName(quint16 ACompressionCode)
{
  static const struct
  {
    quint16 Code;
    const char *Name;
  } names[] = {{1, "PCM/uncompressed"},   {2, "Microsoft ADPCM"},           {6, "ITU G.711 a-law"},
               {7, "ITU G.711 mu-law"},   {17, "IMA ADPCM"},                {20, "ITU G.723 ADPCM (Yamaha)"},
               {49, "GSM 6.10"},          {64, "ITU G.721 ADPCM"},          {80, "MPEG"},
               {65535, "Experimental"}};
  for (const auto &n : names)
    if (n.Code == ACompressionCode)
      return QString::fromLatin1(n.Name);
  return QStringLiteral("Unknown");
}

void TQWJWAVFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  FExists = false;
  if (!FChunks.Load(AStream, AStream.pos()))
    return;
  const TRiffChunks::TWaveFmtHeader &fmt = FChunks.Format;
  FVersion = QStringLiteral("WAVE format");
  // The channel count itself, the file's own size, and the length of the audio data: the older
  // reckoning (count - 1, the RIFF size) was off for every file.
  FChannels = quint8(fmt.NumberOfChannels);
  FBitsPerSample = fmt.SignificantBytesperSample;
  FFileSize = AStream.size();
  FBitrate = qint32(std::nearbyint(fmt.AverageBytesPerSecond * 8 / 1000.0));
  const qint64 audio = FChunks.DataSize >= 0 ? FChunks.DataSize : qint64(FChunks.RIFFSize);
  FDuration = fmt.AverageBytesPerSecond ? quint32(std::nearbyint(double(audio) / fmt.AverageBytesPerSecond)) : 0;
  FSampleRate = fmt.SampleRate;
  FProfileName = GetWaveFormatName(fmt.CompressionCode);
  FExists = true;
}

void TQWJWAVFile::LoadTag(QIODevice &AStream, TQWJWavTag &ATag) const
{
  if (LISTPosition() == 0) {
    ATag.Clear();
    return;
  }
  ATag.SetLISTSize(quint32(LISTSize()));
  ATag.LoadFromStream(AStream, FFilename, LISTPosition(), TSeekOrigin::soBeginning);
  ATag.SetExists(true);
}

namespace {

QByteArray U32LE(quint32 AValue)
{
  char bytes[4];
  qToLittleEndian(AValue, bytes);
  return QByteArray(bytes, 4);
}

bool IsInfoList(QIODevice &AStream, const TRiffChunks::TChunk &AChunk)
{
  return AChunk.ID.compare("LIST", Qt::CaseInsensitive) == 0 && AChunk.Size >= 4 && AStream.seek(AChunk.DataPos()) &&
         AStream.read(4).compare("INFO", Qt::CaseInsensitive) == 0;
}

bool IsID3Chunk(const TRiffChunks::TChunk &AChunk) { return AChunk.ID.compare("id3 ", Qt::CaseInsensitive) == 0; }

// A whole chunk of that id around AData, its pad byte included.
QByteArray WholeChunk(const QByteArray &AId, const QByteArray &AData)
{
  QByteArray chunk = AId + U32LE(quint32(AData.size())) + AData;
  if (AData.size() & 1)
    chunk.append('\0');
  return chunk;
}

// Puts the tag chunks into the file: AInfo a whole LIST INFO chunk, or nothing to remove them; AID3 the data
// of the "id3 " chunk, empty to remove it, nothing to leave it as it is. The last chunk of a kind is the one
// replaced, earlier ones go; an INFO list the file lacks goes after its last chunk, an "id3 " chunk it lacks
// is not added (the INFO list is the file's own tag).
TFileEditWay WriteTagChunks(const QString &AFilename, const std::optional<QByteArray> &AInfo,
                            const std::optional<QByteArray> &AID3, bool AModifyTime)
{
  RecoverInterruptedFileEdit(AFilename);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(AFilename, file.errorString()));
  TRiffChunks riff;
  if (!riff.Load(file, 0))
    throw EQWJAudioFile(QStringLiteral("File %1 is not a RIFF WAVE file; it is not written").arg(AFilename));
  const qint64 fileSize = file.size();
  const qint64 riffEnd = 8 + qint64(riff.RIFFSize);
  const qint64 walkEnd = std::min(riffEnd, fileSize);
  // The audio must lie whole inside what the RIFF size covers, or the walk would lose part of it.
  const TRiffChunks::TChunk *data = nullptr;
  for (const TRiffChunks::TChunk &chunk : riff.Chunks)
    if (chunk.ID.compare("data", Qt::CaseInsensitive) == 0)
      data = &chunk;
  if (!data)
    throw EQWJAudioFile(
        QStringLiteral("The RIFF size of %1 ends before its audio data does; it is not written").arg(AFilename));
  // A chunk that claims more than is there would swallow what is written after it.
  for (const TRiffChunks::TChunk &chunk : riff.Chunks) {
    QByteArray declared;
    if (file.seek(chunk.Position + 4))
      declared = file.read(4);
    if (declared.size() != 4 || chunk.DataPos() + qint64(GetU32LE(declared.constData())) > walkEnd)
      throw EQWJAudioFile(QStringLiteral("The chunks of %1 run past its RIFF size or its end; it is not written")
                              .arg(AFilename));
  }

  std::vector<TFileEdit> edits;
  std::vector<const TRiffChunks::TChunk *> lists, id3s;
  for (const TRiffChunks::TChunk &chunk : riff.Chunks) {
    if (IsInfoList(file, chunk))
      lists.push_back(&chunk);
    else if (IsID3Chunk(chunk))
      id3s.push_back(&chunk);
  }
  // The edits fit this file only: one put in its place meanwhile is refused.
  const std::optional<TFileIdentity> identity = FileIdentityOf(file.handle());
  file.close();
  const auto replace = [&](const std::vector<const TRiffChunks::TChunk *> &AChunks, const QByteArray *ANew) {
    for (size_t i = 0; i < AChunks.size(); ++i) {
      const qint64 end = std::min(AChunks[i]->End(), fileSize);
      const bool replaced = ANew && i + 1 == AChunks.size();
      edits.push_back({AChunks[i]->Position, end - AChunks[i]->Position, replaced ? *ANew : QByteArray()});
    }
  };
  replace(lists, AInfo ? &*AInfo : nullptr);
  if (AID3) {
    const QByteArray id3 = AID3->isEmpty() ? QByteArray() : WholeChunk(id3s.empty() ? "id3 " : id3s.back()->ID, *AID3);
    replace(id3s, AID3->isEmpty() ? nullptr : &id3);
  }
  if (AInfo && lists.empty()) {
    // After the last chunk, whose pad byte a careless writer may have left out at the end of the file.
    const TRiffChunks::TChunk &lastChunk = riff.Chunks.back();
    const qint64 at = std::min(lastChunk.End(), fileSize);
    edits.push_back({at, 0, (lastChunk.End() > fileSize ? QByteArray(1, '\0') : QByteArray()) + *AInfo});
  }
  std::sort(edits.begin(), edits.end(),
            [](const TFileEdit &A, const TFileEdit &B) { return A.Offset < B.Offset; });
  qint64 delta = 0;
  for (const TFileEdit &edit : edits)
    delta += edit.NewBytes.size() - edit.OldLength;
  // A RIFF size that covers the whole file keeps doing so; one that leaves bytes outside keeps leaving them.
  const qint64 newRiffSize = riffEnd >= fileSize ? fileSize + delta - 8 : qint64(riff.RIFFSize) + delta;
  if (newRiffSize > 0xFFFFFFFFLL)
    throw EQWJAudioFile(QStringLiteral("File %1 would grow beyond what a RIFF file can hold").arg(AFilename));
  edits.insert(edits.begin(), {4, 4, U32LE(quint32(newRiffSize))});

  TFileEditOptions options;
  options.KeepTimeStamp = !AModifyTime;
  options.Expected = identity;
  if (delta != 0 || std::any_of(edits.begin(), edits.end(),
                                [](const TFileEdit &AEdit) { return AEdit.OldLength != AEdit.NewBytes.size(); }))
    TQWJAudioFileHelper::RequireDiscSpace(AFilename, fileSize + delta + 10485760);
  return ApplyFileEdits(AFilename, edits, options);
}

} // namespace

TFileEditWay TQWJWAVFile::SaveTag(const QString &AFilename, TQWJWavTag &AWAVTag, bool AModifyTime,
                                  const std::optional<QByteArray> &AID3v2)
{
  QBuffer items;
  items.open(QIODevice::WriteOnly);
  AWAVTag.SaveToStream(items);
  const qint64 size = 4 + items.data().size();
  if (size > 0xFFFFFFF0LL)
    throw EQWJAudioFile(QStringLiteral("The tag is too large for the WAV file %1").arg(AFilename));
  return WriteTagChunks(AFilename, WholeChunk("LIST", "INFO" + items.data()), AID3v2, AModifyTime);
}

TFileEditWay TQWJWAVFile::DeleteTag(const QString &AFilename, bool AModifyTime, bool AWithID3v2)
{
  return WriteTagChunks(AFilename, std::nullopt, AWithID3v2 ? std::optional<QByteArray>(QByteArray()) : std::nullopt,
                        AModifyTime);
}

} // namespace tavrin
