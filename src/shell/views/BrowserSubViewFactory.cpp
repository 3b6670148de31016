#include "shell/views/BrowserSubViewFactory.h"

#include "shell/views/StandInSubView.h"

#include <map>

namespace tavrin {

namespace {

std::map<QString, std::unique_ptr<TBrowserSubViewFactory>> &SubViewFactories()
{
  static std::map<QString, std::unique_ptr<TBrowserSubViewFactory>> factories;
  return factories;
}

} // namespace

void SetBrowserSubViewFactory(const QString &AViewName, std::unique_ptr<TBrowserSubViewFactory> AFactory)
{
  // Null erases the entry instead of being stored, so CreateBrowserSubView can call through what
  // it finds without a null test.
  if (AFactory)
    SubViewFactories()[AViewName] = std::move(AFactory);
  else
    SubViewFactories().erase(AViewName);
}

bool HasBrowserSubViewFactory(const QString &AViewName) { return SubViewFactories().count(AViewName) != 0; }

QStringList BrowserSubViewFactoryNames()
{
  QStringList names;
  // std::map iterates in key order, which is what sorts the names.
  for (const auto &entry : SubViewFactories())
    names << entry.first;
  return names;
}

std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> CreateBrowserSubView(const QString &AViewName, bool ARegister)
{
  const auto it = SubViewFactories().find(AViewName);
  if (it != SubViewFactories().end())
    return it->second->Create(ARegister);
  // A stand-in hears nothing: it has nothing to say about any event.
  (void)ARegister;
  return TTavrinAbstractBrowserSubViewFrame::CreateView<TStandInSubViewFrame>(false, AViewName);
}

} // namespace tavrin
