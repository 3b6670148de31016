#pragma once

// The entity declarations every loader of outside or user XML refuses, as one table: each loader's test builds
// its own document around each row and checks that the loader takes nothing from it, quickly and within a
// small amount of memory.

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/resource.h>

namespace tavrin::test {

struct TEntityCase
{
  const char *Name;
  QByteArray Declarations; // inside the document type's brackets
  QByteArray Use;          // where the document's "@@" stand
};

inline std::vector<TEntityCase> EntityCases()
{
  QByteArray laughs = "<!ENTITY l0 \"haha\">";
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  return {
      // 110 KB: one entity of 50,000 characters used 20,000 times, a gigabyte once expanded.
      {"one large entity used 20,000 times", "<!ENTITY e \"" + QByteArray(50000, 'x') + "\">", QByteArray("&e;").repeated(20000)},
      {"a small entity", "<!ENTITY e \"xxxxx\">", "&e;"},
      {"billion laughs", laughs, "&l9;"},
      {"an outside file", "<!ENTITY e SYSTEM \"file:///etc/passwd\">", "&e;"},
      {"a parameter entity", "<!ENTITY % p \"x\">", "plain"},
  };
}

// The document: an XML declaration, the type of root ARoot declaring the case's entities, then ABody with each
// "@@" replaced by the case's use.
inline QByteArray WithEntities(const TEntityCase &ACase, const char *ARoot, QByteArray ABody)
{
  ABody.replace("@@", ACase.Use);
  return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE " + QByteArray(ARoot) + " [" + ACase.Declarations + "]>\r\n" + ABody;
}

// What a value taken from such a document would hold once expanded.
inline bool HoldsExpansion(const QString &AValue)
{
  return AValue.contains(QLatin1String("xxxx")) || AValue.contains(QLatin1String("haha")) ||
         AValue.contains(QLatin1String("root:"));
}

// The process's peak resident size so far, in KiB.
inline long PeakResidentKb()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Expanding the first row takes a gigabyte; a loader that refuses stays far below this.
constexpr long kEntityMemoryBoundKb = 256 * 1024;

} // namespace tavrin::test
