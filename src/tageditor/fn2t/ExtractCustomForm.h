#pragma once

// "Custom Extraction": a template of filename-to-tag codes tried on one text (a grid cell), every value it finds
// listed with its label as the user types, a green or a red picture for whether it fits. OK hands the template
// back. Opened modal to its window without a nested event loop; it frees itself once closed.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace tavrin {

class TZQFN2TClass;

class TExtractCustomForm : public QDialog
{
  Q_OBJECT

public:
  // AEngine parses (the caller's engine: the grid's extraction engine parses as its commands will).
  TExtractCustomForm(QWidget *AOwner, const QString &AField, const TZQFN2TClass &AEngine);

  // Opens the dialog over AField; OK hands the template typed (possibly empty) to ADone, Cancel does nothing.
  static TExtractCustomForm *ExtractCustom(QWidget *AOwner, const QString &AField, const TZQFN2TClass &AEngine,
                                           std::function<void(const QString &ATemplate)> ADone);

  QString Template() const;
  // Puts a code's text in at the stored caret position (as the Codes menu does) and stores the new position.
  void InsertCode(const QString &AText);

  QLineEdit *FieldEdit() const { return FFieldEdit; }
  QLineEdit *TemplateEdit() const { return FTemplateEdit; }
  QTreeWidget *ResultList() const { return FResultList; }
  QLabel *GreenImage() const { return FGreenImage; }
  QLabel *RedImage() const { return FRedImage; }
  QPushButton *CodesButton() const { return FCodesButton; }
  QMenu *CodesMenu() const { return FCodesMenu; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

private:
  void TemplateChanged();

  const TZQFN2TClass &FEngine;
  int FStoredCaretPos = 0;
  QLineEdit *FFieldEdit;
  QLineEdit *FTemplateEdit;
  QTreeWidget *FResultList;
  QLabel *FGreenImage;
  QLabel *FRedImage;
  QPushButton *FCodesButton;
  QMenu *FCodesMenu;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

} // namespace tavrin
