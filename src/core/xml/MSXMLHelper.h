#pragma once

// Where the program gets its DOM documents and XSL templates. Never raises: a caller tests for nullptr.

#include "platform/xml/Xml.h"

#include <memory>

namespace tavrin {

class TMSXMLHelper
{
public:
  // The flag once chose an older library version; every document is the same kind here.
  static std::unique_ptr<xml::XmlDocument> NewXMLDoc(bool forceVersion4 = false);
  // Leaves a document that is already there; documents may be read from several threads at once.
  static void NewFreeThreadedDoc(std::shared_ptr<xml::XmlDocument> &doc);
  static std::unique_ptr<xml::XslTemplate> NewXSLTemplate();
  static bool FunctionsAvailable();
};

} // namespace tavrin
