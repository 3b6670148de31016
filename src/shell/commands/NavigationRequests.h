#pragma once

// The request objects the navigation and find-more commands cast with their events. Each is owned by the command
// that casts it and valid only during the cast; listeners find it with dynamic_cast on the event's object.

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QObject>
#include <QString>

namespace tavrin {

// dvgBrowseInMusicLibrary: the music explorer's root whose branch to open and the value to find under it.
class TMusicLibraryFinder : public QObject
{
public:
  TMusicLibraryFinder(TMusicLibraryType ANodeType, const QString &AArgument)
    : NodeType(ANodeType), Argument(AArgument)
  {
  }
  TMusicLibraryType NodeType;
  QString Argument;
};

// mibBrowseSearch and mibShowYear: what the music information browser is to look for.
class TBrowseMIBRequest : public QObject, public TBrowseMIBType
{
};

// mibSearch: the expression and the search type (1 artist, 2 album, 4 genre, 8 publisher, 16 release year,
// 32 country, 64 title, 255 all) of a search of the music information browser.
class TMIBSearchRequest : public QObject, public TMIBSearchHelper
{
};

// dvgFindMoreFromSame: the find type and expression (the session's FindMoreQueued is set while one exists) and
// the track query, its values bound.
class TFindMoreRequest : public QObject
{
public:
  TFindMoreRequest(TFindMoreFromSameTypes AType, const QString &AExpression, TSQLCondition AQuery)
    : Helper(AType, AExpression, false), Query(std::move(AQuery))
  {
  }
  TFindMoreFromSameHelper Helper;
  TSQLCondition Query;
};

} // namespace tavrin
