/*
 * Builds a small pop-up of caption and value rows and refills the values from the Last.fm
 * controller once a second. The value labels are found by object name, which links the row table,
 * the constructor and the refresh. When submission is switched off, the first row alone stays
 * visible and carries a notice instead. The registered opener creates the window, places it by its
 * owner and reports back when it is destroyed.
 */
#include "online/lastfm/LastFmHintForm.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/online/lastfm/LastFMOnlineController.h"
#include "shell/commands/ToolWindows.h"
#include "tags/ToolFileList.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {
namespace {

QString LastFmHintMisc(int AIndex, const char *ADefault)
{
  // The English default serves both when there is no translation engine and when its text is
  // empty.
  const QString text = Glo()->TM() ? Glo()->TM()->MiscString(AIndex) : QString();
  return text.isEmpty() ? QString::fromUtf8(ADefault) : text;
}

// The first entry has to stay first, because it is the row that remains when submission is off.
// The names must match those used in UpdateTimerTimer, which uses the labels it looks up without a
// null test.
const struct
{
  const char *Caption;
  const char *Name;
} kLastFmHintRows[] = {
    {"Time to submission: ", "TimeToSubmissionLabel"}, {"Pending tracks:", "PendingItemsLabel"},
    {"Tracks sumbitted:", "TracksSubmittedLabel"},     {"Last submission:", "LastSubmissionLabel"},
    {"Last handshake:", "LastHandshakeLabel"},         {"Last status:", "LastStatusLabel"},
};

} // namespace

TLastFmHintForm::TLastFmHintForm(TLastFMOnlineController &AController, QWidget *AParent)
    : QWidget(AParent, Qt::Popup | Qt::FramelessWindowHint), FController(AController), FUpdateTimer(new QTimer(this))
{
  setObjectName(QStringLiteral("LastFmHintForm"));
  // Closing destroys the window, which also ends its timer and sends the destroyed signal the
  // opener listens to.
  setAttribute(Qt::WA_DeleteOnClose);
  auto *outer = new QVBoxLayout(this);
  auto *heading = new QLabel(QStringLiteral("Last.fm submission statistics"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  outer->addWidget(heading);
  auto *grid = new QGridLayout;
  outer->addLayout(grid);
  int row = 0;
  const bool on = Glo()->Session()->UseLastFM();
  for (const auto &r : kLastFmHintRows) {
    auto *caption = new QLabel(QString::fromUtf8(r.Caption), this);
    auto *value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(r.Name));
    // The controller's texts are shown literally, even if they contain markup.
    value->setTextFormat(Qt::PlainText);
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    if (!on && row > 0) {
      caption->hide();
      value->hide();
    }
    ++row;
  }
  if (!on)
    ValueLabel("TimeToSubmissionLabel")->setText(LastFmHintMisc(490, "Last.fm submission is switched off"));
  FUpdateTimer->setInterval(1000);
  connect(FUpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTimer(); });
  // The first fill is done directly; otherwise the values would stay blank for the first second.
  UpdateTimerTimer();
  FUpdateTimer->start();
}

QLabel *TLastFmHintForm::ValueLabel(const char *AName) const
{
  return findChild<QLabel *>(QString::fromLatin1(AName));
}

void TLastFmHintForm::UpdateTimerTimer()
{
  // Leaving early also keeps the switched-off notice in the first row from being overwritten.
  if (!Glo()->Session()->UseLastFM())
    return;
  ValueLabel("TimeToSubmissionLabel")->setText(FController.TimeToSubmission());
  ValueLabel("PendingItemsLabel")->setText(FController.PendingSubmissions());
  ValueLabel("TracksSubmittedLabel")->setText(FController.SubmittedTracks());
  ValueLabel("LastSubmissionLabel")->setText(FController.LastSubmission());
  ValueLabel("LastHandshakeLabel")->setText(FController.LastHandshake());
  ValueLabel("LastStatusLabel")->setText(FController.LastStatus());
}

QPoint TLastFmHintForm::PlaceNear(const QWidget &AAnchor, const QSize &ASize)
{
  // Centred on the time display, lifted above it, and kept on its screen.
  const QPoint at = AAnchor.mapToGlobal(QPoint(0, 0));
  // An anchor of 200 by 40 at (100, 500) and a window of 300 by 140 give left 100 - 50 = 50 and
  // top 500 - 50 - 16 = 434.
  int left = at.x() - (ASize.width() - AAnchor.width()) / 2;
  int top = at.y() - (ASize.height() - AAnchor.height()) / 2 - 36 + 20;
  if (const QScreen *screen = AAnchor.screen()) {
    const QRect area = screen->availableGeometry();
    // QRect's right is the last pixel inside, hence the + 1. The left and top limits come last, so
    // a window larger than the screen keeps its top left corner visible.
    left = std::min(left, area.right() + 1 - ASize.width());
    top = std::min(top, area.bottom() + 1 - ASize.height());
    left = std::max(left, area.left());
    top = std::max(top, area.top());
  }
  return {left, top};
}

void RegisterLastFmStatusWindow()
{
  RegisterModelessToolWindow(QStringLiteral("LastFmStatus"), [](const TToolWindowRequest &ARequest) {
    auto *controller = dynamic_cast<TLastFMOnlineController *>(&LastFMController());
    if (!controller)
      return false;
    auto *form = new TLastFmHintForm(*controller, ARequest.Owner);
    if (ARequest.Owner)
      form->move(TLastFmHintForm::PlaceNear(*ARequest.Owner, form->sizeHint()));
    // The callback is copied into the connection because it runs long after this call has
    // returned. It reports false and an empty file list, however the window was closed.
    if (ARequest.Finished)
      QObject::connect(form, &QObject::destroyed, [finished = ARequest.Finished] { finished(false, TToolFileList()); });
    form->show();
    return true;
  });
}

} // namespace tavrin
