/*
 * Gives the default answers about the sidebar's state and a track's XML, read from the global
 * object, and holds the one sources object the view asks. A replacement derives from
 * TSummarySources and overrides what it knows better.
 */
#include "browser/summary/SummarySources.h"

#include "core/global/Z9Global.h"
#include "browser/summary/SummaryPages.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "services/musicinfo/nowplaying/TrackRenderClass.h"

namespace tavrin {

bool TSummarySources::RightSidebarActive() const
{
  return Glo()->Reg()->PREFS_RightSideBarVisible();
}

bool TSummarySources::IsSummaryActive() const
{
  return Glo()->IsSummaryActive();
}

bool TSummarySources::WriteTrackXML(int ATrackID, const QString &AXMLFile)
{
  TTrackRenderClass::GetTrackXMLDataForSummary(ATrackID, Glo()->Session()->ActiveCharset(), QString(), AXMLFile,
                                               QLatin1String(summarypages::kPrefix), -1, false);
  // Tells the view that a track page can be made; an exception from the call above passes through
  // instead.
  return true;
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
  // Destroys the previous sources, so callers fetch SummarySources() anew rather than store the
  // reference.
  SummarySourcesSlot() = sources ? std::move(sources) : std::make_unique<TSummarySources>();
}

} // namespace tavrin
