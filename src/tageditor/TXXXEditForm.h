#pragma once

// The small dialog in which one user-defined text entry (description and content) is added or changed.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class TTXXXEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TTXXXEditForm(QWidget *AOwner);

  using TDone = std::function<void(const QString &ADescription, const QString &AContent)>;
  // Opens the dialog with the two texts; OK hands both fields back.
  static TTXXXEditForm *EditTXXX(QWidget *AOwner, const QString &ADescription, const QString &AContent, TDone AOnOK);

  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLineEdit *ContentEdit() const { return FContentEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

private:
  QLabel *FLabel1;
  QLineEdit *FDescriptionEdit;
  QLabel *FLabel2;
  QLineEdit *FContentEdit;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

} // namespace tavrin
