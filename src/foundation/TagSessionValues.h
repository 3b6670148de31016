#pragma once

// The session values the tag library reads (the tag save settings copied from the settings store, the flags of a
// running tag job), kept below the library so that it needs no session of core. Each has this one home: the
// session's getters and setters of the same names read and write these.

#include "foundation/SessionField.h"

#include <QString>

#include <cstdint>

namespace tavrin {

class TTagSessionValues
{
public:
#define TAVRIN_TAG_SESSION(Type, Name, Start)                                                                  \
  Type Name() const { return F##Name.Get(); }                                                                  \
  void Set##Name(const Type &value) { F##Name.Set(value); }
#include "foundation/TagSessionValues.inc"
#undef TAVRIN_TAG_SESSION

  // Every value back to its start (a new session starts from these, as the program's first did).
  void Reset()
  {
#define TAVRIN_TAG_SESSION(Type, Name, Start) F##Name.Set(Start);
#include "foundation/TagSessionValues.inc"
#undef TAVRIN_TAG_SESSION
  }

private:
#define TAVRIN_TAG_SESSION(Type, Name, Start) detail::TSessionField<Type> F##Name{Start};
#include "foundation/TagSessionValues.inc"
#undef TAVRIN_TAG_SESSION
};

// The process's values, made on first use.
TTagSessionValues &TagSessionValues();

} // namespace tavrin
