/*
 * Edits the description of a genre, a genre style or a genre category in one dialog, with a name
 * field for the last two. A static Edit method builds the form for its kind, loads id, name and
 * document, and passes it to Open, which shows it and calls Store on OK. The kind picks the texts,
 * the field that gets the focus and the database calls.
 */
#include "musicinfo/editors/GenreHTMLEditForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tavrin {

// Sets up the window but loads no data; the Edit methods do that before Open finishes the
// construction.
TGenreHTMLEditForm::TGenreHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData, TKind AKind)
    : TAbstractHTMLEditForm(AOwner, QStringLiteral("GenreHTMLEditForm"), &AData), FData(AData), FKind(AKind)
{
  struct TTexts
  {
    int Caption;
    const char *CaptionText;
    int Header;
    const char *HeaderText;
    int Label;
    const char *LabelText;
  };
  static const TTexts kTexts[] = {
      {207, "Edit Genre", 208, "Edit the description of the genre", 0, ""},
      {210, "Edit Genre Style", 211, "Edit the name and description of the genre style", 209, "Genre Style:"},
      {213, "Edit Genre Category", 214, "Edit the name and description of the genre category", 212, "Genre Category:"},
  };
  // The kind is used as the index, so the rows must keep the order of TKind's values. A genre's
  // label entries are empty because its branch below hides the label.
  const TTexts &t = kTexts[int(AKind)];
  setWindowTitle(MIBText(t.Caption, t.CaptionText));
  ToolNameLabel()->setText(windowTitle());
  HeaderInfoLabel()->setText(MIBText(t.Header, t.HeaderText));
  FNameLabel = new QLabel(EmbedPanel());
  FNameLabel->setObjectName(QStringLiteral("NameLabel"));
  FName = new QLineEdit(EmbedPanel());
  FName->setObjectName(QStringLiteral("NameEdit"));
  FName->setAccessibleName(QStringLiteral("Name"));
  FNameLabel->setBuddy(FName);
  auto *row = new QHBoxLayout;
  row->addWidget(FNameLabel);
  row->addWidget(FName, 1);
  // The cast relies on the panel's layout being a box layout. Index 0 puts the name row above what
  // is already there.
  static_cast<QBoxLayout *>(EmbedPanel()->layout())->insertLayout(0, row);
  if (AKind == TKind::Genre) {
    FNameLabel->hide();
    FName->hide();
  } else {
    FNameLabel->setText(MIBText(t.Label, t.LabelText));
  }
}

// Writes the description each time, but the name only if it is not blank and differs from the
// loaded one. Changing "Rock" to spaces trims to nothing and keeps "Rock".
void TGenreHTMLEditForm::Store()
{
  const QString name = FName->text().trimmed();
  switch (FKind) {
  case TKind::Genre:
    FData.UpdateGenreDefinition(FID, Document());
    break;
  case TKind::Style:
    if (!name.isEmpty() && name != FLoadedName)
      FData.UpdateGenreStyleNameByID(name, FID);
    FData.UpdateGenreStyleDefinition(FID, Document());
    break;
  case TKind::Category:
    FData.UpdateGenreStyleDefinition(FID, Document());
    if (!name.isEmpty() && name != FLoadedName)
      FData.UpdateCategoryNameByID(name, FID);
    break;
  }
}

TGenreHTMLEditForm *TGenreHTMLEditForm::Open(TGenreHTMLEditForm *AForm, QWidget *AOwner,
                                             std::function<void(bool)> ADone)
{
  // Called here rather than in the constructor, so it runs after the name and document were
  // loaded.
  AForm->AfterConstruction();
  // Store runs before ADone, so a caller that reloads its page in the callback reads the new
  // values. Cancelling stores nothing and passes false.
  OpenModal(AForm, AOwner, [AForm, ADone = std::move(ADone)](bool AOK) {
    if (AOK)
      AForm->Store();
    if (ADone)
      ADone(AOK);
  });
  (AForm->FKind == TKind::Genre ? static_cast<QWidget *>(AForm->Editor()) : AForm->FName)->setFocus();
  return AForm;
}

TGenreHTMLEditForm *TGenreHTMLEditForm::EditGenre(QWidget *AOwner, TMIBDataOperations &AData, const QString &AGenre,
                                                  std::function<void(bool)> ADone)
{
  auto *form = new TGenreHTMLEditForm(AOwner, AData, TKind::Genre);
  // The genre arrives by name; the definition is read and later written by the id looked up here.
  form->FID = AData.GetGenreID(AGenre);
  form->FLoadedName = AGenre;
  form->LoadDocument(AData.GetGenreDefinitionForGenre(form->FID));
  return Open(form, AOwner, std::move(ADone));
}

TGenreHTMLEditForm *TGenreHTMLEditForm::EditGenreStyle(QWidget *AOwner, TMIBDataOperations &AData, int AStyleID,
                                                       std::function<void(bool)> ADone)
{
  auto *form = new TGenreHTMLEditForm(AOwner, AData, TKind::Style);
  form->FID = AStyleID;
  // Kept beside the field's text so that Store can tell whether the name was changed.
  form->FLoadedName = AData.GetStyleNameByID(AStyleID);
  form->FName->setText(form->FLoadedName);
  form->LoadDocument(AData.GetDefinitionForGenreStyle(AStyleID));
  return Open(form, AOwner, std::move(ADone));
}

TGenreHTMLEditForm *TGenreHTMLEditForm::EditGenreCategory(QWidget *AOwner, TMIBDataOperations &AData,
                                                          int ACategoryID, std::function<void(bool)> ADone)
{
  auto *form = new TGenreHTMLEditForm(AOwner, AData, TKind::Category);
  form->FID = ACategoryID;
  form->FLoadedName = AData.GetCategoryNameByID(ACategoryID);
  form->FName->setText(form->FLoadedName);
  // A category's description goes through the same calls as a style's, here and in Store; just the
  // name has calls of its own.
  form->LoadDocument(AData.GetDefinitionForGenreStyle(ACategoryID));
  return Open(form, AOwner, std::move(ADone));
}

} // namespace tavrin
