#pragma once

#include <QString>

#include <exception>
#include <string>

namespace tavrin {

// The one base of every failure raised inside the program. At the boundary of a user action it becomes a
// message box; every thread catches it at its top and reports it.
class Exception : public std::exception
{
public:
  explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}

  const QString &Message() const noexcept { return FMessage; }
  // The class name shown in logs ("General Error: <message> (<class>)").
  virtual QString ClassName() const { return QStringLiteral("Exception"); }
  const char *what() const noexcept override { return FUtf8.c_str(); }

private:
  QString FMessage;
  std::string FUtf8;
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
