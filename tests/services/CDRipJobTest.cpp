// Ripping a disc image made here by sox with the real encoders: the ticked rows become the disc's tracks, the
// files come out tagged (mutagen writes them as the grid's caches would) and named by the default folder
// template, with the lengths ffprobe reads and, as WAV, the image's own samples (untagged: the empty texts); the album picture goes beside
// the first file. A cancel during the second of five tracks and an encoder that fails leave the ripped files
// under their track names, tag and rename nothing, and still eject.
#include "services/discs/rip/CDRipJob.h"

#include "common/DiscImages.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The second track long enough (30 s) for a cancel to reach it while it is encoded.
const QList<TDiscImageTrack> FiveTracks = {{263, 440}, {2250, 660}, {150, 330}, {826, 880}, {300, 550}};

double Duration(const QString &AFile)
{
  QByteArray out;
  RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                         QStringLiteral("-of"), QStringLiteral("json"), AFile},
             &out);
  return QJsonDocument::fromJson(out).object().value(QStringLiteral("format")).toObject()
      .value(QStringLiteral("duration")).toString().toDouble();
}

// Tags as the grid writes them: album artist (the program's own frame), album, artist, title, track.
void TagWithMutagen(const QString &AFile, int ATrack)
{
  const char *script = "import sys\nfrom mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK, TXXX\n"
                       "t = ID3()\nt.add(TXXX(encoding=3, desc='#Tavrin2 AlbumArtist', text=['The Band']))\n"
                       "t.add(TALB(encoding=3, text=['First Light']))\nt.add(TPE1(encoding=3, text=['Ann Lee']))\n"
                       "t.add(TIT2(encoding=3, text=['Song ' + sys.argv[2]]))\nt.add(TRCK(encoding=3, text=[sys.argv[2]]))\n"
                       "t.save(sys.argv[1])\n";
  QByteArray err;
  EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(script), AFile, QString::number(ATrack)},
                       nullptr, &err),
            0)
      << err.toStdString();
}

struct TRipRun
{
  std::optional<TCDRipOutcome> Outcome;
  int Ejects = 0, Tagged = 0;
  QList<int> TracksSeen;  // the job's current item at each progress call
  QStringList Tracks, Files;  // each item's track, as the tags were applied; its file at the end
  QList<int> DatabaseIDs;
};

TFRW_Template DefaultFolders(const QString &AOut)
{
  TestTranslation();
  TFRW_TemplateHandling handling;
  const QString file = MakeTempDir(QStringLiteral("ripper")) + QStringLiteral("/folders.xml");
  TFRW_TemplateHandling::CreateDefaultFile(file, AOut);
  handling.LoadTemplate(file);
  return handling.Template();
}

TRipRun Rip(const TDiscImage &AImage, const QList<bool> &ATicked, TEncoderMode AMode, const QString &AOut,
            const QString &APicture = {}, const QString &ALame = {}, bool ACancelOnSecond = false, bool ATag = true)
{
  TRipRun run;
  TToolFileList items;
  TCDRipJob::AddTickedRows(items, AImage.Cue, ATicked);
  TEncodeParams params;
  params.EncoderMode = AMode;
  params.LamePreset = TQWJClassHelper::GetLAMEPreset(2);
  params.LameLocation = ALame;
  TCDRipJob *job = nullptr;
  TCDRipHooks hooks;
  hooks.Progress = [&](const TEncodeProgress &AProgress) {
    if (run.TracksSeen.isEmpty() || run.TracksSeen.last() != AProgress.CurrentFile)
      run.TracksSeen.append(AProgress.CurrentFile);
    if (ACancelOnSecond && AProgress.CurrentFile == 1)
      job->Cancel();
  };
  hooks.ApplyTags = [&](TToolFileList &AFiles) {
    for (int i = 0; i < AFiles.Count(); ++i, ++run.Tagged) {
      run.Tracks << AFiles.GetOldFilename(i);
      if (ATag)
        TagWithMutagen(AFiles.GetFilename(i), AFiles.GetDatabaseID(i) + 1);
    }
  };
  hooks.Eject = [&] { ++run.Ejects; };
  hooks.Done = [&](const TCDRipOutcome &AOutcome) { run.Outcome = AOutcome; };
  TCDRipJob rip(params, items, DefaultFolders(AOut), AOut, APicture, hooks);
  job = &rip;
  rip.Start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return run.Outcome.has_value(); }, 180000));
  for (int i = 0; i < rip.Files().Count(); ++i) {
    run.Files << rip.Files().GetFilename(i);
    run.DatabaseIDs << rip.Files().GetDatabaseID(i);
  }
  return run;
}

bool HaveTools()
{
  return HaveProgram(QStringLiteral("sox")) && HaveProgram(QStringLiteral("lame")) &&
         HaveProgram(QStringLiteral("ffprobe"));
}

} // namespace

TEST(CDRipJob, TickedTracksAreRippedTaggedAndNamed)
{
  if (!HaveTools())
    GTEST_SKIP() << "sox, lame or ffprobe missing";
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 4));
  const QString out = MakeTempDir(QStringLiteral("out"));
  const QString picture = MakeTempDir(QStringLiteral("picture")) + QStringLiteral("/folder.jpg");
  WriteAll(picture, "a picture");
  const TRipRun run = Rip(image, {true, true, false, true}, emToMP3, out, picture);
  ASSERT_TRUE(run.Outcome);
  EXPECT_EQ(run.Outcome->Result, TCDRipResult::Done) << run.Outcome->ErrorText.toStdString();
  EXPECT_EQ(run.Outcome->Items, 3);
  EXPECT_EQ(run.Outcome->Unmoved, 0);
  EXPECT_EQ(run.Tracks, (QStringList{image.Cue + "/Track01.cda", image.Cue + "/Track02.cda", image.Cue + "/Track04.cda"}));
  EXPECT_EQ(run.DatabaseIDs, (QList<int>{0, 1, 3}));
  const QString album = out + QStringLiteral("/The Band/First Light/");
  EXPECT_EQ(run.Files, (QStringList{album + "01 - Ann Lee - Song 1.mp3", album + "02 - Ann Lee - Song 2.mp3",
                                    album + "04 - Ann Lee - Song 4.mp3"}));
  // A piped MP3 has no gapless header: its length is the track's, rounded up to whole MP3 frames (1152
  // samples) after the encoder's delay.
  const QList<int> frames = {FiveTracks[0].Frames, FiveTracks[1].Frames, FiveTracks[3].Frames};
  for (qsizetype i = 0; i < run.Files.size(); ++i) {
    const double seconds = frames[i] / 75.0, read = Duration(run.Files[i]);
    EXPECT_GE(read, seconds) << run.Files[i].toStdString();
    EXPECT_LE(read, seconds + 3 * 1152 / 44100.0) << run.Files[i].toStdString();
  }
  EXPECT_EQ(ReadAll(album + QStringLiteral("folder.jpg")), "a picture");
  EXPECT_FALSE(QFileInfo::exists(picture));
  EXPECT_EQ(run.Ejects, 1);
  EXPECT_EQ(CDRipReport(*run.Outcome), QStringLiteral("3 track(s) have been ripped."));
  // Nothing is left under a track's name.
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Track01.mp3")));
}

TEST(CDRipJob, AWaveRipHoldsTheImagesSamples)
{
  if (!HaveTools())
    GTEST_SKIP() << "sox, lame or ffprobe missing";
  const TDiscImage image = MakeDiscImage(FiveTracks.mid(0, 3));
  const QString out = MakeTempDir(QStringLiteral("out"));
  const TRipRun run = Rip(image, {false, true, false}, emToWAVE, out, {}, {}, false, false);
  ASSERT_TRUE(run.Outcome);
  ASSERT_EQ(run.Outcome->Result, TCDRipResult::Done) << run.Outcome->ErrorText.toStdString();
  ASSERT_EQ(run.Files.size(), 1);
  EXPECT_EQ(run.Tracks, QStringList{image.Cue + "/Track02.cda"});
  // Untagged: the template's empty texts.
  EXPECT_EQ(run.Files[0], out + QStringLiteral("/Various Artists/Unknown Album/- Unknown Artist - Unknown Title.wav"));
  const QByteArray wav = ReadAll(run.Files[0]);
  const QByteArray track = ReadAll(image.Bin).mid(qsizetype(image.Starts[1]) * 2352, qsizetype(FiveTracks[1].Frames) * 2352);
  ASSERT_GE(wav.size(), 44);
  EXPECT_TRUE(wav.right(track.size()) == track);
  EXPECT_EQ(wav.size(), 44 + track.size());
}

TEST(CDRipJob, ACancelOrAFailedEncoderLeavesTheTrackNamesAndStillEjects)
{
  if (!HaveTools())
    GTEST_SKIP() << "sox, lame or ffprobe missing";
  const TDiscImage image = MakeDiscImage(FiveTracks);
  const QString tools = MakeTempDir(QStringLiteral("tools"));
  // lame for the first track, a failure for the others.
  const QString lame = tools + QStringLiteral("/lame-once");
  WriteAll(lame, "#!/bin/sh\nif [ -e \"$0.ran\" ]; then echo 'no more' >&2; exit 3; fi\ntouch \"$0.ran\"\nexec lame \"$@\"\n");
  QFile::setPermissions(lame, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct TCase
  {
    const char *Name;
    QString Lame;
    bool Cancel;
    TCDRipResult Result;
  };
  const QList<TCase> cases = {
      {"cancelled during the second track", {}, true, TCDRipResult::Cancelled},
      {"the encoder fails from the second track on", lame, false, TCDRipResult::Failed},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString out = MakeTempDir(QStringLiteral("out"));
    const TRipRun run = Rip(image, {true, true, true, true, true}, emToMP3, out, {}, c.Lame, c.Cancel);
    ASSERT_TRUE(run.Outcome);
    EXPECT_EQ(run.Outcome->Result, c.Result);
    EXPECT_EQ(run.Outcome->Items, 5);
    EXPECT_EQ(run.Ejects, 1);
    EXPECT_EQ(run.Tagged, 0);
    if (c.Result == TCDRipResult::Failed) {
      EXPECT_TRUE(run.Outcome->ErrorText.contains(QStringLiteral("Track02.cda"))) << run.Outcome->ErrorText.toStdString();
      EXPECT_TRUE(CDRipReport(*run.Outcome)
                      .startsWith(QStringLiteral("5 track(s) have been ripped, but errors occurred:\n\n") +
                                  run.Outcome->ErrorText));
    } else {
      EXPECT_EQ(CDRipReport(*run.Outcome), QStringLiteral("Ripping the audio CD was cancelled."));
    }
    // The first track ripped stays under its track's name; nothing was named by the template.
    EXPECT_EQ(run.Files.value(0), out + QStringLiteral("/Track01.mp3"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/Track01.mp3")).isFile());
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/The Band")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Various Artists")));
    if (c.Cancel) {
      EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Track03.mp3")));
      EXPECT_EQ(run.TracksSeen.value(1), 1);
    }
  }
}
