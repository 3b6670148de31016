/*
 * Loads the input's RIFF chunks from memory; malformed input passes as long as the load returns
 * normally.
 */
#include "tags/riff/RiffChunks.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  tavrin::TRiffChunks chunks;
  chunks.Load(buffer);
  return 0;
}
