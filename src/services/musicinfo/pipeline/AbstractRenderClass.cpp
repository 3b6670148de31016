#include "services/musicinfo/pipeline/AbstractRenderClass.h"

namespace tavrin {

TAbstractRenderClass::TAbstractRenderClass(const QString &ACharSet, TAdoConnection *AConnection)
    : FConnection(AConnection ? TConnectionLease::Borrow(AConnection) : TDatabaseCommandHelper::CreateConnection()),
      FCharSet(ACharSet), FCreated(AConnection == nullptr)
{
}

} // namespace tavrin
