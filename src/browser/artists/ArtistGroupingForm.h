#pragma once

// "Artist Grouping": the dialog that chooses by which field the artist browser groups its artists and by which
// it sub-groups each artist's albums, each with its direction. OK writes the template file (description
// "Default Template"); Cancel writes nothing.
//
//   TArtistGroupingForm::ChangeArtistGrouping(owner, [](bool AChanged) { if (AChanged) reapply(); });

#include "browser/artists/ArtistBrowserTemplate.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace tavrin {

class TArtistGroupingForm : public TUIBaseForm
{
  Q_OBJECT

public:
  // AFilename: the template file the dialog reads and writes (default: the user's).
  explicit TArtistGroupingForm(QWidget *AOwner = nullptr, const QString &AFilename = QString());

  // Opens the dialog (window-modal, no event loop of its own); ADone(true) after OK saved the template.
  static TArtistGroupingForm *ChangeArtistGrouping(QWidget *AOwner, std::function<void(bool)> ADone);

  // The controls from the template file.
  void Populate();
  // The record the controls show.
  TArtistBrowserTemplateRecord Collect() const;
  // What OK does: the record written to the file; false when it could not be written.
  bool StoreChanges();

  QComboBox *GroupingComboBox() const { return FGrouping; }
  QComboBox *SubGroupingComboBox() const { return FSubGrouping; }
  QRadioButton *AscGroupingRadioButton() const { return FAscGrouping; }
  QRadioButton *DescGroupingRadioButton() const { return FDescGrouping; }
  QRadioButton *SubGAscRadioButton() const { return FAscSubGrouping; }
  QRadioButton *SubGDescRadioButton() const { return FDescSubGrouping; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }

private:
  QString FFilename;
  QComboBox *FGrouping = nullptr;
  QComboBox *FSubGrouping = nullptr;
  QRadioButton *FAscGrouping = nullptr;
  QRadioButton *FDescGrouping = nullptr;
  QRadioButton *FAscSubGrouping = nullptr;
  QRadioButton *FDescSubGrouping = nullptr;
  QPushButton *FOK = nullptr;
  QPushButton *FCancel = nullptr;
};

} // namespace tavrin
