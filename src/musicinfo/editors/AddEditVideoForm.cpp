/*
 * Edits the title and address of a video in a window-modal dialog and hands the result to a
 * callback. The dialog works on its own copy of the item, so the caller's item stays unchanged
 * until the callback acts. Each change of the address decides anew whether OK can be pressed.
 */
#include "musicinfo/editors/AddEditVideoForm.h"

#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "core/global/Z9Global.h"
#include "core/helpers/VideoURL.h"
#include "core/settings/RegTavrin.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

// The namespace must be spelled out here and in the setter: the unqualified name would find this
// member and call itself without end.
QString TAddEditVideoForm::VideoSiteHost() { return tavrin::VideoSiteHost(); }

void TAddEditVideoForm::SetVideoSiteHost(const QString &AHost) { tavrin::SetVideoSiteHost(AHost); }

TAddEditVideoForm::TAddEditVideoForm(QWidget *AOwner, const TVideoItem &AItem, bool AEditing)
    : TUIBaseForm(AOwner, QStringLiteral("AddEditVideoForm")), FItem(AItem)
{
  const QString caption = AEditing ? MIBText(562, "Edit Video") : MIBText(560, "Add Video");
  setWindowTitle(caption);
  ToolNameLabel()->setText(caption);
  HeaderInfoLabel()->setText(MIBText(561, "Enter the title and the address of the video"));
  auto *form = new QFormLayout(EmbedPanel());
  FTitle = new QLineEdit(AItem.Title, EmbedPanel());
  FTitle->setObjectName(QStringLiteral("TitleEdit"));
  FURL = new QLineEdit(AItem.URL, EmbedPanel());
  FURL->setObjectName(QStringLiteral("URLEdit"));
  form->addRow(QStringLiteral("&Title"), FTitle);
  form->addRow(QStringLiteral("&YouTube URL"), FURL);
  auto *hint = new QLabel(QStringLiteral("YouTube links should be added in the following form:\nhttp://www.%1/watch?v=…")
                              .arg(VideoSiteHost()),
                          EmbedPanel());
  hint->setObjectName(QStringLiteral("HintLabel"));
  hint->setTextFormat(Qt::PlainText);
  form->addRow(hint);
  FOK = AddOKCancelButtons();
  connect(FURL, &QLineEdit::textChanged, this, &TAddEditVideoForm::UpdateOK);
  // The first address was set before the signal was connected, so the state of OK has to be worked
  // out once by hand. FOK must exist by then.
  UpdateOK();
  AfterConstruction();
  // Widens the form to at least 460 pixels; the 0 leaves the height as it is.
  resize(size().expandedTo(QSize(460, 0)));
}

void TAddEditVideoForm::UpdateOK() { FOK->setEnabled(!ExtractVideoURLOnHost(FURL->text(), VideoSiteHost()).isEmpty()); }

TVideoItem TAddEditVideoForm::Item() const
{
  // Starts from the item passed in, so fields other than title and address come back unchanged.
  TVideoItem item = FItem;
  item.Title = FTitle->text();
  item.URL = FURL->text();
  return item;
}

TAddEditVideoForm *TAddEditVideoForm::Open(QWidget *AOwner, const TVideoItem &AItem, bool AEditing, TDone ADone)
{
  auto *form = new TAddEditVideoForm(AOwner, AItem, AEditing);
  // The item is read when the dialog closes, not here, so it holds the texts as they were when OK
  // was pressed. An empty ADone is allowed.
  OpenModal(form, AOwner, [form, ADone = std::move(ADone)](bool AAccepted) {
    if (AAccepted && ADone)
      ADone(form->Item());
  });
  form->TitleEdit()->setFocus();
  return form;
}

TAddEditVideoForm *TAddEditVideoForm::AddVideo(QWidget *AOwner, TDone ADone)
{
  return Open(AOwner, TVideoItem(), false, std::move(ADone));
}

TAddEditVideoForm *TAddEditVideoForm::EditVideo(QWidget *AOwner, const TVideoItem &AItem, TDone ADone)
{
  return Open(AOwner, AItem, true, std::move(ADone));
}

} // namespace tavrin
