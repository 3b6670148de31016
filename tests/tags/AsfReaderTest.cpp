/*
 * Checks the two ASF readers, TASFPropertyReader for audio properties and TWMAManagerManaged for
 * attributes and pictures, against a corpus file and against headers built in memory. The builders
 * nest: body bytes go into an object, objects go into a header, and Device makes the result
 * loadable. Outer sizes are computed from the real bytes, so a header is consistent unless a test
 * passes a false count, writes false inner lengths or cuts off the end.
 */
#include "BytesBuilder.h"
#include "FormatCorpus.h"

#include "tags/asf/ASFPropertyReader.h"
#include "tags/asf/WMAManagerManaged.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The file form of a GUID: the first three groups little-endian.
QByteArray Guid(const char *text) { return ASFGuidBytes(text); }

// The size field counts the whole object, including 16 bytes of GUID and 8 of the size itself: a
// 10-byte body is stored with size 34.
QByteArray Object(const char *guid, const QByteArray &body)
{
  return Bytes().Raw(Guid(guid)).U64LE(quint64(24 + body.size())).Raw(body).Data;
}

// The 30 bytes in front are GUID 16, size 8, object count 4 and two single bytes. A nonzero count
// replaces the real number of objects, so a test can claim too many; zero selects the real number.
QByteArray Header(const QList<QByteArray> &objects, quint32 count = 0)
{
  QByteArray all;
  for (const QByteArray &o : objects)
    all += o;
  return Bytes()
      .Raw(Guid(asfguid::Header))
      .U64LE(quint64(30 + all.size()))
      .U32LE(count ? count : quint32(objects.size()))
      .U8(1)
      .U8(2)
      .Raw(all)
      .Data;
}

// Fields are found by position, so the zero runs matter: play duration starts at byte 40 of the
// body, preroll at 56, bitrate at 76. ASF counts play duration in units of 100 ns but preroll in
// milliseconds, so they need conversion before they are subtracted.
QByteArray FileProperties(quint64 playDuration, quint64 preroll, quint32 maxBitrate)
{
  return Object(asfguid::FileProperties, Bytes()
                                             .Zeros(16)
                                             .U64LE(12345)
                                             .Zeros(16)
                                             .U64LE(playDuration)
                                             .U64LE(0)
                                             .U64LE(preroll)
                                             .Zeros(12)
                                             .U32LE(maxBitrate)
                                             .Data);
}

// Copies the units in the host's byte order, which matches ASF on a little-endian machine. No
// terminator is added; callers that need one append two zero bytes.
QByteArray Utf16(const QString &s)
{
  return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

// Holds one entry. Both lengths count UTF-16 units, not bytes: "mono" would be stored as 4,
// followed by 8 bytes.
QByteArray CodecList(const QString &name, const QString &description)
{
  return Object(asfguid::CodecList, Bytes()
                                        .Raw(Guid(asfguid::CodecListReserved))
                                        .U32LE(1)
                                        .U16LE(2)
                                        .U16LE(quint16(name.size()))
                                        .Raw(Utf16(name))
                                        .U16LE(quint16(description.size()))
                                        .Raw(Utf16(description))
                                        .U16LE(0)
                                        .Data);
}

} // namespace

TEST(AsfReader, PropertiesAndAttributesOfAnEncodedFileMatchMutagen)
{
  TAVRIN_NEED_CORPUS();
  const auto &corpus = FormatCorpus::Get();
  const QJsonObject expected = corpus.Expected(QStringLiteral("t.wma"));
  const QJsonObject info = expected[QStringLiteral("mutagen_info")].toObject();
  QFile file(corpus.Path(QStringLiteral("t.wma")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));

  TASFPropertyReader reader;
  reader.LoadFromStream(file);
  EXPECT_TRUE(reader.ValidFile);
  EXPECT_EQ(reader.CodecType, TCodecType::ctAudio);
  EXPECT_EQ(reader.SampleRate, quint32(info[QStringLiteral("sample_rate")].toInt()));
  EXPECT_EQ(reader.WMAChannelMode, TWMAChannelMode::wmacmStereo);
  EXPECT_EQ(reader.Duration, quint32(qRound(info[QStringLiteral("length")].toDouble())));
  EXPECT_GT(reader.FileSize, 0); // as stored: mutagen does not update it when the header grows
  EXPECT_FALSE(reader.CodecName.isEmpty());

  TWMAManagerManaged manager;
  ASSERT_TRUE(manager.ReadFile(file.fileName()));
  const QJsonObject tags = expected[QStringLiteral("tags")].toObject();
  for (const QString &name : {QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("WM/AlbumTitle"),
                              QStringLiteral("WM/AlbumArtist"), QStringLiteral("WM/Year"),
                              QStringLiteral("replaygain_track_gain")}) {
    const TWMAAttributeInternal *a = manager.GetAttributeByName(name.toUpper());
    ASSERT_NE(a, nullptr) << name.toStdString();
    EXPECT_EQ(a->DataType, wmaString);
    EXPECT_EQ(a->StringContent, tags[name].toArray().at(0).toString()) << name.toStdString();
  }
  // A 32-bit track number becomes text; the Boolean keeps its type.
  const TWMAAttributeInternal *track = manager.GetAttributeByName(QStringLiteral("WM/TrackNumber"));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->DataType, wmaString);
  EXPECT_EQ(track->StringContent, QStringLiteral("9"));
  const TWMAAttributeInternal *isProtected = manager.GetAttributeByName(QStringLiteral("is_protected"));
  ASSERT_NE(isProtected, nullptr);
  EXPECT_EQ(isProtected->DataType, wmaBool);
  EXPECT_TRUE(isProtected->BooleanContent);

  ASSERT_EQ(manager.PictureCount(), 2);
  // Picture indexes are positions in the whole attribute list, which is why GetAttribute accepts
  // them below; -1 marks the end of the search.
  const int first = manager.GetFirstPictureIndex();
  const int second = manager.GetNextPictureIndex(first);
  ASSERT_GE(second, 0);
  EXPECT_EQ(manager.GetNextPictureIndex(second), -1);
  const TWMAPicture &back = manager.GetAttribute(first)->APIC;
  const TWMAPicture &front = manager.GetAttribute(second)->APIC;
  EXPECT_EQ(back.PictureType, 4);
  EXPECT_EQ(front.PictureType, 3);
  EXPECT_EQ(front.MIMEType, QStringLiteral("image/png"));
  EXPECT_EQ(front.Description, QStringLiteral("front"));
  EXPECT_TRUE(front.Data.startsWith("\x89PNG"));
  // mutagen reports the whole value: type, length, MIME type and description with terminators, image.
  const int valueSize = tags[QStringLiteral("WM/Picture")].toArray().at(1).toString().mid(1).section(QLatin1Char(' '), 0, 0).toInt();
  // Subtracts what precedes the image: type and length (1 + 4), "image/png" with terminator (10
  // units) and "front" with terminator (6 units). A value of 137 bytes would leave 100.
  EXPECT_EQ(front.Data.size(), valueSize - 5 - 2 * 10 - 2 * 6);
}

// The text form of every GUID the readers compare with, and of bytes that differ everywhere, goes there and back
// through QUuid's parser: the first three groups little-endian, upper case, no braces.
TEST(AsfReader, GuidTextsMatchTheirBytes)
{
  for (const char *text : {asfguid::Header, asfguid::FileProperties, asfguid::StreamProperties, asfguid::CodecList,
                           asfguid::CodecListReserved, asfguid::AudioMedia, asfguid::ContentDescription,
                           asfguid::ExtendedContentDescription, asfguid::HeaderExtension, asfguid::Metadata,
                           asfguid::MetadataLibrary})
    EXPECT_EQ(ASFGuidToString(ASFGuidBytes(text)), QLatin1String(text));
  QByteArray bytes;
  // Steps of 0x11 give 0F, 20, 31 up to FD and, after wrapping, 0E. As no two bytes are equal, a
  // misplaced byte changes the result.
  for (int i = 0; i < 16; ++i)
    bytes.append(char(0x0F + 0x10 * i + i));
  const QString text = ASFGuidToString(bytes);
  EXPECT_EQ(text, text.toUpper());
  EXPECT_EQ(ASFGuidBytes(text.toLatin1().constData()), bytes);
  EXPECT_TRUE(ASFGuidToString(bytes.left(15)).isEmpty());
}

TEST(AsfReader, DurationSubtractsThePrerollAndTheCodecDescriptionFillsTheGaps)
{
  // 200 s of play with 3 s of preroll; no stream properties, so the description gives rate and channels.
  auto device = Device(Header({FileProperties(2000000000, 3000, 0),
                               CodecList(QStringLiteral("Windows Media Audio 9"),
                                         QStringLiteral("128 kbps, 44 kHz, stereo 1-pass CBR"))}));
  TASFPropertyReader reader;
  reader.LoadFromStream(*device);
  EXPECT_TRUE(reader.ValidFile);
  // 2,000,000,000 units of 100 ns are 200 s; 3000 ms of preroll are 3 s.
  EXPECT_EQ(reader.Duration, 197u);
  EXPECT_EQ(reader.Bitrate(), 128u);
  // The description only says 44 kHz; the reader has to turn this short figure into the usual
  // rate, as it does with 22 kHz below.
  EXPECT_EQ(reader.SampleRate, 44100u);
  EXPECT_EQ(reader.WMAChannelMode, TWMAChannelMode::wmacmUndefined); // "stereo 1-pass cbr" is not "stereo"
  EXPECT_EQ(reader.CodecType, TCodecType::ctAudio);
  EXPECT_EQ(reader.CodecName, QStringLiteral("Windows Media Audio 9"));

  // A play duration of 58,000 years: the largest duration, not an undefined conversion.
  auto endless = Device(Header({FileProperties(0xFFFFFFFFFFFFFFFFull, 0, 0)}));
  TASFPropertyReader longest;
  longest.LoadFromStream(*endless);
  // The quotient is about 1.8e12 seconds, more than 32 bits hold, so the result stops at the
  // maximum instead of wrapping.
  EXPECT_EQ(longest.Duration, 0xFFFFFFFFu);

  auto plain = Device(Header({CodecList(QString(), QStringLiteral("64 kbps, 22 kHz, mono"))}));
  TASFPropertyReader second;
  second.LoadFromStream(*plain);
  EXPECT_EQ(second.Bitrate(), 64u);
  EXPECT_EQ(second.SampleRate, 22050u);
  EXPECT_EQ(second.WMAChannelMode, TWMAChannelMode::wmacmMono);
}

// Lengths in both objects are bytes with a two-byte terminator: 10 for "Name", 6 for "ok" or "Hi".
// False are the count 60000, the value length 0xFFFF with two bytes behind it, and the second
// length of the content description. What comes before a false length must be kept, and the false
// entry dropped.
TEST(AsfReader, CraftedCountsAndLengthsStayInsideTheirObjects)
{
  // Extended content claiming 60000 attributes, the second with a value length beyond the object.
  const QByteArray extended = Object(asfguid::ExtendedContentDescription,
                                     Bytes()
                                         .U16LE(60000)
                                         .U16LE(10).Raw(Utf16(QStringLiteral("Name")) + QByteArray(2, '\0'))
                                         .U16LE(0).U16LE(6).Raw(Utf16(QStringLiteral("ok")) + QByteArray(2, '\0'))
                                         .U16LE(10).Raw(Utf16(QStringLiteral("Evil")) + QByteArray(2, '\0'))
                                         .U16LE(0).U16LE(0xFFFF).Raw("xx")
                                         .Data);
  // A content description whose lengths exceed the object.
  const QByteArray content = Object(asfguid::ContentDescription,
                                    Bytes().U16LE(6).U16LE(60000).U16LE(0).U16LE(0).U16LE(0)
                                        .Raw(Utf16(QStringLiteral("Hi")) + QByteArray(2, '\0')).Data);
  const QList<QByteArray> objects = {content, extended};
  struct Case { const char *Label; QByteArray Data; int Attributes; };
  // Each object yields one attribute, hence 2. With three bytes cut off, the extended object's
  // size runs past the end and the object is dropped whole, although its "ok" entry is still
  // complete; only the title remains.
  const Case cases[] = {
      {"lengths beyond their objects", Header(objects), 2},
      {"object count beyond the header", Header(objects, 0x7FFFFFFF), 2},
      {"object size beyond the file", Header(objects).left(Header(objects).size() - 3), 1},
      {"no header object", QByteArray(100, 'x'), 0},
  };
  for (const Case &c : cases) {
    auto device = Device(c.Data);
    TWMAManagerManaged manager;
    manager.ReadStream(*device);
    EXPECT_EQ(manager.AttributeCount(), c.Attributes) << c.Label;
    TASFPropertyReader reader;
    // The manager has read from the same device, so it is rewound. The property reader only has to
    // return from the broken data; its values are not checked.
    device->seek(0);
    reader.LoadFromStream(*device);
  }
  auto device = Device(Header(objects));
  TWMAManagerManaged manager;
  manager.ReadStream(*device);
  ASSERT_EQ(manager.AttributeCount(), 2);
  EXPECT_EQ(manager.GetAttribute(0)->Name, QStringLiteral("Title"));
  EXPECT_EQ(manager.GetAttribute(0)->StringContent, QStringLiteral("Hi"));
  EXPECT_EQ(manager.GetAttribute(1)->StringContent, QStringLiteral("ok"));
}

TEST(AsfReader, ListEditsForTheWriter)
{
  TWMAManagerManaged manager;
  manager.AddStringAttribute(QStringLiteral("WM/Composer"), QStringLiteral("a"));
  manager.AddStringAttribute(QStringLiteral("Other"), QStringLiteral("b"));
  manager.GetAttribute(1)->Name = QStringLiteral("wm/composer");
  // The rename above left two names that differ only in case. The update must reach both, not just
  // the first match.
  manager.UpdateItem(QStringLiteral("WM/COMPOSER"), QStringLiteral("c"));
  EXPECT_EQ(manager.GetAttribute(0)->StringContent, QStringLiteral("c"));
  EXPECT_EQ(manager.GetAttribute(1)->StringContent, QStringLiteral("c"));
  // No entry has this name, so the update appends one, and the picture added below lands at index
  // 3.
  manager.UpdateItem(QStringLiteral("New"), QStringLiteral("d"));
  EXPECT_EQ(manager.AttributeCount(), 3);
  TWMAPicture picture;
  picture.MIMEType = QStringLiteral("image/png");
  picture.Data = QByteArray(100, 'p');
  manager.AddPicture(picture);
  EXPECT_EQ(manager.PictureCount(), 1);
  // An added picture has no name in the list, yet PictureCount includes it.
  EXPECT_EQ(manager.GetAttribute(3)->Name, QString());
}
