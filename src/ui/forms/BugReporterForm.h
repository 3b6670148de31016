#pragma once

#include "base/Exception.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tavrin {

class TReportPoster;

// What the two problem report windows share: the report and information tabs, the title and description
// (light red until the description has 21 characters), the screenshot box and the post.
class TReportFormBase : public QDialog
{
public:
  QLineEdit *TitleEdit() const { return FTitleEdit; }
  QPlainTextEdit *DescriptionMemo() const { return FDescriptionMemo; }
  QCheckBox *ScreenshotCheckBox() const { return FScreenshotCheckBox; }
  QPushButton *ReportButton() const { return FReportButton; }
  QTabWidget *PageControl() const { return FPageControl; }
  const QString &LastAnswer() const { return FLastAnswer; }
  // The memo colours as 0xBBGGRR: light red 0xEFEFFF, light green 0xEFFFEF.
  static QColor MemoColour(bool longEnough);
  // Checks title and description (boxes on failure), then posts.
  void Confirm();

protected:
  TReportFormBase(QWidget *parent, const QString &objectName, const QString &caption);
  void BuildReportTab(QWidget *page, const QString &intro, int memoHeight);
  void BuildInformationTab(const QStringList &guidelines, QWidget *extra = nullptr);
  void UpdateMemoColour();
  QList<QPair<QString, QByteArray>> CommonTail() const;
  virtual QList<QPair<QString, QByteArray>> Fields() const = 0;
  virtual void BeforeSend() {}
  virtual QString FailureText() const { return QStringLiteral("Unspecified error."); }

  QString FScreenShot;

private:
  void OnAnswer(const QString &answer, bool failed);

  QTabWidget *FPageControl;
  QLineEdit *FTitleEdit = nullptr;
  QPlainTextEdit *FDescriptionMemo = nullptr;
  QCheckBox *FScreenshotCheckBox;
  QPushButton *FReportButton;
  QPushButton *FCancelButton;
  TReportPoster *FPoster;
  QString FLastAnswer;
};

// "Submit Bug Report": a problem the user describes.
class TBugReporterForm : public TReportFormBase
{
public:
  explicit TBugReporterForm(QWidget *parent = nullptr);
  // Takes the screenshot, then opens the window (not modal; it posts and closes itself).
  static TBugReporterForm *SubmitBugReport(QWidget *parent = nullptr);

protected:
  QList<QPair<QString, QByteArray>> Fields() const override;
};

} // namespace tavrin
