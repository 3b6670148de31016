// The texts of the tag editor's windows and refusals are the language file's. A test process makes the global
// object as the program does, but not the start-up that loads the language file into its translation engine,
// so without this every numbered text is empty and a test comparing against one compares nothing.
#include "core/global/Z9Global.h"
#include "common/TestSupport.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <gtest/gtest.h>

namespace tavrin {

namespace {

class TTagEditorNativeTexts : public ::testing::EmptyTestEventListener
{
  // Before every test: the global object may have been made again after the one before.
  void OnTestStart(const ::testing::TestInfo &) override
  {
    if (Glo() && !Glo()->TM()->Loaded())
      Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  }
};

const bool GTagEditorNativeTexts = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TTagEditorNativeTexts);
  return true;
}();

} // namespace

} // namespace tavrin
