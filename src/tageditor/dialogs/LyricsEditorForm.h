#pragma once

// The long-text dialogs: "Edit Lyrics" and "Edit Biography" over a row of the data-entry grid, "Edit Comment"
// over a comment of the tag editor's page. Each shows the text in a memo and hands it back only on OK; they open
// over the owner without an event loop of their own and answer to a callback.
//
//   TLyricsEditorForm::EditLyrics(grid, artist, album, lyrics, file, title, [](const QString &ALyrics) { ... });

#include "ui/forms/UIBaseForm.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QPlainTextEdit;

namespace tavrin {

class TFileListTaggerDownloads;

// Where the information plug-ins' downloads come from; nullptr puts back the stand-in, which says they are not
// available yet. The dialogs' Play goes to the play queue's context (`IPlayQueueContext::PlayFileNow`), and the
// artist's page lies under the lyrics wiki address of the settings.
void SetLongTextDownloads(std::shared_ptr<TFileListTaggerDownloads> ADownloads);
// The registered downloads, else the stand-in.
TFileListTaggerDownloads &LongTextDownloads();
// Plays the file at once without queueing it, through the play queue's context; nothing without one.
void PlayLongTextFile(const QString &AFilename);

// The artist's page under ABase: spaces become "_" and the name is one percent-encoded path segment, so no
// character of it can change the address's host, query or path. Empty when ABase is not a web address.
QUrl LyricsWikiArtistUrl(const QString &ABase, const QString &AArtist);

class TLongTextForm : public TUIBaseForm
{
public:
  QPlainTextEdit *Memo() const { return FMemo; }
  QAction *DownloadAction() const { return FDownloadAction; }

protected:
  TLongTextForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QString &AHeader,
                const QString &AText);
  static void Open(TLongTextForm *AForm, QWidget *AOwner, std::function<void(const QString &)> ADone);
  // Puts a downloaded text into the memo unless it is empty after trimming.
  void TakeDownload(const QString &AText);
  QAction *AddToolAction(const char *AName, const QString &ACaption);

  QPlainTextEdit *FMemo;
  QAction *FDownloadAction;
  QWidget *FToolBar;
};

class TLyricsEditorForm : public TLongTextForm
{
public:
  TLyricsEditorForm(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, const QString &ALyrics,
                    const QString &AFilename, const QString &ATitle);
  // ADone gets the memo's text on OK only.
  static void EditLyrics(QWidget *AOwner, const QString &AArtist, const QString &AAlbum, const QString &ALyrics,
                         const QString &AFilename, const QString &ATitle, std::function<void(const QString &)> ADone);

  QAction *PlayAction() const { return FPlayAction; }
  QAction *ArtistInfoAction() const { return FArtistInfoAction; }
  void Download();
  void Play();
  void ViewArtistInfo();

private:
  QString FArtist, FAlbum, FFilename, FTitle;
  QAction *FPlayAction, *FArtistInfoAction;
};

class TEditBiographyForm : public TLongTextForm
{
public:
  TEditBiographyForm(QWidget *AOwner, const QString &AArtist, const QString &ABio);
  static void EditBio(QWidget *AOwner, const QString &AArtist, const QString &ABio,
                      std::function<void(const QString &)> ADone);
  void Download();

private:
  QString FArtist;
};

class TCOMMMultiLineForm : public QDialog
{
public:
  TCOMMMultiLineForm(QWidget *AOwner, const QString &AContent);
  static void EditComment(QWidget *AOwner, const QString &AContent, std::function<void(const QString &)> ADone);
  QPlainTextEdit *ContentMemo() const { return FMemo; }

private:
  QPlainTextEdit *FMemo;
};

} // namespace tavrin
