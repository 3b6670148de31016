#pragma once

// The small dialog with which the album and artist browsers ask for a text to find, a direction and a starting
// point. The browsers search; the dialog remembers the last text and direction in the session.
//
// The dialog opens window-modal without an event loop of its own and answers on OK only:
//
//   TAlbumFindForm::FindAlbum(record, hasSelection, this, [](const QString &AText, bool AForward, bool AFromStart) {...});

#include "database/browse/BrowseTemplateSQL.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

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

  // Called on OK with the text trimmed, the direction and whether the search starts at the top.
  using TFound = std::function<void(const QString &AText, bool AForward, bool AFromStart)>;
  // The dialog, opened; nullptr never.
  static TAlbumFindForm *FindAlbum(const TAlbumBrowserTemplateRecord &ATemplate, bool AStartWithSelected,
                                   QWidget *AOwner, TFound AFound);
  static TAlbumFindForm *FindArtist(bool AStartWithSelected, QWidget *AOwner, TFound AFound);

  QLabel *FieldLabel() const { return FLabel; }
  QLineEdit *SearchEdit() const { return FSearchEdit; }
  QRadioButton *ForwardButton() const { return FForward; }
  QRadioButton *BackwardButton() const { return FBackward; }
  QRadioButton *FromStartButton() const { return FFromStart; }
  QRadioButton *FromSelectedButton() const { return FFromSelected; }
  QPushButton *OKButton() const { return FOK; }

private:
  // The dialog set up and opened; on OK AAccepted gets the text as typed, the direction backwards and whether the
  // search starts at the top.
  static TAlbumFindForm *Run(QWidget *AOwner, const QString &ACaption, const QString &AField, bool AStartWithSelected,
                             bool ABackward, const QString &ATyped,
                             std::function<void(const QString &ATyped, bool ABackward, bool AFromStart)> AAccepted);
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
