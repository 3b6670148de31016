#pragma once

// "Select Filename To Tag template": the templates that fit a file name, each previewed on the name as it is
// focused, and a template of the user's own tried as it is typed (green or red picture, "Save" keeps it among the
// user's templates). OK hands back the typed template, else the focused one; Cancel an empty text. Opened modal
// to its window without a nested event loop; it frees itself once closed.

#include "services/fn2t/ZQFN2TClass.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace tavrin {

class TFN2TSelectTemplateForm : public QDialog
{
  Q_OBJECT

public:
  // AEngine parses the previews and keeps the saved templates; it outlives the dialog.
  TFN2TSelectTemplateForm(QWidget *AOwner, const QString &AFilename, const QStringList &ATemplates,
                          TZQFN2TClass &AEngine);

  // Opens the dialog over AOwner (a window); ADone gets the chosen template when it closes (an empty text when cancelled). The
  // filename-to-tag engine's verbose chooser.
  static TFN2TSelectTemplateForm *SelectFN2TTemplate(QObject *AOwner, const QString &AFilename,
                                                     const QStringList &ATemplates, TZQFN2TClass &AEngine,
                                                     std::function<void(const QString &ATemplate)> ADone);

  // The typed template when there is one, else the focused line's, else an empty text.
  QString ChosenTemplate() const;
  void InsertCode(const QString &AText);
  // The preview's values in the order of its labels (Artist, Title, ... Release year).
  QStringList PreviewValues() const;

  QListWidget *TemplateList() const { return FTemplateList; }
  QLineEdit *UserTemplateEdit() const { return FUserTemplateEdit; }
  QLineEdit *ActiveFilenameEdit() const { return FActiveFilenameEdit; }
  QLabel *GreenImage() const { return FGreenImage; }
  QLabel *RedImage() const { return FRedImage; }
  QPushButton *SaveButton() const { return FSaveButton; }
  QMenu *CodesMenu() const { return FCodesMenu; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  static constexpr int kPreviewCount = 13;

  void ShowPreview(const QString &ATemplate);
  void UserTemplateChanged();
  void SaveUserTemplate();

  TZQFN2TClass &FEngine;
  QString FFilename;
  int FStoredCaretPos = 0;
  QListWidget *FTemplateList;
  QLineEdit *FUserTemplateEdit;
  QLineEdit *FActiveFilenameEdit;
  QLabel *FGreenImage;
  QLabel *FRedImage;
  QPushButton *FSaveButton;
  QMenu *FCodesMenu;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  std::array<QLabel *, kPreviewCount> FPreview{};
};

} // namespace tavrin
