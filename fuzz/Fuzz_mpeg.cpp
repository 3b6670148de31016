// Fuzz target: the MPEG audio reader, after an ID3v2 tag when there is one.
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  qint64 tagSize = 0;
  TQWJAudioFileID3v2TagClass::ID3v2TagExists(in, tagSize);
  TQWJAudioFileMPEGFile mpeg;
  mpeg.LoadFromStream(in, QString(), tagSize);
  (void)mpeg.ProfileName();
  (void)mpeg.Duration();
  return 0;
}
