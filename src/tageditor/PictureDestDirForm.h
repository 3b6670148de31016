#pragma once

// "Select Destination Folder": the folder the attached pictures are extracted into. "OK" is enabled exactly while
// the field names an existing folder; "Browse..." opens the folder chooser at the field's text and puts the chosen
// folder into it. The answer ends in "/", or is empty after Cancel.
//
//   TPictureDestDirForm::SelectDestination(owner, [](const QString &AFolder) { ... });

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tavrin {

class TPictureDestDirForm : public QDialog
{
public:
  // The folder chooser "Browse..." opens: from the start folder, answering the chosen folder (empty: none).
  using TFolderBrowser = std::function<void(QWidget *AOwner, const QString &AStart, std::function<void(const QString &)>)>;

  explicit TPictureDestDirForm(QWidget *AOwner);

  // Opens the dialog (modal, without an event loop of its own; it deletes itself once closed); AAnswer is told the
  // folder once it closes.
  static TPictureDestDirForm *SelectDestination(QWidget *AOwner, std::function<void(const QString &AFolder)> AAnswer);

  QString Destination() const;
  void SetFolderBrowser(TFolderBrowser ABrowser) { FBrowser = std::move(ABrowser); }
  QLineEdit *DestinationEdit() const { return FDestinationEdit; }
  QPushButton *BrowseButton() const { return FBrowseButton; }
  QPushButton *OKButton() const { return FOKButton; }

private:
  void CheckDestination();

  QLineEdit *FDestinationEdit;
  QPushButton *FBrowseButton, *FOKButton, *FCancelButton;
  TFolderBrowser FBrowser;
};

} // namespace tavrin
