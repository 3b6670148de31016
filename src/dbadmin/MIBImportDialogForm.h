#pragma once

// "Import Virer Aruviri data": the "#mibdata" document to read and the kinds of items to take from it. Import is
// enabled while a file is named and at least one kind is ticked.

#include "services/musicinfo/exchange/MIBExportData.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrin {

class TMIBImportDialogForm : public QDialog
{
public:
  // The file picker of "Browse": the chosen file, empty on Cancel.
  using TChooseFile = std::function<QString(QWidget *AOwner)>;

  TMIBImportDialogForm(QWidget *AOwner, TChooseFile AChooseFile);

  // Shows the dialog modally; on Import the file and the ticked kinds go into the arguments and the answer is 1,
  // otherwise they stay and the answer is 2. AShown, when given, gets the dialog once it shows (tests and walks).
  static int ShowImportDialog(QWidget *AOwner, QString &AFileName, TMIBImportTypes &AImportTypes,
                              TChooseFile AChooseFile = {},
                              const std::function<void(TMIBImportDialogForm &)> &AShown = {});

  QLineEdit *FileNameEdit() const { return FFileNameEdit; }
  QListWidget *ImportCheckListBox() const { return FList; }
  QPushButton *ImportButton() const { return FImport; }
  QPushButton *AllButton() const { return FAll; }
  QPushButton *NoneButton() const { return FNone; }
  QPushButton *BrowseButton() const { return FBrowse; }
  TMIBImportTypes ImportTypes() const;

private:
  void UpdateImport();
  void CheckAll(bool AChecked);

  TChooseFile FChooseFile;
  QLineEdit *FFileNameEdit = nullptr;
  QListWidget *FList = nullptr;
  QPushButton *FBrowse = nullptr, *FAll = nullptr, *FNone = nullptr, *FImport = nullptr, *FCancel = nullptr;
};

// The picker of "Browse": an existing XML file.
QString ChooseMIBImportFile(QWidget *AOwner);

} // namespace tavrin
