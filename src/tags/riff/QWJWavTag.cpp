/*
 * Reads and writes the items of a RIFF INFO list as text fields. Loading walks the stream item by
 * item and needs the list size set beforehand, because that size bounds the walk. Fields that do
 * not count as existing are skipped both when saving and when measuring, so the reported size is
 * the bytes written plus four for the list type.
 */
#include "tags/riff/QWJWavTag.h"

#include "tags/BinaryReader.h"
#include "tags/TagFieldXml.h"
#include "tags/TagText.h"
#include "tags/riff/QWJWavPropertyGetter.h"

#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace tavrin {

namespace {

const char *const kIntegerKeys[] = {"ICRD", "TRKN", "IRTD", "DISC", "RELT", "IBPM", "OBSC", "RECY", "QUAL"};
const char *const kKnownKeys[] = {"INAM", "IPRD", "TRKN", "IART", "ICMS", "ICMT", "IGNR", "ICRD", "ISTD", "ICOP",
                                  "ISRC", "CATN", "IMED", "ITCH", "ISFT", "IMUS", "IWRI", "COND", "BAOR", "PAOS",
                                  "IRTD", "SUBT", "ALSU", "FTAR", "DISC", "IBPM", "MOOD", "SITU", "PREF", "TMPO",
                                  "RELT", "ALBS", "ARTS", "TITS", "BIOG", "OWNE", "IAAR", "SBTR", "LYRI", "ORFN",
                                  "ORTI", "ORAR", "WART", "WAFL", "ILNG", "OLYR", "TDTG", "QUAL", "ORGY", "ALBI",
                                  "WCOM", "CGDE", "IPRO", "WPUB", "WRST", "TIPL", "TMCL"};

template <size_t N> bool InWavTable(const char *const (&table)[N], const QByteArray &key)
{
  return std::any_of(std::begin(table), std::end(table), [&](const char *entry) { return key == entry; });
}


} // namespace

bool TQWJWAVCommentField::GetExists() const
{
  // For these keys the exact text "0" means no value, so such a field is neither saved nor
  // counted; "00" would be.
  if (InWavTable(kIntegerKeys, FKey))
    return !FContent.isEmpty() && FContent != QLatin1String("0");
  return !FContent.isEmpty();
}

void TQWJWAVCommentField::LoadFromStream(QIODevice &AStream, bool)
{
  TBinaryReader r(AStream);
  FKey = r.Read(4);
  const quint32 size = r.U32LE();
  // A sub-chunk that runs past the end yields what could be read.
  SetValue(TrimControls(QString::fromUtf8(r.ReadUpTo(size))));
}

void TQWJWAVCommentField::SaveToStream(QIODevice &AStream)
{
  // The size field counts UTF-8 bytes, not characters, so the text is converted before it is
  // measured.
  const QByteArray text = FContent.toUtf8();
  AStream.write(FKey.left(4).leftJustified(4, ' '));
  char size[4];
  qToLittleEndian(quint32(text.size() + 1), size);
  AStream.write(size, 4);
  AStream.write(text);
  // Writes the terminator, which the size field counts, and a pad byte when needed, which it does
  // not. "abc" gets size 4 and one zero, 12 bytes in all; "abcd" gets size 5 and two zeros, 14
  // bytes.
  AStream.write(QByteArray(text.size() % 2 ? 1 : 2, '\0'));
}

qint64 TQWJWAVCommentField::Size() const
{
  // Must follow the same arithmetic as SaveToStream, or GetSize no longer matches what is written.
  const qint64 length = FContent.toUtf8().size();
  return 8 + length + 1 + (length % 2 == 0 ? 1 : 0);
}

bool TQWJWAVCommentField::IsCopyNeeded() const
{
  return FKey.compare("SBTR", Qt::CaseInsensitive) == 0 || !InWavTable(kKnownKeys, FKey);
}

QString TQWJWAVCommentField::ToXML() const
{
  if (FKey.compare("SBTR", Qt::CaseInsensitive) == 0)
    return SubtracksFieldXML(FKey, FContent);
  if (FKey.compare("LYRI", Qt::CaseInsensitive) == 0)
    return Exists() ? LyricsFieldXML(FKey, FContent) : QString();
  return TQWJAbstractTextField::ToXML();
}

TQWJWavTag::TQWJWavTag()
{
  // The getter is given the iterator's raw pointer, so the iterator has to be created first.
  FTagIterator = std::make_unique<TAbstractTagIterator>(FTagList);
  FPropertyGetter = std::make_unique<TQWJWavPropertyGetter>(FTagIterator.get());
}

void TQWJWavTag::LoadFromStream(QIODevice &AStream, const QString &, qint64 AOffset, TSeekOrigin AOrigin)
{
  TBinaryReader r(AStream);
  const qint64 start = AOrigin == TSeekOrigin::soBeginning ? AOffset
                       : AOrigin == TSeekOrigin::soCurrent ? r.Pos() + AOffset
                                                           : r.Size() + AOffset;
  r.Seek(qBound<qint64>(0, start, r.Size()));
  FTagList.clear();
  const qint64 end = r.Pos() + FLISTSize;
  qint64 previous = -1;
  // Stops when an item header of 8 bytes no longer fits, when the position has not moved, or when
  // at most one byte of the list is left.
  while (!r.AtEnd() && r.Pos() != previous && r.Pos() < end - 1 && r.Left() >= 8) {
    previous = r.Pos();
    auto field = std::make_unique<TQWJWAVCommentField>(QByteArray(), true);
    field->LoadFromStream(AStream, false);
    const QByteArray key = field->Key();
    if (key == "cue " || key == "LIST")
      break;
    // Sample data ends the walk, and the end position is set to the list's end, capped at the
    // stream's.
    if (key.toLower().contains("smp") || key == "smpl") {
      r.Seek(qMin(end, r.Size()));
      break;
    }
    FTagList.push_back(std::move(field));
    // Skips a pad byte only if it is zero; any other value already belongs to the next key, so the
    // reader steps back.
    if (!r.AtEnd() && r.U8() != 0)
      r.Seek(r.Pos() - 1);
  }
  FEndPosition = r.Pos();
}

void TQWJWavTag::SaveToStream(QIODevice &AStream)
{
  for (const auto &field : FTagList)
    if (field->Exists())
      field->SaveToStream(AStream);
}

qint64 TQWJWavTag::GetSize() const
{
  qint64 size = 4;
  for (const auto &field : FTagList)
    if (field->Exists())
      size += static_cast<const TQWJWAVCommentField *>(field.get())->Size();
  return size;
}

void TQWJWavTag::SetContentByKey(const QByteArray &AKey, const QString &AValue)
{
  // A null result covers a missing key as well, and then a new field is appended.
  if (auto *field = dynamic_cast<TQWJWAVCommentField *>(FieldByKey(AKey))) {
    field->SetValue(AValue);
    return;
  }
  auto field = std::make_unique<TQWJWAVCommentField>(AKey, true);
  field->SetValue(AValue);
  FTagList.push_back(std::move(field));
}

void TQWJWavTag::DeleteFieldByKey(const QByteArray &AKey)
{
  const qsizetype index = IndexOfKey(AKey);
  if (index >= 0)
    FTagList.erase(FTagList.begin() + index);
}

void TQWJWavTag::ClearIntegerTags()
{
  // IBPM is not in this list, although it is one of kIntegerKeys, so it survives the call.
  for (const char *key : {"ICRD", "IRTD", "RELT", "QUAL", "RECY", "TRKN", "DISC", "OBSC"})
    DeleteFieldByKey(key);
}

} // namespace tavrin
