#pragma once

// The title and watch-page address of one of an artist's videos. OK is enabled only while the address is a
// watch page of the video site (the host comes from the settings, "Video Site Host" under Preferences); the
// address is kept as typed.
//
//   TAddEditVideoForm::AddVideo(this, [](const TVideoItem &AItem) { /* append it */ });

#include "services/musicinfo/data/MIBDataOperations.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>

class QLineEdit;

namespace tavrin {

class TAddEditVideoForm : public TUIBaseForm
{
public:
  using TDone = std::function<void(const TVideoItem &)>;

  TAddEditVideoForm(QWidget *AOwner, const TVideoItem &AItem, bool AEditing);

  // Window-modal over AOwner without an event loop of its own; ADone gets the item once the user pressed OK.
  static TAddEditVideoForm *AddVideo(QWidget *AOwner, TDone ADone);
  // The same, starting with the item's title and address; ADone gets it with the two texts changed.
  static TAddEditVideoForm *EditVideo(QWidget *AOwner, const TVideoItem &AItem, TDone ADone);

  // The host whose watch pages are accepted.
  static QString VideoSiteHost();
  static void SetVideoSiteHost(const QString &AHost);

  QLineEdit *TitleEdit() const { return FTitle; }
  QLineEdit *URLEdit() const { return FURL; }
  QPushButton *OKButton() const { return FOK; }
  TVideoItem Item() const;

private:
  static TAddEditVideoForm *Open(QWidget *AOwner, const TVideoItem &AItem, bool AEditing, TDone ADone);
  void UpdateOK();

  TVideoItem FItem;
  QLineEdit *FTitle;
  QLineEdit *FURL;
  QPushButton *FOK;
};

} // namespace tavrin
