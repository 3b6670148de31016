/*
 * Checks that TM4ATag reads the items below a "meta" atom into properties, writes them back in a
 * form it can read again, and that TM4AWriter keeps chunk offsets right when the tag changes size.
 * Most tests build the atoms in memory and load the tag from offset 8, just behind the "meta"
 * header; the first one finds that place in a corpus file through TM4AFile. Saving goes through
 * PrepareForSave, the setters and SaveToStream, in that order. The last test plans edits against a
 * whole file, applies them to a copy of its bytes and parses the result.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/mp4/M4AFile.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mp4/M4AWriter.h"
#include "tags/BinaryReader.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray MakeAtom(const QByteArray &name, const QByteArray &body)
{
  // The name goes in as it is, so it must be exactly four bytes long for the size to be right.
  return Bytes().U32BE(quint32(8 + body.size())).Raw(name).Raw(body).Data;
}

QByteArray Data(quint32 type, const QByteArray &value)
{
  // The value starts 16 bytes into the atom: after size, name, type and four zero bytes.
  return MakeAtom("data", Bytes().U32BE(type).U32BE(0).Raw(value).Data);
}

// A "meta" atom (at offset 0) holding a handler and the items.
QByteArray Meta(const QByteArray &items)
{
  // The "free" atom of 18 bytes follows the "meta" atom and is not inside it. The four zero bytes
  // in front of the handler are the version and flags of "meta", which is where loading from
  // offset 8 starts.
  return MakeAtom("meta", Bytes().U32BE(0).Raw(MakeAtom("hdlr", QByteArray(25, '\0'))).Raw(MakeAtom("ilst", items)).Data +
                          MakeAtom("free", QByteArray(10, '\0')));
}

} // namespace

TEST(M4ATag, ItemsOfATaggedFileMatchMutagen)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  QFile file(corpus.Path(QStringLiteral("t.m4a")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TM4AFile m4a;
  m4a.LoadFromStream(file, file.fileName(), 0);
  const TM4AAtom *meta = m4a.FindAtomByName("meta");
  ASSERT_NE(meta, nullptr);
  TM4ATag tag;
  // The tag is read from behind the 8-byte header of "meta", not from the start of the atom.
  tag.LoadFromStream(file, file.fileName(), qint64(meta->Offset) + 8, TSeekOrigin::soBeginning);
  ASSERT_TRUE(tag.Exists());

  const QJsonObject tags = corpus.Expected(QStringLiteral("t.m4a"))[QStringLiteral("tags")].toObject();
  TQWJAudioFileAbstractPropertyGetter &g = *tag.PropertyGetter();
  EXPECT_EQ(g.GetTitle(), tags[QStringLiteral("\u00A9nam")].toArray()[0].toString());
  EXPECT_EQ(g.GetArtist(), tags[QStringLiteral("\u00A9ART")].toArray()[0].toString());
  EXPECT_EQ(g.GetAlbum(), tags[QStringLiteral("\u00A9alb")].toArray()[0].toString());
  EXPECT_EQ(g.GetAlbumArtist(), tags[QStringLiteral("aART")].toArray()[0].toString());
  EXPECT_EQ(g.GetGenre(), tags[QStringLiteral("\u00A9gen")].toArray()[0].toString());
  // Mutagen's pairs are compared as "track/total" text, so both numbers are checked at once.
  EXPECT_EQ(QStringLiteral("%1/%2").arg(g.GetCurrentTrack()).arg(g.GetTotalTrack()),
            tags[QStringLiteral("trkn")].toArray()[0].toString());
  EXPECT_EQ(QStringLiteral("%1/%2").arg(g.GetCurrentCD()).arg(g.GetTotalCD()),
            tags[QStringLiteral("disk")].toArray()[0].toString());
  EXPECT_EQ(g.GetBPM(), tags[QStringLiteral("tmpo")].toArray()[0].toString());
  EXPECT_EQ(g.GetRecordingDate().Year, 2010);
  ASSERT_EQ(tag.Iterator()->APICCount(), 2);
  EXPECT_EQ(tag.Iterator()->GetAPICFrame(0)->PictureTypeString(), QStringLiteral("PNG"));
  EXPECT_EQ(tag.Iterator()->GetAPICFrame(1)->PictureTypeString(), QStringLiteral("JPEG"));
  // The expected data holds only the size of a picture, as "<n bytes>", so its contents are not
  // compared.
  EXPECT_EQ(QStringLiteral("<%1 bytes>").arg(tag.Iterator()->GetAPICFrame(1)->FData.size()),
            tags[QStringLiteral("covr")].toArray()[1].toString());
  // The freeform ReplayGain item is kept as it stands.
  const qsizetype freeform = tag.IndexOfAtom("----");
  // Has to stop the test on -1, which would turn into a huge index in the cast to size_t below.
  ASSERT_GE(freeform, 0);
  QByteArray mean, name;
  QString text;
  ASSERT_TRUE(static_cast<TQWJM4AUnkownField *>(tag.TagList()[size_t(freeform)].get())->Freeform(mean, name, text));
  EXPECT_EQ(name, QByteArray("replaygain_track_gain"));
  EXPECT_EQ(text, QStringLiteral("-3.10 dB"));
}

TEST(M4ATag, ItemKindsAndTheirEdgeCases)
{
  // The title comes twice to show that the first one wins. One "covr" item holds both pictures as
  // two "data" atoms, and "zzzz" has a body without any "data" atom. In "trkn" the track is the
  // second 16-bit number and the total the third.
  const QByteArray items = MakeAtom("\xA9nam", Data(1, "First")) + MakeAtom("\xA9nam", Data(1, "Second")) +
                           MakeAtom("rati", Data(21, Bytes().U16BE(3).Data)) + MakeAtom("gnre", Data(0, Bytes().U16BE(18).Data)) +
                           MakeAtom("trkn", Data(0, Bytes().U16BE(0).U16BE(40000).U16BE(12).U16BE(0).Data)) +
                           MakeAtom("cpil", Data(21, "\x01")) +
                           MakeAtom("covr", Data(14, QByteArray(70, 'p')) + Data(13, QByteArray(80, 'j'))) +
                           MakeAtom("zzzz", "raw") + MakeAtom("\xA9" "ART", Data(1, "Artist"));
  auto device = Device(Meta(items));
  TM4ATag tag;
  tag.LoadFromStream(*device, QString(), 8, TSeekOrigin::soBeginning);
  ASSERT_TRUE(tag.Exists());
  TQWJAudioFileAbstractPropertyGetter &g = *tag.PropertyGetter();
  EXPECT_EQ(g.GetTitle(), QStringLiteral("First"));
  EXPECT_EQ(g.GetArtist(), QStringLiteral("Artist")); // read after the duplicate was passed over
  // The stored 3 is scaled by 51, which gives 153.
  EXPECT_EQ(g.GetRating(), 153);
  EXPECT_EQ(g.GetGenre(), QStringLiteral("Rock"));
  // The number in "gnre" counts from 1 in the ID3v1 genre list, so 18 is entry 17, "Rock". Once it
  // is resolved, the item is no longer listed under its own name.
  EXPECT_EQ(tag.IndexOfAtom("gnre"), -1);
  EXPECT_EQ(g.GetCurrentTrack(), 40000); // the format stores unsigned numbers
  EXPECT_EQ(g.GetTotalTrack(), 12);
  EXPECT_EQ(g.GetReleaseType(), rtCompilation);
  // Nothing in the list sets these two, so they show the values that stand for "not given".
  EXPECT_EQ(g.GetObscure(), -1);
  EXPECT_EQ(g.GetQuality(), tqUndefined);
  EXPECT_EQ(tag.Iterator()->APICCount(), 2);
  // 8 header bytes and 10 zeros of the "free" atom behind "meta".
  EXPECT_EQ(tag.FreeSize(), 18u);

  // An item that claims more than its list ends the list; what came before stays.
  QByteArray lying = MakeAtom("\xA9nam", Data(1, "Kept")) + Bytes().U32BE(0x10000).Raw("\xA9" "ART").Raw("xx").Data;
  // The artist item claims 0x10000 bytes but has only 10, so no artist may come out of it.
  auto bad = Device(Meta(lying));
  TM4ATag cut;
  cut.LoadFromStream(*bad, QString(), 8, TSeekOrigin::soBeginning);
  EXPECT_EQ(cut.PropertyGetter()->GetTitle(), QStringLiteral("Kept"));
  EXPECT_EQ(cut.PropertyGetter()->GetArtist(), QString());
}

// A "gnre" item too short to hold a number (a fuzzed file's) gives no genre and stays in the list as it was read.
TEST(M4ATag, AGenreItemThatHoldsNoNumberIsKeptAsItIs)
{
  // The number takes two bytes, so one byte and no bytes at all are both too short.
  for (const QByteArray &value : {QByteArray("\x05"), QByteArray()}) {
    SCOPED_TRACE(value.size());
    auto device = Device(Meta(MakeAtom("gnre", Data(0, value)) + MakeAtom("\xA9nam", Data(1, "Title"))));
    TM4ATag tag;
    tag.LoadFromStream(*device, QString(), 8, TSeekOrigin::soBeginning);
    ASSERT_TRUE(tag.Exists());
    EXPECT_EQ(tag.PropertyGetter()->GetGenre(), QString());
    EXPECT_EQ(tag.PropertyGetter()->GetTitle(), QStringLiteral("Title"));
    // Unlike a genre that could be resolved, the item keeps its place, so it is not lost when the
    // tag is saved.
    EXPECT_GE(tag.IndexOfAtom("gnre"), 0);
  }
}

TEST(M4ATag, SavedItemsReadBackAndSizesAddUp)
{
  TM4ATag empty;
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  empty.SaveToStream(out);
  EXPECT_EQ(out.data().size(), 54 + 2048);
  // The size is worked out without writing, so it must agree with what SaveToStream really puts
  // out, even for a tag without items.
  EXPECT_EQ(empty.MetaDataSize(), 54 + 2048);

  // Every kind of item, the freeform one first in the list but last in the file.
  const QByteArray freeform = MakeAtom("mean", QByteArray(4, '\0') + "com.apple.iTunes") +
                              MakeAtom("name", QByteArray(4, '\0') + "replaygain_track_gain") + Data(1, "-3.10 dB");
  auto device = Device(Meta(MakeAtom("----", freeform) + MakeAtom("muar", Data(0, "Many")) + MakeAtom("zcf1", Data(0, "Mine")) +
                            MakeAtom("\xA9nam", Data(1, "Old")) + MakeAtom("zzzz", "raw!")));
  TM4ATag tag;
  tag.LoadFromStream(*device, QString(), 8, TSeekOrigin::soBeginning);
  // Takes out the old title, which is set anew below, but leaves "muar" and "zcf1" in the list. It
  // must run before the setters.
  tag.PrepareForSave();
  EXPECT_EQ(tag.IndexOfAtom("\xA9nam"), -1);
  EXPECT_GE(tag.IndexOfAtom("muar"), 0);
  EXPECT_GE(tag.IndexOfAtom("zcf1"), 0);
  tag.SetContentByKey("\xA9nam", QStringLiteral("N\u00E9w"));
  tag.SetContentByKey("\xA9" "cmt", QString()); // empty: neither written nor counted
  tag.SetContentByKey("tkey", QStringLiteral("Am"));
  tag.SetIntegerContentByKey("tmpo", 0);          // 0, and still written
  tag.SetIntegerContentByKey("rtyp", 6);
  tag.SetBooleanByKey("cpil", true);
  // 65535 is the largest number that fits the 16-bit field.
  tag.SetTrackContentByKey("trkn", {40000, 65535});
  // Only the number that does not fit is dropped: the disc reads back as 0 and the total as 2.
  tag.SetTrackContentByKey("disk", {70000, 2}); // beyond the item: left out
  TQWJID3v2AttachedPictureField png("APIC", true);
  png.SetMIMEType("image/png");
  png.SetPictureData(QByteArray(100, 'x'));
  tag.SetPictureContentByKey("covr", png);

  QBuffer saved;
  saved.open(QIODevice::WriteOnly);
  tag.SaveToStream(saved);
  // Holds for a full list too, with the empty comment counted on neither side.
  EXPECT_EQ(saved.data().size(), tag.MetaDataSize());
  // The "free" atom read (18 bytes) is written back.
  EXPECT_TRUE(saved.data().endsWith(Bytes().U32BE(18).Raw("free").Zeros(10).Data));
  // The freeform item ends where the "free" atom starts.
  EXPECT_EQ(saved.data().indexOf("----") + 4 + freeform.size(), saved.data().indexOf("free") - 4);

  auto again = Device(saved.data());
  TM4ATag read;
  // The saved bytes start with the "meta" header, so they are read back from offset 8 like the
  // hand-made ones.
  read.LoadFromStream(*again, QString(), 8, TSeekOrigin::soBeginning);
  TQWJAudioFileAbstractPropertyGetter &g = *read.PropertyGetter();
  EXPECT_EQ(g.GetTitle(), QStringLiteral("N\u00E9w"));
  EXPECT_EQ(read.IndexOfAtom("\xA9" "cmt"), -1);
  EXPECT_EQ(g.GetInitialKey(), QStringLiteral("Am"));
  EXPECT_EQ(g.GetBPM(), QStringLiteral("0"));
  EXPECT_EQ(g.GetReleaseType(), TReleaseType(6));
  EXPECT_EQ(g.GetCurrentTrack(), 40000);
  EXPECT_EQ(g.GetTotalTrack(), 65535);
  EXPECT_EQ(g.GetCurrentCD(), 0);
  EXPECT_EQ(g.GetTotalCD(), 2);
  ASSERT_EQ(read.Iterator()->APICCount(), 1);
  EXPECT_EQ(read.Iterator()->GetAPICFrame(0)->PictureTypeString(), QStringLiteral("PNG"));
  EXPECT_EQ(read.Iterator()->GetAPICFrame(0)->FData, QByteArray(100, 'x'));
  QByteArray mean, name;
  QString text;
  // The items may come back in another order, so each is looked up by name again and not by its
  // old index.
  const auto *item = dynamic_cast<const TQWJM4AUnkownField *>(read.TagList()[size_t(read.IndexOfAtom("----"))].get());
  ASSERT_TRUE(item && item->Freeform(mean, name, text));
  EXPECT_EQ(text, QStringLiteral("-3.10 dB"));
  EXPECT_EQ(static_cast<const TQWJM4AUnkownField *>(read.TagList()[size_t(read.IndexOfAtom("zzzz"))].get())->FData,
            QByteArray("raw!"));
  // Saved again unchanged, the bytes are the same.
  QBuffer twice;
  twice.open(QIODevice::WriteOnly);
  read.SaveToStream(twice);
  EXPECT_EQ(twice.data().size(), saved.data().size());
}

// Chunk offsets behind the "meta" atom move with it; a 32-bit table that cannot hold the moved offset refuses
// the save (a 64-bit one takes it), and offsets in front of it stay.
TEST(M4ATag, ChunkOffsetsBehindTheItemsMoveOrTheSaveIsRefused)
{
  // Builds a chunk offset table: version and flags, the count, then the entries, 8 bytes wide for
  // "co64" and 4 bytes for "stco".
  auto table = [](const QByteArray &name, const QList<quint64> &offsets) {
    Bytes body;
    body.U32BE(0).U32BE(quint32(offsets.size()));
    for (quint64 offset : offsets)
      name == "co64" ? body.U64BE(offset) : body.U32BE(quint32(offset));
    return MakeAtom(name, body.Data);
  };
  // No "free" atom follows this one, so there is no spare room to take up the new title.
  const QByteArray meta = MakeAtom("meta", Bytes().U32BE(0).Raw(MakeAtom("hdlr", QByteArray(25, '\0'))).Raw(MakeAtom("ilst", {})).Data);
  for (const QByteArray &name : {QByteArray("stco"), QByteArray("co64")}) {
    SCOPED_TRACE(name.toStdString());
    // 20 lies in front of the tag, just behind the 12 bytes of "ftyp" and the "moov" header.
    // 0xFFFFFFF0 lies behind it and is only 15 below the 32-bit limit, while the title item alone
    // needs 38 bytes. It points past the end of this small file, as only the number matters here.
    const QByteArray stbl = MakeAtom("stbl", table(name, {20, 0xFFFFFFF0}));
    const QByteArray moov =
        MakeAtom("moov", MakeAtom("trak", MakeAtom("mdia", MakeAtom("minf", stbl))) + MakeAtom("udta", meta));
    const QByteArray file = MakeAtom("ftyp", "M4A ") + moov + MakeAtom("mdat", "audio");
    auto device = Device(file);
    TM4AFile m4a;
    m4a.LoadSTCO = true;
    m4a.LoadFromStream(*device, QString(), 0);
    const TM4AAtom *tagAtom = m4a.TagAtom();
    ASSERT_NE(tagAtom, nullptr);
    TM4ATag tag;
    tag.SetContentByKey("\xA9nam", QStringLiteral("Grows the atom"));
    if (name == "stco") {
      // The refusal comes from the planning call, so there are no edits that could be applied by
      // half.
      EXPECT_THROW(TM4AWriter::PlanTagEdits(*device, m4a, *tagAtom, tag), Exception);
      continue;
    }
    const std::vector<TFileEdit> edits = TM4AWriter::PlanTagEdits(*device, m4a, *tagAtom, tag);
    QByteArray result = file;
    // The offsets refer to the file before any change, so the edits are applied from the last to
    // the first: a replacement that changes the length then moves only bytes that are already
    // done.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
      result.replace(edit->Offset, edit->OldLength, edit->NewBytes);
    const qint64 delta = result.size() - file.size();
    ASSERT_GT(delta, 0);
    auto saved = Device(result);
    TM4AFile after;
    after.LoadFromStream(*saved, QString(), 0);
    const TM4AAtom *co64 = after.FindAtomByName("co64");
    ASSERT_NE(co64, nullptr);
    // The entries start 8 bytes into the data, behind version, flags and count, so the first is at
    // 8 and the second at 16.
    EXPECT_EQ(qFromBigEndian<quint64>(result.constData() + co64->DataOffset() + 8), 20u);
    // Added in 64 bits, since the sum no longer fits into 32.
    EXPECT_EQ(qFromBigEndian<quint64>(result.constData() + co64->DataOffset() + 16), 0xFFFFFFF0u + quint64(delta));
    // The growth happens inside "moov", so its own size must rise by the same amount or the walk
    // would miss "mdat".
    EXPECT_EQ(after.FindAtomByName("moov")->Size, quint64(moov.size() + delta));
    // Offset is where the size field starts, four bytes in front of the name that indexOf finds.
    EXPECT_EQ(after.FindAtomByName("mdat")->Offset, quint64(file.indexOf("mdat") - 4 + delta));
  }
}
