#pragma once

// The question before anything is removed: from the library (or a list) only, or from the computer as well. One
// window for every kind of removal; each class operation fills it and hands the answer to its callback on OK,
// and the caller removes. The window opens window-modal, without a nested loop.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace tavrin {

class TManagementDataModule;

// What the window asks: its caption, the question and the texts of the two choices (empty: the window's own),
// and the option box (shown with its caption, empty for the window's own).
struct TRemoveItemsQuestion
{
  QString Caption;
  QString Question;
  QString LibraryOnlyText;
  QString BothText;
  bool ShowOption = false;
  QString OptionText;
  // The second choice (library and computer) is selected when the window opens.
  bool PreselectBoth = false;
};

// The answer on OK: whether the first choice was taken, and whether the option box was ticked.
struct TRemoveItemsAnswer
{
  bool LibraryOnly = true;
  bool Option = false;
};

using TRemoveItemsDone = std::function<void(const TRemoveItemsAnswer &)>;

// The questions of the removals.
TRemoveItemsQuestion RemoveItemsQuestion(int ANumItems, bool APreselectBoth);
TRemoveItemsQuestion RemoveItemsPLSQuestion(int ANumItems, bool APreselectBoth);
TRemoveItemsQuestion RemoveAlbumQuestion(const QString &AAlbumName);
TRemoveItemsQuestion RemoveSeveralAlbumsQuestion();
TRemoveItemsQuestion RemoveFromPathQuestion(int ANumberOfFiles);
TRemoveItemsQuestion RemoveDatabaseQuestion(bool APreselectBoth);
TRemoveItemsQuestion RemoveMSDEDatabaseQuestion(bool APreselectBoth);
TRemoveItemsQuestion RemoveAlbumPictureQuestion();
TRemoveItemsQuestion RemoveArtistPictureQuestion();

class TRemoveItemsForm : public QDialog
{
public:
  TRemoveItemsForm(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion);

  TRemoveItemsAnswer Answer() const;
  // The option box is enabled exactly while the second choice is selected.
  void CheckHandler();

  QLabel *QueryLabel() const { return FQueryLabel; }
  QRadioButton *DBOnlyRadioButton() const { return FDBOnly; }
  QRadioButton *FileAndDBRadioButton() const { return FFileAndDB; }
  QCheckBox *OptionCheckBox() const { return FOption; }

  // Opens the window for the question; ADone is told the answer on OK (Cancel tells nothing).
  static TRemoveItemsForm *Ask(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion, TRemoveItemsDone ADone);
  // The same, AFinished told when the window closes either way (AOK: by OK).
  static TRemoveItemsForm *Open(QWidget *AOwner, const TRemoveItemsQuestion &AQuestion,
                                std::function<void(bool AOK, const TRemoveItemsAnswer &)> AFinished);

  // The class operations, one per kind of removal. The answers' LibraryOnly is the first choice (ADBOnly or
  // AListOnly), Option the ticked box (ARemoveFolder, AAllFolders).
  // APreselectBoth: the window opens with the second choice selected.
  static TRemoveItemsForm *RemoveItems(QWidget *AOwner, int ANumItems, bool APreselectBoth, TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveItemsPLS(QWidget *AOwner, int ANumItems, bool APreselectBoth,
                                          TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveAlbum(QWidget *AOwner, TManagementDataModule &AModule, int AAlbumID,
                                       TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveSeveralAlbums(QWidget *AOwner, TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveFromPath(QWidget *AOwner, int ANumberOfFiles, TRemoveItemsDone ADone);
  // A database of the management window's lists: from the list only, or its file to the trash as well.
  static TRemoveItemsForm *RemoveDatabase(QWidget *AOwner, bool APreselectBoth, TRemoveItemsDone ADone);
  // A server database: from the list only, or dropped on the server as well.
  static TRemoveItemsForm *RemoveMSDEDatabase(QWidget *AOwner, bool APreselectBoth, TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveAlbumPicture(QWidget *AOwner, TRemoveItemsDone ADone);
  static TRemoveItemsForm *RemoveArtistPicture(QWidget *AOwner, TRemoveItemsDone ADone);

private:
  QLabel *FQueryLabel;
  QRadioButton *FDBOnly;
  QRadioButton *FFileAndDB;
  QCheckBox *FOption;
};

} // namespace tavrin
