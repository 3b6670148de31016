#pragma once

// The field keys of the five native tag kinds the writers fill from the facade, and the values they take.
//
// Usage, in a writer that has loaded the master cache into AFile:
//
//   TNativeFillOptions options;                     // KeepOriginalFields when the writer keeps the old fields
//   for (const TNativeTagValue &value : NativeTagValues(AFile, TNativeTagKind::Vorbis, options)) {
//     if (value.OnlyWhenPresent && !tag.HasKey(value.Key))
//       continue;                                   // (WMA "Z9/ReleaseYear")
//     switch (value.Type) {
//     case TNativeValueType::Text: tag.SetText(value.Key, value.Text); break;       // may be empty text
//     case TNativeValueType::Integer: ...value.Integer...                           // MP4 only
//     case TNativeValueType::TrackItem: ...value.Current, value.Total...            // MP4 only
//     case TNativeValueType::Boolean: ...value.Integer != 0...                      // MP4 "cpil" only
//     }
//   }
//
// Vorbis, APEv2 and RIFF INFO: setting a key replaces the first field with that key or adds one. WMA: replaces
// every attribute of that name (ignoring case) or adds a string attribute. MP4: call PrepareForSave, remove every
// item whose key is in NativeTagKeys(TNativeTagKind::MP4), then add each value as a new item. Pictures are not in
// this list: FLAC, WMA and MP4 take one picture each from the master's ID3v2 picture frames.

#include "tags/KeyedPropertyGetter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace tavrin {

class TQWJAudioFile;

enum class TNativeTagKind { Vorbis, APEv2, WMA, MP4, RiffInfo };
inline constexpr int kNativeTagKindCount = 5;

enum class TNativeValueType { Text, Integer, TrackItem, Boolean };

// One key and its value, ready for the native tag's setter.
struct TNativeTagValue
{
  QByteArray Key;
  TNativeValueType Type = TNativeValueType::Text;
  QString Text;
  qint64 Integer = 0;
  qint32 Current = 0;
  qint32 Total = 0;
  // Set only when the native tag already holds this key.
  bool OnlyWhenPresent = false;
};

struct TNativeFillOptions
{
  // The writer keeps the file's other native fields (decides whether subtracks are carried over).
  bool KeepOriginalFields = false;
  // The job asks for the subtracks whatever the session's switch says.
  bool ForceSubtrackConversion = false;
};

// How a facade field becomes a native value.
enum class TNativeForm { Text, Track, Date, Number, Ordinal, Featured };

// One row of the table: the facade field, the property its getters answer it under, its form, and its key per
// kind (nullptr: the kind does not receive the field). Keys are exact, case included; MP4's "©" is byte 0xA9.
struct TNativeKeyRow
{
  const char *Field;
  TTagProperty Property;
  TNativeForm Form;
  std::array<const char *, kNativeTagKindCount> Keys;

  const char *Key(TNativeTagKind AKind) const { return Keys[size_t(AKind)]; }
};

const QList<TNativeKeyRow> &NativeKeyTable();

// Every key of one kind's column (for the MP4 writer's removal of old items).
QList<QByteArray> NativeTagKeys(TNativeTagKind AKind);

// The values of one kind, read through the facade's getters (from the ID3v2 master once the master cache is
// loaded), with the kind's extra rules and the session's conditions applied.
QList<TNativeTagValue> NativeTagValues(const TQWJAudioFile &AFile, TNativeTagKind AKind,
                                       const TNativeFillOptions &AOptions = {});

} // namespace tavrin
