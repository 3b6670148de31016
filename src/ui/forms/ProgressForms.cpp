/*
 * Builds and drives the progress windows of long jobs. The counted and the marquee window each
 * live in a file-level pointer: ShowProgressDialog creates the window or takes over the existing
 * one, the static update methods do nothing while there is none, and DeleteProgress or the end of
 * the application destroys it. Both share a base that lays out the header and the labels, fills
 * them from a table of job kinds and passes Cancel clicks to the current job's callback. The small
 * window stands apart: its job creates it, and closing it deletes it. Two helpers at the end build
 * a header and a button row for other job windows.
 */
#include "ui/forms/ProgressForms.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "ui/controls/MarqueeBar.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/TavrinStyleManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUuid>

#include <memory>

namespace tavrin {

namespace {

// Each row of the list in the header becomes one entry, with #Name turning the enumerator into
// text. ProgressTypeInfo indexes by the enumerator's value, so the rows must stand in the order of
// TProgressType.
const TProgressTypeInfo kTypes[] = {
#define TAVRIN_PROGRESS_ROW(Name, Picture, Head, Long, Void) {#Name, Picture, Head, Long, Void},
    TAVRIN_PROGRESS_TYPES(TAVRIN_PROGRESS_ROW)
#undef TAVRIN_PROGRESS_ROW
};
// Checks the count only, taking ptLoadingTagEditor as the last kind: a forgotten row stops the
// build, but two swapped rows compile and give each kind the other's picture and texts.
static_assert(std::size(kTypes) == size_t(ptLoadingTagEditor) + 1, "one row per kind of job");

// The pictures of the kinds, from the icon theme.
QString ThemeNameOf(const char *resource)
{
  static const QHash<QString, QString> names = {
      {QStringLiteral("IDI_PRG_INTERNET"), QStringLiteral("network-workgroup")},
      {QStringLiteral("IDI_PRG_DISCACTIVITY"), QStringLiteral("drive-harddisk")},
      {QStringLiteral("IDI_PRG_DELETE"), QStringLiteral("edit-delete")},
      {QStringLiteral("IDI_PRG_DATABASE"), QStringLiteral("drive-multidisk")},
      {QStringLiteral("IDI_PRG_PLM_OPERATION"), QStringLiteral("view-list")},
      {QStringLiteral("IDI_PRG_CACHE"), QStringLiteral("document-save")},
      {QStringLiteral("IDI_PRG_REPORT"), QStringLiteral("document-print")},
      {QStringLiteral("IDI_PRG_RATING"), QStringLiteral("starred")},
      {QStringLiteral("IDI_PRG_SWITCH"), QStringLiteral("view-refresh")},
      {QStringLiteral("IDI_PRG_SYNC_TAGS"), QStringLiteral("emblem-synchronizing")},
      {QStringLiteral("IDI_PRG_GUESSPICS"), QStringLiteral("image-x-generic")},
      {QStringLiteral("IDI_PRG_RENAME"), QStringLiteral("edit-find-replace")},
      {QStringLiteral("IDI_PRG_ANALYZE"), QStringLiteral("edit-find")},
      {QStringLiteral("IDI_PRG_ITUNES"), QStringLiteral("multimedia-player")},
      {QStringLiteral("IDI_PRG_BPM"), QStringLiteral("audio-x-generic")},
      {QStringLiteral("IDI_PRG_DEVSYNC"), QStringLiteral("multimedia-player")},
      {QStringLiteral("IDI_PRG_IPOD"), QStringLiteral("multimedia-player")},
      {QStringLiteral("IDI_PRG_PICTURES"), QStringLiteral("image-x-generic")},
  };
  // A resource name without an entry above gets the theme's "image-missing" picture, so a new kind
  // of job needs its picture added to this table.
  return names.value(QString::fromLatin1(resource), QStringLiteral("image-missing"));
}

// These own the shared windows. Instance() hands out the bare pointer, which is good only until
// DeleteProgress or the end of the application.
std::unique_ptr<TNewProgressForm> gNewProgress;
std::unique_ptr<TVoidProgressForm> gVoidProgress;

// The shared progress windows go as the application's loop ends: held here, they would otherwise be deleted after
// the application, and a window deleted then (a visible one tells the accessibility layer) crashes the end.
void DeleteAtQuit()
{
  // The static's initialiser runs once, so the handler is connected once however often the windows
  // are deleted and created again. Resetting a pointer that is already empty does nothing.
  static const bool connected = [] {
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      gNewProgress.reset();
      gVoidProgress.reset();
    });
    return true;
  }();
  (void)connected;
}

// For a 440x260 window on an area of 1920x1040 at the origin, the centre is (959,519) and the
// window goes to (739,389).
void CentreOn(QWidget *w, const QRect &area) { w->move(area.center() - QPoint(w->width() / 2, w->height() / 2)); }

QLabel *Label(QWidget *parent, const char *name)
{
  auto *l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // Without this a label guesses the format, and a file name with angle brackets in it could be
  // shown as rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

} // namespace

// There is no range check: AType must be one of the enumerators.
const TProgressTypeInfo &ProgressTypeInfo(TProgressType AType) { return kTypes[int(AType)]; }
int ProgressTypeCount() { return int(std::size(kTypes)); }

TProgressHeaderForm::TProgressHeaderForm(const QString &AName) : QDialog(nullptr)
{
  setObjectName(AName);
  // CustomizeWindowHint takes away the default title-bar buttons and only the title is asked for,
  // so there is no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Processing...."));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FMainPanel = new TQWJGradientPanel(this);
  FMainPanel->setObjectName(QStringLiteral("MainPanel"));
  FMainPanel->setFixedHeight(145);
  auto *head = new QHBoxLayout(FMainPanel);
  FProgressImage = Label(FMainPanel, "ProgressImage");
  FProgressImage->setFixedSize(40, 40);
  head->addWidget(FProgressImage, 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout();
  FHeaderLabel = Label(FMainPanel, "HeaderLabel");
  QFont hf(QStringLiteral("Trebuchet MS"));
  hf.setPixelSize(21);
  hf.setBold(true);
  FHeaderLabel->setFont(hf);
  FHeaderLabel->setProperty("Tag", 1); // keeps its designed font
  FLongLabel = Label(FMainPanel, "LongLabel");
  FLongLabel->setWordWrap(true);
  texts->addWidget(FHeaderLabel);
  texts->addWidget(FLongLabel, 1);
  head->addLayout(texts, 1);
  outer->addWidget(FMainPanel);
  FBody = new QWidget(this);
  auto *body = new QVBoxLayout(FBody);
  FFilenameLabel = Label(FBody, "FilenameLabel");
  FFileCounterLabel = Label(FBody, "FileCounterLabel");
  body->addWidget(FFilenameLabel);
  body->addWidget(FFileCounterLabel);
  // Not put into the layout here: each derived constructor adds its own bar first and then this
  // button, which keeps Cancel at the bottom.
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), FBody);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  // The callback is looked up at the click, so each job can set its own without a new connection.
  // The click itself does not close the window; ending it is left to the job.
  QObject::connect(FCancelButton, &QPushButton::clicked, this, [this] {
    if (ProgressCancelEvent)
      ProgressCancelEvent();
  });
  outer->addWidget(FBody, 1);
  TTavrinStyleManager *ts = TTavrinStyleManager::GetInstance();
  FMainPanel->SetBeginColor(ts->AlbumPlaylistGradientEnd());
  FMainPanel->SetEndColor(ts->AlbumPlaylistGradientStart());
  resize(440, 260);
}

void TProgressHeaderForm::FillByType(TProgressType AType)
{
  ProgressType = AType;
  const TProgressTypeInfo &info = ProgressTypeInfo(AType);
  try {
    // The picture has its own try block so that a missing one does not cost the texts. The aspect
    // ratio is kept: a 64x32 picture becomes 40x20.
    FProgressImage->setPixmap(QPixmap::fromImage(TQWJGraphicHelper::LoadPNGResource(ThemeNameOf(info.Picture)))
                                  .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } catch (const std::exception &) {
    // A missing picture leaves the previous one.
  }
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  // If fetching a text throws, the method ends before the centring; both ShowProgressDialog
  // methods catch that and show the window where it is.
  FHeaderLabel->setText(tm.ProgressString(info.Headline));
  FLongLabel->setText(tm.ProgressString(info.Explanation));
  // Without a main window, or in mini mode, the primary screen's free area is used instead; with
  // no screen either, the window stays where it is.
  QWidget *main = Glo()->Owner();
  if (TTavrinSession::GetInstance()->MiniMode() || !main) {
    if (const QScreen *s = QGuiApplication::primaryScreen())
      CentreOn(this, s->availableGeometry());
  } else {
    CentreOn(this, main->frameGeometry());
  }
}

// ---------------------------------------------------------------------------------------------------------------

TNewProgressForm::TNewProgressForm() : TProgressHeaderForm(QStringLiteral("NewProgressForm"))
{
  FProgressBar = new QProgressBar(FBody);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FBody->layout()->addWidget(FProgressBar);
  FBody->layout()->addWidget(FCancelButton);
  // Texts are matched by object name, so this has to come after every control is created and
  // named.
  TranslateComponents(this);
  // Made per window, so one created after DeleteProgress has another listener ID than the one
  // before it.
  FListenerID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
}

TNewProgressForm *TNewProgressForm::Instance() { return gNewProgress.get(); }

void TNewProgressForm::ShowProgressDialog(int AMax, TProgressType AType, bool AShowCancelButton,
                                          TNotifyEvent ACancelEvent)
{
  if (!gNewProgress) {
    DeleteAtQuit();
    // The constructor is private, so std::make_unique could not call it.
    gNewProgress.reset(new TNewProgressForm());
  }
  // A window that is still there is taken over by the new job. Bar and labels hidden by an earlier
  // job stay hidden: ShowProgressControls brings back the bar and the file name.
  TNewProgressForm *f = gNewProgress.get();
  f->FCancelButton->setVisible(AShowCancelButton);
  try {
    f->FillByType(AType);
  } catch (const std::exception &) {
    // the window shows without its kind's texts
  }
  // The maximum comes first because the bar ignores values outside its range. With AMax 0 the
  // range is empty and Qt shows a busy indicator.
  f->FProgressBar->setMaximum(AMax);
  f->FProgressBar->setValue(0);
  f->ProgressCancelEvent = std::move(ACancelEvent);
  f->show();
  f->update();
}

void TNewProgressForm::UpdateProgress(const QString &AFilename)
{
  TNewProgressForm *f = gNewProgress.get();
  if (!f)
    return;
  // Each call counts one item: with AMax 10 the first call shows 1 and 10. Once a maximum above 0
  // is reached, further calls leave the number there, as the bar ignores larger values.
  f->FProgressBar->setValue(f->FProgressBar->value() + 1);
  f->FFileCounterLabel->setText(
      FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(8),
                 {QString::number(f->FProgressBar->value()), QString::number(f->FProgressBar->maximum())}));
  f->FFilenameLabel->setText(AFilename);
  // update() only schedules a repaint; the new text appears when the main thread returns to its
  // event loop.
  f->FFileCounterLabel->update();
  f->FFilenameLabel->update();
}

void TNewProgressForm::UpdateProgressEx(const QString &AText, int APosition, int AMax, const QString &AExtraText)
{
  TNewProgressForm *f = gNewProgress.get();
  if (!f)
    return;
  // The extra text takes the place of the counter, and an empty one hides that label.
  f->FFileCounterLabel->setText(AExtraText);
  f->FFileCounterLabel->setVisible(!AExtraText.isEmpty());
  f->FFilenameLabel->setText(AText);
  if (AMax != -1)
    f->FProgressBar->setMaximum(AMax);
  // Set after the maximum, so a position beyond the old maximum is accepted. A position of -1 lies
  // below the range and leaves the value unchanged.
  f->FProgressBar->setValue(APosition);
  // The bar needs a maximum, a position and an extra text: position 3 of 10 with an empty extra
  // text is stored, but the bar is hidden.
  f->FProgressBar->setVisible(AMax != -1 && !AExtraText.isEmpty() && APosition != -1);
}

void TNewProgressForm::SetSingleLineText(const QString &AText)
{
  if (TNewProgressForm *f = gNewProgress.get()) {
    f->FProgressBar->hide();
    f->FFilenameLabel->hide();
    // The counter label carries the single line. A later UpdateProgress overwrites it but does not
    // bring back the two hidden controls; ShowProgressControls does.
    f->FFileCounterLabel->setText(AText);
  }
}

void TNewProgressForm::ShowProgressControls()
{
  if (TNewProgressForm *f = gNewProgress.get()) {
    f->FProgressBar->show();
    f->FFilenameLabel->show();
  }
}

void TNewProgressForm::Restore(int ANewMax)
{
  if (TNewProgressForm *f = gNewProgress.get()) {
    // Starts the count again for another stage of the same job; the texts, the Cancel callback and
    // what is visible stay as they are.
    f->FProgressBar->setMaximum(ANewMax);
    f->FProgressBar->setValue(0);
  }
}

void TNewProgressForm::ReinitProgress()
{
  // Brings back a window that was hidden, for instance by Escape, which QDialog answers by hiding
  // it. The count and the texts are kept.
  if (TNewProgressForm *f = gNewProgress.get())
    f->show();
}

// Destroys the window at once along with its Cancel callback; the next ShowProgressDialog builds a
// new one.
void TNewProgressForm::DeleteProgress() { gNewProgress.reset(); }

// ---------------------------------------------------------------------------------------------------------------

TVoidProgressForm::TVoidProgressForm() : TProgressHeaderForm(QStringLiteral("VoidProgressForm"))
{
  FMarqueeBar = new TMarqueeBar(FBody);
  FMarqueeBar->setObjectName(QStringLiteral("MarqueeBar"));
  FMarqueeBar->SetAnimationSpeed(60);
  FMarqueeBar->SetBorderStyle(bs3D);
  FMarqueeBar->DefaultStyled = true;
  FMarqueeBar->SetGradientStyle(mgsRightToLeft);
  FBody->layout()->addWidget(FMarqueeBar);
  FBody->layout()->addWidget(FCancelButton);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
}

TVoidProgressForm *TVoidProgressForm::Instance() { return gVoidProgress.get(); }

void TVoidProgressForm::ShowProgressDialog(TProgressType AType, TNotifyEvent ACancelEvent)
{
  if (!gVoidProgress) {
    DeleteAtQuit();
    gVoidProgress.reset(new TVoidProgressForm());
  }
  TVoidProgressForm *f = gVoidProgress.get();
  // A kind whose row says false, such as ptRepairMP3, skips the filling and the centring, so a
  // reused window keeps the previous headline, picture and place.
  if (ProgressTypeInfo(AType).Void) {
    try {
      f->FillByType(AType);
    } catch (const std::exception &) {
      // the window shows without its kind's texts
    }
  }
  // Tested before the move in the next line, after which ACancelEvent can no longer be relied on.
  // Without a callback there is no button.
  f->FCancelButton->setVisible(bool(ACancelEvent));
  f->ProgressCancelEvent = std::move(ACancelEvent);
  f->FMarqueeBar->SetActive(true);
  f->show();
}

void TVoidProgressForm::UpdateProgress(const QString &AFilename)
{
  if (TVoidProgressForm *f = gVoidProgress.get()) {
    f->FFilenameLabel->setText(AFilename);
    f->FFilenameLabel->update();
  }
}

void TVoidProgressForm::DeleteProgress() { gVoidProgress.reset(); }

// ---------------------------------------------------------------------------------------------------------------

TSmallProgressForm::TSmallProgressForm(QWidget *owner) : QDialog(owner)
{
  setObjectName(QStringLiteral("SmallProgressForm"));
  // close() also deletes the window, so it must be created with new, and its job must not use a
  // plain pointer to it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Working..."));
  auto *l = new QVBoxLayout(this);
  FStaticLabel = Label(this, "StaticLabel");
  FStaticLabel->setText(QStringLiteral("Working..."));
  FFilenameLabel = Label(this, "FilenameLabel");
  FFilenameLabel->hide();
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FMarqueeBar = new TMarqueeBar(this);
  FMarqueeBar->setObjectName(QStringLiteral("MarqueeBar"));
  FMarqueeBar->hide();
  // Nothing is connected to the button here; the job does that through CancelButton().
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  // The casts give the list one element type, which the loop needs. Hidden widgets take no room in
  // the layout until they are shown.
  for (QWidget *w : {static_cast<QWidget *>(FStaticLabel), static_cast<QWidget *>(FFilenameLabel),
                     static_cast<QWidget *>(FProgressBar), static_cast<QWidget *>(FMarqueeBar),
                     static_cast<QWidget *>(FCancelButton)})
    l->addWidget(w);
  TranslateComponents(this);
  TQWJStyleManager::GetInstance()->ApplyStyleToControls(this, hhLeaveAsIs);
  // The palette is read after the styling, so only the window colour is replaced and the rest of
  // the style stays.
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  if (owner)
    CentreOn(this, owner->frameGeometry());
}

void TSmallProgressForm::SetParams(int ACurrent, int AMax, const QString &AText, const QString &ACaption)
{
  if (!ACaption.isEmpty())
    setWindowTitle(ACaption);
  // -1 means that the total is unknown. A later call with a total sets the bar but does not show
  // it or the button again.
  if (AMax == -1) {
    FProgressBar->hide();
    FCancelButton->hide();
  } else {
    // The range is touched only when the total changes. With AMax 20 it becomes 1 to 20, and item
    // 1 stands at 0 percent.
    if (AMax != FProgressBar->maximum()) {
      FProgressBar->setMinimum(1);
      FProgressBar->setMaximum(AMax);
    }
    FProgressBar->setValue(ACurrent);
  }
  FStaticLabel->setText(AText);
}

void TSmallProgressForm::UpdateUI()
{
  // Moves on one item and replaces the text given to SetParams, for example with "Item 3 of 20";
  // at the maximum the number stays put.
  FProgressBar->setValue(FProgressBar->value() + 1);
  FStaticLabel->setText(QStringLiteral("Item %1 of %2").arg(FProgressBar->value()).arg(FProgressBar->maximum()));
}

void TSmallProgressForm::SetMaxvalue() { FProgressBar->setValue(FProgressBar->maximum()); }

void TSmallProgressForm::SetStatusTextMode(const QString &AText)
{
  // The Cancel button and the marquee are left as they are.
  FProgressBar->hide();
  FFilenameLabel->hide();
  FStaticLabel->setText(AText);
}

void TSmallProgressForm::ShowMarquee(bool ACancel)
{
  FMarqueeBar->show();
  // The marquee takes over from the counted bar, which stays hidden until it is shown through
  // ProgressBar().
  FMarqueeBar->SetActive(true);
  FProgressBar->hide();
  FCancelButton->setVisible(ACancel);
  if (ACancel)
    FMarqueeBar->resize(329, FMarqueeBar->height());
}

void TSmallProgressForm::ActivateFilename(bool AHideCancel)
{
  FFilenameLabel->show();
  resize(width(), 72);
  if (AHideCancel) {
    FCancelButton->hide();
    FProgressBar->setFixedWidth(412);
  }
}

void TSmallProgressForm::AdjustFont()
{
  TQWJStyleManager *sm = TQWJStyleManager::GetInstance();
  // Reads the style's font at the time of the call, so it has to be called again after a change of
  // style.
  FStaticLabel->setFont(QFont(sm->WindowFontName(), sm->WindowFontSize()));
}

void TSmallProgressForm::keyPressEvent(QKeyEvent *e)
{
  // Only the key is refused: the job's own close() must still end the window (a closed dialog calls reject()).
  if (e->matches(QKeySequence::Cancel) && FCancelButton->isHidden()) {
    // Accepted without calling QDialog, whose handler would end the dialog. The test uses
    // isHidden(), which tells a button hidden on purpose from one whose window is merely not shown
    // yet.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TSmallProgressForm::showEvent(QShowEvent *e)
{
  // Override cursors form a stack for the whole application, and closeEvent pops the one pushed
  // here. The window must therefore end through close(); hiding it alone leaves the wait cursor
  // on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QDialog::showEvent(e);
}

void TSmallProgressForm::closeEvent(QCloseEvent *e)
{
  QApplication::restoreOverrideCursor();
  QDialog::closeEvent(e);
}

TJobProgressHeader MakeJobProgressHeader(QWidget *AParent, const QString &AHeading, const QString &AInfoName,
                                         const QString &AInfo)
{
  // The labels start without a parent; adding their layout to the panel's row below hands them to
  // the panel. Row stays null until the panel exists, since its layout is built on it.
  TJobProgressHeader header{new TQWJGradientPanel(AParent), nullptr, new QLabel(AHeading), new QLabel(AInfo)};
  header.Panel->setObjectName(QStringLiteral("MainPanel"));
  header.Row = new QHBoxLayout(header.Panel);
  header.Heading->setObjectName(QStringLiteral("HeaderLabel"));
  header.Heading->setTextFormat(Qt::PlainText);
  QFont font = header.Heading->font();
  font.setPixelSize(19);
  font.setBold(true);
  header.Heading->setFont(font);
  header.Info->setObjectName(AInfoName);
  header.Info->setTextFormat(Qt::PlainText);
  header.Info->setWordWrap(true);
  auto *texts = new QVBoxLayout();
  texts->addWidget(header.Heading);
  texts->addWidget(header.Info, 1);
  // The texts take all the spare width, so a picture inserted in front keeps its own size.
  header.Row->addLayout(texts, 1);
  return header;
}

THideCancelButtons MakeHideCancelButtons(QWidget *AParent)
{
  // The buttons belong to AParent, but the row has no parent: the caller must add it to a layout,
  // which then owns it. The clicks are also the caller's to connect.
  THideCancelButtons buttons{new QHBoxLayout(), new QPushButton(QStringLiteral("Hide"), AParent),
                             new QPushButton(QStringLiteral("Cancel"), AParent)};
  buttons.Close->setObjectName(QStringLiteral("CloseButton"));
  buttons.Cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons.Row->addStretch(1);
  buttons.Row->addWidget(buttons.Close);
  buttons.Row->addWidget(buttons.Cancel);
  return buttons;
}

} // namespace tavrin
