/*
 * Loading parses the stream into FTree, copies the tree's figures into the file's own fields, and
 * keeps the tree for later lookups. TagAtom goes down from the top-level moov to find the tag, and
 * LoadTag hands that position to a TM4ATag, so both need a load first. CreateMETAAtom changes the
 * tree only, while ConvertAtomToFree returns edits and touches neither tree nor file.
 */
#include "tags/mp4/M4AFile.h"

#include "tags/BinaryReader.h"
#include "tags/mp4/M4ATag.h"

#include <QFileInfo>

namespace tavrin {

void TM4AFile::LoadFromStream(QIODevice &AStream, const QString &AFilename, qint64 AOffset)
{
  TQWJAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
  // LoadSTCO must be set before this call for the chunk offsets to be read.
  FIsValid = FTree.Load(AStream, LoadSTCO);
  FExists = true;
  const TM4AProperties &p = FTree.Properties();
  FDuration = p.Duration;
  FChannels = quint8(p.Channels);
  FBitsPerSample = qint32(p.BitsPerSample);
  FSampleRate = p.SampleRate;
  FProfileName = p.DataFormat == "mp4a"   ? QStringLiteral("AAC")
                 : p.DataFormat == "mp4s" ? QStringLiteral("MPEG4 multiplexed stream")
                                          : QStringLiteral("Unknown");
  FBitrate = qint32(p.Bitrate);
  // This is the size of the first mdat atom, header included, not the length of the whole file.
  FFileSize = qint64(p.MediaDataSize);
  FVersion = QFileInfo(AFilename).suffix().compare(QLatin1String("m4p"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("AAC (Protected)")
                 : QStringLiteral("AAC");
}

bool TM4AFile::GetIsVBR() const
{
  // A rate listed here counts as constant: 128 gives false, while 127 or an unknown rate of 0
  // gives true.
  static const int constant[] = {16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 388, 448};
  for (int rate : constant)
    if (FBitrate == rate)
      return false;
  return true;
}

bool TM4AFile::LoadTag(QIODevice &AStream, TM4ATag &ATag) const
{
  const TM4AAtom *meta = TagAtom();
  if (!meta)
    return false;
  try {
    ATag.LoadFromStream(AStream, FFilename, qint64(meta->Offset) + 8, TSeekOrigin::soBeginning);
  } catch (const ETagFormat &) {
    // A "meta" atom cut short: the items read so far stay.
  }
  return true;
}

} // namespace tavrin

namespace tavrin {

namespace {

// The movie atom and the atom under it (top-level "moov", its "udta").
const TM4AAtom *Child(const TM4AAtomTree &ATree, const TM4AAtom *AParent, const QByteArray &AName)
{
  // A null parent selects top-level atoms, whose ParentID is -1.
  for (const TM4AAtom &atom : ATree.Atoms())
    if (atom.Name == AName && (AParent ? atom.ParentID == AParent->ID : atom.ParentID < 0))
      return &atom;
  return nullptr;
}

} // namespace

const TM4AAtom *TM4AFile::TagAtom() const
{
  const TM4AAtom *moov = Child(FTree, nullptr, "moov");
  if (!moov)
    return nullptr;
  if (const TM4AAtom *udta = Child(FTree, moov, "udta"))
    if (const TM4AAtom *meta = Child(FTree, udta, "meta"))
      return meta;
  return Child(FTree, moov, "meta");
}

const TM4AAtom *TM4AFile::CreateMETAAtom()
{
  const TM4AAtom *moov = Child(FTree, nullptr, "moov");
  const TM4AAtom *udta = moov ? Child(FTree, moov, "udta") : nullptr;
  const TM4AAtom *first = FTree.FirstChildAtom(udta);
  // FirstChildAtom returns null for a null udta, so a missing moov or udta ends here too.
  if (!first || first->Name != "free" || first->HeaderSize != 8)
    return nullptr;
  return FTree.RenameAtom(first, "meta");
}

std::vector<TFileEdit> TM4AFile::ConvertAtomToFree(const TM4AAtom &AAtom)
{
  // For an atom at 100 of size 24 with an 8-byte header, the edits write the name at 104 and 16
  // zero bytes at 108; the size field stays, so later atoms keep their offsets.
  std::vector<TFileEdit> edits{{qint64(AAtom.Offset) + 4, 4, QByteArrayLiteral("free")}};
  const qint64 body = qint64(AAtom.Size) - AAtom.HeaderSize;
  if (body > 0)
    edits.push_back({qint64(AAtom.DataOffset()), body, QByteArray(body, '\0')});
  return edits;
}

bool TM4AFile::UsesMovieFragments() const
{
  return FTree.FindAtomByName("moof") || FTree.FindAtomByName("mvex");
}

} // namespace tavrin
