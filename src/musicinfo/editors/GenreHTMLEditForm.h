#pragma once

// The descriptions of a genre, a genre style and a genre category in the HTML editor; a style's and a
// category's name are edited above it.

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace tavrin {

class TGenreHTMLEditForm : public TAbstractHTMLEditForm
{
public:
  enum class TKind { Genre, Style, Category };
  TGenreHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData, TKind AKind);

  // Each opens window-modal without an event loop of its own and stores on OK, then tells ADone(true). A genre
  // without a row gets one.
  static TGenreHTMLEditForm *EditGenre(QWidget *AOwner, TMIBDataOperations &AData, const QString &AGenre,
                                       std::function<void(bool)> ADone);
  static TGenreHTMLEditForm *EditGenreStyle(QWidget *AOwner, TMIBDataOperations &AData, int AStyleID,
                                            std::function<void(bool)> ADone);
  static TGenreHTMLEditForm *EditGenreCategory(QWidget *AOwner, TMIBDataOperations &AData, int ACategoryID,
                                               std::function<void(bool)> ADone);

  QLineEdit *NameEdit() const { return FName; }
  // What OK stores.
  void Store();

private:
  static TGenreHTMLEditForm *Open(TGenreHTMLEditForm *AForm, QWidget *AOwner, std::function<void(bool)> ADone);

  TMIBDataOperations &FData;
  TKind FKind;
  int FID = -1;
  QString FLoadedName;
  QLabel *FNameLabel;
  QLineEdit *FName;
};

} // namespace tavrin
