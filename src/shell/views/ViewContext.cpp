/*
 * Maps view names to registered contexts, so that a command can reach a view by name alone. Each
 * name holds a stack: registering pushes, lookup answers with the top, and destroying the
 * registration takes its entry out again. The current context is found in two steps, session state
 * to name and then name to context, so it can be the empty one.
 */
#include "shell/views/ViewContext.h"

#include "core/settings/TavrinSession.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace tavrin {

namespace {

// Each name's registrations, the latest last; only the main thread registers and asks.
QHash<QString, std::vector<IViewContext *>> &RegisteredViewContexts()
{
  static QHash<QString, std::vector<IViewContext *>> contexts;
  return contexts;
}

} // namespace

IViewContext &ViewContext(const QString &AName)
{
  // One shared object stands in for every unknown name, so callers always get a valid reference
  // and need no null check.
  static IViewContext none;
  const auto found = RegisteredViewContexts().constFind(AName);
  return found == RegisteredViewContexts().constEnd() || found->empty() ? none : *found->back();
}

QString CurrentViewContextName()
{
  const TTavrinSession *session = TTavrinSession::GetInstance();
  if (!session)
    return QLatin1String(BrowserViewNames::DatabaseBrowserFileList);
  if (session->MusicExplorerView() == mevFileBrowser)
    return QLatin1String(BrowserViewNames::FBFileList);
  switch (session->TracklistViewMode()) {
  case tvmAlbumDetails: return QLatin1String(BrowserViewNames::AlbumDetailsFileList);
  case tvmThumbnails: return QLatin1String(BrowserViewNames::ThumbnailsFileList);
  default: return QLatin1String(BrowserViewNames::DatabaseBrowserFileList);
  }
}

IViewContext &ViewContext(const char *AName) { return ViewContext(QLatin1String(AName)); }

IViewContext &CurrentViewContext() { return ViewContext(CurrentViewContextName()); }

IPlayQueueContext *PlayQueueContext() { return ViewContext(PlayQueueContextName).PlayQueue(); }

TViewContextRegistration::TViewContextRegistration(const QString &AName, IViewContext &AContext)
  : FName(AName), FContext(&AContext)
{
  RegisteredViewContexts()[FName].push_back(FContext);
}

TViewContextRegistration::~TViewContextRegistration()
{
  auto found = RegisteredViewContexts().find(FName);
  if (found == RegisteredViewContexts().end())
    return;
  std::vector<IViewContext *> &list = *found;
  // Searching from the back removes the latest equal entry, wherever it stands. A reverse
  // iterator's base lies one element further on, hence the step: for the last of three, base is
  // the end, and after the step index 2.
  if (const auto it = std::find(list.rbegin(), list.rend(), FContext); it != list.rend())
    list.erase(std::next(it).base());
  if (list.empty())
    RegisteredViewContexts().erase(found);
}

} // namespace tavrin
