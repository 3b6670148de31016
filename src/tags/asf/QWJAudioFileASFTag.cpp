/*
 * Turns the attributes that a TWMAManagerManaged reads from a stream into the tag's own field
 * objects. Text and number fields go into FTagList, while pictures and user texts are owned by
 * FPictures and FUserTexts and also registered with the iterator, which searches them by type or
 * description. Every load starts from an empty tag.
 */
#include "tags/asf/QWJAudioFileASFTag.h"

#include "tags/asf/QWJAudioFileWMAPropertyGetter.h"
#include "tags/asf/WMAManagerManaged.h"

namespace tavrin {

// Gives the index of the first picture of that type, or -1 when there is none.
qsizetype TWMATagIterator::FindAPICIndexForType(int AType) const
{
  for (size_t i = 0; i < FAPICList.size(); ++i)
    if (FAPICList[i]->PictureType() == AType)
      return qsizetype(i);
  return -1;
}

TQWJID3v2TXXXWXXXField *TWMATagIterator::FindTXXXFrame(const QString &ADescription) const
{
  for (TQWJID3v2TXXXWXXXField *frame : FTXXXList)
    if (frame->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
      return frame;
  return nullptr;
}

TQWJAudioFileASFTag::TQWJAudioFileASFTag()
{
  // The iterator must exist first, as the property getter is handed a pointer to it.
  FTagIterator = std::make_unique<TWMATagIterator>(FTagList);
  FPropertyGetter = std::make_unique<TQWJAudioFileWMAPropertyGetter>(FTagIterator.get());
}

TQWJAudioFileASFTag::~TQWJAudioFileASFTag() = default;

void TQWJAudioFileASFTag::LoadFromStream(QIODevice &AStream, const QString &, qint64, TSeekOrigin)
{
  // The old content is cleared only after reading, so an exception from ReadStream leaves the tag
  // as it was.
  TWMAManagerManaged manager;
  manager.ReadStream(AStream);
  LoadFromManager(manager);
}

void TQWJAudioFileASFTag::Clear()
{
  FIsProtected = false;
  // Comes before the lists are emptied, while the pictures and texts registered with the iterator
  // still exist.
  Iterator()->ClearAll();
  FTagList.clear();
  FPictures.clear();
  FUserTexts.clear();
  FExists = false;
}

void TQWJAudioFileASFTag::LoadFromManager(const TWMAManagerManaged &AManager)
{
  Clear();
  FExists = AManager.AnyTags();
  for (int i = 0; i < AManager.AttributeCount(); ++i) {
    const TWMAAttributeInternal &a = *AManager.GetAttribute(i);
    const QByteArray key = a.Name.toLatin1();
    switch (a.DataType) {
    case wmaString: {
      auto field = std::make_unique<TQWJASFTextField>(key, true);
      field->SetContent(a.StringContent);
      FTagList.push_back(std::move(field));
      break;
    }
    case wmaBinary:
      // Binary attributes with any name but these two are not kept.
      if (a.Name == QLatin1String("WM/Picture")) {
        auto picture = std::make_unique<TQWJID3v2AttachedPictureField>(QByteArray("APIC"), true);
        picture->SetMIMEType(a.APIC.MIMEType.toLatin1());
        picture->SetDescription(a.APIC.Description);
        picture->SetPictureType(quint8(a.APIC.PictureType));
        picture->SetPictureData(a.APIC.Data);
        // The iterator gets a plain pointer while FPictures takes ownership. Moving the unique_ptr
        // does not move the picture, so the pointer stays good.
        Iterator()->AddAPICFrame(picture.get());
        FPictures.push_back(std::move(picture));
      } else if (a.Name == QLatin1String("WM/Text")) {
        auto text = std::make_unique<TQWJID3v2TXXXWXXXField>(QByteArray("TXXX"), true);
        text->SetDescription(a.TXXX.Description);
        text->SetContent(a.TXXX.Content);
        Iterator()->AddTXXXFrame(text.get());
        FUserTexts.push_back(std::move(text));
      }
      break;
    case wmaBool: {
      auto field = std::make_unique<TQWJASFValueField>(key, true);
      field->SetContent(a.BooleanContent ? 1 : 0);
      // Sets the flag in addition to storing the field, so the attribute also stays in the list.
      if (a.Name.compare(QLatin1String("Is_Protected"), Qt::CaseInsensitive) == 0)
        FIsProtected = a.BooleanContent;
      FTagList.push_back(std::move(field));
      break;
    }
    case wmaDWord:
    case wmaWord:
    case wmaQWord: {
      auto field = std::make_unique<TQWJASFValueField>(key, true);
      // A 64-bit value keeps only its low 32 bits, read as signed: 4,294,967,301 is stored as 5.
      field->SetContent(a.DataType == wmaQWord ? qint32(quint32(a.QWordContent)) : a.IntegerContent);
      FTagList.push_back(std::move(field));
      break;
    }
    default:
      break;
    }
  }
}

} // namespace tavrin
