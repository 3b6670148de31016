#include "tags/vorbis/OggPageWriter.h"

#include "tags/BinaryReader.h"

#include <ogg/ogg.h>

#include <QtEndian>

#include <cstring>

namespace tavrin {

namespace {

constexpr qint64 kHeaderSize = 27;
constexpr qint64 kLargestPage = kHeaderSize + 255 + 255 * 255;

// Points a libogg page at bytes we hold; libogg then computes and stores its checksum.
void SetChecksum(char *APage, qint64 ASize)
{
  ogg_page page;
  page.header = reinterpret_cast<unsigned char *>(APage);
  page.header_len = long(kHeaderSize + quint8(APage[26]));
  page.body = page.header + page.header_len;
  page.body_len = long(ASize - page.header_len);
  ogg_page_checksum_set(&page);
}

// Size of the page that starts at AData (AAvailable bytes there), or 0 when no whole page header stands there.
qint64 PageSizeAt(const char *AData, qint64 AAvailable)
{
  if (AAvailable < kHeaderSize || std::memcmp(AData, "OggS", 4) != 0 || AData[4] != 0)
    return 0;
  const int segments = quint8(AData[26]);
  if (AAvailable < kHeaderSize + segments)
    return 0;
  qint64 size = kHeaderSize + segments;
  for (int i = 0; i < segments; ++i)
    size += quint8(AData[kHeaderSize + i]);
  return size;
}

// Reads the original forward in large pieces, keeping a window from the current position on.
class TWindow
{
public:
  TWindow(QIODevice &ADevice, qint64 AFrom, qint64 ATo) : FDevice(ADevice), FStart(AFrom), FEnd(ATo) {}

  // Makes at least ACount bytes from APos available (fewer at the end); answers how many are.
  qint64 Ensure(qint64 APos, qint64 ACount)
  {
    const qint64 want = qMin(ACount, FEnd - APos);
    if (APos - FStart + want > FData.size() || APos < FStart) {
      FData.remove(0, qMin<qint64>(APos - FStart, FData.size()));
      FStart = APos;
      const qint64 read = qMax<qint64>(want, kChunk) - FData.size();
      const qint64 from = FStart + FData.size();
      const qint64 count = qMin(read, FEnd - from);
      if (count > 0) {
        if (!FDevice.seek(from))
          throw ETagFormat(QStringLiteral("Cannot read the Ogg file"));
        const QByteArray more = FDevice.read(count);
        if (more.size() != count)
          throw ETagFormat(QStringLiteral("Cannot read the Ogg file"));
        FData += more;
      }
    }
    return qMin(want, FData.size() - (APos - FStart));
  }
  const char *At(qint64 APos) const { return FData.constData() + (APos - FStart); }

private:
  static constexpr qint64 kChunk = qint64(1) << 20;
  QIODevice &FDevice;
  qint64 FStart;
  qint64 FEnd;
  QByteArray FData;
};

} // namespace

QByteArray TOggPageWriter::LayPackets(quint32 ASerial, quint32 AFirstPageNumber, const std::vector<QByteArray> &APackets,
                                      bool AEndOfStream, int &APageCount)
{
  ogg_stream_state stream;
  ogg_stream_init(&stream, int(ASerial));
  // These pages follow the stream's first page: no beginning-of-stream flag, numbers going on from there.
  stream.b_o_s = 1;
  stream.pageno = long(AFirstPageNumber);
  for (size_t i = 0; i < APackets.size(); ++i) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char *>(const_cast<char *>(APackets[i].constData()));
    packet.bytes = long(APackets[i].size());
    packet.e_o_s = AEndOfStream && i + 1 == APackets.size();
    packet.granulepos = 0;
    packet.packetno = ogg_int64_t(i) + 1;
    if (ogg_stream_packetin(&stream, &packet) != 0) {
      ogg_stream_clear(&stream);
      throw ETagFormat(QStringLiteral("Cannot lay the Ogg header packets into pages"));
    }
  }
  QByteArray pages;
  APageCount = 0;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) {
    pages.append(reinterpret_cast<const char *>(page.header), page.header_len);
    pages.append(reinterpret_cast<const char *>(page.body), page.body_len);
    ++APageCount;
  }
  ogg_stream_clear(&stream);
  return pages;
}

bool TOggPageWriter::ChecksumVerifies(const QByteArray &APage)
{
  if (PageSizeAt(APage.constData(), APage.size()) != APage.size())
    return false;
  QByteArray copy = APage;
  SetChecksum(copy.data(), copy.size());
  return std::memcmp(copy.constData() + 22, APage.constData() + 22, 4) == 0;
}

void TOggPageWriter::CopyRenumbered(QIODevice &AOriginal, qint64 AFrom, qint64 ATo, quint32 ASerial, qint64 ADelta,
                                    const std::function<void(const QByteArray &)> &AWrite)
{
  constexpr qsizetype kFlushAt = qsizetype(1) << 20;
  TWindow window(AOriginal, AFrom, ATo);
  QByteArray out;
  out.reserve(kFlushAt + kLargestPage);
  qint64 pos = AFrom;
  while (pos < ATo) {
    const qint64 available = window.Ensure(pos, kLargestPage);
    const char *data = window.At(pos);
    const qint64 size = PageSizeAt(data, available);
    QByteArray page;
    if (size > 0 && size <= available)
      page = QByteArray(data, size);
    if (!page.isEmpty() && ChecksumVerifies(page)) {
      if (GetU32LE(data + 14) == ASerial) {
        qToLittleEndian(quint32(GetU32LE(data + 18) + quint32(ADelta)), page.data() + 18);
        SetChecksum(page.data(), page.size());
      }
      out += page;
      pos += size;
    } else {
      // Not a page (a trailing tag, damage): passed on as it is, up to where the next page may begin.
      const QByteArrayView rest(data, available);
      const qsizetype next = rest.indexOf(QByteArrayView("OggS"), 1);
      const qint64 run = next > 0 ? next : qMax<qint64>(1, available - 3);
      out.append(data, run);
      pos += run;
    }
    if (out.size() >= kFlushAt) {
      AWrite(out);
      out.clear();
    }
  }
  if (!out.isEmpty())
    AWrite(out);
}

} // namespace tavrin
