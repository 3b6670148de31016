/*
 * Builds a table of tag fields once, in the constructor, and answers lookups by key from it with a
 * linear scan. Each built-in row joins a key, the translated text numbered by the key's position,
 * and a support set looked up by key. The language list works in a similar way, filling two
 * parallel lists from one include. The functions in fieldloading keep no state of their own: they
 * set a value on a combo control or read a single column of tblDetail over the caller's
 * connection.
 */
#include "tageditor/FieldNameTranslator.h"

#include "core/global/Z9GlobalNames.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoConnection.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/controls/QWJComboButton.h"

#include <array>

namespace tavrin {

namespace {

// The common set: every kind but ID3v1 and Lyrics3v2.
constexpr TTESupportTagRecord kCommonSupport{false, true, true, true, false, true, true, true, true};

// An exception to the common set. Its Support replaces that set as a whole; nothing is merged.
struct TFieldKeySupport
{
  const char *Key;
  TTESupportTagRecord Support;
};

// The rows that differ from the common set (ID3v1, ID3v2, Ogg, APE, Lyrics3v2, WMA, Database, M4A, WAV).
constexpr TTESupportTagRecord kEverywhere{true, true, true, true, true, true, true, true, true};
constexpr TTESupportTagRecord kNoLyrics3{true, true, true, true, false, true, true, true, true};
// The common set without Database.
constexpr TTESupportTagRecord kFileOnly{false, true, true, true, false, true, false, true, true};
// The flags are positional, in the member order of TTESupportTagRecord, so reordering that struct
// changes what these rows mean. In the TCOMM row the second and seventh flags are true, which are
// ID3v2 and Database.
constexpr TFieldKeySupport kFieldKeySupport[] = {
    {"TMART", kEverywhere}, {"TITL", kEverywhere}, {"TALB", kEverywhere}, {"TFDT", kEverywhere},
    {"TGENCOM", kEverywhere}, {"TGEN", kNoLyrics3}, {"TRCK", kNoLyrics3}, {"TRECY", kNoLyrics3},
    {"TLYRI", {false, true, true, true, true, true, true, true, true}},
    {"TBIO", {false, true, true, true, true, true, false, true, true}},
    {"TOWN", kFileOnly}, {"TOFN", kFileOnly}, {"TSTU", kFileOnly}, {"TOLY", kFileOnly}, {"TIPL", kFileOnly},
    {"TMCL", kFileOnly}, {"WOAR", kFileOnly}, {"WOAF", kFileOnly}, {"WCOM", kFileOnly}, {"WPUB", kFileOnly},
    {"WORS", kFileOnly},
    {"TLAN", {false, true, true, true, false, false, true, true, true}},
    {"TPIC", {false, true, true, false, false, true, false, true, false}},
    {"TCOMM", {false, true, false, false, false, false, true, false, false}},
    {"TMULTXXX", {false, true, false, false, false, true, false, false, false}},
};

// Rows 1 to 62 in order; their display names are the texts of the same number.
constexpr std::array<const char *, 62> kFieldKeys = {
    "TMART", "TFEA",  "TITL",  "TSUB",  "TALB",   "TALBS",   "TREM",    "TGEN",    "TRCK",   "TCD",
    "TRAT",  "TRECY", "TRELY", "TRTY",  "TPIC",   "TFDT",    "TASO",    "TARSO",   "TBAND",  "TBIO",
    "TBPM",  "TCOMM", "TCOM",  "TCONDU", "TCOP",  "TENC",    "TOWN",    "TLYR",    "TMED",   "TMOO",
    "TOFN",  "TORGY", "TPREF", "TPRO",  "TPUB",   "TSIT",    "TSST",    "TSTU",    "TEMP",   "TTSO",
    "TOAR",  "TOALB", "WOAR",  "WOAF",  "WCOM",   "WPUB",    "WORS",    "TOLY",    "TLAN",   "TLYRI",
    "TQUAL", "TIPL",  "TMCL",  "TPARTOF", "TIT1", "TGENCOM", "TALBART", "TCAT",    "TISRC",  "TOBS",
    "TAASO", "TMULTXXX"};

// A key without a row is not an error: "TALB" finds kEverywhere, while "TSUB" has no row and gets
// the common set. A key misspelt in the table would therefore go unnoticed.
TTESupportTagRecord SupportOf(const char *AKey)
{
  for (const TFieldKeySupport &s : kFieldKeySupport)
    if (qstrcmp(s.Key, AKey) == 0)
      return s.Support;
  return kCommonSupport;
}

// The first value of the row's column, 0 for a missing row or a null.
qint64 FieldLoadingScalar(TAdoConnection &AConnection, const char *AColumn, int ADetailID)
{
  // A column name cannot be a bound parameter, so it is put into the SQL text and must be a fixed
  // literal, as all callers here pass. The id is bound.
  const QVariant v = AConnection.Scalar(
      QStringLiteral("SELECT %1 FROM tblDetail WHERE detail_id = ?").arg(QLatin1StringView(AColumn)), {ADetailID});
  return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

TTEFieldNameTranslator::TTEFieldNameTranslator()
{
  const TTavrinTranslationEngine &tr = TTavrinTranslationEngine::GetInstance();
  const QString section = QStringLiteral("Tag Editor Field Names");
  FItems.reserve(kRows);
  // The index counts from 0 and the texts from 1, so "TALB" at index 4 takes text 5. Inserting a
  // key in the middle shifts the names of all keys after it.
  for (size_t i = 0; i < kFieldKeys.size(); ++i)
    AddItem(QString::fromLatin1(kFieldKeys[i]), tr.GetSectionString(section, int(i) + 1), SupportOf(kFieldKeys[i]));
  const TTavrinSession *s = TTavrinSession::GetInstance();
  const QString custom[] = {s->CustField1(), s->CustField2(), s->CustField3(), s->CustField4(), s->CustField5()};
  // Gives the keys TCUST1 to TCUST5; with the 62 built-in keys they make up the 67 rows of kRows.
  for (int i = 0; i < 5; ++i)
    AddItem(QStringLiteral("TCUST%1").arg(i + 1), custom[i], kCommonSupport);
}

void TTEFieldNameTranslator::AddItem(const QString &AKey, const QString &AValue, const TTESupportTagRecord &ASupport)
{
  FItems.push_back({AKey, AValue, ASupport});
}

// The pointer leads into FItems and stays good because the list is filled only during
// construction.
const TTEFieldItem *TTEFieldNameTranslator::Find(const QString &AKey) const
{
  for (const TTEFieldItem &item : FItems)
    if (item.Key == AKey)
      return &item;
  return nullptr;
}

QString TTEFieldNameTranslator::FindItemByKey(const QString &AKey) const
{
  const TTEFieldItem *item = Find(AKey);
  return item ? item->Value : QString();
}

TTESupportTagRecord TTEFieldNameTranslator::GetSupportPropertiesByKey(const QString &AKey) const
{
  const TTEFieldItem *item = Find(AKey);
  // An unknown key gets a record with every flag false, so its Any() is false. This differs from
  // SupportOf, which answers with the common set.
  return item ? item->Support : TTESupportTagRecord{};
}

TLANObject::TLANObject()
{
// Each entry of the include expands to one append per list, which keeps a name and its code at the
// same index.
#define TAVRIN_LANGUAGE(Name, Code)                                                                              \
  FNames << QString::fromUtf8(Name);                                                                           \
  FCodes << QStringLiteral(Code);
#include "tageditor/LanguageNames.inc"
#undef TAVRIN_LANGUAGE
}

void TLANObject::getLong(QStringList &AList) const
{
  AList = FNames;
}

// ---------------------------------------------------------------------------------------------------------------

namespace fieldloading {

QString CapitalizeFieldValue(const QString &AText, bool AInUse)
{
  return TZ9GlobalNames::DoCapitalize(AInUse, AText, false);
}

void SetComboFieldValue(TAbstractContainer *AContainer, const QString &AValue, bool AInUse, const QString &AOriginal)
{
  auto *combo = dynamic_cast<TComboBoxContainer *>(AContainer);
  if (!combo || !combo->Control)
    return;
  const bool artist = dynamic_cast<TArtistComboBoxContainer *>(AContainer) != nullptr;
  // Done before the lock check, so a locked field still receives its new value and original and
  // only its visible text is left alone.
  combo->Control->SetDefault(AValue, AOriginal, false);
  if (combo->Control->Locked())
    return;
  // Text with line breaks of the open FLAC file stays as it is in the plain combo field.
  const bool keep = !artist && AValue.contains(QStringLiteral("\r\n")) &&
                    TQWJClassHelperBase::IsFLACFile(TTavrinSession::GetInstance()->TagEditorActiveFile());
  combo->Control->SetEditText(keep ? AValue : CapitalizeFieldValue(AValue, AInUse));
}

TQWJAudioFileFileTypes GetDatabaseItemFileType(TAdoConnection &AConnection, int ADetailID)
{
  // Only the low seven bits choose the kind, so a stored 130 is treated as 2. A null or missing
  // value arrives here as 0.
  switch (FieldLoadingScalar(AConnection, "ItemType", ADetailID) & 0x7F) {
  case ditMPEG:
    return aftMPEG;
  case ditFLAC:
    return aftFLAC;
  case ditM4A:
    return aftM4A;
  case ditCDAudio:
    return aftCDA;
  case ditMPEGPlus:
    return aftMPEGPlus;
  case ditOggVorbis:
    return aftOGG;
  case ditWMAASF:
    return aftWMA;
  case ditMonkeyAudio:
    return aftMonkey;
  case ditCustomMedia:
    return aftCustomMedia;
  case ditWAVE:
    return aftWAVE;
  case ditWAVEPack:
    return aftWavePack;
  default:
    return aftUnknown;
  }
}

int GetDatabaseSongLength(TAdoConnection &AConnection, int ADetailID)
{
  return int(FieldLoadingScalar(AConnection, "songlength", ADetailID));
}

// Stays 64 bits wide, unlike its neighbours, because a file can be larger than the 2147483647
// bytes an int can hold.
qint64 GetDatabaseFileSize(TAdoConnection &AConnection, int ADetailID)
{
  return FieldLoadingScalar(AConnection, "filesize", ADetailID);
}

int GetDatabaseBitrate(TAdoConnection &AConnection, int ADetailID)
{
  return int(FieldLoadingScalar(AConnection, "bitrate", ADetailID));
}

} // namespace fieldloading

} // namespace tavrin
