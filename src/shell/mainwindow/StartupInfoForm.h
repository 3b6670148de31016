#pragma once

// "Tips and Recommendations": once per start, the conditions the user should act on (an old backup, update
// checks switched off), each with a link that does something about it and a link that switches the tip off.

#include "ui/forms/UIBaseForm.h"

#include <QDateTime>
#include <QList>

class QListView;
class QStandardItemModel;

namespace tavrin {

class TRegTavrin;
class TQWJURLLabel;

enum TStartupWarningTypes { swtNET35, swtBackup, swtUpdate };

struct TStartupInfoItem
{
  QString Header, MessageText, ActionText;
  TStartupWarningTypes WarningType;
};

class TStartupInfoForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TStartupInfoForm(QWidget *AOwner = nullptr);

  // The tips that hold at ANow, in their order; the update tip moves the next update check 30 days on.
  static QList<TStartupInfoItem> BuildTips(TRegTavrin &AReg, const QDateTime &ANow);
  // Shows the window (window-modal) when at least one tip holds; nullptr when none does.
  static TStartupInfoForm *HandleStartupMessages(QWidget *AOwner = nullptr,
                                                 const QDateTime &ANow = QDateTime::currentDateTime());

  void Populate(const QList<TStartupInfoItem> &AList);
  const QList<TStartupInfoItem> &Tips() const { return FTips; }
  QListView *List() const { return FList; }
  // The two links of the chosen tip.
  void RunAction(int ARow);
  void SwitchOff(int ARow);

private:
  void UpdateLinks();
  QList<TStartupInfoItem> FTips;
  QListView *FList;
  QStandardItemModel *FModel;
  TQWJURLLabel *FActionLink, *FOffLink;
};

} // namespace tavrin
