#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <vector>

namespace tavrin {

// Writes Ogg pages over libogg: lays header packets over as many pages as they need, and copies the pages
// behind a changed run with their sequence numbers moved, so that a stream stays numbered without gaps.
class TOggPageWriter
{
public:
  // The pages holding APackets of the logical stream ASerial, numbered from AFirstPageNumber, packed as the
  // Vorbis encoder packs its headers (each page full, the last packet ending the last page). Granule 0 on every
  // page where a packet ends. With AEndOfStream the last page carries the end-of-stream flag. APageCount gets
  // the number of pages.
  static QByteArray LayPackets(quint32 ASerial, quint32 AFirstPageNumber, const std::vector<QByteArray> &APackets,
                               bool AEndOfStream, int &APageCount);

  // Hands the bytes [AFrom, ATo) of AOriginal to AWrite, in pieces, with every page of the logical stream
  // ASerial renumbered by ADelta and its checksum recomputed. Pages of other streams, pages whose checksum does
  // not verify and bytes that are no page go through unchanged.
  static void CopyRenumbered(QIODevice &AOriginal, qint64 AFrom, qint64 ATo, quint32 ASerial, qint64 ADelta,
                             const std::function<void(const QByteArray &)> &AWrite);

  // Whether the page in APage (header and body, nothing after) carries a checksum that verifies.
  static bool ChecksumVerifies(const QByteArray &APage);
};

} // namespace tavrin
