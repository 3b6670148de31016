// The facade's setters into the master tag and its frame operations, checked through the facade and through
// mutagen reading the saved master cache (frames as stored).
#include "SessionFlags.h"
#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Path of the Python script that stands on the other side of the tests. Run as "make" it writes a
// tag file from a JSON list of frames, and run as "dump" it prints the frames of a file as JSON.
// What the setters stored is thus judged by mutagen and not only by the getters of the same class.
const QString kFrames = tavrin::test::SourcePath(TAVRIN_TAGS_SOURCE_DIR "/id3_frames.py");

// Tests start from an empty TQWJAudioFile or from one filled by LoadMade, call setters on it, and
// then look either at the tag in memory through ID3v2Tag and ID3v2Iterator or at the file through
// Saved. To read a saved tag back through the facade, call Saved first and load SavedPath with the
// same name.
class MasterSetters : public ::testing::Test
{
protected:
  // Runs once before the tests of the suite, so the interpreter is started only once for this
  // check. It has to be the same interpreter that runs kFrames later, as a module found by another
  // one would prove nothing.
  static void SetUpTestSuite()
  {
    FHaveMutagen = RunProgram(SystemPython(), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) == 0;
  }
  void SetUp() override
  {
    // A skip in SetUp returns from it at once and the test body is not run, so FDir may stay empty
    // here.
    if (!FHaveMutagen)
      GTEST_SKIP() << "mutagen missing";
    FDir = MakeTempDir(QStringLiteral("setters"));
  }
  // Padding is switched by a free function and not on a TQWJAudioFile, so it outlasts the object
  // it was used with. TearDown also runs after a failed assertion, which keeps a later test from
  // starting with padding on.
  void TearDown() override { SetPadTrackNumbersWithZeros(false); }

  // A master cache holding the frames of ASpec (mutagen frame classes and their fields), loaded into AFile.
  void LoadMade(TQWJAudioFile &AFile, const char *AName, const char *ASpec)
  {
    // The spec is a JSON list of pairs, a frame class name and an object with its fields, for
    // example [["PCNT", {"count": 40}]].
    const QString path = FDir + QLatin1Char('/') + QLatin1String(AName) + QStringLiteral(".ID32");
    QByteArray err;
    // ASSERT macros need a function that returns void, which is why the tag is handed over through
    // AFile. A failure here leaves LoadMade only, and the calling test goes on.
    ASSERT_EQ(RunProgram(SystemPython(), {kFrames, QStringLiteral("make"), path, QString::fromUtf8(ASpec)}, nullptr, &err), 0)
        << err.toStdString();
    ASSERT_TRUE(AFile.LoadFromFile(path));
  }
  // The master saved as a cache file and read by mutagen: hash key -> fields.
  QJsonObject Saved(TQWJAudioFile &AFile, const QString &AName = QStringLiteral("out"))
  {
    // Must stay the same path as the one SavedPath builds. A second save under the same name goes
    // to the same file, so results needed from the first one have to be taken before it.
    const QString path = FDir + QLatin1Char('/') + AName + QStringLiteral(".ID32");
    AFile.SaveID3v2CacheAsFile(path);
    QByteArray out, err;
    // EXPECT is used because this function returns a value. The check matters to callers: a dump
    // that prints nothing parses to an empty object, and every EXPECT_FALSE on contains would then
    // pass without having seen a frame.
    EXPECT_EQ(RunProgram(SystemPython(), {kFrames, QStringLiteral("dump"), path}, &out, &err), 0) << err.toStdString();
    return QJsonDocument::fromJson(out).object();
  }
  // Names the file only; it exists once Saved has been called with the same name.
  QString SavedPath(const QString &AName = QStringLiteral("out")) const
  {
    return FDir + QLatin1Char('/') + AName + QStringLiteral(".ID32");
  }
  // The dump gives the text of a frame as a list, even for a single value, so one string is
  // compared as a list of one.
  static QJsonArray Texts(const QString &AText) { return QJsonArray{AText}; }

  static inline bool FHaveMutagen = false;
  QString FDir;
};

// Every plain field lands in its frame, reads back through the facade from the saved cache, and other readers
// see the same frame.
TEST_F(MasterSetters, EveryFieldWritesItsFrame)
{
  using TSet = void (TQWJAudioFile::*)(const QString &);
  using TGet = QString (TQWJAudioFile::*)() const;
  // A null Value means the text is made from Name by valueOf below. Key is where the dump must
  // show the field.
  struct Row { const char *Name; TSet Set; TGet Get; const char *Key; const char *Value; };
  // Keys as mutagen names them: text frames by id, user text "TXXX:description", comments "COMM:description:ENG";
  // URL frames carry their URL in the key and are found by id.
  const Row rows[] = {
      {"Title", &TQWJAudioFile::SetTitle, &TQWJAudioFile::Title, "TIT2", nullptr},
      {"SubTitle", &TQWJAudioFile::SetSubTitle, &TQWJAudioFile::SubTitle, "TIT3", nullptr},
      {"Artist", &TQWJAudioFile::SetArtist, &TQWJAudioFile::Artist, "TPE1", nullptr},
      {"BandOrchestra", &TQWJAudioFile::SetBandOrchestra, &TQWJAudioFile::BandOrchestra, "TPE2", nullptr},
      {"Conductor", &TQWJAudioFile::SetConductor, &TQWJAudioFile::Conductor, "TPE3", nullptr},
      {"Remix", &TQWJAudioFile::SetRemix, &TQWJAudioFile::Remix, "TPE4", nullptr},
      {"Album", &TQWJAudioFile::SetAlbum, &TQWJAudioFile::Album, "TALB", nullptr},
      {"AlbumSubtitle", &TQWJAudioFile::SetAlbumSubtitle, &TQWJAudioFile::AlbumSubtitle, "TSST", nullptr},
      {"Genre", &TQWJAudioFile::SetGenre, &TQWJAudioFile::Genre, "TCON", "Trip-Hop"},
      {"ISRC", &TQWJAudioFile::SetISRC, &TQWJAudioFile::ISRC, "TSRC", "USRC17607839"},
      {"InitialKey", &TQWJAudioFile::SetInitialKey, &TQWJAudioFile::InitialKey, "TKEY", "F#m"},
      {"AlbumSortOrder", &TQWJAudioFile::SetAlbumSortOrder, &TQWJAudioFile::AlbumSortOrder, "TSOA", nullptr},
      {"ArtistSortOrder", &TQWJAudioFile::SetArtistSortOrder, &TQWJAudioFile::ArtistSortOrder, "TSOP", nullptr},
      {"TitleSortOrder", &TQWJAudioFile::SetTitleSortOrder, &TQWJAudioFile::TitleSortOrder, "TSOT", nullptr},
      {"iTunesTSO2", &TQWJAudioFile::SetiTunesTSO2, &TQWJAudioFile::iTunesTSO2, "TSO2", nullptr},
      {"BPM", &TQWJAudioFile::SetBPM, &TQWJAudioFile::BPM, "TBPM", "128"},
      {"Composer", &TQWJAudioFile::SetComposer, &TQWJAudioFile::Composer, "TCOM", nullptr},
      {"Copyright", &TQWJAudioFile::SetCopyright, &TQWJAudioFile::Copyright, "TCOP", nullptr},
      {"EncodedBy", &TQWJAudioFile::SetEncodedBy, &TQWJAudioFile::EncodedBy, "TENC", nullptr},
      {"Lyricist", &TQWJAudioFile::SetLyricist, &TQWJAudioFile::Lyricist, "TEXT", nullptr},
      {"Mood", &TQWJAudioFile::SetMood, &TQWJAudioFile::Mood, "TMOO", nullptr},
      {"OriginalFilename", &TQWJAudioFile::SetOriginalFilename, &TQWJAudioFile::OriginalFilename, "TOFN", nullptr},
      {"Publisher", &TQWJAudioFile::SetPublisher, &TQWJAudioFile::Publisher, "TPUB", nullptr},
      {"Studio", &TQWJAudioFile::SetStudio, &TQWJAudioFile::Studio, "TSTU", nullptr},
      {"OriginalTitle", &TQWJAudioFile::SetOriginalTitle, &TQWJAudioFile::OriginalTitle, "TOAL", nullptr},
      {"OriginalArtist", &TQWJAudioFile::SetOriginalArtist, &TQWJAudioFile::OriginalArtist, "TOPE", nullptr},
      {"Language", &TQWJAudioFile::SetLanguage, &TQWJAudioFile::Language, "TLAN", "eng"},
      {"OriginalLyricist", &TQWJAudioFile::SetOriginalLyricist, &TQWJAudioFile::OriginalLyricist, "TOLY", nullptr},
      {"Media", &TQWJAudioFile::SetMedia, &TQWJAudioFile::Media, "TMED", "Vinyl"},
      {"SoftwareSettings", &TQWJAudioFile::SetSoftwareSettings, &TQWJAudioFile::SoftwareSettings, "TSSE", nullptr},
      {"ContentGroupDescription", &TQWJAudioFile::SetContentGroupDescription,
       &TQWJAudioFile::ContentGroupDescription, "TIT1", nullptr},
      {"Owner", &TQWJAudioFile::SetOwner, &TQWJAudioFile::Owner, "TOWN", nullptr},
      {"ProducedNotice", &TQWJAudioFile::SetProducedNotice, &TQWJAudioFile::ProducedNotice, "TPRO", nullptr},
      {"ArtistURL", &TQWJAudioFile::SetArtistURL, &TQWJAudioFile::ArtistURL, "WOAR", "http://a.example/artist"},
      {"AudioFileURL", &TQWJAudioFile::SetAudioFileURL, &TQWJAudioFile::AudioFileURL, "WOAF", "http://a.example/f"},
      {"CommercialURL", &TQWJAudioFile::SetCommercialURL, &TQWJAudioFile::CommercialURL, "WCOM", "http://a.example/c"},
      {"PublisherURL", &TQWJAudioFile::SetPublisherURL, &TQWJAudioFile::PublisherURL, "WPUB", "http://a.example/p"},
      {"RadioStationURL", &TQWJAudioFile::SetRadioStationURL, &TQWJAudioFile::RadioStationURL, "WORS",
       "http://a.example/r"},
      {"Comment", &TQWJAudioFile::SetComment, &TQWJAudioFile::Comment, "TXXX:#Tavrin Comment", nullptr},
      {"MultipleArtists", &TQWJAudioFile::SetMultipleArtists, &TQWJAudioFile::MultipleArtists,
       "TXXX:#Tavrin Multiple Artists", nullptr},
      {"AlbumArtist", &TQWJAudioFile::SetAlbumArtist, &TQWJAudioFile::AlbumArtist, "TXXX:#Tavrin2 AlbumArtist", nullptr},
      {"AlbumArtistSortOrder", &TQWJAudioFile::SetAlbumArtistSortOrder, &TQWJAudioFile::AlbumArtistSortOrder,
       "TXXX:#Tavrin Album Artist Sort Order", nullptr},
      {"PartOfSeries", &TQWJAudioFile::SetPartOfSeries, &TQWJAudioFile::PartOfSeries, "TXXX:#Tavrin2 PartOfSeries",
       nullptr},
      {"AlbumID", &TQWJAudioFile::SetAlbumID, &TQWJAudioFile::GetAlbumID, "TXXX:#Tavrin AlbumID", nullptr},
      {"Biography", &TQWJAudioFile::SetBiography, &TQWJAudioFile::Biography, "COMM:MusicMatch_Bio:ENG", nullptr},
      {"Preference", &TQWJAudioFile::SetPreference, &TQWJAudioFile::Preference, "COMM:MusicMatch_Preference:ENG",
       nullptr},
      {"Situation", &TQWJAudioFile::SetSituation, &TQWJAudioFile::Situation, "COMM:MusicMatch_Situation:ENG", nullptr},
      {"Tempo", &TQWJAudioFile::SetTempo, &TQWJAudioFile::Tempo, "COMM:MusicMatch_Tempo:ENG", nullptr},
      {"CatalogNumber", &TQWJAudioFile::SetCatalogNumber, &TQWJAudioFile::CatalogNumber, "COMM:Catalog Number:ENG",
       nullptr},
  };
  // One tag takes all the fields before anything is checked, so two setters that wrote into the
  // same frame would show up as a wrong value in one of their rows.
  TQWJAudioFile master;
  // Title, for example, becomes "Title éü 日". The first two accented letters fit Latin-1 and the
  // last character does not, so the text survives only in a Unicode encoding. The URL rows bring
  // plain values of their own, since URL frames keep only Latin-1.
  auto valueOf = [](const Row &ARow) {
    return ARow.Value ? QString::fromUtf8(ARow.Value) : QLatin1String(ARow.Name) + QStringLiteral(" \u00e9\u00fc \u65e5");
  };
  for (const Row &row : rows)
    (master.*row.Set)(valueOf(row));
  const QJsonObject frames = Saved(master);

  // A new object is loaded from the file, so the getters cannot answer from what the setters left
  // in memory.
  TQWJAudioFile read;
  ASSERT_TRUE(read.LoadFromFile(SavedPath()));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString value = valueOf(row);
    EXPECT_EQ((read.*row.Get)(), value);
    if (QByteArray(row.Key) == "TSTU")
      continue; // no standard frame: mutagen keeps it among the frames it does not know
    if (row.Key[0] == 'W') {
      // Frames that may stand more than once carry their URL in mutagen's key.
      const QString key = QLatin1String(row.Key);
      const QJsonValue frame = frames.contains(key) ? frames.value(key) : frames.value(key + QLatin1Char(':') + value);
      EXPECT_EQ(frame.toObject().value("url").toString(), value);
    } else {
      // Checked before the text so that a missing frame is told apart from a wrong one. The
      // message prints the whole dump, which shows where the value went instead.
      ASSERT_TRUE(frames.contains(QLatin1String(row.Key))) << QJsonDocument(frames).toJson().toStdString();
      EXPECT_EQ(frames.value(QLatin1String(row.Key)).toObject().value("text").toArray(), Texts(value));
    }
  }
}

// The current number and the total share one frame as "current/total", so each setter has to
// rewrite its own part and carry the other over. A value of -1 means the part is absent: a total
// set alone gives "-1/12", and setting the total to -1 turns "3/12" back into "3".
TEST_F(MasterSetters, TrackAndDiscParts)
{
  using TSet = void (TQWJAudioFile::*)(qint32);
  // A null Before means the tag starts without the frame. Pad applies only to the call under test.
  struct Row { const char *Name; const char *Frame; const char *Before; bool Pad; TSet Set; qint32 Value; const char *After; };
  // With padding on, a total of 12 set onto "3" gives "03/12", so the current number already
  // stored is rewritten too. A total of 5 without a frame gives "-1/05": the number gets two
  // digits, the absent mark does not. A current number of 5 with no total stays "5" even with
  // padding on.
  const Row rows[] = {
      {"total onto a current", "TRCK", "3", false, &TQWJAudioFile::SetTotalTrack, 12, "3/12"},
      {"total without a frame", "TRCK", nullptr, false, &TQWJAudioFile::SetTotalTrack, 12, "-1/12"},
      {"total padded", "TRCK", "3", true, &TQWJAudioFile::SetTotalTrack, 12, "03/12"},
      {"one-digit total padded without a frame", "TRCK", nullptr, true, &TQWJAudioFile::SetTotalTrack, 5, "-1/05"},
      {"current without a frame, padding on", "TRCK", nullptr, true, &TQWJAudioFile::SetCurrentTrack, 5, "5"},
      {"current without a frame", "TRCK", nullptr, false, &TQWJAudioFile::SetCurrentTrack, 5, "5"},
      {"current keeps the total", "TRCK", "3/12", false, &TQWJAudioFile::SetCurrentTrack, 7, "7/12"},
      {"no current without a frame is no text", "TRCK", nullptr, false, &TQWJAudioFile::SetCurrentTrack, -1, ""},
      {"no total drops the total", "TRCK", "3/12", false, &TQWJAudioFile::SetTotalTrack, -1, "3"},
      {"disc total", "TPOS", "1", false, &TQWJAudioFile::SetTotalCD, 2, "1/2"},
      {"disc current keeps the total", "TPOS", "1/3", false, &TQWJAudioFile::SetCurrentCD, 2, "2/3"},
      {"disc total without a frame", "TPOS", nullptr, false, &TQWJAudioFile::SetTotalCD, 3, "-1/3"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TQWJAudioFile master;
    if (row.Before) {
      // The switch keeps its value from one row to the next. If it were on here, a start of "3/12"
      // would be stored as "03/12".
      SetPadTrackNumbersWithZeros(false);
      // The starting content is stored as it stands.
      const QStringList parts = QString::fromLatin1(row.Before).split(QLatin1Char('/'));
      // The frame decides which pair of setters builds the start: "1/3" in TPOS goes through
      // SetCurrentCD(1) and then SetTotalCD(3). A text without a slash gives one part, and the
      // total is not touched.
      const bool track = QByteArray(row.Frame) == "TRCK";
      (master.*(track ? &TQWJAudioFile::SetCurrentTrack : &TQWJAudioFile::SetCurrentCD))(parts[0].toInt());
      if (parts.size() > 1)
        (master.*(track ? &TQWJAudioFile::SetTotalTrack : &TQWJAudioFile::SetTotalCD))(parts[1].toInt());
      // The start is built with setters of the same kind as the one under test, so it is confirmed
      // before the row's own call.
      ASSERT_EQ(master.ID3v2Tag().GetContentByKey(row.Frame), QLatin1String(row.Before));
    }
    // Set just before the call under test, once the start has been stored unpadded.
    SetPadTrackNumbersWithZeros(row.Pad);
    (master.*row.Set)(row.Value);
    EXPECT_EQ(master.ID3v2Tag().GetContentByKey(row.Frame), QLatin1String(row.After));
  }
}

// A date is written only as far as its parts make a usable text: year alone, full date, or date
// with time. In {2003, 4, -1} the month is dropped with the missing day and "2003" is left, while
// without a year nothing is written at all. Parts are padded to two digits, so 23, 5, 9 becomes
// "T23:05:09".
TEST_F(MasterSetters, DatesAsText)
{
  using TSet = void (TQWJAudioFile::*)(const TQWJAudioFileDateRecord &);
  struct Row { const char *Name; TSet Set; const char *Frame; TQWJAudioFileDateRecord Date; const char *Text; };
  const Row rows[] = {
      {"year and month without a day", &TQWJAudioFile::SetReleaseDate, "TDRL", {2003, 4, -1}, "2003"},
      {"a day without hours", &TQWJAudioFile::SetReleaseDate, "TDRL", {2003, 4, 5, -1}, "2003-04-05"},
      {"no year", &TQWJAudioFile::SetReleaseDate, "TDRL", {-1, 4, 5}, ""},
      {"recording date with time", &TQWJAudioFile::SetRecordingDate, "TDRC", {1999, 12, 31, 23, 5, 9},
       "1999-12-31T23:05:09"},
      {"original recording", &TQWJAudioFile::SetOriginalRecordingDate, "TDOR", {1970, -1, -1}, "1970"},
      {"tagging time", &TQWJAudioFile::SetTaggingTime, "TDTG", {2020, 2, 29, 1, 2, 3}, "2020-02-29T01:02:03"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TQWJAudioFile master;
    // Both dates start filled, so the row without a year proves that the setter empties an
    // existing text. On a tag without the frame it would pass even if the setter did nothing.
    master.SetReleaseDate({1900, 1, 1});
    master.SetRecordingDate({1900, 1, 1});
    (master.*row.Set)(row.Date);
    EXPECT_EQ(master.ID3v2Tag().GetContentByKey(row.Frame), QLatin1String(row.Text));
  }
}

// The rating goes into another player's popularimeter without taking its e-mail; our own rating text goes; the
// rating words of another program go with a rating of 0, other words stay.
TEST_F(MasterSetters, RatingKeepsOtherPlayersFrame)
{
  // A Stored of 0 means the popularimeter is not examined, and a null PreferenceAfter means the
  // preference comment must have no text left.
  struct Row { const char *Name; const char *Preference; qint32 Rating; const char *Email; int Stored; const char *PreferenceAfter; };
  const Row rows[] = {
      {"rating into another player's frame", "great", 196, "player@example.org", 196, "great"},
      {"zero empties rating words", "Very Good", 0, "player@example.org", 0, nullptr},
      {"zero keeps other words", "great", 0, "player@example.org", 0, "great"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    TQWJAudioFile master;
    // The stored ratings, 64 and 40, differ from those the rows set, so an old value left in place
    // would be noticed. Preference is pasted into the JSON without escaping, so a row's text must
    // hold no quotes or backslashes.
    const QByteArray made = QByteArrayLiteral(R"([["TIT2", {"encoding": 3, "text": ["t"]}], ["POPM", {"email": "player@example.org", "rating": 64, "count": 9}],
        ["TXXX", {"encoding": 3, "desc": "#Tavrin Rating", "text": ["40"]}],
        ["COMM", {"encoding": 3, "lang": "ENG", "desc": "MusicMatch_Preference", "text": [")") +
                            row.Preference + R"("]}]])";
    LoadMade(master, "rating", made.constData());
    master.SetRating(row.Rating);
    const QJsonObject frames = Saved(master);
    EXPECT_FALSE(frames.contains(QStringLiteral("TXXX:#Tavrin Rating")));
    // The e-mail is part of the key, so finding the frame under the other player's address shows
    // that the address was kept.
    const QJsonObject popm = frames.value(QStringLiteral("POPM:") + QLatin1String(row.Email)).toObject();
    // For a rating of 0 nothing is asked of the frame, neither that it stays nor that it goes. For
    // 196 the play count of 9 must come through the change of rating.
    if (row.Stored) {
      EXPECT_EQ(popm.value("rating").toInt(), row.Stored);
      EXPECT_EQ(popm.value("count").toInt(), 9);
    }
    // A frame missing from the dump reads as an empty list, which is what a null PreferenceAfter
    // is compared with.
    EXPECT_EQ(frames.value(QStringLiteral("COMM:MusicMatch_Preference:ENG")).toObject().value("text").toArray(),
              row.PreferenceAfter ? Texts(QString::fromUtf8(row.PreferenceAfter)) : QJsonArray());
  }
  // Without a popularimeter the program adds its own.
  TQWJAudioFile fresh;
  fresh.SetRating(128);
  // The part of the key after the colon is the e-mail field, in which the program's own frame
  // carries its name.
  EXPECT_EQ(Saved(fresh).value(QStringLiteral("POPM:Tavrin")).toObject().value("rating").toInt(), 128);
}

// One tag goes through the whole sequence, so the order counts: the first save shows the state
// after the sets and clears, and the second one starts from there, with the counter raised and the
// comments cleared.
TEST_F(MasterSetters, FrameOperations)
{
  TQWJAudioFile master;
  // The start holds a comment with a description and one without, since ClearComments treats them
  // differently below, and one frame for each of the other operations to change or remove.
  LoadMade(master, "ops", R"([["COMM", {"encoding": 3, "lang": "ENG", "desc": "Catalog Number", "text": ["X1"]}],
      ["COMM", {"encoding": 3, "lang": "ENG", "desc": "", "text": ["a native comment"]}],
      ["TXXX", {"encoding": 3, "desc": "#Tavrin Obscure", "text": ["3"]}],
      ["PCNT", {"count": 40}], ["PRIV", {"owner": "other", "data": "xyz"}]])");

  // Lyrics set twice end in one frame holding the second text.
  master.SetLyrics(QStringLiteral("first"));
  master.SetLyrics(QStringLiteral("second\r\nverse"));
  // A comment found by its description ignoring case.
  master.AddCOMMItemToID3v2List(QStringLiteral("catalog number"), QStringLiteral("Y2"));
  // Zero removes the frame instead of storing "0"; the later call with 2 stores "2".
  master.SetObscure(0);
  master.SetCustomTagField2(QStringLiteral("two"));
  // Clearing resets the count of 40 to 0 but keeps the frame in the tag, which the loop over
  // TagList confirms.
  master.ClearPCNT();
  master.ClearPRIV();
  ASSERT_EQ(master.ID3v2Iterator()->PRIVCount(), 0);
  QJsonObject frames = Saved(master);
  // The text is replaced while the description keeps its first spelling, although the call passed
  // it in lower case. The next check makes sure that no second frame was added under the new
  // spelling.
  EXPECT_EQ(frames.value(QStringLiteral("COMM:Catalog Number:ENG")).toObject().value("text").toArray(), Texts("Y2"));
  EXPECT_FALSE(frames.contains(QStringLiteral("COMM:catalog number:ENG")));
  EXPECT_FALSE(frames.contains(QStringLiteral("TXXX:#Tavrin Obscure")));
  EXPECT_FALSE(frames.contains(QStringLiteral("PRIV:other:xyz")));
  EXPECT_EQ(frames.value(QStringLiteral("TXXX:#Tavrin Custom Field 2")).toObject().value("text").toArray(), Texts("two"));
  int lyrics = 0;
  // The key of a lyrics frame has more after its id, so the frames are found by prefix and
  // counted. The line break must come back as the same "\r\n" that was set.
  for (auto it = frames.begin(); it != frames.end(); ++it)
    if (it.key().startsWith(QLatin1String("USLT"))) {
      ++lyrics;
      EXPECT_EQ(it.value().toObject().value("text").toArray(), Texts(QStringLiteral("second\r\nverse")));
    }
  EXPECT_EQ(lyrics, 1);
  // One counter frame, holding 0 (not written while it holds nothing).
  int counters = 0;
  // Counted in memory because the dump could not tell a counter of 0 from no counter.
  for (const auto &field : master.ID3v2Tag().TagList())
    if (const auto *counter = dynamic_cast<const TQWJID3v2PCNTField *>(field.get())) {
      ++counters;
      EXPECT_EQ(counter->Counter(), 0u);
    }
  EXPECT_EQ(counters, 1);
  // A count of -1 asks for one more play, so 0 becomes 1.
  master.UpdatePCNT(-1);
  EXPECT_EQ(master.ID3v2Tag().PCNTValue(), 1u);

  // The value is set again before the comments are cleared, to show that clearing them leaves this
  // user text alone.
  master.SetObscure(2);
  // Called with true, it removes the comment without a description and keeps "Catalog Number".
  master.ClearComments(true);
  frames = Saved(master);
  EXPECT_EQ(frames.value(QStringLiteral("TXXX:#Tavrin Obscure")).toObject().value("text").toArray(), Texts("2"));
  EXPECT_TRUE(frames.contains(QStringLiteral("COMM:Catalog Number:ENG")));
  EXPECT_FALSE(frames.contains(QStringLiteral("COMM::ENG")));
  // The counter holds 1 now, so this time it is written to the file.
  EXPECT_EQ(frames.value(QStringLiteral("PCNT")).toObject().value("count").toInt(), 1);
}

// Entries a line become the frame's NUL-separated list, read back one a line.
TEST_F(MasterSetters, PeopleListsOneEntryALine)
{
  TQWJAudioFile master;
  master.SetTMCL(QStringLiteral("Guitar\r\nJohn\r\nBass\r\nPaul"));
  // This list uses bare "\n" and ends with one. The final line break must not add an empty fifth
  // entry, which would upset the pairs.
  master.SetTIPL(QStringLiteral("producer\nAnn\nmix\nBob\n"));
  const QJsonObject frames = Saved(master);
  // Entries count in twos, a role and then a name, so four lines make two pairs.
  EXPECT_EQ(frames.value("TMCL").toObject().value("people").toArray(),
            (QJsonArray{QJsonArray{"Guitar", "John"}, QJsonArray{"Bass", "Paul"}}));
  EXPECT_EQ(frames.value("TIPL").toObject().value("people").toArray(),
            (QJsonArray{QJsonArray{"producer", "Ann"}, QJsonArray{"mix", "Bob"}}));
  TQWJAudioFile read;
  ASSERT_TRUE(read.LoadFromFile(SavedPath()));
  // Both lists come back joined with "\r\n", including the one set with "\n", and without a line
  // break at the end.
  EXPECT_EQ(read.TMCL(), QStringLiteral("Guitar\r\nJohn\r\nBass\r\nPaul"));
  EXPECT_EQ(read.TIPL(), QStringLiteral("producer\r\nAnn\r\nmix\r\nBob"));
}

// URL frames in ID3v2 are stored as Latin-1. The é lies within it and stays, while 日 lies outside
// and becomes a single question mark.
TEST_F(MasterSetters, UrlsKeepOnlyLatin1)
{
  TQWJAudioFile master;
  // No file is loaded here. The setting lets the getter read the master in memory, so the
  // replacement shows right after the set, without a save and reload.
  master.SetForceSaveContentsFromID3v2(true);
  master.SetArtistURL(QStringLiteral("http://a.example/caf\u00e9/\u65e5"));
  EXPECT_EQ(master.ArtistURL(), QStringLiteral("http://a.example/caf\u00e9/?"));
}

// A picture is identified by its type and its description without regard to case. Adding one under
// an identity already present replaces it, and a file that cannot be read changes nothing in the
// tag.
TEST_F(MasterSetters, PicturesFromFiles)
{
  const QString jpeg = FDir + QStringLiteral("/cover.jpg");
  const QString png = FDir + QStringLiteral("/back.png");
  // Neither file is a picture that could be shown: each has the signature of its format followed
  // by filler. Their sizes differ, 4 + 200 = 204 bytes here and 8 + 300 = 308 for the PNG, so a
  // size tells which file a frame holds.
  WriteAll(jpeg, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'j'));
  WriteAll(png, QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(300, 'p'));
  TQWJAudioFile master;
  master.AddAPICItemToID3v2List(3, QStringLiteral("Front"), jpeg);
  master.AddAPICItemToID3v2List(4, QStringLiteral("Back"), png);
  // Same type and description (ignoring case): replaced, not added.
  master.AddAPICItemToID3v2List(3, QStringLiteral("front"), png);
  ASSERT_EQ(master.ID3v2Iterator()->APICCount(), 2);

  // A picture that cannot be read raises and leaves the frame as it was.
  struct Bad { const char *Name; QString Path; };
  // The folder exists but has no content to read as a file, so a check for existence alone would
  // not be enough to raise here.
  for (const Bad &bad : {Bad{"missing", FDir + QStringLiteral("/none.jpg")}, Bad{"a folder", FDir}}) {
    SCOPED_TRACE(bad.Name);
    // Both paths are tried: type 3 would replace the picture already there, type 5 would add a new
    // one. The count of 2 after them shows that the failed add left no empty frame behind.
    EXPECT_THROW(master.AddAPICItemToID3v2List(3, QStringLiteral("Front"), bad.Path), EQWJAudioFile);
    EXPECT_THROW(master.AddAPICItemToID3v2List(5, QStringLiteral("Leaflet"), bad.Path), EQWJAudioFile);
    ASSERT_EQ(master.ID3v2Iterator()->APICCount(), 2);
  }
  const QJsonObject frames = Saved(master);
  // The key carries the description of the replacing call, "front", unlike the comment in
  // FrameOperations, which keeps its first spelling. The failed calls with "Front" did not change
  // it back.
  const QJsonObject front = frames.value(QStringLiteral("APIC:front")).toObject();
  EXPECT_EQ(front.value("type").toInt(), 3);
  EXPECT_EQ(front.value("mime").toString(), QStringLiteral("image/png"));
  // 308 is the size of the PNG, so the JPEG's 204 bytes were replaced along with the MIME type.
  EXPECT_EQ(front.value("size").toInt(), 308);
  EXPECT_EQ(frames.value(QStringLiteral("APIC:Back")).toObject().value("size").toInt(), 308);

  master.ClearPictures();
  EXPECT_EQ(master.ID3v2Iterator()->APICCount(), 0);
  // The facade must agree with the iterator that no picture is left.
  EXPECT_FALSE(master.HasPictures());
}

} // namespace
