// Genres, and the two levels above them: categories (rows without a parent) and their styles.

#include "services/musicinfo/data/MIBDataOperations.h"

#include "database/DatabaseSchema.h"
#include "database/SQLHelperManager.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRow.h"

namespace tavrin {

namespace {

// Keeps a three-level tree in two tables. Genres sit in tblGenres and point through genre_style_id
// at tblGenreStyles, which holds categories and styles alike: a row there with a null
// genre_style_parent_id is a category, one with a parent is a style of it. Style and category
// names are first turned into ids, with -1 for a name that is not found, and the writing is then
// done by id. As rows are linked by id only, the deletes work from the bottom up: genres are
// unlinked, then styles go, then the category.
int IdOrNone(const QVariant &AValue)
{
  return AValue.isValid() && !AValue.isNull() ? AValue.toInt() : -1;
}

} // namespace

// Finds or adds: an unknown name is inserted and its new id returned, so even a call meant as a
// lookup can change the table. The insert sets the name alone; a style has to be given to the
// genre afterwards.
int TMIBDataOperations::GetGenreID(const QString &AGenre)
{
  const QVariant found = FConnection.Scalar(QStringLiteral("SELECT genre_id FROM tblGenres WHERE GenreName = ?"), {AGenre});
  // An invalid QVariant is the sign that the query returned no row, so the insert below runs only
  // for a name that is not there.
  if (found.isValid())
    return found.toInt();
  FConnection.Execute(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES (?)"), {AGenre});
  return int(FConnection.LastInsertId());
}

QString TMIBDataOperations::GetGenreDefinitionForGenre(int AGenreID)
{
  return FConnection.Scalar(QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE genre_id = ?"), {AGenreID})
      .toString();
}

// The id is looked up first because the UPDATE alone would pass silently over an id that matches
// no row. False means that nothing was written.
bool TMIBDataOperations::UpdateGenreDefinition(int AGenreID, const QString &AContent)
{
  if (!FConnection.Scalar(QStringLiteral("SELECT genre_id FROM tblGenres WHERE genre_id = ?"), {AGenreID}).isValid())
    return false;
  FConnection.Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition = ? WHERE genre_id = ?"), {AContent, AGenreID});
  return true;
}

// Both results come back empty unless the whole chain of genre, style and parent category exists.
// The inner joins drop a genre without a style, and also one linked straight to a category, as
// that row has no parent to join to.
void TMIBDataOperations::GetStyleAndCategory(const QString &AGenre, QString &AStyle, QString &ACategory)
{
  AStyle.clear();
  ACategory.clear();
  FConnection.ReadRows(QStringLiteral("SELECT tblGenreStyles.genre_style_name, tblGenreStyles_1.genre_style_name FROM "
                                      "(tblGenreStyles INNER JOIN tblGenres ON tblGenreStyles.genre_style_id = "
                                      "tblGenres.genre_style_id) INNER JOIN tblGenreStyles AS tblGenreStyles_1 ON "
                                      "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id WHERE "
                                      "tblGenres.GenreName = ?"),
                       {AGenre}, [&](const TAdoRow &ARow) {
                         AStyle = ARow.Value(0).toString();
                         ACategory = ARow.Value(1).toString();
                         return false;
                       });
}

// The category is resolved first because a style name is looked up only inside its category; the
// same name may stand under two categories. Missing names are not added: an unknown category gives
// -1, the style lookup under -1 then normally finds nothing either, and the genre loses the style
// it had.
void TMIBDataOperations::UpdateGenreWithStyleAndCategory(int AGenreID, const QString &ACategory, const QString &AStyle)
{
  const int style = GetGenreStyleID(AStyle, GetGenreCategoryID(ACategory));
  // -1 is a value for the code only and must not reach the column, where a missing style is a
  // null: style 7 is bound as 7, style -1 as a null of integer type. UncategorizedGenreRows finds
  // genres by that null.
  FConnection.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"),
                      {style == -1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(style), AGenreID});
}

// The null test on the parent keeps a style of the same name from being taken for a category. With
// a style "Blues" under "Roots" and no category "Blues", asking for "Blues" gives -1.
int TMIBDataOperations::GetGenreCategoryID(const QString &ACategory)
{
  return IdOrNone(FConnection.Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenreStyles WHERE "
                                                    "genre_style_parent_id IS NULL AND genre_style_name = ?"),
                                     {ACategory}));
}

int TMIBDataOperations::GetGenreStyleID(const QString &AStyle, int ACategoryID)
{
  return IdOrNone(FConnection.Scalar(QStringLiteral("SELECT tblGenreStyles.genre_style_id FROM tblGenreStyles INNER JOIN "
                                                    "tblGenreStyles AS tblGenreStyles_1 ON "
                                                    "tblGenreStyles.genre_style_parent_id = tblGenreStyles_1.genre_style_id "
                                                    "WHERE tblGenreStyles.genre_style_name = ? AND "
                                                    "tblGenreStyles_1.genre_style_id = ?"),
                                     {AStyle, ACategoryID}));
}

QString TMIBDataOperations::GetStyleNameByID(int AStyleID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id = ?"), {AStyleID})
      .toString();
}

QString TMIBDataOperations::GetCategoryNameByStyleID(int AStyleID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT tblGenreStyles_1.genre_style_name FROM tblGenreStyles INNER JOIN tblGenreStyles AS "
                             "tblGenreStyles_1 ON tblGenreStyles.genre_style_parent_id = "
                             "tblGenreStyles_1.genre_style_id WHERE tblGenreStyles.genre_style_id = ?"),
              {AStyleID})
      .toString();
}

QString TMIBDataOperations::GetDefinitionForGenreStyle(int AStyleID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id = ?"), {AStyleID})
      .toString();
}

bool TMIBDataOperations::UpdateGenreStyleDefinition(int AStyleID, const QString &AContent)
{
  if (!FConnection.Scalar(QStringLiteral("SELECT genre_style_id FROM tblGenreStyles WHERE genre_style_id = ?"), {AStyleID})
           .isValid())
    return false;
  FConnection.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_definition = ? WHERE genre_style_id = ?"),
                      {AContent, AStyleID});
  return true;
}

namespace {

// The names start at index 1, as index 0 is an empty entry put ahead of them. With no rows the
// result still holds that one entry.
QStringList NamesAfterEmpty(TAdoConnection &ACon, const QString &ASql, const QVariantList &AValues)
{
  QStringList names{QString()};
  ACon.ReadRows(ASql, AValues, [&names](const TAdoRow &ARow) {
    names << ARow.Value(0).toString();
    return true;
  });
  return names;
}

} // namespace

QStringList TMIBDataOperations::GetGenreCategories()
{
  return NamesAfterEmpty(FConnection,
                         QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_parent_id IS "
                                        "NULL ORDER BY genre_style_name"),
                         {});
}

// An unknown category is passed on as -1, which normally matches no parent id, so the caller gets
// just the empty entry and no error.
QStringList TMIBDataOperations::GetGenreStyles(const QString &ACategory)
{
  return NamesAfterEmpty(FConnection,
                         QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_parent_id = ? "
                                        "ORDER BY genre_style_name"),
                         {GetGenreCategoryID(ACategory)});
}

int TMIBDataOperations::CreateNewCategory(const QString &AName)
{
  FConnection.Execute(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, NULL)"), {AName});
  return int(FConnection.LastInsertId());
}

// ACategoryID is written as it comes, so a -1 from a failed lookup has to be sorted out before the
// call, as AddStyleToCategory does.
int TMIBDataOperations::CreateGenreStyle(int ACategoryID, const QString &AName)
{
  FConnection.Execute(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
      {AName, ACategoryID});
  return int(FConnection.LastInsertId());
}

bool TMIBDataOperations::AddStyleToCategory(const QString &ACategory, const QString &AStyle)
{
  const int category = GetGenreCategoryID(ACategory);
  if (category == -1)
    return false;
  CreateGenreStyle(category, AStyle);
  return true;
}

void TMIBDataOperations::UpdateGenreStyleNameByID(const QString &ANewName, int AID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_name = ? WHERE genre_style_id = ?"),
                      {ANewName, AID});
}

// The genres of the style stay and become uncategorized. This has to run before DeleteStyle, or
// tblGenres would keep the id of a row that is gone.
void TMIBDataOperations::UnlinkStyleFromGenres(int AStyleID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = NULL WHERE genre_style_id = ?"), {AStyleID});
}

void TMIBDataOperations::DeleteStyle(int AStyleID)
{
  FConnection.Execute(QStringLiteral("DELETE FROM tblGenreStyles WHERE genre_style_id = ?"), {AStyleID});
}

void TMIBDataOperations::DeleteStyleFromCategory(const QString &ACategory, const QString &AStyle)
{
  const int style = GetStyleID(AStyle, GetGenreCategoryID(ACategory));
  if (style == -1)
    return;
  TAdoWriteScope scope(FConnection);
  UnlinkStyleFromGenres(style);
  DeleteStyle(style);
  scope.Commit();
}

void TMIBDataOperations::DeleteGenreCategoryByID(int ACategoryID)
{
  const TDatabaseType engine = schema::EngineOf(FConnection);
  TAdoWriteScope scope(FConnection);
  // A genre knows only its style, and the way from there to the category is the style's parent id.
  // The genres must therefore be handled while the style rows still exist; after the next
  // statement nothing would tell which genres belonged to the category.
  FConnection.Execute(TSQLHelperManager::GetDBQZeroOutGenreStyleIDOnTblGenres(engine, ACategoryID));
  FConnection.Execute(TSQLHelperManager::GetDBQDeleteStylesByCategoryID(engine, ACategoryID));
  DeleteStyle(ACategoryID);
  scope.Commit();
}

namespace {

std::vector<TMIBNamedRow> NamedRows(TAdoConnection &ACon, const QString &ASql, const QVariantList &AValues)
{
  std::vector<TMIBNamedRow> rows;
  ACon.ReadRows(ASql, AValues, [&rows](const TAdoRow &ARow) {
    rows.push_back({ARow.Int(0), ARow.Value(1).toString()});
    return true;
  });
  return rows;
}

} // namespace

std::vector<TMIBNamedRow> TMIBDataOperations::GenreCategoryRows()
{
  return NamedRows(FConnection,
                   QStringLiteral("SELECT genre_style_id, genre_style_name FROM tblGenreStyles WHERE "
                                  "genre_style_parent_id IS NULL ORDER BY genre_style_name"),
                   {});
}

std::vector<TMIBNamedRow> TMIBDataOperations::GenreStyleRows(int ACategoryID)
{
  return NamedRows(FConnection,
                   QStringLiteral("SELECT genre_style_id, genre_style_name FROM tblGenreStyles WHERE "
                                  "genre_style_parent_id = ? ORDER BY genre_style_name"),
                   {ACategoryID});
}

// Gives the styles of all categories in one query, each with its parent id. The order is by name
// over all of them, so the styles of one category need not be next to each other.
std::vector<std::pair<int, TMIBNamedRow>> TMIBDataOperations::AllGenreStyleRows()
{
  std::vector<std::pair<int, TMIBNamedRow>> rows;
  FConnection.ReadRows(QStringLiteral("SELECT genre_style_parent_id, genre_style_id, genre_style_name FROM "
                                      "tblGenreStyles WHERE genre_style_parent_id IS NOT NULL ORDER BY "
                                      "genre_style_name"),
                       {}, [&rows](const TAdoRow &ARow) {
                         rows.push_back({ARow.Int(0), {ARow.Int(1), ARow.Value(2).toString()}});
                         return true;
                       });
  return rows;
}

std::vector<TMIBNamedRow> TMIBDataOperations::UncategorizedGenreRows()
{
  return NamedRows(FConnection,
                   QStringLiteral("SELECT genre_id, GenreName FROM tblGenres WHERE genre_style_id IS NULL ORDER BY "
                                  "GenreName"),
                   {});
}

// Gathers the genres of all styles below the category. A genre linked to the category row itself
// is not among them, as the condition is on the parent of the linked row.
std::vector<TMIBNamedRow> TMIBDataOperations::CategoryGenreRows(int ACategoryID)
{
  return NamedRows(FConnection,
                   QStringLiteral("SELECT tblGenres.genre_id, tblGenres.GenreName FROM tblGenreStyles INNER JOIN "
                                  "tblGenres ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id WHERE "
                                  "tblGenreStyles.genre_style_parent_id = ? ORDER BY tblGenres.GenreName"),
                   {ACategoryID});
}

std::vector<TMIBNamedRow> TMIBDataOperations::StyleGenreRows(int AStyleID)
{
  return NamedRows(FConnection,
                   QStringLiteral("SELECT genre_id, GenreName FROM tblGenres WHERE genre_style_id = ? ORDER BY "
                                  "GenreName"),
                   {AStyleID});
}

// Genres hold the style's id and need no change: moving style 7 from category 2 to category 3
// takes its genres along.
void TMIBDataOperations::MoveStyleToCategory(int AStyleID, int ACategoryID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = ? WHERE genre_style_id = ?"),
                      {ACategoryID, AStyleID});
}

// Unlike UpdateGenreWithStyleAndCategory, this does not turn -1 into a null, so AStyleID must be
// the id of a style row.
void TMIBDataOperations::MoveGenreToStyle(int AGenreID, int AStyleID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"), {AStyleID, AGenreID});
}

} // namespace tavrin
