/*
 * These tests pin how names and headers decide what a file is. The first two work on text alone:
 * one runs a table of file names through six mappings, the other crosses twelve single-format
 * tests with a shared list of extensions. Stream detection is checked on plain strings as well.
 * Only the audio CD test touches the disk, building a small folder for each variant below one
 * temporary root.
 */
#include "core/helpers/QWJClassHelper.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace tavrin {
namespace {

using H = TQWJClassHelper;

// What every name-based mapping makes of one file name.
struct FileTypeCase
{
  // Also serves as the trace text, so a failing row is reported by its file name.
  const char *Name;
  TQWJAudioFileFileTypes FileType;
  const char *Display;
  // ditMPEG is also the answer for names of unknown type, so this value alone does not show that a
  // file is MPEG; Valid has to be read with it.
  int ItemType;
  // Independent of FileType: .aac, .cda and .ID32 have a type of their own and are still not valid
  // audio files here.
  bool Valid;
  bool ID3v1;
  bool ID3v2;
};

TEST(FileTypesTest, MappingsOfFileNames)
{
  // The early rows cover where the extension is looked for. Only the last suffix of the last path
  // part counts, so "song.mp3.bak" and "album.mp3/track" are both unknown, while the bare name
  // ".mp3" is still MPEG. The later rows go through the formats, with several spellings that share
  // one type but may differ in display text, as .m4a and .m4b do.
  const FileTypeCase cases[] = {
      {"/m/song.Mp3", aftMPEG, "MPEG Audio", ditMPEG, true, true, true},
      {"/m/a.mp2", aftMPEG, "MPEG Audio", ditMPEG, true, true, false},
      {"/m/song.mp3.bak", aftUnknown, "", ditMPEG, false, false, false},
      {"/m/music.v2/track", aftUnknown, "", ditMPEG, false, false, false},
      {"/m/album.mp3/track", aftUnknown, "", ditMPEG, false, false, false},
      {"/m/noext", aftUnknown, "", ditMPEG, false, false, false},
      {"/m/trailing.", aftUnknown, "", ditMPEG, false, false, false},
      {"/m/.mp3", aftMPEG, "MPEG Audio", ditMPEG, true, true, true},
      {"x.aac", aftAAC, "AAC", ditMPEG, false, false, false},
      {"a.fla", aftFLAC, "Flac", ditFLAC, true, true, false},
      {"a.FLAC", aftFLAC, "Flac", ditFLAC, true, true, false},
      {"a.mpc", aftMPEGPlus, "MPEG Plus", ditMPEGPlus, true, true, false},
      {"a.mp+", aftMPEGPlus, "MPEG Plus", ditMPEGPlus, true, true, false},
      {"a.ape", aftMonkey, "Monkey Audio", ditMonkeyAudio, true, true, false},
      {"a.ogg", aftOGG, "Vorbis", ditOggVorbis, true, false, false},
      {"a.wma", aftWMA, "Windows Media Audio", ditWMAASF, true, false, false},
      {"a.m4a", aftM4A, "AAC Audio File", ditM4A, true, false, false},
      {"a.mp4", aftM4A, "AAC Audio File", ditM4A, true, false, false},
      {"a.m4b", aftM4A, "AAC Audio Book File", ditM4A, true, false, false},
      {"a.M4P", aftM4A, "Protected AAC Audio File", ditM4A, true, false, false},
      {"a.wav", aftWAVE, "WAVE File", ditWAVE, true, false, false},
      {"a.wave", aftWAVE, "WAVE File", ditWAVE, true, false, false},
      {"a.wv", aftWavePack, "WavePack", ditWAVEPack, true, false, false},
      {"a.wvc", aftWavePack, "WavePack", ditWAVEPack, true, false, false},
      {"t.cda", aftCDA, "CD-Audio", ditMPEG, false, false, false},
      {"{guid}.ID32", aftID3v2Cache, "", ditMPEG, false, false, false},
      {"list.m3u", aftUnknown, "", ditMPEG, false, false, false},
  };
  for (const FileTypeCase &c : cases) {
    const QString name = QString::fromUtf8(c.Name);
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(H::GetFileFormatByExtension(name), c.FileType);
    EXPECT_EQ(H::GetFileFormatStringByExtension(name), QString::fromUtf8(c.Display));
    EXPECT_EQ(H::GetDatabaseFileTypeFromExtension(name), c.ItemType);
    EXPECT_EQ(H::ValidAudioFile(name), c.Valid);
    EXPECT_EQ(H::SupportsID3v1(name), c.ID3v1);
    EXPECT_EQ(H::SupportsID3v2(name), c.ID3v2);
  }
}

// Each single-format test answers for its own extensions and no others.
TEST(FileTypesTest, EachFormatTestMatchesOnlyItsExtensions)
{
  using Test = bool (*)(const QString &);
  // Function pointers let one loop drive every test, and the name is kept beside each because a
  // pointer says nothing in a failure message.
  const struct
  {
    const char *Name;
    Test Fn;
    const char *Extensions; // space separated
  } tests[] = {
      {"IsMPEGFile", &H::IsMPEGFile, ".MP3 .MP2"},
      {"IsM4AFile", &H::IsM4AFile, ".M4A .M4P .MP4 .M4B"},
      {"IsMPEGPlusFile", &H::IsMPEGPlusFile, ".MPC .MP+"},
      {"IsFLACFile", &H::IsFLACFile, ".FLAC .FLA"},
      {"IsAPEFile", &H::IsAPEFile, ".APE"},
      {"IsOggFile", &H::IsOggFile, ".OGG"},
      {"IsWMAFile", &H::IsWMAFile, ".WMA"},
      {"IsWAVEFile", &H::IsWAVEFile, ".WAV .WAVE"},
      {"IsWAVPackFile", &H::IsWAVPackFile, ".WV .WVC"},
      {"IsCDAFile", &H::IsCDAFile, ".CDA"},
      {"CurrentFileIsCDAFile", &H::CurrentFileIsCDAFile, ".CDA"},
      {"IsPlaylist", &H::IsPlaylist, ".PLS .M3U"},
  };
  // Besides the extensions claimed above, the list holds near misses that no test may accept:
  // ".MP" and ".M4" are cut short, and ".M3U8" is ".M3U" with one more character. They catch a
  // comparison by prefix instead of by whole extension.
  const QStringList all = QStringLiteral(".MP3 .MP2 .M4A .M4P .MP4 .M4B .MPC .MP+ .FLAC .FLA .APE .OGG .WMA .WAV "
                                         ".WAVE .WV .WVC .CDA .PLS .M3U .M3U8 .AAC .ID32 .MP .M4 .FL")
                              .split(QLatin1Char(' '));
  for (const auto &t : tests) {
    const QStringList own = QString::fromLatin1(t.Extensions).split(QLatin1Char(' '));
    for (const QString &ext : all) {
      SCOPED_TRACE(std::string(t.Name) + " " + ext.toStdString());
      // This compares whole strings and respects case, so the two lists must spell an extension
      // alike, in capitals. ".WAV" is not found through ".WAVE"; each needs its own entry.
      const bool expected = own.contains(ext);
      EXPECT_EQ(t.Fn(QStringLiteral("/music/Track") + ext), expected);
      EXPECT_EQ(t.Fn(QStringLiteral("/music/Track") + ext.toLower()), expected);
      // With ".bak" added the real extension is no longer last, so even the test's own formats
      // must be refused.
      EXPECT_FALSE(t.Fn(QStringLiteral("/music/Track") + ext + QStringLiteral(".bak")));
    }
  }
}

TEST(FileTypesTest, StreamsAreAddressesAnywhereInTheText)
{
  EXPECT_TRUE(H::IsStream(QStringLiteral("http://radio.example/live")));
  EXPECT_TRUE(H::IsStream(QStringLiteral("MMS://media.example/x.wma")));
  EXPECT_TRUE(H::IsStream(QStringLiteral("https://radio.example/live"))); // not a missing file
  EXPECT_TRUE(H::IsStream(QStringLiteral("Listen at HTTP://x")));
  // A folder called "http" lacks the "://" that makes an address, so the word alone must not turn
  // a local path into a stream.
  EXPECT_FALSE(H::IsStream(QStringLiteral("/home/u/Music/http/song.mp3")));
  EXPECT_FALSE(H::IsStream(QStringLiteral("/home/u/Music/song.mp3")));
}

TEST(FileTypesTest, AudioCDNeedsRiffCddaTrackOne)
{
  const QString root = test::MakeTempDir(QStringLiteral("cd"));
  // Makes one folder and returns its path with a trailing slash, which the last case below relies
  // on when it appends a file name. A null track01 leaves the folder empty.
  const auto drive = [&](const char *name, const QByteArray *track01) {
    const QString dir = root + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
    QDir().mkpath(dir);
    if (track01)
      test::WriteAll(dir + QStringLiteral("track01.cda"), *track01);
    return dir;
  };
  // "RIFF" fills bytes 0 to 3, a size field bytes 4 to 7, and the form type "CDDA" bytes 8 to 11.
  // The next two headers each break one of the two markers and keep the other in place.
  const QByteArray good = QByteArray("RIFF") + QByteArray(4, '\x2c') + QByteArray("CDDAfmt ") + QByteArray(20, 0);
  const QByteArray wrongForm = QByteArray("RIFF") + QByteArray(4, 0) + QByteArray("WAVEfmt ");
  const QByteArray wrongMagic = QByteArray("RIFX") + QByteArray(4, 0) + QByteArray("CDDA");
  // The length is given because the text contains zero bytes; without it the array would end after
  // "RIFF". Eleven bytes stop one short of a complete form type.
  const QByteArray tooShort("RIFF\0\0\0\0CDD", 11);

  EXPECT_TRUE(H::IsAudioCD(drive("good", &good)));
  EXPECT_FALSE(H::IsAudioCD(drive("wave", &wrongForm)));
  EXPECT_FALSE(H::IsAudioCD(drive("rifx", &wrongMagic)));
  EXPECT_FALSE(H::IsAudioCD(drive("short", &tooShort)));
  EXPECT_FALSE(H::IsAudioCD(drive("empty", nullptr)));
  // Here track01.cda exists, but as a folder, so finding the name is not enough to report a CD.
  const QString dirTrack = drive("dir", nullptr);
  QDir().mkpath(dirTrack + QStringLiteral("track01.cda"));
  EXPECT_FALSE(H::IsAudioCD(dirTrack));
}

} // namespace
} // namespace tavrin
