#pragma once

// The genre menus of the player panel: every genre of the library under its category and style, the genres
// without a style under "Uncategorized", then "Clear Genre" and "Refresh".

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMenu;

namespace tavrin {

class TAdoConnection;

struct TGenreMenuRow
{
  QString Category, Style, Genre;
};

struct TGenreMenuData
{
  std::vector<TGenreMenuRow> Rows; // ordered by category, style, genre
  QStringList Uncategorized;       // genres without a style, empty names left out
};

// The genres of the library as the menus show them.
TGenreMenuData ReadGenreMenu(TAdoConnection &ACon);

struct TGenreMenuCommands
{
  std::function<void(const QString &AGenre)> Pick;
  std::function<void()> Clear, Refresh;
};

// Fills AMenu (emptied first): a submenu per category, in it one per style (a style name two categories share
// gets a submenu in each), in it the genres; "&" shows as itself.
void FillGenreMenu(QMenu &AMenu, const TGenreMenuData &AData, const TGenreMenuCommands &ACommands);
// The genre a menu caption stands for: trimmed, "&&" back to "&".
QString GenreOfCaption(const QString &ACaption);
// Ticks the menu's top-level items whose caption is AGenre (letter case aside), unticks the others.
void CheckGenreMenu(QMenu &AMenu, const QString &AGenre);

} // namespace tavrin
