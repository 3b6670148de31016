#pragma once

// The windows not built on the form base (the template dialog and the start-up error window) take the look of the
// program's tool windows once the shell has registered it (InstallShellServices); before that they keep Qt's look.

#include <memory>

class QWidget;

namespace tavrin {

class TFormLook
{
public:
  virtual ~TFormLook() = default;
  // Gives a window the look at the end of its constructor.
  virtual void Apply(QWidget &AForm) = 0;
};

// Without a registered look a window keeps Qt's; setting nullptr puts that default back.
TFormLook &FormLook();
void SetFormLook(std::unique_ptr<TFormLook> ALook);
// The registered look on a window (nothing for nullptr).
void ApplyFormLook(QWidget *AForm);

} // namespace tavrin
