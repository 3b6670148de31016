/*
 * Stores and finds the texts and dates of a track as ids in a shared pool. Ids of the common texts
 * sit in the record; those of the other texts and the dates form a byte list, itself a pool entry
 * named by FOther. SetUtf8 and SetDate rebuild that list for each change, while TFiller collects a
 * whole row and writes it once in Finish. Id 0 means not set throughout. The list must stay sorted
 * by field with one entry per field, and a change stores a new list, since copies of a track may
 * share the old one.
 */
#include "core/helpers/KVXTrack.h"

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// One entry of a track's list of other texts: the field, then the id in little-endian order.
constexpr int kEntrySize = 5;

uint32_t EntryId(const char *AEntry)
{
  // Unsigned bytes are needed: where char is signed, 0x80 would widen to 0xFFFFFF80 and spoil the
  // higher bytes of the id.
  const auto *p = reinterpret_cast<const unsigned char *>(AEntry) + 1;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Answers the position after the entry, ready for the next one. Field 13 with id 0x01020304
// becomes the bytes 0D 04 03 02 01.
char *WriteEntry(char *AOut, uint8_t AField, uint32_t AId)
{
  *AOut++ = char(AField);
  for (int i = 0; i < 4; ++i)
    *AOut++ = char((AId >> (8 * i)) & 0xFF);
  return AOut;
}

// Rounds down for a positive B, where plain division rounds towards zero. One millisecond before
// day 0 is -1, which must fall on day -1, not day 0.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - (A % B < 0 ? 1 : 0); }

// A date in the pool: its eight bytes, little-endian.
QByteArrayView DateBytes(int64_t AValue, char (&ABuffer)[8])
{
  for (int i = 0; i < 8; ++i)
    ABuffer[i] = char((uint64_t(AValue) >> (8 * i)) & 0xFF);
  return QByteArrayView(ABuffer, 8);
}

} // namespace

TKVXDateTime::TKVXDateTime(const QDateTime &AValue)
{
  if (!AValue.isValid())
    return;
  // Only the local clock time is stored, not the zone, so a value in UTC or another zone is
  // converted first.
  const QDateTime local = AValue.timeSpec() == Qt::LocalTime ? AValue : AValue.toLocalTime();
  FValue = local.date().toJulianDay() * kDay + local.time().msecsSinceStartOfDay();
}

TKVXDateTime TKVXDateTime::FromParts(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
  TKVXDateTime result;
  // An invalid part makes the whole value none, without moving to a near date: 30 February and
  // hour 24 are both refused.
  if (QDate::isValid(AYear, AMonth, ADay) && QTime::isValid(AHour, AMinute, ASecond))
    result.FValue = QDate(AYear, AMonth, ADay).toJulianDay() * kDay +
                    (int64_t(AHour) * 3600 + AMinute * 60 + ASecond) * 1000;
  return result;
}

QDate TKVXDateTime::date() const
{
  return isValid() ? QDate::fromJulianDay(FloorDiv(FValue, kDay)) : QDate();
}

QDateTime TKVXDateTime::toDateTime() const
{
  if (!isValid())
    return QDateTime();
  // Rounding down keeps the remainder within 0 to 86399999, also for values before day 0, as the
  // time of day requires.
  const int64_t day = FloorDiv(FValue, kDay);
  return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(FValue - day * kDay)));
}

uint32_t TKVXTrack::OtherId(uint8_t AField) const noexcept
{
  // FOther is set only after a pool is in place, so this test also comes before any use of FTexts.
  if (!FOther)
    return 0;
  const QByteArrayView list = FTexts->Utf8(FOther);
  // By offset: an empty list's data() is null, and a pointer stepped past a short list's end is undefined.
  for (qsizetype at = 0; at + kEntrySize <= list.size(); at += kEntrySize) {
    const char *p = list.data() + at;
    const auto field = uint8_t(*p);
    if (field == AField)
      return EntryId(p);
    // Entries ascend by field, so a larger one means that the field is not set.
    if (field > AField)
      break;
  }
  return 0;
}

void TKVXTrack::SetUtf8(TKVXTrackText AField, QByteArrayView AValue)
{
  if (!FTexts) {
    // Clearing a text of a track that has no pool yet must not create one.
    if (AValue.isEmpty())
      return;
    FTexts = TKVXTrackTextsRef::Create();
  }
  TKVXTrackTexts::TWriter writer(*FTexts);
  const uint32_t id = writer.Shared(AValue);
  const int i = int(AField);
  if (i < kKVXTrackInlineTexts)
    FInline[i] = id;
  else
    SetOtherId(uint8_t(AField), id, writer);
}

void TKVXTrack::SetOtherId(uint8_t AField, uint32_t AId, TKVXTrackTexts::TWriter &AWriter)
{
  // The list again, with this field's entry replaced, added or left out.
  char list[kEntrySize * kKVXTrackOtherFields];
  // The buffer has room for one entry per field kept outside the record: 41 texts and 3 dates at 5
  // bytes, 220 in all. It suffices only while no field appears twice.
  char *out = list;
  // Id 0 counts as placed from the start, so no new entry is written and the loop merely drops the
  // old one.
  bool placed = AId == 0;
  const QByteArrayView old = FTexts->Utf8(FOther);
  for (qsizetype at = 0; at + kEntrySize <= old.size(); at += kEntrySize) { // by offset, as in OtherId
    const char *p = old.data() + at;
    const auto field = uint8_t(*p);
    // Keeps the order: setting field 17 in a list of 13 and 20 copies 13, then writes 17 in front
    // of 20. With an equal field the new entry is written here and the old one skipped below.
    if (!placed && field >= AField) {
      out = WriteEntry(out, AField, AId);
      placed = true;
    }
    if (field != AField)
      out = WriteEntry(out, field, EntryId(p));
  }
  if (!placed)
    out = WriteEntry(out, AField, AId);
  FOther = AWriter.Shared(QByteArrayView(list, out - list));
}

TKVXDateTime TKVXTrack::Date(TKVXTrackDate AField) const noexcept
{
  TKVXDateTime result;
  // A date that is not set has id 0 and leaves the result as none.
  if (const uint32_t id = OtherId(uint8_t(AField))) {
    const QByteArrayView bytes = FTexts->Utf8(id);
    uint64_t value = 0;
    for (int i = 0; i < 8 && i < bytes.size(); ++i)
      value |= uint64_t(uint8_t(bytes[i])) << (8 * i);
    result.FValue = int64_t(value);
  }
  return result;
}

void TKVXTrack::SetDate(TKVXTrackDate AField, const TKVXDateTime &AValue)
{
  if (!FTexts) {
    if (!AValue.isValid())
      return;
    FTexts = TKVXTrackTextsRef::Create();
  }
  TKVXTrackTexts::TWriter writer(*FTexts);
  char buffer[8];
  // An invalid date passes id 0, which removes the entry.
  SetOtherId(uint8_t(AField), AValue.isValid() ? writer.Shared(DateBytes(AValue.FValue, buffer)) : 0, writer);
}

bool TKVXTrack::operator==(const TKVXTrack &AOther) const
{
  if (!(static_cast<const TKVXTrackNumbers &>(*this) == AOther))
    return false;
  for (const TKVXTrackDate date : {TKVXTrackDate::LastPlayed, TKVXTrackDate::Played, TKVXTrackDate::iAddedDate})
    if (!(Date(date) == AOther.Date(date)))
      return false;
  // Compares the bytes, not the ids, because an id has a meaning only within its own pool. The
  // dates lie outside this range and are compared above.
  for (int i = 0; i < kKVXTrackTexts; ++i)
    if (Utf8(TKVXTrackText(i)) != AOther.Utf8(TKVXTrackText(i)))
      return false;
  return true;
}

TKVXTrack::TFiller::TFiller(TKVXTrack &ATrack, const TKVXTrackTextsRef &ATexts)
    : FTrack(ATrack), FWriter(*ATexts)
{
  if (FTrack.FTexts != ATexts)
    FTrack.FTexts = ATexts;
  // Ids from the former pool mean nothing in the new one, and texts not set through the filler
  // must end up empty.
  std::fill(std::begin(FTrack.FInline), std::end(FTrack.FInline), 0u);
  FTrack.FOther = 0;
}

uint32_t TKVXTrack::TFiller::Shared(TKVXTrackText AField, QByteArrayView AUtf8)
{
  const uint32_t id = FWriter.Shared(AUtf8);
  SetId(AField, id);
  return id;
}

void TKVXTrack::TFiller::Unique(TKVXTrackText AField, QByteArrayView AUtf8)
{
  const uint32_t id = FWriter.Add(AUtf8);
  SetId(AField, id);
  // Only a text that is set and kept outside the record makes the list unique, since inline ids
  // never enter it.
  FOtherUnique = FOtherUnique || (id && int(AField) >= kKVXTrackInlineTexts);
}

void TKVXTrack::TFiller::SetId(TKVXTrackText AField, uint32_t AId)
{
  const int i = int(AField);
  if (i < kKVXTrackInlineTexts)
    FTrack.FInline[i] = AId;
  else
    SetOther(uint8_t(AField), AId);
}

void TKVXTrack::TFiller::SetDate(TKVXTrackDate AField, const TKVXDateTime &AValue)
{
  char buffer[8];
  SetOther(uint8_t(AField), AValue.isValid() ? FWriter.Shared(DateBytes(AValue.FValue, buffer)) : 0);
}

void TKVXTrack::TFiller::SetOther(uint8_t AField, uint32_t AId)
{
  // One slot per field, so the array cannot overflow; setting a field again replaces its id. A
  // slot reset to 0 stays and is left out by Finish.
  for (int k = 0; k < FOtherCount; ++k) {
    if (FOther[k].Field == AField) {
      FOther[k].Id = AId;
      return;
    }
  }
  if (AId)
    FOther[FOtherCount++] = {AField, AId};
}

void TKVXTrack::TFiller::Copy(TKVXTrackText AField, const TKVXTrack &ASource)
{
  // Within one pool the id can be taken over; from another pool the bytes must be stored anew.
  // ASource must not be the track being filled, whose ids the constructor has cleared.
  if (ASource.FTexts == FTrack.FTexts)
    SetId(AField, ASource.Id(AField));
  else
    Shared(AField, ASource.Utf8(AField));
}

void TKVXTrack::TFiller::Finish()
{
  // Fields may be set in any sequence, but OtherId and SetOtherId need them ascending. Until the
  // list is stored below, the other texts and the dates read as not set.
  std::sort(FOther, FOther + FOtherCount, [](const TEntry &A, const TEntry &B) { return A.Field < B.Field; });
  char list[kEntrySize * kKVXTrackOtherFields];
  char *out = list;
  for (int k = 0; k < FOtherCount; ++k)
    if (FOther[k].Id)
      out = WriteEntry(out, FOther[k].Field, FOther[k].Id);
  // A list holding a text of this track alone is of this track alone too: not worth looking for.
  const QByteArrayView bytes(list, out - list);
  FTrack.FOther = FOtherUnique ? FWriter.Add(bytes) : FWriter.Shared(bytes);
}

} // namespace tavrin
