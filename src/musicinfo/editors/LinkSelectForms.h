#pragma once

// The link pickers of the HTML editor: one entry of a list ("Select Link"), or an album of the library
// ("Select Album"). Both open window-modal without an event loop of their own and answer through a callback,
// only after OK, with the chosen entry (the album's id as decimal text).

#include "ui/forms/UIBaseForm.h"

#include <QTreeView>

#include <functional>

class QPushButton;
class QStandardItemModel;

namespace tavrin {

class TAdoConnection;

// Whether a picker's entry matches what was typed: both cut to the shorter length, equal without regard to
// case; an empty entry never matches.
bool MIBIncrementalMatch(const QString &ASearch, const QString &AEntry);

// A tree whose typed search goes by MIBIncrementalMatch over column 0.
class TMIBPickerTree : public QTreeView
{
public:
  using QTreeView::QTreeView;
  void keyboardSearch(const QString &ASearch) override;

private:
  QString FSearch;
  qint64 FLastKey = 0;
};

class TLinkSelectFormBase : public TUIBaseForm
{
public:
  TLinkSelectFormBase(QWidget *AOwner, const QString &AName);
  TMIBPickerTree *Tree() const { return FTree; }
  QStandardItemModel *Model() const { return FModel; }
  QPushButton *OKButton() const { return FOK; }
  // The first row whose column 0 equals ASelected (trimmed) without regard to case, selected and focused.
  void Preselect(const QString &ASelected);
  // The focused row's answer: column 0's user data when set, else its text.
  QString Chosen() const;

private:
  void UpdateOK();

  TMIBPickerTree *FTree;
  QStandardItemModel *FModel;
  QPushButton *FOK;
};

class TLinkSelectForm : public TLinkSelectFormBase
{
public:
  explicit TLinkSelectForm(QWidget *AOwner);
  // AContents: one entry a line, shown in that order.
  static TLinkSelectForm *SelectItem(QWidget *AOwner, const QString &AContents, const QString &ASelected,
                                     std::function<void(const QString &)> AResult);
};

class TLinkAlbumSelectForm : public TLinkSelectFormBase
{
public:
  explicit TLinkAlbumSelectForm(QWidget *AOwner);
  // The albums of the library that have a track (name, artist), ordered by artist and name.
  static TLinkAlbumSelectForm *SelectItem(QWidget *AOwner, TAdoConnection &AConnection, const QString &ASelected,
                                          std::function<void(const QString &)> AResult);
};

} // namespace tavrin
