/*
 * Reads, holds and writes a picture embedded in an ID3v2 tag, and exports it to a file. Both
 * loaders cut the frame's bytes into encoding, MIME type, picture type, description and picture,
 * then compare the MIME type with the picture's first bytes. For writing, UpdateFrameSize has to
 * run before SaveToStream with the same modes, as both derive the text encoding from them. The
 * export builds a file name from the description and never takes over a name already in use; the
 * XML output relies on it to refer to the picture by path.
 */
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/TagSettings.h"
#include "foundation/QWJXMLHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace tavrin {

using namespace ID3v2Text;

namespace {

QString NewGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Indexed by the frame's picture type byte, 0 to 20, so the order and number of entries must not
// change.
const char *const PictureTypes[] = {"Other",
                                    "32x32 pixels 'file icon'",
                                    "Other file icon",
                                    "Cover (front)",
                                    "Cover (back)",
                                    "Leaflet page",
                                    "Media (e.g. lable side of CD)",
                                    "Lead artist/lead performer/soloist",
                                    "Artist/performer",
                                    "Conductor",
                                    "Band/Orchestra",
                                    "Composer",
                                    "Lyricist/text writer",
                                    "Recording Location",
                                    "During recording",
                                    "During performance",
                                    "Movie/video screen capture",
                                    "A bright coloured fish",
                                    "Illustration",
                                    "Band/artist logotype",
                                    "Publisher/Studio logotype"};

} // namespace

TQWJID3v2AttachedPictureField::TQWJID3v2AttachedPictureField(const QByteArray &AKey, bool AExists)
    : TQWJID3v2BaseTagField(AKey, AExists), FID(NewGuid())
{
}

TQWJID3v2AttachedPictureField::TQWJID3v2AttachedPictureField(const TID3v2FrameHeader &AFrameHeader,
                                                             const QByteArray &AKey)
    : TQWJID3v2BaseTagField(AFrameHeader, AKey), FID(NewGuid())
{
}

TQWJID3v2AttachedPictureField::TQWJID3v2AttachedPictureField(const TID3v22FrameHeader &AFrameHeader,
                                                             const QByteArray &AKey)
    : TQWJID3v2BaseTagField(AFrameHeader, AKey), FID(NewGuid())
{
}

// Compares in lower case. A bare "JPG" counts as well, since LoadFromStream lets it through as a
// MIME type. An unknown type gives an empty extension.
QString TQWJID3v2AttachedPictureField::FileExtension() const
{
  const QByteArray mime = FMIMEType.toLower();
  if (mime == "image/jpeg" || mime == "jpg" || mime == "image/jpg")
    return QStringLiteral("jpg");
  if (mime == "image/bitmap" || mime == "image/bmp")
    return QStringLiteral("bmp");
  if (mime == "image/png")
    return QStringLiteral("png");
  if (mime == "image/gif")
    return QStringLiteral("gif");
  if (mime == "image/ico")
    return QStringLiteral("ico");
  return {};
}

// Expects lower case without a dot; callers convert first. An unknown extension leaves the MIME
// type as it was.
void TQWJID3v2AttachedPictureField::SetMIMETypeFromExtension(const QString &AExtension)
{
  struct Row { const char *Extension, *Mime; };
  static const Row rows[] = {{"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"}, {"bmp", "image/bitmap"},
                             {"png", "image/png"},   {"gif", "image/gif"}, {"ico", "image/ico"}};
  for (const auto &row : rows)
    if (AExtension == QLatin1String(row.Extension))
      FMIMEType = row.Mime;
}

QString TQWJID3v2AttachedPictureField::GetPictureTypeDisplay(int AValue)
{
  // Anything outside the table, such as the 255 that Clear() sets, shows as "Other".
  return QString::fromLatin1(AValue >= 0 && AValue <= 20 ? PictureTypes[AValue] : PictureTypes[0]);
}

// Copies only what makes up the picture. The target keeps its own id, key and text encoding.
void TQWJID3v2AttachedPictureField::AssignFromAPIC(const TQWJID3v2AttachedPictureField &ASource)
{
  FData = ASource.FData;
  FMIMEType = ASource.FMIMEType;
  FPictureType = ASource.FPictureType;
  FDescription = ASource.FDescription;
}

void TQWJID3v2AttachedPictureField::Clear()
{
  // 255 stands for "not set" here and for the picture type below: it lies outside the encodings 0
  // to 3 and the types 0 to 20.
  FTextEncoding = 255;
  FMIMEType.clear();
  FPictureType = 255;
  FDescription.clear();
  FData.clear();
}

// Trusts the data over the label, but only for pictures labelled JPEG or bitmap. A "jpg" starting
// with "BM" becomes a bitmap, one starting with "GIF" a GIF; other labels are not questioned.
void TQWJID3v2AttachedPictureField::CheckMIMEAgainstData(int)
{
  const QString extension = FileExtension();
  if (extension == QLatin1String("jpg")) {
    if (FData.startsWith("BM"))
      SetMIMETypeFromExtension(QStringLiteral("bmp"));
    else if (FData.startsWith("GIF"))
      SetMIMETypeFromExtension(QStringLiteral("gif"));
  } else if (extension == QLatin1String("bmp") && FData.mid(6, 4) == "JFIF") {
    // A JFIF file has these four letters at offset 6, behind two markers of two bytes each and a
    // two-byte length.
    SetMIMETypeFromExtension(QStringLiteral("jpg"));
  }
}

void TQWJID3v2AttachedPictureField::LoadFromStream(QIODevice &AStream, bool AUnsynchronization)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, AUnsynchronization);
  const QByteArray data = TakeFrameData(AStream, AUnsynchronization);
  FMIMEType.clear();
  FDescription.clear();
  FData.clear();
  if (data.isEmpty())
    return;
  // UTF-8 and UTF-16BE descriptions are read too: the picture is worth more than the writer's choice.
  const quint8 encoding = quint8(data[0]);
  // An unknown encoding does not stop the reading yet: the MIME type is still taken, and only then
  // is the rest given up.
  FTextEncoding = encoding <= 3 ? encoding : 255;
  qsizetype pos = 1;
  // The MIME type is read as 8-bit text whatever the encoding byte says; that byte applies to the
  // description only.
  FMIMEType = TakeTerminated(data, pos, 0);
  bool damaged = false;
  if (FMIMEType == "-->") {
    // Only a link to a picture: nothing here.
    Clear();
    return;
  }
  // An empty MIME type is let through here because the next step deals with it.
  if (!FMIMEType.contains("image") && FMIMEType != "JPG" && !FMIMEType.isEmpty()) {
    // Some writers put four bytes before the MIME type.
    damaged = true;
    // One encoding byte plus the four extra ones: the MIME type starts at offset 5.
    pos = 5;
    FMIMEType = TakeTerminated(data, pos, 0);
  }
  // With 8-bit text and still no MIME type, one more terminated string is skipped and the one
  // after it is taken as the MIME type.
  if (FTextEncoding == 0 && FMIMEType.isEmpty()) {
    damaged = true;
    TakeTerminated(data, pos, 0);
    FMIMEType = TakeTerminated(data, pos, 0);
  }
  // Without a type byte, or with an unknown encoding, the frame keeps its MIME type but holds no
  // picture.
  if (pos >= data.size() || FTextEncoding == 255) {
    FData.clear();
    return;
  }
  FPictureType = quint8(data[pos++]);
  // Unknown types become 0, "Other", so the value stays within the table of names and SortPictures
  // treats the picture as an "other" one.
  if (FPictureType > 20)
    FPictureType = 0;
  if (FTextEncoding == 0 && pos < data.size() && quint8(data[pos]) == 0xFF) {
    // A UTF-16 description behind an 8-bit encoding byte.
    FDescription = Decode(TakeTerminated(data, pos, 1), 1);
  } else {
    const qsizetype start = pos;
    FDescription = Decode(TakeTerminated(data, pos, FTextEncoding), FTextEncoding);
    if (FTextEncoding == 0 && data.mid(start, 4) == QByteArray("\xFF\xD8\xFF\xE0", 4)) {
      // No description at all: the picture starts right after the type byte.
      FDescription.clear();
      pos = start;
    }
  }
  // Removes trailing spaces, line ends and other control characters: "Cover \r\n" becomes "Cover".
  while (!FDescription.isEmpty() && FDescription.back().unicode() <= 32)
    FDescription.chop(1);
  // Only a guess for frames with a UTF-16 description; CheckMIMEAgainstData can still turn it into
  // a bitmap or a GIF.
  if (FTextEncoding == 1 && FMIMEType.isEmpty())
    FMIMEType = "image/jpg";
  // One or two remaining bytes are not taken for a picture, so the data stays empty.
  if (data.size() - pos > 2)
    FData = data.mid(pos);
  // Needs the data, so it comes after the assignment.
  CheckMIMEAgainstData(0);
  if (damaged)
    TID3v2TagHelper::UnsynchronizeData(FData);
}

// Version 2.2 has a fixed start: encoding at 0, a three-letter format at 1 to 3, picture type at
// 4, description from 5. Hence fewer than five bytes hold nothing usable.
void TQWJID3v2AttachedPictureField::LoadFromStreamID3v22(QIODevice &AStream)
{
  TQWJID3v2BaseTagField::LoadFromStream(AStream, false);
  const QByteArray data = TakeFrameData(AStream, false);
  FMIMEType.clear();
  FDescription.clear();
  FData.clear();
  if (data.size() < 5)
    return;
  const quint8 encoding = quint8(data[0]);
  FTextEncoding = encoding == 0 || encoding == 1 ? encoding : 255;
  FMIMEType = data.mid(1, 3);
  // "PNG" becomes "image/png". Letters the table does not know stay as the MIME type, since the
  // call then changes nothing.
  SetMIMETypeFromExtension(QString::fromLatin1(FMIMEType).toLower());
  FPictureType = quint8(data[4]);
  if (FTextEncoding == 255)
    return;
  qsizetype pos = 5;
  FDescription = Decode(TakeTerminated(data, pos, FTextEncoding), FTextEncoding);
  if (data.size() - pos >= 1)
    FData = data.mid(pos);
  CheckMIMEAgainstData(0);
}

// A missing file empties the picture without an error, whereas one that exists but cannot be
// opened raises and leaves the old picture. The MIME type follows the file's suffix.
void TQWJID3v2AttachedPictureField::LoadPictureFromFile(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.exists()) {
    FData.clear();
    return;
  }
  if (!file.open(QIODevice::ReadOnly))
    throw EQWJAudioFile(QStringLiteral("Cannot open file (%1)").arg(AFilename));
  SetMIMETypeFromExtension(QFileInfo(AFilename).suffix().toLower());
  FData = file.readAll();
}

// Reads from the start, wherever the stream stood. The MIME type is not touched, so the caller has
// to set a fitting one.
void TQWJID3v2AttachedPictureField::LoadPictureFromStream(QIODevice &AStream)
{
  AStream.seek(0);
  FData = AStream.readAll();
}

void TQWJID3v2AttachedPictureField::SavePictureToStream(QIODevice &AStream) const
{
  AStream.write(FData);
}

QString TQWJID3v2AttachedPictureField::SavePictureToFilename(const QString &APath, int AIndex,
                                                             const QString &APrefix, bool AGUIDName,
                                                             bool AWorkingFile) const
{
  // Only the first line of the description serves as a name, and "n/a" counts as no description.
  QString name = FDescription.section(QStringLiteral("\r\n"), 0, 0);
  if (name.compare(QLatin1String("n/a"), Qt::CaseInsensitive) == 0)
    name.clear();
  // AIndex counts from 0 but is shown from 1: index 0 gives "No Description. (Index 1)".
  if (name.isEmpty())
    name = AGUIDName ? NewGuid() : QStringLiteral("No Description. (Index %1)").arg(AIndex + 1);
  name = TQWJAudioFileHelper::RenameFileRemoveIllegalChars(name).trimmed();
  // Path separators must not survive, or the description could lead into another folder.
  for (QChar &c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('?') || c == QLatin1Char('"') ||
        c.unicode() < 0x20 || c.unicode() == 0x7F)
      c = QLatin1Char('_');
  // The description comes from the file: one name component of the file system's 255 bytes, with the prefix,
  // the extension and room for the "Copy (n) of " of a name that is taken.
  const QString extension = QLatin1Char('.') + FileExtension();
  // Counted in UTF-8 bytes, not characters: with the prefix "a_" and ".jpg" the name may take 255
  // - 24 - 2 - 4 = 225 bytes.
  name = paths::CutToBytes(name, 255 - 24 - APrefix.toUtf8().size() - extension.toUtf8().size()).trimmed();
  // Cleaning and cutting can leave nothing, and "." and ".." name folders, so the numbered name
  // steps in once more.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    name = QStringLiteral("No Description. (Index %1)").arg(AIndex + 1);
  // Readers of other files write into the same folder at the same time: a name another one took first only moves
  // this picture on to the next free name. The picture is written whole before it gets its name, or not at all.
  TFileReplaceOptions options;
  // A working file skips the sync.
  options.Sync = !AWorkingFile;
  // Each round asks for a free name again, because the last one may have been taken in between.
  // The limit keeps the loop from running forever.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString path = TQWJClassHelperBase::GetUniqueFilename(APath, name, extension, APrefix);
    try {
      if (CreateFileContent(path, FData, options))
        return path;
    } catch (const EFileReplaceError &e) {
      // A real write error ends the search at once, as another name would not help.
      throw EQWJAudioFile(QStringLiteral("Cannot create file (%1): %2").arg(path, e.Message()));
    }
  }
  throw EQWJAudioFile(QStringLiteral("Cannot create file (%1): no free name").arg(paths::Join(APath, name + extension)));
}

// Used for measuring and for writing, so both agree. Unicode needs the tag mode and the setting
// for picture descriptions together.
quint8 TQWJID3v2AttachedPictureField::SaveEncoding(TID3v2TagModes ATagModes) const
{
  return ID3v2Text::SaveEncoding(ATagModes.testFlag(tmSaveUnicode) && TagSettings::SaveAPICDescInUnicode(),
                                 {FDescription});
}

void TQWJID3v2AttachedPictureField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
  // Must match SaveToStream byte for byte: MIME type and its zero, two bytes for encoding and
  // picture type, description, data. "image/png" thus takes 9 + 1 + 2 = 12 bytes before
  // description and data are added.
  FFrameSize = FMIMEType.size() + 1 + 2 + EncodedSize(FDescription, SaveEncoding(ATagModes), true) + FData.size();
}

void TQWJID3v2AttachedPictureField::SaveToStream(QIODevice &AStream, TID3v2TagModes ATagModes)
{
  TQWJID3v2BaseTagField::SaveToStream(AStream, ATagModes);
  const quint8 encoding = SaveEncoding(ATagModes);
  AStream.putChar(char(encoding));
  AStream.write(FMIMEType);
  AStream.putChar(0);
  AStream.putChar(char(FPictureType));
  TID3v2TagHelper::WriteEncodedStringNullterminated(AStream, FDescription, encoding);
  AStream.write(FData);
}

QString TQWJID3v2AttachedPictureField::ToString() const
{
  // The file's own texts go into the last arg() call, which fills its places in one pass, so a
  // "%1" inside a description is left alone.
  return QStringLiteral("Key: %1, PicType: %2, DataSize: %3, MIME: %4, Description: %5, Class: %6, Exists: %7")
      .arg(QString::fromLatin1(FKey), PictureTypeDisplay())
      .arg(FData.size())
      .arg(QString::fromLatin1(FMIMEType), FDescription, ClassName(), BoolToStr(Exists()));
}

QString TQWJID3v2AttachedPictureField::ToXML() const
{
  if (!Exists())
    return {};
  // Has a side effect: the picture is written to the temporary folder and nothing here removes it.
  // A failure to create it raises from ToXML.
  const QString path = SavePictureToFilename(TQWJAudioFileHelper::GetTempPath(), 0, QString(), false, true);
  return QStringLiteral("  <TagField name=\"%1\" picture_type=\"%2\" mime_type=\"%3\" picture_type_byte=\"%4\" "
                        "description=\"%5\" filename=\"%6\">%7</TagField>")
      .arg(QString::fromLatin1(FKey), TQWJXMLHelper::PrepareXMLString(PictureTypeDisplay()),
           TQWJXMLHelper::PrepareXMLString(QString::fromLatin1(FMIMEType)))
      .arg(FPictureType)
      .arg(TQWJXMLHelper::PrepareXMLString(FDescription), TQWJXMLHelper::PrepareXMLString(path), TQWJAudioFileHelper::FixFilenameForJavaScript(path));
}

} // namespace tavrin
