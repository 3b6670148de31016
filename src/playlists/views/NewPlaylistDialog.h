#pragma once

// The dialog that names a new playlist or renames one being edited: an editable list of the existing names, a
// comment, and a warning while the name is taken (names compare ignoring case; in edit mode the playlist's own
// name, spelt exactly as it was, is not taken).

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TPLSDataModule;

class TNewPlaylistDialogBaseForm : public QDialog
{
public:
  TNewPlaylistDialogBaseForm(QWidget *AParent, const QStringList &AExisting);

  // Shows the dialog with the names of the module's playlists; afterwards, whatever the answer, AName and ACommment
  // hold the two edits' texts. The modal result (QDialog::Accepted for OK).
  static int NewPlaylist(TPLSDataModule &AModule, QString &AName, QString &AComment, bool AEditMode);

  // "Create Playlist" of the play queue: a new top-level playlist of the files, its name ("Playlist created on"
  // and the date, made unique) and comment edited in the dialog; its id, or -1 when cancelled or without files.
  static int CreatePlaylistFromFiles(TPLSDataModule &AModule, const QStringList &AFiles, QObject *ASender);

  void SetValues(const QString &AName, const QString &AComment, bool AEditMode);
  bool EditMode() const { return FEditMode; }
  QString OrgName() const { return FOrgName; }
  QString Name() const;
  QString Comment() const;
  // Whether the name typed is taken.
  bool IsDuplicate() const;

  QComboBox *NameBox() const { return FName; }
  QLineEdit *CommentEdit() const { return FComment; }
  QLabel *WarningLabel() const { return FWarning; }
  QPushButton *OKButton() const { return FOK; }

private:
  void Validate();

  QStringList FExisting;
  QString FOrgName;
  bool FEditMode = false;
  QLabel *FHeader = nullptr;
  QComboBox *FName = nullptr;
  QLineEdit *FComment = nullptr;
  QLabel *FWarningImage = nullptr;
  QLabel *FWarning = nullptr;
  QPushButton *FOK = nullptr;
};

} // namespace tavrin
