#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace tavrin {

class TBinaryReader;

// The standard text form of an ASF GUID: the first three groups from little-endian numbers, upper case,
// no braces ("75B22630-668E-11CF-A6D9-00AA0062CE6C").
QString ASFGuidToString(const QByteArray &sixteenBytes);
// The reverse: the sixteen bytes of a GUID in its text form.
QByteArray ASFGuidBytes(const char *text);

namespace asfguid {
inline constexpr const char *Header = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char *FileProperties = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
inline constexpr const char *StreamProperties = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
inline constexpr const char *CodecList = "86D15240-311D-11D0-A3A4-00A0C90348F6";
inline constexpr const char *CodecListReserved = "86D15241-311D-11D0-A3A4-00A0C90348F6";
inline constexpr const char *AudioMedia = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
inline constexpr const char *ContentDescription = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char *ExtendedContentDescription = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
inline constexpr const char *HeaderExtension = "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
inline constexpr const char *Metadata = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
inline constexpr const char *MetadataLibrary = "44231C94-9498-49D1-A141-1D134E457054";
} // namespace asfguid

// One object header: GUID and size (header included).
struct TASFFrame
{
  QString IDGUID;
  qint64 ObjectSize = 0;
  void LoadFromStream(TBinaryReader &reader);
};

// The header object: GUID, size, number of objects, two reserved bytes.
struct TASFHeaderFrame
{
  QString IDGUID;
  qint64 ObjectSize = 0;
  qint32 HeaderObjects = 0;
  quint8 Reserved1 = 0;
  quint8 Reserved2 = 0;
  void LoadFromStream(TBinaryReader &reader);
};

enum class TCodecType { ctVideo, ctAudio, ctUndefined };
enum class TWMAChannelMode { wmacmUndefined, wmacmMono, wmacmStereo };

// The audio properties of an ASF file, from its header objects.
class TASFPropertyReader
{
public:
  bool ValidCodecObject = false;
  bool ValidFile = false;
  quint32 BitrateFull = 0; // bits per second
  QString StreamType;
  TCodecType CodecType = TCodecType::ctVideo;
  QString CodecName;
  QString CodecDescription;
  quint32 SampleRate = 0;
  TWMAChannelMode WMAChannelMode = TWMAChannelMode::wmacmUndefined;
  qint64 FileSize = 0;
  quint32 Duration = 0; // seconds

  quint32 Bitrate() const { return BitrateFull / 1000; }

  // Never raises for malformed data: what was read before the fault stays.
  void LoadFromStream(QIODevice &stream);

private:
  void ReadObjects(TBinaryReader &reader);
  void ReadFileProperties(TBinaryReader &reader);
  void ReadStreamProperties(TBinaryReader &reader);
  void ReadCodecList(TBinaryReader &reader);
  void ApplyCodecDescription();
};

} // namespace tavrin
