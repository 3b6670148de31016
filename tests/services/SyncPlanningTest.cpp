// What a synchronisation run decides before it writes: the files taken from the items, which of them are
// converted (MP3 files made by lame and read back through the tag facade), the default folders on the target, the
// letter-case rule of the target's file system, the converted copies' names and the encoder parameters.
#include "services/devices/sync/SyncPlanning.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>
#include <utime.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// Four AddFile calls feed one selection whose template has transcoding off; then a template with
// transcoding on takes the very file the first one left out. NeedsTranscoding is asked about the
// same paths, so taking a file and converting it are checked against the same extension list.
TEST(SyncPlanningTest, TheItemsFilesAreTakenOnceAndTheUnplayableOnesConverted)
{
  // The pattern is lowered and loses its star, and the closing semicolon leaves an empty entry:
  // "*.MP3;" gives ".mp3" and "". Code that walks this list has to expect the empty string.
  const QStringList mp3Only = SyncExtensions(QStringLiteral("*.MP3;"));
  EXPECT_EQ(mp3Only, (QStringList{QStringLiteral(".mp3"), QString()}));
  TDeviceSyncTemplate plain;
  TSyncSelection selection;
  // The same file in two playlists, an Ogg file the target cannot play, an upper-case extension.
  for (const auto &[file, order, list] :
       {std::tuple{"/m/b/Song.mp3", 0, "Road"}, std::tuple{"/m/a/x.ogg", 1, "Road"}, std::tuple{"/m/A/z.MP3", 2, "Road"},
        std::tuple{"/m/b/Song.mp3", 0, "Gym"}})
    selection.AddFile(plain, mp3Only, QString::fromLatin1(file), order, QString::fromLatin1(list));
  // Song.mp3 was added twice but is listed once, and z.MP3 comes first although it was added last,
  // so this is not the order of adding. The Ogg file is absent because this template may not
  // convert it.
  EXPECT_EQ(selection.FilesToAdd(), (QStringList{QStringLiteral("/m/A/z.MP3"), QStringLiteral("/m/b/Song.mp3")}));
  // Playlist entries are kept per list, not per file: of the four calls the Ogg file leaves none,
  // while Song.mp3 leaves one for Road and one for Gym.
  ASSERT_EQ(selection.FilesOnPlaylists().size(), 3);
  EXPECT_EQ(selection.FilesOnPlaylists().at(2).PlaylistName, QStringLiteral("Gym"));
  EXPECT_EQ(selection.FilesOnPlaylists().at(2).Filename, QStringLiteral("/m/b/Song.mp3"));

  TDeviceSyncTemplate transcoding;
  transcoding.UseTranscoding = true;
  TSyncSelection all;
  // An order of -1 with an empty list name is how a file outside any playlist is handed in.
  all.AddFile(transcoding, mp3Only, QStringLiteral("/m/a/x.ogg"), -1, QString());
  EXPECT_EQ(all.FilesToAdd(), QStringList{QStringLiteral("/m/a/x.ogg")});
  // Stands in for the tag reader, as these paths need not exist. It returns default facts, so the
  // answers below rest on the extension and the template's switches.
  const auto unread = [](const QString &) { return TSyncAudioFacts(); };
  EXPECT_TRUE(NeedsTranscoding(transcoding, QStringLiteral("/m/a/x.ogg"), mp3Only, unread));
  EXPECT_FALSE(NeedsTranscoding(transcoding, QStringLiteral("/m/A/z.MP3"), mp3Only, unread));
  // An unplayable extension is not enough: with transcoding off the same Ogg file is not to be
  // converted.
  EXPECT_FALSE(NeedsTranscoding(plain, QStringLiteral("/m/a/x.ogg"), mp3Only, unread));
  EXPECT_EQ(SyncTargetExtension(emToOgg), QStringLiteral(".ogg"));
}

// One template holds an item of five kinds. Database, smart playlist and queue are replaced by
// callbacks, while folder and single file are read from a real temporary directory, so the walk
// through sub-folders and the filter run for real.
TEST(SyncPlanningTest, EveryKindOfItemGivesItsFiles)
{
  const QString dir = MakeTempDir(QStringLiteral("sync items"));
  QDir().mkpath(dir + QStringLiteral("/f/sub"));
  // cover.jpg must be dropped by the audio filter, and two.MP3 must pass it in spite of its case
  // and its sub-folder. gone.mp3 is left out of this list on purpose, for the queue to name.
  for (const char *file : {"/f/one.mp3", "/f/sub/two.MP3", "/f/cover.jpg", "/queued.mp3", "/single.mp3"})
    WriteAll(dir + QLatin1String(file), "x");
  TDeviceSyncTemplate t;
  // The playlist is looked up by its number 4 and carries its name in the last argument. The smart
  // playlist below has its name in the third argument and its file in the last, which is what its
  // callback receives.
  t.AddDevice(dstPlaylist, 4, QString(), QStringLiteral("Road"));
  t.AddDevice(dstSmartPlaylist, 0, QStringLiteral("Best"), QStringLiteral("/smart/best.xml"));
  t.AddDevice(dstFolder, 0, QString(), dir + QStringLiteral("/f"));
  t.AddDevice(dstActivePlaylist, 0, QString(), QString());
  t.AddDevice(dstFile, 0, QString(), dir + QStringLiteral("/single.mp3"));
  TSyncItemSources sources;
  sources.AudioFilter = QStringLiteral("*.MP3;");
  sources.PlaylistFiles = [&](int AID) {
    EXPECT_EQ(AID, 4);
    return QStringList{QStringLiteral("/p/a.mp3"), QStringLiteral("/p/b.mp3")};
  };
  sources.SmartPlaylistFiles = [&](const QString &AFile) {
    EXPECT_EQ(AFile, QStringLiteral("/smart/best.xml"));
    return QStringList{QStringLiteral("/p/b.mp3")};
  };
  // The queue's second entry is gone from the disk.
  sources.QueueFiles = [&] { return QStringList{dir + QStringLiteral("/gone.mp3"), dir + QStringLiteral("/queued.mp3")}; };
  TSyncSelection selection;
  CollectSyncItemFiles(t, SyncExtensions(QStringLiteral("*.MP3;")), sources, selection);
  // Each file once; the items come in the template's order, which follows their paths (the temporary folder's
  // name decides where the playlist's files fall), so the lists are compared sorted.
  QStringList files = selection.FilesToAdd();
  // Six files remain: b.mp3 comes from both playlists but counts once, and neither cover.jpg nor
  // gone.mp3 appears.
  QStringList expected{QStringLiteral("/p/a.mp3"), QStringLiteral("/p/b.mp3"), dir + QStringLiteral("/f/one.mp3"),
                       dir + QStringLiteral("/f/sub/two.MP3"), dir + QStringLiteral("/queued.mp3"),
                       dir + QStringLiteral("/single.mp3")};
  files.sort();
  expected.sort();
  EXPECT_EQ(files, expected);
  // Each entry is flattened to "list|file|order" so that one comparison covers all three fields.
  QStringList entries;
  for (const TLocalIpodPlaylistItem &item : selection.FilesOnPlaylists())
    entries << QStringLiteral("%1|%2|%3").arg(item.PlaylistName, paths::NameOf(item.Filename)).arg(item.OrderID);
  // queued.mp3 keeps order 1: the missing file before it yields no entry, yet its position is
  // still counted. Files from the folder and the single file have no list name and order -1. This
  // list is compared unsorted, so the sequence of entries matters too.
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Road|a.mp3|0"), QStringLiteral("Road|b.mp3|1"),
                                  QStringLiteral("Best|b.mp3|0"), QStringLiteral("|one.mp3|-1"),
                                  QStringLiteral("|two.MP3|-1"), QStringLiteral("Active Playlist|queued.mp3|1"),
                                  QStringLiteral("|single.mp3|-1")}));
}

// Real encoders make the inputs, since the decision depends on the bitrate and the constant or
// variable mode read back from each file.
TEST(SyncPlanningTest, ForcedTranscodingKeepsOnlyMP3FilesAtThePresetsConstantBitrate)
{
  // GTEST_SKIP returns from the test body, so the first missing tool ends the test before anything
  // is made.
  for (const char *tool : {"lame", "ffmpeg", "flac"})
    if (!HaveProgram(QString::fromLatin1(tool)))
      GTEST_SKIP() << tool << " is missing";
  const QString dir = MakeTempDir(QStringLiteral("forced"));
  const QString wav = dir + QStringLiteral("/tone.wav");
  ASSERT_EQ(RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("sine=frequency=440:duration=5"), QStringLiteral("-ac"),
                                                  QStringLiteral("2"), wav}),
            0);
  // The same tone three ways: constant 192, constant 128 and variable bitrate, so that a
  // difference in the results below comes from the encoding alone.
  const struct
  {
    const char *Name;
    QStringList LameArgs;
  } made[] = {{"cbr192.mp3", {QStringLiteral("-b"), QStringLiteral("192")}},
              {"cbr128.mp3", {QStringLiteral("-b"), QStringLiteral("128")}},
              {"vbr.mp3", {QStringLiteral("-V"), QStringLiteral("2")}}};
  for (const auto &m : made)
    ASSERT_EQ(RunProgram(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + m.LameArgs +
                                                     QStringList{wav, dir + QLatin1Char('/') + QLatin1String(m.Name)}),
              0);
  ASSERT_EQ(RunProgram(QStringLiteral("flac"), {QStringLiteral("--silent"), QStringLiteral("-o"),
                                                dir + QStringLiteral("/a.flac"), wav}),
            0);
  const auto file = [&](const char *AName) { return dir + QLatin1Char('/') + QLatin1String(AName); };
  // Confirms that the reader tells these files apart; the table below has no meaning if it does
  // not.
  EXPECT_EQ(ReadSyncAudioFacts(file("cbr192.mp3")).Bitrate, 192);
  EXPECT_TRUE(ReadSyncAudioFacts(file("vbr.mp3")).VariableBitrate);

  // With MP3 as target, preset 3 keeps the constant 192 file but converts the 128 one, and preset
  // 1 keeps the 128 one. Variable bitrate, a preset without a matching constant rate (7) or custom
  // LAME settings lead to conversion even where the bitrate would fit. A FLAC source is converted
  // even to FLAC, and an MP3 is converted when the target is Ogg.
  const struct
  {
    TEncoderMode Target;
    int Preset;
    const char *Custom;
    const char *File;
    bool Converted;
  } cases[] = {
      {emToMP3, 3, "", "cbr192.mp3", false}, {emToMP3, 3, "", "cbr128.mp3", true},
      {emToMP3, 3, "", "vbr.mp3", true},     {emToMP3, 1, "", "cbr128.mp3", false},
      {emToMP3, 7, "", "cbr192.mp3", true},  {emToMP3, 3, "-q 0", "cbr192.mp3", true},
      {emToMP3, 3, "", "a.flac", true},      {emToFLAC, 3, "", "a.flac", true},
      {emToOgg, 3, "", "cbr192.mp3", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.File << " to " << c.Target << " preset " << c.Preset << c.Custom);
    TDeviceSyncTemplate t;
    t.ForceTranscoding = true;
    t.EncodingMode = c.Target;
    t.LAMEPreset = c.Preset;
    t.CustomLAMESettings = QString::fromLatin1(c.Custom);
    // The target plays everything: forced transcoding alone decides.
    EXPECT_EQ(NeedsTranscoding(t, file(c.File), SyncExtensions(QStringLiteral("*.MP3;*.FLAC;*.OGG;"))), c.Converted);
  }
}

TEST(SyncPlanningTest, DefaultFoldersAndTheTargetsLetterCase)
{
  const QString artist = QStringLiteral("Unknown Artist"), album = QStringLiteral("Unknown Album");
  // An empty album artist falls back to the artist, but one made of spaces does not: it counts as
  // unknown, so "X" is not used in the second row. Forbidden characters become one underscore
  // each, which turns "What?: *\"<>|" into "What__ _____", while spaces around a usable name stay.
  // The result ends in a slash.
  const struct
  {
    const char *AlbumArtist, *Artist, *Album, *Folder;
  } cases[] = {
      {"", "A/B", "", "A_B/Unknown Album/"},
      {"  ", "X", "Alb", "Unknown Artist/Alb/"},
      {"", "", " ", "Unknown Artist/Unknown Album/"},
      {" Pad ", "X", "What?: *\"<>|", " Pad /What__ _____/"},
      {"Band", "Singer", "Live", "Band/Live/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DefaultSyncFolder(QString::fromUtf8(c.AlbumArtist), QString::fromUtf8(c.Artist), QString::fromUtf8(c.Album),
                                artist, album),
              QString::fromUtf8(c.Folder))
        << c.Folder;

  // The keys are file system types as statfs reports them in f_type; the last two pairs are the
  // case-sensitive ones.
  const std::pair<long, Qt::CaseSensitivity> kinds[] = {{0x4d44, Qt::CaseInsensitive},     {0x2011BAB0, Qt::CaseInsensitive},
                                                        {0x5346544e, Qt::CaseInsensitive}, {0x7366746e, Qt::CaseInsensitive},
                                                        {0xEF53, Qt::CaseSensitive},       {0x01021994, Qt::CaseSensitive}};
  for (const auto &[kind, rule] : kinds)
    EXPECT_EQ(SyncNameCaseOfType(kind), rule) << std::hex << kind;
  struct statfs info {};
  const QString dir = MakeTempDir(QStringLiteral("case"));
  ASSERT_EQ(statfs(QFile::encodeName(dir).constData(), &info), 0);
  // The temporary folder may lie on any file system, so no fixed rule is expected here, just that
  // the lookup by path agrees with the lookup by type.
  EXPECT_EQ(SyncNameCaseOf(dir), SyncNameCaseOfType(long(info.f_type)));
}

TEST(SyncPlanningTest, ConvertedCopiesGetNamesOfTheirOwnAndLeftOversAreUsedAgain)
{
  const QString folder = MakeTempDir(QStringLiteral("transcoding"));
  const QString music = MakeTempDir(QStringLiteral("sources"));
  for (const char *sub : {"/A", "/B"})
    QDir().mkpath(music + QLatin1String(sub));
  // Two sources with the same base name in different folders: naming copies by base name alone
  // would make the second overwrite the first.
  const QString a = music + QStringLiteral("/A/01.flac"), b = music + QStringLiteral("/B/01.flac");
  WriteAll(a, "a");
  WriteAll(b, "b");
  // Carries the names given out so far from call to call; the calls of one run must share it.
  QStringList planned;
  const TPlannedCopy first = PlanConvertedCopy(folder, a, QStringLiteral(".mp3"), false, planned);
  const TPlannedCopy second = PlanConvertedCopy(folder, b, QStringLiteral(".mp3"), false, planned);
  EXPECT_NE(first.File, second.File);
  EXPECT_TRUE(first.File.startsWith(folder + QStringLiteral("/01 "))) << qPrintable(first.File);
  EXPECT_TRUE(first.File.endsWith(QStringLiteral(".mp3")));
  EXPECT_FALSE(first.Reuse || second.Reuse);
  // The same source planned again in the same run still gets a name of its own.
  EXPECT_NE(PlanConvertedCopy(folder, a, QStringLiteral(".mp3"), false, planned).File, first.File);

  // An earlier run's copy of A, newer than A: used again, unless transcoding is forced; older: converted again.
  WriteAll(first.File, "converted a");
  // Sets access and modification time together, since file times decide about reuse and waiting
  // for real time to pass would be slow. The assertion inside leaves the lambda, not the test.
  const auto age = [](const QString &AFile, int ASecondsAgo) {
    const time_t when = time(nullptr) - ASecondsAgo;
    const struct utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(AFile).constData(), &times), 0);
  };
  age(a, 100);
  // A fresh list plays the part of a new run. It is cleared before each further call, because a
  // name already in it is not given again, and Reuse would then be false for that reason instead
  // of the one under test.
  QStringList next;
  EXPECT_TRUE(PlanConvertedCopy(folder, a, QStringLiteral(".mp3"), false, next).Reuse);
  next.clear();
  EXPECT_FALSE(PlanConvertedCopy(folder, a, QStringLiteral(".mp3"), true, next).Reuse);
  next.clear();
  // The copy is now 200 seconds old and its source 100, so the source changed after the
  // conversion.
  age(first.File, 200);
  EXPECT_FALSE(PlanConvertedCopy(folder, a, QStringLiteral(".mp3"), false, next).Reuse);
  // B never takes A's copy, though both are "01".
  next.clear();
  EXPECT_FALSE(PlanConvertedCopy(folder, b, QStringLiteral(".mp3"), false, next).Reuse);
}

TEST(SyncPlanningTest, TheEncoderParametersOfARun)
{
  TRegTavrin &settings = *Glo()->Reg();
  const QString folder = SyncTranscodingFolder(settings);
  // Asking for the folder is enough to have it exist. The next checks place it below the
  // configured temporary path but never equal to it, so the copies stay apart from whatever else
  // lies there.
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(folder.startsWith(settings.PREFS_Transcoder_TempPath())) << qPrintable(folder);
  EXPECT_NE(QDir(folder).absolutePath(), QDir(settings.PREFS_Transcoder_TempPath()).absolutePath());
  TDeviceSyncTemplate t;
  t.EncodingMode = emToFLAC;
  t.LAMEPreset = 7;
  t.CustomLAMESettings = QStringLiteral("-V 0");
  t.FLACCompression = 8;
  t.OggQuality = 5;
  t.UseOGGGain = t.OggGainTrackGain = true;
  // LAME, FLAC and Ogg settings are all carried over whatever the target format, here FLAC. Preset
  // 7 becomes the text LAME is given, while the custom settings pass through unchanged beside it.
  const TEncodeParams p = BuildSyncEncodeParams(t, settings, folder);
  EXPECT_EQ(p.EncoderMode, emToFLAC);
  EXPECT_EQ(p.LamePreset, QStringLiteral("--alt-preset standard"));
  EXPECT_EQ(p.CustomLameParams, QStringLiteral("-V 0"));
  EXPECT_EQ(p.FLACCompression, 8);
  EXPECT_EQ(p.OggQuality, 5);
  EXPECT_TRUE(p.UseVorbisGain && p.VorbisGainTrackGain);
  // The three flags are joined with "or", so a single one switched on fails the check. The output
  // place is given by CustomFolder instead.
  EXPECT_FALSE(p.UseMP3Gain || p.CDRipMode || p.EncodeToTempFolder);
  EXPECT_EQ(p.CustomFolder, folder);
}

} // namespace
} // namespace tavrin
