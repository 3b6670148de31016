/*
 * Tests keys without regard to case and renders text and integer fields in two forms: a debugging
 * line with class name and existence, and an element line for the tag export. Both forms ask
 * Exists, which goes to the subclass, so an absent field still shows in the debugging line but
 * gives no export line.
 */
#include "tags/QWJAbstractTagField.h"

#include "foundation/QWJXMLHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tavrin {

bool TQWJAbstractTagField::KeyIs(QByteArrayView AKey) const
{
  // Case folds byte for byte: keys of other lengths differ, and most keys asked for are of other lengths.
  return FKey.size() == AKey.size() && FKey.compare(AKey, Qt::CaseInsensitive) == 0;
}

QString TQWJAbstractTagField::ClassName() const
{
  // The dynamic class name without its namespace, as the debugging text shows it.
  int status = 0;
  // On a polymorphic object typeid names the class actually built, not this base. The demangler
  // allocates its result with malloc, hence the free deleter.
  const char *mangled = typeid(*this).name();
  std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

QString TQWJAbstractTextField::ToString() const
{
  // The arguments go in together, in one pass, so a "%2" inside the content stays text.
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(QString::fromLatin1(FKey), FContent, ClassName(), BoolToStr(Exists()));
}

QString TQWJAbstractTextField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(QString::fromLatin1(FKey.toUpper()), TQWJXMLHelper::PrepareXMLString(FContent));
}

void TQWJAbstractValueField::SetValueAsString(const QString &AValue)
{
  bool ok = false;
  const int value = AValue.trimmed().toInt(&ok);
  // " 7 " gives 7; "3/12" or a number beyond 32 bits gives -1, which GetExists counts as absent.
  FContent = ok ? value : -1;
}

QString TQWJAbstractValueField::ToString() const
{
  return QStringLiteral("Key: %1, Content: %2, Class: %3, Exists: %4")
      .arg(QString::fromLatin1(FKey))
      .arg(FContent)
      .arg(ClassName(), BoolToStr(Exists()));
}

QString TQWJAbstractValueField::ToXML() const
{
  if (!Exists())
    return {};
  return QStringLiteral("  <TagField name=\"%1\" content=\"%2\"/>")
      .arg(QString::fromLatin1(FKey.toUpper()))
      .arg(FContent);
}

} // namespace tavrin
