// Batch tag actions on files ffmpeg made at test time, in MP3, FLAC, Ogg, M4A, WMA and WAV: each change read
// back by mutagen (ffprobe for the INFO list of a WAV file, metaflac for a FLAC file's comments), the audio
// unchanged (ffmpeg's MD5 of the decode), the direct form and the cache form with the caches handed to the tag
// writer afterwards.
#include "tagtools/actions/ActionScriptRun.h"
#include "tagtools/actions/BPMDetection.h"
#include "tagtools/actions/TagAdjustTask.h"
#include "tagtools/actions/TagDeleteManager.h"
#include "tagtools/actions/ZQActionManager.h"

#include "common/LoopbackHttpServer.h"
#include "common/SaveKeepsFixtures.h"
#include "common/TagWriterTest.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "foundation/TagSessionValues.h"
#include "services/tagwrite/CacheHandler.h"
#include "services/player/TagEditorPlayer.h"
#include "services/tagwrite/TagUpdateManager.h"
#include "core/global/Z9GlobalNames.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/ToolFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The two with their year in the release date last.
const QStringList kActionFormats = {QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                    QStringLiteral("m4a"), QStringLiteral("wma"),  QStringLiteral("wav")};

// One second of tone per format with title, artist, album and date, as ffmpeg writes them.
const char *const kMakeActionFiles = R"(
import subprocess, sys
d, title, artist, album, date = sys.argv[1:6]
codecs = {'mp3': ['-c:a', 'libmp3lame', '-id3v2_version', '3'], 'flac': ['-c:a', 'flac'],
          'ogg': ['-c:a', 'libvorbis'], 'm4a': ['-c:a', 'aac'], 'wma': ['-c:a', 'wmav2'], 'wav': ['-c:a', 'pcm_s16le']}
for ext, codec in codecs.items():
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=1',
                    '-ac', '1', '-ar', '44100'] + codec +
                   ['-metadata', 'title=' + title, '-metadata', 'artist=' + artist, '-metadata', 'album=' + album,
                    '-metadata', 'date=' + date, d + '/tone.' + ext], check=True)
import mutagen
f = mutagen.File(d + '/tone.wma')
for k in ('date', 'year'):
    if k in f.tags:
        del f.tags[k]
f.tags['WM/Year'] = date
f.save()
)";

// Title, artist, album and year of each file named, as mutagen reads them (ffprobe for a WAV file's INFO list),
// by file name; a missing or empty value reads as "".
const char *const kReadActionFields = R"(
import json, subprocess, sys
import mutagen
def read(p):
    if p.endswith('.wav'):
        r = subprocess.run(['ffprobe', '-v', 'error', '-show_entries', 'format_tags', '-of', 'json', p],
                           capture_output=True, text=True, check=True)
        t = {k.lower(): v for k, v in json.loads(r.stdout).get('format', {}).get('tags', {}).items()}
        out = {'title': t.get('title'), 'artist': t.get('artist'), 'album': t.get('album'), 'year': t.get('date')}
    elif p.endswith('.wma'):
        f = mutagen.File(p)
        g = lambda k: str(f.tags[k][0]) if k in f.tags and f.tags[k] else None
        out = {'title': g('Title'), 'artist': g('Author'), 'album': g('WM/AlbumTitle'), 'year': g('WM/Year')}
    else:
        f = mutagen.File(p, easy=True)
        g = lambda k: str(f.tags[k][0]) if f.tags is not None and k in f.tags and f.tags[k] else None
        out = {'title': g('title'), 'artist': g('artist'), 'album': g('album'), 'year': g('date')}
    out = {k: (v or '')[:4] if k == 'year' else (v or '') for k, v in out.items()}
    with open(p, 'rb') as f:
        f.seek(-128, 2)
        out['id3v1'] = f.read(3) == b'TAG'
    return out
print(json.dumps({p: read(p) for p in sys.argv[1:]}))
)";

// Runs one Python process for the whole list and returns an object keyed by the paths exactly as
// passed in. If the script fails, the expectation records it and the object comes back empty, so
// later lookups read as empty strings and false instead of crashing.
QJsonObject ReadActionFields(const QStringList &AFiles)
{
  QByteArray out, err;
  const int rc = RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kReadActionFields)} + AFiles,
                            &out, &err, 60000);
  EXPECT_EQ(rc, 0) << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// The source files, made once per tag set; each test works on copies.
QString ActionSourceDir(const QString &ATitle, const QString &AArtist, const QString &AAlbum, const QString &ADate)
{
  // Kept for the life of the test process, so ffmpeg encodes a tag set once however many tests ask
  // for it.
  static QHash<QString, QString> made;
  // The zero character between the parts keeps sets apart that would run together otherwise: "ab"
  // + "c" and "a" + "bc" give different keys.
  const QString key = QStringList{ATitle, AArtist, AAlbum, ADate}.join(QChar(0));
  if (made.contains(key))
    return made.value(key);
  const QString dir = MakeTempDir(QStringLiteral("actionsrc"));
  QByteArray err;
  const int rc = RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kMakeActionFiles), dir, ATitle,
                                             AArtist, AAlbum, ADate},
                            nullptr, &err, 120000);
  EXPECT_EQ(rc, 0) << err.toStdString();
  made.insert(key, dir);
  return dir;
}

// Gives an MP3 file an ID3v1 tag made from its ID3v2 frames (mutagen).
void AddActionID3v1(const QString &AFile)
{
  QByteArray err;
  // In mutagen v1=2 creates the ID3v1 tag when the file has none; the default would merely update
  // an existing one.
  EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                        QStringLiteral("import sys, mutagen.id3; mutagen.id3.ID3(sys.argv[1]).save(v1=2)"),
                                        AFile},
                       nullptr, &err),
            0)
      << err.toStdString();
}

// The Vorbis comments of a FLAC file as metaflac exports them, one "NAME=value" a line.
QStringList MetaflacTags(const QString &AFile)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), AFile}, &out, &err), 0)
      << err.toStdString();
  // Empty lines are dropped, so a file without comments gives an empty list and not a list with
  // one empty string.
  return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Serves both as the values to put into a file and as the values expected back. An empty string
// stands for a field that is missing as well as for one that is empty, since the reader makes no
// difference between them.
struct TActionFields
{
  QString Title, Artist, Album, Year;
};

// Fills the kind, the two fields and the two texts. Prefix, Suffix, DeleteTagField, ATagDeleteType
// and the case flag keep their defaults, so the tests set those on the returned object where an
// action needs them.
TTagActionObject MakeAction(uint8_t AKind, uint8_t AField1 = 0, uint8_t AField2 = 0, const QString &AParam1 = {},
                            const QString &AParam2 = {})
{
  TTagActionObject action;
  action.Action = AKind;
  action.TagField1 = AField1;
  action.TagField2 = AField2;
  action.StringParam1 = AParam1;
  action.StringParam2 = AParam2;
  return action;
}

// Shared ground of the batch tests: Copies hands out fresh files in the order of kActionFormats, a
// test changes them, and ExpectFields reads them back with programs other than the code under
// test.
class TagAdjustTasks : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"ffmpeg", "ffprobe", "metaflac"})
      if (!HaveProgram(QString::fromLatin1(tool)))
        GTEST_SKIP() << tool << " missing";
  }

  // Copies of every format's source file in a fresh folder.
  QStringList Copies(const TActionFields &ASource)
  {
    const QString src = ActionSourceDir(ASource.Title, ASource.Artist, ASource.Album, ASource.Year);
    const QString dir = MakeTempDir(QStringLiteral("action"));
    QStringList files;
    // The order of the result is relied on throughout: first() is the MP3, [1] the FLAC, mid(0, 3)
    // adds the Ogg file, and mid(4) is WMA and WAV. Reordering kActionFormats would make those
    // tests look at the wrong files.
    for (const QString &ext : kActionFormats) {
      const QString to = dir + QStringLiteral("/tone.") + ext;
      // QFile::copy does not overwrite, so the target folder has to be a new one for each call.
      EXPECT_TRUE(QFile::copy(src + QStringLiteral("/tone.") + ext, to));
      files << to;
    }
    return files;
  }

  static void ExpectFields(const QStringList &AFiles, const TActionFields &AWant)
  {
    // Reads all files in one go, then compares them one by one; the expectations do not stop the
    // test, so a single run shows every format that differs.
    const QJsonObject all = ReadActionFields(AFiles);
    for (const QString &file : AFiles) {
      SCOPED_TRACE(file.toStdString());
      const QJsonObject got = all.value(file).toObject();
      EXPECT_EQ(got.value(QStringLiteral("title")).toString(), AWant.Title);
      EXPECT_EQ(got.value(QStringLiteral("artist")).toString(), AWant.Artist);
      EXPECT_EQ(got.value(QStringLiteral("album")).toString(), AWant.Album);
      EXPECT_EQ(got.value(QStringLiteral("year")).toString(), AWant.Year);
    }
  }
};

// Four different values, so that a swap or copy that picks the wrong field shows in the result.
const TActionFields kActionSource{QStringLiteral("Song"), QStringLiteral("Singer"), QStringLiteral("Record"),
                                  QStringLiteral("2001")};

struct TDirectActionCase
{
  const char *Name;
  TTagActionObject Action;
  TActionFields Want;
  // Off by default, because the comparison decodes every copy twice, before and after the action.
  bool CheckAudio = false;
};

TEST_F(TagAdjustTasks, DirectFormWritesEachKindIntoEveryFormatAndLeavesTheAudio)
{
  // A deletion names its field in DeleteTagField, which has its own set of values, and not in
  // TagField1; hence these three are completed by hand.
  TTagActionObject clearArtist = MakeAction(taaDeleteField);
  clearArtist.DeleteTagField = tdfArtist;
  TTagActionObject clearRecording = MakeAction(taaDeleteField);
  clearRecording.DeleteTagField = tdfRecordingDate;
  TTagActionObject clearAlbumID = MakeAction(taaDeleteField);
  clearAlbumID.DeleteTagField = tdfAlbumID;
  const QString song = kActionSource.Title, singer = kActionSource.Artist, record = kActionSource.Album;
  // In a copy the first field is the source and the second the target: album into title turns
  // "Song" into "Record" and leaves the album. A year text without a number clears the year, while
  // an undefined field on either side leaves the file's fields as they were.
  const std::vector<TDirectActionCase> cases = {
    {"set title", MakeAction(taaAddField, tfaTitle, 0, QStringLiteral("Neue Weise \u00e4")),
     {QStringLiteral("Neue Weise \u00e4"), singer, record, QStringLiteral("2001")}, true},
    {"set empty title", MakeAction(taaAddField, tfaTitle), {QString(), singer, record, QStringLiteral("2001")}},
    {"set year", MakeAction(taaAddField, tfaRecordingDate, 0, QStringLiteral("1999")),
     {song, singer, record, QStringLiteral("1999")}},
    {"set year from no number", MakeAction(taaAddField, tfaRecordingDate, 0, QStringLiteral("abc")),
     {song, singer, record, QString()}},
    {"set undefined field", MakeAction(taaAddField, tfaUndefined, 0, QStringLiteral("x")),
     {song, singer, record, QStringLiteral("2001")}},
    {"switch artist and title", MakeAction(taaSwitchFields, tfaArtist, tfaTitle),
     {singer, song, record, QStringLiteral("2001")}},
    {"switch with an undefined field", MakeAction(taaSwitchFields, tfaArtist, 60),
     {song, singer, record, QStringLiteral("2001")}},
    {"copy album into title", MakeAction(taaCopyField, tfaAlbum, tfaTitle),
     {record, singer, record, QStringLiteral("2001")}},
    {"copy from field 0 into title", MakeAction(taaCopyField, tfaUndefined, tfaTitle),
     {song, singer, record, QStringLiteral("2001")}},
    {"clear artist", clearArtist, {song, QString(), record, QStringLiteral("2001")}, true},
    {"clear recording date", clearRecording, {song, singer, record, QString()}},
    {"clear album id", clearAlbumID, {song, singer, record, QStringLiteral("2001")}},
  };
  for (const TDirectActionCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // New copies for each case, so that no case sees the changes of the one before.
    const QStringList files = Copies(kActionSource);
    QStringList audio;
    if (c.CheckAudio)
      for (const QString &f : files)
        audio << FfmpegAudioMd5(f);
    QList<TTagSaveError> errors;
    // WMA and WAV files carry their year as the release date, the others as the recording date.
    TTagActionObject releaseYear = c.Action;
    // For the case "set year" the WMA and WAV files thus get "1999" as the release date, while the
    // other four get it as the recording date. An action on another field passes through
    // unchanged.
    if (releaseYear.TagField1 == tfaRecordingDate)
      releaseYear.TagField1 = tfaReleaseDate;
    if (releaseYear.DeleteTagField == tdfRecordingDate)
      releaseYear.DeleteTagField = tdfReleaseDate;
    // The split at 4 follows kActionFormats: MP3, FLAC, Ogg and M4A take the action as written,
    // WMA and WAV the variant with the release date. Both calls add to the same error list.
    CreateTagAdjustTask(c.Action.Action)->AdjustTags(files.mid(0, 4), c.Action, TTagAdjustOptions{}, errors);
    CreateTagAdjustTask(c.Action.Action)->AdjustTags(files.mid(4), releaseYear, TTagAdjustOptions{}, errors);
    EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
    ExpectFields(files, c.Want);
    // The list of sums is empty when the case did not ask for the audio check, so the loop then
    // does nothing.
    for (int i = 0; i < audio.size(); ++i)
      EXPECT_EQ(FfmpegAudioMd5(files[i]), audio[i]) << files[i].toStdString();
  }
}

// A batch task writes straight into the files: a title set on files of every kind, tagged by mutagen as other
// programs tag them, keeps their other fields and pictures as they were (mutagen reads both).
TEST_F(TagAdjustTasks, DirectFormKeepsEveryFieldAndPictureTheActionDoesNotChange)
{
  // The fixture files need these encoders on top of the tools that SetUp asks for.
  for (const char *tool : {"sox", "flac", "oggenc", "lame"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString made = MakeTempDir(QStringLiteral("actionkeeps"));
  // An empty text means that the files were made; comparing it with the empty string prints the
  // reason when they were not.
  ASSERT_EQ(MakeSaveKeepsFiles(made).toStdString(), std::string());
  TagSessionValues().SetWriteOnlyDifferingSortOrder(true);
  // The setting belongs to the session and outlives this test. The guard puts it back even when an
  // assertion leaves the function early.
  const auto restore = qScopeGuard([] { TagSessionValues().SetWriteOnlyDifferingSortOrder(false); });
  const QString dir = MakeTempDir(QStringLiteral("actionkeep"));
  // These names come from the fixture maker and not from kActionFormats; there is no WAV file
  // among them.
  for (const char *kind : {"keep.flac", "keep.ogg", "keep.m4a", "keep.mp3", "keep.wma"}) {
    SCOPED_TRACE(kind);
    const QString original = made + QLatin1Char('/') + QLatin1String(kind);
    const QString file = dir + QLatin1Char('/') + QLatin1String(kind);
    ASSERT_TRUE(QFile::copy(original, file));
    QList<TTagSaveError> errors;
    CreateTagAdjustTask(taaAddField)
        ->AdjustTags({file}, MakeAction(taaAddField, tfaTitle, 0, QStringLiteral("New Title")), TTagAdjustOptions{},
                     errors);
    EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
    // The new title is read through the program's own loader, the fields and pictures that had to
    // stay by comparing the file with its untouched original.
    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(file));
    EXPECT_EQ(written.Title(), QStringLiteral("New Title"));
    EXPECT_EQ(SaveKeepsLost(original, file), std::string());
  }
}

TEST_F(TagAdjustTasks, DirectFormStopsAtAMissingFileWithTheFilesBeforeItWritten)
{
  QStringList files = Copies(kActionSource);
  const QString missing = QFileInfo(files.first()).absolutePath() + QStringLiteral("/gone.mp3");
  // The list is now MP3, FLAC, missing, Ogg, M4A, WMA, WAV, so there are real files on both sides
  // of the gap.
  files.insert(2, missing);
  QList<TTagSaveError> errors;
  const TTagActionObject action = MakeAction(taaAddField, tfaAlbum, 0, QStringLiteral("Other"));
  // A missing file ends the direct form with an exception and not with an entry in the error list.
  // The two files before it carry the new album already, and the four after it are not reached.
  EXPECT_ANY_THROW(CreateTagAdjustTask(taaAddField)->AdjustTags(files, action, TTagAdjustOptions{}, errors));
  ExpectFields(files.mid(0, 2), {kActionSource.Title, kActionSource.Artist, QStringLiteral("Other"), QStringLiteral("2001")});
  ExpectFields(files.mid(3), kActionSource);
}

// Unlike the direct cases each of these names its own source, and Want is compared after the
// caches have been written to the files.
struct TCacheActionCase
{
  const char *Name;
  TTagActionObject Action;
  TActionFields Source;
  TActionFields Want;
};

TEST_F(TagAdjustTasks, CacheFormChangesTheCachesThatTheWriterThenApplies)
{
  // Blanks at the ends of a prefix or suffix are cut off: "The " before "Beatles" gives
  // "TheBeatles", not "The Beatles".
  TTagActionObject prefix = MakeAction(taaAppendToField, tfaArtist);
  prefix.Prefix = QStringLiteral("The ");
  TTagActionObject around = MakeAction(taaAppendToField, tfaTitle);
  // Tabs and line breaks are cut as well: "\t[ " becomes "[" and " ]\n" becomes "]", which gives
  // "[The theme]".
  around.Prefix = QStringLiteral("\t[ ");
  around.Suffix = QStringLiteral(" ]\n");
  TTagActionObject caseSensitive = MakeAction(taaReplaceText, tfaTitle, 0, QStringLiteral("the"), QStringLiteral("a"));
  caseSensitive.CaseSensetive = true;
  // Here the first field is the target and the second the source. The prefix joins the two and
  // keeps its blanks, so "The theme" becomes "The theme - Remix".
  TTagActionObject appendField = MakeAction(taaAppendToFieldFromField, tfaTitle, tfaAlbum);
  appendField.Prefix = QStringLiteral(" - ");
  const TActionFields theme{QStringLiteral("The theme"), QStringLiteral("Beatles"), QStringLiteral("Remix"),
                            QStringLiteral("2001")};
  // Replacing "the" by "a" in "The theme" gives "a ame" when case is ignored and "The ame" when it
  // counts; an empty search text changes nothing. After the years are switched no format may show
  // its year in the field it is read from.
  const std::vector<TCacheActionCase> cases = {
    {"replace ignoring case", MakeAction(taaReplaceText, tfaTitle, 0, QStringLiteral("the"), QStringLiteral("a")),
     theme, {QStringLiteral("a ame"), theme.Artist, theme.Album, theme.Year}},
    {"replace with case", caseSensitive, theme, {QStringLiteral("The ame"), theme.Artist, theme.Album, theme.Year}},
    {"replace nothing", MakeAction(taaReplaceText, tfaTitle, 0, QString(), QStringLiteral("a")), theme, theme},
    {"prefix trimmed", prefix, theme, {theme.Title, QStringLiteral("TheBeatles"), theme.Album, theme.Year}},
    {"prefix and suffix trimmed", around, theme,
     {QStringLiteral("[The theme]"), theme.Artist, theme.Album, theme.Year}},
    {"append a field keeps blanks", appendField, theme,
     {QStringLiteral("The theme - Remix"), theme.Artist, theme.Album, theme.Year}},
    {"switch years", MakeAction(taaSwitchFields, tfaRecordingDate, tfaReleaseDate), theme,
     {theme.Title, theme.Artist, theme.Album, QString()}},
  };
  for (const TCacheActionCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList files = Copies(c.Source);
    // The list gets a folder of its own for the caches, away from the audio files, and a new one
    // for each case.
    TToolFileList list(MakeTempDir(QStringLiteral("actioncache")));
    for (const QString &f : files)
      list.AddFile(f, -1, false);
    // The three steps depend on each other: the caches are built from the files, AdjustTagsEx
    // changes the caches, and the tag writer then applies them. Until that last call the result is
    // not in the audio files.
    BuildActionTagCaches(list);
    CreateTagAdjustTask(c.Action.Action)->AdjustTagsEx(list, c.Action, TTagAdjustOptions{});
    const QList<TTagSaveError> errors = TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
    EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
    ExpectFields(files, c.Want);
  }
}

TEST_F(TagAdjustTasks, AScriptRunsItsActionsInOrderOverTheCaches)
{
  // The built-in artist-title swap, then a prefix on the (new) artist, then the album replaced: each step sees
  // the one before it.
  TZ9ActionManager manager;
  // The text of a built-in script is loaded first, and the actions added below come after those it
  // holds.
  ASSERT_TRUE(manager.LoadActionTemplateText(BuiltInActionScript(QStringLiteral("S_ARTIST_TITLE"))));
  TTagActionObject prefix = MakeAction(taaAppendToField, tfaArtist);
  prefix.Prefix = QStringLiteral("My");
  manager.AddAction(prefix);
  // The search ignores case, so "rec" matches the start of "Record" and the album becomes
  // "Discord".
  manager.AddAction(MakeAction(taaReplaceText, tfaAlbum, 0, QStringLiteral("rec"), QStringLiteral("Disc")));
  const QString saved = MakeTempDir(QStringLiteral("actionscript")) + QStringLiteral("/script.xml");
  manager.SaveActionTemplate(saved, QStringLiteral("three steps"));
  // The run uses the manager loaded from the saved file, so an action or parameter lost in saving
  // or loading would show in the files.
  TZ9ActionManager loaded;
  ASSERT_TRUE(loaded.LoadActionTemplate(saved));

  const QStringList files = Copies(kActionSource);
  TToolFileList list(MakeTempDir(QStringLiteral("actionrun")));
  for (const QString &f : files)
    list.AddFile(f, -1, false);
  // RunActions gets the plain list, without a call to BuildActionTagCaches before it. The writer
  // is still called afterwards, and its errors are added to those of the run.
  QList<TTagSaveError> errors = loaded.RunActions(list, TTagAdjustOptions{});
  errors += TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // After the swap the title is "Singer" and the artist "Song"; the prefix then makes "MySong".
  // Had the prefix come first, "MySinger" would have ended up in the title.
  ExpectFields(files, {kActionSource.Artist, QStringLiteral("MySong"), QStringLiteral("Discord"), QStringLiteral("2001")});
}

TEST_F(TagAdjustTasks, RemovingAllTagsEmptiesEveryFormatAndLeavesTheAudio)
{
  const QStringList files = Copies(kActionSource);
  QStringList audio;
  for (const QString &f : files)
    audio << FfmpegAudioMd5(f);
  // The MP3 file now carries two kinds of tag, so the removal has to take both. The sums were
  // taken before this step and must still hold after it.
  AddActionID3v1(files.first());
  // Checked beforehand, because the expectation further down that the ID3v1 tag is gone would mean
  // nothing if it had never been there.
  ASSERT_TRUE(ReadActionFields(files).value(files.first()).toObject().value(QStringLiteral("id3v1")).toBool());
  QList<TTagSaveError> errors;
  CreateTagAdjustTask(taaDeleteAllTags)->AdjustTags(files, MakeAction(taaDeleteAllTags), TTagAdjustOptions{}, errors);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  ExpectFields(files, TActionFields{});
  EXPECT_FALSE(ReadActionFields(files).value(files.first()).toObject().value(QStringLiteral("id3v1")).toBool());
  // Looks at the FLAC file's whole comment list, where ExpectFields would notice just the four
  // fields it reads.
  EXPECT_EQ(MetaflacTags(files[1]), QStringList());
  for (int i = 0; i < files.size(); ++i)
    EXPECT_EQ(FfmpegAudioMd5(files[i]), audio[i]) << files[i].toStdString();
}

TEST_F(TagAdjustTasks, AScriptThatRemovesATagBlockKeepsTheEditsBeforeIt)
{
  // Swap, remove the ID3v1 tag, then a prefix: the swap reaches the files and the prefix sees the swapped artist.
  TZ9ActionManager manager;
  ASSERT_TRUE(manager.LoadActionTemplateText(BuiltInActionScript(QStringLiteral("S_ARTIST_TITLE"))));
  // The action in the middle removes a tag block, while its neighbours edit caches. That makes the
  // order matter: edits made before the removal must not be lost by it, and a later action must
  // start from them.
  TTagActionObject removeID3v1 = MakeAction(taaDeleteTag);
  removeID3v1.ATagDeleteType = tadtID3v1;
  manager.AddAction(removeID3v1);
  TTagActionObject prefix = MakeAction(taaAppendToField, tfaArtist);
  prefix.Prefix = QStringLiteral("My");
  manager.AddAction(prefix);

  const QStringList files = Copies(kActionSource);
  AddActionID3v1(files.first());
  TToolFileList list(MakeTempDir(QStringLiteral("actionremove")));
  for (const QString &f : files)
    list.AddFile(f, -1, false);
  QList<TTagSaveError> errors = manager.RunActions(list, TTagAdjustOptions{});
  errors += TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // "Song" became the artist by the swap and "MySong" by the prefix. An artist of "MySinger" would
  // mean that the last action had read the state from before the swap.
  ExpectFields(files, {kActionSource.Artist, QStringLiteral("MySong"), kActionSource.Album, QStringLiteral("2001")});
  EXPECT_FALSE(ReadActionFields(files).value(files.first()).toObject().value(QStringLiteral("id3v1")).toBool());
  // A second reading by metaflac looks for the exact comment lines, as the other reader takes just
  // the first value of each field.
  const QStringList flac = MetaflacTags(files[1]);
  EXPECT_TRUE(flac.contains(QStringLiteral("TITLE=") + kActionSource.Artist)) << flac.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(flac.contains(QStringLiteral("ARTIST=MySong"))) << flac.join(QLatin1Char('|')).toStdString();
}

// The ID3v1 tag's title and artist at the file's end (empty strings when it has none); with AWrite, an ID3v1 tag
// of that title and artist replaces the one there is.
const char *const kActionID3v1 = R"(
import json, sys
p = sys.argv[1]
with open(p, 'rb') as f:
    data = f.read()
if len(sys.argv) > 2:
    if data[-128:-125] == b'TAG':
        data = data[:-128]
    pad = lambda t, n: t.encode('latin-1')[:n].ljust(n, b'\0')
    data += b'TAG' + pad(sys.argv[2], 30) + pad(sys.argv[3], 30) + pad('', 30) + b'1999' + pad('', 28) + b'\0\x05\xff'
    with open(p, 'wb') as f:
        f.write(data)
tag = data[-128:]
v = lambda a, b: tag[a:b].split(b'\0')[0].decode('latin-1').strip() if tag[:3] == b'TAG' else ''
print(json.dumps({'title': v(3, 33), 'artist': v(33, 63)}))
)";

// With AWrite empty the script just reads. To write, AWrite must hold two texts, title and artist,
// each cut to 30 bytes in Latin-1; the returned object then holds what was written.
QJsonObject ActionID3v1(const QString &AFile, const QStringList &AWrite = {})
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kActionID3v1), AFile} + AWrite,
                       &out, &err),
            0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

// A script run over the files with its caches then written into them, as a command runs it.
QList<TTagSaveError> RunScriptOn(const TZ9ActionManager &AManager, const QStringList &AFiles,
                                 const TTagAdjustOptions &AOptions = {})
{
  TToolFileList list(MakeTempDir(QStringLiteral("scriptrun")));
  for (const QString &f : AFiles)
    list.AddFile(f, -1, false);
  // The run comes first and the writing second; the list ties them together, as it holds the
  // caches. The returned errors are those of both steps in that order.
  QList<TTagSaveError> errors = AManager.RunActions(list, AOptions);
  errors += TNonThreadedTagManager::ApplyTagsFromFilelist(list, false);
  return errors;
}

QList<TTagSaveError> RunBuiltInScript(const char *AName, const QStringList &AFiles)
{
  TZ9ActionManager manager;
  // A function that returns a value cannot use the ASSERT macros, so a script that does not load
  // is recorded here and the run still goes on.
  EXPECT_TRUE(manager.LoadActionTemplateText(BuiltInActionScript(QString::fromLatin1(AName))));
  return RunScriptOn(manager, AFiles);
}

TEST_F(TagAdjustTasks, TheBuiltInID3v1CopiesGoBothWays)
{
  // ID3v2 to ID3v1 makes the tag an MP3 file lacked; the other formats are passed over.
  QStringList files = Copies(kActionSource);
  // Shows that the source file starts without an ID3v1 tag, so the one found after the script was
  // made by it.
  ASSERT_EQ(ActionID3v1(files.first()).value(QStringLiteral("title")).toString(), QString());
  QList<TTagSaveError> errors = RunBuiltInScript("COPY2TO1", files);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  const QJsonObject made = ActionID3v1(files.first());
  EXPECT_EQ(made.value(QStringLiteral("title")).toString(), kActionSource.Title);
  EXPECT_EQ(made.value(QStringLiteral("artist")).toString(), kActionSource.Artist);
  // The other five formats must keep their fields, and the loop below makes sure that no ID3v1
  // block was put at their ends.
  ExpectFields(files.mid(1), kActionSource);
  for (const QString &f : files.mid(1))
    EXPECT_FALSE(ReadActionFields({f}).value(f).toObject().value(QStringLiteral("id3v1")).toBool()) << f.toStdString();

  // ID3v1 to ID3v2, overwriting: the ID3v1 title and artist replace the fields; the album stays.
  files = Copies(kActionSource);
  // Called for its writing; the returned values are not needed here.
  ActionID3v1(files.first(), {QStringLiteral("Old Title"), QStringLiteral("Old Artist")});
  errors = RunBuiltInScript("COPY1TO2", {files.first()});
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // The ID3v1 tag written above has a blank album and the year 1999. The blank album does not
  // empty "Record", and the year expected afterwards is still the 2001 of the file's own fields.
  ExpectFields({files.first()}, {QStringLiteral("Old Title"), QStringLiteral("Old Artist"), kActionSource.Album,
                                 kActionSource.Year});
}

// The direct form of the two copies works on MP3 files only, through the MPEG writer: the ID3v1 tag made from
// the fields, and the fields taken from the file's own ID3v1 tag, all of them or only the empty ones.
TEST_F(TagAdjustTasks, TheDirectID3v1CopiesChangeOnlyTheMPEGFiles)
{
  QStringList files = Copies(kActionSource);
  const QString mp3 = files.first();
  const QString audio = FfmpegAudioMd5(mp3);
  QList<TTagSaveError> errors;
  // The whole list is passed although the MP3 file alone can change: the task itself has to pass
  // over the other formats, and without reporting them as errors.
  CreateTagAdjustTask(taaCopyID3v2ToID3v1)->AdjustTags(files, MakeAction(taaCopyID3v2ToID3v1), TTagAdjustOptions{},
                                                        errors);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  const QJsonObject made = ActionID3v1(mp3);
  EXPECT_EQ(made.value(QStringLiteral("title")).toString(), kActionSource.Title);
  EXPECT_EQ(made.value(QStringLiteral("artist")).toString(), kActionSource.Artist);
  ExpectFields(files, kActionSource);
  for (const QString &f : files.mid(1))
    EXPECT_FALSE(ReadActionFields({f}).value(f).toObject().value(QStringLiteral("id3v1")).toBool()) << f.toStdString();
  // Compares the decoded sound, so the 128 bytes added at the file's end must not be taken for
  // audio.
  EXPECT_EQ(FfmpegAudioMd5(mp3), audio);

  struct TCopyBackCase
  {
    const char *Name;
    // Goes into StringParam1 of the action, where the text "Overwrite" chooses the overwriting
    // form and an empty text the one that fills gaps.
    QString Overwrite;
    TActionFields Want;
  };
  // The source has all four fields filled, so the form for empty fields finds nothing to fill and
  // the file must read as before.
  const std::vector<TCopyBackCase> cases = {
    {"overwrite", QStringLiteral("Overwrite"),
     {QStringLiteral("Old Title"), QStringLiteral("Old Artist"), kActionSource.Album, kActionSource.Year}},
    {"only empty fields", QString(), kActionSource},
  };
  for (const TCopyBackCase &c : cases) {
    SCOPED_TRACE(c.Name);
    files = Copies(kActionSource);
    ActionID3v1(files.first(), {QStringLiteral("Old Title"), QStringLiteral("Old Artist")});
    // The list is shared with the steps above, so it is emptied to judge each case by its own
    // errors.
    errors.clear();
    CreateTagAdjustTask(taaCopyID3v1ToID3v2)->AdjustTags(files, MakeAction(taaCopyID3v1ToID3v2, 0, 0, c.Overwrite),
                                                          TTagAdjustOptions{}, errors);
    EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
    ExpectFields({files.first()}, c.Want);
    ExpectFields(files.mid(1), kActionSource);
  }
}

// A file the save check refuses (read-only here) keeps every byte and is told with text 73; with read-only files
// allowed the tags go and the file keeps its mode.
TEST_F(TagAdjustTasks, RemovingTagsFromAReadOnlyFileTellsItAndLeavesIt)
{
  const TTavrinTranslationEngine &texts = TestTranslation();
  const QStringList files = Copies(kActionSource);
  // Holds each file's bytes from before the removal, to show later that a refused file was not
  // touched, not even partly.
  QHash<QString, QByteArray> before;
  for (const QString &f : files) {
    QFile in(f);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    before.insert(f, in.readAll());
    ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  }
  QList<TTagSaveError> errors;
  TTagDeleteManager::DeleteTags(files, TTagDeleteKinds::All(), errors);
  // Has to hold before the loop, which takes errors[i] and files[i] as a pair: one error for each
  // file, in the order of the files.
  ASSERT_EQ(errors.size(), files.size());
  for (int i = 0; i < files.size(); ++i) {
    EXPECT_EQ(errors[i].ExceptionFile, files[i]);
    EXPECT_EQ(errors[i].ExceptionMessage, FillTemplate(texts.MiscString(73), {files[i]}));
    QFile in(files[i]);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a failure prints the file name and not the contents of
    // two audio files.
    EXPECT_TRUE(in.readAll() == before.value(files[i])) << files[i].toStdString();
  }

  // The same files are used again with the setting turned on; as the first call left them
  // unchanged, their tags are still there to be removed. The guard turns it off for the tests that
  // follow.
  TagSessionValues().SetIgnoreReadOnly(true);
  const auto restore = qScopeGuard([] { TagSessionValues().SetIgnoreReadOnly(false); });
  errors.clear();
  TTagDeleteManager::DeleteTags(files, TTagDeleteKinds::All(), errors);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  ExpectFields(files, TActionFields{});
  // The write bit of the owner must still be off: the removal may get around it for its own work
  // but has to leave the file's mode as it found it.
  for (const QString &f : files)
    EXPECT_EQ(QFileInfo(f).permissions() & (QFileDevice::WriteOwner | QFileDevice::ReadOwner), QFileDevice::ReadOwner)
        << f.toStdString();
}

// A player that plays one file and tells what it was asked.
class TRemovalPlayer : public ITagEditorPlayer
{
public:
  explicit TRemovalPlayer(QString AFile) : FFile(std::move(AFile)) {}
  QString ActiveFile() const override { return FFile; }
  bool IsPlaying() const override { return FPlaying; }
  // Suspending sets its own flag and leaves FPlaying true; Stop is what clears it. The calls are
  // recorded in order, which the test compares as a whole.
  void Suspend() override { Calls << QStringLiteral("suspend"); FSuspended = true; }
  bool IsSuspended() const override { return FSuspended; }
  void Stop() override { Calls << QStringLiteral("stop"); FPlaying = false; }
  void Resume(bool AStartPlay, const QString &AFile) override
  {
    // Just the file name is recorded, as the folder differs on every run. The flag is written as a
    // number, so a resume that starts playing reads "resume 1 tone.flac".
    Calls << QStringLiteral("resume %1 %2").arg(AStartPlay).arg(QFileInfo(AFile).fileName());
    FSuspended = false;
    FPlaying = AStartPlay;
  }
  QStringList Calls;

private:
  QString FFile;
  bool FPlaying = true, FSuspended = false;
};

// The playing file is let go of for its removal and played on afterwards; the player hears of no other file.
TEST_F(TagAdjustTasks, RemovingTagsFromThePlayingFileLetsThePlayerGoOnAfterwards)
{
  // MP3, FLAC and Ogg; the player is playing the middle one, so there is a file before and one
  // after it that must not disturb it.
  const QStringList files = Copies(kActionSource).mid(0, 3);
  auto player = std::make_shared<TRemovalPlayer>(files[1]);
  SetTagEditorPlayer(player);
  // The save check is given the same player object, so what it asks of the player ends up in the
  // Calls that are checked below.
  TagUpdateServices::SetSaveCheck(std::make_shared<TCacheHandlerSaveCheck>(player));
  // Player and save check are shared by the whole process. Left in place, they would take part in
  // every later test that writes a file.
  const auto restore = qScopeGuard([] {
    SetTagEditorPlayer(nullptr);
    TagUpdateServices::SetSaveCheck(nullptr);
  });
  QList<TTagSaveError> errors;
  TTagDeleteManager::DeleteTags(files, TTagDeleteKinds::All(), errors);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // Compares the complete list: had the first or third file also reached the player, there would
  // be more than these three calls.
  EXPECT_EQ(player->Calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("stop"), QStringLiteral("resume 1 tone.flac")}));
  ExpectFields(files, TActionFields{});
}

// The progress window hears which action runs; a file a removal could not change is a failure of the run.
TEST_F(TagAdjustTasks, AScriptRunTellsEachActionAndTheFilesItCouldNotChange)
{
  const TTavrinTranslationEngine &texts = TestTranslation();
  const QStringList files = Copies(kActionSource).mid(0, 2);
  TTagActionObject removal = MakeAction(taaDeleteTag);
  removal.ATagDeleteType = tadtID3v1;
  QStringList steps;
  QList<QPair<int, int>> positions;
  // The callbacks hold references to the local lists above, and the same context serves both runs
  // of this test. The checks on steps and positions therefore stand before the second run adds to
  // them.
  TTagUpdateContext context;
  context.StepText = [&](const QString &AText) { steps << AText; };
  context.Progress = [&](int APosition, int ACount, const QString &) { positions.append({APosition, ACount}); };
  TTagUpdateResult result = RunActionScript(
      TZ9ActionManager::ActionTemplateText({MakeAction(taaAddField, tfaAlbum, 0, QStringLiteral("Other")), removal},
                                           QStringLiteral("two")),
      files, TTagAdjustOptions{}, context);
  // The last entry is empty: after the final action the text is cleared.
  EXPECT_EQ(steps, (QStringList{QStringLiteral("Executing action 1/2"), QStringLiteral("Executing action 2/2"), QString()}));
  EXPECT_EQ(positions, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
  // The outcomes are compared as numbers so that a failure can print them. Neither file had an
  // ID3v1 tag, and a removal that finds nothing to remove still counts as written.
  for (const TTagFileResult &f : result.Files)
    EXPECT_EQ(int(f.Outcome), int(TTagFileOutcome::Written)) << f.Reason.toStdString();
  ExpectFields(files, {kActionSource.Title, kActionSource.Artist, QStringLiteral("Other"), kActionSource.Year});

  // A lone removal writes the files itself: the read-only one fails, the other loses its tag.
  ASSERT_TRUE(QFile::setPermissions(files[1], QFileDevice::ReadOwner));
  // The same action object is turned from removing one kind of tag into removing all of them; its
  // other settings stay.
  removal.Action = taaDeleteAllTags;
  result = RunActionScript(TZ9ActionManager::ActionTemplateText({removal}, QStringLiteral("strip")), files,
                           TTagAdjustOptions{}, context);
  // Both files get a result, the failed one included, so the indexes below are valid and follow
  // the order of the files.
  ASSERT_EQ(result.Files.size(), 2);
  EXPECT_EQ(int(result.Files[0].Outcome), int(TTagFileOutcome::Written)) << result.Files[0].Reason.toStdString();
  EXPECT_EQ(int(result.Files[1].Outcome), int(TTagFileOutcome::Failed));
  EXPECT_EQ(result.Files[1].Reason, FillTemplate(texts.MiscString(73), {files[1]}));
  ExpectFields({files[0]}, TActionFields{});
  // The album is still "Other" from the first run, which shows that the refused file kept its
  // latest state and was not set back to the source.
  ExpectFields({files[1]}, {kActionSource.Title, kActionSource.Artist, QStringLiteral("Other"), kActionSource.Year});
}

TEST_F(TagAdjustTasks, EveryBuiltInSwapOnEveryFormat)
{
  // The source has title, artist, album and a year; remix, subtitles and comment are empty, so a swap with one
  // of those empties the other field.
  struct TBuiltInCase
  {
    const char *Script;
    TActionFields Want;
  };
  const TActionFields &s = kActionSource;
  // A swap with an empty partner empties the named field: the title goes to the remix and an empty
  // text comes back. S_COMMENT_REMIX swaps two empty fields, so there the four fields stay as they
  // are.
  const std::vector<TBuiltInCase> cases = {
    {"S_ARTIST_ALBUM", {s.Title, s.Album, s.Artist, s.Year}},
    {"S_ARTIST_TITLE", {s.Artist, s.Title, s.Album, s.Year}},
    {"S_TITLE_ALBUM", {s.Album, s.Artist, s.Title, s.Year}},
    {"S_TITLE_REMIX", {QString(), s.Artist, s.Album, s.Year}},
    {"S_TITLE_SUBTITLE", {QString(), s.Artist, s.Album, s.Year}},
    {"S_COMMENT_TITLE", {QString(), s.Artist, s.Album, s.Year}},
    {"S_COMMENT_REMIX", s},
    {"S_ALBUM_ALBUMSUBTITLE", {s.Title, s.Artist, QString(), s.Year}},
    {"S_RECY_RELY", {s.Title, s.Artist, s.Album, QString()}},
  };
  for (const TBuiltInCase &c : cases) {
    SCOPED_TRACE(c.Script);
    const QStringList files = Copies(kActionSource);
    const QList<TTagSaveError> errors = RunBuiltInScript(c.Script, files);
    EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
    ExpectFields(files, c.Want);
    // ExpectFields sees for this script merely that the recording year is gone. Reading the
    // release date frame of the MP3 file shows that the year was moved and not dropped.
    if (QLatin1String(c.Script) == QLatin1String("S_RECY_RELY")) {
      // The recording year went to the release date.
      QByteArray out, err;
      EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                            QStringLiteral("import sys, mutagen.id3; print(mutagen.id3.ID3(sys.argv[1])['TDRL'])"),
                                            files.first()},
                           &out, &err),
                0)
          << err.toStdString();
      EXPECT_EQ(QString::fromUtf8(out).trimmed(), s.Year);
    }
  }
}

// An MP4 file's release item ("rely") and recording date (the tag's "\xa9day"), as "release|recording", walked by
// mutagen's atom tree with the data atoms read as they are.
const char *const kReadM4AYears = R"(
import sys
from mutagen.mp4 import Atoms
with open(sys.argv[1], 'rb') as f:
    ilst = Atoms(f).path(b'moov', b'udta', b'meta', b'ilst')[-1]
    def text(name):
        for item in ilst.children or []:
            if item.name == name:
                f.seek(item.offset + 8)
                data = f.read(item.length - 8)
                return data[16:].decode('utf-8')
        return ''
    print(text(b'rely'), text(b'\xa9day'), sep='|')
)";

// Swapping the recording and the release year loses neither: swapped twice, every file has its recording year
// back, and in between the year is the release date of each format; by the built-in script and by the direct form.
TEST_F(TagAdjustTasks, SwappingTheYearsTwiceGivesEveryFileItsYearBack)
{
  // The two ways of running a swap share no step here: the script goes over caches and the tag
  // writer, the direct form straight into the files. Each starts from new copies.
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "script");
    const QStringList files = Copies(kActionSource);
    // The rounds work on the same copies, as the second swap has to undo the first.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      QList<TTagSaveError> errors;
      if (direct)
        CreateTagAdjustTask(taaSwitchFields)
            ->AdjustTags(files, MakeAction(taaSwitchFields, tfaRecordingDate, tfaReleaseDate), TTagAdjustOptions{},
                         errors);
      else
        errors = RunBuiltInScript("S_RECY_RELY", files);
      EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
      // The state in between exists after the first round alone; after the second the years are
      // back in place, which is checked behind the loop.
      if (round > 0)
        break;
      // An MP4 file keeps the release year in its own "rely" item, a text of the implicit data type that mutagen's
      // tag dictionary passes over: read through mutagen's atom tree.
      const QString m4a = files[kActionFormats.indexOf(QStringLiteral("m4a"))];
      QByteArray out, err;
      EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kReadM4AYears), m4a}, &out, &err),
                0)
          << err.toStdString();
      // The script prints the release year, a bar and the recording year, so "2001|" means that
      // the year is in the release item and the recording date is empty or absent.
      EXPECT_EQ(QString::fromUtf8(out).trimmed(), kActionSource.Year + QLatin1Char('|'));
    }
    ExpectFields(files, kActionSource);
  }
}

TEST_F(TagAdjustTasks, CapitalizingRunsEveryTextFieldThroughTheRules)
{
  // Stands in for the real rules with one that can be told at once: everything in capitals. It is
  // set for the whole process.
  TZ9GlobalNames::SetCapitalizer([](const QString &AText, bool) { return AText.toUpper(); });
  const QStringList files = Copies(kActionSource);
  TZ9ActionManager manager;
  manager.AddAction(MakeAction(taaCapitalize));
  QList<TTagSaveError> errors = RunScriptOn(manager, files);
  // Taken out right after the run and before the checks, so it does not reach later tests.
  TZ9GlobalNames::SetCapitalizer({});
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  ExpectFields(files, {kActionSource.Title.toUpper(), kActionSource.Artist.toUpper(), kActionSource.Album.toUpper(),
                       kActionSource.Year});
}

TEST_F(TagAdjustTasks, DeletingPicturesClearsThemAndWritesNothingBesideTheFile)
{
  const QString file = Copies(kActionSource).first();
  QByteArray err;
  // Adds a front cover picture to the MP3 file and saves the tag as ID3v2.3. This has to succeed,
  // or finding no picture later would prove nothing.
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3(sys.argv[1])\n"
                                       "t.add(APIC(encoding=3, mime='image/png', type=3, desc='front', data=b'\\x89PNG' * 64))\n"
                                       "t.save(v2_version=3)"),
                        file},
                       nullptr, &err),
            0)
      << err.toStdString();
  AddActionID3v1(file);
  const QString audio = FfmpegAudioMd5(file);
  // A file of the user's with the stem a cache beside the audio file would take.
  const QString mine = QFileInfo(file).path() + QStringLiteral("/tone.ID32");
  WriteAll(mine, "the user's own");
  // Listed after the user's file is written, so that file belongs to the state that must be found
  // again.
  const QStringList before = QDir(QFileInfo(file).path()).entryList(QDir::Files);
  QList<TTagSaveError> errors;
  EXPECT_TRUE(TTagDeleteManager::DeletePictures(file, errors));
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  QByteArray out;
  ASSERT_EQ(RunProgram(SystemPython(),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(len(ID3(sys.argv[1]).getall('APIC')))"),
                        file},
                       &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out.trimmed(), QByteArray("0"));
  // Just the pictures may go: the text fields, the ID3v1 tag and the sound are each checked on
  // their own.
  ExpectFields({file}, kActionSource);
  EXPECT_TRUE(ReadActionFields({file}).value(file).toObject().value(QStringLiteral("id3v1")).toBool());
  EXPECT_EQ(FfmpegAudioMd5(file), audio);
  EXPECT_EQ(ReadAll(mine), QByteArray("the user's own"));
  // Both lists are sorted by name in the same way, so a cache or temporary file left behind, or a
  // file gone missing, makes them differ.
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), before);
  // A file that is not there: a failure, nothing made.
  EXPECT_FALSE(TTagDeleteManager::DeletePictures(file + QStringLiteral(".gone"), errors));
  // The list was empty after the successful removal, so the one entry belongs to the missing file.
  EXPECT_EQ(errors.size(), 1);
}

// Sets (with a value) or reads the beats per minute of each file by mutagen's easy keys.
const char *const kActionBPM = R"(
import json, sys, mutagen
value = sys.argv[1]
out = {}
for p in sys.argv[2:]:
    f = mutagen.File(p, easy=True)
    if value:
        f['bpm'] = value
        f.save()
    out[p] = f['bpm'][0] if 'bpm' in f else ''
print(json.dumps(out))
)";

// An empty AValue just reads; any other text is written into each file first. The result is keyed
// by path and gives an empty string for a file without the field.
QJsonObject ActionBPM(const QString &AValue, const QStringList &AFiles)
{
  QByteArray out, err;
  EXPECT_EQ(RunProgram(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kActionBPM), AValue} + AFiles,
                       &out, &err),
            0)
      << err.toStdString();
  return QJsonDocument::fromJson(out).object();
}

TEST_F(TagAdjustTasks, ClearingTheBPMEmptiesItForThatRunOnly)
{
  // MP3, FLAC and Ogg: the Vorbis comment writer must write the BPM empty for this run, and the next run of
  // another change must not empty a BPM the user keeps.
  const QStringList all = Copies(kActionSource);
  const QStringList files = all.mid(0, 3);
  ActionBPM(QStringLiteral("120"), files);
  TTagActionObject clear;
  clear.Action = taaDeleteField;
  clear.DeleteTagField = tdfBPM;
  TZ9ActionManager manager;
  manager.AddAction(clear);
  // Runs on the MP3 and FLAC files alone. The Ogg file is held back for the next run, which has to
  // show that the wish to write an empty BPM does not outlast this one.
  QList<TTagSaveError> errors = RunScriptOn(manager, files.mid(0, 2));
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // Then a title change of the Ogg file alone keeps its BPM.
  errors = RunBuiltInScript("S_TITLE_ALBUM", {files[2]});
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  const QJsonObject bpm = ActionBPM(QString(), files);
  EXPECT_EQ(bpm.value(files[0]).toString(), QString());
  EXPECT_EQ(bpm.value(files[1]).toString(), QString());
  // The Ogg file went through a title and album swap after the clearing run; a setting left over
  // from that run would have emptied its 120.
  EXPECT_EQ(bpm.value(files[2]).toString(), QStringLiteral("120"));
}

TEST_F(TagAdjustTasks, APUIDIsLookedUpForTheFilesWithoutOne)
{
  if (!HaveProgram(QStringLiteral("fpcalc")))
    GTEST_SKIP() << "fpcalc missing";
  const QString dir = MakeTempDir(QStringLiteral("puidtask"));
  QStringList files;
  for (const char *name : {"/first.mp3", "/second.mp3"}) {
    files << dir + QLatin1String(name);
    // Mixes a tone of 6 seconds with quiet noise and writes it as MP3 with a title and no PUID.
    // Both files are made the same way, so what differs later comes from the tags.
    ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=523:duration=6"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("anoisesrc=d=6:a=0.05"), QStringLiteral("-filter_complex"),
                          QStringLiteral("amix=inputs=2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                          QStringLiteral("-metadata"), QStringLiteral("title=Tone"), files.last()}),
              0);
  }
  // The second file has its PUID already: it keeps it.
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"),
                                        QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TXXX\nt = ID3(sys.argv[1])\n"
                                                       "t.add(TXXX(encoding=3, desc='MusicIP PUID', text='kept'))\nt.save()"),
                                        files[1]},
                       nullptr, &err),
            0)
      << err.toStdString();
  const QByteArray id = "9ff43b6a-4f16-427c-93c2-92307ca505e0";
  // A local server with this one fixed answer stands in for the lookup service. The answer names
  // the same id whichever file is asked about, so a file that keeps another value was not
  // overwritten.
  LoopbackHttpServer stub(R"({"status":"ok","results":[{"id":")" + id + R"(","score":1}]})", "200 OK", "application/json");
  // Must be set before the run, which does the lookup, and is removed straight after it so that
  // later tests do not ask a server that has gone.
  qputenv("TAVRIN_ACOUSTID_URL", "http://127.0.0.1:" + QByteArray::number(stub.Port()) + "/v2/lookup");
  TZ9ActionManager manager;
  manager.AddAction(MakeAction(taaCalculatePUID));
  TTagAdjustOptions options;
  options.AcoustIDKey = QStringLiteral("test-key");
  QList<TTagSaveError> errors = RunScriptOn(manager, files, options);
  qunsetenv("TAVRIN_ACOUSTID_URL");
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  QByteArray out;
  ASSERT_EQ(RunProgram(SystemPython(),
                       QStringList{QStringLiteral("-c"),
                                   QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                                  "print(' '.join(str(ID3(p).get('TXXX:MusicIP PUID', '')) for p in sys.argv[1:]))")} +
                           files,
                       &out, &err),
            0)
      << err.toStdString();
  // The script prints the values in the order of the files with a blank between them: the first
  // got the id from the server, the second still has "kept".
  EXPECT_EQ(out.trimmed(), id + " kept");
}

TEST_F(TagAdjustTasks, DetectedBeatsPerMinuteAreRoundedHalfToEvenIntoFilesWithoutThem)
{
  const QStringList files = Copies(kActionSource).mid(0, 3);
  // Gives the Ogg file a value beforehand, so it is the one that must not be measured.
  ActionBPM(QStringLiteral("120"), {files[2]});
  QStringList asked;
  TZ9ActionManager manager;
  manager.AddAction(MakeAction(taaCalculateBPM));
  TTagAdjustOptions options;
  options.MinBPM = 90;
  // Replaces the real detection and records which files it is asked about. Both answers end in one
  // half, so the result shows the rounding rule: 127.5 goes up to 128 and 126.5 down to 126, where
  // plain rounding up would give 127.
  options.DetectBPM = [&](const QString &AFile, uint8_t AMin) -> std::optional<double> {
    asked << AFile;
    EXPECT_EQ(AMin, 90);
    return AFile.endsWith(QLatin1String(".mp3")) ? 127.5 : 126.5;
  };
  QList<TTagSaveError> errors = RunScriptOn(manager, files, options);
  EXPECT_TRUE(errors.isEmpty()) << (errors.isEmpty() ? "" : errors.first().ExceptionMessage.toStdString());
  // Two questions in the order of the files and none for the Ogg file: an existing value spares
  // the detection and is not just put back afterwards.
  EXPECT_EQ(asked, files.mid(0, 2));
  const QJsonObject bpm = ActionBPM(QString(), files);
  EXPECT_EQ(bpm.value(files[0]).toString(), QStringLiteral("128"));
  EXPECT_EQ(bpm.value(files[1]).toString(), QStringLiteral("126"));
  EXPECT_EQ(bpm.value(files[2]).toString(), QStringLiteral("120"));
}

TEST(TagActionText, ReplacesEveryOccurrenceWithoutOverlaps)
{
  struct TReplaceCase
  {
    QString Text, Find, Replace;
    bool CaseSensitive;
    QString Want;
  };
  // The search goes on behind each match and does not look at replaced text again: "aaaa" with
  // "aa" gives two matches and "bb", and "aaa" with "a" to "aa" ends at six letters instead of
  // growing without end. The last row shows that ignoring case also covers letters outside ASCII.
  const std::vector<TReplaceCase> cases = {
    {QStringLiteral("The theme"), QStringLiteral("the"), QStringLiteral("a"), false, QStringLiteral("a ame")},
    {QStringLiteral("The theme"), QStringLiteral("the"), QStringLiteral("a"), true, QStringLiteral("The ame")},
    {QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("b"), false, QStringLiteral("bb")},
    {QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), false, QStringLiteral("aaaaaa")},
    {QStringLiteral("Text"), QString(), QStringLiteral("x"), false, QStringLiteral("Text")},
    {QStringLiteral("\u00c4rger \u00e4rger"), QStringLiteral("\u00e4r"), QStringLiteral("X"), false,
     QStringLiteral("Xger Xger")},
  };
  for (const TReplaceCase &c : cases)
    EXPECT_EQ(ReplaceActionText(c.Text, c.Find, c.Replace, c.CaseSensitive), c.Want) << c.Text.toStdString();
}

} // namespace
