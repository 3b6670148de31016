/*
 * Passes the same bytes to the MPC, Monkey and WavPack header readers in turn, and recalculates
 * the MPC bitrate from all-zero arguments whatever was read.
 */
#include "tags/other/AudioHeaders.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  const auto mpc = tavrin::ReadMPCHeader(buffer, 0);
  mpc.RecalculateBitrate(0, 0, 0);
  tavrin::ReadMonkeyHeader(buffer, 0);
  tavrin::ReadWavPackHeader(buffer, 0);
  return 0;
}
