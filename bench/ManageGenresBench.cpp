// "Manage Genres" over 3,000 genres in 200 styles of 20 categories on a file database: the dialog opened (the
// categories and styles read, the uncategorized genres listed, shown) and a category focused (its 150 genres
// listed), beside a reference of two bare QTreeViews over QStandardItemModels filled by one hand-written query
// each for the same rows, shown and focused the same way, in the same run. Goal: 1.5 times the reference.
#include "database/DatabaseSchema.h"
#include "musicinfo/editors/ManageGenresForm.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

using namespace tavrin;

namespace {

// 20 categories of 10 styles of 15 genres make the 3,000 genres, and one category holds 10 * 15 =
// 150. BM_ManageGenres checks its list against that product.
constexpr int kCategories = 20;
constexpr int kStylesPerCategory = 10;
constexpr int kGenresPerStyle = 15;
constexpr int kUncategorized = 200;  // genres without style besides the 3,000

struct TBenchLibrary
{
  QTemporaryDir Dir;
  TAdoConnectParams Params;
  // The database ID of the category in the middle of the order, 'Category 10'. Both benchmarks
  // focus this one.
  int FocusCategory = 0;

  TBenchLibrary()
  {
    Params.Engine = TAdoEngine::Sqlite;
    Params.File = Dir.filePath(QStringLiteral("bench.db"));
    TAdoConnection con(Params);
    schema::CreateSchema(con, dtAccess, schema::kCurrentMinor);
    TAdoTransaction t(con);
    // Both counters run on across the categories, which keeps names unique: styles 000 to 199 and
    // genres 0000 to 2999.
    int style = 0, genre = 0;
    for (int c = 0; c < kCategories; ++c) {
      con.Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, NULL)"),
                  {QStringLiteral("Category %1").arg(c, 2, 10, QLatin1Char('0'))});
      // Has to be read before the next insert, which would replace it. The styles below take it as
      // their parent.
      const int category = int(con.LastInsertId());
      if (c == kCategories / 2)
        FocusCategory = category;
      for (int s = 0; s < kStylesPerCategory; ++s, ++style) {
        con.Execute(QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
                    {QStringLiteral("Style %1").arg(style, 3, 10, QLatin1Char('0')), category});
        const int styleID = int(con.LastInsertId());
        // The second number only varies the text: for g = 1 it is 7919 % 1000 = 919, for g = 2 it
        // is 838.
        for (int g = 0; g < kGenresPerStyle; ++g, ++genre)
          con.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName, genre_style_id) VALUES (?, ?)"),
                      {QStringLiteral("Genre %1 %2").arg(genre, 4, 10, QLatin1Char('0')).arg(g * 7919 % 1000), styleID});
      }
    }
    // No style is given, so genre_style_id stays NULL. That is the condition by which the
    // reference finds the uncategorized genres.
    for (int g = 0; g < kUncategorized; ++g)
      con.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES (?)"), {QStringLiteral("Loose %1").arg(g)});
    t.Commit();
  }
};

TBenchLibrary &Library()
{
  static TBenchLibrary library;
  return library;
}

void BM_ManageGenres(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  // Opened once, outside the loop, in both benchmarks, so connecting is in neither figure.
  TAdoConnection con(lib.Params);
  TMIBDataOperations data(con);
  for (auto _ : state) {
    TManageGenresForm *form = TManageGenresForm::ManageGenres(nullptr, data, {});
    // Lets the pending show, layout and paint events run inside the timed iteration. The reference
    // does the same at the matching points.
    QApplication::processEvents();
    form->LeftTree()->setCurrentIndex(form->FindNode(TGenreNodeKind::Category, lib.FocusCategory));
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->RightModel()->rowCount());
    // Guards the figure: if focusing the category did not list its 150 genres, the run is reported
    // as an error instead of a time.
    if (form->RightModel()->rowCount() != kStylesPerCategory * kGenresPerStyle)
      state.SkipWithError("wrong genres");
    form->accept();
    QApplication::processEvents();
  }
}

void BM_BareTrees(benchmark::State &state)
{
  TBenchLibrary &lib = Library();
  TAdoConnection con(lib.Params);
  for (auto _ : state) {
    auto *window = new QWidget;
    auto *layout = new QHBoxLayout(window);
    auto *leftModel = new QStandardItemModel(window);
    auto *rightModel = new QStandardItemModel(window);
    auto *left = new QTreeView(window);
    auto *right = new QTreeView(window);
    left->setModel(leftModel);
    right->setModel(rightModel);
    layout->addWidget(left);
    layout->addWidget(right);
    QHash<int, QStandardItem *> categories;
    QStandardItem *focus = nullptr;
    // One row per style, with the category's columns repeated. A category without styles would
    // still come once, with NULL in the style columns, which is why column 2 is tested before a
    // child is added.
    con.ReadRows(QStringLiteral("SELECT c.genre_style_id, c.genre_style_name, s.genre_style_id, s.genre_style_name FROM "
                                "tblGenreStyles c LEFT JOIN tblGenreStyles s ON s.genre_style_parent_id = "
                                "c.genre_style_id WHERE c.genre_style_parent_id IS NULL ORDER BY c.genre_style_name, "
                                "s.genre_style_name"),
                 {}, [&](const TAdoRow &ARow) {
                   // A reference into the hash: an unknown ID inserts a null pointer, so the
                   // category's item is made at its first row and found again at the next nine.
                   // The reference is not kept beyond the row, as a later insertion may move the
                   // entries.
                   QStandardItem *&category = categories[ARow.Int(0)];
                   if (!category) {
                     category = new QStandardItem(ARow.Value(1).toString());
                     leftModel->appendRow(category);
                     if (ARow.Int(0) == lib.FocusCategory)
                       focus = category;
                   }
                   if (!ARow.IsNull(2))
                     category->appendRow(new QStandardItem(ARow.Value(3).toString()));
                   return true;
                 });
    // Collects the items first and appends them in one call, so the view is told of one insertion
    // and not of one for every row.
    const auto fill = [&](const QString &ASql, const QVariantList &AValues) {
      rightModel->clear();
      QList<QStandardItem *> items;
      con.ReadRows(ASql, AValues, [&](const TAdoRow &ARow) {
        items << new QStandardItem(ARow.Value(1).toString());
        return true;
      });
      rightModel->invisibleRootItem()->appendRows(items);
    };
    fill(QStringLiteral("SELECT genre_id, GenreName FROM tblGenres WHERE genre_style_id IS NULL ORDER BY GenreName"), {});
    window->show();
    QApplication::processEvents();
    // Nothing is connected to this selection; the right list is filled by the explicit call that
    // follows.
    left->setCurrentIndex(focus->index());
    fill(QStringLiteral("SELECT g.genre_id, g.GenreName FROM tblGenreStyles s INNER JOIN tblGenres g ON "
                        "s.genre_style_id = g.genre_style_id WHERE s.genre_style_parent_id = ? ORDER BY g.GenreName"),
         {lib.FocusCategory});
    QApplication::processEvents();
    benchmark::DoNotOptimize(rightModel->rowCount());
    // The models and views are children of the window and go with it, so tearing down is timed
    // here, as closing the dialog is above.
    delete window;
    QApplication::processEvents();
  }
}

} // namespace

BENCHMARK(BM_ManageGenres)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareTrees)->Unit(benchmark::kMillisecond)->MinTime(2.0);
