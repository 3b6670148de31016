#include "foundation/QWJClassHelperBase.h"
#include "tags/QWJAudioFile.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The tag facade and the class helper read one table: for every name they agree on the kind, except where the tag library reads no tags (AAC streams, CD tracks) or only it knows the
// kind (its Lyrics3 cache files).
TEST(FileKinds, TheFacadeAndTheClassHelperAgree)
{
  const struct
  {
    const char *Name;
    TQWJAudioFileFileTypes Helper;
    TQWJAudioFileFileTypes Facade;
  } rows[] = {
      {"/m/a.Mp3", aftMPEG, aftMPEG},
      {"/m/a.mp2", aftMPEG, aftMPEG},
      {"/m/a.mp3.bak", aftUnknown, aftUnknown},
      {"/m/Music.v2/track", aftUnknown, aftUnknown},
      {"/m/a.flac", aftFLAC, aftFLAC},
      {"/m/a.FLA", aftFLAC, aftFLAC},
      {"/m/a.ogg", aftOGG, aftOGG},
      {"/m/a.mpc", aftMPEGPlus, aftMPEGPlus},
      {"/m/a.mp+", aftMPEGPlus, aftMPEGPlus},
      {"/m/a.wma", aftWMA, aftWMA},
      {"/m/a.ape", aftMonkey, aftMonkey},
      {"/m/a.m4b", aftM4A, aftM4A},
      {"/m/a.m4p", aftM4A, aftM4A},
      {"/m/a.wave", aftWAVE, aftWAVE},
      {"/m/a.wvc", aftWavePack, aftWavePack},
      {"/t/x.id32", aftID3v2Cache, aftID3v2Cache},
      {"/m/a.aac", aftAAC, aftUnknown},
      {"/cd/Track01.cda", aftCDA, aftUnknown},
      {"/t/x.L3", aftUnknown, aftLyrics3Cache},
      {"/m/a.mpga", aftUnknown, aftUnknown},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString name = QString::fromLatin1(row.Name);
    EXPECT_EQ(TQWJClassHelperBase::GetFileFormatByExtension(name), row.Helper);
    EXPECT_EQ(TQWJAudioFile::FileTypeOf(name), row.Facade);
    EXPECT_EQ(TQWJClassHelperBase::IsMPEGFile(name), row.Helper == aftMPEG);
  }
}

} // namespace
} // namespace tavrin
