/*
 * Checks that the table of native keys, the getters that read tags and the function that lists the
 * values to write agree with each other for five kinds of tag. The first test compares keys alone.
 * The second turns the table into distinct values, lets a script write them with mutagen, and
 * expects the same values after loading the files through the facade. The third asks for the
 * values of a file without tag fields under different options. The session settings are shared
 * state, so the tests set those they depend on and put them back at the end.
 */
#include "common/TestSupport.h"

#include "SessionFlags.h"
#include "tags/NativeTagKeys.h"
#include "tags/QWJAudioFile.h"
#include "tags/ape/QWJAudioFileAPEv2PropertyGetter.h"
#include "tags/asf/QWJAudioFileWMAPropertyGetter.h"
#include "tags/mp4/QWJAudioFileM4APropertyGetter.h"
#include "tags/riff/QWJWavPropertyGetter.h"
#include "tags/vorbis/QWJAudioFileVorbisCommentPropertyGetter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using K = TNativeTagKind;

// Ties a tag kind to its column in the key table and to the file that carries it. A new kind needs
// an entry here, a getter in GetterOf and a case in the switch of the second test.
struct KindInfo
{
  K Kind;
  // Besides naming the kind in failure messages, this is its key in fields.json, so the script has
  // to look for the same spelling.
  const char *Name;
  const char *File; // written by make_native_master.py
};
const KindInfo kKinds[] = {{K::Vorbis, "Vorbis", "master.flac"},
                           {K::APEv2, "APEv2", "master.mp3"},
                           {K::WMA, "WMA", "master.wma"},
                           {K::MP4, "MP4", "master.m4a"},
                           {K::RiffInfo, "RiffInfo", "master.wav"}};

// The getters are created with a null argument since the test asks them only which keys they know,
// not for values. The null result at the end is reached only by a kind that has no case.
std::unique_ptr<TKeyedPropertyGetter> GetterOf(K AKind)
{
  switch (AKind) {
  case K::Vorbis: return std::make_unique<TQWJAudioFileVorbisCommentPropertyGetter>(nullptr);
  case K::APEv2: return std::make_unique<TQWJAudioFileAPEv2PropertyGetter>(nullptr);
  case K::WMA: return std::make_unique<TQWJAudioFileWMAPropertyGetter>(nullptr);
  case K::MP4: return std::make_unique<TQWJAudioFileM4APropertyGetter>(nullptr);
  case K::RiffInfo: return std::make_unique<TQWJWavPropertyGetter>(nullptr);
  }
  return nullptr;
}

// The value a row's field gets in the master files: distinct per row, in the form the kind stores it.
QJsonArray MasterValue(const TNativeKeyRow &ARow, int AIndex, K AKind)
{
  // Each result is an array of key, type and value, which both the script and the comparison read.
  // The row must have a key for this kind; the caller checks that first. With index 13 a track is
  // [13, 23] in MP4 and "13/23" elsewhere.
  const bool mp4 = AKind == K::MP4;
  switch (ARow.Form) {
  case TNativeForm::Track:
    if (mp4)
      return {QString::fromLatin1(ARow.Key(AKind)), "pair", QJsonArray{AIndex, AIndex + 10}};
    return {QString::fromLatin1(ARow.Key(AKind)), "text", QStringLiteral("%1/%2").arg(AIndex).arg(AIndex + 10)};
  case TNativeForm::Date:
    // The index becomes the last two digits of the year, so 13 gives "1913-05-06". It has to stay
    // between 10 and 99 for the year to keep four digits.
    return {QString::fromLatin1(ARow.Key(AKind)), "text", QStringLiteral("19%1-05-06").arg(AIndex)};
  case TNativeForm::Featured:
    // Two parts joined by a bar: the joining word and the guest's name.
    return {QString::fromLatin1(ARow.Key(AKind)), "text", QStringLiteral("with|Guest %1").arg(AIndex)};
  case TNativeForm::Number:
  case TNativeForm::Ordinal: {
    // A rating step, an obscure step, the soundtrack release type, a quality.
    const int number = ARow.Property == TTagProperty::Rating    ? 153
                       : ARow.Property == TTagProperty::Obscure ? 76
                       : ARow.Property == TTagProperty::ReleaseType ? int(rtSoundtrack)
                                                                    : int(tqGood);
    // MP4 gets a real integer, the other kinds the same number as decimal text. These numbers do
    // not depend on the index, because the fields accept particular steps or enumeration values.
    if (mp4)
      return {QString::fromLatin1(ARow.Key(AKind)), "int", number};
    return {QString::fromLatin1(ARow.Key(AKind)), "text", QString::number(number)};
  }
  case TNativeForm::Text:
    // The table lists BPM as text, but MP4 stores it as an integer, so the form alone does not
    // decide the type here.
    if (ARow.Property == TTagProperty::BPM)
      return {QString::fromLatin1(ARow.Key(AKind)), mp4 ? "int" : "text", mp4 ? QJsonValue(120) : QJsonValue("120")};
    // The accented letter makes an encoding mix-up visible, which plain ASCII text would hide.
    return {QString::fromLatin1(ARow.Key(AKind)), "text", QStringLiteral("Value %1 \u00e9").arg(AIndex)};
  }
  // An empty array for a form that has no case above.
  return {};
}

} // namespace

// Every key a writer sets must be one its own getter reads back, or a saved field would vanish on reload.
TEST(NativeTagKeys, EveryGetterReadsEveryKeyOfItsColumn)
{
  for (const KindInfo &kind : kKinds) {
    const std::unique_ptr<TKeyedPropertyGetter> getter = GetterOf(kind.Kind);
    for (const TNativeKeyRow &row : NativeKeyTable()) {
      // Null where the kind has no key for this row; such a row is skipped.
      const char *key = row.Key(kind.Kind);
      if (!key)
        continue;
      SCOPED_TRACE(std::string(kind.Name) + " " + row.Field);
      const QList<QByteArray> keys = getter->Keys(row.Property);
      // Case is ignored, so a getter that spells the key with other capitals still counts as
      // reading it.
      const bool found = std::any_of(keys.begin(), keys.end(),
                                     [&](const QByteArray &k) { return k.compare(key, Qt::CaseInsensitive) == 0; });
      EXPECT_TRUE(found) << key;
    }
  }
}

// Files tagged by mutagen with every key of a column read back through the facade into the same values.
TEST(NativeTagKeys, MutagenMastersReadBackIntoTheSameValues)
{
  if (!HaveProgram(QStringLiteral("sox")) || !HaveProgram(QStringLiteral("ffmpeg")) ||
      !HaveProgram(QStringLiteral("flac")))
    GTEST_SKIP() << "sox, flac or ffmpeg missing";
  // Without this setting the tagging time is left out of the values, as the next test shows, and
  // its row would not be found below.
  SetSaveTDTG(true);
  QJsonObject fieldsByKind;
  for (const KindInfo &kind : kKinds) {
    QJsonArray fields;
    int index = 10;
    for (const TNativeKeyRow &row : NativeKeyTable()) {
      // Counted before the key is checked, so a row has the same index in every kind even when
      // some kinds leave it out. The first row gets 11.
      ++index;
      if (row.Key(kind.Kind))
        fields.append(MasterValue(row, index, kind.Kind));
    }
    fieldsByKind[QLatin1String(kind.Name)] = fields;
  }
  const QString dir = MakeTempDir(QStringLiteral("native"));
  // The same object is the script's input and later the expected result, so the two cannot drift
  // apart.
  WriteAll(dir + QStringLiteral("/fields.json"), QJsonDocument(fieldsByKind).toJson());
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR "/make_native_master.py"),
                                        dir + QStringLiteral("/fields.json"), dir},
                       nullptr, &err),
            0)
      << err.constData();

  for (const KindInfo &kind : kKinds) {
    SCOPED_TRACE(kind.Name);
    TQWJAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(dir + QLatin1Char('/') + QLatin1String(kind.File)));
    // The original fields are kept so that rows such as the subtracks, which are otherwise dropped
    // for some kinds, appear in the list too.
    const QList<TNativeTagValue> values = NativeTagValues(file, kind.Kind, {.KeepOriginalFields = true});
    // Returns a pointer into the list above, which therefore must not change while the results are
    // in use. Keys are compared exactly here, including case, because this is the spelling that
    // gets written.
    auto find = [&](const QByteArray &key) -> const TNativeTagValue * {
      for (const TNativeTagValue &value : values)
        if (value.Key == key)
          return &value;
      return nullptr;
    };
    for (const QJsonValue &item : fieldsByKind[QLatin1String(kind.Name)].toArray()) {
      const QJsonArray field = item.toArray();
      const QByteArray key = field[0].toString().toLatin1();
      const QString type = field[1].toString();
      SCOPED_TRACE(key.toStdString());
      const TNativeTagValue *value = find(key);
      ASSERT_NE(value, nullptr);
      // Vorbis comments take the PUID of the master itself; a FLAC file loaded as it stands has no master.
      if (kind.Kind == K::Vorbis && key == "musicip_puid") {
        EXPECT_EQ(value->Text, QString());
        continue;
      }
      // The type name chosen by MasterValue decides which members of the value count: the two
      // halves of a track pair, the integer, or the text.
      if (type == QLatin1String("pair")) {
        EXPECT_EQ(value->Type, TNativeValueType::TrackItem);
        EXPECT_EQ(value->Current, field[2].toArray()[0].toInt());
        EXPECT_EQ(value->Total, field[2].toArray()[1].toInt());
      } else if (type == QLatin1String("int")) {
        EXPECT_EQ(value->Type, TNativeValueType::Integer);
        EXPECT_EQ(value->Integer, field[2].toInt());
      } else {
        EXPECT_EQ(value->Type, TNativeValueType::Text);
        EXPECT_EQ(value->Text, field[2].toString());
      }
    }
    // The rules beside the table.
    switch (kind.Kind) {
    case K::Vorbis:
      // The album artist is written under two spellings with the same text. The two sort order
      // keys checked after it have to be present but empty.
      ASSERT_NE(find("ALBUMARTIST"), nullptr);
      EXPECT_EQ(find("ALBUMARTIST")->Text, find("ALBUM ARTIST")->Text);
      EXPECT_TRUE(find("ARTISTSORTORDER") && find("ARTISTSORTORDER")->Text.isEmpty());
      EXPECT_TRUE(find("ALBUMARTISTSORTORDER") && find("ALBUMARTISTSORTORDER")->Text.isEmpty());
      break;
    case K::RiffInfo:
      ASSERT_NE(find("ITRK"), nullptr);
      // This key holds just the current track, taken from the part before the slash: "13/23" gives
      // "13". The conversion to a number and back drops leading zeros.
      EXPECT_EQ(find("ITRK")->Text, QString::number(find("TRKN")->Text.section(QLatin1Char('/'), 0, 0).toInt()));
      break;
    case K::MP4:
      ASSERT_NE(find("cpil"), nullptr); // a soundtrack counts as a compilation
      EXPECT_EQ(find("cpil")->Type, TNativeValueType::Boolean);
      EXPECT_EQ(find("cpil")->Integer, 1);
      break;
    case K::WMA:
      // The release year repeats the text of WM/Year, but is marked to be written only when
      // present.
      ASSERT_NE(find("Z9/ReleaseYear"), nullptr);
      EXPECT_TRUE(find("Z9/ReleaseYear")->OnlyWhenPresent);
      EXPECT_EQ(find("Z9/ReleaseYear")->Text, find("WM/Year")->Text);
      break;
    case K::APEv2: break;
    }
  }
  // Back to off, so that later tests in the same process do not get a tagging time.
  SetSaveTDTG(false);
}

// Empty values: a rating of 0 is empty text in Vorbis comments, "0" elsewhere and the integer 0 in MP4; no
// "cpil" without a compilation-like release type; the session's conditions leave fields out.
TEST(NativeTagKeys, EmptyValuesAndConditions)
{
  if (!HaveProgram(QStringLiteral("sox")) || !HaveProgram(QStringLiteral("flac")))
    GTEST_SKIP() << "sox or flac missing";
  const QString dir = MakeTempDir(QStringLiteral("native-empty"));
  // A tenth of a second of tone is enough: the file only has to load and carry no tag fields.
  ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                               dir + QStringLiteral("/e.wav"), QStringLiteral("synth"),
                                               QStringLiteral("0.1"), QStringLiteral("sine"), QStringLiteral("300")}),
            0);
  ASSERT_EQ(RunProgram(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                                dir + QStringLiteral("/e.flac"), dir + QStringLiteral("/e.wav")}),
            0);
  // One FLAC file serves for all kinds below, because the kind is an argument of NativeTagValues
  // and need not match the format of the file.
  TQWJAudioFile file;
  ASSERT_TRUE(file.LoadFromFile(dir + QStringLiteral("/e.flac")));
  SetSaveTDTG(false);
  SetForceSubtrackConversion(false);
  // Returns a copy, since the list exists only during the loop. The values are worked out anew on
  // each call, so a setting changed between two calls takes effect.
  auto valueOf = [&](K kind, const QByteArray &key, const TNativeFillOptions &options = {}) {
    for (const TNativeTagValue &value : NativeTagValues(file, kind, options))
      if (value.Key == key)
        return std::optional<TNativeTagValue>(value);
    return std::optional<TNativeTagValue>();
  };
  struct Row
  {
    const char *Name;
    K Kind;
    QByteArray Key;
    std::optional<QString> Text; // nullopt: the key is not set at all
  };
  // The table separates two results that look alike: an empty string means that the key is listed
  // with empty text, nullopt that it is not listed. A rating of 0 is of the first sort in Vorbis
  // comments, a missing current track in RIFF of the second.
  const Row rows[] = {
      {"vorbis rating 0", K::Vorbis, "Z9_RATING", QString()},
      {"ape rating 0", K::APEv2, "Z9_Rating", QStringLiteral("0")},
      {"wma rating 0", K::WMA, "Z9/Rating", QStringLiteral("0")},
      {"riff rating 0", K::RiffInfo, "IRTD", QStringLiteral("0")},
      {"vorbis release type 0", K::Vorbis, "Z9_RELEASE_TYPE", QString()},
      {"ape release type 0", K::APEv2, "Z9_ReleaseType", QStringLiteral("0")},
      {"riff no current track", K::RiffInfo, "ITRK", std::nullopt},
      {"no tagging time without the setting", K::Vorbis, "Z9_TAGGING_TIME", std::nullopt},
      {"wma subtracks always", K::WMA, "Z9/Subtracks", QString()},
      {"vorbis subtracks dropped", K::Vorbis, "Z9_SUBTRACKS", std::nullopt},
      {"mp4 subtracks dropped", K::MP4, "sutr", std::nullopt},
      {"mp4 no cpil", K::MP4, "cpil", std::nullopt},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const std::optional<TNativeTagValue> value = valueOf(row.Kind, row.Key);
    // Has to stop the row on a mismatch, because the text below is read from both optionals.
    ASSERT_EQ(value.has_value(), row.Text.has_value());
    if (value) {
      EXPECT_EQ(value->Text, *row.Text);
    }
  }
  // Kept out of the table because the rows compare text only, while here the type and the integer
  // matter.
  const std::optional<TNativeTagValue> rating = valueOf(K::MP4, "rati");
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Type, TNativeValueType::Integer);
  EXPECT_EQ(rating->Integer, 0);
  // Two ways bring the subtracks back: keeping the original fields, shown for Vorbis, and forcing
  // the conversion, shown for APEv2. RIFF does not list them even when forced.
  EXPECT_TRUE(valueOf(K::Vorbis, "Z9_SUBTRACKS", {.KeepOriginalFields = true}));
  SetForceSubtrackConversion(true);
  EXPECT_TRUE(valueOf(K::APEv2, "Z9_Subtracks"));
  EXPECT_FALSE(valueOf(K::RiffInfo, "SBTR"));
  SetForceSubtrackConversion(false);
  SetDeletingBPM(true);
  // Deleting the BPM keeps the key in the list with empty text. Leaving the key out would make
  // this access fail.
  EXPECT_EQ(valueOf(K::Vorbis, "BPM")->Text, QString());
  SetDeletingBPM(false);
}
