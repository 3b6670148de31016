/*
 * Turns two stored dates into start-up tips and shows them in a window that opens by itself only
 * when there is something to say. BuildTips compares the dates with the given time, and Populate
 * fills the tip list and the list view from its result. Row n of the view stands for entry n of
 * FTips, and the methods that change one change the other. Choosing a row refreshes the two links
 * under the list, and clicking a link acts on the row that is current then.
 */
#include "shell/mainwindow/StartupInfoForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/commands/ActionDataModule.h"
#include "ui/controls/QWJURLLabel.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

namespace startupinfo {

QString TipText(int AIndex) { return TTavrinTranslationEngine::GetInstance().MiscString(AIndex); }

// Whole days from a stored time to now: positive when it lies in the past.
qint64 DaysSince(double ADays, const QDateTime &ANow)
{
  // Truncation goes towards zero, so part of a day never counts: 29.9 days ago gives 29, and half
  // a day ahead gives 0, not -1.
  return qint64(std::trunc(TRegTavrin::DateTimeToDays(ANow) - ADays));
}

} // namespace startupinfo

using namespace startupinfo;

QList<TStartupInfoItem> TStartupInfoForm::BuildTips(TRegTavrin &AReg, const QDateTime &ANow)
{
  QList<TStartupInfoItem> tips;
  // No plug-in host tip: the download plug-ins do not need .NET here.
  const qint64 backup = DaysSince(AReg.LastBackup(), ANow);
  // At 30 full days the tip appears. The lower bound catches a stored time that lies 30 days or
  // more in the future, as after the clock was put back.
  if ((backup > 29 || backup < -29) && AReg.StartupWarn_Backup())
    tips << TStartupInfoItem{TipText(431), TipText(353), TipText(432), swtBackup};
  // The tip moves the next check 30 days on: it comes back when that day is a month past (or, the clock having
  // been put back, more than 30 days ahead), not at the very next start.
  const qint64 check = DaysSince(AReg.Updates_NextUpdateCheck(), ANow);
  // The lower bound is one day wider than for the backup because the tip itself stores a day 30
  // days ahead. That gives -30 at once, which must stay quiet. The tip returns when the stored day
  // is 30 days past, 60 days after it was last made.
  if (!AReg.Updates_AutoCheckForUpdates() && (check > 29 || check < -30) && AReg.StartupWarn_UpdateCheck()) {
    tips << TStartupInfoItem{TipText(433), TipText(383), TipText(434), swtUpdate};
    AReg.SetUpdates_NextUpdateCheck(TRegTavrin::DateTimeToDays(ANow.addDays(30)));
  }
  return tips;
}

TStartupInfoForm *TStartupInfoForm::HandleStartupMessages(QWidget *AOwner, const QDateTime &ANow)
{
  const QList<TStartupInfoItem> tips = BuildTips(*Glo()->Reg(), ANow);
  if (tips.isEmpty())
    return nullptr;
  auto *f = new TStartupInfoForm(AOwner);
  // The window frees itself when closed and open() returns at once, so a caller must not keep the
  // returned pointer beyond the closing.
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->Populate(tips);
  f->open();
  return f;
}

TStartupInfoForm::TStartupInfoForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("StartupInfoForm"))
{
  setWindowTitle(QStringLiteral("Tips and Recommendations"));
  HeaderInfoLabel()->setText(QStringLiteral("The following tips and recommendations were located:"));
  auto *v = new QVBoxLayout(EmbedPanel());
  FModel = new QStandardItemModel(this);
  FList = new QListView(EmbedPanel());
  FList->setObjectName(QStringLiteral("VDT"));
  FList->setAccessibleName(QStringLiteral("Tips"));
  FList->setModel(FModel);
  FList->setWordWrap(true);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setMinimumSize(420, 200);
  // The selection model exists only once setModel has run, so the connection has to follow it.
  // UpdateLinks uses the two links made below, which works because no row can become current
  // before Populate adds one.
  connect(FList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateLinks(); });
  v->addWidget(FList, 1);
  FActionLink = new TQWJURLLabel(EmbedPanel());
  FActionLink->setObjectName(QStringLiteral("ActionLink"));
  FOffLink = new TQWJURLLabel(EmbedPanel());
  FOffLink->setObjectName(QStringLiteral("SwitchOffLink"));
  QString off = TipText(579);
  FOffLink->SetCaption(off.isEmpty() ? QStringLiteral("Don't show this tip again") : off);
  for (TQWJURLLabel *l : {FActionLink, FOffLink}) {
    l->setFocusPolicy(Qt::StrongFocus);
    l->setMinimumHeight(20);
    l->setCursor(Qt::PointingHandCursor);
    v->addWidget(l);
  }
  connect(FActionLink, &TQWJURLLabel::OnClick, this, [this] { RunAction(FList->currentIndex().row()); });
  connect(FOffLink, &TQWJURLLabel::OnClick, this, [this] { SwitchOff(FList->currentIndex().row()); });
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  AfterConstruction();
}

void TStartupInfoForm::Populate(const QList<TStartupInfoItem> &AList)
{
  FTips = AList;
  FModel->clear();
  for (const TStartupInfoItem &t : FTips) {
    auto *item = new QStandardItem(t.Header + QLatin1Char('\n') + t.MessageText);
    item->setData(t.Header, Qt::AccessibleTextRole);
    FModel->appendRow(item);
  }
  if (!FTips.isEmpty())
    FList->setCurrentIndex(FModel->index(0, 0));
  // With an empty list no row becomes current and no signal comes, so this call is what hides the
  // links.
  UpdateLinks();
}

void TStartupInfoForm::UpdateLinks()
{
  const int row = FList->currentIndex().row();
  const bool any = row >= 0 && row < FTips.size();
  FActionLink->setVisible(any);
  FOffLink->setVisible(any);
  if (any) {
    FActionLink->SetCaption(FTips[row].ActionText);
    FActionLink->setAccessibleName(FTips[row].ActionText);
    FOffLink->setAccessibleName(FOffLink->Caption());
    // The update check is not part of this version: its link does nothing yet.
    FActionLink->setEnabled(FTips[row].WarningType == swtBackup);
  }
}

void TStartupInfoForm::RunAction(int ARow)
{
  // The links pass the current row as it is, which is -1 when nothing is chosen.
  if (ARow < 0 || ARow >= FTips.size())
    return;
  if (FTips[ARow].WarningType == swtBackup)
    if (TActionDataModule *m = TActionDataModule::Instance())
      m->actBackup->trigger();
}

void TStartupInfoForm::SwitchOff(int ARow)
{
  if (ARow < 0 || ARow >= FTips.size())
    return;
  TRegTavrin &reg = *Glo()->Reg();
  switch (FTips[ARow].WarningType) {
  case swtNET35:
    reg.SetStartupWarn_NET35(false);
    break;
  case swtBackup:
    reg.SetStartupWarn_Backup(false);
    break;
  case swtUpdate:
    reg.SetStartupWarn_UpdateCheck(false);
    break;
  }
  // The view picks a new current row while the old one is still being removed, which already calls
  // UpdateLinks. With two tips and row 0 removed, it sees row 1 against one remaining tip and
  // hides the links. The call after removeRow sees the settled row 0 and shows them again.
  FTips.removeAt(ARow);
  FModel->removeRow(ARow);
  UpdateLinks();
}

} // namespace tavrin
