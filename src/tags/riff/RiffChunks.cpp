#include "tags/riff/RiffChunks.h"

#include "tags/BinaryReader.h"

namespace tavrin {

bool TRiffChunks::Load(QIODevice &stream, qint64 offset)
{
  *this = TRiffChunks();
  TBinaryReader r(stream);
  try {
    r.Seek(offset);
    const QByteArray head = r.Read(12);
    RIFFSize = GetU32LE(head.constData() + 4);
    Valid = head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
    if (!Valid)
      return false;
    // The RIFF size bounds the walk, but never beyond the file itself. A size written before the audio was
    // known (8, or 0) ends before the "data" chunk: then the chunks go on up to the file's end.
    const qint64 riffEnd = qMin<qint64>(r.Size(), offset + 8 + qint64(RIFFSize));
    const auto end = [&] { return DataSize < 0 ? r.Size() : riffEnd; };
    while (r.Pos() + 8 <= end()) {
      TChunk chunk;
      chunk.Position = r.Pos();
      chunk.ID = r.Read(4);
      chunk.Size = r.U32LE();
      const bool truncated = chunk.Size > r.Size() - chunk.DataPos();
      if (truncated)
        chunk.Size = r.Size() - chunk.DataPos();
      Chunks.push_back(chunk);
      const QByteArray id = chunk.ID.toLower();
      if (id == "fmt " && chunk.Size >= 16) {
        const QByteArray f = r.Read(16);
        const char *p = f.constData();
        Format = {GetU16LE(p), GetU16LE(p + 2), GetU32LE(p + 4), GetU32LE(p + 8), GetU16LE(p + 12),
                  GetU16LE(p + 14)};
        HasFormat = true;
      } else if (id == "data") {
        DataSize = chunk.Size;
      } else if (id == "id3 ") {
        ID3Position = chunk.DataPos();
      } else if (id == "list" && chunk.Size >= 4) {
        if (r.Read(4).toUpper() == "INFO") {
          LISTPosition = r.Pos();
          LISTSize = chunk.Size;
        }
      }
      if (truncated)
        break;
      r.Seek(qMin(chunk.End(), r.Size()));
    }
  } catch (const ETagFormat &) {
    return Valid;
  }
  return true;
}

} // namespace tavrin
