#pragma once

// The music explorer's selection as the track lists receive it with cbfMusicLibraryChange. The lists read it by
// property name: "NodeType", "SQL" and "SubSQL" (TSQLCondition), "ID", "Limiter" (TQueryContentLimiter),
// "ForceNoProgress" and "ForceCustomSQL" (SQL is then a complete statement).

#include "core/global/Z9DataTypes.h"
#include "core/helpers/SQLCondition.h"
#include "database/explorer/MusicLibraryTypes.h"

#include <QObject>
#include <QVariant>

namespace tavrin {

class TMusicLibraryItem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int NodeType READ NodeTypeValue)
  Q_PROPERTY(QVariant SQL READ SQLValue)
  Q_PROPERTY(QVariant SubSQL READ SubSQLValue)
  Q_PROPERTY(int ID MEMBER ID)
  Q_PROPERTY(QVariant Limiter READ LimiterValue)
  Q_PROPERTY(bool ForceNoProgress MEMBER ForceNoProgress)
  Q_PROPERTY(bool ForceCustomSQL MEMBER ForceCustomSQL)

public:
  using QObject::QObject;

  TMusicLibraryType NodeType = mltNone;
  TSQLCondition SQL;
  TSQLCondition SubSQL;
  int ID = -1;
  TQueryContentLimiter Limiter;
  bool ForceNoProgress = false;
  bool ForceCustomSQL = false;

  int NodeTypeValue() const { return int(NodeType); }
  QVariant SQLValue() const { return QVariant::fromValue(SQL); }
  QVariant SubSQLValue() const { return QVariant::fromValue(SubSQL); }
  QVariant LimiterValue() const { return QVariant::fromValue(Limiter); }
};

} // namespace tavrin
