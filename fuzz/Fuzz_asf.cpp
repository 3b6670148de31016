/*
 * Feeds the input from one in-memory buffer to the ASF property reader and then to the attribute
 * manager; no result is checked, only that both return.
 */
#include "tags/asf/ASFPropertyReader.h"
#include "tags/asf/WMAManagerManaged.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  tavrin::TASFPropertyReader reader;
  reader.LoadFromStream(buffer);
  tavrin::TWMAManagerManaged manager;
  manager.ReadStream(buffer);
  return 0;
}
