#pragma once

// A small fixed dialog that asks for one entry of a list: a line of text, a pick list (no typing), OK (the
// default button, enabled while the list has an entry) and Cancel.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tavrin {

class TListChoiceForm : public QDialog
{
public:
  TListChoiceForm(const QString &AObjectName, const QString &ACaption, const QString &AText, QWidget *AOwner);

  QComboBox *ChoiceComboBox = nullptr;
  QPushButton *OKButton = nullptr, *CancelButton = nullptr;

protected:
  // After the entries are in: the first chosen, OK enabled when there is one, the size fixed.
  void EntriesAdded();
};

} // namespace tavrin
