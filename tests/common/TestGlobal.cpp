// The global object of a test process (GLOBAL_MAIN): made by the main after the application, as the program
// makes it, and made again after a test or suite that freed it, so that every test finds one. Tests of the
// start-up make it again themselves from their own settings (CreateGlo replaces the one there is).
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "foundation/Journal.h"

#include <gtest/gtest.h>

namespace tavrin::test {

namespace {

void EnsureGlobal()
{
  if (Glo())
    return;
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
}

class TGlobalKeeper : public ::testing::EmptyTestEventListener
{
  void OnTestEnd(const ::testing::TestInfo &) override { EnsureGlobal(); }
  void OnTestSuiteEnd(const ::testing::TestSuite &) override { EnsureGlobal(); }
};

} // namespace

void MakeProcessGlobal()
{
  EnsureGlobal();
  ::testing::UnitTest::GetInstance()->listeners().Append(new TGlobalKeeper);
}

void FreeProcessGlobal()
{
  FreeJournal();
  FreeGlo();
  TTavrinSession::FreeInstance();
}

} // namespace tavrin::test
