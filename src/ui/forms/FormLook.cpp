#include "ui/forms/FormLook.h"

namespace tavrin {

namespace {

// The default: Qt's look, untouched.
class TQtFormLook : public TFormLook
{
public:
  void Apply(QWidget &) override {}
};

std::unique_ptr<TFormLook> &LookSlot()
{
  static std::unique_ptr<TFormLook> look;
  return look;
}

} // namespace

TFormLook &FormLook()
{
  static TQtFormLook qtLook;
  return LookSlot() ? *LookSlot() : qtLook;
}

void SetFormLook(std::unique_ptr<TFormLook> ALook) { LookSlot() = std::move(ALook); }

void ApplyFormLook(QWidget *AForm)
{
  if (AForm)
    FormLook().Apply(*AForm);
}

} // namespace tavrin
