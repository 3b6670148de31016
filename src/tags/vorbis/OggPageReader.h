#pragma once

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace tavrin {

// One Ogg page as found in the file.
struct TOggPage
{
  qint64 Position = 0;   // of "OggS"
  int HeaderSize = 0;    // 27 + segments
  int BodySize = 0;
  quint8 TypeFlag = 0;
  qint64 Granule = 0;
  quint32 Serial = 0;
  quint32 PageNumber = 0;
  QByteArray LacingValues;
  qint64 BodyStart() const { return Position + HeaderSize; }
  qint64 End() const { return Position + HeaderSize + BodySize; }
};

// Reads the first packets of the logical stream that starts at a given offset, over libogg (which checks each
// page's checksum and joins packets that run over several pages). Keeps the page layout that a later
// comment rewrite needs: where the second page starts and on which page the comment packet ends.
class TOggPageReader
{
public:
  // Reads pages from offset until `packets` packets are complete (or the stream ends). False when there is no
  // Ogg page at offset. With firstPacket given, the logical stream read is the first whose first page begins
  // with those bytes (the Vorbis stream of a file that holds others beside it).
  bool Read(QIODevice &stream, qint64 offset, int packets = 2, const QByteArray &firstPacket = {});

  const std::vector<TOggPage> &Pages() const { return FPages; }
  const std::vector<QByteArray> &Packets() const { return FPackets; }
  // Index into Pages() of the page on which each packet ended.
  const std::vector<int> &PacketEndPage() const { return FPacketEndPage; }

  // The granule position of the last page of the stream (its serial must match the first page's), 0 when
  // none is found in the last 64 KiB.
  static qint64 LastGranule(QIODevice &stream, quint32 serial);
  // The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, no reflection, initial 0).
  static quint32 PageChecksum(const QByteArray &page);

private:
  std::vector<TOggPage> FPages;
  std::vector<QByteArray> FPackets;
  std::vector<int> FPacketEndPage;
};

} // namespace tavrin
