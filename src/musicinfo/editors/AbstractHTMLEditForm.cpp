/*
 * Builds the rich-text editing dialog and the free helpers that its actions share with other
 * edits. Stored text enters through LoadDocument and leaves through Document; in between, the
 * actions change the QTextDocument directly, mostly by merging character formats into the
 * selection. The link picker and the file dialog answer through callbacks after the call that
 * opened them has returned, so whatever a callback touches must still exist then or be checked.
 */
#include "musicinfo/editors/AbstractHTMLEditForm.h"

#include "musicinfo/editors/LinkSelectForms.h"
#include "musicinfo/editors/MIBHtmlDocument.h"
#include "services/musicinfo/pipeline/MIBPageLinks.h"

#include "core/translation/TavrinTranslationEngine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

// An empty translation counts as a missing one, so the caller gets the fallback instead of a blank
// caption.
QString MIBText(int AIndex, const char *AFallback)
{
  const QString text = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return text.isEmpty() ? QLatin1String(AFallback) : text;
}

// Returns as soon as the dialog is open; AChosen runs later, so what it captures must live as long
// as the dialog. The dialog deletes itself on closing and goes with AParent if that is destroyed
// first. Cancelling never calls AChosen, nor does a file that can't be opened or is larger than 4
// MiB (4194304 bytes).
void ChooseTextFile(QWidget *AParent, std::function<void(const QString &)> AChosen)
{
  auto *dialog = new QFileDialog(AParent, QStringLiteral("Load..."), QString(), QStringLiteral("Text Files (*.txt)"));
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [AChosen = std::move(AChosen)](const QString &AFile) {
    QFile file(AFile);
    // A text to edit, not a book.
    if (file.size() <= 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly))
      AChosen(QString::fromUtf8(file.readAll()));
  });
  dialog->open();
}

// The returned buttons stand in the order of AButtons. Callers pick them by index, so changing the
// order of the list means changing those indexes too.
std::vector<QPushButton *> MIBListWithButtons(QWidget *APanel, QWidget *AList,
                                              std::initializer_list<std::pair<const char *, QString>> AButtons)
{
  auto *layout = new QHBoxLayout(APanel);
  layout->addWidget(AList, 1);
  auto *column = new QVBoxLayout;
  layout->addLayout(column);
  std::vector<QPushButton *> buttons;
  for (const auto &[name, caption] : AButtons) {
    auto *b = new QPushButton(caption, APanel);
    b->setObjectName(QLatin1String(name));
    column->addWidget(b);
    buttons.push_back(b);
  }
  // The stretch takes the spare height, which keeps the buttons together at the top.
  column->addStretch();
  return buttons;
}

// A merge changes only the properties set in the format. Font, size and a link's address therefore
// survive, and a selection of mixed styles needs no walk through its fragments.
void MIBRemoveFormatting(QTextEdit &AEdit)
{
  QTextCursor c = AEdit.textCursor();
  QTextCharFormat f;
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  c.mergeCharFormat(f);
  AEdit.setTextCursor(c);
}

// Switches off the anchor, its address and the underline that MIBCreateLink sets. Bold and italic
// are not set in the merged format and so stay.
void MIBRemoveLink(QTextEdit &AEdit)
{
  QTextCursor c = AEdit.textCursor();
  QTextCharFormat f;
  f.setAnchor(false);
  f.setAnchorHref(QString());
  f.setFontUnderline(false);
  f.clearForeground();
  c.mergeCharFormat(f);
  AEdit.setTextCursor(c);
}

// The member and the target are joined into one address by MIBStoredLink. The format is merged, so
// bold and italic text keeps its style inside the link, and a link already on the selection gets
// the new address.
void MIBCreateLink(QTextEdit &AEdit, const QString &AMember, const QString &ATarget)
{
  if (ATarget.isEmpty())
    return;
  QTextCursor c = AEdit.textCursor();
  QTextCharFormat f;
  f.setAnchor(true);
  f.setAnchorHref(MIBStoredLink({AMember, ATarget}));
  f.setFontUnderline(true);
  f.setForeground(AEdit.palette().link());
  c.mergeCharFormat(f);
  AEdit.setTextCursor(c);
}

// The selected text is read at once to preselect an entry, but the link goes on whatever is
// selected when the picker answers. Albums are looked up through the connection, so without ALists
// their picker does not open; the other pickers get a list read here and open even when it is
// empty.
void MIBPickLink(QWidget *AOwner, QTextEdit &AEdit, TMIBDataOperations *ALists, const QString &AMember,
                 TSelectListType AList)
{
  const QString selected = AEdit.textCursor().selectedText();
  // The picker may answer after the edit has been destroyed. The QPointer is null by then and the
  // choice is dropped.
  QPointer<QTextEdit> edit(&AEdit);
  const auto done = [edit, AMember](const QString &ATarget) {
    if (edit)
      MIBCreateLink(*edit, AMember, ATarget);
  };
  if (AList == TSelectListType::sltAlbums) {
    if (ALists)
      TLinkAlbumSelectForm::SelectItem(AOwner, ALists->Connection(), selected, done);
    return;
  }
  TLinkSelectForm::SelectItem(AOwner, ALists ? ALists->GetDBList(AList) : QString(), selected, done);
}

TMIBHtmlEdit::TMIBHtmlEdit(QWidget *AParent) : QTextEdit(AParent)
{
  setAcceptRichText(true);
  setTabChangesFocus(true);  // the keyboard moves on to OK
}

// Qt asks this before a paste or a drop. It has to agree with insertFromMimeData: a source without
// text, such as a bare picture, is refused here and would insert nothing there.
bool TMIBHtmlEdit::canInsertFromMimeData(const QMimeData *ASource) const { return ASource && ASource->hasText(); }

void TMIBHtmlEdit::insertFromMimeData(const QMimeData *ASource)
{
  // Whatever the source offers, only its text arrives: no formatting, no pictures, no foreign links.
  if (ASource && ASource->hasText())
    textCursor().insertText(ASource->text(), QTextCharFormat());
}

// The base class is not called, so Qt's standard menu with its own paste entries never appears.
// popup() returns at once, and accepting the event keeps it from going on to the parent widget,
// even while no menu is set.
void TMIBHtmlEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
  if (FPopup)
    FPopup->popup(AEvent->globalPos());
  AEvent->accept();
}

// Creates the edit, then one QAction per command, then the toolbar and the pop-up menu from those
// same actions. Each command thus has a single handler and state wherever it is shown. AOwner's
// subclass may add its own actions to ToolBar() afterwards.
TAbstractHTMLEditForm::TAbstractHTMLEditForm(QWidget *AOwner, const QString &AName, TMIBDataOperations *ALists)
    : TUIBaseForm(AOwner, AName), FLists(ALists)
{
  setSizeGripEnabled(true);
  resize(680, 500);
  auto *layout = new QVBoxLayout(EmbedPanel());
  FToolBar = new QToolBar(EmbedPanel());
  FToolBar->setObjectName(QStringLiteral("EditorToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(FToolBar);
  FEdit = new TMIBHtmlEdit(EmbedPanel());
  FEdit->setObjectName(QStringLiteral("EmbeddedWB"));
  FEdit->setAccessibleName(QStringLiteral("Text"));
  layout->addWidget(FEdit, 1);
  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("EditorTBXPopupMenu"));
  FEdit->SetPopupMenu(FPopup);

  // The lambdas below copy this helper because the local ends with the constructor, while they run
  // on every trigger. mergeCurrentCharFormat changes the selection or, without one, the format of
  // the text typed next.
  const auto charFormat = [this](const std::function<void(QTextCharFormat &)> &AChange) {
    QTextCharFormat f;
    AChange(f);
    FEdit->mergeCurrentCharFormat(f);
  };
  QAction *bold = AddAction("actBold", QStringLiteral("Bold"), [this, charFormat] {
    charFormat([this](QTextCharFormat &f) {
      // Toggles by the weight at the cursor: anything heavier than Normal goes back to Normal,
      // Normal or lighter becomes Bold. A selection of mixed weights thus ends up uniform.
      f.setFontWeight(FEdit->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    });
  });
  bold->setToolTip(QStringLiteral("Make selected text Bold"));
  bold->setShortcut(QKeySequence::Bold);
  QAction *italic = AddAction("actItalic", QStringLiteral("Italic"), [this, charFormat] {
    charFormat([this](QTextCharFormat &f) { f.setFontItalic(!FEdit->fontItalic()); });
  });
  italic->setToolTip(QStringLiteral("Change selected text to Italics"));
  italic->setShortcut(QKeySequence::Italic);
  QAction *plain =
      AddAction("actRemoveFormatting", QStringLiteral("Remove Formatting"), [this] { MIBRemoveFormatting(*FEdit); });
  QAction *unlink = AddAction("actUnlink", QStringLiteral("Remove Link"), [this] { MIBRemoveLink(*FEdit); });
  QAction *cut = AddAction("actCut", QStringLiteral("Cut"), [this] { FEdit->cut(); });
  QAction *copy = AddAction("actCopy", QStringLiteral("Copy"), [this] { FEdit->copy(); });
  QAction *paste = AddAction("actPaste", QStringLiteral("Paste"), [this] { FEdit->paste(); });
  QAction *selectAll = AddAction("actSelectAll", QStringLiteral("Select All"), [this] { FEdit->selectAll(); });
  QAction *load = AddAction("LoadFromFileAction", QStringLiteral("Load..."), [this] { LoadFromFile(); });
  QAction *pasteText = AddAction("PasteAsTextAction", QStringLiteral("Paste as Text"), [this] { PasteAsText(); });
  QAction *artist = AddAction("actArtistLink", QStringLiteral("Create Artist link..."),
                              [this] { PickLink(QStringLiteral("ShowArtist"), TSelectListType::sltArtists); });
  QAction *album = AddAction("actAlbumLink", QStringLiteral("Create Album link..."),
                             [this] { PickLink(QStringLiteral("ShowAlbumLink"), TSelectListType::sltAlbums); });
  QAction *genre = AddAction("actGenreLink", QStringLiteral("Create Genre link..."),
                             [this] { PickLink(QStringLiteral("ShowGenre"), TSelectListType::sltGenres); });
  QAction *year = AddAction("actYearLink", QStringLiteral("Create Year link..."),
                            [this] { PickLink(QStringLiteral("ShowYear"), TSelectListType::sltYears); });
  QAction *label = AddAction("actLabelLink", QStringLiteral("Create Publisher link..."),
                             [this] { PickLink(QStringLiteral("ShowLabel"), TSelectListType::sltLabels); });

  // The toolbar's Links menu lists the publisher before the year; the pop-up menu the other way round.
  auto *toolbarLinks = new QMenu(QStringLiteral("Links"), this);
  toolbarLinks->setObjectName(QStringLiteral("LinksToolbarSubmenu"));
  toolbarLinks->addActions({artist, album, genre, label, year});
  toolbarLinks->addSeparator();
  toolbarLinks->addAction(unlink);
  FToolBar->addActions({bold, italic, plain, load});
  auto *linksButton = new QToolButton(FToolBar);
  linksButton->setObjectName(QStringLiteral("LinksButton"));
  linksButton->setText(QStringLiteral("Links"));
  linksButton->setMenu(toolbarLinks);
  // The button has no action of its own, so a plain click must open the menu.
  linksButton->setPopupMode(QToolButton::InstantPopup);
  FToolBar->addWidget(linksButton);

  FPopup->addActions({bold, italic, plain});
  QMenu *popupLinks = FPopup->addMenu(QStringLiteral("Links"));
  popupLinks->setObjectName(QStringLiteral("LinksPopupSubmenu"));
  popupLinks->addActions({artist, album, genre, year, label});
  popupLinks->addSeparator();
  popupLinks->addAction(unlink);
  FPopup->addSeparator();
  FPopup->addActions({cut, copy, paste, pasteText, selectAll});

  FOK = AddOKCancelButtons();
}

// The form is the action's parent, which deletes it with the form and lets Action find it by
// AName. Names must therefore be unique within the form.
QAction *TAbstractHTMLEditForm::AddAction(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  connect(action, &QAction::triggered, this, [AOnTrigger = std::move(AOnTrigger)] { AOnTrigger(); });
  return action;
}

// Searches all children, so an action that a derived form creates with the form as parent is found
// too. An unknown name gives nullptr.
QAction *TAbstractHTMLEditForm::Action(const char *AName) const
{
  return findChild<QAction *>(QLatin1String(AName));
}

void TAbstractHTMLEditForm::LoadDocument(const QString &AStored) { LoadMIBStoredHtml(*FEdit->document(), AStored); }

// Converted anew from the document at each call, so the result holds the edits made up to that
// moment.
QString TAbstractHTMLEditForm::Document() const { return MIBStoredHtml(*FEdit->document()); }

void TAbstractHTMLEditForm::CreateLink(const QString &AMember, const QString &ATarget)
{
  MIBCreateLink(*FEdit, AMember, ATarget);
}

void TAbstractHTMLEditForm::PickLink(const QString &AMember, TSelectListType AList)
{
  MIBPickLink(this, *FEdit, FLists, AMember, AList);
}

// Unlike the Paste action, which inserts at the cursor, this replaces the whole text, and
// setPlainText also clears the undo history. An empty clipboard text is ignored so that it can't
// wipe the document.
void TAbstractHTMLEditForm::PasteAsText()
{
  const QString text = QApplication::clipboard()->text();
  if (!text.isEmpty())
    FEdit->document()->setPlainText(text);
}

void TAbstractHTMLEditForm::LoadFromFile()
{
  // The dialog is a child of this form, so the captured pointer can't outlive it. A chosen file
  // that is empty does clear the text, unlike an empty clipboard.
  ChooseTextFile(this, [this](const QString &AText) { FEdit->document()->setPlainText(AText); });
}

} // namespace tavrin
