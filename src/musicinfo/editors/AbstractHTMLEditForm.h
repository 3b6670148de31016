#pragma once

// The editor of the music information's stored texts: a rich-text edit (no script can run while editing) with
// bold, italic, removing formatting, links to the program's pages (artist, album, genre, year, publisher) chosen
// in a picker, loading a text file, and pasting that always takes plain text. The concrete editors (album
// review, genre, style and category definitions, publisher profile) fill it with LoadDocument and store
// Document() on OK.

#include "services/musicinfo/data/MIBDataOperations.h"
#include "ui/forms/UIBaseForm.h"

#include <QTextEdit>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QMenu;
class QPushButton;
class QToolBar;

namespace tavrin {

// The numbered text of the language file, AFallback while it has none.
QString MIBText(int AIndex, const char *AFallback);
// Asks for a text file ("Text Files (*.txt)") without an event loop of its own; AChosen gets its text (UTF-8,
// a few megabytes at most) once one was chosen.
void ChooseTextFile(QWidget *AParent, std::function<void(const QString &)> AChosen);

// APanel's layout: AList, stretched, beside a column of buttons (object name and caption each), top down.
std::vector<QPushButton *> MIBListWithButtons(QWidget *APanel, QWidget *AList,
                                              std::initializer_list<std::pair<const char *, QString>> AButtons);
// The selection without bold, italic and underline; without its link.
void MIBRemoveFormatting(QTextEdit &AEdit);
void MIBRemoveLink(QTextEdit &AEdit);
// Wraps the edit's selection in a link calling the page member (ShowArtist, ShowAlbumLink, ShowGenre, ShowYear,
// ShowLabel) with ATarget; an empty target does nothing.
void MIBCreateLink(QTextEdit &AEdit, const QString &AMember, const QString &ATarget);
// Offers the list in its picker (the albums in theirs), the edit's selected text preselected; the chosen entry
// becomes a link of the member on the selection. ALists is read before this returns (nullptr: an empty list).
void MIBPickLink(QWidget *AOwner, QTextEdit &AEdit, TMIBDataOperations *ALists, const QString &AMember,
                 TSelectListType AList);

// The text edit: pasted and dropped data arrive as their plain text; the context menu is the editor's own.
class TMIBHtmlEdit : public QTextEdit
{
public:
  explicit TMIBHtmlEdit(QWidget *AParent);
  void SetPopupMenu(QMenu *AMenu) { FPopup = AMenu; }

protected:
  bool canInsertFromMimeData(const QMimeData *ASource) const override;
  void insertFromMimeData(const QMimeData *ASource) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
  QMenu *FPopup = nullptr;
};

class TAbstractHTMLEditForm : public TUIBaseForm
{
public:
  // ALists gives the link pickers their lists and the album picker its albums (nullptr: links without lists).
  TAbstractHTMLEditForm(QWidget *AOwner, const QString &AName, TMIBDataOperations *ALists);

  // The stored text into the editor, through the sanitizer; replaces everything.
  void LoadDocument(const QString &AStored);
  // The edited text as it is stored.
  QString Document() const;

  TMIBHtmlEdit *Editor() const { return FEdit; }
  QToolBar *ToolBar() const { return FToolBar; }
  QMenu *PopupMenu() const { return FPopup; }
  QPushButton *OKButton() const { return FOK; }
  // The action of that object name (actBold, actArtistLink, PasteAsTextAction, ...).
  QAction *Action(const char *AName) const;

  // Wraps the selection in a link calling the page member (ShowArtist, ShowAlbumLink, ShowGenre, ShowYear,
  // ShowLabel) with ATarget; an empty target does nothing.
  void CreateLink(const QString &AMember, const QString &ATarget);
  // When the clipboard holds text, it replaces the document.
  void PasteAsText();

private:
  QAction *AddAction(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger);
  void PickLink(const QString &AMember, TSelectListType AList);
  void LoadFromFile();

  TMIBDataOperations *FLists;
  TMIBHtmlEdit *FEdit;
  QToolBar *FToolBar;
  QMenu *FPopup;
  QPushButton *FOK;
};

} // namespace tavrin
