// Fuzz target: the ID3v2 tag reader, its conversions, the property getter and writing the tag back.
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  // Each input is decoded twice, with fast decoding off and then on; the buffer and tag are new
  // each time, so nothing carries over from the first pass.
  for (const bool fast : {false, true}) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TQWJAudioFileID3v2TagClass tag;
    tag.SetFastDecoding(fast);
    try {
      tag.LoadFromStream(in, QStringLiteral("fuzz"), 0, TSeekOrigin::soBeginning);
    } catch (const Exception &) {
      // A refusal ends only this pass: when the load with fast decoding off raises, the one with
      // it on is still tried.
      continue;
    }
    // The values are discarded; the calls are there to run the conversions over whatever fields
    // the input produced.
    TQWJAudioFileAbstractPropertyGetter *get = tag.PropertyGetter();
    (void)get->GetTitle();
    (void)get->GetGenre();
    (void)get->GetMedia();
    (void)get->GetTIPL();
    (void)get->GetRecordingDate();
    (void)get->GetRating();
    (void)get->GetCustomTagField3();
    (void)get->GetLyrics();
    (void)tag.GetTrack();
    (void)tag.PCNTValue();
    for (const auto &field : tag.TagList())
      (void)field->ToString();
    // Pictures write files for their XML line; the rest are pure.
    for (const auto &field : tag.TagList())
      if (!dynamic_cast<TQWJID3v2AttachedPictureField *>(field.get()))
        (void)field->ToXML();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    tag.SaveToStream(out);
    out.seek(0);
    TQWJAudioFileID3v2TagClass again;
    // What was just saved may be refused on reading back, and that passes too: the two tags are
    // not compared.
    try {
      again.LoadFromStream(out, QStringLiteral("fuzz"), 0, TSeekOrigin::soBeginning);
    } catch (const Exception &) {
    }
  }
  return 0;
}
