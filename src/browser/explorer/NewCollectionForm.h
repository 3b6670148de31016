#pragma once

// The collection dialogs of the explorer. "New Collection": a name not used by another collection (the existing
// names listed, compared ignoring case) and a picture from the collection and volume pictures; on OK the collection
// is made and the views are told. "Collection Properties": its name and picture, with its volume and track counts;
// on OK a changed name or picture is stored and the views are told.

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace tavrin {

// The pieces the collection and volume dialogs share.
namespace collectiondialogs {
// "Collection", "Hard Disc", ... "Network Drive", then "Custom Item": the caption of a collection or volume picture.
QString IconCaption(int AIndex);
// The collection and volume pictures, the one of AIcon chosen.
void FillCollectionIcons(QComboBox &ABox, int AIcon);
// The rows "&Name:" and "&Icon:" (the collection and volume pictures, AIcon chosen) below the dialog's header;
// the picture box.
QComboBox *AddNameAndIconRows(QDialog &ADialog, QVBoxLayout &ALayout, QWidget &AName, int AIcon);
// OK and Cancel at the bottom; the OK button.
QPushButton *AddOKCancel(QDialog &ADialog, QVBoxLayout &ALayout);
// A properties dialog's header (its form's translated "HeaderLabel", one "%s" for AName) and the name box.
QLineEdit *AddPropertiesHeaderAndName(QDialog &ADialog, QVBoxLayout &ALayout, const QString &AName);
// A tool of a dialog's toolbar, with its hint.
QAction *AddToolAction(QToolBar &ABar, QObject &AOwner, const char *AName, const QString &ACaption, const QString &AHint);
} // namespace collectiondialogs

class TTavrinDataModule;

class TNewCollectionForm : public QDialog
{
  Q_OBJECT

public:
  // With AVolumeOfLibrary (a collection's id) the dialog makes a volume of that collection ("New Volume": names
  // of at most 48 characters not used by another volume of it, the picture chosen last kept for the next one).
  TNewCollectionForm(TTavrinDataModule &AData, QWidget *AOwner = nullptr, int AVolumeOfLibrary = -1);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // the new collection's id (-1 when cancelled or when a collection of that name exists; the user is told).
  static TNewCollectionForm *CreateNewLibrary(TTavrinDataModule &AData, QWidget *AOwner, std::function<void(int)> ADone);

  // The same for a new volume of the collection; ADone gets its id (-1 when cancelled or when it could not be made).
  static TNewCollectionForm *CreateNewVolume(TTavrinDataModule &AData, int ALibraryID, QWidget *AOwner,
                                             std::function<void(int)> ADone);

  QComboBox *NameBox() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QPushButton *OKButton() const { return FOK; }
  // Makes the collection of the typed name and chosen picture; -1 when one of that name exists.
  int CreateLibrary();
  // Makes the volume of the typed name and chosen picture; -1 when it could not be made.
  int CreateVolume();
  void done(int AResult) override;

private:
  static TNewCollectionForm *Open(TNewCollectionForm *AForm, QWidget *AOwner, std::function<void(int)> ADone);
  void NameChanged();

  TTavrinDataModule &FData;
  int FLibraryID = -1;
  QComboBox *FName = nullptr;
  QComboBox *FIcon = nullptr;
  QPushButton *FOK = nullptr;
  QStringList FNames;
};

class TLibraryPropertiesForm : public QDialog
{
  Q_OBJECT

public:
  TLibraryPropertiesForm(TTavrinDataModule &AData, int ALibraryID, QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // whether anything changed.
  static TLibraryPropertiesForm *LibraryProperties(TTavrinDataModule &AData, int ALibraryID, QWidget *AOwner,
                                                   std::function<void(bool)> ADone);

  QLineEdit *NameEdit() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QLabel *CountsLabel() const { return FCounts; }
  QPushButton *OKButton() const { return FOK; }
  // Stores a changed name or picture and tells the views; false when nothing changed.
  bool Save();

private:
  TTavrinDataModule &FData;
  int FID;
  QString FOldName;
  int FOldIcon = 0;
  QLineEdit *FName = nullptr;
  QComboBox *FIcon = nullptr;
  QLabel *FCounts = nullptr;
  QPushButton *FOK = nullptr;
};

} // namespace tavrin
