/*
 * Shows a text in a memo, lets the user change it or replace it with a download, and passes the
 * result to a callback on OK. The lyrics and biography dialogs share a base window that builds the
 * memo, tool bar and buttons; each of them connects the Download action to its own method, and a
 * static Open shows the window and returns at once. Both fetch through one registered download
 * source, with a default object in its place while none is set. The comment dialog stands apart on
 * a plain QDialog and so does its own translation, sizing and deletion.
 */
#include "tageditor/dialogs/LyricsEditorForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJClassHelperBase.h"
#include "shell/views/ViewContext.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "ui/forms/UIBaseForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// The source lives in a function-local static, so it is created on first use and does not depend
// on the initialization order of other files. It starts out null, and the reference returned is
// what the setter assigns through.
std::shared_ptr<TFileListTaggerDownloads> &LongTextDownloadsSlot()
{
  static std::shared_ptr<TFileListTaggerDownloads> downloads;
  return downloads;
}

// Builds the button row for both kinds of dialog here. The two roles make the box emit accepted or
// rejected, which end ADialog with the matching result; the callbacks depend on that result to
// tell OK from Cancel.
QDialogButtonBox *LongTextButtons(QDialog *ADialog)
{
  auto *buttons = new QDialogButtonBox(ADialog);
  auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, ADialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, ADialog, &QDialog::reject);
  return buttons;
}

} // namespace

void SetLongTextDownloads(std::shared_ptr<TFileListTaggerDownloads> ADownloads)
{
  LongTextDownloadsSlot() = std::move(ADownloads);
}

// Looks the source up on each call, so a newly registered one serves dialogs that are already
// open. The reference is only good until the next SetLongTextDownloads, which may release the
// object behind it; use it at once and don't store it.
TFileListTaggerDownloads &LongTextDownloads()
{
  static TFileListTaggerDownloads standIn;
  const auto &downloads = LongTextDownloadsSlot();
  return downloads ? *downloads : standIn;
}

void PlayLongTextFile(const QString &AFilename)
{
  if (IPlayQueueContext *queue = PlayQueueContext())
    queue->PlayFileNow(AFilename);
}

QUrl LyricsWikiArtistUrl(const QString &ABase, const QString &AArtist)
{
  QUrl base(ABase.trimmed(), QUrl::StrictMode);
  const QString artist = AArtist.trimmed();
  // Only an absolute http or https address with a host is accepted, and a blank artist is refused
  // too. The caller gets an empty QUrl then and must test for it before opening anything.
  if (!base.isValid() || (base.scheme() != u"https" && base.scheme() != u"http") || base.host().isEmpty() ||
      artist.isEmpty())
    return {};
  QString name = artist;
  name.replace(u' ', u'_');
  // The path is read in encoded form because the encoded name is appended to it. With the path
  // "/wiki" and the artist "AC/DC Live" the result is "/wiki/AC%2FDC_Live": the slash is added,
  // the space becomes "_" and the slash in the name stays inside one segment.
  QString path = base.path(QUrl::FullyEncoded);
  if (!path.endsWith(u'/'))
    path += u'/';
  // StrictMode takes the text as already encoded. The default mode of setPath would take it as
  // decoded and encode each "%" a second time.
  base.setPath(path + QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode);
  // A query or fragment in the configured address belongs to that address and not to the artist's
  // page, so both are removed.
  base.setQuery(QString());
  base.setFragment(QString());
  return base;
}

// ---- The shared memo window -----------------------------------------------------------------------------------

TLongTextForm::TLongTextForm(QWidget *AOwner, const QString &AName, const QString &ACaption, const QString &AHeader,
                             const QString &AText)
  : TUIBaseForm(AOwner, AName)
{
  setWindowTitle(ACaption);
  ToolNameLabel()->setText(ACaption);
  HeaderInfoLabel()->setText(AHeader);
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(EmbedPanel());
  FToolBar = new QWidget(EmbedPanel());
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  auto *toolLayout = new QHBoxLayout(FToolBar);
  toolLayout->setContentsMargins(0, 0, 0, 0);
  // The stretch must be in the layout before the first AddToolAction, which counts on it being the
  // last item.
  toolLayout->addStretch();
  layout->addWidget(FToolBar);
  FMemo = new QPlainTextEdit(EmbedPanel());
  FMemo->setObjectName(QStringLiteral("EditMemo"));
  FMemo->setPlainText(AText);
  // Tab goes on to the buttons, so the window can be closed with OK from the keyboard.
  FMemo->setTabChangesFocus(true);
  layout->addWidget(FMemo);
  // The action is only created here. Each derived form connects it to its own Download, so a new
  // derived form has to do the same or the button does nothing.
  FDownloadAction = AddToolAction("DownloadAction", QStringLiteral("&Download"));
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(LongTextButtons(this));
}

QAction *TLongTextForm::AddToolAction(const char *AName, const QString &ACaption)
{
  auto *action = new QAction(ACaption, this);
  action->setObjectName(QLatin1String(AName));
  // Given as the button's own text, the caption keeps its underlined letter, and the button answers Alt and it.
  action->setIconText(ACaption);
  auto *button = new QToolButton(FToolBar);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *toolLayout = static_cast<QHBoxLayout *>(FToolBar->layout());
  // Inserts before the trailing stretch, which keeps the buttons on the left in the order they are
  // added: Download goes in at index 0 (one item present), Play at index 1 (two present).
  toolLayout->insertWidget(toolLayout->count() - 1, button);
  return action;
}

// The text goes in untrimmed; trimming only serves the test for blank. A blank download therefore
// leaves what the user has typed, and in either case the caller sees nothing before OK.
void TLongTextForm::TakeDownload(const QString &AText)
{
  if (!AText.trimmed().isEmpty())
    FMemo->setPlainText(AText);
}

void TLongTextForm::Open(TLongTextForm *AForm, QWidget *AOwner, std::function<void(const QString &)> ADone)
{
  AForm->AfterConstruction();
  TUIBaseForm::SizeBeforeShowing(AForm);
  AForm->FMemo->setFocus();
  // The answer arrives after this method has returned, so the lambda holds a guarded pointer: if
  // the form is gone by then, no text is read and ADone is not called.
  QPointer<TLongTextForm> form(AForm);
  TUIBaseForm::OpenModal(AForm, AOwner, [form, ADone = std::move(ADone)](bool AOK) {
    if (AOK && form && ADone)
      ADone(form->FMemo->toPlainText());
  });
}

// ---- Lyrics ---------------------------------------------------------------------------------------------------

TLyricsEditorForm::TLyricsEditorForm(QWidget *AOwner, const QString &AArtist, const QString &AAlbum,
                                     const QString &ALyrics, const QString &AFilename, const QString &ATitle)
  : TLongTextForm(AOwner, QStringLiteral("LyricsEditorForm"), QStringLiteral("Edit Lyrics"),
                  QStringLiteral("Change the lyrics below"), ALyrics),
    FArtist(AArtist), FAlbum(AAlbum), FFilename(AFilename), FTitle(ATitle)
{
  FPlayAction = AddToolAction("PlayAction", QStringLiteral("&Play"));
  // This action gets no tool button; it is reached through the memo's context menu below.
  FArtistInfoAction = new QAction(QStringLiteral("View Artist Info"), this);
  FArtistInfoAction->setObjectName(QStringLiteral("LyricsWikiArtistInfoAction"));
  FArtistInfoAction->setToolTip(QStringLiteral("View Artist Info (LyricsWiki)"));
  connect(FDownloadAction, &QAction::triggered, this, &TLyricsEditorForm::Download);
  connect(FPlayAction, &QAction::triggered, this, &TLyricsEditorForm::Play);
  connect(FArtistInfoAction, &QAction::triggered, this, &TLyricsEditorForm::ViewArtistInfo);
  FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    // createStandardContextMenu hands over a new menu at each request, so it is set to delete
    // itself on closing. The added action belongs to the form and outlives the menu. popup returns
    // at once, and the position is relative to the viewport, hence the mapping from there.
    QMenu *menu = FMemo->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(FArtistInfoAction);
    menu->popup(FMemo->viewport()->mapToGlobal(APos));
  });
}

void TLyricsEditorForm::EditLyrics(QWidget *AOwner, const QString &AArtist, const QString &AAlbum,
                                   const QString &ALyrics, const QString &AFilename, const QString &ATitle,
                                   std::function<void(const QString &)> ADone)
{
  Open(new TLyricsEditorForm(AOwner, AArtist, AAlbum, ALyrics, AFilename, ATitle), AOwner, std::move(ADone));
}

void TLyricsEditorForm::Download()
{
  TakeDownload(LongTextDownloads().DownloadLyrics(this, FArtist, FTitle));
}

void TLyricsEditorForm::Play()
{
  // Nothing is played for a row without a file or for a name that IsCDAFile recognizes.
  if (!FFilename.isEmpty() && !TQWJClassHelperBase::IsCDAFile(FFilename))
    PlayLongTextFile(FFilename);
}

void TLyricsEditorForm::ViewArtistInfo()
{
  // The address is read at each call, so a changed setting takes effect while the dialog is open.
  // An unusable one gives an empty URL below, and no browser is opened.
  const QString base = Glo()->Reg()->ReadStringDef(QStringLiteral("Preferences"), QStringLiteral("LyricsWikiAddress"),
                                                   QStringLiteral("https://lyrics.fandom.com/wiki/"));
  const QUrl url = LyricsWikiArtistUrl(base, FArtist);
  if (url.isValid() && !url.isEmpty())
    QDesktopServices::openUrl(url);
}

// ---- Biography ------------------------------------------------------------------------------------------------

TEditBiographyForm::TEditBiographyForm(QWidget *AOwner, const QString &AArtist, const QString &ABio)
  : TLongTextForm(AOwner, QStringLiteral("EditBiographyForm"), QStringLiteral("Edit Biography"),
                  QStringLiteral("Edit the biography for the artist below"), ABio),
    FArtist(AArtist)
{
  connect(FDownloadAction, &QAction::triggered, this, &TEditBiographyForm::Download);
}

void TEditBiographyForm::EditBio(QWidget *AOwner, const QString &AArtist, const QString &ABio,
                                 std::function<void(const QString &)> ADone)
{
  Open(new TEditBiographyForm(AOwner, AArtist, ABio), AOwner, std::move(ADone));
}

void TEditBiographyForm::Download()
{
  // The call fills a picture as well, but only the biography is taken over; when it returns false
  // the memo stays as it is.
  QString picture, biography;
  if (LongTextDownloads().DownloadArtistInfo(this, FArtist, picture, biography))
    TakeDownload(biography);
}

// ---- Comment --------------------------------------------------------------------------------------------------

TCOMMMultiLineForm::TCOMMMultiLineForm(QWidget *AOwner, const QString &AContent) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("COMMMultiLineForm"));
  setWindowTitle(QStringLiteral("Edit Comment"));
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox(QStringLiteral(" Comment "), this);
  group->setObjectName(QStringLiteral("CommentGroupBox"));
  auto *groupLayout = new QVBoxLayout(group);
  FMemo = new QPlainTextEdit(group);
  FMemo->setObjectName(QStringLiteral("ContentMemo"));
  FMemo->setTabChangesFocus(true);
  FMemo->setPlainText(AContent);
  groupLayout->addWidget(FMemo);
  layout->addWidget(group);
  layout->addWidget(LongTextButtons(this));
  TTavrinTranslationEngine::GetInstance().Translate(this);
  TUIBaseForm::SizeBeforeShowing(this);
  FMemo->setFocus();
}

void TCOMMMultiLineForm::EditComment(QWidget *AOwner, const QString &AContent,
                                     std::function<void(const QString &)> ADone)
{
  auto *form = new TCOMMMultiLineForm(AOwner, AContent);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // With an owner only its window is blocked while the dialog is open; without one there is no
  // window to block, so the whole application is.
  form->setWindowModality(AOwner ? Qt::WindowModal : Qt::ApplicationModal);
  // finished comes for OK and Cancel alike, so the result decides whether ADone is told. The form
  // still exists while this runs, which is why its memo can be read here.
  connect(form, &QDialog::finished, form, [form, ADone = std::move(ADone)](int AResult) {
    if (AResult == QDialog::Accepted && ADone)
      ADone(form->ContentMemo()->toPlainText());
  });
  form->open();
}

} // namespace tavrin
