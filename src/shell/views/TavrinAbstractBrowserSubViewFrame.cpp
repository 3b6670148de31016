#include "shell/views/TavrinAbstractBrowserSubViewFrame.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJClassHelperBase.h"
#include "ui/look/QWJStyleManager.h"

namespace tavrin {

TTavrinAbstractBrowserSubViewFrame::TTavrinAbstractBrowserSubViewFrame() : QWidget(nullptr) {}

TTavrinAbstractBrowserSubViewFrame::~TTavrinAbstractBrowserSubViewFrame()
{
  // A view made with ARegister false is not in the list; unregistering by its id then finds nothing, and a view
  // that was never set up has no id at all.
  if (!FUniqueID.isEmpty())
    BrowserEventManager().UnregisterListener(FUniqueID);
}

void TTavrinAbstractBrowserSubViewFrame::CreateAndRegister(bool ARegister)
{
  if (FUniqueID.isEmpty())
    FUniqueID = TQWJClassHelperBase::GetNewGUID();
  if (ARegister && !FRegistered) {
    BrowserEventManager().RegisterListener(this);
    FRegistered = true;
  }
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

void TTavrinAbstractBrowserSubViewFrame::OnTavrinEvent(TTavrinEvent, const QVariant &, QObject *) {}

QString TTavrinAbstractBrowserSubViewFrame::GetViewName() const { return QString(); }

void TTavrinAbstractBrowserSubViewFrame::ShowView() {}

QMenu *TTavrinAbstractBrowserSubViewFrame::ViewMenu(const QString &) { return nullptr; }

void TTavrinAbstractBrowserSubViewFrame::RefreshView() { FNeedsRefresh = false; }

void TTavrinAbstractBrowserSubViewFrame::UpdateSettings() {}

void TTavrinAbstractBrowserSubViewFrame::Delete() {}

} // namespace tavrin
