/*
 * Runs a fixed-size modal dialog for the first track number and the total-tracks choice.
 * AutoTrackNumbering builds the form on the stack, presets the check box from the settings, lets
 * the hook see the form, and then blocks in exec until it closes. The outputs and the setting are
 * written on OK alone.
 */
#include "tageditor/editor/AutoTrackNumberForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/look/QWJStyleManager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace {

// A static inside the function exists from the first call on, whatever the order of start-up;
// while no hook is set it is empty and tests false.
std::function<void(TAutoTrackNumberForm &)> &ShowingHook()
{
  static std::function<void(TAutoTrackNumberForm &)> hook;
  return hook;
}

} // namespace

TAutoTrackNumberForm::TAutoTrackNumberForm(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("AutoTrackNumberForm"));
  setWindowTitle(QStringLiteral("Auto Track Numbering"));
  setFixedSize(264, 175);
  auto *group = new QGroupBox(QStringLiteral(" Auto Track Numbering "), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  group->setGeometry(8, 8, 249, 129);
  auto *label = new QLabel(QStringLiteral("Initial track number:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setGeometry(16, 32, 112, 21);
  FTrack = new TQWJSpinEditXP(this);
  FTrack->setObjectName(QStringLiteral("TrackQWJSpinEditXP"));
  FTrack->setGeometry(131, 32, 56, 21);
  FTrack->SetMinValue(0);
  FTrack->SetMaxValue(0);
  FTrack->SetValue(1);
  FTrack->setAccessibleName(QStringLiteral("Initial track number"));
  label->setBuddy(FTrack);
  FUseMinMax = new QCheckBox(QStringLiteral("Include total tracks"), this);
  FUseMinMax->setObjectName(QStringLiteral("UseMinMaxFormatCheckBox"));
  FUseMinMax->setGeometry(16, 80, 230, 17);
  FUseMinMax->setChecked(true);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setGeometry(104, 144, 75, 25);
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(184, 144, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  TQWJStyleManager::GetInstance()->ApplyWindowFont(this);
  TTavrinTranslationEngine::GetInstance().Translate(this);
}

void TAutoTrackNumberForm::SetShowing(std::function<void(TAutoTrackNumberForm &)> AShowing)
{
  ShowingHook() = std::move(AShowing);
}

int TAutoTrackNumberForm::AutoTrackNumbering(int &AInitialTrack, bool &AUseMinMax, QWidget *AOwner)
{
  TAutoTrackNumberForm form(AOwner);
  // The stored choice replaces the constructor's check mark; the value that AUseMinMax comes in
  // with is not read.
  form.FUseMinMax->setChecked(Glo()->Reg()->DTE_AutoTrackUseMinMax());
  // The hook runs before exec, which resets the result and shows the dialog, so an accept called
  // directly in the hook is lost and has to be queued instead.
  if (ShowingHook())
    ShowingHook()(form);
  const int result = form.exec();
  // Cancel, Escape and the close box end here.
  if (result != QDialog::Accepted)
    return result;
  AInitialTrack = form.FTrack->Value();
  AUseMinMax = form.FUseMinMax->isChecked();
  Glo()->Reg()->SetDTE_AutoTrackUseMinMax(AUseMinMax);
  return result;
}

} // namespace tavrin
