#pragma once

// The tag editor's field keys ("TMART" the artists, "TALB" the album, "TCUST1" the first custom field ...): for
// each its display name in the user's language and the tag kinds (and the collection database) that can hold
// it. A translator is made for one task and dropped: it takes the language and the custom field names in force
// when it is made.
//
//   TTEFieldNameTranslator t;
//   t.FindItemByKey("TALB")                    -> "Album" (text 5 of "Tag Editor Field Names")
//   t.GetSupportPropertiesByKey("TCOMM").Ogg   -> false: only ID3v2 and the database hold many comments
//
// Beside it, the helpers the edit page uses while it fills a file's fields: a combo field set with the
// auto-correction applied, and the four read-outs of a library item that has no file to read.

#include "foundation/AudioFileTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

class TAbstractContainer;
class TAdoConnection;

struct TTESupportTagRecord
{
  bool ID3v1 = false;
  bool ID3v2 = false;
  bool Ogg = false;
  bool APE = false;
  bool Lyrics3v2 = false;
  bool WMA = false;
  bool Database = false;
  bool M4A = false;
  bool WAV = false;

  bool operator==(const TTESupportTagRecord &) const = default;
  // Whether any kind holds the field (else the edit page never enables it).
  bool Any() const { return ID3v1 || ID3v2 || Ogg || APE || Lyrics3v2 || WMA || Database || M4A || WAV; }
};

struct TTEFieldItem
{
  QString Key;
  QString Value;  // the display name
  TTESupportTagRecord Support;
};

class TTEFieldNameTranslator
{
public:
  static constexpr int kRows = 67;

  TTEFieldNameTranslator();

  // The display name of the key (compared exactly); empty for a key that is no field.
  QString FindItemByKey(const QString &AKey) const;
  // The kinds that hold the key's field; none for a key that is no field.
  TTESupportTagRecord GetSupportPropertiesByKey(const QString &AKey) const;
  const std::vector<TTEFieldItem> &Items() const { return FItems; }

private:
  void AddItem(const QString &AKey, const QString &AValue, const TTESupportTagRecord &ASupport);
  const TTEFieldItem *Find(const QString &AKey) const;

  std::vector<TTEFieldItem> FItems;
};

// The languages the language field offers: the English names of ISO 639-2 in alphabetical order (collective
// entries in the wording of the standard's earlier editions, "Afro-Asiatic (Other)", "Apache Languages"), each
// with its three-letter code in a second list of the same order.
class TLANObject
{
public:
  TLANObject();
  // Replaces the list's contents with all names in order.
  void getLong(QStringList &AList) const;
  const QStringList &Names() const { return FNames; }
  const QStringList &Codes() const { return FCodes; }

private:
  QStringList FNames;
  QStringList FCodes;
};

namespace fieldloading {

// The auto-correction of a field's text when AInUse (the field's capitalizer switch), else the text as it is.
QString CapitalizeFieldValue(const QString &AText, bool AInUse);
// Sets a combo field's value and original; unless the field is locked its text becomes the corrected value (for
// the open FLAC file a text with line breaks stays as it is). Other fields are left alone.
void SetComboFieldValue(TAbstractContainer *AContainer, const QString &AValue, bool AInUse, const QString &AOriginal);

// Read-outs of a library item's row on the caller's connection: its kind of file (aftUnknown for playlists and
// unknown kinds; a missing row reads as an MPEG file), length in seconds, size and bit rate (0 when missing).
TQWJAudioFileFileTypes GetDatabaseItemFileType(TAdoConnection &AConnection, int ADetailID);
int GetDatabaseSongLength(TAdoConnection &AConnection, int ADetailID);
qint64 GetDatabaseFileSize(TAdoConnection &AConnection, int ADetailID);
int GetDatabaseBitrate(TAdoConnection &AConnection, int ADetailID);

} // namespace fieldloading

} // namespace tavrin
