#pragma once

// The About window: banner, version and the credits page, shown as text (no temporary file, no script).

#include <QDialog>

class QLabel;
class QTextBrowser;

namespace tavrin {

class TAboutForm : public QDialog
{
public:
  explicit TAboutForm(QWidget *owner = nullptr);
  ~TAboutForm() override;
  // Creates the window, shows it modally and frees it.
  static void ShowAbout();
  // The open window, or nothing.
  static TAboutForm *Instance();

  QLabel *VersionLabel() const { return FVersionLabel; }
  QTextBrowser *EmbeddedWB() const { return FBrowser; }
  static QString CreditsHtml();

protected:
  void showEvent(QShowEvent *) override;

private:
  QLabel *FVersionLabel;
  QTextBrowser *FBrowser;
};

} // namespace tavrin
