#include "ui/forms/FormLook.h"

namespace tavrin {

namespace {
std::function<void(QWidget *)> &Handler()
{
  static std::function<void(QWidget *)> handler;
  return handler;
}
} // namespace

void SetFormLookHandler(std::function<void(QWidget *)> AHandler) { Handler() = std::move(AHandler); }

void ApplyFormLook(QWidget *AForm)
{
  if (Handler() && AForm)
    Handler()(AForm);
}

} // namespace tavrin
