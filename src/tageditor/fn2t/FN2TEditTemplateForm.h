#pragma once

// "Edit Template": one filename-to-tag template edited for a file, codes put in from the Codes menu at the caret
// kept by the arrow, Home and End keys. Nothing is parsed here. Opened modal to its window without a nested event
// loop; it frees itself once closed.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tavrin {

class TFN2TEditTemplateForm : public QDialog
{
  Q_OBJECT

public:
  // AFilename: its file name part is shown; empty hides the line.
  TFN2TEditTemplateForm(QWidget *AOwner, const QString &AFilename, const QString &ATemplate);

  // OK hands the edited template to ADone; Cancel does nothing.
  static TFN2TEditTemplateForm *EditTemplate(QWidget *AOwner, const QString &AFilename, const QString &ATemplate,
                                             std::function<void(const QString &ATemplate)> ADone);

  QString Template() const;
  void InsertCode(const QString &AText);

  QLabel *FilenameLabel() const { return FFilenameLabel; }
  QLineEdit *FilenameEdit() const { return FFilenameEdit; }
  QLineEdit *TemplateEdit() const { return FTemplateEdit; }
  QMenu *CodesMenu() const { return FCodesMenu; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  int FStoredCaretPos = 0;
  QLabel *FFilenameLabel;
  QLineEdit *FFilenameEdit;
  QLineEdit *FTemplateEdit;
  QMenu *FCodesMenu;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

} // namespace tavrin
