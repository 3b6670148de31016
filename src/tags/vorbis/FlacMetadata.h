#pragma once

#include <QIODevice>

#include <vector>

namespace tavrin {

// The metadata layout of a FLAC stream: its stream information and where each block's data lies.
struct TFlacMetadata
{
  enum BlockType { StreamInfo = 0, Padding = 1, VorbisComment = 4, Picture = 6 };
  struct TBlock
  {
    int Type = 0;
    bool Last = false;
    qint64 HeaderPos = 0; // of the 4-byte block header
    qint64 DataPos = 0;
    qint64 Length = 0;
  };

  bool HeaderFound = false;
  quint32 SampleRate = 0;
  int Channels = 0;
  int BitsPerSample = 0;
  quint64 Samples = 0; // the full 36-bit total
  std::vector<TBlock> Blocks;
  qint64 VorbisCommentsOffset = -1;
  qint64 PaddingOffset = -1;
  std::vector<qint64> PictureOffsets;
  int NumberOfUnknownBlocks = 0;
  qint64 RawDataStart = 0; // the first audio frame, or the stream's end when the metadata is cut short

  // Reads "fLaC" and the metadata blocks at offset. False when there is no FLAC signature there or the stream
  // information is missing. A block that runs past the end of the stream ends the walk.
  bool Load(QIODevice &stream, qint64 offset);
};

} // namespace tavrin
