/*
 * Loads the input from memory as an MP4 atom tree; nothing is checked beyond the load returning
 * normally.
 */
#include "tags/mp4/M4AAtomTree.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  tavrin::TM4AAtomTree tree;
  tree.Load(buffer, true);
  return 0;
}
