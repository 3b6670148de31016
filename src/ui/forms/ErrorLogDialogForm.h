#pragma once

// The log window: shows an HTML error log as text and can save it.

#include "ui/forms/UIBaseForm.h"

class QTextBrowser;

namespace tavrin {

class TErrorLogDialogForm : public TUIBaseForm
{
public:
  // Shows the file's contents as text: the page runs no script and loads nothing from outside.
  static TErrorLogDialogForm *CreateWithFilename(QWidget *owner, const QString &AFilename);
  // For information instead of errors: caption and header title, and the header description.
  void SetInfoMode(const QString &ACaption, const QString &ATitle);
  // Writes the page shown; the save button asks for the name.
  bool SaveLog(const QString &AFilename) const;
  QTextBrowser *LogEmbeddedWB() const { return FBrowser; }
  static TErrorLogDialogForm *Instance();
  ~TErrorLogDialogForm() override;

private:
  explicit TErrorLogDialogForm(QWidget *owner);
  QTextBrowser *FBrowser;
  QByteArray FPage;
};

} // namespace tavrin
