#include "browser/summary/SummarySources.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"

namespace tavrin {

bool TSummarySources::RightSidebarActive() const
{
  return Glo()->Reg()->PREFS_RightSideBarVisible();
}

bool TSummarySources::IsSummaryActive() const
{
  return Glo()->IsSummaryActive();
}

namespace {

std::unique_ptr<TSummarySources> &SummarySourcesSlot()
{
  static std::unique_ptr<TSummarySources> slot = std::make_unique<TSummarySources>();
  return slot;
}

} // namespace

TSummarySources &SummarySources()
{
  return *SummarySourcesSlot();
}

void SetSummarySources(std::unique_ptr<TSummarySources> sources)
{
  SummarySourcesSlot() = sources ? std::move(sources) : std::make_unique<TSummarySources>();
}

} // namespace tavrin
