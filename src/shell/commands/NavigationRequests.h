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
