#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tavrin {

class TReportPoster;

// Shown when start-up failed with detailed logging on: the copy of the journal can be sent as a report.
class TStartupErrorForm : public QDialog
{
public:
  explicit TStartupErrorForm(QWidget *parent = nullptr);
  // Shows the dialog on the lines of the file and returns when it is closed.
  static void ShowErrorDialog(const QString &AFilename);

  QPlainTextEdit *AddInfoMemo() const { return FAddInfoMemo; }
  QPlainTextEdit *ErrorMemo() const { return FErrorMemo; }
  QCheckBox *IncludeScreenshotCheckBox() const { return FIncludeScreenshot; }
  QPushButton *SendButton() const { return FSendButton; }
  QPushButton *OKButton() const { return FOKButton; }
  const QString &ScreenShot() const { return FScreenShot; }
  // The answer box of the last send; tests read it instead of a modal box.
  const QString &LastAnswer() const { return FLastAnswer; }
  void SendButtonClick();

private:
  void OnAnswer(const QString &answer);

  QPlainTextEdit *FAddInfoMemo;
  QPlainTextEdit *FErrorMemo;
  QCheckBox *FIncludeScreenshot;
  QPushButton *FSendButton;
  QPushButton *FOKButton;
  TReportPoster *FPoster;
  QString FScreenShot;
  QString FLastAnswer;
};

} // namespace tavrin
