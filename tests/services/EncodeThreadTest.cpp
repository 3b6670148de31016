// The encode job over real encoders and fixtures made here by ffmpeg, sox, flac and metaflac, checked with
// ffprobe, ffmpeg's own decode and mutagen; names, failures and stops as tables of cases.
#include "services/devices/encode/DevSyncTranscodingHelper.h"
#include "services/devices/encode/EncodeThread.h"
#include "services/devices/encode/EncoderCommands.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace tavrin::test;

// An empty string means success, so callers compare with QString() and a failure prints the
// program's name with its error output.
QString Tool(const QString &AProgram, const QStringList &AArgs)
{
  QByteArray out, err;
  const int rc = RunProgram(AProgram, AArgs, &out, &err, 120000);
  return rc == 0 ? QString() : AProgram + QStringLiteral(": ") + QString::fromLocal8Bit(err);
}

// A tone of ASeconds at ARate with AChannels, encoded by ffmpeg with the codec its extension names.
QString MakeTone(const QString &AFile, double ASeconds, int ARate = 44100, int AChannels = 2,
                 const QStringList &AExtra = {})
{
  QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(ARate).arg(ASeconds),
                   QStringLiteral("-ac"), QString::number(AChannels)};
  // ffmpeg applies options to the next file named, so the extra ones must stand after the input
  // and directly before the output.
  args << AExtra << AFile;
  return Tool(QStringLiteral("ffmpeg"), args);
}

// The decoded samples as raw 16-bit little-endian data without a header, so two files of different
// formats can be compared byte for byte. The exit code is not passed on; a failed decode shows
// only as empty or short data.
QByteArray PcmOf(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), AFile,
                                        QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")},
             &out, nullptr, 120000);
  return out;
}

// The first stream's fields with the container's added under "format", so one object answers for
// codec, rate and channels as well as for the duration. Without output from ffprobe the fields are
// missing and read as empty or 0.
QJsonObject Probe(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                         QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), AFile},
             &out);
  const QJsonObject root = QJsonDocument::fromJson(out).object();
  QJsonObject stream = root.value(QStringLiteral("streams")).toArray().at(0).toObject();
  stream.insert(QStringLiteral("format"), root.value(QStringLiteral("format")));
  return stream;
}

// mutagen's reading of a file: a small script's output.
QString Mutagen(const QString &AFile, const char *AScript)
{
  // The error output is appended to the result, so a script that raises an exception shows its
  // traceback in the failed comparison.
  QByteArray out, err;
  RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(AScript), AFile}, &out, &err);
  return QString::fromUtf8(out).trimmed() + QString::fromUtf8(err).trimmed();
}

// Writes an executable shell script and returns its path, which tests set as an encoder's location
// to play a failing, hanging or recording encoder.
QString Script(const QString &ADir, const QString &AName, const QByteArray &ABody)
{
  const QString path = ADir + QLatin1Char('/') + AName;
  WriteAll(path, "#!/bin/sh\n" + ABody);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// Keeps a pointer to AList, so the list must outlive the parameters and each job run with them.
// The normalisers stay off and CustomFolder stays empty, which puts the output beside its source,
// until a test sets them.
TEncodeParams Params(TEncoderMode AMode, TToolFileList &AList)
{
  TEncodeParams p;
  p.EncoderMode = AMode;
  p.LamePreset = TQWJClassHelper::GetLAMEPreset(3);
  p.FLACCompression = 5;
  p.OggQuality = 3;
  p.FileList = &AList;
  return p;
}

// Runs a job to its end in this thread's loop; the thread's results.
struct TRun
{
  // What is left of a job after it is destroyed. The list is a copy owned here, so it can be read
  // once RunJob has returned.
  QStringList Errors, Dest, Completed;
  std::unique_ptr<TToolFileList> Result = std::make_unique<TToolFileList>();
  int Updates = 0;
};

// AOnUpdate is called at each update the job reports and gets the job itself, so a test can pause
// or stop it from there.
TRun RunJob(const TEncodeParams &AParams, const std::function<void(TEncodeWaitThread &)> &AOnUpdate = {})
{
  TRun run;
  TEncodeWaitThread job(AParams, nullptr);
  bool done = false;
  // Both callbacks are set before Start, so no update or end of the job can come before there is
  // someone to hear it.
  job.SetThreadMethod([&] {
    ++run.Updates;
    if (AOnUpdate)
      AOnUpdate(job);
  });
  job.SetOnDone([&] { done = true; });
  job.Start();
  // qWaitFor keeps this thread's events running while it waits. The check is an EXPECT because an
  // ASSERT returns without a value and cannot stand in a function that gives a result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
  run.Errors = job.ErrorList();
  run.Dest = job.DestList();
  run.Completed = job.CompletedFiles();
  // Copied while the job still exists; its own list goes with it at the end of this function.
  run.Result->CopyFrom(job.ResultList(), false);
  return run;
}

class EncodeThreadTest : public ::testing::Test
{
protected:
  // The fixtures are made once and shared by all tests of the class, so a test that changes a
  // source or writes beside it has to work on a copy or a file of its own.
  static void SetUpTestSuite()
  {
    Dir = MakeTempDir(QStringLiteral("encode"));
    // A name a shell would take apart, with a letter outside ASCII.
    Flac = Dir + QStringLiteral("/It's \"a\" $(x); Ünïcode.flac");
    ASSERT_EQ(MakeTone(Flac, 3.0, 44100, 2,
                       {QStringLiteral("-metadata"), QStringLiteral("title=Tïtle"), QStringLiteral("-metadata"),
                        QStringLiteral("artist=The Artist"), QStringLiteral("-metadata"), QStringLiteral("album=An Album")}),
              QString());
    const QString cover = Dir + QStringLiteral("/cover.png");
    ASSERT_EQ(Tool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                              QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("color=red:size=16x16"), QStringLiteral("-frames:v"),
                                              QStringLiteral("1"), cover}),
              QString());
    // Type 3 is the front cover. The empty fields leave metaflac to take the MIME type and the
    // size from the picture itself. The tag test expects the same type 3 in the MP3 file.
    ASSERT_EQ(Tool(QStringLiteral("metaflac"), {QStringLiteral("--import-picture-from=3||Front||") + cover, Flac}), QString());
    Mono48 = Dir + QStringLiteral("/mono 48k.wav");
    // Differs from the other fixtures in both rate and channels, so a conversion to 44.1 kHz
    // stereo is visible in the result.
    ASSERT_EQ(MakeTone(Mono48, 1.5, 48000, 1), QString());
    Mp3 = Dir + QStringLiteral("/song.mp3");
    ASSERT_EQ(MakeTone(Mp3, 2.0, 44100, 2,
                       {QStringLiteral("-metadata"), QStringLiteral("title=MP3 Title"), QStringLiteral("-id3v2_version"),
                        QStringLiteral("3"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}),
              QString());
    Ogg = Dir + QStringLiteral("/song.ogg");
    ASSERT_EQ(MakeTone(Ogg, 2.0, 44100, 2, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}), QString());
  }
  static inline QString Dir, Flac, Mono48, Mp3, Ogg;

  // Each call makes a new empty folder, so a test can check that nothing was left in it and no
  // name is already taken. The closing slash belongs to the value: output names are expected as
  // the folder's text followed directly by the file name.
  QString Out()
  {
    const QString out = MakeTempDir(QStringLiteral("out")) + QLatin1Char('/');
    return out;
  }
};

TEST_F(EncodeThreadTest, ArgumentListsAndNames)
{
  TToolFileList list;
  TEncodeParams p = Params(emToMP3, list);
  p.LameLocation = QStringLiteral("/opt/lame");
  // The quoted part must arrive as one word without its quotes, and the semicolon and $(x) as
  // plain text, since no shell takes part. The words go in front of "-", the standard input, and
  // the output's name.
  p.CustomLameParams = QStringLiteral("-b 192 --tc \"a; $(x) b\"");
  const QString d = QStringLiteral("/tmp/it's \"d\".mp3");
  EXPECT_EQ(EncoderCommand(p, d)->Arguments,
            (QStringList{"-b", "192", "--tc", "a; $(x) b", "-", d}));
  // Without custom parameters the preset supplies the words.
  p.CustomLameParams.clear();
  p.LamePreset = TQWJClassHelper::GetLAMEPreset(7);
  EXPECT_EQ(EncoderCommand(p, d)->Arguments, (QStringList{"--alt-preset", "standard", "-", d}));
  EXPECT_EQ(EncoderCommand(p, d)->Program, QStringLiteral("/opt/lame"));
  p.EncoderMode = emToFLAC;
  p.FLACCompression = 8;
  EXPECT_EQ(EncoderCommand(p, d)->Arguments, (QStringList{"-8", "-f", "-o", d, "-"}));
  p.EncoderMode = emToOgg;
  p.OggQuality = 10;
  EXPECT_EQ(EncoderCommand(p, d)->Arguments, (QStringList{"-q", "10", "-o", d, "-"}));
  p.EncoderMode = emToWAVE;
  // A WAV needs no encoder program, so there is no command at all; callers have to test the result
  // before they use it.
  EXPECT_FALSE(EncoderCommand(p, d));

  // Track chooses between track and album gain for MP3 and Ogg, where album gain adds "-a". FLAC
  // has a single form, so its row does not depend on the flag.
  const struct
  {
    TEncoderMode Mode;
    bool Track;
    QStringList Words;
  } normalisers[] = {
      {emToMP3, true, {"-r", "-c", d}},
      {emToMP3, false, {"-a", "-c", d}},
      {emToOgg, true, {d}},
      {emToOgg, false, {"-a", "-r", d}},
      {emToFLAC, true, {"--add-replay-gain", d}},
  };
  for (const auto &n : normalisers) {
    TEncodeParams q = Params(n.Mode, list);
    // With all the switches off no command comes back. Once they are on, the encoder mode alone
    // decides which tool's words are given, although all three are set.
    EXPECT_FALSE(NormaliserCommand(q, d)) << n.Mode;
    q.UseMP3Gain = q.UseVorbisGain = q.UseFLACGain = true;
    q.MP3GainTrackGain = q.VorbisGainTrackGain = n.Track;
    EXPECT_EQ(NormaliserCommand(q, d)->Arguments, n.Words) << n.Mode;
  }

  // An empty folder means the source's own. Only the last extension is replaced, so a.mp3.mp3
  // becomes a.mp3.ogg and an earlier ".flac" inside a name stays; a name without an extension gets
  // the new one added. Ext brings its own dot.
  const struct
  {
    QString Folder, Source, Ext, Final;
  } names[] = {
      {QString(), "/M/a.mp3", ".mp3", "/M/a.mp3"},
      {"/Out/", "/D/M/x.flac", ".ogg", "/Out/x.ogg"},
      {"/Out/", "/D/a.mp3.mp3", ".ogg", "/Out/a.mp3.ogg"},
      {"/Out/", "/D/a.flac.live.flac", ".mp3", "/Out/a.flac.live.mp3"},
      {QString(), "/D/noext", ".wav", "/D/noext.wav"},
  };
  for (const auto &n : names) {
    // The mode is Ogg in every row, yet .mp3 and .wav come out too: the name follows the extension
    // handed in, not the mode.
    TEncodeParams q = Params(emToOgg, list);
    q.CustomFolder = n.Folder;
    EXPECT_EQ(FinalOutputName(q, n.Source, n.Ext), n.Final);
  }
  // An open failure is first turned into a code and then into a text. The codes are fixed values,
  // -1 stands for a failure with no kind of its own, and a code without a text, such as 3, gives
  // an empty string.
  EXPECT_EQ(SourceErrorText(SourceErrorCode(TAudioOpenFailure::Unreadable)), QStringLiteral("The file could not be opened."));
  EXPECT_EQ(SourceErrorCode(TAudioOpenFailure::UnknownFormat), 41);
  EXPECT_EQ(SourceErrorCode(TAudioOpenFailure::MissingCodec), 44);
  EXPECT_EQ(SourceErrorCode(TAudioOpenFailure::Other), -1);
  EXPECT_TRUE(SourceErrorText(3).isEmpty());
}

TEST_F(EncodeThreadTest, EveryFormatAsItsToolsReadIt)
{
  const QString out = Out();
  // Rate and Channels are what the output must have. They equal the source's except for the 48 kHz
  // mono file made for an audio CD, which has to come out as 44100 and 2.
  const struct
  {
    QString Source;
    TEncoderMode Mode;
    int Preset;
    QString Codec;
    int Rate, Channels;
    double Seconds;
    bool CDAudio = false; // a WAV for an audio CD: resampled to 44.1 kHz stereo
  } cases[] = {
      {Flac, emToWAVE, 3, "pcm_s16le", 44100, 2, 3.0},
      {Mono48, emToWAVE, 3, "pcm_s16le", 48000, 1, 1.5},
      {Mono48, emToWAVE, 3, "pcm_s16le", 44100, 2, 1.5, true},
      {Flac, emToWAVE, 3, "pcm_s16le", 44100, 2, 3.0, true},
      {Mono48, emToFLAC, 3, "flac", 48000, 1, 1.5},
      {Flac, emToFLAC, 3, "flac", 44100, 2, 3.0},
      {Flac, emToMP3, 3, "mp3", 44100, 2, 3.0},
      {Mp3, emToOgg, 3, "vorbis", 44100, 2, 2.0},
      {Ogg, emToMP3, 7, "mp3", 44100, 2, 2.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Source.toStdString() + " to " + std::to_string(c.Mode));
    TToolFileList list;
    list.AddFile(c.Source, -1, false);
    TEncodeParams p = Params(c.Mode, list);
    // A folder of its own for each case, as several cases would otherwise give the same output
    // name, Flac to WAV for one.
    p.CustomFolder = MakeTempDir(QStringLiteral("fmt")) + QLatin1Char('/');
    p.LamePreset = TQWJClassHelper::GetLAMEPreset(c.Preset);
    p.CDAudioWave = c.CDAudio;
    const TRun run = RunJob(p);
    ASSERT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
    ASSERT_EQ(run.Result->Count(), 1);
    EXPECT_TRUE(run.Result->GetModified(0));
    // In the result list GetOldFilename is the file written and GetFilename the source it came
    // from. The names suggest the reverse, so take care not to swap them.
    const QString output = run.Result->GetOldFilename(0);
    EXPECT_EQ(output, FinalOutputName(p, c.Source, EncoderExtension(c.Mode)));
    EXPECT_EQ(run.Result->GetFilename(0), c.Source);
    EXPECT_EQ(run.Completed, QStringList{c.Source});
    // The output has the mode of any new file of the user, not the private one of its working name.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &st), 0);
    // With a mask of 022 this expects 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    const QJsonObject probe = Probe(output);
    EXPECT_EQ(probe.value("codec_name").toString(), c.Codec);
    EXPECT_EQ(probe.value("sample_rate").toString().toInt(), c.Rate);
    EXPECT_EQ(probe.value("channels").toInt(), c.Channels);
    // Lossy formats work in whole frames and may pad the end, so the length is compared with a
    // tolerance of a tenth of a second.
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), c.Seconds, 0.1);
    // The resampled mono file is left out, as its samples are no longer the source's. The FLAC
    // source is already 44.1 kHz stereo, so the CD setting must leave its samples as they are.
    if (c.Mode == emToWAVE && (!c.CDAudio || c.Source == Flac)) {
      // Our data chunk holds byte for byte what ffmpeg decodes (the tags follow it in a chunk of their own).
      const QByteArray file = ReadAll(output);
      ASSERT_GE(file.size(), 44);
      // In this layout the chunk's name stands at byte 36, its size at 40 and the first sample at
      // 44.
      EXPECT_EQ(file.mid(36, 4), QByteArray("data"));
      // The size is little-endian. Three seconds of 16-bit stereo at 44100 are 529200 bytes,
      // stored as 30 13 08 00. The top byte is widened to unsigned before its shift, because a
      // value of 128 or more would not fit a signed int.
      const uint32_t size = uint8_t(file[40]) | uint8_t(file[41]) << 8 | uint8_t(file[42]) << 16 | uint32_t(uint8_t(file[43])) << 24;
      // Only the chunk's stated size is taken, which leaves out the tags behind it. Comparing
      // inside EXPECT_TRUE also keeps a failure from printing the whole audio.
      EXPECT_TRUE(file.mid(44, size) == PcmOf(c.Source));
      EXPECT_TRUE(PcmOf(output) == PcmOf(c.Source));
    }
    if (c.Mode == emToFLAC) {
      // FLAC is lossless, so decoding the output must give back exactly the source's samples, for
      // the mono file as well.
      EXPECT_TRUE(PcmOf(output) == PcmOf(c.Source));
    }
    if (c.Mode == emToMP3) {
      const QString mode = Mutagen(output, "import sys, mutagen.mp3 as m; i = m.MP3(sys.argv[1]).info; "
                                           "print(int(i.bitrate_mode))");
      // Preset 3 has one fixed rate that ffprobe can confirm. Preset 7 varies from frame to frame,
      // so only its mode is checked.
      if (c.Preset == 3) {
        EXPECT_EQ(mode, QStringLiteral("1")); // CBR at 192 kbit/s
        EXPECT_EQ(probe.value("bit_rate").toString(), QStringLiteral("192000"));
      } else {
        EXPECT_EQ(mode, QStringLiteral("2")); // VBR
      }
    }
  }
}

TEST_F(EncodeThreadTest, TagsAndFrontPictureCarriedOver)
{
  // Each script prints its values on one line for a plain string comparison. The picture is looked
  // for only in the MP3 made from the FLAC file; the MP3 fixture has none, so the FLAC made from
  // it must hold 0 pictures.
  const struct
  {
    QString Source;
    TEncoderMode Mode;
    const char *Script;
    QString Expected;
  } cases[] = {
      {Flac, emToMP3,
       "import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
       "print(t['TIT2'].text[0], t['TPE1'].text[0], t['TALB'].text[0], [a.type for a in t.getall('APIC')])",
       QStringLiteral("Tïtle The Artist An Album [<PictureType.COVER_FRONT: 3>]")},
      {Flac, emToOgg,
       "import sys, mutagen.oggvorbis as m; t = m.OggVorbis(sys.argv[1]); "
       "print(t['title'][0], t['artist'][0], t['album'][0])",
       QStringLiteral("Tïtle The Artist An Album")},
      {Mp3, emToFLAC,
       "import sys, mutagen.flac as m; t = m.FLAC(sys.argv[1]); print(t['title'][0], len(t.pictures))",
       QStringLiteral("MP3 Title 0")},
  };
  for (const auto &c : cases) {
    TToolFileList list;
    list.AddFile(c.Source, -1, false);
    TEncodeParams p = Params(c.Mode, list);
    p.CustomFolder = Out();
    const TRun run = RunJob(p);
    ASSERT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
    EXPECT_EQ(Mutagen(run.Result->GetOldFilename(0), c.Script), c.Expected);
  }
}

// The album artist becomes TPE2 for iTunes only with its setting; the subtracks survive the new tag set of a
// format change without the session's switch being touched.
TEST_F(EncodeThreadTest, AlbumArtistForITunesAndSubtracksCarriedOver)
{
  // A source of its own, as the tags set below would otherwise change the shared fixture for the
  // other tests.
  const QString source = Dir + QStringLiteral("/subtracks.flac");
  ASSERT_EQ(MakeTone(source, 1.0), QString());
  ASSERT_EQ(Tool(QStringLiteral("metaflac"), {QStringLiteral("--set-tag=ALBUM ARTIST=Various Artists"),
                                              QStringLiteral("--set-tag=Z9_SUBTRACKS=1|0|Intro"), source}),
            QString());
  // Prints "-" when the frame is missing, so its expected absence differs from a script that
  // failed and printed an error.
  const char *id3 = "import sys, mutagen.id3 as m; t = m.ID3(sys.argv[1]); "
                    "print(t['TPE2'].text[0] if 'TPE2' in t else '-')";
  // Vorbis comment names ignore case, so the tag written as Z9_SUBTRACKS is found under the
  // lower-case key.
  const char *vorbis = "import sys, mutagen.oggvorbis as m; t = m.OggVorbis(sys.argv[1]); "
                       "print(t.get('z9_subtracks', ['-'])[0])";
  const struct
  {
    const char *Name;
    TEncoderMode Mode;
    bool ITunes;
    const char *Script;
    QString Expected;
  } cases[] = {
      {"mp3 without the iTunes setting", emToMP3, false, id3, QStringLiteral("-")},
      {"mp3 with the iTunes setting", emToMP3, true, id3, QStringLiteral("Various Artists")},
      {"ogg keeps the subtracks", emToOgg, false, vorbis, QStringLiteral("1|0|Intro")},
  };
  // Set to off first and checked after each run, so the Ogg case shows that the subtracks come
  // over without the job turning the switch on.
  TagSessionValues().SetForceSubtrackConversion(false);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The setting belongs to the session shared by the whole test program, not to the job's
    // parameters, which is why it is put back to false at the end.
    TTavrinSession::GetInstance()->SetSaveITunestags(c.ITunes);
    TToolFileList list;
    list.AddFile(source, -1, false);
    TEncodeParams p = Params(c.Mode, list);
    p.CustomFolder = Out();
    const TRun run = RunJob(p);
    ASSERT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
    EXPECT_EQ(Mutagen(run.Result->GetOldFilename(0), c.Script), c.Expected);
    EXPECT_FALSE(TagSessionValues().ForceSubtrackConversion());
  }
  TTavrinSession::GetInstance()->SetSaveITunestags(false);
}

// With detailed logging the job's steps go to "transcodelog.txt" in the logs folder, one job's worth at a time.
TEST_F(EncodeThreadTest, DetailedLoggingWritesTheTranscodeLog)
{
  const QString log = Glo()->GetLogsFolder() + QStringLiteral("transcodelog.txt");
  // Removed so that a log left by an earlier job cannot satisfy the checks.
  QFile::remove(log);
  Glo()->Session()->SetDetailedLogging(true);
  // Runs at each exit from the test, so a failed ASSERT does not leave logging on for the tests
  // after it.
  const auto loggingOff = qScopeGuard([] { Glo()->Session()->SetDetailedLogging(false); });
  // Runs one job for one source and returns the log as it stands then, without blank lines. The
  // file is read after RunJob has returned, when the job object is gone.
  const auto runOne = [&](const QString &ASource) {
    TToolFileList list;
    list.AddFile(ASource, -1, false);
    TEncodeParams p = Params(emToMP3, list);
    p.CustomFolder = Out();
    const TRun run = RunJob(p);
    EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
    return QString::fromUtf8(ReadAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  };
  const QStringList first = runOne(Flac);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.first(), QStringLiteral("Start of encoding"));
  EXPECT_TRUE(first.contains(QStringLiteral("Processing file: 1")));
  // The index is the item's position in the list, counted from 0.
  EXPECT_TRUE(first.contains(QStringLiteral("source: %1, index: 0").arg(Flac))) << first.join('\n').toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("EncDone")));
  // Found by how the line starts, since the rest depends on paths that change from run to run.
  const auto command = std::find_if(first.begin(), first.end(),
                                    [](const QString &ALine) { return ALine.startsWith(QStringLiteral("CmdLine: ")); });
  // Has to be an ASSERT: the next check dereferences the iterator, which must not be the end.
  ASSERT_NE(command, first.end());
  // Preset 3 from Params appears here as the encoder's own words.
  EXPECT_TRUE(command->contains(QStringLiteral("-b 192"))) << command->toStdString();
  // The next job starts the file afresh.
  const QStringList second = runOne(Mp3);
  EXPECT_EQ(second.first(), QStringLiteral("Start of encoding"));
  // One start line and no trace of the first source together show that the log was replaced and
  // not appended to.
  EXPECT_EQ(second.count(QStringLiteral("Start of encoding")), 1);
  EXPECT_TRUE(second.contains(QStringLiteral("source: %1, index: 0").arg(Mp3)));
  EXPECT_FALSE(second.join('\n').contains(Flac));
}

TEST_F(EncodeThreadTest, NormalisersLeaveTheirValues)
{
  // Each script looks for a mark of the normaliser itself: the ReplayGain field for FLAC and Ogg,
  // and for MP3 a field in the APEv2 tag, where mp3gain keeps its values.
  const struct
  {
    TEncoderMode Mode;
    QString Program;
    const char *Script;
  } cases[] = {
      {emToFLAC, "metaflac", "import sys, mutagen.flac as m; print('replaygain_track_gain' in m.FLAC(sys.argv[1]))"},
      {emToOgg, "vorbisgain", "import sys, mutagen.oggvorbis as m; print('replaygain_track_gain' in m.OggVorbis(sys.argv[1]))"},
      {emToMP3, "mp3gain", "import sys, mutagen.apev2 as m; print('MP3GAIN_MINMAX' in m.APEv2(sys.argv[1]))"},
  };
  for (const auto &c : cases) {
    // A missing tool counts as a failure here, not as a skip, and the loop goes on so that the
    // other formats are still tested.
    if (!HaveProgram(c.Program)) {
      ADD_FAILURE() << c.Program.toStdString() << " is missing";
      continue;
    }
    TToolFileList list;
    list.AddFile(Flac, -1, false);
    TEncodeParams p = Params(c.Mode, list);
    p.CustomFolder = Out();
    // All three switches can be on together, as the mode picks the normaliser that is run.
    p.UseFLACGain = p.UseVorbisGain = p.UseMP3Gain = true;
    p.VorbisGainTrackGain = p.MP3GainTrackGain = true;
    const TRun run = RunJob(p);
    ASSERT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
    EXPECT_EQ(Mutagen(run.Result->GetOldFilename(0), c.Script), QStringLiteral("True")) << c.Program.toStdString();
  }
  // metaflac lists the gain too.
  TToolFileList list;
  list.AddFile(Flac, -1, false);
  TEncodeParams p = Params(emToFLAC, list);
  p.CustomFolder = Out();
  p.UseFLACGain = true;
  const TRun run = RunJob(p);
  QByteArray listing;
  RunProgram(QStringLiteral("metaflac"), {QStringLiteral("--list"), run.Result->GetOldFilename(0)}, &listing);
  EXPECT_TRUE(listing.contains("REPLAYGAIN_TRACK_GAIN="));
}

TEST_F(EncodeThreadTest, NamesWhereTheOutputGoes)
{
  // Works on copies, because the first job has no output folder and its final name falls beside
  // the source.
  const QString dir = MakeTempDir(QStringLiteral("names"));
  const QString a = dir + QStringLiteral("/a.mp3");
  QFile::copy(Mp3, a);
  const QString aa = dir + QStringLiteral("/a.mp3.mp3");
  QFile::copy(Mp3, aa);
  const QByteArray before = ReadAll(a);
  {
    // Same format beside the source: the final name is the source's, the move is refused, the output stays
    // under its working name.
    TToolFileList list;
    // The 7 is the item's database id, and it must come back unchanged in the result; other tests
    // pass -1.
    list.AddFile(a, 7, false);
    const TRun run = RunJob(Params(emToMP3, list));
    ASSERT_TRUE(run.Errors.isEmpty());
    // This flag tells the caller that the output did not reach its final name. The item still
    // counts as modified, since the encoding itself succeeded.
    EXPECT_TRUE(run.Result->GetCopyOriginalContents(0));
    EXPECT_TRUE(run.Result->GetModified(0));
    EXPECT_EQ(run.Result->GetDatabaseID(0), 7);
    // The job leaves this file in place, so whoever runs it has to move or delete it; here the
    // test deletes it.
    const QString kept = run.Result->GetOldFilename(0);
    EXPECT_TRUE(kept.startsWith(TempFolder())) << kept.toStdString();
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".mp3")));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(ReadAll(a) == before); // the source is untouched
    QFile::remove(kept);
  }
  {
    TToolFileList list;
    list.AddFile(aa, -1, false);
    TEncodeParams p = Params(emToOgg, list);
    p.CustomFolder = dir + QStringLiteral("/Out/");
    QDir().mkpath(p.CustomFolder);
    const TRun run = RunJob(p);
    EXPECT_FALSE(run.Result->GetCopyOriginalContents(0));
    // A different format gives a free name, so the move goes through and the flag stays false.
    // Only the last ".mp3" is exchanged.
    EXPECT_EQ(run.Result->GetOldFilename(0), p.CustomFolder + QStringLiteral("a.mp3.ogg"));
  }
  {
    // Working names in the temporary folder: after the CD track number, unique on a second run; or a GUID.
    QFile::remove(TempFolder() + QStringLiteral("track000.wav"));
    TToolFileList list;
    // The second argument doubles as the track number for the working name: 0 is padded to three
    // digits and gives track000.wav.
    list.AddFile(Mono48, 0, false);
    TEncodeParams p = Params(emToWAVE, list);
    p.EncodeToTempFolder = true;
    const TRun first = RunJob(p);
    EXPECT_EQ(first.Result->GetOldFilename(0), TempFolder() + QStringLiteral("track000.wav"));
    // The first output still exists, so the same parameters must lead to another name. What makes
    // it unique stands in front, as the name still ends in track000.wav.
    const TRun second = RunJob(p);
    const QString unique = second.Result->GetOldFilename(0);
    EXPECT_NE(unique, first.Result->GetOldFilename(0));
    EXPECT_TRUE(unique.startsWith(TempFolder()) && unique.endsWith(QStringLiteral("track000.wav")));
    EXPECT_TRUE(QFile::exists(unique));
    // The GUID takes the place of the track number, though the item still has its 0.
    p.UseGUIDNames = true;
    const TRun guid = RunJob(p);
    EXPECT_TRUE(QFileInfo(guid.Result->GetOldFilename(0)).fileName().contains(QRegularExpression("^\\{[0-9A-Fa-f-]{36}\\}\\.wav$")))
        << guid.Result->GetOldFilename(0).toStdString();
    for (const TRun *r : {&first, &second, &guid})
      QFile::remove(r->Result->GetOldFilename(0));
  }
}

TEST_F(EncodeThreadTest, FailuresAreListedAndLeaveNothing)
{
  const QString dir = MakeTempDir(QStringLiteral("fail"));
  const QString argsFile = dir + QStringLiteral("/args.txt");
  // Writes each argument on a line of its own and then reads its input to the end, so the job can
  // hand over all the audio without the pipe closing early.
  const QString echo = Script(dir, QStringLiteral("echo-args"),
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argsFile.toUtf8() +
                                  "'\ncat > /dev/null\n");
  // Reads everything before it exits, so the exit code is the only sign of failure, not a broken
  // pipe.
  const QString fails = Script(dir, QStringLiteral("fails"), "cat > /dev/null\nexit 1\n");
  const QString unreadable = dir + QStringLiteral("/locked.flac");
  QFile::copy(Flac, unreadable);
  const QString garbage = dir + QStringLiteral("/garbage.flac");
  // This file can be opened but is not audio, which leads to another reason than the missing
  // source does.
  WriteAll(garbage, QByteArray(5000, 'z'));
  // An encoder failure gives one entry. A source failure gives two, the file first and then the
  // reason as a separate entry, so the number of errors is not the number of failed files.
  const struct
  {
    QString Name;
    QString Source;
    QString Lame;
    QStringList Errors;
  } cases[] = {
      {"missing encoder", Flac, dir + "/no-lame", {"Could not start encoder. File: " + Flac}},
      {"exit 1", Flac, fails, {"The encoder is not running. File: " + Flac}},
      {"missing source", dir + "/none.flac", echo,
       {"Unable to create source stream. File: " + dir + "/none.flac", "The file could not be opened."}},
      {"not audio", garbage, echo,
       {"Unable to create source stream. File: " + garbage, "The file's format is not recognised/supported."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    TToolFileList list;
    list.AddFile(c.Source, -1, false);
    TEncodeParams p = Params(emToMP3, list);
    p.LameLocation = c.Lame;
    p.CustomFolder = Out();
    const TRun run = RunJob(p);
    EXPECT_EQ(run.Errors, c.Errors);
    EXPECT_FALSE(run.Result->GetModified(0));
    // Whatever name the result still carries, no file may exist under it: a failed item leaves
    // neither a working file nor an output.
    EXPECT_FALSE(QFile::exists(run.Result->GetOldFilename(0)));
    EXPECT_TRUE(QDir(p.CustomFolder).isEmpty());
    EXPECT_TRUE(run.Completed.isEmpty());
  }
  // The exact words reach the encoder.
  TToolFileList list;
  list.AddFile(Flac, -1, false);
  TEncodeParams p = Params(emToMP3, list);
  p.LameLocation = echo;
  p.CustomLameParams = QStringLiteral("-b 192 --tc \"a; $(x) b\"");
  p.CustomFolder = Out();
  const TRun run = RunJob(p);
  const QStringList got = QString::fromUtf8(ReadAll(argsFile)).split('\n', Qt::SkipEmptyParts);
  // Six words: the four custom ones, "-" for the standard input and the output's name.
  ASSERT_EQ(got.size(), 6);
  EXPECT_EQ(got.mid(0, 5), (QStringList{"-b", "192", "--tc", "a; $(x) b", "-"}));
  // The encoder gets the working name in the temporary folder and not the one in CustomFolder; the
  // file reaches its final place only after encoding. The extension is right from the start.
  EXPECT_TRUE(got[5].startsWith(TempFolder()) && got[5].endsWith(".mp3")) << got[5].toStdString();
}

TEST_F(EncodeThreadTest, StopMidFileKeepsNothingOfIt)
{
  const QString dir = MakeTempDir(QStringLiteral("stop"));
  // exec replaces the shell with sleep, so ending the encoder's process ends the sleep itself and
  // leaves no child behind.
  const QString hang = Script(dir, QStringLiteral("hang"), "exec sleep 600\n");
  const QString out = Out();
  TToolFileList list;
  // Three sources, so that after a stop in the first there are two later items whose untouched
  // state can be checked.
  for (const QString &s : {Flac, Mp3, Ogg})
    list.AddFile(s, -1, false);
  // The temporary folder is this test program's own: nothing but the job writes there meanwhile.
  const auto filesInTemp = [] { return QDir(TempFolder()).entryList(QDir::Files); };
  // Compared as a list of names before and after, so files left there by earlier tests do not
  // matter.
  const QStringList tempBefore = filesInTemp();
  // Shared by both ways of stopping. A stop is not an error, so the error list has to be empty
  // although the first item was not finished.
  const auto check = [&](const TToolFileList &AResult, const QStringList &AErrors) {
    EXPECT_TRUE(AErrors.isEmpty()) << AErrors.join('\n').toStdString();
    EXPECT_FALSE(AResult.GetModified(0));
    EXPECT_FALSE(QFile::exists(AResult.GetOldFilename(0)));
    EXPECT_TRUE(QDir(out).isEmpty());
    for (int i = 1; i < 3; ++i) { // later items untouched
      EXPECT_FALSE(AResult.GetModified(i));
      EXPECT_TRUE(AResult.GetOldFilename(i).isEmpty());
    }
    // Nothing of ours is left in the temporary folder: no working output, no tag cache.
    EXPECT_EQ(filesInTemp(), tempBefore);
  };
  // Stopped by the worker's own progress call a little into the first file, after a pause and its release.
  for (const TEncoderMode mode : {emToWAVE, emToFLAC, emToMP3}) {
    SCOPED_TRACE(mode);
    // All the modes write to the same folder, which works because each stopped job must leave it
    // empty.
    TEncodeParams p = Params(mode, list);
    p.CustomFolder = out;
    TEncodeThread job(p, nullptr);
    job.SetThreadMethod([&job] {
      // The progress call can come again after the stop, and StopRequested keeps the sequence from
      // running twice. Pause must return at once here: the worker calls it on itself and would
      // otherwise never reach Unpause.
      if (job.Progress().Percent >= 10 && !job.StopRequested()) {
        job.Pause();
        job.Unpause();
        job.Stop();
      }
    });
    job.start();
    // The results are read only after the thread has ended, when nothing changes the lists any
    // more. A worker that stayed paused or missed the stop fails here.
    ASSERT_TRUE(job.wait(60000));
    check(job.FileList(), job.ErrorList());
  }
  // An encoder that reads nothing: the owner pauses, goes on, pauses again and stops, from its own thread.
  TEncodeParams p = Params(emToFLAC, list);
  p.FLACLocation = hang;
  p.CustomFolder = out;
  bool stopped = false;
  // Only the first update acts; later ones return at once, so the job is not paused again after it
  // was told to end.
  const TRun run = RunJob(p, [&](TEncodeWaitThread &AJob) {
    if (stopped)
      return;
    stopped = true;
    AJob.PauseThread();
    AJob.UnpauseThread();
    // The second pause is still in force when the job is terminated, so this shows that a paused
    // job can be stopped, even with an encoder that takes no input.
    AJob.PauseThread();
    AJob.TerminateThread();
  });
  // Shows that an update came at all while the encoder read nothing; without one the job would
  // never have been stopped from here.
  EXPECT_TRUE(stopped);
  check(*run.Result, run.Errors);
}

TEST_F(EncodeThreadTest, DeviceCopyTranscodingSteps)
{
  const QString folder = MakeTempDir(QStringLiteral("kvx")) + QLatin1Char('/');
  TToolFileList list;
  TEncodeParams p = Params(emToMP3, list);
  p.CustomFolder = folder;
  EXPECT_EQ(TDevSyncTranscodingHelper::GetNewFileExt(p), QStringLiteral(".mp3"));
  // The folder comes from the parameters and only the file name from the paths. The number passed
  // last has no part in the name unless the temporary folder is used.
  EXPECT_EQ(TDevSyncTranscodingHelper::GetDestFile(p, "/M/A/song.flac", "/M/A/song.mp3", 5), folder + "song.mp3");
  // Occupies the name, so the next call with the same arguments must give another one in the same
  // folder with the same extension.
  WriteAll(folder + "song.mp3", "taken");
  const QString unique = TDevSyncTranscodingHelper::GetDestFile(p, "/M/A/song.flac", "/M/A/song.mp3", 5);
  EXPECT_TRUE(unique.startsWith(folder) && unique.endsWith(".mp3") && unique != folder + "song.mp3");
  TEncodeParams temp = p;
  // Now the number alone makes the name, 4 giving track004.wav, and only the extension is taken
  // from the paths.
  temp.EncodeToTempFolder = true;
  EXPECT_EQ(TDevSyncTranscodingHelper::GetDestFile(temp, "/a.flac", "/a.wav", 4), TempFolder() + "track004.wav");

  // The whole file, tags and gain; then an encoder that gives up half-way: its partial output goes.
  const QString dest = folder + "whole.mp3";
  QString error;
  // The steps are separate calls with a fixed order: encode first, as the tags and the gain are
  // written into the finished file.
  EXPECT_TRUE(TDevSyncTranscodingHelper::EncodeFile(p, Flac, dest, nullptr, &error).Ok());
  TDevSyncTranscodingHelper::TranscodeTags(p, nullptr, Flac, dest);
  EXPECT_EQ(Mutagen(dest, "import sys, mutagen.id3 as m; print(m.ID3(sys.argv[1])['TPE1'].text[0])"), "The Artist");
  p.UseMP3Gain = p.MP3GainTrackGain = true;
  // An empty optional means that no normaliser is switched on; a value means that one was run, and
  // Ok() tells whether it succeeded. Test for the value before asking for Ok().
  const std::optional<TToolRun> gain = TDevSyncTranscodingHelper::NormalizeFiles(p, dest, nullptr);
  ASSERT_TRUE(gain);
  EXPECT_TRUE(gain->Ok()) << gain->Output.toStdString();
  p.UseMP3Gain = false;
  EXPECT_FALSE(TDevSyncTranscodingHelper::NormalizeFiles(p, dest, nullptr));

  // Takes at most the first 100000 bytes of the 529200 that three seconds of audio hold, then
  // exits with an error, so the encoder ends while there is still source left to send.
  p.LameLocation = Script(folder, "half", "head -c 100000 > \"$2\"\nexit 1\n");
  const QString cut = folder + "cut.mp3";
  EXPECT_EQ(TDevSyncTranscodingHelper::EncodeFile(p, Flac, cut, nullptr, &error).Result,
            TSourceEncodeResult::EncoderFailed);
  EXPECT_EQ(error, "The encoder is not running. File: " + Flac);
  EXPECT_FALSE(QFile::exists(cut));
  // A number that is not one of the modes gives an empty extension.
  EXPECT_TRUE(EncoderExtension(7).isEmpty());
}

TEST_F(EncodeThreadTest, CDModeReadsTheTrackOfAnImage)
{
  // A two-track disc image: raw 16-bit stereo made by sox, whole sectors each, one BIN file and its CUE sheet.
  const QString dir = MakeTempDir(QStringLiteral("cd"));
  const QString t1 = dir + "/t1.raw", t2 = dir + "/t2.raw";
  // The two sine tones go to the two channels, so they differ and a swap would show in the
  // comparison. At 75 sectors a second the tracks are 225 and 150 whole sectors long.
  for (const auto &[file, seconds, tone] : {std::tuple{t1, "3", "440"}, std::tuple{t2, "2", "660"}})
    ASSERT_EQ(Tool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", file,
                           "synth", seconds, "sine", tone, "sine", "1000"}),
              QString());
  // Kept for two uses: as the second half of the image and as the exact samples the rip must
  // return.
  const QByteArray track2 = ReadAll(t2);
  // A sector holds 2352 bytes. The first track has to end on a sector boundary, as the CUE sheet
  // can only name whole sectors as the start of the second: 529200 bytes are exactly 225.
  ASSERT_EQ(ReadAll(t1).size() % 2352, 0);
  WriteAll(dir + "/disc.bin", ReadAll(t1) + track2);
  // Times are minutes, seconds and frames, 75 frames to the second, so 00:03:00 is sector 225,
  // where the second track begins in the BIN file.
  WriteAll(dir + "/disc.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n");
  // The path is the CUE sheet's with a track name added as if the sheet were a folder. ATrack
  // counts from 0, so Track02 goes with 1.
  const auto rip = [&](const QString &ATrackPath, int ATrack) {
    TToolFileList list;
    list.AddFile(ATrackPath, ATrack, false);
    TEncodeParams p = Params(emToWAVE, list);
    p.CDRipMode = true;
    p.EncodeToTempFolder = true;
    return RunJob(p);
  };
  // An older file of this name would make the job choose another, and the check of the exact path
  // would fail.
  QFile::remove(TempFolder() + "track001.wav");
  const TRun run = rip(dir + "/disc.cue/Track02.cda", 1);
  ASSERT_TRUE(run.Errors.isEmpty()) << run.Errors.join('\n').toStdString();
  const QString output = run.Result->GetOldFilename(0);
  // The working name uses the number from the list, counted from 0, so Track02 becomes
  // track001.wav.
  EXPECT_EQ(output, TempFolder() + "track001.wav");
  EXPECT_EQ(run.Result->GetFilename(0), dir + "/disc.cue/Track02.cda");
  const QByteArray wav = ReadAll(output);
  // The size is exact: 44 bytes of header and 352800 of samples make 352844, so a ripped track has
  // no tags behind its data. A start wrong by even one sector would show in the comparison that
  // follows.
  EXPECT_EQ(wav.size(), 44 + track2.size());
  EXPECT_TRUE(wav.mid(44) == track2);
  QFile::remove(output);
  // A track the disc does not have.
  EXPECT_EQ(rip(dir + "/disc.cue/Track09.cda", 8).Errors.value(0),
            "Unable to create source stream. File: " + dir + "/disc.cue/Track09.cda");
}

} // namespace
} // namespace tavrin
