#include "tageditor/fn2t/FN2TPanel.h"

namespace tavrin {

namespace {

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
  return FN2TPanelFactorySlot() ? FN2TPanelFactorySlot()(AOwner, AHost) : nullptr;
}

} // namespace tavrin
