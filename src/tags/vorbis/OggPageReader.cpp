#include "tags/vorbis/OggPageReader.h"

#include "foundation/Journal.h"
#include "tags/BinaryReader.h"

#include <QFile>

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace tavrin {

namespace {

// Owns the libogg states of one read.
struct TOggStates
{
  ogg_sync_state Sync;
  ogg_stream_state Stream;
  bool StreamReady = false;
  TOggStates() { ogg_sync_init(&Sync); }
  ~TOggStates()
  {
    if (StreamReady)
      ogg_stream_clear(&Stream);
    ogg_sync_clear(&Sync);
  }
};

// Players read a page whose only fault is its checksum, and so does this reader: when the bytes libogg is
// about to take begin with a whole page whose checksum is wrong, the right one is put in their place. True
// when it was wrong.
bool MendPageChecksum(ogg_sync_state &ASync)
{
  unsigned char *page = ASync.data + ASync.returned;
  const long available = long(ASync.fill) - ASync.returned;
  if (!ASync.data || available < 27 || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 ||
      available < 27 + page[26])
    return false;
  long size = 27 + page[26];
  for (int i = 0; i < page[26]; ++i)
    size += page[27 + i];
  if (available < size)
    return false;
  const quint32 right = TOggPageReader::PageChecksum(QByteArray::fromRawData(reinterpret_cast<const char *>(page), size));
  if (GetU32LE(reinterpret_cast<const char *>(page) + 22) == right)
    return false;
  for (int i = 0; i < 4; ++i)
    page[22 + i] = static_cast<unsigned char>(right >> (8 * i));
  return true;
}

} // namespace

bool TOggPageReader::Read(QIODevice &stream, qint64 offset, int packets, const QByteArray &firstPacket)
{
  FPages.clear();
  FPackets.clear();
  FPacketEndPage.clear();
  if (!stream.seek(offset))
    return false;
  TOggStates ogg;
  qint64 position = offset; // file position of the first byte libogg has not yet handed back
  constexpr qint64 kChunk = 8192;
  while (int(FPackets.size()) < packets) {
    ogg_page page;
    if (MendPageChecksum(ogg.Sync)) {
      const auto *file = qobject_cast<const QFile *>(&stream);
      AddToLog(QStringLiteral("Ogg page at %1 of %2 has a wrong checksum; read as it is")
                   .arg(position)
                   .arg(file ? file->fileName() : QStringLiteral("a stream")),
               elWarning);
    }
    const long seek = ogg_sync_pageseek(&ogg.Sync, &page);
    if (seek == 0) {
      char *buffer = ogg_sync_buffer(&ogg.Sync, kChunk);
      const qint64 got = buffer ? stream.read(buffer, kChunk) : -1;
      if (got <= 0)
        break;
      ogg_sync_wrote(&ogg.Sync, long(got));
      continue;
    }
    if (seek < 0) {
      // Bytes that are not a valid page: the first page must begin right at offset, later ones may not
      // be skipped over either, since the layout must stay exact.
      return !FPages.empty() && !FPackets.empty() ? true : false;
    }
    TOggPage info;
    info.Position = position;
    info.HeaderSize = int(page.header_len);
    info.BodySize = int(page.body_len);
    info.TypeFlag = page.header[5];
    info.Granule = ogg_page_granulepos(&page);
    info.Serial = quint32(ogg_page_serialno(&page));
    info.PageNumber = quint32(ogg_page_pageno(&page));
    info.LacingValues = QByteArray(reinterpret_cast<const char *>(page.header) + 27, page.header[26]);
    position += seek;
    if (!ogg.StreamReady) {
      // A file may carry several logical streams side by side; the one wanted is the first whose opening
      // page begins with the given packet start. Pages of the others are passed over.
      if (!firstPacket.isEmpty() &&
          !QByteArrayView(reinterpret_cast<const char *>(page.body), page.body_len).startsWith(firstPacket))
        continue;
      ogg_stream_init(&ogg.Stream, ogg_page_serialno(&page));
      ogg.StreamReady = true;
    } else if (info.Serial != FPages.front().Serial) {
      continue; // a page of another logical stream
    }
    FPages.push_back(info);
    if (ogg_stream_pagein(&ogg.Stream, &page) != 0)
      break;
    ogg_packet packet;
    while (int(FPackets.size()) < packets && ogg_stream_packetout(&ogg.Stream, &packet) == 1) {
      FPackets.emplace_back(reinterpret_cast<const char *>(packet.packet), qsizetype(packet.bytes));
      FPacketEndPage.push_back(int(FPages.size()) - 1);
    }
  }
  return !FPages.empty();
}

qint64 TOggPageReader::LastGranule(QIODevice &stream, quint32 serial)
{
  // The last page is mostly within a few KiB of the end; beside a video or another audio stream the last page
  // of ours may lie further: the window grows, up to 4 MiB.
  const qint64 size = stream.size();
  for (qint64 want = 8192;; want *= 4) {
    const qint64 window = qMin<qint64>(size, want);
    if (!stream.seek(size - window))
      return 0;
    const QByteArray tail = stream.read(window);
    for (qsizetype at = tail.lastIndexOf("OggS"); at >= 0; at = at > 0 ? tail.lastIndexOf("OggS", at - 1) : -1) {
      if (at + 27 > tail.size())
        continue;
      const char *h = tail.constData() + at;
      if (h[4] != 0 || GetU32LE(h + 14) != serial)
        continue;
      const qint64 granule = qint64(GetU64LE(h + 6));
      if (granule >= 0)
        return granule;
    }
    if (window == size || want >= (qint64(1) << 22))
      return 0;
  }
}

quint32 TOggPageReader::PageChecksum(const QByteArray &page)
{
  // CRC-32 without reflection (polynomial 0x04C11DB7), eight bytes a step: a comment page carrying a cover is
  // tens of kilobytes, and a byte a step made the checksum a third of the time spent reading an Ogg file.
  static const auto tables = [] {
    std::array<std::array<quint32, 256>, 8> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 r = i << 24;
      for (int j = 0; j < 8; ++j)
        r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[0][i] = r;
    }
    for (quint32 i = 0; i < 256; ++i)
      for (size_t k = 1; k < 8; ++k)
        t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
  }();
  const auto bytewise = [&](quint32 crc, const uchar *data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
      crc = tables[0][(crc >> 24) ^ data[i]] ^ (crc << 8);
    return crc;
  };
  const auto *data = reinterpret_cast<const uchar *>(page.constData());
  const qsizetype size = page.size();
  // The checksum field itself (bytes 22 to 25) counts as zero.
  static const uchar zeros[4] = {};
  quint32 crc = bytewise(0, data, std::min<qsizetype>(size, 22));
  if (size <= 22)
    return crc;
  crc = bytewise(crc, zeros, std::min<qsizetype>(size, 26) - 22);
  qsizetype i = 26;
  for (; i + 8 <= size; i += 8) {
    const uchar *b = data + i;
    crc ^= quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    crc = tables[7][crc >> 24] ^ tables[6][(crc >> 16) & 0xff] ^ tables[5][(crc >> 8) & 0xff] ^
          tables[4][crc & 0xff] ^ tables[3][b[4]] ^ tables[2][b[5]] ^ tables[1][b[6]] ^ tables[0][b[7]];
  }
  return i < size ? bytewise(crc, data + i, size - i) : crc;
}

} // namespace tavrin
