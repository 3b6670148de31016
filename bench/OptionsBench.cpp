// The options dialog: opening it until the first page is painted, beside a bare QDialog holding the general
// page's widgets (the least such a page costs), in the same run; and each other page's first showing (its
// widgets made from the control table, filled, painted), which is to stay within 50 ms.
// Run offscreen: QT_QPA_PLATFORM=offscreen (set here when unset). The settings live in folders of this run.
#include "BenchSettings.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/options/SettingsForm.h"
#include "ui/forms/UIBaseForm.h"
#include "ui/look/SharedPaletteStyle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

using namespace tavrin;

namespace {

const QSize kDialogSize(900, 640);

void Paint(QWidget &AWidget)
{
  static QImage canvas(kDialogSize, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  AWidget.render(&p);
}

// Counts the paint events of one window's widgets.
class TPaintWatch : public QObject
{
public:
  QWidget *Window = nullptr;
  int Paints = 0;
  bool eventFilter(QObject *AObject, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Paint && Window && AObject->isWidgetType() &&
        static_cast<QWidget *>(AObject)->window() == Window)
      ++Paints;
    return false;
  }
};
TPaintWatch *Watch = nullptr;

// Runs the event loop as the program would after opening a window, until the window has painted (the posted
// layout requests and scroll bar updates first, then the paint of what is shown).
void WaitPainted(QWidget &AWindow)
{
  Watch->Window = &AWindow;
  const int before = Watch->Paints;
  while (Watch->Paints == before)
    QCoreApplication::processEvents();
  Watch->Window = nullptr;
}

// The general page's widgets in a plain dialog: its title, two check boxes, two groups of three radio buttons,
// a check box and a labelled list, the language label, two buttons and the note beside them; OK and Cancel.
std::unique_ptr<QDialog> BareGeneralPage()
{
  auto d = std::make_unique<QDialog>();
  d->resize(kDialogSize);
  auto *v = new QVBoxLayout(d.get());
  v->addWidget(new QLabel(QStringLiteral("<b>General</b>"), d.get()));
  auto *general = new QGroupBox(QStringLiteral("General"), d.get());
  auto *gv = new QVBoxLayout(general);
  gv->addWidget(new QCheckBox(QStringLiteral("Show Add Music Wizard on start-up"), general));
  gv->addWidget(new QCheckBox(QStringLiteral("Use hotkeys"), general));
  v->addWidget(general);
  for (const char *caption : {"When Minimized, Show Tavrin In", "When Visible, Show Tavrin In"}) {
    auto *g = new QGroupBox(QString::fromLatin1(caption), d.get());
    auto *l = new QVBoxLayout(g);
    for (const char *b : {"Taskbar only", "System tray only", "Taskbar and system tray"})
      l->addWidget(new QRadioButton(QString::fromLatin1(b), g));
    v->addWidget(g);
  }
  auto *updates = new QGroupBox(QStringLiteral("Automatic Update Checks"), d.get());
  auto *ul = new QVBoxLayout(updates);
  ul->addWidget(new QCheckBox(QStringLiteral("Check for program updates automatically"), updates));
  auto *interval = new QComboBox(updates);
  interval->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
  auto *intervalRow = new QHBoxLayout;
  intervalRow->addWidget(new QLabel(QStringLiteral("Check interval:"), updates));
  intervalRow->addWidget(interval, 1);
  ul->addLayout(intervalRow);
  v->addWidget(updates);
  auto *language = new QLabel(QStringLiteral("Active Language: English"), d.get());
  language->setWordWrap(true);
  v->addWidget(language);
  for (const char *caption : {"Change...", "Check Now"}) {
    auto *row = new QHBoxLayout;
    row->addWidget(new QPushButton(QString::fromLatin1(caption), d.get()));
    row->addStretch(1);
    v->addLayout(row);
  }
  auto *note = new QLabel(
      QStringLiteral("The update check is not available in this version yet; the page keeps its stored settings."),
      d.get());
  note->setWordWrap(true);
  v->addWidget(note);
  v->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(new QPushButton(QStringLiteral("OK"), d.get()));
  buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), d.get()));
  v->addLayout(buttons);
  return d;
}

void BM_Open_BareDialogWithGeneralPageWidgets(benchmark::State &state)
{
  for (auto _ : state) {
    auto d = BareGeneralPage();
    Paint(*d);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}

// As the program opens them: shown, the event loop run until they have painted.
void BM_Shown_BareDialogWithGeneralPageWidgets(benchmark::State &state)
{
  for (auto _ : state) {
    auto d = BareGeneralPage();
    d->open();
    WaitPainted(*d);
    state.PauseTiming();
    d.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_Shown_ShowSettingsFirstPagePainted(benchmark::State &state)
{
  for (auto _ : state) {
    QPointer<TSettingsForm> f = TSettingsForm::ShowSettings(0);
    WaitPainted(*f);
    state.PauseTiming();
    delete f.data();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_Open_ShowSettingsFirstPagePainted(benchmark::State &state)
{
  for (auto _ : state) {
    auto f = std::make_unique<TSettingsForm>(); // reads every setting, builds the page list and page 0
    f->resize(kDialogSize);
    Paint(*f);
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}

void BM_PageFirstShown(benchmark::State &state)
{
  const int page = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<TSettingsForm>();
    f->resize(kDialogSize);
    Paint(*f);
    state.ResumeTiming();
    f->GotoPage(page);
    Paint(*f);
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}

// Parts of opening, to see where its time goes: every setting of the table read, the sound devices listed.
void BM_Part_ReadEverySetting(benchmark::State &state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(TSettingsControlTable::Load(*Glo()->Reg()));
}

void BM_Part_ListSoundDevices(benchmark::State &state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(PlaybackDevices());
}

// The program's tool-window base alone (header, look, translation, saved size), empty, painted.
void BM_Part_EmptyToolWindow(benchmark::State &state)
{
  for (auto _ : state) {
    auto f = std::make_unique<TUIBaseForm>(nullptr, QStringLiteral("SettingsForm"));
    f->AfterConstruction();
    f->resize(kDialogSize);
    Paint(*f);
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Part_EmptyToolWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Part_ReadEverySetting)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Part_ListSoundDevices)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Open_BareDialogWithGeneralPageWidgets)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Open_ShowSettingsFirstPagePainted)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Shown_BareDialogWithGeneralPageWidgets)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Shown_ShowSettingsFirstPagePainted)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PageFirstShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ArgName("page")
    ->Args({21})->Args({8})->Args({20})->Args({27})->Args({35})->Args({30})->Args({28})->Args({22})->Args({34})
    ->Args({9})->Args({10})->Args({11})->Args({23})->Args({24})->Args({19})->Args({12})->Args({7})->Args({13})
    ->Args({14})->Args({15})->Args({33})->Args({16})->Args({1})->Args({29})->Args({5})->Args({6})->Args({31})
    ->Args({25})->Args({4})->Args({26})->Args({32})->Args({17})->Args({2})->Args({3})->Args({36})->Args({37});

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallSharedPaletteStyle(); // as the program's start does
  TPaintWatch watch;
  Watch = &watch;
  app.installEventFilter(&watch);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tavrin-bench-XXXXXX"));
  if (!StartBenchGlobal(settings))
    return 2;
  // The texts as the program loads them at start-up, the native file being the active language.
  const QString language = QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml");
  Glo()->Reg()->SetPREFS_LanguageFile(language);
  Glo()->TM()->LoadTranslation(language, QString());
  Glo()->SetLanguageFile(language);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeGlo();
  TTavrinSession::FreeInstance();
  return 0;
}
