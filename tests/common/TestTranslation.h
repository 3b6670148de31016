#pragma once

// The translation engine of the tests from core up: the native language file of the source tree, installed as the
// process's engine on first use.

#include "core/translation/TavrinTranslationEngine.h"
#include "common/TestSupport.h"

namespace tavrin::test {

inline const TTavrinTranslationEngine &TestTranslation()
{
  static TTavrinTranslationEngine *engine = [] {
    auto *e = new TTavrinTranslationEngine;
    e->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(e);
    return e;
  }();
  return *engine;
}

} // namespace tavrin::test
