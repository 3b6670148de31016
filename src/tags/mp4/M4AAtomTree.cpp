#include "tags/mp4/M4AAtomTree.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAbstractFile.h"
#include "tags/mp4/M4AHelper.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tavrin {

bool TM4AAtomTree::Load(QIODevice &stream, bool loadChunkOffsets)
{
  FAtoms.clear();
  FChunkOffsets.clear();
  FProperties = {};
  TBinaryReader reader(stream);
  try {
    reader.Seek(0);
    Walk(reader, quint64(reader.Size()), -1, 0);
  } catch (const ETagFormat &) {
    // A truncated atom header ends the walk; the atoms read so far stay.
  }
  if (FAtoms.empty())
    return false;
  ReadProperties(reader, loadChunkOffsets);
  return true;
}

void TM4AAtomTree::Walk(TBinaryReader &reader, quint64 end, qint32 parent, int depth)
{
  while (quint64(reader.Pos()) + 8 <= end) {
    TM4AAtom atom;
    atom.Offset = quint64(reader.Pos());
    atom.Size = reader.U32BE();
    atom.Name = reader.Read(4);
    if (atom.Size == 1) {
      atom.Size = reader.U64BE();
      atom.HeaderSize = 16;
    } else if (atom.Size == 0) {
      // Zero padding (a zero name) or an atom that runs to the end of its parent.
      if (atom.Name == QByteArray(4, '\0'))
        return;
      atom.Size = end - atom.Offset;
    }
    if (atom.Size < atom.HeaderSize || atom.Size > end - atom.Offset)
      return;
    atom.ID = qint32(FAtoms.size());
    atom.ParentID = parent;
    FAtoms.push_back(atom);
    // Depth is bounded by the containers' own nesting; the limit only guards crafted files.
    if (TM4AHelper::IsKnownAtom(atom.Name) && TM4AHelper::IsContainerAtom(atom.Name) && depth < 16) {
      reader.Seek(qint64(atom.DataOffset()));
      Walk(reader, atom.End(), atom.ID, depth + 1);
    }
    reader.Seek(qint64(atom.End()));
  }
}

namespace {

// The sampling rates an AAC configuration names by index.
constexpr quint32 kAACRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

class TConfigBits
{
public:
  explicit TConfigBits(const QByteArray &AData) : FData(AData) {}
  quint32 Take(int ACount)
  {
    quint32 value = 0;
    for (int i = 0; i < ACount; ++i, ++FPos) {
      if (FPos / 8 >= FData.size())
        throw ETagFormat("AAC configuration cut short");
      value = value << 1 | ((quint8(FData[FPos / 8]) >> (7 - FPos % 8)) & 1);
    }
    return value;
  }
  quint32 Rate()
  {
    const quint32 index = Take(4);
    return index == 15 ? Take(24) : index < std::size(kAACRates) ? kAACRates[index] : 0;
  }

private:
  const QByteArray &FData;
  qsizetype FPos = 0;
};

// An MPEG-4 descriptor's length: up to four bytes of seven bits each.
quint32 DescriptorLength(TBinaryReader &AReader)
{
  quint32 length = 0;
  for (int i = 0; i < 4; ++i) {
    const quint8 b = AReader.U8();
    length = length << 7 | (b & 0x7F);
    if (!(b & 0x80))
      break;
  }
  return length;
}

// The channels and rate of an AAC stream from its AudioSpecificConfig (ISO 14496-3).
void ReadAudioSpecificConfig(const QByteArray &AConfig, quint32 &AChannels, quint32 &ARate)
{
  TConfigBits bits(AConfig);
  quint32 objectType = bits.Take(5);
  if (objectType == 31)
    objectType = 32 + bits.Take(6);
  quint32 rate = bits.Rate();
  const quint32 configuration = bits.Take(4);
  // Spectral band replication (5) and parametric stereo (29) signalled explicitly: the decoder's output rate
  // follows; parametric stereo makes two channels of the one coded.
  if (objectType == 5 || objectType == 29)
    rate = bits.Rate();
  static const quint32 channels[] = {0, 1, 2, 3, 4, 5, 6, 8};
  AChannels = configuration < std::size(channels) ? channels[configuration] : 0;
  if (objectType == 29 && AChannels == 1)
    AChannels = 2;
  ARate = rate;
}

} // namespace

// The decoder configuration among the boxes of one sample entry: AAC's sample entry says two channels whatever
// the stream holds, and a rate above 65535 Hz leaves its 16.16 field 0, so the configuration's values win where
// it gives them.
void TM4AAtomTree::ReadDecoderConfig(TBinaryReader &reader, quint64 start, quint64 end, TM4AProperties &p, int depth)
{
  quint32 channels = 0, rate = 0, bits = 0;
  for (quint64 pos = start; pos + 8 <= end;) {
    reader.Seek(qint64(pos));
    const quint64 size = reader.U32BE();
    const QByteArray name = reader.Read(4);
    if (size < 8 || size > end - pos)
      return;
    if (name == "wave" && depth == 0) {
      // QuickTime keeps the configuration one level down.
      ReadDecoderConfig(reader, pos + 8, pos + size, p, 1);
      return;
    }
    if (name == "esds" && size >= 8 + 4 + 2) {
      reader.Skip(4);
      const quint64 boxEnd = pos + size;
      // ES_Descriptor, then its DecoderConfigDescriptor, then the DecoderSpecificInfo.
      if (reader.U8() != 0x03)
        return;
      DescriptorLength(reader);
      reader.Skip(2);
      const quint8 flags = reader.U8();
      if (flags & 0x80)
        reader.Skip(2);
      if (flags & 0x40)
        reader.Skip(reader.U8());
      if (flags & 0x20)
        reader.Skip(2);
      if (reader.U8() != 0x04)
        return;
      DescriptorLength(reader);
      const quint8 objectType = reader.U8();
      reader.Skip(1 + 3 + 4 + 4);
      // MPEG-4 audio and the three MPEG-2 AAC profiles carry an AudioSpecificConfig.
      if (objectType != 0x40 && (objectType < 0x66 || objectType > 0x68))
        return;
      if (quint64(reader.Pos()) + 2 > boxEnd || reader.U8() != 0x05)
        return;
      const quint32 length = DescriptorLength(reader);
      if (length == 0 || quint64(reader.Pos()) + length > boxEnd)
        return;
      ReadAudioSpecificConfig(reader.Read(length), channels, rate);
      break;
    }
    if (name == "alac" && size >= 8 + 4 + 24) {
      // The ALAC magic cookie: frame length, compatible version, bit depth, three tuning bytes, channels,
      // maximum run, maximum frame bytes, average bit rate, sample rate.
      reader.Skip(4 + 4 + 1);
      bits = reader.U8();
      reader.Skip(3);
      channels = reader.U8();
      reader.Skip(2 + 4 + 4);
      rate = reader.U32BE();
      break;
    }
    pos += size;
  }
  if (channels > 0)
    p.Channels = channels;
  if (p.SampleRate == 0)
    p.SampleRate = rate;
  if (bits > 0)
    p.BitsPerSample = bits;
}

void TM4AAtomTree::ReadProperties(TBinaryReader &reader, bool loadChunkOffsets)
{
  TM4AProperties &p = FProperties;
  auto within = [&reader](const TM4AAtom *atom, auto &&read) {
    if (!atom)
      return;
    try {
      reader.Seek(qint64(atom->DataOffset()));
      read(atom->End());
    } catch (const ETagFormat &) {
      // a truncated atom: the children read so far stand
    }
  };
  within(FindAtomByName("mvhd"), [&](quint64 end) {
    const quint8 version = reader.U8();
    reader.Skip(3);
    if (version == 1) {
      reader.Skip(16);
      p.TimeScale = reader.U32BE();
      p.MovieDuration = reader.U64BE();
    } else {
      reader.Skip(8);
      p.TimeScale = reader.U32BE();
      p.MovieDuration = reader.U32BE();
    }
    if (quint64(reader.Pos()) > end)
      p.TimeScale = 0, p.MovieDuration = 0;
    p.Duration = p.TimeScale ? WholeSeconds(double(p.MovieDuration) / p.TimeScale) : 0;
  });
  within(FindAtomByName("stsd"), [&](quint64 end) {
    reader.Skip(4);
    const quint32 entries = reader.U32BE();
    // Each entry is read from where the previous one's fields ended; the last one read wins.
    for (quint32 i = 0; i < entries && quint64(reader.Pos()) + 16 <= end; ++i) {
      const quint64 entryStart = quint64(reader.Pos());
      const quint64 entryEnd = std::min<quint64>(entryStart + reader.U32BE(), end);
      p.DataFormat = reader.Read(4);
      reader.Skip(6 + 2);
      const quint16 version = reader.U16BE();
      reader.Skip(2);
      const QByteArray vendor = reader.Read(4);
      if (vendor == QByteArray(4, '\0') && quint64(reader.Pos()) + 12 <= end) {
        p.Channels = reader.U16BE();
        p.BitsPerSample = reader.U16BE();
        reader.Skip(4);
        const quint32 fixed = reader.U32BE();
        p.SampleRate = quint32(std::lround(double(fixed) / 65536.0));
        const qint64 resume = reader.Pos();
        // The QuickTime sound descriptions of version 1 and 2 carry 16 and 36 more bytes before the boxes.
        const quint64 boxes = quint64(resume) + (version == 1 ? 16 : version == 2 ? 36 : 0);
        ReadDecoderConfig(reader, boxes, entryEnd, p, 0);
        reader.Seek(resume);
      }
    }
  });
  if (loadChunkOffsets)
    within(FindAtomByName("stco"), [&](quint64 end) {
      reader.Skip(4);
      const quint32 count = reader.U32BE();
      // An atom too short for its count field has read past its end already.
      if (quint64(reader.Pos()) > end || quint64(count) * 4 > end - quint64(reader.Pos()))
        return;
      FChunkOffsets.reserve(count);
      for (quint32 i = 0; i < count; ++i)
        FChunkOffsets.push_back(reader.U32BE());
    });
  if (const TM4AAtom *mdat = FindAtomByName("mdat")) {
    p.MediaDataSize = mdat->Size;
    // From the exact length: the whole seconds would overstate the rate of short files.
    const double seconds = p.TimeScale ? double(p.MovieDuration) / p.TimeScale : 0;
    p.Bitrate = seconds > 0 ? quint32(std::lround(double(mdat->Size) * 8 / seconds / 1000)) : 0;
  }
}

const TM4AAtom *TM4AAtomTree::FindAtomByName(const QByteArray &name) const
{
  for (const TM4AAtom &atom : FAtoms)
    if (atom.Name == name)
      return &atom;
  return nullptr;
}

const TM4AAtom *TM4AAtomTree::ParentAtom(const TM4AAtom *atom) const
{
  if (!atom || atom->ParentID < 0 || size_t(atom->ParentID) >= FAtoms.size())
    return nullptr;
  return &FAtoms[size_t(atom->ParentID)];
}

const TM4AAtom *TM4AAtomTree::FirstChildAtom(const TM4AAtom *atom) const
{
  if (!atom)
    return nullptr;
  for (const TM4AAtom &a : FAtoms)
    if (a.ParentID == atom->ID)
      return &a;
  return nullptr;
}

const TM4AAtom *TM4AAtomTree::RenameAtom(const TM4AAtom *atom, const QByteArray &name)
{
  if (!atom || atom->ID < 0 || size_t(atom->ID) >= FAtoms.size())
    return nullptr;
  FAtoms[size_t(atom->ID)].Name = name;
  return &FAtoms[size_t(atom->ID)];
}

bool TM4AAtomTree::MOOVAtomAppearsAfterMDATAtom() const
{
  qint64 mdat = -1, moov = -1;
  for (const TM4AAtom &a : FAtoms) {
    if (a.Name == "mdat")
      mdat = a.ID;
    else if (a.Name == "moov")
      moov = a.ID;
  }
  return mdat < moov;
}

} // namespace tavrin
