/*
 * Creates XML documents and XSL templates, turning an exception during creation into an empty
 * pointer.
 */
#include "core/xml/MSXMLHelper.h"

namespace tavrin {

std::unique_ptr<xml::XmlDocument> TMSXMLHelper::NewXMLDoc(bool)
{
  try {
    return std::make_unique<xml::XmlDocument>();
  } catch (...) {
    return nullptr;
  }
}

void TMSXMLHelper::NewFreeThreadedDoc(std::shared_ptr<xml::XmlDocument> &doc)
{
  // Only an empty pointer gets a document, so callers sharing one keep it; after a failure it
  // stays empty.
  if (!doc) {
    try {
      doc = std::make_shared<xml::XmlDocument>();
    } catch (...) {
      doc.reset();
    }
  }
}

std::unique_ptr<xml::XslTemplate> TMSXMLHelper::NewXSLTemplate()
{
  try {
    return std::make_unique<xml::XslTemplate>();
  } catch (...) {
    return nullptr;
  }
}

bool TMSXMLHelper::FunctionsAvailable()
{
  return true;  // the library is linked in
}

} // namespace tavrin
