#pragma once

// The small dialog with which the album and artist browsers ask for a text to find, a direction and a starting
// point. The browsers search; the dialog remembers the last text and direction in the session.
//
//   QString text; bool forward, fromStart;
//   if (TAlbumFindForm::FindAlbum(record, hasSelection, text, forward, fromStart)) ...

#include "database/browse/BrowseTemplateSQL.h"
#include "ui/forms/UIBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrin {

class TAlbumFindForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TAlbumFindForm(QWidget *AOwner = nullptr);

  static bool FindAlbum(const TAlbumBrowserTemplateRecord &ATemplate, bool AStartWithSelected, QString &AAlbum,
                        bool &AForward, bool &AFromStart);
  static bool FindArtist(bool AStartWithSelected, QString &AArtist, bool &AForward, bool &AFromStart);

  QLabel *FieldLabel() const { return FLabel; }
  QLineEdit *SearchEdit() const { return FSearchEdit; }
  QRadioButton *ForwardButton() const { return FForward; }
  QRadioButton *BackwardButton() const { return FBackward; }
  QRadioButton *FromStartButton() const { return FFromStart; }
  QRadioButton *FromSelectedButton() const { return FFromSelected; }
  QPushButton *OKButton() const { return FOK; }

private:
  // The dialog set up and shown; true on OK, with the text as typed.
  static bool Run(const QString &ACaption, const QString &AField, bool AStartWithSelected, QString &AText,
                  bool &ABackward, QString &ATyped, bool &AFromStart);
  void SearchEditChange();

  QLabel *FLabel = nullptr;
  QLineEdit *FSearchEdit = nullptr;
  QRadioButton *FForward = nullptr;
  QRadioButton *FBackward = nullptr;
  QRadioButton *FFromStart = nullptr;
  QRadioButton *FFromSelected = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FCancel = nullptr;
};

} // namespace tavrin
