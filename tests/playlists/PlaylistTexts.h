#pragma once

// The program's own texts (the native language file of the source tree) in the global object's engine, which the
// playlists' views and workers read.

#include "core/global/Z9Global.h"
#include "common/TestSupport.h"
#include "core/translation/TavrinTranslationEngine.h"

namespace tavrin::test {

inline void LoadPlaylistTexts()
{
  static const bool loaded = [] {
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    return true;
  }();
  (void)loaded;
}

} // namespace tavrin::test
