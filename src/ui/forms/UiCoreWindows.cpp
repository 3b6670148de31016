/*
 * Lets core show the splash, report answers and error boxes through an interface, by forwarding
 * each call to the user interface's own functions.
 */
#include "ui/forms/UiCoreWindows.h"

#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ReportBoxes.h"
#include "ui/forms/SplashForm.h"

namespace tavrin {

namespace {

class TUiCoreWindows : public TCoreWindows
{
public:
  void ShowSplash() override { CreateSplash()->Execute(); }
  bool SplashExists() const override { return Splash() != nullptr; }
  void SetSplashText(const QString &text) override
  {
    // Without a splash on screen the text is dropped.
    if (TSplashForm *splash = Splash())
      splash->SetStatusText(text);
  }
  // The namespace must be written out: the bare name would find this method and call itself
  // without end.
  void FreeSplash() override { tavrin::FreeSplash(); }
  void ShowReportAnswer(QWidget *parent, const QString &text, bool isError) override
  {
    tavrin::ShowReportAnswer(parent, text, isError);
  }
  void ShowErrorBox(const QString &text) override { MessageDlg(text, mtError, QMessageBox::Ok); }
};

} // namespace

std::unique_ptr<TCoreWindows> CreateUiCoreWindows() { return std::make_unique<TUiCoreWindows>(); }

} // namespace tavrin
