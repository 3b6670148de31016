/*
 * Reads the attributes of an ASF header into a list in memory, lets callers change that list, and
 * writes it back as a set of names to remove and attributes to add. ReadStream gathers the raw
 * objects, decodes their records through MakeAttribute and stores them through Append. The editing
 * methods touch the list alone; ApplyChanges turns it into the two sets, and WriteAttributes lets
 * the header editor work out the byte edits and applies them. ApplyChanges writes back only texts
 * and pictures, so a value of another type has to become a text first if a change to it is to
 * reach the file.
 */
#include "tags/asf/WMAManagerManaged.h"

#include "tags/BinaryReader.h"
#include "tags/TagSettings.h"
#include "tags/asf/ASFHeaderEditor.h"
#include "tags/asf/ASFPropertyReader.h"
#include "tags/id3v2/QWJID3v2AttachedPictureField.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace tavrin {

namespace {

// Cuts the text at its first zero character, so a stored terminator and whatever follows it are
// dropped: the bytes 41 00 00 00 give "A". An odd last byte is ignored by the division.
QString FromUtf16(const QByteArray &bytes)
{
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0)
    text.truncate(nul);
  return text;
}

// A zero-terminated UTF-16 text inside a binary value, from pos; pos moves past the terminator.
QString TakeUtf16z(const QByteArray &data, qsizetype &pos)
{
  // Steps by whole characters, since a single zero byte is a normal half of a Latin letter. A text
  // without a terminator ends with the data, and the qMin below keeps pos inside it. With
  // "image/png" at 5, the 18 text bytes end at 23 and pos becomes 25.
  qsizetype end = pos;
  while (end + 1 < data.size() && (data[end] != 0 || data[end + 1] != 0))
    end += 2;
  const QString text = FromUtf16(data.mid(pos, end - pos));
  pos = qMin(end + 2, data.size());
  return text;
}

// The attribute types of the file (0 text, 1 bytes, 2 Boolean, 3 DWORD, 4 QWORD, 5 WORD, 6 GUID) in the
// numbering of the attribute list.
int ToDataType(quint16 fileType)
{
  // The index is the file's type, the entry the list's: file type 3 gives wmaDWord, which is 0.
  // Types from 7 up give -1, and the callers skip such records.
  static const int map[] = {wmaString, wmaBinary, wmaBool, wmaDWord, wmaQWord, wmaWord, wmaGUID};
  return fileType < std::size(map) ? map[fileType] : -1;
}

// Decodes one raw value into the member that fits its type. A number shorter than its type needs
// is not read and keeps the default 0; an unknown type gives null, which Append ignores.
std::unique_ptr<TWMAAttributeInternal> MakeAttribute(const QString &name, int dataType, const QByteArray &value)
{
  auto a = std::make_unique<TWMAAttributeInternal>();
  a->Name = name.trimmed();
  a->DataType = dataType;
  const char *p = value.constData();
  switch (dataType) {
  case wmaString:
    a->StringContent = FromUtf16(value);
    break;
  case wmaBinary:
    a->BinaryContent = value;
    break;
  case wmaBool:
    // Four bytes in the extended content object, two in the metadata objects.
    a->BooleanContent = value.size() >= 2 && (value.size() >= 4 ? GetU32LE(p) : GetU16LE(p)) != 0;
    break;
  case wmaDWord:
    if (value.size() >= 4)
      a->IntegerContent = qint32(GetU32LE(p));
    break;
  case wmaQWord:
    if (value.size() >= 8)
      a->QWordContent = GetU64LE(p);
    break;
  case wmaWord:
    if (value.size() >= 2)
      a->IntegerContent = GetU16LE(p);
    break;
  case wmaGUID:
    a->BinaryContent = value;
    break;
  default:
    return nullptr;
  }
  // ApplyChanges removes WM/TrackNumber from the file and puts back only texts, so a DWORD track
  // number would be lost on saving if it stayed a number. A stored 7 becomes "7" here.
  if (a->Name.compare(QLatin1String("WM/TrackNumber"), Qt::CaseInsensitive) == 0 && a->DataType == wmaDWord) {
    a->DataType = wmaString;
    a->StringContent = QString::number(quint32(a->IntegerContent));
    a->IntegerContent = 0;
  }
  if (a->DataType == wmaBinary && a->Name == QLatin1String("WM/Picture")) {
    // Picture type, data length, MIME type and description (zero-terminated UTF-16), then the image.
    if (value.size() >= 5) {
      a->APIC.PictureType = quint8(value[0]);
      const quint32 length = GetU32LE(p + 1);
      // One byte of picture type and four of data length come before the texts.
      qsizetype pos = 5;
      a->APIC.MIMEType = TakeUtf16z(value, pos);
      a->APIC.Description = TakeUtf16z(value, pos);
      // TakeUtf16z never moves pos past the end, so the difference cannot be negative. A length
      // beyond the remaining bytes leaves Data empty, and the picture then does not count as
      // existing.
      if (length <= quint64(value.size() - pos))
        a->APIC.Data = value.mid(pos, qsizetype(length));
    }
  } else if (a->DataType == wmaBinary && a->Name == QLatin1String("WM/Text")) {
    qsizetype pos = 0;
    a->TXXX.Description = TakeUtf16z(value, pos);
    a->TXXX.Content = TakeUtf16z(value, pos);
  }
  return a;
}

} // namespace

bool TWMAManagerManaged::ReadFile(const QString &filename)
{
  if (!TagSettings::WMAManagerAvailable())
    return false;
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return ReadStream(file);
}

// Adds to the list without emptying it, so the callers here use a fresh manager for each read.
// Reading starts at position 0 wherever the stream stands, and false means that the first object
// is not an ASF header.
bool TWMAManagerManaged::ReadStream(QIODevice &stream)
{
  FFirstPicture = -1;
  FFirstTXXX = -1;
  TBinaryReader r(stream);
  try {
    r.Seek(0);
    TASFHeaderFrame header;
    header.LoadFromStream(r);
    if (header.IDGUID != QLatin1String(asfguid::Header))
      return false;
    // The header's stated size is not taken beyond the real end of the stream.
    const qint64 headerEnd = qMin<qint64>(r.Size(), header.ObjectSize);

    // Objects are gathered first so that the attribute order does not depend on the order in the file.
    QByteArray content, extended;
    std::vector<QByteArray> metadata, library;
    // Visits the objects that lie one after another up to end. An object starts with 24 bytes, a
    // 16-byte GUID and an 8-byte size, so a smaller size is refused; a size of 0 would otherwise
    // visit the same place again and again. The walk also stops at an object that reaches past
    // end. The seek after each visit makes the next start independent of how much the visitor
    // read.
    auto walk = [&r](qint64 end, qint64 count, auto &&visit) {
      for (qint64 i = 0; i < count && r.Pos() + 24 <= end; ++i) {
        const qint64 start = r.Pos();
        TASFFrame frame;
        frame.LoadFromStream(r);
        if (frame.ObjectSize < 24 || frame.ObjectSize > end - start)
          return;
        visit(frame, start);
        r.Seek(start + frame.ObjectSize);
      }
    };
    walk(headerEnd, header.HeaderObjects, [&](const TASFFrame &frame, qint64 start) {
      const qint64 body = frame.ObjectSize - 24;
      if (frame.IDGUID == QLatin1String(asfguid::ContentDescription))
        content = r.Read(body);
      else if (frame.IDGUID == QLatin1String(asfguid::ExtendedContentDescription))
        extended = r.Read(body);
      else if (frame.IDGUID == QLatin1String(asfguid::HeaderExtension) && body >= 22) {
        // The extension starts with 18 bytes that are not used here and a 4-byte data size, hence
        // the 22 bytes asked for above.
        r.Skip(18);
        const qint64 size = r.U32LE();
        // The inner objects end where the data size says, but no later than the extension object
        // itself.
        const qint64 end = qMin(start + frame.ObjectSize, r.Pos() + size);
        // The extension states no object count, so only the byte limit ends this walk.
        walk(end, std::numeric_limits<qint64>::max(), [&](const TASFFrame &inner, qint64) {
          if (inner.IDGUID == QLatin1String(asfguid::Metadata))
            metadata.push_back(r.Read(inner.ObjectSize - 24));
          else if (inner.IDGUID == QLatin1String(asfguid::MetadataLibrary))
            library.push_back(r.Read(inner.ObjectSize - 24));
        });
      }
    });

    // Content description: five lengths, then the five texts.
    if (content.size() >= 10) {
      static const char *const names[] = {"Title", "Author", "Copyright", "Description", "Rating"};
      // Five lengths of two bytes each take the first 10 bytes.
      qsizetype pos = 10;
      for (int i = 0; i < 5; ++i) {
        const quint16 length = GetU16LE(content.constData() + 2 * i);
        if (length > content.size() - pos)
          break;
        const QString text = FromUtf16(content.mid(pos, length));
        pos += length;
        // Empty texts make no attribute. As pos has already moved on, the raw bytes are fetched
        // from pos - length: a 6-byte text at 10 has set pos to 16.
        if (!text.isEmpty())
          Append(MakeAttribute(QString::fromLatin1(names[i]), wmaString, content.mid(pos - length, length)));
      }
    }
    // Extended content: count, then name length, name, value type, value length, value.
    if (extended.size() >= 2) {
      const char *d = extended.constData();
      const quint16 count = GetU16LE(d);
      qsizetype pos = 2;
      for (quint16 i = 0; i < count && pos + 2 <= extended.size(); ++i) {
        const quint16 nameLength = GetU16LE(d + pos);
        // After the name there must be room for the type and the value length, two bytes each. A
        // record that does not fit ends the loop, because the start of the next one is then
        // unknown.
        if (nameLength + 4 > extended.size() - pos - 2)
          break;
        const QString name = FromUtf16(extended.mid(pos + 2, nameLength));
        pos += 2 + nameLength;
        const quint16 type = GetU16LE(d + pos);
        const quint16 valueLength = GetU16LE(d + pos + 2);
        pos += 4;
        if (valueLength > extended.size() - pos)
          break;
        // A record of unknown type is left out, but its bytes are still stepped over so that the
        // next record is found.
        if (const int dataType = ToDataType(type); dataType >= 0)
          Append(MakeAttribute(name, dataType, extended.mid(pos, valueLength)));
        pos += valueLength;
      }
    }
    // Metadata and metadata library: count, then records of language, stream, name length, type,
    // data length, name, data.
    auto records = [this](const QByteArray &object) {
      if (object.size() < 2)
        return;
      const char *d = object.constData();
      const quint16 count = GetU16LE(d);
      qsizetype pos = 2;
      // The fixed part of a record takes 12 bytes: four fields of two bytes and a data length of
      // four. Language and stream number are not kept, so records that differ only in these become
      // attributes of the same name.
      for (quint16 i = 0; i < count && pos + 12 <= object.size(); ++i) {
        const quint16 nameLength = GetU16LE(d + pos + 4);
        const quint16 type = GetU16LE(d + pos + 6);
        const quint32 dataLength = GetU32LE(d + pos + 8);
        pos += 12;
        // The name is tested first: only then is the remainder in the second test not negative, as
        // its conversion to an unsigned number requires.
        if (nameLength > object.size() - pos || dataLength > quint64(object.size() - pos - nameLength))
          return;
        const QString name = FromUtf16(object.mid(pos, nameLength));
        pos += nameLength;
        if (const int dataType = ToDataType(type); dataType >= 0)
          Append(MakeAttribute(name, dataType, object.mid(pos, qsizetype(dataLength))));
        pos += qsizetype(dataLength);
      }
    };
    for (const QByteArray &object : metadata)
      records(object);
    for (const QByteArray &object : library)
      records(object);
  } catch (const ETagFormat &) {
    // A truncated header: keep the attributes read so far.
  }
  return true;
}

// Takes ownership of the attribute and notes the list position of the first picture and the first
// user text.
void TWMAManagerManaged::Append(std::unique_ptr<TWMAAttributeInternal> attribute)
{
  if (!attribute)
    return;
  const int index = int(FAttributes.size());
  if (attribute->Name == QLatin1String("WM/Picture") && FFirstPicture < 0)
    FFirstPicture = index;
  if (attribute->Name == QLatin1String("WM/Text") && FFirstTXXX < 0)
    FFirstTXXX = index;
  FAttributes.push_back(std::move(attribute));
}

// Goes by the picture data and not by the name, so pictures from AddPicture, which have no name,
// are counted too.
int TWMAManagerManaged::PictureCount() const
{
  int count = 0;
  for (const auto &a : FAttributes)
    count += a->APIC.Exists() ? 1 : 0;
  return count;
}

// The list keeps ownership. The pointer stays good while the list grows, since the attributes are
// allocated one by one, but not once its attribute is erased.
TWMAAttributeInternal *TWMAManagerManaged::GetAttributeByName(const QString &name) const
{
  for (const auto &a : FAttributes)
    if (a->Name.compare(name, Qt::CaseInsensitive) == 0)
      return a.get();
  return nullptr;
}

// The search starts after index, so -1 searches from the beginning.
int TWMAManagerManaged::GetNextPictureIndex(int index) const
{
  for (int i = index + 1; i < AttributeCount(); ++i)
    if (FAttributes[size_t(i)]->APIC.Exists())
      return i;
  return -1;
}

int TWMAManagerManaged::GetNextTXXXIndex(int index) const
{
  for (int i = index + 1; i < AttributeCount(); ++i)
    if (FAttributes[size_t(i)]->TXXX.Exists())
      return i;
  return -1;
}

// An attribute already in the list keeps its type and only gets new text; UpdateItem is what turns
// a number into a text. A new one is a text by the default of DataType.
void TWMAManagerManaged::AddStringAttribute(const QString &name, const QString &content)
{
  if (TWMAAttributeInternal *a = GetAttributeByName(name)) {
    a->StringContent = content;
    return;
  }
  auto a = std::make_unique<TWMAAttributeInternal>();
  a->Name = name;
  a->StringContent = content;
  FAttributes.push_back(std::move(a));
}

// Attributes sharing the name all get the same content, which ApplyChanges then stores once: two
// WM/Genre texts "Rock" and "Pop" updated to "Jazz" end as one. Empty content deletes the
// attribute from the file on saving, as its name is removed and nothing is stored for it.
void TWMAManagerManaged::UpdateItem(const QString &name, const QString &content)
{
  bool found = false;
  for (auto &a : FAttributes)
    if (a->Name.compare(name, Qt::CaseInsensitive) == 0 && a->DataType != wmaBinary) {
      a->DataType = wmaString;
      a->StringContent = content;
      found = true;
    }
  if (!found)
    AddStringAttribute(name, content);
}

// The attribute gets no name: ApplyChanges recognises it by its picture and supplies "WM/Picture"
// itself. The binary type keeps it out of the text branch there, which would put its empty name
// among those to remove.
void TWMAManagerManaged::AddPicture(const TWMAPicture &picture)
{
  auto a = std::make_unique<TWMAAttributeInternal>();
  a->DataType = wmaBinary;
  a->APIC = picture;
  FAttributes.push_back(std::move(a));
}

// A picture without a MIME type or with 64 bytes of data or fewer enters the list but is not
// written, because Exists() is false for it.
void TWMAManagerManaged::AddPictureFromAPIC(const TQWJID3v2AttachedPictureField &APIC)
{
  TWMAPicture picture;
  picture.MIMEType = QString::fromLatin1(APIC.MIMEType());
  picture.PictureType = APIC.PictureType();
  picture.Description = APIC.Description();
  picture.Data = APIC.PictureData();
  AddPicture(picture);
}

// Affects the list alone and goes by name, so it finds pictures read from a file but not those
// added by AddPicture. Call it before adding new ones.
void TWMAManagerManaged::ClearAPIC()
{
  std::erase_if(FAttributes, [](const auto &a) { return a->Name == QLatin1String("WM/Picture"); });
}

namespace {

// The value of a "WM/Picture" attribute: picture type, data length, MIME type and description, then the data.
QByteArray PictureValue(const TWMAPicture &picture)
{
  // The order must match what MakeAttribute reads. The length counts the image bytes alone,
  // without the two texts.
  QByteArray value(1, char(quint8(picture.PictureType)));
  char length[4];
  qToLittleEndian(quint32(picture.Data.size()), length);
  value.append(length, 4);
  return value + ASFTextValue(picture.MIMEType) + ASFTextValue(picture.Description) + picture.Data;
}

} // namespace

TFileEditWay TWMAManagerManaged::ApplyChanges(const QString &filename, const TFileEditOptions &options)
{
  if (!TagSettings::WMAManagerAvailable())
    throw EWMAManager(QStringLiteral("WMA files are not written in this session (DisableWMA): %1").arg(filename));

  // These names are removed whatever the list holds; what shall remain of them has to come back
  // through add.
  QStringList remove = {QStringLiteral("WM/Picture"), QStringLiteral("WM/Track"), QStringLiteral("WM/TrackNumber"),
                        QStringLiteral("Z9/ReleaseYear")};
  std::vector<TASFNewAttribute> add;
  // Only an equal name, type and value make a duplicate, so two genres "Rock" and "Pop" under one
  // name are both stored.
  auto store = [&add](const TASFNewAttribute &attribute) {
    // A name updated twice in the list is stored once.
    if (std::none_of(add.begin(), add.end(), [&attribute](const TASFNewAttribute &a) {
          return a.Type == attribute.Type && a.Value == attribute.Value &&
                 a.Name.compare(attribute.Name, Qt::CaseInsensitive) == 0;
        }))
      add.push_back(attribute);
  };
  for (const auto &a : FAttributes) {
    if (a->DataType == wmaString) {
      // The name is removed even when the text is empty, which is how an emptied text disappears
      // from the file.
      remove.append(a->Name);
      if (a->Name.compare(QLatin1String("WM/Track"), Qt::CaseInsensitive) != 0 && !a->StringContent.isEmpty())
        store({a->Name, asfText, ASFTextValue(a->StringContent)});
    }
    if (a->APIC.Exists()) {
      // The data length is a 32-bit field, and 1024 bytes of its range are left for the other
      // parts of the value.
      if (a->APIC.Data.size() > qint64(0xFFFFFFFF) - 1024)
        throw EWMAManager(QStringLiteral("A picture is too big for a WMA file: %1").arg(filename));
      store({QStringLiteral("WM/Picture"), asfBytes, PictureValue(a->APIC)});
    }
  }

  return WriteAttributes(filename, remove, add, options);
}

// The names come from a fresh read of the file, and nothing is added in their place.
TFileEditWay TWMAManagerManaged::ClearAllTags(const QString &filename, const TFileEditOptions &options)
{
  if (!TagSettings::WMAManagerAvailable())
    throw EWMAManager(QStringLiteral("WMA files are not written in this session (DisableWMA): %1").arg(filename));
  TWMAManagerManaged read;
  if (!read.ReadFile(filename))
    throw EWMAManager(QStringLiteral("The WMA file %1 cannot be read").arg(filename));
  QStringList names;
  for (const auto &a : read.FAttributes)
    names.append(a->Name);
  return WriteAttributes(filename, names, {}, options);
}

TFileEditWay TWMAManagerManaged::WriteAttributes(const QString &filename, const QStringList &remove,
                                                 const std::vector<TASFNewAttribute> &add,
                                                 const TFileEditOptions &options)
{
  // Recovery can change the file, so it has to come before the header is read and the edits are
  // worked out.
  RecoverInterruptedFileEdit(filename);
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open the WMA file %1: %2").arg(filename, file.errorString()));
  std::vector<TFileEdit> edits;
  qint64 newSize = 0;
  bool rewrites = false;
  try {
    // Nothing is written inside this block, so a header that cannot be parsed leaves the file as
    // it is.
    TASFHeaderEditor editor(file);
    editor.Replace(remove, add);
    edits = editor.Edits();
    // A single edit that changes the length moves all that follows it: 5000 bytes replaced by 5200
    // need a rewrite, 5000 by 5000 do not.
    rewrites = edits.size() == 1 && edits.front().OldLength != edits.front().NewBytes.size();
    newSize = editor.NewFileSize();
  } catch (const ETagFormat &e) {
    throw EWMAManager(QStringLiteral("The WMA file %1 cannot be written: %2").arg(filename, e.Message()));
  }
  TFileEditOptions checked = options;
  // The identity is taken through the handle that the header was read from, and before close(),
  // after which there is no handle to ask. It goes along with the edits, which fit only the file
  // they were worked out for.
  checked.Expected = FileIdentityOf(file.handle());
  file.close();
  if (rewrites || options.ForceRewrite) {
    // A rewrite needs room for the whole new file beside the old one.
    TQWJAudioFileHelper::RequireDiscSpace(filename, newSize);
  }
  return ApplyFileEdits(filename, edits, checked);
}

} // namespace tavrin
