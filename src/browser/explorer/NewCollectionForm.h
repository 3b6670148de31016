#pragma once

// "New Collection": a name not used by another collection (the existing names listed, compared ignoring case) and
// a picture from the collection and volume pictures; on OK the collection is made and the views are told.

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

namespace tavrin {

class TTavrinDataModule;

class TNewCollectionForm : public QDialog
{
  Q_OBJECT

public:
  TNewCollectionForm(TTavrinDataModule &AData, QWidget *AOwner = nullptr);

  // Opens the dialog modal to its owner's window and returns at once; it deletes itself when closed. ADone gets
  // the new collection's id (-1 when cancelled or when a collection of that name exists; the user is told).
  static TNewCollectionForm *CreateNewLibrary(TTavrinDataModule &AData, QWidget *AOwner, std::function<void(int)> ADone);

  QComboBox *NameBox() const { return FName; }
  QComboBox *IconBox() const { return FIcon; }
  QPushButton *OKButton() const { return FOK; }
  // Makes the collection of the typed name and chosen picture; -1 when one of that name exists.
  int CreateLibrary();

private:
  void NameChanged();

  TTavrinDataModule &FData;
  QComboBox *FName = nullptr;
  QComboBox *FIcon = nullptr;
  QPushButton *FOK = nullptr;
  QStringList FNames;
};

} // namespace tavrin
