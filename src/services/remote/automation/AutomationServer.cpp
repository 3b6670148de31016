/*
 * Keeps the automation objects by path and answers for them. A create call looks up a class
 * factory, the new object is adopted under its caller, and later calls and writes find it by path
 * and pass it a TAutomationCall naming the caller and this server. Through that an object can hand
 * further objects to the same caller, under the same limit. FObjects and FCounts change together
 * when an object is adopted, released or dropped with its caller.
 */
#include "services/remote/automation/AutomationServer.h"

namespace tavrin {

// The object is taken by value, so a page's call, which gets no path, destroys it on return.
QString TAutomationCall::Hand(std::unique_ptr<TAutomationObject> AObject) const
{
  if (!Server || FromPage())
    return QString();
  return Server->Adopt(std::move(AObject), Caller);
}

void TAutomationObject::Write(const TBusMember &, const QVariant &, const TAutomationCall &)
{
  throw TAutomationFailure("The property cannot be written");
}

QString DecodeArgument(const QString &AText)
{
  // Both bounds move inward and stop when they meet, so a text of blanks alone gives an empty one.
  // Blanks inside the text stay.
  qsizetype first = 0, last = AText.size();
  while (first < last && AText.at(first).unicode() <= 32)
    ++first;
  while (last > first && AText.at(last - 1).unicode() <= 32)
    --last;
  return AText.mid(first, last - first);
}

int NumberArgument(const QString &AText)
{
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : -1;
}

TBusMember MakeBusMember(int ADispID, const char *AName, const char *AIn, const char *AOut, bool AProperty,
                         bool AWritable)
{
  auto arguments = [](const char *AText) {
    QList<TBusArgument> list;
    for (const QString &part : QString::fromLatin1(AText).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const qsizetype colon = part.indexOf(QLatin1Char(':'));
      // Without a colon the index is -1: the name stays empty and mid(0) takes the whole part as
      // the type. "AIndex:i" gives the name AIndex and the type i, "s" gives a type alone.
      list << TBusArgument{colon < 0 ? QString() : part.left(colon).trimmed(), part.mid(colon + 1).trimmed()};
    }
    return list;
  };
  TBusMember member;
  member.Name = QString::fromLatin1(AName);
  member.DispID = ADispID;
  member.Property = AProperty;
  member.Writable = AWritable;
  member.In = arguments(AIn);
  member.Out = arguments(AOut);
  return member;
}

void TAutomationServer::RegisterClass(const QString &AName, TFactory AFactory)
{
  FClasses.insert(AName, std::move(AFactory));
}

void TAutomationServer::SetController(std::shared_ptr<TAutomationObject> AController)
{
  FController = std::move(AController);
}

QString TAutomationServer::Adopt(std::unique_ptr<TAutomationObject> AObject, const QString &ACaller)
{
  if (!AObject)
    return QString();
  int &count = FCounts[ACaller];
  // Checked before the number is drawn and the object stored, so a refused object is destroyed
  // with the call and the count stays at the limit.
  if (count >= MaxObjectsPerCaller)
    throw TAutomationFailure("Too many objects: release some before creating more");
  // The number only counts up, so the path of a released object is not given to a later one.
  const QString path = QStringLiteral("%1/%2").arg(QLatin1String(TAutomationBus::ObjectsPath)).arg(FNextID++);
  FObjects.emplace(path, TOwned{ACaller, std::move(AObject)});
  ++count;
  return path;
}

int TAutomationServer::ObjectCount(const QString &ACaller) const
{
  return FCounts.value(ACaller);
}

// The controller lives outside FObjects: it has no owner, counts against nobody's limit and is not
// found by Release.
TAutomationObject *TAutomationServer::ObjectAt(const QString &APath) const
{
  if (APath == QLatin1String(TAutomationBus::ControllerPath))
    return FController.get();
  const auto found = FObjects.find(APath);
  return found == FObjects.end() ? nullptr : found->second.Object.get();
}

const TBusInterface *TAutomationServer::InterfaceAt(const QString &APath) const
{
  const TAutomationObject *object = ObjectAt(APath);
  return object ? &object->Interface() : nullptr;
}

QVariantList TAutomationServer::Invoke(const QString &APath, const TBusMember &AMember, const QVariantList &AArgs,
                                       const QString &ACaller)
{
  TAutomationObject *object = ObjectAt(APath);
  if (!object)
    throw TAutomationFailure("The object is gone");
  return object->Invoke(AMember, AArgs, TAutomationCall{ACaller, this});
}

void TAutomationServer::Write(const QString &APath, const TBusMember &AMember, const QVariant &AValue,
                              const QString &ACaller)
{
  TAutomationObject *object = ObjectAt(APath);
  if (!object)
    throw TAutomationFailure("The object is gone");
  object->Write(AMember, AValue, TAutomationCall{ACaller, this});
}

QString TAutomationServer::Create(const QString &AClass, const QString &ACaller)
{
  const auto factory = FClasses.constFind(AClass);
  if (factory == FClasses.constEnd())
    throw TAutomationFailure("No class " + AClass.toStdString());
  return Adopt((*factory)(), ACaller);
}

void TAutomationServer::Release(const QString &APath, const QString &ACaller)
{
  const auto found = FObjects.find(APath);
  if (found == FObjects.end())
    throw TAutomationFailure("The object is gone");
  if (found->second.Caller != ACaller)
    throw TAutomationFailure("Only the caller that created an object releases it");
  FObjects.erase(found);
  // Drops the entry at zero, so FCounts keeps only callers that still own something.
  if (--FCounts[ACaller] <= 0)
    FCounts.remove(ACaller);
}

void TAutomationServer::CallerLeft(const QString &ACaller)
{
  // erase returns the next element, so the loop must not advance past it as well.
  for (auto it = FObjects.begin(); it != FObjects.end();)
    it = it->second.Caller == ACaller ? FObjects.erase(it) : std::next(it);
  FCounts.remove(ACaller);
}

QStringList TAutomationServer::ObjectPaths() const
{
  QStringList paths;
  for (const auto &[path, owned] : FObjects)
    paths << path;
  return paths;
}

} // namespace tavrin
