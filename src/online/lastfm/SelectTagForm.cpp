/*
 * Asks for one tag, typed or picked from the known ones, and applies it to the current track.
 * SelectTag runs the dialog modally and then reads Result, which also passes a new choice to the
 * tag manager. An empty string stands for no choice all the way through, so cancelling and blank
 * input end the same way.
 */
#include "online/lastfm/SelectTagForm.h"

#include "services/online/lastfm/ASTagManager.h"
#include "services/online/lastfm/LastFMOnlineController.h"
#include "shell/commands/ToolWindows.h"
#include "ui/forms/MessageBoxes.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

TSelectTagForm::TSelectTagForm(TASTagManager &ATags, QWidget *AParent)
    : QDialog(AParent), FTags(ATags), FTagsComboBox(new QComboBox(this))
{
  setObjectName(QStringLiteral("SelectTagForm"));
  setWindowTitle(QStringLiteral("Select a Tag"));
  FTagsComboBox->setObjectName(QStringLiteral("TagsComboBox"));
  // This has to precede the completer call below: a combo box that is not editable has no
  // completer.
  FTagsComboBox->setEditable(true);
  // Pressing Enter must not add the text to the box's own list; tags are added through the tag
  // manager in Result.
  FTagsComboBox->setInsertPolicy(QComboBox::NoInsert);
  FTagsComboBox->addItems(ATags.TagList());
  // Completion keeps the letter case typed: "rock" stays "rock" where "Rock" is listed.
  FTagsComboBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
  FTagsComboBox->setMinimumWidth(220);
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  auto *label = new QLabel(QStringLiteral("Tag:"), this);
  label->setObjectName(QStringLiteral("TagLabel"));
  label->setBuddy(FTagsComboBox);
  form->addRow(label, FTagsComboBox);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  TranslateComponents(this);
}

QString TSelectTagForm::Result()
{
  // Call this after the dialog has closed; until it is accepted the answer is empty and no tag is
  // added.
  if (result() != QDialog::Accepted)
    return QString();
  const QString typed = FTagsComboBox->currentText();
  if (!typed.trimmed().isEmpty())
    FTags.Add(typed);
  // Typing " rock " returns "rock"; three blanks return an empty string and skip the Add above.
  return typed.trimmed();
}

QString TSelectTagForm::SelectTag(TASTagManager &ATags, QWidget *AParent)
{
  TSelectTagForm form(ATags, AParent);
  form.exec();
  return form.Result();
}

void RegisterLastFmTagTrackWindow()
{
  RegisterToolWindow(QStringLiteral("LastFmTagTrack"), [](const TToolWindowRequest &ARequest) {
    // Tagging needs the online controller; with another kind the cast gives null and the window
    // reports failure without opening.
    auto *controller = dynamic_cast<TLastFMOnlineController *>(&LastFMController());
    if (!controller)
      return false;
    const QString tag = TSelectTagForm::SelectTag(controller->Tags(), ARequest.Owner);
    // A cancelled dialog never reaches TagCurrentTrack. True means that a tag was chosen and that
    // the controller reported success.
    return !tag.isEmpty() && controller->TagCurrentTrack(tag);
  });
}

} // namespace tavrin
