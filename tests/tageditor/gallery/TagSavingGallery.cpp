// The tag editor's windows as a program of their own: an owner window with the progress window (3 of 10) and the
// waiting window over it, with "--fields" the field controls in their states, or with "--dialog KIND" one edit
// dialog (comment, comments, txxx, apic, artists, destfolder) over an owner window, reporting "ok VALUES" when OK closed it. Run it on a display to look at
// them, or with "--report FILE" as the tag editor tests do: "ready" once shown, "focus NAME" as the focus moves,
// "hidden ACTIVE" when Hide closed the progress window (ACTIVE: the session's flag afterwards), "lock NAME 0|1"
// when a field's lock changed by its padlock or Alt+L.
#include "tageditor/APICEditForm.h"
#include "tageditor/COMMEditForm.h"
#include "tageditor/PictureDestDirForm.h"
#include "viewkit/grid/EditMultipleArtistsForm.h"
#include "tageditor/TXXXEditForm.h"
#include "viewkit/tagging/TagProgressForm.h"
#include "core/helpers/MultipleArtists.h"
#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJEdit.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTrack.h"
#include "tageditor/controls/QWJMemo.h"
#include "ui/controls/QWJGraphicCheckbox.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/translation/LanguageManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

// Sets up a private run of the application's global state, then shows one of three sets of windows
// and runs the event loop until it ends. The arguments pick the set: one edit dialog, the field
// controls, or the progress and waiting windows. What the user does comes back as single lines
// through the local `say`, which the handlers of all three branches share. The windows live inside
// their branch, so they are gone before the global state is freed at the end. Exit codes 2, 3 and
// 4 mean no temporary folder, no report file and no dialog for the given kind.
int main(int argc, char **argv)
{
  // Declared first and so destroyed last: the folder is removed with its contents only after every
  // window and the application object are gone.
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-tagsaving-XXXXXX"));
  if (!root.isValid())
    return 2;
  // Has to come before the settings, data files and global object are set up below, so that they
  // already find the private folders in effect.
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  QString reportName;
  // Taken from QApplication rather than argv because Qt has by then removed the options it handles
  // itself, such as -platform.
  const QStringList args = QApplication::arguments();
  // A "--report" with nothing after it is ignored: the name stays empty and the program runs
  // without a report.
  if (const qsizetype i = args.indexOf(QStringLiteral("--report")); i >= 0 && i + 1 < args.size())
    reportName = args.at(i + 1);
  QFile report(reportName);
  // Does nothing when no report was asked for, so handlers can call it freely. Each line is
  // flushed at once because another process may be reading the file while this one still runs.
  // Handlers hold it by reference, which works because it outlives every window.
  const auto say = [&](const QString &ALine) {
    if (!report.isOpen())
      return;
    report.write(ALine.toUtf8() + '\n');
    report.flush();
  };
  // Truncating drops the lines of an earlier run, so a reader can't mistake an old "ready" for a
  // new one.
  if (!reportName.isEmpty() && !report.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 3;
  tavrin::TRegTavrin::EnsureDataFiles();
  // Glo() is used on the next statement, so the global object must exist by here; FreeGlo at the
  // end is its counterpart.
  tavrin::CreateGlo();
  // The texts beside the program, as start-up loads them.
  tavrin::Glo()->TM()->LoadTranslation(
      tavrin::TLanguageManager::NativeLanguageFile(QApplication::applicationFilePath()), QString());
  int result = 0;
  // "--dialog" with a kind wins over "--fields"; without a kind after it, the choice falls through
  // to the other two branches.
  if (const qsizetype d = args.indexOf(QStringLiteral("--dialog")); d >= 0 && d + 1 < args.size()) {
    const QString kind = args.at(d + 1);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tag editor"));
    auto *layout = new QVBoxLayout(&owner);
    layout->addWidget(new QLabel(QStringLiteral("The tag editor stands here."), &owner));
    owner.resize(1000, 700);
    owner.move(0, 0);
    owner.show();
    // Stays null when the kind matches none of the names below, which ends the program with 4.
    QDialog *dialog = nullptr;
    if (kind == QLatin1String("txxx")) {
      // The factory returns the open dialog at once; this callback runs later, from the event
      // loop. Both texts go into a single arg call, so a "%1" typed by the user is not taken for a
      // placeholder.
      dialog = tavrin::TTXXXEditForm::EditTXXX(&owner, QString(), QString(), [&](const QString &A, const QString &B) {
        say(QStringLiteral("ok %1=%2").arg(A, B));
      });
    } else if (kind == QLatin1String("comment")) {
      dialog = tavrin::TCOMMEditForm::ModifyComment(
          &owner, QString(), QString(), {QStringLiteral("<<<empty>>>"), QStringLiteral("Liner notes")},
          [&](const QString &A, const QString &B) { say(QStringLiteral("ok %1=%2").arg(A, B)); });
    } else if (kind == QLatin1String("comments")) {
      // The entries are separated by CR LF and the first one is empty. The answer is copied and
      // its separators turned into "/" to keep it on one report line: "A\r\nB" is reported as "ok
      // A/B".
      dialog = tavrin::TEditMultipleCommentsForm::EditMultipleComments(
          &owner, QStringLiteral("\r\nRecorded live|Side A\r\nLiner notes\r\nReissue of the 1959 album"),
          [&](const QString &A) { say(QStringLiteral("ok ") + QString(A).replace(QStringLiteral("\r\n"), QStringLiteral("/"))); });
    } else if (kind == QLatin1String("apic")) {
      // The picture is made on the spot inside the temporary folder, so the dialog has a real file
      // to load and nothing is left behind.
      const QString picture = root.path() + QStringLiteral("/Front cover.png");
      QImage image(640, 480, QImage::Format_RGB32);
      image.fill(QColor(0x30, 0x60, 0xA0));
      image.save(picture);
      dialog = tavrin::TAPICEditForm::ModifyPicture(
          &owner, false, QStringLiteral("Cover\nBooklet"), 3, picture, QString(), false,
          [&](quint8 AType, const QString &AFile, const QString &ADescription) {
            // Only the file name is reported, since the folder differs on each run. Type 3 with an
            // empty description reads "ok 3 Front cover.png=".
            say(QStringLiteral("ok %1 %2=%3").arg(AType).arg(QFileInfo(AFile).fileName(), ADescription));
          });
    } else if (kind == QLatin1String("artists")) {
      tavrin::TMultipleArtists artists;
      artists.AddItem(QString(), QStringLiteral("Miles Davis"), QString());
      artists.AddItem(QStringLiteral("feat."), QStringLiteral("John Coltrane"), QString());
      dialog = tavrin::TEditMultipleArtistsForm::EditMultipleArtists(&owner, artists, [&](tavrin::TMultipleArtists &AResult) {
        say(QStringLiteral("ok ") + AResult.ContentStringForSave());
      });
    } else if (kind == QLatin1String("destfolder")) {
      dialog = tavrin::TPictureDestDirForm::SelectDestination(&owner, [&](const QString &AFolder) {
        say(QStringLiteral("ok ") + AFolder);
      });
    }
    if (!dialog)
      return 4;
    dialog->move(60, 40);
    // Connected once the dialog exists, so focus moves made while it was being built are not
    // reported. The widget is null when focus leaves the application, and that is skipped.
    QObject::connect(&app, &QApplication::focusChanged, &owner, [&](QWidget *, QWidget *AWidget) {
      if (AWidget)
        say(QStringLiteral("focus ") + AWidget->objectName());
    });
    // Writes the result code, 1 for accepted and 0 for rejected. Nothing here quits: the owner
    // window stays open and keeps the event loop running.
    QObject::connect(dialog, &QDialog::finished, &owner, [&](int AResult) { say(QStringLiteral("closed %1").arg(AResult)); });
    QTimer::singleShot(100, &owner, [&] { say(QStringLiteral("ready")); });
    result = QApplication::exec();
  } else if (args.contains(QStringLiteral("--fields"))) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Field controls"));
    auto *grid = new QVBoxLayout(&window);
    // Common set-up for most fields. The object name matters beyond looks: the focus and lock
    // lines below identify a field by it. Genre, Track and Lyrics are set up by hand instead.
    const auto watch = [&](tavrin::TQWJFieldPanel *AField, const QString &AName, const QString &ACaption) {
      AField->setObjectName(AName);
      AField->SetAutoSize(true);
      AField->SetChkCaption(ACaption);
      AField->SetChkWidth(150);
      AField->SetEditLeft(170);
      AField->setMinimumWidth(420);
      grid->addWidget(AField);
    };
    const QStringList states = {QStringLiteral("normal"), QStringLiteral("changed"), QStringLiteral("locked"),
                                QStringLiteral("disabled")};
    // Two rows per state, eight in all, named like "Title_locked" so that each name is unique.
    // Defaults are set first and the state applied afterwards, so the "changed" rows hold a text
    // that differs from their default.
    for (const QString &state : states) {
      auto *title = new tavrin::TQWJCombo(&window);
      watch(title, QStringLiteral("Title_") + state, QStringLiteral("Title (%1)").arg(state));
      title->SetDefault(QStringLiteral("Blue in Green"), QStringLiteral("Blue in Green"), false);
      auto *url = new tavrin::TQWJButtonEdit(&window);
      watch(url, QStringLiteral("URL_") + state, QStringLiteral("Web (%1)").arg(state));
      url->SetDefault(QStringLiteral("https://example.org/"), QStringLiteral("https://example.org/"));
      if (state == QLatin1String("changed")) {
        title->SetEditText(QStringLiteral("Blue in Green (take 2)"));
        url->SetEditText(QStringLiteral("https://example.org/new"));
      } else if (state == QLatin1String("locked")) {
        title->SetLocked(true);
        url->SetLocked(true);
      } else if (state == QLatin1String("disabled")) {
        title->SetcEnabled(false);
        title->UpdateColor();
        url->SetcEnabled(false);
      }
    }
    auto *genre = new tavrin::TQWJSimpleGenre(&window);
    genre->setObjectName(QStringLiteral("Genre"));
    genre->SetComboItems({QStringLiteral("Jazz"), QStringLiteral("Blues"), QStringLiteral("Rock")});
    genre->SetChkCaption(QStringLiteral("Genre"));
    genre->SetcEnabled(true);
    genre->SetDefault(QStringLiteral("Jazz"), QStringLiteral("Jazz"));
    genre->setMinimumWidth(420);
    genre->setFixedHeight(23);
    grid->addWidget(genre);
    auto *bpm = new tavrin::TQWJSpeedButtonSpin(&window);
    watch(bpm, QStringLiteral("BPM"), QStringLiteral("BPM (changed)"));
    bpm->SetcEnabled(true);
    // Two different values, where the normal Title row gets the same one twice; that difference is
    // what makes this row a changed one.
    bpm->SetDefault(128, 120, true);
    auto *date = new tavrin::TQWJSpeedButtonMaskEdit(&window);
    watch(date, QStringLiteral("MonthDay"), QStringLiteral("Month-day (locked)"));
    // In Qt's mask notation each 9 takes a digit and the part after the semicolon is the blank
    // character. The default below is given without the separator, "0512" for 05-12.
    date->SetEditMask(QStringLiteral("99-99;_"));
    date->SetDefault(QStringLiteral("0512"));
    date->SetLocked(true);
    auto *track = new tavrin::TQWJTrack(&window);
    track->setObjectName(QStringLiteral("Track"));
    track->SetChkCaption(QStringLiteral("Track"));
    track->SetcEnabled(true);
    track->SetDefaultCurrentAndTotal(3, 12);
    track->SetCurrentAndTotal(3, 12);
    track->SetLocked2(true);
    track->setMinimumWidth(420);
    grid->addWidget(track);
    auto *rating = new tavrin::TQWJImageCombo(&window);
    watch(rating, QStringLiteral("Rating"), QStringLiteral("Rating (normal)"));
    for (const char *level : {"Unrated", "1 star", "2 stars", "3 stars", "4 stars", "5 stars"})
      rating->AddItem(QString::fromLatin1(level), -1);
    // The list begins with "Unrated", so entry 4 counted from zero is "4 stars".
    rating->SetDefault(4, 4);
    auto *memo = new tavrin::TQWJMemo(&window);
    memo->setObjectName(QStringLiteral("Lyrics"));
    memo->SetCheckBoxCaption(QStringLiteral("Lyrics"));
    memo->SetcEnabled(true);
    memo->SetDefault(QStringLiteral("So what\nand then some"), QStringLiteral("So what"));
    memo->setMinimumSize(420, 120);
    grid->addWidget(memo);
    window.resize(640, 760);
    window.move(0, 0);
    window.show();
    // Adds the parent's name, because the focus often sits in an inner editor while the field's
    // name is on the panel around it.
    QObject::connect(&app, &QApplication::focusChanged, &window, [&](QWidget *, QWidget *AWidget) {
      if (AWidget)
        say(QStringLiteral("focus ") + AWidget->objectName() + QLatin1Char(' ') +
            (AWidget->parentWidget() ? AWidget->parentWidget()->objectName() : QString()));
    });
    // Lock changes, by the padlock or by Alt+L, as they happen.
    QHash<QString, bool> locks;
    // Locks are polled, not signalled, so a lock switched on and off again between two ticks goes
    // unreported. Declared after the window and the table, the timer is destroyed before both.
    QTimer lookAtLocks;
    QObject::connect(&lookAtLocks, &QTimer::timeout, &window, [&] {
      for (tavrin::TQWJFieldPanel *field : window.findChildren<tavrin::TQWJFieldPanel *>()) {
        const bool locked = field->Locked();
        // The first sight of a field only records its lock, so the rows that start locked produce
        // no line. Later, Title_normal going from false to true gives "lock Title_normal 1". The
        // table is keyed by object name, so the names must stay unique.
        if (locks.contains(field->objectName()) && locks.value(field->objectName()) != locked)
          say(QStringLiteral("lock %1 %2").arg(field->objectName()).arg(locked ? 1 : 0));
        locks[field->objectName()] = locked;
      }
    });
    lookAtLocks.start(50);
    QTimer::singleShot(100, &window, [&] { say(QStringLiteral("ready")); });
    result = QApplication::exec();
  } else {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tag saving windows"));
    auto *layout = new QVBoxLayout(&owner);
    layout->addWidget(new QLabel(QStringLiteral("The main window stands here."), &owner));
    owner.resize(1000, 700);
    owner.move(0, 0);
    owner.show();
    // Set before the progress window exists, so that the value reported at its end shows whether
    // closing it changed the flag.
    tavrin::TTavrinSession::GetInstance()->SetApplyTagsDialogActive(true);
    QPointer<tavrin::TTagProgressForm> progress = new tavrin::TTagProgressForm(&owner);
    progress->SetParams(3, 10);
    // Tied to the destruction of the form, not to its hiding: the flag is read after the form's
    // own destructor has run.
    QObject::connect(progress.data(), &QObject::destroyed, &owner, [&] {
      say(QStringLiteral("hidden %1").arg(tavrin::TTavrinSession::GetInstance()->ApplyTagsDialogActive() ? 1 : 0));
    });
    auto *wait = new tavrin::TUpdateWaitForm(&owner);
    wait->move(20, 420);
    wait->show();
    progress->move(500, 60);
    // Shown before it is activated, since activating has no effect on a window that isn't visible;
    // the button then has the focus and takes the keyboard.
    progress->show();
    progress->activateWindow();
    progress->CloseButton()->setFocus();
    QObject::connect(&app, &QApplication::focusChanged, &owner, [&](QWidget *, QWidget *AWidget) {
      if (AWidget)
        say(QStringLiteral("focus ") + AWidget->objectName());
    });
    // Fires on the first pass of the event loop, without the 100 ms the other two branches wait.
    QTimer::singleShot(0, &owner, [&] { say(QStringLiteral("ready")); });
    result = QApplication::exec();
  }
  tavrin::FreeJournal();
  tavrin::FreeGlo();
  return result;
}
