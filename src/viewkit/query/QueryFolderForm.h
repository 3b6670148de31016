#pragma once

// The small prompt for the name of a new folder that may not repeat an existing one (ignoring case and the blanks
// around it). The name is returned as typed.

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TQueryFolderForm : public QDialog
{
  Q_OBJECT

public:
  TQueryFolderForm(QWidget *AOwner, const QString &ACaption, const QString &AName, const QString &AValue,
                   const QString &AWarningText, const QString &AContents);

  // Shows the prompt; on OK true and the typed name in AValue, otherwise false and an empty AValue. AContents
  // holds the existing names, one a line.
  static bool QryDlg(const QString &ACaption, const QString &AName, QString &AValue, const QString &AWarningText,
                     const QString &AContents);
  // Tests answer in place of the modal loop; nullptr puts it back.
  static void SetExecHook(std::function<int(TQueryFolderForm &)> AHook);

  QLineEdit *NameEdit() const { return FNameEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QLabel *WarningLabel() const { return FWarningLabel; }

private:
  void NameChanged();

  QStringList FExistingNames;
  QString FOriginal;
  QLabel *FTextLabel = nullptr;
  QLineEdit *FNameEdit = nullptr;
  QLabel *FWarningImage = nullptr;
  QLabel *FWarningLabel = nullptr;
  QPushButton *FOKButton = nullptr;
  QPushButton *FCancelButton = nullptr;
};

} // namespace tavrin
