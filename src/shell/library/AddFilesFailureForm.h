#pragma once

// Lists the files that the add-files job could not add, one line each, from the job's failure file.

#include "ui/forms/UIBaseForm.h"

class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class TAddFilesFailureForm : public TUIBaseForm
{
public:
  explicit TAddFilesFailureForm(QWidget *owner = nullptr);

  // Shows the lines of AFilename window-modal over AOwner (an empty list when it cannot be read); the window
  // deletes itself when closed.
  static TAddFilesFailureForm *ShowFailureForm(const QString &AFilename, QWidget *AOwner = nullptr);
  // False when the file cannot be read; the list then stays empty.
  bool InitializeForm(const QString &AFilename);

  QPlainTextEdit *Memo() const { return FMemo; }
  QPushButton *OKButton() const { return FOKButton; }

private:
  QPlainTextEdit *FMemo;
  QPushButton *FOKButton;
};

} // namespace tavrin
