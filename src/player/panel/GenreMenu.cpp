/*
 * Reads the library's genres with two queries into plain rows and builds the nested menus from
 * them. A menu item carries no separate data: its caption is the genre, so MenuCaption escapes the
 * name when the item is made and GenreOfCaption turns it back when the item is picked or ticked.
 * FillGenreMenu walks the rows once and opens a submenu wherever the category or style changes, so
 * it depends on the order the query gives.
 */
#include "player/panel/GenreMenu.h"

#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"

#include <QAction>
#include <QMenu>

namespace tavrin {

namespace {

// Qt takes a single "&" in a caption as the mark of a shortcut letter, so "R&B" has to become
// "R&&B". GenreOfCaption is the way back; change the two together.
QString MenuCaption(QString AText) { return AText.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

TGenreMenuData ReadGenreMenu(TAdoConnection &ACon)
{
  TGenreMenuData data;
  // The inner joins give only genres whose style has a parent category. The ORDER BY keeps equal
  // categories and styles next to each other, which FillGenreMenu needs.
  auto rs = ACon.Query(QStringLiteral(
      "SELECT tblGenreCategory.genre_style_name, tblGenreStyles.genre_style_name, tblGenres.GenreName FROM "
      "(tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) INNER JOIN "
      "tblGenreStyles AS tblGenreCategory ON tblGenreStyles.genre_style_parent_id = tblGenreCategory.genre_style_id "
      "ORDER BY tblGenreCategory.genre_style_name, tblGenreStyles.genre_style_name, tblGenres.GenreName"));
  for (; !rs->Eof(); rs->MoveNext())
    data.Rows.push_back({rs->Field(0).toString(), rs->Field(1).toString(), rs->Field(2).toString()});
  auto loose = ACon.Query(QStringLiteral(
      "SELECT tblGenres.GenreName FROM tblGenres WHERE tblGenres.genre_style_id IS NULL ORDER BY tblGenres.GenreName"));
  // A Null name reads as an empty string and is left out with the empty ones.
  for (; !loose->Eof(); loose->MoveNext())
    if (const QString name = loose->Field(0).toString(); !name.isEmpty())
      data.Uncategorized << name;
  return data;
}

void FillGenreMenu(QMenu &AMenu, const TGenreMenuData &AData, const TGenreMenuCommands &ACommands)
{
  AMenu.clear();
  auto addGenre = [&ACommands](QMenu *AParent, const QString &AGenre) {
    QAction *a = AParent->addAction(MenuCaption(AGenre));
    // The callback is copied into the connection, so ACommands need not outlive this call. An
    // empty callback is skipped, since calling an empty std::function throws.
    QObject::connect(a, &QAction::triggered, AParent, [pick = ACommands.Pick, a] {
      if (const QString genre = GenreOfCaption(a->text()); !genre.isEmpty() && pick)
        pick(genre);
    });
  };
  QMenu *category = nullptr, *style = nullptr;
  // The last names start out empty, so a first row with an empty category would look unchanged and
  // leave the category pointer null. The flag forces the first submenu.
  bool first = true;
  QString lastCategory, lastStyle;
  for (const TGenreMenuRow &row : AData.Rows) {
    const bool newCategory = first || row.Category != lastCategory;
    if (newCategory) {
      category = AMenu.addMenu(MenuCaption(row.Category));
      lastCategory = row.Category;
    }
    // A new category opens a new style submenu even under the same name: the rows Rock/Live and
    // Jazz/Live give one "Live" in each.
    if (newCategory || row.Style != lastStyle) {
      style = category->addMenu(MenuCaption(row.Style));
      lastStyle = row.Style;
    }
    first = false;
    addGenre(style, row.Genre);
  }
  QMenu *loose = AMenu.addMenu(QStringLiteral("Uncategorized"));
  for (const QString &genre : AData.Uncategorized)
    addGenre(loose, genre);
  AMenu.addSeparator();
  QObject::connect(AMenu.addAction(QStringLiteral("Clear Genre")), &QAction::triggered, &AMenu,
                   [clear = ACommands.Clear] {
                     if (clear)
                       clear();
                   });
  AMenu.addSeparator();
  QObject::connect(AMenu.addAction(QStringLiteral("Refresh")), &QAction::triggered, &AMenu,
                   [refresh = ACommands.Refresh] {
                     if (refresh)
                       refresh();
                   });
}

QString GenreOfCaption(const QString &ACaption)
{
  QString genre = ACaption.trimmed();
  genre.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return genre;
}

void CheckGenreMenu(QMenu &AMenu, const QString &AGenre)
{
  for (QAction *a : AMenu.actions()) {
    if (a->isSeparator())
      continue;
    const bool on = !AGenre.isEmpty() && GenreOfCaption(a->text()).compare(AGenre, Qt::CaseInsensitive) == 0;
    // An item becomes checkable when it is first ticked and stays so, which lets a later call
    // untick it; items that were never ticked get no check mark column. An empty AGenre unticks
    // everything.
    a->setCheckable(on || a->isCheckable());
    a->setChecked(on);
  }
}

} // namespace tavrin
