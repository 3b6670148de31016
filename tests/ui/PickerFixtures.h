#pragma once

// What the picker tests share: the program's own texts (the native language file) as the translation engine's,
// and a collection on each engine that is the main connection for the test.

#include "core/settings/TavrinSession.h"
#include "common/TestSupport.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/CollectionTestDatabase.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"

namespace tavrin::test {

class TNativeTexts
{
public:
  TNativeTexts()
  {
    FTexts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(&FTexts);
  }
  ~TNativeTexts() { TTavrinTranslationEngine::SetInstance(nullptr); }
  TNativeTexts(const TNativeTexts &) = delete;
  TNativeTexts &operator=(const TNativeTexts &) = delete;

private:
  TTavrinTranslationEngine FTexts;
};

class TPickerCollectionTest : public TCollectionEngineTest
{
protected:
  void SetUp() override
  {
    TCollectionEngineTest::SetUp();
    if (IsSkipped())
      return;
    TDatabaseCommandHelper::SetMainConnection(FCon.get());
    DbSession().SetDatabaseType(uint8_t(IsMySql() ? dtMySQL : dtAccess));
    DbSession().SetConnectionParams(FDb->Params());
  }
  void TearDown() override
  {
    TDatabaseCommandHelper::SetMainConnection(nullptr);
    DbSession().SetDatabaseType(0);
    DbSession().SetConnectionParams(TAdoConnectParams());
  }

  TNativeTexts FTexts;
};

} // namespace tavrin::test
