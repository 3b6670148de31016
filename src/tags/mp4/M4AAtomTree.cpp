#include "tags/mp4/M4AAtomTree.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAbstractFile.h"
#include "tags/mp4/M4AHelper.h"

#include <cmath>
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
      reader.Skip(4);
      p.DataFormat = reader.Read(4);
      reader.Skip(6 + 2 + 2 + 2);
      const QByteArray vendor = reader.Read(4);
      if (vendor == QByteArray(4, '\0') && quint64(reader.Pos()) + 12 <= end) {
        p.Channels = reader.U16BE();
        p.BitsPerSample = reader.U16BE();
        reader.Skip(4);
        const quint32 fixed = reader.U32BE();
        p.SampleRate = quint32(std::lround(double(fixed) / 65536.0));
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
