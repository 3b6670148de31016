/*
 * Replaces the "meta" atom of an MP4 file with one built from a tag that the caller fills. SaveTag
 * loads the atom tree and the tag, runs the callback, has PlanTagEdits turn the result into byte
 * edits and hands them to ApplyFileEdits. If the new atom keeps the old size, it is the only edit;
 * otherwise the sizes of the enclosing atoms and the chunk offsets behind it change too. Every
 * refusal here is raised before the edits are applied.
 */
#include "tags/mp4/M4AWriter.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace tavrin {

namespace {

constexpr qint64 kMaxSize32 = std::numeric_limits<quint32>::max();

[[noreturn]] void Refuse(const QString &AWhy)
{
  throw Exception(QStringLiteral("Error writing M4A file: %1").arg(AWhy));
}

// AWidth must be 4 or 8: any other width still gets a 4-byte write.
QByteArray BigEndian(quint64 AValue, int AWidth)
{
  QByteArray bytes(AWidth, '\0');
  if (AWidth == 8)
    qToBigEndian(AValue, bytes.data());
  else
    qToBigEndian(quint32(AValue), bytes.data());
  return bytes;
}

// The new size field of an atom that encloses the changed one.
TFileEdit ResizeAtom(const TM4AAtom &AAtom, qint64 ADelta)
{
  const qint64 size = qint64(AAtom.Size) + ADelta;
  // A 16-byte header keeps its real size as 64 bits behind the short size and the name, hence
  // offset + 8.
  if (AAtom.HeaderSize == 16)
    return {qint64(AAtom.Offset) + 8, 8, BigEndian(quint64(size), 8)};
  if (size > kMaxSize32)
    Refuse(QStringLiteral("the \"%1\" atom would outgrow its 32-bit size").arg(QString::fromLatin1(AAtom.Name)));
  return {qint64(AAtom.Offset), 4, BigEndian(quint64(size), 4)};
}

// The entries of a chunk-offset table with every offset at or behind AFrom moved by ADelta; no edit when none
// points there.
std::optional<TFileEdit> ShiftChunkOffsets(TBinaryReader &AReader, const TM4AAtom &AAtom, qint64 AFrom,
                                           qint64 ADelta)
{
  const int width = AAtom.Name == "co64" ? 8 : 4;
  // Room for version and flags (4) and the entry count (4), which are read next.
  if (AAtom.Size < quint64(AAtom.HeaderSize) + 8)
    Refuse(QStringLiteral("a chunk-offset table is cut short"));
  AReader.Seek(qint64(AAtom.DataOffset()) + 4);
  const quint64 count = AReader.U32BE();
  const qint64 start = AReader.Pos();
  // Checked before the entries are read, so a false count cannot ask for a huge block. A 32-bit
  // count times 8 fits 64 bits.
  if (count * quint64(width) > AAtom.End() - quint64(start))
    Refuse(QStringLiteral("a chunk-offset table holds more entries than its atom"));
  QByteArray entries = AReader.Read(qint64(count) * width);
  bool changed = false;
  for (quint64 i = 0; i < count; ++i) {
    char *p = entries.data() + i * width;
    const quint64 offset = width == 8 ? qFromBigEndian<quint64>(p) : qFromBigEndian<quint32>(p);
    // Data in front of the old end of "meta" does not move.
    if (offset < quint64(AFrom))
      continue;
    // A negative delta works through unsigned wrap-around: 5000 with -200 gives 4800.
    const quint64 moved = offset + quint64(ADelta);
    if (width == 4 && moved > quint64(kMaxSize32))
      Refuse(QStringLiteral("a chunk offset would outgrow its 32-bit table"));
    if (width == 8)
      qToBigEndian(moved, p);
    else
      qToBigEndian(quint32(moved), p);
    changed = true;
  }
  if (!changed)
    return std::nullopt;
  // The table is replaced as one block of the same length, so this edit shifts nothing itself.
  return TFileEdit{start, entries.size(), entries};
}

} // namespace

std::vector<TFileEdit> TM4AWriter::PlanTagEdits(QIODevice &AStream, const TM4AFile &AFile, const TM4AAtom &AMeta,
                                                TM4ATag &ATag)
{
  // The "free" atom after the items takes up the difference when it can: the file then keeps every offset.
  const qint64 oldSize = qint64(AMeta.Size);
  const qint64 room = oldSize - ATag.SizeWithoutPadding();
  // With an old size of 3000 and 1200 bytes without padding, 1800 go to "free" and the size stays
  // 3000. The padding needs 8 bytes for its header, and SaveToStream writes a short "meta" header,
  // so a 16-byte one is not matched.
  if (AMeta.HeaderSize == 8 && room >= 8)
    ATag.SetFreeSize(quint32(room));
  QBuffer meta;
  meta.open(QIODevice::WriteOnly);
  ATag.SaveToStream(meta);
  const qint64 delta = meta.data().size() - oldSize;

  std::vector<TFileEdit> edits{{qint64(AMeta.Offset), oldSize, meta.data()}};
  if (delta != 0) {
    const TM4AAtomTree &tree = AFile.Tree();
    // Each atom up to the root contains the change, so each grows by the same delta.
    for (const TM4AAtom *parent = tree.ParentAtom(&AMeta); parent; parent = tree.ParentAtom(parent))
      edits.push_back(ResizeAtom(*parent, delta));
    TBinaryReader reader(AStream);
    for (const TM4AAtom &atom : tree.Atoms())
      if (atom.Name == "stco" || atom.Name == "co64")
        if (auto edit = ShiftChunkOffsets(reader, atom, qint64(AMeta.End()), delta))
          edits.push_back(std::move(*edit));
  }
  // The "meta" edit was added first, although its parents begin before it; this puts the edits in
  // file order.
  std::sort(edits.begin(), edits.end(), [](const TFileEdit &a, const TFileEdit &b) { return a.Offset < b.Offset; });
  return edits;
}

TFileEditWay TM4AWriter::SaveTag(const QString &APath, const std::function<void(TM4ATag &)> &AFill,
                                 const TFileEditOptions &AOptions)
{
  RecoverInterruptedFileEdit(APath);
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open \"%1\": %2").arg(APath, file.errorString()));
  TM4AFile m4a;
  // Set before the load, since PlanTagEdits looks for the chunk-offset tables in the tree.
  m4a.LoadSTCO = true;
  m4a.LoadFromStream(file, APath, 0);
  if (!m4a.IsValid() || !m4a.FindAtomByName("moov"))
    Refuse(QStringLiteral("no movie atom"));
  // PlanTagEdits shifts only "stco" and "co64" tables, not the positions that fragments carry.
  if (m4a.UsesMovieFragments())
    Refuse(QStringLiteral("movie fragments are not supported"));
  TM4ATag tag;
  const TM4AAtom *meta = m4a.TagAtom();
  if (meta) {
    try {
      tag.LoadFromStream(file, APath, qint64(meta->Offset) + 8, TSeekOrigin::soBeginning);
    } catch (const ETagFormat &e) {
      // Items that cannot be read whole would be lost by writing the list anew.
      Refuse(e.Message());
    }
  } else if (!(meta = m4a.CreateMETAAtom())) {
    Refuse(QStringLiteral("no \"meta\" atom and no \"free\" atom at the start of \"udta\""));
  }
  // The callback gets the tag as loaded, so items it leaves alone are written back.
  AFill(tag);
  const std::vector<TFileEdit> edits = PlanTagEdits(file, m4a, *meta, tag);
  qint64 grown = 0;
  // Size fields and offset tables keep their length, so the sum is the growth of "meta", negative
  // when it shrinks.
  for (const TFileEdit &edit : edits)
    grown += edit.NewBytes.size() - edit.OldLength;
  const qint64 needed = file.size() + grown;
  TFileEditOptions options = AOptions;
  // Taken while the file is still open, so it describes the very file that the edits were planned
  // from.
  options.Expected = FileIdentityOf(file.handle());
  file.close();
  // A rewrite needs room for the whole new file beside the old one.
  if (grown != 0 || AOptions.ForceRewrite)
    TQWJAudioFileHelper::RequireDiscSpace(APath, needed);
  return ApplyFileEdits(APath, edits, options);
}

} // namespace tavrin
