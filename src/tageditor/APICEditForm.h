#pragma once

// The dialog that adds or changes one attached picture: description, picture file and picture type. OK needs an
// existing picture file and, outside M4A mode (MP4 pictures carry neither description nor type), a description
// no other picture of the list has (letter case ignored; a changed picture may keep its own).

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TAPICEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TAPICEditForm(QWidget *AOwner);

  using TDone = std::function<void(quint8 APictureType, const QString &AFilename, const QString &ADescription)>;
  // ADescriptions: those of the list's pictures, one a line.
  static TAPICEditForm *ModifyPicture(QWidget *AOwner, bool AModifying, const QString &ADescriptions,
                                      quint8 APictureType, const QString &AFilename, const QString &ADescription,
                                      bool AM4AMode, TDone AOnOK);

  // The picture-open dialog in the folder of the tag editor's file.
  void Browse();
  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLineEdit *PictureEdit() const { return FPictureEdit; }
  QComboBox *PictureTypeComboBox() const { return FPictureTypeComboBox; }
  QPushButton *BrowseButton() const { return FBrowseButton; }
  QPushButton *OKButton() const { return FOKButton; }
  QFileDialog *OpenPictureDialog() const { return FOpenPictureDialog; }

private:
  void FieldsChanged();
  void DescriptionExit();

  QString FOrgDescription;
  bool FModifying = false;
  QStringList FDescriptions;
  QString FFilename;
  bool FM4AMode = false;
  bool FInitialised = false;
  QGroupBox *FGroup;
  QLabel *FDescriptionLabel;
  QLineEdit *FDescriptionEdit;
  QLineEdit *FPictureEdit;
  QPushButton *FBrowseButton;
  QLabel *FTypeLabel;
  QComboBox *FPictureTypeComboBox;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QFileDialog *FOpenPictureDialog = nullptr;
};

} // namespace tavrin
