#pragma once

// "Manage Favourites": the stored favourite pages in their order, to rename (edit an entry), move up and down and
// delete; OK writes the names, the order and the deletions, Cancel nothing.
//
//   TManageFavouritesDialog dialog(*connection, parent);
//   if (dialog.exec() == QDialog::Accepted) ...   // the changes are stored

#include <QDialog>

class QListWidget;

namespace tavrin {

class TAdoConnection;

class TManageFavouritesDialog : public QDialog
{
public:
  TManageFavouritesDialog(TAdoConnection &AConnection, QWidget *AParent = nullptr);

  QListWidget *List() const { return FList; }
  void MoveSelected(int AStep);
  void DeleteSelected();
  // Stores the names, the order and the deletions.
  void Apply();

private:
  TAdoConnection &FCon;
  QListWidget *FList = nullptr;
  QList<int> FDeleted;
};

} // namespace tavrin
