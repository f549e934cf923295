#include "Net/NetTransport.h"

#include "Net/EnetTransport.h"

namespace
{
FNetTransportFactory& Factory()
{
    static FNetTransportFactory Installed;
    return Installed;
}
} // namespace

namespace VNNetTransport
{
std::unique_ptr<INetTransport> Make()
{
    if (Factory())
    {
        return Factory()();
    }
    return std::make_unique<FEnetTransport>();
}

void SetFactory(FNetTransportFactory NewFactory)
{
    Factory() = std::move(NewFactory);
}

void ResetFactory()
{
    Factory() = nullptr;
}
} // namespace VNNetTransport
