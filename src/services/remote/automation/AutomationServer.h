#pragma once

// The automation objects the program hands to other programs and to its own pages: the class factories by
// name, every created object with the caller that owns it (at most MaxObjectsPerCaller each, gone when the caller
// releases it or leaves the bus), and the member tables the objects answer through. A member's row says what it
// takes and gives, whether it first asks party mode's question (amGuarded) and whether its texts are file names
// that come trimmed of blanks and control characters (amDecoded); the same row serves a call over the bus and a
// call of a page. Main thread.
//
//   server.RegisterClass("CurrentTrack", [] { return std::make_unique<TCurrentTrack>(sources); });
//   server.Create("CurrentTrack", ":1.42");   // "/org/tavrin/Tavrin7/Objects/1"

#include "platform/ipc/AutomationBus.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class TAutomationServer;

// Who calls: a bus name, or nobody for the program's own pages.
struct TAutomationCall
{
  QString Caller;
  TAutomationServer *Server = nullptr;

  bool FromPage() const { return Caller.isEmpty(); }
  // Hands a new object to the caller: its path (empty for a page, which cannot hold one).
  QString Hand(std::unique_ptr<class TAutomationObject> AObject) const;
};

class TAutomationObject
{
public:
  virtual ~TAutomationObject() = default;
  virtual const TBusInterface &Interface() const = 0;
  // A method's results or a property's value; AArgs match the member's types.
  virtual QVariantList Invoke(const TBusMember &AMember, const QVariantList &AArgs, const TAutomationCall &ACall) = 0;
  virtual void Write(const TBusMember &AMember, const QVariant &AValue, const TAutomationCall &ACall);
};

// Blanks and control characters (up to code 32) off both ends of a text a page or a program passes as a file
// name; the text itself arrives as UTF-8 already.
QString DecodeArgument(const QString &AText);

// A text number as page scripts pass ids: -1 when it is none.
int NumberArgument(const QString &AText);

enum TAutomationMemberFlag : unsigned
{
  amGuarded = 1, // asks whether commands are allowed (party mode) first
  amDecoded = 2, // its text arguments pass DecodeArgument
  amPage = 4,    // shows a page of the music-information browser
};

// One member of a table: its description, and what it does on the object T.
template <class T>
struct TAutomationRow
{
  TBusMember Member;
  unsigned Flags = 0;
  std::function<QVariantList(T &, const QVariantList &, const TAutomationCall &)> Run;
  std::function<void(T &, const QVariant &)> Write; // a writable property's setter
};

// A member description from short texts: AIn and AOut as "AName:s,AIndex:i" (no names for a property's type).
TBusMember MakeBusMember(int ADispID, const char *AName, const char *AIn, const char *AOut, bool AProperty = false,
                         bool AWritable = false);

// The rows of one interface, found by name.
template <class T>
class TAutomationTable
{
public:
  TAutomationTable(QString AInterface, std::vector<TAutomationRow<T>> ARows) : FRows(std::move(ARows))
  {
    FInterface.Name = std::move(AInterface);
    for (const TAutomationRow<T> &row : FRows)
      FInterface.Members << row.Member;
  }

  const TBusInterface &Interface() const { return FInterface; }
  const std::vector<TAutomationRow<T>> &Rows() const { return FRows; }

  const TAutomationRow<T> *Find(const QString &AName, bool AProperty) const
  {
    for (const TAutomationRow<T> &row : FRows)
      if (row.Member.Name == AName && row.Member.Property == AProperty)
        return &row;
    return nullptr;
  }

  // Runs the member: unknown members and refused guards do nothing; AAllowed answers the guard's question.
  QVariantList Invoke(T &AObject, const TBusMember &AMember, QVariantList AArgs, const TAutomationCall &ACall,
                      const std::function<bool(const TAutomationCall &)> &AAllowed = {}) const
  {
    const TAutomationRow<T> *row = Find(AMember.Name, AMember.Property);
    if (!row || !row->Run)
      return {};
    if ((row->Flags & amGuarded) && AAllowed && !AAllowed(ACall))
      return {};
    if (row->Flags & amDecoded)
      for (QVariant &arg : AArgs)
        if (arg.typeId() == QMetaType::QString)
          arg = DecodeArgument(arg.toString());
    return row->Run(AObject, AArgs, ACall);
  }

  void Write(T &AObject, const TBusMember &AMember, const QVariant &AValue) const
  {
    const TAutomationRow<T> *row = Find(AMember.Name, true);
    if (!row || !row->Write)
      throw TAutomationFailure("The property cannot be written");
    row->Write(AObject, AValue);
  }

private:
  TBusInterface FInterface;
  std::vector<TAutomationRow<T>> FRows;
};

class TAutomationServer : public IAutomationHost
{
public:
  static constexpr int MaxObjectsPerCaller = 1000;
  using TFactory = std::function<std::unique_ptr<TAutomationObject>()>;

  void RegisterClass(const QString &AName, TFactory AFactory);
  // The controller every caller shares at the controller's path; it never goes.
  void SetController(std::shared_ptr<TAutomationObject> AController);
  // Gives an object to a caller (failing past the caller's limit); its path.
  QString Adopt(std::unique_ptr<TAutomationObject> AObject, const QString &ACaller);
  int ObjectCount(const QString &ACaller) const;
  // The object at a path (the controller's included); nullptr when none lives there.
  TAutomationObject *ObjectAt(const QString &APath) const;

  const TBusInterface *InterfaceAt(const QString &APath) const override;
  QVariantList Invoke(const QString &APath, const TBusMember &AMember, const QVariantList &AArgs,
                      const QString &ACaller) override;
  void Write(const QString &APath, const TBusMember &AMember, const QVariant &AValue, const QString &ACaller) override;
  QString Create(const QString &AClass, const QString &ACaller) override;
  void Release(const QString &APath, const QString &ACaller) override;
  void CallerLeft(const QString &ACaller) override;
  QStringList ObjectPaths() const override;

private:
  struct TOwned
  {
    QString Caller;
    std::unique_ptr<TAutomationObject> Object;
  };
  QMap<QString, TFactory> FClasses;
  std::shared_ptr<TAutomationObject> FController;
  std::map<QString, TOwned> FObjects;
  QHash<QString, int> FCounts;
  quint64 FNextID = 1;
};

} // namespace tavrin
