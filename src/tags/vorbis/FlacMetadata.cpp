#include "tags/vorbis/FlacMetadata.h"

#include "tags/BinaryReader.h"

namespace tavrin {

bool TFlacMetadata::Load(QIODevice &stream, qint64 offset)
{
  *this = TFlacMetadata();
  TBinaryReader r(stream);
  try {
    r.Seek(offset);
    const QByteArray head = r.Read(42);
    if (!head.startsWith("fLaC"))
      return false;
    HeaderFound = true;
    const auto b = [&head](int i) { return quint32(quint8(head[i])); };
    if ((b(4) & 0x7F) != StreamInfo || ((b(5) << 16) | (b(6) << 8) | b(7)) < 34)
      return false;
    SampleRate = (b(18) << 12) | (b(19) << 4) | (b(20) >> 4);
    Channels = int(((b(20) >> 1) & 7) + 1);
    BitsPerSample = int((((b(20) & 1) << 4) | (b(21) >> 4)) + 1);
    Samples = (quint64(b(21) & 0x0F) << 32) | GetU32BE(head.constData() + 22);
    const qint64 infoLength = qint64((b(5) << 16) | (b(6) << 8) | b(7));
    Blocks.push_back({StreamInfo, (b(4) & 0x80) != 0, offset + 4, offset + 8, infoLength});
    r.Seek(offset + 8 + infoLength);
    bool last = Blocks.back().Last;
    RawDataStart = r.Pos();
    while (!last && !r.AtEnd()) {
      TBlock block;
      block.HeaderPos = r.Pos();
      const quint8 flags = r.U8();
      block.Type = flags & 0x7F;
      block.Last = last = (flags & 0x80) != 0;
      block.Length = r.U24BE();
      block.DataPos = r.Pos();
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
    }
  } catch (const ETagFormat &) {
    if (!HeaderFound || Blocks.empty())
      return false;
    RawDataStart = r.Size();
  }
  return true;
}

} // namespace tavrin
