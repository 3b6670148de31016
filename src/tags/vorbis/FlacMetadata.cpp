/*
 * Reads the metadata blocks at the head of a FLAC stream and prepares the bytes that replace them
 * when tags are saved. Load records where each block lies, and both ways of saving work from that
 * layout, so it has to succeed first. PlanFlacInPlace fits the new tag blocks into the space of
 * the old ones by resizing the padding and returns nothing when that cannot be done;
 * FlacNewMetadata builds a whole new metadata section instead. Neither writes to the file: one
 * returns edits, the other bytes.
 */
#include "tags/vorbis/FlacMetadata.h"

#include "tags/BinaryReader.h"
#include "tags/QWJAudioFileHelper.h"

namespace tavrin {

namespace {

// Whether a FLAC frame header starts at APos (its 14-bit sync code).
bool FrameAt(TBinaryReader &r, qint64 APos)
{
  if (APos + 2 > r.Size())
    return false;
  // The mask leaves out the lowest bit of the second byte, so both FF F8 and FF F9 pass.
  r.Seek(APos);
  const quint8 first = r.U8();
  return first == 0xFF && (r.U8() & 0xFE) == 0xF8;
}

// The length of the Vorbis comment at APos as its own vendor and comment lengths give it; -1 when they run
// past the stream.
qint64 CommentExtent(TBinaryReader &r, qint64 APos)
{
  // The extent is 4 + vendor length + 4, plus 4 + length for each comment: a 10-byte vendor and
  // comments of 20 and 30 bytes give 18 + 24 + 34 = 76.
  r.Seek(APos);
  r.Skip(r.U32LE());
  const quint32 count = r.U32LE();
  for (quint32 i = 0; i < count; ++i) {
    const quint32 length = r.U32LE();
    if (length > r.Left())
      return -1;
    r.Skip(length);
  }
  return r.Pos() - APos;
}

} // namespace

bool TFlacMetadata::Load(QIODevice &stream, qint64 offset)
{
  *this = TFlacMetadata();
  TBinaryReader r(stream);
  try {
    r.Seek(offset);
    // 42 bytes are the signature (4), the first block's header (4) and the 34 bytes of stream
    // information.
    const QByteArray head = r.Read(42);
    if (!head.startsWith("fLaC"))
      return false;
    HeaderFound = true;
    const auto b = [&head](int i) { return quint32(quint8(head[i])); };
    if ((b(4) & 0x7F) != StreamInfo || ((b(5) << 16) | (b(6) << 8) | b(7)) < 34)
      return false;
    // The fields are packed across byte borders: 20 bits of rate, 3 of channels less one, 5 of
    // sample bits less one, 36 of sample count. Bytes 18 to 21 of 0A C4 42 F0 give 44100 Hz, 2
    // channels and 16 bits.
    SampleRate = (b(18) << 12) | (b(19) << 4) | (b(20) >> 4);
    Channels = int(((b(20) >> 1) & 7) + 1);
    BitsPerSample = int((((b(20) & 1) << 4) | (b(21) >> 4)) + 1);
    Samples = (quint64(b(21) & 0x0F) << 32) | GetU32BE(head.constData() + 22);
    const qint64 infoLength = qint64((b(5) << 16) | (b(6) << 8) | b(7));
    // Stream information is always Blocks[0]; the saving functions rely on this and look for other
    // blocks from index 1.
    Blocks.push_back({StreamInfo, (b(4) & 0x80) != 0, offset + 4, offset + 8, infoLength});
    r.Seek(offset + 8 + infoLength);
    bool last = Blocks.back().Last;
    EndFound = last;
    RawDataStart = r.Pos();
    while (!last && !r.AtEnd()) {
      TBlock block;
      block.HeaderPos = r.Pos();
      const quint8 flags = r.U8();
      block.Type = flags & 0x7F;
      block.Last = last = (flags & 0x80) != 0;
      block.Length = r.U24BE();
      block.DataPos = r.Pos();
      // The overrunning block is not recorded and EndFound stays false, which makes
      // PlanFlacInPlace decline.
      if (block.Length > r.Left()) {
        RawDataStart = r.Size();
        break;
      }
      switch (block.Type) {
      case Picture:
        PictureOffsets.push_back(block.DataPos);
        break;
      case VorbisComment:
        VorbisCommentsOffset = block.DataPos;
        // An old encoder wrote the last block's header with a length shorter than its comments: when no
        // frame starts where the length ends, and the comments' own lengths end right where one does, they
        // are the block.
        if (block.Last && !FrameAt(r, block.DataPos + block.Length)) {
          qint64 extent = -1;
          try {
            extent = CommentExtent(r, block.DataPos);
          } catch (const ETagFormat &) {
            // The comments do not parse past the header's length: that length stands (extent stays -1).
          }
          if (extent > block.Length && FrameAt(r, block.DataPos + extent))
            block.Length = extent;
        }
        // The probes above moved the reader; the skip after the switch counts from the start of
        // the data.
        r.Seek(block.DataPos);
        break;
      case Padding:
        PaddingOffset = block.DataPos;
        break;
      default:
        ++NumberOfUnknownBlocks;
      }
      Blocks.push_back(block);
      r.Skip(block.Length);
      RawDataStart = r.Pos();
      EndFound = last;
    }
  } catch (const ETagFormat &) {
    // With the stream information already recorded, a later read error still counts as a load,
    // with no audio start known.
    if (!HeaderFound || Blocks.empty())
      return false;
    RawDataStart = r.Size();
  }
  return true;
}

namespace {

constexpr qint64 kNewPadding = 2040;

bool IsTagBlock(int AType) { return AType == TFlacMetadata::VorbisComment || AType == TFlacMetadata::Picture; }

bool IsInRun(int AType) { return IsTagBlock(AType) || AType == TFlacMetadata::Padding; }

// Counts a 4-byte header for the comment and for each picture; the padding's own header is not
// included.
qint64 TagBlocksSize(const TFlacTagBlocks &ATags)
{
  qint64 size = 4 + ATags.Comment.size();
  for (const QByteArray &picture : ATags.Pictures)
    size += 4 + picture.size();
  return size;
}

} // namespace

QByteArray FlacBlockHeader(int AType, bool ALast, qint64 ALength)
{
  // The length field is 24 bits: a longer block would be written cut and break the file.
  if (ALength < 0 || ALength > TFlacMetadata::MaxBlockLength)
    throw EQWJAudioFile(QStringLiteral("A FLAC metadata block of %1 bytes is larger than the format allows").arg(ALength));
  QByteArray header(4, '\0');
  // A last padding block of 2040 bytes (0x0007F8) gives 81 00 07 F8.
  header[0] = char((ALast ? 0x80 : 0) | (AType & 0x7F));
  header[1] = char((ALength >> 16) & 0xFF);
  header[2] = char((ALength >> 8) & 0xFF);
  header[3] = char(ALength & 0xFF);
  return header;
}

std::optional<std::vector<TFileEdit>> PlanFlacInPlace(const TFlacMetadata &AOld, const TFlacTagBlocks &ATags)
{
  const std::vector<TFlacMetadata::TBlock> &blocks = AOld.Blocks;
  if (!AOld.EndFound || blocks.size() < 2)
    return std::nullopt;
  // The run: every comment and picture block, with the padding next to them.
  qsizetype first = -1, last = -1;
  for (qsizetype i = 1; i < qsizetype(blocks.size()); ++i)
    if (IsTagBlock(blocks[size_t(i)].Type)) {
      first = first < 0 ? i : first;
      last = i;
    }
  // With no comment or picture block, the first padding block serves as the run.
  if (first < 0) {
    for (qsizetype i = 1; i < qsizetype(blocks.size()) && first < 0; ++i)
      if (blocks[size_t(i)].Type == TFlacMetadata::Padding)
        first = last = i;
    if (first < 0)
      return std::nullopt;
  }
  while (last + 1 < qsizetype(blocks.size()) && blocks[size_t(last + 1)].Type == TFlacMetadata::Padding)
    ++last;
  // Stopping at index 1 keeps the stream information out of the run.
  while (first > 1 && blocks[size_t(first - 1)].Type == TFlacMetadata::Padding)
    --first;
  qsizetype lastPadding = -1;
  bool hadComment = false;
  for (qsizetype i = first; i <= last; ++i) {
    const int type = blocks[size_t(i)].Type;
    // A block of another type between the tag blocks would have to move, so the plan is given up.
    if (!IsInRun(type))
      return std::nullopt;
    if (type == TFlacMetadata::Padding)
      lastPadding = i;
    hadComment = hadComment || type == TFlacMetadata::VorbisComment;
  }
  if (lastPadding < 0)
    return std::nullopt;
  const qint64 start = blocks[size_t(first)].HeaderPos;
  const qint64 end = blocks[size_t(last)].DataPos + blocks[size_t(last)].Length;
  // The final 4 is the padding block's header. An old run of 104 + 1004 = 1108 bytes and a new
  // 300-byte comment leave 1108 - 304 - 4 = 800 bytes of padding; 0 is still a valid result.
  const qint64 padding = end - start - TagBlocksSize(ATags) - 4;
  if (padding < 0 || padding > TFlacMetadata::MaxBlockLength)
    return std::nullopt;

  // The new blocks in the order of the old slots, so that a save of unchanged values writes the same bytes.
  std::vector<std::pair<int, const QByteArray *>> order;
  // The order list holds pointers, so this buffer must live until the edits are built.
  const QByteArray paddingData(padding, '\0');
  size_t picture = 0;
  if (!hadComment)
    order.emplace_back(TFlacMetadata::VorbisComment, &ATags.Comment);
  for (qsizetype i = first; i <= last; ++i) {
    switch (blocks[size_t(i)].Type) {
    case TFlacMetadata::VorbisComment:
      if (hadComment)
        order.emplace_back(TFlacMetadata::VorbisComment, &ATags.Comment);
      hadComment = false; // a second old comment block is not written again
      break;
    case TFlacMetadata::Picture:
      // When there are fewer new pictures than old slots, the spare slots vanish and their bytes
      // go to the padding.
      if (picture < ATags.Pictures.size())
        order.emplace_back(TFlacMetadata::Picture, &ATags.Pictures[picture++]);
      break;
    default:
      // Only the last padding slot is written, taking in the space of earlier ones. Pictures left
      // without a slot go just before it, so none is lost.
      if (i == lastPadding) {
        while (picture < ATags.Pictures.size())
          order.emplace_back(TFlacMetadata::Picture, &ATags.Pictures[picture++]);
        order.emplace_back(TFlacMetadata::Padding, &paddingData);
      }
    }
  }
  std::vector<TFileEdit> edits;
  qint64 pos = start;
  for (size_t i = 0; i < order.size(); ++i) {
    // The last-block flag is set only if the old run closed the metadata; otherwise other blocks
    // still follow.
    const bool lastBlock = i + 1 == order.size() && blocks[size_t(last)].Last;
    QByteArray bytes = FlacBlockHeader(order[i].first, lastBlock, order[i].second->size()) + *order[i].second;
    const qint64 length = bytes.size();
    // Each edit replaces exactly as many bytes as it writes, so the file keeps its length and the
    // audio its position.
    edits.push_back({pos, length, std::move(bytes)});
    pos += length;
  }
  return edits;
}

QByteArray FlacNewMetadata(QIODevice &AStream, const TFlacMetadata &AOld, const TFlacTagBlocks &ATags, bool APadding)
{
  std::vector<const TFlacMetadata::TBlock *> others;
  // Old comments, pictures and padding are left out here, since new ones take their place.
  for (size_t i = 1; i < AOld.Blocks.size(); ++i)
    if (!IsInRun(AOld.Blocks[i].Type))
      others.push_back(&AOld.Blocks[i]);
  TBinaryReader reader(AStream);
  auto dataOf = [&reader](const TFlacMetadata::TBlock &ABlock) {
    reader.Seek(ABlock.DataPos);
    return reader.Read(ABlock.Length);
  };
  const TFlacMetadata::TBlock &info = AOld.Blocks.front();
  QByteArray out = "fLaC" + FlacBlockHeader(TFlacMetadata::StreamInfo, false, info.Length) + dataOf(info);
  // Exactly one block may carry the last flag, so each kind checks that nothing follows it:
  // pictures, then padding, then the other blocks.
  const bool commentLast = ATags.Pictures.empty() && !APadding && others.empty();
  out += FlacBlockHeader(TFlacMetadata::VorbisComment, commentLast, ATags.Comment.size()) + ATags.Comment;
  for (size_t i = 0; i < ATags.Pictures.size(); ++i) {
    const bool lastBlock = i + 1 == ATags.Pictures.size() && !APadding && others.empty();
    out += FlacBlockHeader(TFlacMetadata::Picture, lastBlock, ATags.Pictures[i].size()) + ATags.Pictures[i];
  }
  if (APadding)
    out += FlacBlockHeader(TFlacMetadata::Padding, others.empty(), kNewPadding) + QByteArray(kNewPadding, '\0');
  for (size_t i = 0; i < others.size(); ++i)
    out += FlacBlockHeader(others[i]->Type, i + 1 == others.size(), others[i]->Length) + dataOf(*others[i]);
  return out;
}

} // namespace tavrin
