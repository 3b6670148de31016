/*
 * Reads Ogg pages from the input; only a successful read, which must leave at least one page for
 * front(), goes on to the last granule lookup by serial.
 */
#include "tags/vorbis/OggPageReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  tavrin::TOggPageReader reader;
  if (reader.Read(buffer, 0, 3))
    tavrin::TOggPageReader::LastGranule(buffer, reader.Pages().front().Serial);
  return 0;
}
