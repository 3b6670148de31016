/*
 * Carries a track list request across an event as named properties of a QObject. WriteTo and Read
 * must agree on each property's name and type, because a mismatch falls back to a default without
 * an error.
 */
#include "core/events/TrackListRequest.h"

#include <QVariant>

namespace tavrin {

TSQLCondition TTrackListRequest::ConditionOf(const QVariant &AValue)
{
  // The type must match exactly; a value that is neither a TSQLCondition nor a QString becomes an
  // empty condition.
  if (AValue.metaType() == QMetaType::fromType<TSQLCondition>())
    return AValue.value<TSQLCondition>();
  if (AValue.typeId() == QMetaType::QString)
    return TSQLCondition(AValue.toString());
  return TSQLCondition();
}

TTrackListRequest TTrackListRequest::Read(const QObject &AObject)
{
  TTrackListRequest r;
  r.SQL = ConditionOf(AObject.property("SQL"));
  r.SubSQL = ConditionOf(AObject.property("SubSQL"));
  // SubSQL wins; the search's name for it is consulted only when SubSQL is missing or empty.
  if (r.SubSQL.IsEmpty())
    r.SubSQL = ConditionOf(AObject.property("SubtrackSQL"));
  const QVariant limiter = AObject.property("Limiter");
  if (limiter.metaType() == QMetaType::fromType<TQueryContentLimiter>())
    r.Limiter = limiter.value<TQueryContentLimiter>();
  // A missing property is an invalid QVariant, which converts to false or 0.
  r.ForceNoProgress = AObject.property("ForceNoProgress").toBool();
  r.PlaylistItem = AObject.property("PlaylistItem").toBool();
  r.ForceCustomSQL = AObject.property("ForceCustomSQL").toBool();
  r.NodeType = AObject.property("NodeType").toInt();
  return r;
}

void TTrackListRequest::WriteTo(QObject &AObject) const
{
  AObject.setProperty("SQL", QVariant::fromValue(SQL));
  AObject.setProperty("SubSQL", QVariant::fromValue(SubSQL));
  AObject.setProperty("Limiter", QVariant::fromValue(Limiter));
  AObject.setProperty("ForceNoProgress", ForceNoProgress);
  AObject.setProperty("PlaylistItem", PlaylistItem);
  AObject.setProperty("ForceCustomSQL", ForceCustomSQL);
  AObject.setProperty("NodeType", NodeType);
}

// The object has no parent, so the caller owns it and must keep it alive during the cast.
std::unique_ptr<QObject> TTrackListRequest::MakeObject() const
{
  auto object = std::make_unique<QObject>();
  object->setObjectName(QStringLiteral("TrackListRequest"));
  WriteTo(*object);
  return object;
}

} // namespace tavrin
