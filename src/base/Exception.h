#pragma once

#include <QString>

#include <execinfo.h>

#include <exception>
#include <string>
#include <vector>

namespace tavrin {

// The one base of every failure raised inside the program. At the boundary of a user action it becomes a
// message box; every thread catches it at its top and reports it.
class Exception : public std::exception
{
public:
  explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString())
  {
    // Where it was thrown, for the problem report of an exception nobody caught.
    void *frames[48];
    const int count = ::backtrace(frames, 48);
    FFrames.assign(frames, frames + (count > 0 ? count : 0));
  }

  const QString &Message() const noexcept { return FMessage; }
  // The class name shown in logs ("General Error: <message> (<class>)").
  virtual QString ClassName() const { return QStringLiteral("Exception"); }
  const char *what() const noexcept override { return FUtf8.c_str(); }
  // The return addresses of the call stack at the throw (symbolised by the crash handler).
  const std::vector<void *> &StackFrames() const noexcept { return FFrames; }

private:
  QString FMessage;
  std::string FUtf8;
  std::vector<void *> FFrames;
};

// Declares a named descendant: TAVRIN_EXCEPTION(EOutOfRange, Exception).
#define TAVRIN_EXCEPTION(Name, Base)                                                                           \
  class Name : public Base                                                                                     \
  {                                                                                                            \
  public:                                                                                                      \
    using Base::Base;                                                                                          \
    QString ClassName() const override { return QStringLiteral(#Name); }                                       \
  }

} // namespace tavrin
