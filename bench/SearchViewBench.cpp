// The search view's Search button to the painted database track list, over the library of 100,000 tracks of
// TrackListBenchList.h (every track cached, 1600 x 1000, offscreen). Beside it in the same run: the same search driven
// directly, the search's SQL made, the same list loaded with it and painted; and the least any search giving those
// rows costs, the same list loaded with the same ids read from a table of them. Each timed search is the first of its
// text ("kvasa", a word, and "ov", two letters): no list of ids answers it from an earlier run. One search a
// repetition: the median and the worst of the repetitions are what a user meets. As in the program, the folded values
// a word of one or two letters is matched against are read into memory by the first such search of the process (the
// search view's first "ov", inside its timing: a user's first short search of a session) and read from there while
// the library is unchanged; that repetition's time is the worst of its benchmark.
//
//   search view   a word typed, the Search button clicked, the list's load of the matching ids and its first frame
//   direct        the same word's SQL, the same load and frame
//   floor         the same ids by a condition that reads no text (a table of them), the same load and frame
//
// The query editor dialog ("Query Editor") opened on a stored query of 40 conditions until its first frame is
// painted, offscreen. Beside it in the same run: a bare QDialog holding 40 rows of the same Qt widgets, each row a
// copy of an editor row's children (class, geometry, shown or hidden, the lists' items), in the same scroll area.
//
//   editor open   the dialog made, the query file read into its rows, shown and painted
//   bare open     the bare dialog's rows made, shown and painted
//
// held_MB: the heap the open editor holds; make_ms, load_ms and paint_ms: the editor's time by step.
#include "TrackListBenchList.h"

#include "database/DatabaseConnection.h"
#include "database/cache/SQLDetailIDCache.h"
#include "services/query/SQLSearchManager.h"

#include "services/query/QueryFieldDataTypes.h"
#include "viewkit/query/QueryBuilderDialogForm.h"
#include "viewkit/query/QueryBuilderFrame.h"
#include "viewkit/query/QueryEditorRows.h"
#include "viewkit/query/QueryPanel.h"
#include "query/ui/SimpleSearchBrowserViewFrame.h"
#include "core/translation/TavrinTranslationEngine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>

#include <memory>

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kConditions = 40;

// The texts searched: a word about 0.5 % of the titles hold (some 500 tracks), and two letters as a user has typed
// them when the search first runs: "ov", which half the tracks hold, and "kv", the start of that word, which few
// do. Each searched in every field.
const QString kSearchTexts[] = {QStringLiteral("kvasa"), QStringLiteral("ov"), QStringLiteral("kv")};

int RowsShown(const TList &AList)
{
  return AList.View->NodeModel().rowCount(QModelIndex());
}

// Each search starts from the list showing the whole library, as a user has it (loaded and painted), and is the
// first of its text: the id cache, which answers a statement it has seen, is emptied before the library is loaded,
// so that it holds the library's list alone (as when a user has just looked at it) and the search's SQL runs in the
// timing.
void TimeSearches(benchmark::State &state, TList &AList, const std::function<void(const QString &)> &ASearch)
{
  const QString text = kSearchTexts[state.range(0)];
  int rows = 0;
  double grew = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TSQLDetailIDCacheClass::GetInstance().ClearCache();
    AList.Load();
    AList.Paint();
    const double before = HeapInUse();
    state.ResumeTiming();
    ASearch(text);
    state.PauseTiming();
    rows = RowsShown(AList);
    grew = std::max(grew, HeapInUse() - before);
    state.ResumeTiming();
  }
  state.SetLabel(text.toStdString());
  state.counters["rows"] = rows;
  // What a search leaves held: the list's rows and, after the first search of one or two letters in the process
  // (the search view's, which runs first), the folded values kept in memory.
  state.counters["heap_grew_MB"] = grew / 1e6;
}

// The ids each text finds, in a table of the library (made once, by the search's own condition, untimed): the floor
// loads them through a condition that tests no text.
QString FoundTable(const QString &AText)
{
  static QSet<QString> made;
  const QString table = QStringLiteral("tblBenchFound_") + QString::number(qHash(AText));
  if (!made.contains(table)) {
    TAdoConnection &c = *Library().Main;
    const TSQLCondition where = TSQLSearchManager::GetSQLQuery(TDatabaseConnection::ConnectionType(), sstAll, AText,
                                                               sslaUndefined, false);
    c.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    c.Execute(QStringLiteral("CREATE TABLE %1 (Detail_ID INTEGER PRIMARY KEY)").arg(table));
    c.Execute(QStringLiteral("INSERT INTO %1 SELECT Detail_ID FROM tblDetail WHERE %2").arg(table, where.SQL),
              where.Values);
    made.insert(table);
  }
  return table;
}

// The program's own texts, as a user sees them: the field names, operator lists and captions all come from them.
void UseProgramTexts()
{
  static TTavrinTranslationEngine *texts = [] {
    auto *engine = new TTavrinTranslationEngine;
    engine->LoadTranslation(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/Languages/native.xml"), QString());
    TTavrinTranslationEngine::SetInstance(engine);
    return engine;
  }();
  Q_UNUSED(texts);
}

void BM_SearchButton_SearchView(benchmark::State &state)
{
  UseProgramTexts();
  TList list(true);
  auto view = TTavrinAbstractBrowserSubViewFrame::CreateView<TSimpleSearchBrowserViewFrame>(true);
  view->resize(240, 700);
  view->show();
  TimeSearches(state, list, [&](const QString &AText) {
    view->SearchWordEdit()->setText(AText);  // all fields, any length, not exact: the view's defaults
    view->SearchButton()->click();
    WaitFor([&] { return !list.View->IsLoading(); });
    list.Paint();
  });
}

void BM_SearchButton_Direct(benchmark::State &state)
{
  UseProgramTexts();
  TList list(true);
  TimeSearches(state, list, [&](const QString &AText) {
    const TSQLCondition where = TSQLSearchManager::GetSQLQuery(TDatabaseConnection::ConnectionType(), sstAll,
                                                               AText, sslaUndefined, false);
    list.View->UpdateListViewContents(where);
    WaitFor([&] { return !list.View->IsLoading(); });
    list.Paint();
  });
}

void BM_SearchButton_Floor(benchmark::State &state)
{
  UseProgramTexts();
  TList list(true);
  const QString table = FoundTable(kSearchTexts[state.range(0)]);
  TimeSearches(state, list, [&](const QString &) {
    list.View->UpdateListViewContents(
        TSQLCondition(QStringLiteral("(tblDetail.Detail_ID IN (SELECT Detail_ID FROM %1))").arg(table)));
    WaitFor([&] { return !list.View->IsLoading(); });
    list.Paint();
  });
}

double EditorHeapInUse()
{
  return HeapInUse();
}

// The frame both dialogs paint into, made once (a window's backing store is kept from frame to frame).
QImage &EditorCanvas()
{
  static QImage canvas = [] {
    QImage image(QSize(1024, 768), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
  }();
  return canvas;
}

void PaintWidget(QWidget &AWidget)
{
  AWidget.show();
  QCoreApplication::processEvents();
  QPainter p(&EditorCanvas());
  AWidget.render(&p);
}

// A query of 40 text conditions over the fields users search most, the operators taken in turn, as a user's stored
// search file.
struct TStoredQuery
{
  QTemporaryDir Folder;
  QString File = Folder.filePath(QStringLiteral("forty.xml"));
  TStoredQuery()
  {
    static const char *const fields[] = {"tblDetail.artist", "tblDetail.title", "tblDetail.album", "tblDetail.genre"};
    TQueryBuilderFrame frame;
    for (int i = 0; i < kConditions; ++i) {
      if (i > 0)
        frame.Rows().AddRow(-1);
      TTextQueryField field;
      field.FieldName = QLatin1String(fields[i % 4]);
      field.Argument = quint8(qtaContains + i % 6);
      field.Content = QStringLiteral("word %1").arg(i);
      field.BooleanOperator = i % 3 == 0 ? QStringLiteral("OR") : QStringLiteral("AND");
      frame.Rows().Row(frame.Rows().Count() - 1)->SetPropertiesFromFieldType(field);
    }
    frame.SaveQuery(File);
  }
};

TStoredQuery &StoredQuery()
{
  static TStoredQuery *q = new TStoredQuery;
  return *q;
}

// One child of an editor row, to be made again by the bare dialog.
struct TChildPattern
{
  QByteArray Kind;
  QRect Geometry;
  bool Hidden = false;
  QStringList Items;  // a list's entries
  QString Text;
};

std::vector<TChildPattern> &RowPattern()
{
  static std::vector<TChildPattern> pattern = [] {
    std::vector<TChildPattern> result;
    TQueryBuilderDialogForm dialog;
    dialog.LoadQuery(StoredQuery().File);
    const TQueryPanel *row = dialog.QueryBuilderFrame()->Rows().Row(0);
    for (QWidget *w : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      TChildPattern c;
      c.Geometry = w->geometry();
      c.Hidden = w->isHidden();
      if (auto *list = qobject_cast<QComboBox *>(w)) {
        c.Kind = "QComboBox";
        for (int i = 0; i < list->count(); ++i)
          c.Items << list->itemText(i);
      } else if (qobject_cast<QDateEdit *>(w)) {
        c.Kind = "QDateEdit";
      } else if (qobject_cast<QSpinBox *>(w)) {
        c.Kind = "QSpinBox";
      } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        c.Kind = "QLineEdit";
        c.Text = edit->text();
      } else if (auto *label = qobject_cast<QLabel *>(w)) {
        c.Kind = "QLabel";
        c.Text = label->text();
      } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        c.Kind = "QPushButton";
        c.Text = button->text();
      } else {
        c.Kind = "QComboBox";  // the drop-down tree: a list that opens a tree
      }
      result.push_back(c);
    }
    return result;
  }();
  return pattern;
}

QWidget *MakeBareRow(QWidget *AParent, const std::vector<TChildPattern> &APattern)
{
  auto *row = new QWidget(AParent);
  row->setFixedSize(673, 24);
  for (const TChildPattern &c : APattern) {
    QWidget *w = nullptr;
    if (c.Kind == "QComboBox") {
      auto *list = new QComboBox(row);
      list->addItems(c.Items);
      w = list;
    } else if (c.Kind == "QDateEdit") {
      w = new QDateEdit(QDate::currentDate(), row);
    } else if (c.Kind == "QSpinBox") {
      w = new QSpinBox(row);
    } else if (c.Kind == "QLineEdit") {
      w = new QLineEdit(c.Text, row);
    } else if (c.Kind == "QLabel") {
      w = new QLabel(c.Text, row);
    } else {
      w = new QPushButton(c.Text, row);
    }
    w->setGeometry(c.Geometry);
    w->setHidden(c.Hidden);
  }
  return row;
}

void BM_QueryEditorOpen40(benchmark::State &state)
{
  UseProgramTexts();
  const QString file = StoredQuery().File;
  RowPattern();
  double held = 0, make = 0, load = 0, paint = 0;
  int rows = 0, windows = 0;
  for (auto _ : state) {
    const double before = EditorHeapInUse();
    QElapsedTimer timer;
    timer.start();
    auto dialog = std::make_unique<TQueryBuilderDialogForm>();
    make += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    dialog->LoadQuery(file);
    load += double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    PaintWidget(*dialog);
    paint += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    held = EditorHeapInUse() - before;
    rows = dialog->QueryBuilderFrame()->Rows().Count();
    windows = int(QApplication::topLevelWidgets().size());
    dialog.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["top_level_widgets"] = windows;
  state.counters["make_ms"] = make / double(state.iterations());
  state.counters["load_ms"] = load / double(state.iterations());
  state.counters["paint_ms"] = paint / double(state.iterations());
  state.counters["held_MB"] = held / 1e6;
}

// The reference: a plain dialog with a scroll area of 40 rows of the editor row's own Qt widgets, and OK and Cancel.
std::unique_ptr<QDialog> OpenBareDialog(const std::vector<TChildPattern> &APattern)
{
  auto dialog = std::make_unique<QDialog>();
  dialog->resize(700, 420);
  auto *layout = new QVBoxLayout(dialog.get());
  auto *area = new QScrollArea(dialog.get());
  auto *inner = new QWidget;
  inner->setFixedSize(673, 24 * kConditions);
  for (int i = 0; i < kConditions; ++i)
    MakeBareRow(inner, APattern)->move(0, 24 * i);
  area->setWidget(inner);
  layout->addWidget(area);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(new QPushButton(QStringLiteral("OK"), dialog.get()));
  buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), dialog.get()));
  layout->addLayout(buttons);
  return dialog;
}

// The editor and the reference opened in turn, each until painted, so that both meet the same load on the machine;
// the ratio is of their sums.
void BM_QueryEditorBesideBareDialog40(benchmark::State &state)
{
  UseProgramTexts();
  const QString file = StoredQuery().File;
  const std::vector<TChildPattern> &pattern = RowPattern();
  double editor = 0, bare = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    {
      auto dialog = std::make_unique<TQueryBuilderDialogForm>();
      dialog->LoadQuery(file);
      PaintWidget(*dialog);
      editor += double(timer.nsecsElapsed()) / 1e6;
      state.PauseTiming();
    }
    state.ResumeTiming();
    timer.restart();
    {
      auto dialog = OpenBareDialog(pattern);
      PaintWidget(*dialog);
      bare += double(timer.nsecsElapsed()) / 1e6;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["editor_ms"] = editor / double(state.iterations());
  state.counters["bare_ms"] = bare / double(state.iterations());
  state.counters["ratio"] = bare > 0 ? editor / bare : 0;
}

void BM_BareDialogOpen40(benchmark::State &state)
{
  UseProgramTexts();
  const std::vector<TChildPattern> &pattern = RowPattern();
  const auto open = [&] { return OpenBareDialog(pattern); };
  {
    auto warm = open();
    PaintWidget(*warm);
  }
  double held = 0;
  for (auto _ : state) {
    const double before = EditorHeapInUse();
    auto dialog = open();
    PaintWidget(*dialog);
    state.PauseTiming();
    held = EditorHeapInUse() - before;
    dialog.reset();
    state.ResumeTiming();
  }
  state.counters["widgets_per_row"] = double(pattern.size());
  state.counters["held_MB"] = held / 1e6;
}

double Worst(const std::vector<double> &AValues)
{
  return AValues.empty() ? 0 : *std::max_element(AValues.begin(), AValues.end());
}

BENCHMARK(BM_SearchButton_SearchView)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(9)->ComputeStatistics("worst", Worst);
BENCHMARK(BM_SearchButton_Direct)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(9)->ComputeStatistics("worst", Worst);
BENCHMARK(BM_SearchButton_Floor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(9)->ComputeStatistics("worst", Worst);
BENCHMARK(BM_QueryEditorOpen40)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_BareDialogOpen40)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_QueryEditorBesideBareDialog40)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(false);

} // namespace

