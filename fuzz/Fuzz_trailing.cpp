// Fuzz target: the tags at the end of a file: ID3v1, Lyrics3 v2.00 and APEv2, read and written back.
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace tavrin;

namespace {

// Reads one kind of tag and drives it through listing, lookup and writing; the results are
// dropped, since here a finding is a crash or a sanitizer report, not a wrong value.
template <typename Tag> void ReadAndWrite(QByteArray &ABytes, qint64 AOffset)
{
  QBuffer in(&ABytes);
  in.open(QIODevice::ReadOnly);
  Tag tag;
  tag.LoadFromStream(in, QString(), AOffset, TSeekOrigin::soEnd);
  for (const auto &field : tag.TagList()) {
    (void)field->ToString();
    (void)field->ToXML();
  }
  (void)tag.GetContentByKey("Track");
  (void)tag.GetContentByKeyAsInteger("Track");
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  tag.SaveToStream(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  ReadAndWrite<TQWJID3v1Tag>(bytes, 0);
  // Both offsets count from the end: 0 finds a tag that closes the data, -128 one that lies before
  // a 128-byte ID3v1 tag.
  for (const qint64 offset : {qint64(0), qint64(-128)}) {
    ReadAndWrite<TQWJLyrics3v2Tag>(bytes, offset);
    ReadAndWrite<TQWJAPEv2Tag>(bytes, offset);
  }
  return 0;
}
