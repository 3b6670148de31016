#pragma once

// The dialog in which the user chooses where and how a playlist is written: a folder of the file system (folders
// only, from "/" with the home folder open), the file name, the type (M3U, PLS, M3U8), relative paths and
// extended information. It writes nothing: it answers the full file name and the choices. A file of that name
// is overwritten, which the dialog says while it exists.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tavrin {

class TExportPlaylistExForm : public QDialog
{
public:
  explicit TExportPlaylistExForm(QWidget *AParent = nullptr);

  // Shows the dialog. AFilename is empty on Cancel (the in-out values then stay), else the full file name, and
  // AType (1 M3U, 2 PLS, 3 M3U8; anything else shows M3U), the two flags take the choices. AFirstFile is the
  // first track's file (for "Jump To Location Of First File"); AName the file name suggested.
  static void GetExportFilename(const QString &AFirstFile, const QString &AInitialFolder, QString &AFilename,
                                bool &AExtended, bool &ARelative, int &AType, const QString &AName = QString());

  void SetValues(const QString &AFirstFile, int AType, bool AExtended, bool ARelative);
  // Selects the folder; one that does not exist leaves the home folder selected.
  void SetPath(const QString &AFolder);
  // The folder selected, with no "/" at the end but for the root; empty when none.
  QString SelectedFolder() const;
  // The folder + "/" + file name + "." + the type in lower case.
  QString FullFilename() const;
  int Type() const;
  void JumpToFirstFile();
  // "Add Folder...": a folder of the name asked for below the focused one, then selected.
  void AddFolder();
  // The name prompt of "Add Folder..." (tests answer in its place); empty: cancelled.
  void SetNamePrompt(std::function<QString()> APrompt) { FAskName = std::move(APrompt); }
  void Validate();

  QTreeView *FolderTree() const { return FTree; }
  QLineEdit *FilenameEdit() const { return FName; }
  QComboBox *TypeBox() const { return FType; }
  QCheckBox *RelativeBox() const { return FRelative; }
  QCheckBox *ExtendedBox() const { return FExtended; }
  QLabel *InfoLabel() const { return FInfo; }
  QPushButton *OKButton() const { return FOK; }

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  // Opens the folders down to the selected one and brings it into view.
  void RevealCurrent();

  QFileSystemModel *FModel = nullptr;
  QTreeView *FTree = nullptr;
  QLineEdit *FName = nullptr;
  QComboBox *FType = nullptr;
  QCheckBox *FRelative = nullptr;
  QCheckBox *FExtended = nullptr;
  QLabel *FInfo = nullptr;
  QLabel *FWarningImage = nullptr;
  QPushButton *FOK = nullptr;
  QString FFirstFile;
  std::function<QString()> FAskName;
};

} // namespace tavrin
