#pragma once

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace tavrin {

// The chunk layout of a RIFF WAVE file.
struct TRiffChunks
{
  struct TChunk
  {
    QByteArray ID;
    qint64 Position = 0; // of the chunk header
    qint64 Size = 0;     // the size field (without header and pad byte)
    qint64 DataPos() const { return Position + 8; }
    qint64 End() const { return Position + 8 + Size + (Size & 1); }
  };
  // The 16 bytes every "fmt " chunk starts with.
  struct TWaveFmtHeader
  {
    quint16 CompressionCode = 0;
    quint16 NumberOfChannels = 0;
    quint32 SampleRate = 0;
    quint32 AverageBytesPerSecond = 0;
    quint16 BlockAlign = 0;
    quint16 SignificantBytesperSample = 0;
  };

  bool Valid = false; // "RIFF" ... "WAVE"
  quint32 RIFFSize = 0;
  bool HasFormat = false;
  TWaveFmtHeader Format;
  std::vector<TChunk> Chunks;
  qint64 DataSize = -1;       // of the "data" chunk, cut to what the file holds
  qint64 LISTPosition = 0;    // just after "INFO" of the last LIST INFO chunk, 0 when none
  qint64 LISTSize = 0;        // that chunk's size field (counting "INFO")
  qint64 ID3Position = 0;     // the data of the last "id3 " chunk (an ID3v2 tag), 0 when none

  // Walks the chunks from offset, up to the RIFF size's end, or on to the file's end while no "data" chunk
  // has been met (a RIFF size too small). Chunk ids are compared ignoring case. A chunk that runs past the end
  // of the file ends the walk (its size is cut to what is there).
  bool Load(QIODevice &stream, qint64 offset = 0);
};

} // namespace tavrin
