/*
 * Takes the header of an ASF file apart into objects and records, swaps attributes in it and works
 * out the edits that bring the file up to date. The constructor reads and checks the header and
 * throws at the first thing that does not fit. Replace marks old records as removed and adds new
 * ones in FObjects; NewHeader, NewFileSize and Edits render from that state and leave it alone. An
 * object that was not changed goes out as its raw bytes, so unknown ones survive. Padding takes up
 * a change of length where it can, which spares moving the audio data.
 */
#include "tags/asf/ASFHeaderEditor.h"

#include "tags/BinaryReader.h"
#include "tags/asf/ASFPropertyReader.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

// A 16-byte GUID and a 64-bit size that counts these 24 bytes too.
constexpr qint64 kObjectHeader = 24;
// The object header, a 32-bit object count and two reserved bytes: 24 + 4 + 2.
constexpr qint64 kHeaderPrefix = 30;
// The Header Extension's own fields before its objects: a reserved GUID, a reserved number, the data size.
constexpr qint64 kExtensionPrefix = 16 + 2 + 4;
// A header bigger than this is not taken into memory (real headers are kilobytes, with pictures megabytes).
constexpr qint64 kMaxHeader = qint64(512) << 20;
constexpr qint64 kMaxShort = 0xFFFF;
constexpr const char *kExtensionReserved = "ABD3D211-A9BA-11CF-8EE6-00C00C205365";
// File Properties: where the file size and the flags sit in the object.
constexpr qint64 kFileSizeOffset = kObjectHeader + 16;
// Six 8-byte fields, the file size first, lie between the 16-byte file id and the flags: 16 + 6 *
// 8 = 64.
constexpr qint64 kFlagsOffset = kObjectHeader + 64;

// The order is that of the five lengths in a Content Description object; reading and rendering
// both go by the index.
const std::array<const char *, 5> kContentNames = {"Title", "Author", "Copyright", "Description", "Rating"};

void PutU16(QByteArray &out, quint64 value)
{
  char b[2];
  qToLittleEndian(quint16(value), b);
  out.append(b, 2);
}

void PutU32(QByteArray &out, quint64 value)
{
  char b[4];
  qToLittleEndian(quint32(value), b);
  out.append(b, 4);
}

void PutU64(QByteArray &out, quint64 value)
{
  char b[8];
  qToLittleEndian(value, b);
  out.append(b, 8);
}

QByteArray ObjectBytes(const char *guid, const QByteArray &body)
{
  QByteArray out = ASFGuidBytes(guid);
  PutU64(out, quint64(kObjectHeader + body.size()));
  return out + body;
}

QString NameFromUtf16(const QByteArray &bytes)
{
  // The length is in bytes, hence the halving; an odd last byte is ignored. A name may end with a
  // zero or without, and both forms must give the same text for the comparisons in Replace.
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0)
    text.truncate(nul);
  return text.trimmed();
}

// A cursor over an object's body that refuses to read past it.
class TBodyReader
{
public:
  explicit TBodyReader(const QByteArray &data, qint64 pos = 0) : FData(data), FPos(pos) {}
  void Need(qint64 count) const
  {
    // Compares with what is left instead of adding to FPos, so that a huge count cannot overflow.
    if (count < 0 || count > FData.size() - FPos)
      throw ETagFormat(QStringLiteral("An ASF attribute object ends inside a record"));
  }
  quint16 U16()
  {
    Need(2);
    FPos += 2;
    return GetU16LE(FData.constData() + FPos - 2);
  }
  quint32 U32()
  {
    Need(4);
    FPos += 4;
    return GetU32LE(FData.constData() + FPos - 4);
  }
  QByteArray Take(qint64 count)
  {
    Need(count);
    FPos += count;
    return FData.mid(FPos - count, count);
  }

private:
  const QByteArray &FData;
  qint64 FPos;
};

} // namespace

// The length includes a two-byte terminator: "Ab" gives 6 bytes, an empty text 2.
QByteArray ASFTextValue(const QString &AText)
{
  QByteArray out(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2);
  out.append(2, '\0');
  return out;
}

TASFHeaderEditor::TASFHeaderEditor(QIODevice &AStream)
{
  TBinaryReader reader(AStream);
  FFileSize = reader.Size();
  reader.Seek(0);
  const QByteArray prefix = reader.Read(kHeaderPrefix);
  if (ASFGuidToString(prefix.left(16)) != QLatin1String(asfguid::Header))
    throw ETagFormat(QStringLiteral("Not an ASF file"));
  const quint64 size = GetU64LE(prefix.constData() + 16);
  const quint32 count = GetU32LE(prefix.constData() + 24);
  // At least 24 bytes must remain behind the header for the data object's own. In a 10,000-byte
  // file the header may take up to 9,976.
  if (size < quint64(kHeaderPrefix) || size > quint64(qMin(FFileSize - kObjectHeader, kMaxHeader)))
    throw ETagFormat(QStringLiteral("The ASF header size does not fit the file"));
  reader.Seek(0);
  FOldHeader = reader.Read(qint64(size));
  // The data object must start where the header says it ends, or the header's size cannot be trusted.
  if (ASFGuidToString(reader.Read(16)) != QLatin1String(asfguid::Data))
    throw ETagFormat(QStringLiteral("No ASF data object behind the header"));

  qint64 pos = kHeaderPrefix;
  // The count comes from the file, but every pass uses up at least 24 bytes or throws, so a false
  // count cannot keep the loop going.
  for (quint32 i = 0; i < count; ++i) {
    if (FOldHeader.size() - pos < kObjectHeader)
      throw ETagFormat(QStringLiteral("The ASF header holds fewer objects than it counts"));
    const quint64 objectSize = GetU64LE(FOldHeader.constData() + pos + 16);
    if (objectSize < quint64(kObjectHeader) || objectSize > quint64(FOldHeader.size() - pos))
      throw ETagFormat(QStringLiteral("An ASF header object's size does not fit the header"));
    FObjects.push_back(ParseObject(FOldHeader.mid(pos, qint64(objectSize)), false));
    pos += qint64(objectSize);
  }
  // Only FObjects is written back, so bytes behind the last object would be lost.
  if (pos != FOldHeader.size())
    throw ETagFormat(QStringLiteral("The ASF header objects do not fill the header"));
}

// What an object is depends on where it stands: the two metadata kinds count only inside the
// Header Extension, the others only outside it, and padding in both. One found elsewhere gets no
// records and passes through as raw bytes.
TASFHeaderEditor::TObject TASFHeaderEditor::ParseObject(const QByteArray &ARaw, bool AInsideExtension)
{
  TObject object;
  object.Raw = ARaw;
  const QString guid = ASFGuidToString(ARaw.left(16));
  if (guid == QLatin1String(asfguid::Padding))
    object.Kind = kPadding;
  else if (AInsideExtension) {
    if (guid == QLatin1String(asfguid::Metadata))
      object.Kind = kMetadata;
    else if (guid == QLatin1String(asfguid::MetadataLibrary))
      object.Kind = kLibrary;
  } else if (guid == QLatin1String(asfguid::ContentDescription))
    object.Kind = kContent;
  else if (guid == QLatin1String(asfguid::ExtendedContentDescription))
    object.Kind = kExtended;
  else if (guid == QLatin1String(asfguid::FileProperties))
    object.Kind = kFileProperties;
  else if (guid == QLatin1String(asfguid::HeaderExtension))
    object.Kind = kHeaderExtension;

  if (object.Kind == kHeaderExtension) {
    if (ARaw.size() < kObjectHeader + kExtensionPrefix)
      throw ETagFormat(QStringLiteral("A short ASF header extension"));
    // The data size sits behind the GUID (16) and the reserved number (2), and must make up the
    // object: with 100 bytes of children the object has 24 + 22 + 100 = 146.
    const qint64 dataSize = GetU32LE(ARaw.constData() + kObjectHeader + 18);
    if (dataSize != ARaw.size() - kObjectHeader - kExtensionPrefix)
      throw ETagFormat(QStringLiteral("The ASF header extension's data size does not match the object"));
    qint64 pos = kObjectHeader + kExtensionPrefix;
    while (pos < ARaw.size()) {
      if (ARaw.size() - pos < kObjectHeader)
        throw ETagFormat(QStringLiteral("An ASF header extension ends inside an object"));
      const quint64 size = GetU64LE(ARaw.constData() + pos + 16);
      if (size < quint64(kObjectHeader) || size > quint64(ARaw.size() - pos))
        throw ETagFormat(QStringLiteral("An ASF header extension object's size does not fit"));
      object.Children.push_back(ParseObject(ARaw.mid(pos, qint64(size)), true));
      pos += qint64(size);
    }
  } else if (object.Kind == kFileProperties) {
    // NewHeader reads the flags and patches the file size with no length check of its own, so the
    // length is settled here.
    if (ARaw.size() < kFlagsOffset + 4)
      throw ETagFormat(QStringLiteral("A short ASF file properties object"));
  } else
    ParseRecords(object);
  return object;
}

void TASFHeaderEditor::ParseRecords(TObject &AObject)
{
  if (AObject.Kind == kContent) {
    TBodyReader r(AObject.Raw, kObjectHeader);
    std::array<quint16, 5> lengths{};
    for (quint16 &l : lengths)
      l = r.U16();
    for (size_t i = 0; i < lengths.size(); ++i) {
      TRecord record;
      record.Name = QString::fromLatin1(kContentNames[i]);
      record.Value = r.Take(lengths[i]);
      if (!record.Value.isEmpty())
        AObject.Records.push_back(record);
    }
  } else if (AObject.Kind == kExtended) {
    TBodyReader r(AObject.Raw, kObjectHeader);
    for (quint16 count = r.U16(); count > 0; --count) {
      TRecord record;
      record.Name = NameFromUtf16(r.Take(r.U16()));
      record.Type = r.U16();
      record.Value = r.Take(r.U16());
      AObject.Records.push_back(record);
    }
  } else if (AObject.Kind == kMetadata || AObject.Kind == kLibrary) {
    TBodyReader r(AObject.Raw, kObjectHeader);
    for (quint16 count = r.U16(); count > 0; --count) {
      TRecord record;
      // Unlike in the extended object, all fixed fields come before the name and the value, and
      // the value length has 32 bits.
      record.Language = r.U16();
      record.Stream = r.U16();
      const quint16 nameLength = r.U16();
      record.Type = r.U16();
      const quint32 valueLength = r.U32();
      record.Name = NameFromUtf16(r.Take(nameLength));
      record.Value = r.Take(valueLength);
      AObject.Records.push_back(record);
    }
  }
}

// Works in four steps: mark the records with a name in ARemove, bring back those that equal a new
// attribute, reset the change flags, and place what is left over. Setting what the file already
// holds thus leaves its objects unchanged. When a value cannot be placed it throws with the marks
// already made, so the editor's state is then half changed and must not be written.
void TASFHeaderEditor::Replace(const QStringList &ARemove, const std::vector<TASFNewAttribute> &AAdd)
{
  auto removes = [&ARemove](const QString &name) { return ARemove.contains(name, Qt::CaseInsensitive); };
  // Points into the record vectors, so nothing may be added to them until the matching below is
  // over; Place, which adds, comes last.
  std::vector<std::pair<TRecord *, TKind>> removed;
  auto mark = [&](TObject &object) {
    for (TRecord &record : object.Records)
      if (!record.Removed && removes(record.Name)) {
        record.Removed = true;
        removed.emplace_back(&record, object.Kind);
        object.Changed = true;
      }
  };
  for (TObject &object : FObjects) {
    mark(object);
    for (TObject &child : object.Children)
      mark(child);
  }
  auto same = [](const TRecord &r, const TASFNewAttribute &a) {
    return r.Name == a.Name && r.Type == a.Type && r.Value == a.Value;
  };

  // A name with a value too long for the other objects keeps all its values together, in order, in the
  // Metadata Library (readers go through the objects one after the other); when the library already holds just
  // these values in this order, they stay.
  QStringList library;
  // One long value decides for its whole name: new values of 70,000 and 3,000 bytes under one name
  // both go to the library.
  for (const TASFNewAttribute &a : AAdd)
    if (a.Value.size() > kMaxShort && !library.contains(a.Name, Qt::CaseInsensitive))
      library.append(a.Name);
  QStringList libraryKept;
  for (const QString &name : library) {
    std::vector<const TASFNewAttribute *> adds;
    for (const TASFNewAttribute &a : AAdd)
      if (a.Name.compare(name, Qt::CaseInsensitive) == 0)
        adds.push_back(&a);
    std::vector<std::pair<TRecord *, TKind>> olds;
    for (const auto &r : removed)
      if (r.first->Name.compare(name, Qt::CaseInsensitive) == 0)
        olds.push_back(r);
    // Also false when the name is not in ARemove, for then there are no old records to compare.
    bool keep = olds.size() == adds.size();
    for (size_t i = 0; keep && i < olds.size(); ++i)
      keep = olds[i].second == kLibrary && same(*olds[i].first, *adds[i]);
    if (keep) {
      for (const auto &r : olds)
        r.first->Removed = false;
      libraryKept.append(name);
    }
  }
  auto inLibrary = [&library](const TASFNewAttribute &a) { return library.contains(a.Name, Qt::CaseInsensitive); };

  // What the file already holds stays where it is.
  std::vector<const TASFNewAttribute *> rest;
  for (const TASFNewAttribute &a : AAdd) {
    if (libraryKept.contains(a.Name, Qt::CaseInsensitive))
      continue;
    // Not matched one by one: bringing back a single old record could put it ahead of new ones
    // that should come before it.
    if (inLibrary(a)) {
      rest.push_back(&a);
      continue;
    }
    // A record brought back is no longer Removed and cannot match again, so two equal new values
    // need two equal old ones.
    auto match = std::find_if(removed.begin(), removed.end(),
                              [&](const auto &r) { return r.first->Removed && same(*r.first, a); });
    if (match != removed.end())
      match->first->Removed = false;
    else
      rest.push_back(&a);
  }
  // An object whose removed records all came back is as it was.
  auto settle = [](TObject &object) {
    if (object.Kind != kOther && object.Kind != kHeaderExtension)
      object.Changed = std::any_of(object.Records.begin(), object.Records.end(),
                                   [](const TRecord &r) { return r.Removed || r.Added; });
  };
  for (TObject &object : FObjects) {
    settle(object);
    for (TObject &child : object.Children)
      settle(child);
  }
  for (const TASFNewAttribute *a : rest)
    if (!Place(*a, inLibrary(*a)))
      throw ETagFormat(QStringLiteral("The ASF attribute \"%1\" does not fit into the header").arg(a->Name));
}

// The pointer is good until the list it points into grows, so callers use it before the next call.
TASFHeaderEditor::TObject *TASFHeaderEditor::FindOrAdd(TKind AKind)
{
  const bool inside = AKind == kMetadata || AKind == kLibrary;
  std::vector<TObject> *list = &FObjects;
  if (inside) {
    auto extension = std::find_if(FObjects.begin(), FObjects.end(),
                                  [](const TObject &o) { return o.Kind == kHeaderExtension; });
    if (extension == FObjects.end()) {
      TObject added;
      added.Kind = kHeaderExtension;
      added.Changed = true;
      FObjects.push_back(added);
      extension = FObjects.end() - 1;
    }
    list = &extension->Children;
  }
  for (TObject &object : *list)
    if (object.Kind == AKind)
      return &object;
  TObject added;
  added.Kind = AKind;
  added.Changed = true;
  list->push_back(added);
  return &list->back();
}

// Tries the places in order: the Content Description for a short text with one of its five names,
// then the Extended Content Description for a short value, then the Metadata Library. Returns
// false when the name, the value or the number of records passes the limits of the fields.
bool TASFHeaderEditor::Place(const TASFNewAttribute &AAttribute, bool ALibrary)
{
  auto live = [](const TObject &object) {
    return std::count_if(object.Records.begin(), object.Records.end(), [](const TRecord &r) { return !r.Removed; });
  };
  auto add = [&AAttribute](TObject &object) {
    TRecord record;
    record.Name = AAttribute.Name;
    record.Type = AAttribute.Type;
    record.Value = AAttribute.Value;
    record.Added = true;
    object.Records.push_back(record);
    object.Changed = true;
  };
  const bool shortValue = AAttribute.Value.size() <= kMaxShort && !ALibrary;
  // Includes the terminator, as RenderRecords writes it; the longest name has 32,766 characters
  // (65,534 bytes).
  const qint64 nameBytes = (AAttribute.Name.size() + 1) * 2;
  if (nameBytes > kMaxShort)
    return false;

  const auto content = std::find_if(kContentNames.begin(), kContentNames.end(), [&AAttribute](const char *n) {
    return AAttribute.Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
  });
  if (content != kContentNames.end() && AAttribute.Type == asfText && shortValue) {
    TObject *object = FindOrAdd(kContent);
    const QString name = QString::fromLatin1(*content);
    // The object has one slot for a name, so a second "Author" goes on to the extended object.
    if (std::none_of(object->Records.begin(), object->Records.end(),
                     [&name](const TRecord &r) { return !r.Removed && r.Name == name; })) {
      add(*object);
      // RenderRecords looks for the table's exact spelling; a record named "title" would not be
      // written.
      object->Records.back().Name = name;
      return true;
    }
  }
  if (shortValue) {
    TObject *object = FindOrAdd(kExtended);
    if (live(*object) < kMaxShort) {
      add(*object);
      return true;
    }
  }
  TObject *object = FindOrAdd(kLibrary);
  if (live(*object) >= kMaxShort || AAttribute.Value.size() > qint64(0xFFFFFFFF))
    return false;
  add(*object);
  return true;
}

QByteArray TASFHeaderEditor::RenderRecords(const TObject &AObject)
{
  QByteArray body;
  if (AObject.Kind == kContent) {
    std::array<QByteArray, 5> texts;
    for (const TRecord &r : AObject.Records)
      for (size_t i = 0; i < texts.size(); ++i)
        if (!r.Removed && r.Name == QLatin1String(kContentNames[i]))
          texts[i] = r.Value;
    for (const QByteArray &t : texts)
      PutU16(body, quint64(t.size()));
    for (const QByteArray &t : texts)
      body += t;
    return body;
  }
  quint64 count = 0;
  for (const TRecord &r : AObject.Records) {
    if (r.Removed)
      continue;
    ++count;
    const QByteArray name = ASFTextValue(r.Name);
    if (AObject.Kind == kExtended) {
      PutU16(body, quint64(name.size()));
      body += name;
      PutU16(body, r.Type);
      PutU16(body, quint64(r.Value.size()));
    } else {
      PutU16(body, r.Language);
      PutU16(body, r.Stream);
      PutU16(body, quint64(name.size()));
      PutU16(body, r.Type);
      PutU32(body, quint64(r.Value.size()));
      body += name;
    }
    body += r.Value;
  }
  PutU16(body, count);
  // The number is known only after the loop, so it is appended and its two bytes are then moved to
  // the front.
  return body.right(2) + body.left(body.size() - 2);
}

QByteArray TASFHeaderEditor::Render(const TObject &AObject)
{
  // A body length of 0 or more comes from NewHeader; 0 leaves a bare 24-byte object.
  if (AObject.Kind == kPadding && AObject.PaddingBody >= 0)
    return ObjectBytes(asfguid::Padding, QByteArray(AObject.PaddingBody, '\0'));
  if (AObject.Kind == kHeaderExtension && AObject.Changed) {
    QByteArray children;
    for (const TObject &child : AObject.Children)
      children += Render(child);
    QByteArray body =
        AObject.Raw.isEmpty() ? ASFGuidBytes(kExtensionReserved) : AObject.Raw.mid(kObjectHeader, 16);
    PutU16(body, AObject.Raw.isEmpty() ? 6 : GetU16LE(AObject.Raw.constData() + kObjectHeader + 16));
    PutU32(body, quint64(children.size()));
    return ObjectBytes(asfguid::HeaderExtension, body + children);
  }
  if (!AObject.Changed)
    return AObject.Raw;
  if (std::none_of(AObject.Records.begin(), AObject.Records.end(), [](const TRecord &r) { return !r.Removed; }))
    return {}; // an attribute object left empty goes
  // Indexed by Kind, so the order must be that of TKind, and only the four attribute kinds may get
  // here.
  static const char *const guids[] = {nullptr, asfguid::ContentDescription, asfguid::ExtendedContentDescription,
                                      asfguid::Metadata, asfguid::MetadataLibrary};
  return ObjectBytes(guids[AObject.Kind], RenderRecords(AObject));
}

QByteArray TASFHeaderEditor::RenderHeader(const std::vector<TObject> &AObjects) const
{
  QByteArray objects;
  quint64 count = 0;
  for (const TObject &object : AObjects) {
    const QByteArray bytes = Render(object);
    // Objects that render to nothing must not be counted, or the constructor would refuse the file
    // next time.
    if (!bytes.isEmpty())
      ++count;
    objects += bytes;
  }
  QByteArray header = FOldHeader.left(16);
  PutU64(header, quint64(kHeaderPrefix + objects.size()));
  PutU32(header, count);
  header += FOldHeader.mid(28, 2);
  return header + objects;
}

QByteArray TASFHeaderEditor::NewHeader() const
{
  // Any change of an extension's child changes the extension's own size field.
  std::vector<TObject> objects = FObjects;
  for (TObject &object : objects)
    if (object.Kind == kHeaderExtension)
      object.Changed = object.Changed || std::any_of(object.Children.begin(), object.Children.end(),
                                                     [](const TObject &c) { return c.Changed; });
  const QByteArray plain = RenderHeader(objects);
  const qint64 delta = plain.size() - FOldHeader.size();
  if (delta == 0)
    return plain;

  // The padding that absorbs the change: the Header Extension's first, else the first at the top.
  TObject *padding = nullptr;
  for (TObject &object : objects)
    for (TObject &child : object.Children)
      if (!padding && child.Kind == kPadding) {
        padding = &child;
        // The extension has to be rendered afresh to take in the new padding, even if nothing else
        // in it changed.
        object.Changed = true;
      }
  for (TObject &object : objects)
    if (!padding && object.Kind == kPadding)
      padding = &object;
  // If the header grows by 120 bytes, a padding object of 1,024 bytes (1,000 of body) shrinks to a
  // body of 880; if it shrinks by 120, the body grows to 1,120. Either way the header keeps its
  // length. Padding that is too small is left as it is.
  if (padding && padding->Raw.size() - kObjectHeader - delta >= 0) {
    padding->PaddingBody = padding->Raw.size() - kObjectHeader - delta;
    return RenderHeader(objects);
  }

  // The file changes size: File Properties says so, unless the file is a broadcast (whose size is not set).
  for (TObject &object : objects)
    if (object.Kind == kFileProperties && (GetU32LE(object.Raw.constData() + kFlagsOffset) & 1) == 0) {
      char b[8];
      qToLittleEndian(quint64(FFileSize + delta), b);
      // The object is not marked as changed, so Render gives out Raw with the patch; eight bytes
      // replace eight, so the header's length holds.
      object.Raw.replace(kFileSizeOffset, 8, b, 8);
      break;
    }
  return RenderHeader(objects);
}

qint64 TASFHeaderEditor::NewFileSize() const { return FFileSize - FOldHeader.size() + NewHeader().size(); }

std::vector<TFileEdit> TASFHeaderEditor::Edits() const
{
  const QByteArray header = NewHeader();
  if (header.size() != FOldHeader.size())
    return {TFileEdit{0, FOldHeader.size(), header}};
  // Same length: only the runs that differ, so that the undo record stays small.
  constexpr qint64 kJoin = 32;
  std::vector<TFileEdit> edits;
  for (qint64 i = 0; i < header.size();) {
    if (header[i] == FOldHeader[i]) {
      ++i;
      continue;
    }
    qint64 end = i + 1;
    // A run goes on until 32 equal bytes follow. Differences at 100 and 120 become one edit of 21
    // bytes; at 100 and 200 they become two of one byte each.
    for (qint64 same = 0; end < header.size() && same < kJoin; ++end)
      same = header[end] == FOldHeader[end] ? same + 1 : 0;
    while (header[end - 1] == FOldHeader[end - 1])
      --end;
    edits.push_back(TFileEdit{i, end - i, header.mid(i, end - i)});
    i = end;
  }
  return edits;
}

} // namespace tavrin
