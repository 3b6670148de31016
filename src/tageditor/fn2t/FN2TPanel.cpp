/*
 * Makes the tag editor's panel: by the factory in FN2TPanelFactorySlot if one is set, else a
 * TFN2TFrame with its default engine.
 */
#include "tageditor/fn2t/FN2TPanel.h"

#include "tageditor/fn2t/FN2TFrame.h"
#include "tageditor/fn2t/FN2TPanelTesting.h"

namespace tavrin {

namespace {

// Being local, the static exists from the first call on.
TFN2TPanelFactory &FN2TPanelFactorySlot()
{
  static TFN2TPanelFactory factory;
  return factory;
}

} // namespace

void SetFN2TPanelFactory(TFN2TPanelFactory AFactory)
{
  FN2TPanelFactorySlot() = std::move(AFactory);
}

TFN2TPanel *CreateFN2TPanel(QWidget *AOwner, IFN2TPanelHost &AHost)
{
  if (FN2TPanelFactorySlot())
    return FN2TPanelFactorySlot()(AOwner, AHost);
  return new TFN2TFrame(AOwner, AHost);
}

} // namespace tavrin
