#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace tavrin {

class TBinaryReader;

// One atom header of the flat list: where it starts, how long it is, and its enclosing atom.
struct TM4AAtom
{
  QByteArray Name;     // the four-byte type as read
  quint64 Size = 0;    // the whole atom, header included (a 64-bit size when the file gives one)
  quint64 Offset = 0;  // position of the size field
  quint32 HeaderSize = 8;
  qint32 ID = 0;
  qint32 ParentID = -1;
  quint64 End() const { return Offset + Size; }
  quint64 DataOffset() const { return Offset + HeaderSize; }
};

// What the movie header, the sample description and the media data give.
struct TM4AProperties
{
  quint32 TimeScale = 0;
  quint64 MovieDuration = 0;
  quint32 Duration = 0; // seconds
  quint32 Channels = 0;
  quint32 BitsPerSample = 0;
  quint32 SampleRate = 0;
  QByteArray DataFormat; // "mp4a", "alac", ...
  quint64 MediaDataSize = 0;
  quint32 Bitrate = 0; // kbit/s
};

// The atom tree of an MP4 file as a flat list with parent links. Only the known containers are descended into;
// every child is kept inside its parent, sizes 0 (to the end of the parent) and 1 (64-bit size) are honoured,
// and a size that cannot be right ends the walk of its level, so the walk always moves forward and ends.
class TM4AAtomTree
{
public:
  // Builds the list and reads the properties; false when the stream holds no atom at all.
  bool Load(QIODevice &stream, bool loadChunkOffsets = false);

  const std::vector<TM4AAtom> &Atoms() const { return FAtoms; }
  const TM4AProperties &Properties() const { return FProperties; }
  const std::vector<quint32> &ChunkOffsets() const { return FChunkOffsets; }

  const TM4AAtom *FindAtomByName(const QByteArray &name) const;
  const TM4AAtom *ParentAtom(const TM4AAtom *atom) const;
  const TM4AAtom *FirstChildAtom(const TM4AAtom *atom) const;
  // Renames an atom of the list (nothing is written); returns it.
  const TM4AAtom *RenameAtom(const TM4AAtom *atom, const QByteArray &name);
  // Whether the last "mdat" comes before the last "moov".
  bool MOOVAtomAppearsAfterMDATAtom() const;

private:
  void Walk(TBinaryReader &reader, quint64 end, qint32 parent, int depth);
  void ReadProperties(TBinaryReader &reader, bool loadChunkOffsets);
  static void ReadDecoderConfig(TBinaryReader &reader, quint64 start, quint64 end, TM4AProperties &p, int depth);

  std::vector<TM4AAtom> FAtoms;
  TM4AProperties FProperties;
  std::vector<quint32> FChunkOffsets;
};

} // namespace tavrin
