/*
 * Shows a text file of failures in a read-only list and widens the window to suit its longest
 * line. ShowFailureForm creates the form, has InitializeForm load the file and opens it without
 * waiting for the user to close it.
 */
#include "shell/library/AddFilesFailureForm.h"

#include <QBoxLayout>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

namespace tavrin {

TAddFilesFailureForm::TAddFilesFailureForm(QWidget *owner) : TUIBaseForm(owner, QStringLiteral("AddFilesFailureForm"))
{
  // The title shows in the title bar and the header's tool name already; the header line says what the list is.
  setWindowTitle(QStringLiteral("The following files could not be added properly"));
  HeaderInfoLabel()->setText(QStringLiteral("Each line names a file and why it was left out of the library."));
  auto *l = new QVBoxLayout(EmbedPanel());
  FMemo = new QPlainTextEdit(EmbedPanel());
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setReadOnly(true);
  // One file per line holds only without wrapping; InitializeForm also relies on it when it
  // measures whole lines.
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A permanent scroll bar keeps the text area's width independent of the number of lines.
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  l->addWidget(FMemo);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  QObject::connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(FOKButton);
  setSizeGripEnabled(true);
  resize(560, 380);
  AfterConstruction();
}

bool TAddFilesFailureForm::InitializeForm(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return false;
  FMemo->setPlainText(QString::fromUtf8(file.readAll()));
  // Wide enough for the longest line, reason and all, as far as the screen allows; beyond that it scrolls.
  int longest = 0;
  for (const QString &line : FMemo->toPlainText().split(QLatin1Char('\n')))
    longest = std::max(longest, FMemo->fontMetrics().horizontalAdvance(line));
  // The width the window needs besides the text: frames and scroll bar, both document margins and
  // 4 spare pixels. With a window of 560, a viewport of 520 and a margin of 4 that is 40 + 8 + 4 =
  // 52, so a longest line of 700 asks for 752.
  const int extra = width() - FMemo->viewport()->width() + 2 * int(FMemo->document()->documentMargin()) + 4;
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Leaves 40 pixels of the screen's usable width free; without a screen to ask, 1000 is the
  // limit.
  const int room = screen ? screen->availableGeometry().width() - 40 : 1000;
  if (longest + extra > width())
    resize(std::min(longest + extra, room), height());
  return true;
}

TAddFilesFailureForm *TAddFilesFailureForm::ShowFailureForm(const QString &AFilename, QWidget *AOwner)
{
  auto *form = new TAddFilesFailureForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // The result is not needed: when the file cannot be read, the form opens with an empty list.
  form->InitializeForm(AFilename);
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  form->open();
  return form;
}

} // namespace tavrin
