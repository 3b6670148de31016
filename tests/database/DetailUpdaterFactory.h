#pragma once

// The tag writers' detail updaters on connections of their own to the test database, as the program registers
// them for the session's database.

#include "database/TagDetailUpdater.h"
#include "tags/TagUpdateServices.h"

namespace tavrin {

class TTestDetailUpdaterFactory : public ITagDetailUpdaterFactory
{
public:
  explicit TTestDetailUpdaterFactory(TAdoConnectParams AParams) : FParams(std::move(AParams)) {}
  std::unique_ptr<ITagDetailUpdater> Create() override { return std::make_unique<TTagDetailUpdater>(FParams); }

private:
  TAdoConnectParams FParams;
};

} // namespace tavrin
