/*
 * Reads, writes and classifies single Vorbis comments, and does the same reading and writing for
 * FLAC picture blocks. A comment is a little-endian 32-bit length and then "NAME=value" in UTF-8;
 * both loaders check that length against what is left and hand the text to SetFromText, which
 * splits it. Two name tables decide which comments the tag's clearing and copying treat as the
 * program's own. Pictures use big-endian numbers, and whether they come from a stream, from
 * decoded base64 or from an ID3v2 frame, they end up in the same members that SaveToStream writes.
 */
#include "tags/vorbis/QWJVorbisCommentField.h"

#include "tags/vorbis/FlacMetadata.h"

#include "tags/BinaryReader.h"
#include "tags/TagFieldXml.h"
#include "tags/TagText.h"
#include "tags/PictureMeasurer.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tavrin {

namespace {

// A name listed here is one the master's values cover: ClearVorbisTag(true) removes it unless it
// is a ReplayGain value, and CopyFieldsFrom sets it as one field, so of repeated ones the last
// wins. A name left out, such as TRACKTOTAL, counts as the file's own and is carried over comment
// by comment.
const char *const kKnownFields[] = {
    "TITLE", "musicip_puid", "ALBUM ARTIST", "ALBUMARTIST", "CATALOG NUMBER", "VERSION", "ALBUM", "TRACKNUMBER",
    "ARTIST", "ORGANIZATION", "COMMENT", "GENRE", "DATE", "LOCATION", "COPYRIGHT", "PUBLISHER", "ISRC", "LABELNO",
    "SOURCEMEDIA", "ENCODED-BY", "ENCODING", "COMPOSER", "LYRICIST", "CONDUCTOR", "ENSEMBLE", "PART", "RATING",
    "Z9_SUBTITLE", "Z9_ALBUM_SUBTITLE", "Z9_BAND_ORCH", "Z9_FEAT_ARTIST", "DISCNUMBER", "BPM", "Z9_RATING",
    "ORIGYEAR", "MOOD", "ORIGINALLYRICIST", "ORIGINALTITLE", "PRODUCEDNOTICE", "PUBLISHERURL", "RELEASEYEAR",
    "PREFERENCE", "TEMPO", "BIOGRAPHY", "FILEOWNER", "INVOLVEDPEOPLES", "Z9_MOOD", "MUSICIANCREDITS",
    "COMMERCIALURL", "CONTENCTGROUPDESCRIPTION", "CONTENTGROUPDESCRIPTION", "ORIGINALFILENAME", "ALBUMARTISTSORT",
    "ALBUMSORTORDER", "ARTISTSORT", "TITLESORTORDER", "SITUATION", "Z9_SITUATION", "Z9_PREFERENCE", "Z9_TEMPO",
    "Z9_RELEASE_TYPE", "Z9_RELEASE_YEAR", "Z9_ASO", "Z9_ARSO", "Z9_TSO", "Z9_BIO", "Z9_CONDUCTOR", "Z9_COMP",
    "Z9_ENCODEDBY", "Z9_FILEOWNER", "Z9_ALBUM_ARTIST", "Z9_SUBTRACKS", "Z9_LYRICS", "LYRICS", "Z9_LYRICIST",
    "Z9_ORIGINAL_FILENAME", "Z9_ORIGINAL_TITLE", "Z9_ORIGINAL_ARTIST", "ORIGINALARTIST", "Z9_ARTIST_URL",
    "Z9_AUDIO_FILE_URL", "Z9_LANGUAGE", "LANGUAGE", "Z9_ORIGINAL_LYRICIST", "Z9_PART_OF_SERIES", "Z9_TAGGING_TIME",
    "Z9_QUALITY", "Z9_ORIGINAL_DATE", "AUDIOFILEURL", "RADIOSTATIONURL", "AUTHORURL", "Z9_ALBUM_GUID", "Z9_MEDIA",
    "Z9_SOFTWARE_SETTINGS", "Z9_COMMERCIAL_URL", "Z9_CONTENTGROUPDESCRIPTION", "Z9_PRODUCEDNOTICE",
    "Z9_PUBLISHERURL", "Z9_RADIOSTATIONURL", "Z9_TIPL", "Z9_TMCL", "Z9_CATALOG_NUMBER", "Z9_ISRC",
    "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_GAIN"};
// REPLAYGAIN_REFERENCE_LOUDNESS stands only in this table, so KnowField is false for it while
// IsReplayGainField is true; it is kept and copied either way.
const char *const kReplayGainFields[] = {"REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_PEAK",
                                         "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_REFERENCE_LOUDNESS"};

// Ignores case, because files may spell a field name in any case.
template <size_t N> bool InTable(const char *const (&table)[N], const QByteArray &key)
{
  return std::any_of(std::begin(table), std::end(table),
                     [&](const char *entry) { return key.compare(entry, Qt::CaseInsensitive) == 0; });
}


} // namespace

void TQWJVorbisCommentField::SetFromText(QByteArrayView AText)
{
  // Views, not copies: a comment may hold a whole picture (METADATA_BLOCK_PICTURE).
  const qsizetype equals = AText.indexOf('=');
  // Without "=" the key stays as it was. The tag creates its fields with an empty key, so AddField
  // then drops this one.
  if (equals < 0) {
    FContent = QString::fromUtf8(AText);
    return;
  }
  // Only the first "=" separates: "COMMENT=a=b" gives the key COMMENT and the value "a=b".
  const QByteArrayView value = AText.sliced(equals + 1);
  // A library search: Qt's own hashes its way through a picture's 40 KiB byte by byte.
  FContainsOggS = std::string_view(AText.data(), size_t(AText.size())).find("OggS") != std::string_view::npos;
  FKey = TrimControls(QString::fromUtf8(AText.first(equals))).toLatin1();
  FContent = QString::fromUtf8(value);
  if (FKey.toUpper() == "Z9_RATING") {
    const int small = FContent.toInt() & 0xFF;
    // Only 1 to 5 are taken for the small scale and converted; 0 and larger values such as 204
    // stay as read.
    if (small >= 1 && small <= 5)
      FContent = TQWJAudioFileHelper::UpsizeSmallRating(FContent);
  }
}

void TQWJVorbisCommentField::LoadFromStream(QIODevice &AStream, bool)
{
  FContent.clear();
  TBinaryReader reader(AStream);
  FTagLength = reader.U32LE();
  // Compared as 64 bits, so that a length above 2 GiB does not turn negative. A length past the
  // end leaves the content empty.
  if (qint64(FTagLength) > reader.Left())
    return;
  SetFromText(reader.Read(FTagLength));
}

void TQWJVorbisCommentField::LoadFromBytes(const QByteArray &AData, qsizetype &APos)
{
  FContent.clear();
  if (AData.size() - APos < 4) {
    // Fewer than 4 bytes cannot hold a length; moving to the end stops the caller's loop over the
    // comments.
    APos = AData.size();
    return;
  }
  FTagLength = GetU32LE(AData.constData() + APos);
  APos += 4;
  if (qint64(FTagLength) > AData.size() - APos)
    return;
  SetFromText(QByteArrayView(AData).sliced(APos, qsizetype(FTagLength)));
  APos += qsizetype(FTagLength);
}

void TQWJVorbisCommentField::SaveToStream(QIODevice &AStream)
{
  // Encoded before the length is written, since the length counts UTF-8 bytes and not characters:
  // TITLE with "Été" is 5 + 1 + 5 = 11.
  const QByteArray text = FKey + '=' + FContent.toUtf8();
  char length[4];
  qToLittleEndian(quint32(text.size()), length);
  AStream.write(length, 4);
  AStream.write(text);
}

// Must agree with what SaveToStream writes, because the tag's GetSize adds these up; the 4 is the
// length number, the 1 the "=".
qint64 TQWJVorbisCommentField::Size() const { return 4 + FKey.size() + 1 + FContent.toUtf8().size(); }

// Takes both as given, without the key trimming and rating conversion of SetFromText.
void TQWJVorbisCommentField::SetData(const QByteArray &AKey, const QString &AContent)
{
  FKey = AKey;
  FContent = AContent;
}

bool TQWJVorbisCommentField::KnowField() const { return InTable(kKnownFields, FKey); }
bool TQWJVorbisCommentField::IsReplayGainField() const { return InTable(kReplayGainFields, FKey); }

bool TQWJVorbisCommentField::IsCopyNeeded() const
{
  // Z9_SUBTRACKS and four ReplayGain names are known fields, so they need naming here to be copied
  // along with the unknown ones.
  return IsReplayGainField() || FKey.compare("Z9_SUBTRACKS", Qt::CaseInsensitive) == 0 || !KnowField();
}

QString TQWJVorbisCommentField::ToXML() const
{
  if (FKey.compare("Z9_SUBTRACKS", Qt::CaseInsensitive) == 0)
    return SubtracksFieldXML(FKey, FContent);
  if (FKey.compare("LYRICS", Qt::CaseInsensitive) == 0)
    return Exists() ? LyricsFieldXML(FKey, FContent) : QString();
  return TQWJAbstractTextField::ToXML();
}

qint64 TFLACPicture::GetFrameSize() const
{
  // The 32 is the eight 4-byte numbers of the block; its header is not counted. With "image/jpeg",
  // no description and 1000 bytes of image this gives 1042.
  return 32 + FMIME.size() + FDescription.size() + FPictureData.size();
}

// AOffset is the first byte behind the block header. Each text's length stands directly before it,
// so the reads must keep this order.
void TFLACPicture::LoadAt(QIODevice &AStream, qint64 AOffset)
{
  FOffset = AOffset;
  TBinaryReader r(AStream);
  r.Seek(AOffset);
  FPictureType = r.U32BE();
  FMIME = r.Read(r.U32BE());
  FDescription = r.Read(r.U32BE());
  FWidth = r.U32BE();
  FHeight = r.U32BE();
  FColorDepth = qint32(r.U32BE());
  FColorsUsed = r.U32BE();
  FPictureData = r.Read(r.U32BE());
}

void TFLACPicture::LoadFromBytes(const QByteArray &ABlock)
{
  QBuffer buffer;
  buffer.setData(ABlock);
  buffer.open(QIODevice::ReadOnly);
  LoadAt(buffer, 0);
}

void TFLACPicture::SaveToStream(QIODevice &AStream)
{
  auto u32 = [&AStream](quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    AStream.write(b, 4);
  };
  // A block longer than its 24-bit length can say is refused, never written with the length cut.
  AStream.write(FlacBlockHeader(TFlacMetadata::Picture, false, GetFrameSize()));
  // Same order as in LoadAt; a change to one needs the other and GetFrameSize changed too.
  u32(FPictureType);
  u32(quint32(FMIME.size()));
  AStream.write(FMIME);
  u32(quint32(FDescription.size()));
  AStream.write(FDescription);
  u32(FWidth);
  u32(FHeight);
  u32(quint32(FColorDepth));
  u32(FColorsUsed);
  u32(quint32(FPictureData.size()));
  AStream.write(FPictureData);
}

QString TFLACPicture::GetFileExtension() const
{
  // One MIME table for every picture kind: the ID3v2 picture frame's.
  TQWJID3v2AttachedPictureField probe(QByteArray("APIC"), false);
  probe.SetMIMEType(FMIME);
  return probe.FileExtension();
}

void TFLACPicture::AssignFromAPIC(const TQWJID3v2AttachedPictureField &APIC)
{
  FPictureType = APIC.PictureType();
  FMIME = APIC.MIMEType() == "image/jpg" ? QByteArray("image/jpeg") : APIC.MIMEType();
  FDescription = APIC.Description().toUtf8();
  FPictureData = APIC.PictureData();
  // Works from FMIME, so the type has to be assigned before this.
  const QString ext = GetFileExtension();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("png") || ext == QLatin1String("bmp")) {
    // A picture that cannot be measured leaves the values as they were.
    const TPictureSize size = PictureMeasurer().Measure(FPictureData);
    if (size.Width > 0 && size.Height > 0) {
      FWidth = size.Width;
      FHeight = size.Height;
      FColorDepth = size.ColorDepth;
    }
  }
}

} // namespace tavrin
