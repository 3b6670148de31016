/*
 * Checks the session object that holds the program's settings: how command line switches set its
 * flags, which values a new session starts with, which are derived from others, and how it behaves
 * under several threads. Most tests build their own TTavrinSession from a list made by Args, while
 * the thread test takes the singleton from GetInstance and frees it at the end. The values behind
 * TagSessionValues() are shared between sessions and reset whenever one is constructed, so the
 * order in which sessions are built matters.
 */
#include "core/settings/TavrinSession.h"
#include "foundation/TagSessionValues.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tavrin;

namespace {
// Puts a program path first, because FindCmdLineSwitch skips the first entry; without it the first
// switch of a row would be ignored.
QStringList Args(std::initializer_list<const char *> args)
{
  QStringList list{QStringLiteral("/usr/bin/tavrin")};
  for (const char *a : args)
    list << QString::fromLatin1(a);
  return list;
}
} // namespace

TEST(TavrinSession, CommandLineSwitches)
{
  const struct {
    std::initializer_list<const char *> args;
    // A switch counts after a single '-' or '/', in any letter case, and must match whole:
    // 'SERVERMODE', '--SERVERMODE' and '-SERVERMODEX' leave serverMode false. The wma column runs
    // the other way, since DISABLEWMA turns it from true to false.
    bool serverMode, disableThreads, wma;
  } rows[] = {
      {{}, false, false, true},
      {{"-SERVERMODE"}, true, false, true},
      {{"/servermode", "-disable_threads"}, true, true, true},
      {{"SERVERMODE", "--SERVERMODE", "-SERVERMODEX"}, false, false, true},
      {{"/DISABLEWMA"}, false, false, false},
      {{"-DisableWMA", "/DISABLE_THREADS"}, false, true, false},
  };
  for (const auto &r : rows) {
    TTavrinSession s(Args(r.args));
    const QString label = Args(r.args).join(QLatin1Char(' '));
    EXPECT_EQ(s.IsServerMode(), r.serverMode) << label.toStdString();
    EXPECT_EQ(s.DisableThreadedSave(), r.disableThreads) << label.toStdString();
    EXPECT_EQ(s.WMAManagerAvailable(), r.wma) << label.toStdString();
    // The file filter follows the same switch, so it offers *.WMA exactly when the manager is
    // available.
    EXPECT_EQ(s.AllAudioFilesFilter().contains(QStringLiteral("*.WMA")), r.wma) << label.toStdString();
  }
  // The program's own name is not a switch.
  EXPECT_FALSE(TTavrinSession::FindCmdLineSwitch({QStringLiteral("-SERVERMODE")}, QStringLiteral("SERVERMODE")));
}

TEST(TavrinSession, StartValues)
{
  TTavrinSession s(Args({}));
  EXPECT_TRUE(s.UseCache());
  EXPECT_EQ(s.HoverAlpha(), 128);
  EXPECT_EQ(s.MySQLMainProcessID(), -1);
  EXPECT_EQ(s.MusicExplorerView(), mevDatabase);
  EXPECT_EQ(s.LastDropEffect(), -1);
  EXPECT_EQ(s.ThumbnailModeSize(), 128);
  EXPECT_EQ(s.UpdatedRating(), -1);
  EXPECT_TRUE(s.SplashShown());
  EXPECT_EQ(s.DefaultCommandTimeOut(), 100000);
  EXPECT_EQ(s.LookupAlbumID(), -1);
  EXPECT_TRUE(s.UseNewPictureCache());
  EXPECT_FALSE(s.Busy());
  EXPECT_FALSE(s.DetailedLogging());
  EXPECT_FALSE(s.DotNet35Installed());
  EXPECT_FALSE(s.MTPManagerAvailable());
  EXPECT_TRUE(s.LogString.startsWith(QStringLiteral("Net 3.5 NOT found")));
  EXPECT_FALSE(s.MyComputerName().isEmpty());
  EXPECT_EQ(s.DraggedAlbumIDList().Count(), 0);
  EXPECT_EQ(s.AllAudioFilesFilter(),
            QStringLiteral("*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;"
                           "*.wave;*.wv;*.wvc"));
}

TEST(TavrinSession, DerivedValues)
{
  TTavrinSession s(Args({}));
  const struct {
    const char *file;
    // The extension is compared whole and without case: 'M4B' matches, 'mp' does not pass as the
    // start of 'mp3', and the dot in 'dotted.dir' gives 'noext' no extension.
    bool ipod;
  } files[] = {{"/m/a.M4B", true}, {"/m/a.mp3", true}, {"/m/a.Wave", true}, {"/m/a.flac", false},
               {"/m/noext", false}, {"/m/dotted.dir/noext", false}, {"/m/a.", false}, {"/m/a.mp", false}};
  for (const auto &f : files)
    EXPECT_EQ(s.IsSupportedIpodFile(QString::fromLatin1(f.file)), f.ipod) << f.file;

  const struct {
    const char *user, *password;
    bool ok;
  } credentials[] = {{"", "", false}, {"u", "", false}, {"", "p", false}, {"u", "p", true}};
  for (const auto &c : credentials) {
    s.SetLastFMUserName(QString::fromLatin1(c.user));
    s.SetLastFMPassword(QString::fromLatin1(c.password));
    EXPECT_EQ(s.LastFMCredentialsOK(), c.ok) << c.user << "/" << c.password;
  }

  s.SetActiveCharset(QStringLiteral("ISO-8859-1"));
  EXPECT_EQ(s.ActiveCharset(), QStringLiteral("UTF-8"));

  const struct {
    TTracklistViewMode mode;
    bool details, albumDetails, thumbnails, coverflow;
  } modes[] = {{tvmDetails, true, false, false, false},
               {tvmAlbumDetails, false, true, false, false},
               {tvmThumbnails, false, false, true, false},
               {tvmCoverflow, false, false, false, true}};
  // One session goes through the four modes in turn, so each step also shows that the previous
  // mode's flag has gone off.
  for (const auto &m : modes) {
    s.SetTracklistViewMode(m.mode);
    EXPECT_EQ(s.TrackDetailsIsActive(), m.details);
    EXPECT_EQ(s.AlbumDetailsIsActive(), m.albumDetails);
    EXPECT_EQ(s.AlbumThumbnailsIsActive(), m.thumbnails);
    EXPECT_EQ(s.CarouselIsActive(), m.coverflow);
  }

  // Both kinds of line break separate entries, and the last break adds no empty one. A null string
  // gives an empty list, not a list holding one empty string.
  s.SetAlbumSortPaintExclusions(QStringLiteral("The\r\nA\nDie\r\n"));
  EXPECT_EQ(s.AlbumSortPaintExclusions(), (QStringList{QStringLiteral("The"), QStringLiteral("A"), QStringLiteral("Die")}));
  s.SetAlbumSortPaintExclusions(QString());
  EXPECT_TRUE(s.AlbumSortPaintExclusions().isEmpty());
}

TEST(TavrinSession, SingletonAndSharedFlags)
{
  TTavrinSession *s = TTavrinSession::GetInstance();
  EXPECT_EQ(s, TTavrinSession::GetInstance());
  // Workers write flags and texts while the main thread reads them; every access is atomic or locked.
  std::vector<std::thread> threads;
  // Each thread ends with SetFilesAdded(1999), so whichever write comes last leaves 1999 and the
  // check after the joins holds for every interleaving.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([s, t] {
      for (int i = 0; i < 2000; ++i) {
        s->SetTagThreadRunning(i % 2 == 0);
        s->SetFilesAdded(i);
        s->SetConnectionString(QStringLiteral("conn-%1-%2").arg(t).arg(i));
      }
    });
  for (int i = 0; i < 2000; ++i) {
    (void)s->TagThreadRunning();
    // The text may still be empty because this loop can run before the first write.
    EXPECT_TRUE(s->ConnectionString().isEmpty() || s->ConnectionString().startsWith(QStringLiteral("conn-")));
  }
  // The workers use the raw pointer, so they must finish before FreeInstance.
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(s->FilesAdded(), 1999);
  TTavrinSession::FreeInstance();
}

// The values the tag library reads have one home below core; the session's getters and setters reach them, and a
// new session starts them from their defaults as it does its own values.
TEST(TavrinSession, TagValuesLiveBelowTheSessionAndANewSessionStartsThemAfresh)
{
  TTavrinSession s(Args({}));
  s.SetSaveTDTG(true);
  s.SetPaddingSize(4096);
  s.SetCustField2Map(QStringLiteral("MOOD"));
  EXPECT_TRUE(TagSessionValues().SaveTDTG());
  EXPECT_EQ(TagSessionValues().PaddingSize(), 4096);
  EXPECT_EQ(TagSessionValues().CustField2Map(), QStringLiteral("MOOD"));
  TagSessionValues().SetIgnoreReadOnly(true);
  EXPECT_TRUE(s.IgnoreReadOnly());

  // This resets the shared values although s is still alive, so the session built last decides
  // what the tag library sees; the next one turns WMA back on the same way.
  TTavrinSession fresh(Args({"-DisableWMA"}));
  EXPECT_FALSE(TagSessionValues().SaveTDTG());
  EXPECT_EQ(TagSessionValues().PaddingSize(), 0);
  EXPECT_TRUE(TagSessionValues().CustField2Map().isEmpty());
  EXPECT_FALSE(TagSessionValues().IgnoreReadOnly());
  EXPECT_FALSE(TagSessionValues().WMAManagerAvailable());
  TTavrinSession plain(Args({}));
  EXPECT_TRUE(TagSessionValues().WMAManagerAvailable());
}
