#pragma once

// The views come from factories registered by view name in the shell: a view library registers its factories
// and links no other view, and the browser frame hosts each view through the factory of its name. A name
// without a factory gets a stand-in view that names the view and says it is not built yet.

#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"
#include "shell/views/ViewNames.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>
#include <utility>

namespace tavrin {

// Makes one kind of view. Create returns the view set up through CreateView<T>(ARegister), or nullptr when it
// cannot be made (the frame then goes on without it); an exception is treated the same way by the frame.
class TBrowserSubViewFactory
{
public:
  virtual ~TBrowserSubViewFactory() = default;
  virtual std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) = 0;
};

// The factory of a view that CreateView<T> makes with the register flag and a copy of the arguments the factory
// was made with (none: the register flag alone).
template <class T, class... TArgs>
class TBrowserSubViewFactoryOf : public TBrowserSubViewFactory
{
public:
  explicit TBrowserSubViewFactoryOf(TArgs... AArgs) : FArgs(std::move(AArgs)...) {}
  std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> Create(bool ARegister) override
  {
    return std::apply(
        [ARegister](const TArgs &...AArgs) { return TTavrinAbstractBrowserSubViewFrame::CreateView<T>(ARegister, AArgs...); },
        FArgs);
  }

private:
  std::tuple<TArgs...> FArgs;
};

// Registers the factory of a view name, replacing any before it; nullptr puts the stand-in back.
void SetBrowserSubViewFactory(const QString &AViewName, std::unique_ptr<TBrowserSubViewFactory> AFactory);
bool HasBrowserSubViewFactory(const QString &AViewName);
// The names that have a factory, sorted.
QStringList BrowserSubViewFactoryNames();
// A new view of the name: from its factory, else a stand-in. Never nullptr unless the factory answered so.
std::unique_ptr<TTavrinAbstractBrowserSubViewFrame> CreateBrowserSubView(const QString &AViewName, bool ARegister);

} // namespace tavrin
