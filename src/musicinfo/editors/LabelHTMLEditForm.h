#pragma once

// "Edit Publisher": a publisher's web page, country, logo and profile. The logo changes are stored at once
// (also when the dialog is then cancelled); the rest on OK.

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

class TLabelHTMLEditForm : public TAbstractHTMLEditForm
{
public:
  TLabelHTMLEditForm(QWidget *AOwner, TMIBDataOperations &AData, const QString &APublisher);

  // A publisher known only from the tracks' tags gets its row as the window opens. Window-modal without an
  // event loop of its own; OK stores profile, web page and country (a new country added) and tells ADone(true).
  static TLabelHTMLEditForm *EditLabel(QWidget *AOwner, TMIBDataOperations &AData, const QString &ALabel,
                                       std::function<void(bool)> ADone);

  QLineEdit *URLEdit() const { return FURL; }
  QComboBox *CountryComboBox() const { return FCountry; }
  QLabel *PublisherImage() const { return FImage; }
  void Store();
  // A picture file as the logo: sized from its header first; one too large is refused with the message.
  void StoreLogoFile(const QString &AFilename);
  // A picture held in memory (pasted or dropped): through a PNG file in the private temporary folder.
  void StoreLogoImage(const QImage &AImage);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void LoadLogo();
  void UpdatePaste();
  void ChooseLogo();

  TMIBDataOperations &FData;
  QString FPublisher;
  int FLabelID = -1;
  QLineEdit *FURL;
  QComboBox *FCountry;
  QLabel *FImage;
  QAction *FPaste;
};

} // namespace tavrin
