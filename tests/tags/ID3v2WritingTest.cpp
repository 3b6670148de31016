// Writing the ID3v2 tag: sizes and padding, the derived frames, the version-2.3 forms, text encodings and the
// edit operations, on tags built in memory and read back by the tag reader.
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include "SessionFlags.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace tavrin;

namespace {

using TFrames = std::vector<std::unique_ptr<TQWJAbstractTagField>>;

// The key must be a four-character frame id. The content is held as a QString; which encoding it
// gets in the file is settled on saving, from the tag's modes and the characters themselves, so
// nothing is chosen here.
std::unique_ptr<TQWJID3v2TextField> Text(const char *AKey, const QString &AContent)
{
  auto frame = std::make_unique<TQWJID3v2TextField>(QByteArray(AKey), true);
  frame->SetContent(AContent);
  return frame;
}

std::unique_ptr<TQWJID3v2TXXXWXXXField> UserText(const QString &ADescription, const QString &AContent)
{
  auto frame = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
  frame->SetDescription(ADescription);
  frame->SetContent(AContent);
  return frame;
}

std::unique_ptr<TQWJID3v2CommentField> Comment(const QString &ADescription, const QString &AContent)
{
  auto frame = std::make_unique<TQWJID3v2CommentField>(QByteArray("COMM"), true);
  frame->SetLanguage("eng");
  frame->SetDescription(ADescription);
  frame->SetContent(AContent);
  return frame;
}

// AData defaults to 100 bytes of 'p', enough for the cases that look only at the order, count or
// description of pictures.
std::unique_ptr<TQWJID3v2AttachedPictureField> Picture(quint8 AType, const QString &ADescription,
                                                       const QByteArray &AData = QByteArray(100, 'p'))
{
  auto frame = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
  frame->SetPictureType(AType);
  frame->SetDescription(ADescription);
  frame->SetMIMEType("image/jpeg");
  frame->SetPictureData(AData);
  return frame;
}

std::unique_ptr<TQWJID3v2POPMField> Rating(quint8 ARating)
{
  auto frame = std::make_unique<TQWJID3v2POPMField>(QByteArray("POPM"), true);
  frame->SetEMail("Tavrin");
  frame->SetRating(ARating);
  return frame;
}

// A tag holding the frames, with its kind lists built as the reader would.
std::unique_ptr<TQWJAudioFileID3v2TagClass> MakeID3v2Tag(TFrames AFrames, TID3v2TagModes AModes = {}, quint32 APadding = 0)
{
  auto tag = std::make_unique<TQWJAudioFileID3v2TagClass>();
  for (auto &frame : AFrames)
    tag->AddTagItem(std::move(frame));
  // The iterator's counts and indexed getters work from its kind lists, so these are built after
  // the last frame is added and before the tag is used.
  tag->ID3v2Iterator()->UpdateFieldLinks();
  tag->SetID3v2TagModes(AModes);
  // In bytes, not counting the ten of the tag header; with 0 the tag ends right after its last
  // frame.
  tag->SetPaddingSize(APadding);
  return tag;
}

// The saved bytes read back by the reader, frames kept as stored.
struct Reread
{
  // Loads the tag at construction, so a Reread is ready to query at once. The buffer points into
  // the object's own Bytes, which ties it to this object; QBuffer cannot be copied, so neither can
  // a Reread.
  explicit Reread(const QByteArray &ABytes) : Bytes(ABytes)
  {
    // QBuffer takes a new byte array only while closed, so this has to come before open().
    Buffer.setBuffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    // Set ahead of the load, since the reader has to know the mode while it goes through the
    // frames.
    Tag.SetID3v2TagModes(tmNoFrameConversion);
    Tag.LoadFromStream(Buffer, QStringLiteral("mem"), 0, TSeekOrigin::soBeginning);
  }
  // Declared before Buffer so that it is built first and destroyed last: Buffer holds a pointer to
  // it, not a copy.
  QByteArray Bytes;
  QBuffer Buffer;
  TQWJAudioFileID3v2TagClass Tag;
};

// The frame ids of a saved 2.3 or 2.4 tag as they stand in its bytes.
QStringList RawIds(const QByteArray &ABytes)
{
  QStringList ids;
  // Byte 3 is the major version, and it decides how frame sizes are read. Version 2.4 uses seven
  // bits of each size byte, 2.3 all eight: the bytes 00 00 02 01 mean 2 * 128 + 1 = 257 in 2.4 but
  // 2 * 256 + 1 = 513 in 2.3.
  const bool v24 = ABytes[3] == 4;
  // Frames start right after the ten-byte tag header. This holds only without an extended header,
  // so a test using RawIds should also check that the flags byte is 0.
  qint64 pos = 10;
  // A frame id cannot begin with a zero byte, so one in this place is the start of the padding.
  // Without padding the loop ends because no full ten-byte frame header is left.
  while (pos + 10 <= ABytes.size() && ABytes[pos] != 0) {
    qint64 size = 0;
    // The casts to quint8 matter where char is signed: a size byte of 0xC8 would otherwise come in
    // as -56 and set all the higher bits of the sum.
    for (int i = 0; i < 4; ++i)
      size = v24 ? size << 7 | quint8(ABytes[pos + 4 + i]) : size << 8 | quint8(ABytes[pos + 4 + i]);
    ids << QString::fromLatin1(ABytes.mid(pos, 4));
    // The stored size leaves out the frame's own ten-byte header, so that is added to reach the
    // next frame.
    pos += 10 + size;
  }
  return ids;
}

qint64 HeaderSize(const QByteArray &ABytes)
{
  // Four bytes of seven bits, highest first. A body of 2048 bytes is stored as 00 00 10 00, since
  // 16 << 7 is 2048. The top bit of each byte is clear, so no cast to unsigned is needed. The ten
  // bytes of the header itself are not counted.
  return (qint64(ABytes[6]) << 21) | (qint64(ABytes[7]) << 14) | (qint64(ABytes[8]) << 7) | qint64(ABytes[9]);
}

// Discards what it is given, so that a tag near the size limit need not be held twice.
class TCountingDevice : public QIODevice
{
public:
  TCountingDevice() { open(QIODevice::WriteOnly); }
  qint64 Written = 0;

protected:
  // QIODevice declares this pure virtual, so it has to exist although the device is opened for
  // writing only.
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *, qint64 ASize) override
  {
    // Written also shows whether a save that throws had already put something out.
    Written += ASize;
    // Reporting the full size makes the caller's write() look like a complete success; a smaller
    // number would count as a short write.
    return ASize;
  }
};

} // namespace

TEST(ID3v2Writing, SizesPaddingAndEmptyTags)
{
  // A text frame of 300 bytes in all: 10 of header, the encoding byte and 289 characters.
  const QString text(289, QLatin1Char('a'));
  struct Case
  {
    const char *Name;
    QString Content;
    quint32 Padding;
    qint64 Fit;        // the space the tag is to fill, 0 for none
    qint64 TagSize;    // bytes written
    qint64 HeaderSize; // the header's size field
    bool Empty;
  };
  // Where Fit is set, it is the whole tag with its header. For 1000 the body is 990 bytes: 300 of
  // frame and 690 of padding, although PaddingSize asks for more. At 310 the frame and header
  // leave no padding at all. At 309 they no longer fit, so the tag falls back to PaddingSize and
  // comes out at 2058 bytes, larger than the space offered. An empty text frame counts as no
  // content, so neither Fit nor PaddingSize adds anything to the bare header.
  const Case cases[] = {
      {"padded up to PaddingSize", text, 2048, 0, 2058, 2048, false},
      {"no padding", text, 0, 0, 310, 300, false},
      // The body, not the tag with its header, is held to PaddingSize: frames of 2045 bytes get 3 of padding.
      {"body just below the padding", QString(2034, QLatin1Char('a')), 2048, 0, 2058, 2048, false},
      {"body equal to the padding", QString(2037, QLatin1Char('a')), 2048, 0, 2058, 2048, false},
      {"body beyond the padding", QString(3000, QLatin1Char('a')), 2048, 0, 3021, 3011, false},
      {"only frame empty: bare header of size 0", QString(), 2048, 0, 10, 0, true},
      {"padding grown to fill an old tag", text, 2048, 5000, 5000, 4990, false},
      {"padding shrunk to fill an old tag", text, 2048, 1000, 1000, 990, false},
      {"frames filling the old tag exactly", text, 2048, 310, 310, 300, false},
      {"frames too large for the old tag", text, 2048, 309, 2058, 2048, false},
      {"an empty tag fills nothing", QString(), 2048, 5000, 10, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TFrames frames;
    // Content of the null QString gives a frame that exists in the list but is left out of the
    // bytes, unlike the tag with no frames at all further down.
    frames.push_back(Text("TIT2", c.Content));
    auto tag = MakeID3v2Tag(std::move(frames), {}, c.Padding);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    out.write("xy"); // the tag is written where the stream stands
    if (c.Fit == 0)
      tag->SaveToStream(out);
    else
      out.write(tag->SaveToByteArray(c.Fit));
    // Drops the two bytes written ahead of the tag.
    const QByteArray bytes = out.data().mid(2);
    // The stream must be left at the end of the tag, padding included, so that a caller can go on
    // writing from there.
    EXPECT_EQ(out.pos(), out.size());
    // Fatal, because HeaderSize reads up to byte 9 and the checks below mean little on bytes of
    // the wrong length.
    ASSERT_EQ(bytes.size(), c.TagSize);
    // With no modes set the version is 2.3, revision 0 and no flags. The length is given since the
    // literal holds zero bytes, at which it would otherwise be cut.
    EXPECT_TRUE(bytes.startsWith(QByteArray("ID3\x03\x00\x00", 6)));
    EXPECT_EQ(HeaderSize(bytes), c.HeaderSize);
    EXPECT_EQ(tag->EmptyTagWritten(), c.Empty);
    EXPECT_EQ(tag->SaveToByteArray(c.Fit), bytes); // saving twice gives the same bytes
    if (!c.Empty) {
      Reread back(bytes);
      EXPECT_EQ(back.Tag.GetContentByKey("TIT2"), c.Content);
      // The size the reader reports covers header and padding as well, not just the frames.
      EXPECT_EQ(back.Tag.GetSize(), c.TagSize);
    }
  }

  // A tag without frames writes nothing at all.
  auto none = MakeID3v2Tag({}, {}, 2048);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  none->SaveToStream(out);
  // Compare the case with one empty frame, which still gives a ten-byte header. Here the list
  // itself is empty, and the padding of 2048 does not bring a header into being either.
  EXPECT_EQ(out.size(), 0);
  EXPECT_TRUE(none->EmptyTagWritten());
}

TEST(ID3v2Writing, TagsOf256MiBAreRefusedBeforeAnythingIsWritten)
{
  // Pictures sharing one buffer make a body of exactly 2^28 bytes without holding it several times; the header's
  // 28-bit size cannot describe it.
  static const QByteArray data(qint64(1) << 26, Qt::Uninitialized);             // sizes alone are looked at
  // Ten bytes of frame header, ten of MIME type and its terminator, one byte each for the encoding
  // and the picture type, and the terminator of the empty description: 24 in all. If the written
  // form of a picture changes, this sum must follow, or the body misses the limit.
  const qint64 pictureFrame = 10 + QByteArray("image/jpeg").size() + 1 + 2 + 1; // empty description
  TFrames frames;
  qint64 left = qint64(1) << 28;
  // Three frames of 67108864 + 24 bytes leave 67108792 of the 2^28, so the fourth is cut to
  // 67108768 bytes of data and the sum is exact. The largest size that four bytes of seven bits
  // can state is 2^28 - 1, one less. The type goes up with each picture, so no two are alike in
  // type and description.
  for (quint8 type = 0; left > 0; ++type) {
    const qint64 size = std::min<qint64>(left, pictureFrame + data.size());
    // fromRawData makes no copy, so the shared array has to outlive the tag; being static, it
    // does.
    frames.push_back(Picture(type, QString(), QByteArray::fromRawData(data.constData(), size - pictureFrame)));
    left -= size;
  }
  auto tag = MakeID3v2Tag(std::move(frames), tmSaveID3v24);
  TCountingDevice out;
  EXPECT_THROW(tag->SaveToStream(out), EQWJAudioFile);
  // The size has to be checked before the first write: a header already put out could not be taken
  // back from a stream that is written in place.
  EXPECT_EQ(out.Written, 0);
  // The space offered, 2^29 bytes, would hold the frames, so the refusal comes from the header's
  // limit and not from a lack of room.
  EXPECT_THROW(tag->SaveToByteArray(qint64(1) << 29), EQWJAudioFile); // nor when it is to fill a larger space
}

TEST(ID3v2Writing, VersionsAndTheirFrameForms)
{
  struct Case
  {
    const char *Name;
    TID3v2TagModes Modes;
    char Version;
    QStringList Keys; // as read back, in order
  };
  // TIT2, the one frame here that 2.3 and 2.4 share unchanged, stands last, so a list cut short
  // would show as its absence.
  const QStringList all24 = {"TDRC", "TDOR", "TMCL", "TIPL", "TDRL", "TDTG", "TMOO",
                             "TPRO", "TSOA", "TSOP", "TSOT", "TSST", "TIT2"};
  const Case cases[] = {
      {"true 2.3: dates renamed, the 2.4 frames left out", {}, 3, {"TYER", "TORY", "TIT2"}},
      {"2.4 keeps every frame", tmSaveID3v24, 4, all24},
      {"2.4 wins over the compatible form", tmSaveID3v24 | tmCompatible, 4, all24},
      {"compatible 2.3 keeps the 2.4 frames, TDRC written as TYER", tmCompatible, 3,
       QStringList{"TYER"} + all24.mid(1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TFrames frames;
    // The text 2001 serves both as a date and as plain text. TMCL and TIPL are lists of pairs, so
    // they get two strings parted by a NUL, role and then name.
    for (const QString &key : all24)
      frames.push_back(Text(key.toLatin1().constData(), key == QLatin1String("TMCL") || key == QLatin1String("TIPL")
                                                            ? QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                                            : QStringLiteral("2001")));
    auto tag = MakeID3v2Tag(std::move(frames), c.Modes);
    const QByteArray bytes = tag->SaveToByteArray();
    EXPECT_EQ(bytes[3], c.Version);
    EXPECT_EQ(bytes[5], 0); // neither unsynchronised nor with an extended header
    // Compared on the raw bytes, so that the ids are seen as written and nothing the reader does
    // can hide a difference. The tag has no padding, and the scan ends with the data.
    EXPECT_EQ(RawIds(bytes), c.Keys);
    // The dates still read from the saved object.
    EXPECT_EQ(tag->PropertyGetter()->GetRecordingDate().Year, 2001);
    // In the 2.3 cases the years must be found even where the saved object now holds TYER or TORY
    // in place of the 2.4 dates.
    EXPECT_EQ(tag->PropertyGetter()->GetOriginalRecordingDate().Year, 2001);
  }
}

TEST(ID3v2Writing, TextEncodingsNeverLoseCharacters)
{
  // Both characters beyond ASCII lie below U+0100, so ISO-8859-1 can hold the text.
  const QString latin = QStringLiteral("Caf\u00e9 \u00bd");
  // The last character lies outside the basic plane and takes two UTF-16 units, so this also
  // checks that surrogate pairs survive.
  const QString cjk = QStringLiteral("\u6771\u4eac \U0001F3B5");
  struct Case
  {
    const char *Name;
    bool Unicode;
    QString Content;
    // The frame's encoding byte: 0 is ISO-8859-1, 1 is UTF-16 with a byte order mark. These tags
    // are saved as 2.3, which has no UTF-8, so no other value is expected.
    char Encoding;
  };
  const Case cases[] = {
      {"Latin-1 text, Unicode off", false, latin, 0},
      {"Latin-1 text, Unicode on", true, latin, 1},
      {"CJK text, Unicode off: UTF-16 rather than question marks", false, cjk, 1},
      {"CJK text, Unicode on", true, cjk, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Picture descriptions take UTF-16 only with a setting of their own: off here, and still nothing is lost.
    TFrames frames;
    // The same text goes into descriptions and contents alike. A frame has one encoding byte for
    // both, so a description that needs UTF-16 takes its content along.
    frames.push_back(Text("TIT2", c.Content));
    frames.push_back(UserText(c.Content, c.Content));
    frames.push_back(Comment(c.Content, c.Content));
    frames.push_back(Picture(3, c.Content));
    auto lyrics = std::make_unique<TQWJID3v2USLTField>(QByteArray("USLT"), true);
    lyrics->SetDescription(c.Content);
    lyrics->SetContent(c.Content);
    frames.push_back(std::move(lyrics));
    auto tag = MakeID3v2Tag(std::move(frames), c.Unicode ? tmSaveUnicode : TID3v2TagModes());
    Reread back(tag->SaveToByteArray());
    TID3v2TagIterator *it = back.Tag.ID3v2Iterator();
    const auto *title = dynamic_cast<TQWJID3v2TextField *>(back.Tag.FindTextFrame("TIT2"));
    // The frames are reached by index 0 and through title below, so the test stops here if one of
    // them was not read back. The cast gives null both for an absent frame and for one of another
    // class.
    ASSERT_TRUE(title && it->TXXXCount() == 1 && it->COMMCount() == 1 && it->APICCount() == 1 && it->USLTCount() == 1);
    EXPECT_EQ(title->Content(), c.Content);
    EXPECT_EQ(title->TextEncoding(), c.Encoding);
    EXPECT_EQ(it->GetTXXXFrame(0)->Description(), c.Content);
    EXPECT_EQ(it->GetTXXXFrame(0)->Content(), c.Content);
    EXPECT_EQ(it->GetTXXXFrame(0)->TextEncoding(), c.Encoding);
    EXPECT_EQ(it->GetCOMMFrame(0)->Description(), c.Content);
    EXPECT_EQ(it->GetCOMMFrame(0)->Content(), c.Content);
    EXPECT_EQ(it->GetCOMMFrame(0)->TextEncoding(), c.Encoding);
    // Only the text is compared for the picture, not its encoding byte, since that depends on the
    // separate setting.
    EXPECT_EQ(it->GetAPICFrame(0)->Description(), c.Content);
    EXPECT_EQ(it->GetUSLTFrame(0)->Content(), c.Content);
    EXPECT_EQ(it->GetUSLTFrame(0)->TextEncoding(), c.Encoding);
  }
}

TEST(ID3v2Writing, UserURLsAreISO88591WhateverTheDescription)
{
  // Byte order mark, four little-endian characters and a two-byte terminator: 2 + 8 + 2 = 12. The
  // length has to be passed because of the zero bytes inside.
  const QByteArray utf16Home("\xFF\xFEh\0o\0m\0e\0\0\0", 12);
  const QByteArray url("http://example.org/");
  // The same URL with a byte order mark and two bytes per character. It has no terminator, as the
  // content runs to the end of the frame.
  QByteArray utf16Url("\xFF\xFE", 2);
  for (const char c : url)
    utf16Url += QByteArray(1, c) + QByteArray(1, '\0');
  struct Case
  {
    const char *Name;
    QByteArray Data; // after the frame header
  };
  const Case cases[] = {
      {"ISO-8859-1 description", QByteArray("\0home\0", 6) + url},
      {"UTF-16 description, URL as the standard has it", QByteArray(1, '\1') + utf16Home + url},
      {"UTF-16 description and URL, as older versions wrote it", QByteArray(1, '\1') + utf16Home + utf16Url},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // The size goes into one byte after three zeros. The longest data here is 1 + 12 + 40 = 53
    // bytes, so the frame has 63.
    const QByteArray frame =
        QByteArray("WXXX") + QByteArray(3, '\0') + char(c.Data.size()) + QByteArray(2, '\0') + c.Data;
    // The tag size is also a single byte, of which only seven bits count. Frames must stay below
    // 128 bytes; a much longer URL would need the other size bytes as well.
    const QByteArray tag = QByteArray("ID3\x03\0\0\0\0\0", 9) + char(frame.size()) + frame;
    Reread back(tag);
    ASSERT_EQ(back.Tag.ID3v2Iterator()->WXXXCount(), 1);
    const TQWJID3v2TXXXWXXXField *read = back.Tag.ID3v2Iterator()->GetWXXXFrame(0);
    EXPECT_EQ(read->Description(), QStringLiteral("home"));
    EXPECT_EQ(read->Content(), QString::fromLatin1(url));
    // Written again with Unicode saving, only the description takes UTF-16.
    back.Tag.SetID3v2TagModes(tmSaveUnicode);
    // For the third case this means that a URL read as UTF-16 is written back in ISO-8859-1,
    // without a byte order mark. In the first, the description changes to UTF-16 while the URL
    // stays as it was.
    EXPECT_TRUE(back.Tag.SaveToByteArray().contains(QByteArray(1, '\1') + utf16Home + url));
  }
}

TEST(ID3v2Writing, DerivedFramesBeforeWriting)
{
  struct Case
  {
    const char *Name;
    // Fills the list instead of returning it: the frames are held by unique_ptr, and an
    // initializer list could not be moved from.
    std::function<void(TFrames &)> Fill;
    TID3v2TagModes Modes;
    // A session setting and not one of the tag's modes, so the loop has to set and reset it around
    // the save.
    bool ITunes;
    std::function<void(const Reread &)> Check;
  };
  const auto commentText = [](const Reread &r, const QString &ADescription) {
    const TQWJID3v2CommentField *comment = r.Tag.ID3v2Iterator()->FindCOMMFrame(ADescription);
    // An absent comment gives nullopt, which differs from a comment that is there with empty text.
    return comment ? std::optional<QString>(comment->Content()) : std::nullopt;
  };
  const Case cases[] = {
      {"MusicMatch preference from the rating", [](TFrames &f) { f.push_back(Rating(178)); }, tmSaveMMJBRating, false,
       [&](const Reread &r) {
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Preference")), QStringLiteral("GOOD"));
         EXPECT_EQ(r.Tag.ID3v2Iterator()->FindCOMMFrame(QStringLiteral("MusicMatch_Preference"))->Language(), "XXX");
       }},
      {"existing MusicMatch preference updated",
       [](TFrames &f) {
         f.push_back(Rating(255));
         f.push_back(Comment(QStringLiteral("MusicMatch_Preference"), QStringLiteral("POOR")));
       },
       tmSaveMMJBRating, false,
       [&](const Reread &r) {
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Preference")), QStringLiteral("EXCELLENT"));
         // The count shows that the comment was changed in place and no second one was added
         // beside it.
         EXPECT_EQ(r.Tag.ID3v2Iterator()->COMMCount(), 1);
       }},
      {"sort orders equal to their base except for case are not written",
       [](TFrames &f) {
         // ALBUM against Album differs only in case and is dropped, while "Title, The" against
         // "Title" really differs and stays. The album artist has no frame of its own here, so
         // both its name and its sort order are user texts, and the same rule applies to them.
         f.push_back(Text("TALB", QStringLiteral("Album")));
         f.push_back(Text("TSOA", QStringLiteral("ALBUM")));
         f.push_back(Text("TIT2", QStringLiteral("Title")));
         f.push_back(Text("TSOT", QStringLiteral("Title, The")));
         f.push_back(UserText(QStringLiteral("#Tavrin2 AlbumArtist"), QStringLiteral("Band")));
         f.push_back(UserText(QStringLiteral("#Tavrin Album Artist Sort Order"), QStringLiteral("band")));
       },
       tmSaveID3v24 | tmSaveOnlyDifferingSO, false,
       [](const Reread &r) {
         EXPECT_EQ(r.Tag.FindTextFrame("TSOA"), nullptr);
         EXPECT_EQ(r.Tag.GetContentByKey("TSOT"), QStringLiteral("Title, The"));
         EXPECT_EQ(r.Tag.ID3v2Iterator()->FindTXXXFrame(QStringLiteral("#Tavrin Album Artist Sort Order")), nullptr);
       }},
      {"sort orders kept without the mode",
       [](TFrames &f) {
         f.push_back(Text("TALB", QStringLiteral("Album")));
         f.push_back(Text("TSOA", QStringLiteral("ALBUM")));
       },
       tmSaveID3v24, false, [](const Reread &r) { EXPECT_EQ(r.Tag.GetContentByKey("TSOA"), QStringLiteral("ALBUM")); }},
      {"iTunes: a soundtrack is a compilation, album-artist sort order into TSO2",
       [](TFrames &f) {
         f.push_back(UserText(QStringLiteral("#Tavrin2 ReleaseType"), QStringLiteral("6")));
         f.push_back(UserText(QStringLiteral("#Tavrin Album Artist Sort Order"), QStringLiteral("Band, The")));
       },
       {},
       true,
       [](const Reread &r) {
         EXPECT_EQ(r.Tag.GetContentByKey("TCMP"), QStringLiteral("1"));
         EXPECT_EQ(r.Tag.GetContentByKey("TSO2"), QStringLiteral("Band, The"));
       }},
      {"iTunes: another release type removes TCMP",
       [](TFrames &f) {
         f.push_back(UserText(QStringLiteral("#Tavrin2 ReleaseType"), QStringLiteral("2")));
         f.push_back(Text("TCMP", QStringLiteral("1")));
         // Leaves the tag with content once TCMP is gone.
         f.push_back(Text("TIT2", QStringLiteral("x")));
       },
       {},
       true,
       [](const Reread &r) { EXPECT_EQ(r.Tag.FindTextFrame("TCMP"), nullptr); }},
      {"without the iTunes setting TCMP stays",
       [](TFrames &f) { f.push_back(Text("TCMP", QStringLiteral("1"))); },
       {},
       false,
       [](const Reread &r) { EXPECT_EQ(r.Tag.GetContentByKey("TCMP"), QStringLiteral("1")); }},
      {"another program's mood moves into TMOO",
       [](TFrames &f) {
         // Both sources hold the same text, so the case says nothing about which one wins if they
         // differ.
         f.push_back(Comment(QStringLiteral("MusicMatch_Mood"), QStringLiteral("Calm")));
         f.push_back(UserText(QStringLiteral("MOOD"), QStringLiteral("Calm")));
       },
       tmSaveID3v24, false,
       [&](const Reread &r) {
         EXPECT_EQ(r.Tag.GetContentByKey("TMOO"), QStringLiteral("Calm"));
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Mood")), std::nullopt);
         EXPECT_EQ(r.Tag.ID3v2Iterator()->FindTXXXFrame(QStringLiteral("MOOD")), nullptr);
       }},
      {"a true 2.3 tag keeps another program's mood where it was",
       [](TFrames &f) { f.push_back(Comment(QStringLiteral("MusicMatch_Mood"), QStringLiteral("Calm"))); },
       {},
       false,
       [&](const Reread &r) {
         // TMOO does not exist in 2.3, so moving the mood there would lose it on saving.
         EXPECT_EQ(r.Tag.FindTextFrame("TMOO"), nullptr);
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Mood")), QStringLiteral("Calm"));
       }},
      {"an empty TMOO clears the other program's mood",
       [](TFrames &f) {
         // A TMOO that is present but empty means the mood was cleared. If it were treated like an
         // absent one, the old mood would be copied back from the comment.
         f.push_back(Text("TMOO", QString()));
         f.push_back(Comment(QStringLiteral("MusicMatch_Mood"), QStringLiteral("Calm")));
         f.push_back(Text("TIT2", QStringLiteral("x")));
       },
       tmSaveID3v24, false,
       [&](const Reread &r) {
         EXPECT_EQ(r.Tag.FindTextFrame("TMOO"), nullptr);
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Mood")), std::nullopt);
       }},
      {"TMOO with text leaves the other mood alone",
       [](TFrames &f) {
         f.push_back(Text("TMOO", QStringLiteral("Happy")));
         f.push_back(Comment(QStringLiteral("MusicMatch_Mood"), QStringLiteral("Calm")));
       },
       tmSaveID3v24, false,
       [&](const Reread &r) {
         EXPECT_EQ(r.Tag.GetContentByKey("TMOO"), QStringLiteral("Happy"));
         EXPECT_EQ(commentText(r, QStringLiteral("MusicMatch_Mood")), QStringLiteral("Calm"));
       }},
      {"pictures front cover first, then the other picture",
       [](TFrames &f) {
         // Pictures are moved, not swapped. The front cover (type 3) goes to the place of the
         // first picture and type 0 right behind it, while "artist" and "back" keep their order.
         // That is why three pictures now stand before TALB and one after it, where it was two and
         // two.
         f.push_back(Text("TIT2", QStringLiteral("x")));
         f.push_back(Picture(8, QStringLiteral("artist")));
         f.push_back(Picture(0, QStringLiteral("other")));
         f.push_back(Text("TALB", QStringLiteral("y")));
         f.push_back(Picture(4, QStringLiteral("back")));
         f.push_back(Picture(3, QStringLiteral("front")));
       },
       {},
       false,
       [](const Reread &r) {
         QStringList order;
         for (const auto &field : r.Tag.TagList())
           order << QString::fromLatin1(field->Key());
         EXPECT_EQ(order, QStringList({"TIT2", "APIC", "APIC", "APIC", "TALB", "APIC"}));
         TID3v2TagIterator *it = r.Tag.ID3v2Iterator();
         // An ASSERT inside a lambda leaves only the lambda, so the second save in the loop below
         // is still checked.
         ASSERT_EQ(it->APICCount(), 4);
         QStringList pictures;
         for (qsizetype i = 0; i < it->APICCount(); ++i)
           pictures << it->GetAPICFrame(i)->Description();
         EXPECT_EQ(pictures, QStringList({"front", "other", "artist", "back"}));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    test::SetStoreiTunesTags(c.ITunes);
    TFrames frames;
    c.Fill(frames);
    auto tag = MakeID3v2Tag(std::move(frames), c.Modes);
    const QByteArray bytes = tag->SaveToByteArray();
    // Reset before the checks, so that a failing one cannot leave the setting on for later tests.
    // The second save below therefore runs with it off and must still give the same bytes: the
    // derived frames are already in the object.
    test::SetStoreiTunesTags(false);
    c.Check(Reread(bytes));
    // The object holds the form that was written: saving it again gives the same bytes.
    EXPECT_EQ(tag->SaveToByteArray(), bytes);
  }
}

TEST(ID3v2Writing, EditOperations)
{
  // Called anew for each case, since the edits change the tag.
  const auto build = [] {
    TFrames frames;
    frames.push_back(Text("TIT2", QStringLiteral("t")));
    frames.push_back(Comment(QString(), QStringLiteral("mine")));
    frames.push_back(Comment(QStringLiteral("MusicMatch_Preference"), QStringLiteral("GOOD")));
    frames.push_back(UserText(QStringLiteral("#Tavrin Rating"), QStringLiteral("153")));
    frames.push_back(UserText(QStringLiteral("#Tavrin Comment"), QStringLiteral("c")));
    // Differs from the frame above only in the case of its description. Deleting by description
    // must leave this one in place.
    frames.push_back(UserText(QStringLiteral("#tavrin comment"), QStringLiteral("other case")));
    auto priv = std::make_unique<TQWJID3v2UndefinedField>(QByteArray("PRIV"), true);
    priv->SetData("owner\0data");
    frames.push_back(std::move(priv));
    frames.push_back(Picture(3, QString()));
    auto counter = std::make_unique<TQWJID3v2PCNTField>(QByteArray("PCNT"), true);
    counter->SetCounter(7);
    frames.push_back(std::move(counter)); // the last frame of the list
    return MakeID3v2Tag(std::move(frames), tmSaveID3v24);
  };
  // User texts and comments can occur several times under one id, so their description is added to
  // tell them apart, as in "COMM:" for the comment without one.
  const auto keys = [](const TQWJAudioFileID3v2TagClass &ATag) {
    QStringList result;
    for (const auto &field : ATag.TagList()) {
      QString key = QString::fromLatin1(field->Key());
      if (const auto *user = dynamic_cast<const TQWJID3v2TXXXWXXXField *>(field.get()))
        key += QLatin1Char(':') + user->Description();
      if (const auto *comment = dynamic_cast<const TQWJID3v2CommentField *>(field.get()))
        key += QLatin1Char(':') + comment->Description();
      result << key;
    }
    return result;
  };
  struct Case
  {
    const char *Name;
    std::function<void(TQWJAudioFileID3v2TagClass &)> Edit;
    QStringList Keys;
  };
  const QStringList all = {"TIT2",
                           "COMM:",
                           "COMM:MusicMatch_Preference",
                           "TXXX:#Tavrin Rating",
                           "TXXX:#Tavrin Comment",
                           "TXXX:#tavrin comment",
                           "PRIV",
                           "APIC",
                           "PCNT"};
  // Keeps the order of the remaining keys, so the comparison also shows that an edit does not
  // rearrange the list. The match is case-sensitive, and a misspelt key would simply remove
  // nothing.
  const auto without = [&all](std::initializer_list<const char *> AKeys) {
    QStringList result = all;
    for (const char *key : AKeys)
      result.removeOne(QString::fromLatin1(key));
    return result;
  };
  const Case cases[] = {
      {"ClearPCNT, the last frame", [](auto &t) { t.ClearPCNT(); }, without({"PCNT"})},
      {"ClearPRIV", [](auto &t) { t.ClearPRIV(); }, without({"PRIV"})},
      {"ClearTXXX", [](auto &t) { t.ClearTXXX(); },
       without({"TXXX:#Tavrin Rating", "TXXX:#Tavrin Comment", "TXXX:#tavrin comment"})},
      {"ClearPictures", [](auto &t) { t.ClearPictures(); }, without({"APIC"})},
      {"ClearComments", [](auto &t) { t.ClearComments(false); }, without({"COMM:", "COMM:MusicMatch_Preference"})},
      {"ClearComments, native only", [](auto &t) { t.ClearComments(true); }, without({"COMM:"})},
      {"DeleteTavrinComment: exact description", [](auto &t) { t.DeleteTavrinComment(); },
       without({"TXXX:#Tavrin Comment"})},
      {"DeleteTavrinRatingTXXX", [](auto &t) { t.DeleteTavrinRatingTXXX(); }, without({"TXXX:#Tavrin Rating"})},
      {"DeleteTXXXFrame of an absent description", [](auto &t) { t.DeleteTXXXFrame(QStringLiteral("none")); }, all},
      {"Clear", [](auto &t) { t.Clear(); }, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    auto tag = build();
    // Turned on first, so that the check below can tell whether the edit turned it off. It must do
    // so only when no frame is left.
    tag->SetExists(true);
    c.Edit(*tag);
    tag->ID3v2Iterator()->UpdateFieldLinks();
    EXPECT_EQ(keys(*tag), c.Keys);
    EXPECT_EQ(tag->Exists(), !c.Keys.isEmpty());
    // The kind lists point only at frames still in the list.
    Reread back(tag->SaveToByteArray());
    EXPECT_EQ(back.Tag.ID3v2Iterator()->COMMCount(), tag->ID3v2Iterator()->COMMCount());
    EXPECT_EQ(back.Tag.ID3v2Iterator()->PRIVCount(), tag->ID3v2Iterator()->PRIVCount());
  }

  // The play counter: added, counted up, replaced.
  struct CounterCase
  {
    const char *Name;
    // -1 asks for one more than the current count, other values are stored as they are. The signed
    // 64-bit type keeps -1 apart from 0xFFFFFFFF, which is a valid count.
    std::vector<qint64> Calls;
    quint32 Result;
  };
  // In the last row the count is already the largest a quint32 holds; adding one must not wrap it
  // round to 0. In the third, 5 goes to 6 and then 7.
  const CounterCase counters[] = {{"added with a value", {5}, 5},
                                  {"added by -1 as 1", {-1}, 1},
                                  {"-1 counts up", {5, -1, -1}, 7},
                                  {"a value replaces", {5, 2}, 2},
                                  {"kept at its top", {0xFFFFFFFF, -1}, 0xFFFFFFFF}};
  for (const CounterCase &c : counters) {
    SCOPED_TRACE(c.Name);
    auto tag = MakeID3v2Tag({});
    // The kind lists are not rebuilt between the calls, so SetPCNT has to find the frame it added
    // before by itself. Otherwise the list would end up with more than one.
    for (const qint64 value : c.Calls)
      tag->SetPCNT(value);
    EXPECT_EQ(tag->PCNTValue(), c.Result);
    EXPECT_EQ(tag->TagList().size(), 1u);
  }

  // The MusicMatch preference emptied; the iTunes conversion.
  auto tag = build();
  tag->DeleteMMJBRating();
  // The comment frame stays in the list with empty text, so it can still be found here; it is not
  // removed as the Clear and Delete calls do.
  EXPECT_EQ(tag->ID3v2Iterator()->FindCOMMFrame(QStringLiteral("MusicMatch_Preference"))->Content(), QString());
  tag->AddTagItem(Text("TPE1", QStringLiteral("Band")));
  tag->AddTagItem(UserText(QStringLiteral("#Tavrin2 AlbumArtist"), QStringLiteral("Various")));
  tag->AddTagItem(Picture(4, QStringLiteral("kept")));
  tag->ID3v2Iterator()->UpdateFieldLinks();
  tag->ConvertITunesTags();
  // The conversion adds TPE2 to the list, so the links are rebuilt before the iterator is asked
  // for pictures.
  tag->ID3v2Iterator()->UpdateFieldLinks();
  EXPECT_EQ(tag->GetContentByKey("TPE2"), QStringLiteral("Various"));
  // The picture from build() had no description and gets artist and title, TPE1 "Band" and TIT2
  // "t". The one added above has a description and keeps it.
  EXPECT_EQ(tag->ID3v2Iterator()->GetAPICFrame(0)->Description(), QStringLiteral("Band - t"));
  EXPECT_EQ(tag->ID3v2Iterator()->GetAPICFrame(1)->Description(), QStringLiteral("kept"));
}

TEST(ID3v2Writing, FacadeTakesTheSessionSettingsAtCreation)
{
  struct Case
  {
    const char *Name;
    bool TrueID3v23, Compatible, Unicode;
    int Padding;
    TID3v2TagModes Expected;
  };
  // Version 2.4 is used when neither the true 2.3 nor the compatible setting is on; the compatible
  // form is a 2.3 tag too, so tmSaveID3v24 is absent there.
  const Case cases[] = {
      {"defaults: version 2.4", false, false, false, 2048, tmSaveID3v24},
      {"true 2.3", true, false, false, 0, {}},
      {"compatible", false, true, true, 512, tmCompatible | tmSaveUnicode},
      {"negative padding counts as none", false, false, false, -5, tmSaveID3v24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    test::SetSaveAsTrueID3v23(c.TrueID3v23);
    test::SetSaveInCompatibleMode(c.Compatible);
    test::SetSaveID3v2Unicode(c.Unicode);
    test::SetPaddingSize(c.Padding);
    TQWJAudioFile file(false, false, /*ASaveTrueID3v24, not used*/ true);
    // Reset right after construction, before the checks: what the object reports below must come
    // from its own copy of the settings. It also keeps these values out of later tests.
    test::SetSaveAsTrueID3v23(false);
    test::SetSaveInCompatibleMode(false);
    test::SetSaveID3v2Unicode(false);
    test::SetPaddingSize(0);
    EXPECT_EQ(file.ID3v2Tag().ID3v2TagModes(), c.Expected);
    // Without the lower bound, -5 would turn into 4294967291 in the unsigned type.
    EXPECT_EQ(file.PaddingSize(), quint32(std::max(c.Padding, 0)));
    EXPECT_EQ(file.SaveInCompatibleMode(), c.Compatible);
    // Flipped after creation, to show that the property can still be changed once the session
    // value has been taken.
    file.SetSaveInCompatibleMode(!c.Compatible);
    EXPECT_EQ(file.SaveInCompatibleMode(), !c.Compatible);
    file.SetNoAutoConversionID3v2(true);
    EXPECT_TRUE(file.ID3v2Tag().ID3v2TagModes().testFlag(tmNoFrameConversion));
  }
}
