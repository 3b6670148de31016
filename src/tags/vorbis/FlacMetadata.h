#pragma once

#include "platform/fileio/FileEdit.h"

#include <QIODevice>

#include <optional>
#include <vector>

namespace tavrin {

// The metadata layout of a FLAC stream: its stream information and where each block's data lies.
struct TFlacMetadata
{
  enum BlockType { StreamInfo = 0, Padding = 1, VorbisComment = 4, Picture = 6 };
  // The most a block's 24-bit length can say.
  static constexpr qint64 MaxBlockLength = 0xFFFFFF;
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
  bool EndFound = false;   // the walk met the block flagged as the last one

  // Reads "fLaC" and the metadata blocks at offset. False when there is no FLAC signature there or the stream
  // information is missing. A block that runs past the end of the stream ends the walk.
  bool Load(QIODevice &stream, qint64 offset);
};

// The tag blocks a save writes: the data of the Vorbis comment block and of each PICTURE block.
struct TFlacTagBlocks
{
  QByteArray Comment;
  std::vector<QByteArray> Pictures;
};

// A 4-byte metadata block header. Raises EQWJAudioFile for data longer than a block can hold.
QByteArray FlacBlockHeader(int AType, bool ALast, qint64 ALength);

// The edits that put ATags into the file in place: the run of comment, picture and padding blocks is laid out
// anew inside its old bounds (the old order of its slots kept, the padding shrunk or grown), every other block
// keeps its position. Nothing when the run holds no padding, is broken by another block, or the new blocks do
// not fit.
std::optional<std::vector<TFileEdit>> PlanFlacInPlace(const TFlacMetadata &AOld, const TFlacTagBlocks &ATags);

// The metadata of a new file, "fLaC" included: the stream information, the comment, the pictures, a padding
// block of 2040 bytes when APadding, then the old blocks of other types in their order (read from AStream). The
// audio follows from AOld.RawDataStart.
QByteArray FlacNewMetadata(QIODevice &AStream, const TFlacMetadata &AOld, const TFlacTagBlocks &ATags, bool APadding);

} // namespace tavrin
