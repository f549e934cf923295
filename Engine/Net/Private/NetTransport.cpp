/*
 * Gives transports default answers to some of their calls and decides which transport Make builds:
 * the factory installed through SetFactory when there is one, the ENet transport otherwise.
 */
#include "Net/NetTransport.h"

#include "Net/EnetTransport.h"

#include <chrono>
#include <thread>

namespace
{
// A function-local static is built at first use, so a factory set from another file's static
// initialiser already finds it constructed.
FNetTransportFactory& Factory()
{
    static FNetTransportFactory Installed;
    return Installed;
}
} // namespace

void INetTransport::WaitForTraffic(double Seconds)
{
    if (Seconds > 0.0)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    }
}

uint64 INetTransport::GetUnacknowledgedBytes(FNetPeer) const
{
    return 0;
}

void INetTransport::ConfirmPeer(FNetPeer)
{
}

bool INetTransport::BindLocalAddress(const std::string&, std::string& OutError)
{
    OutError = "This network transport has no local addresses to bind.";
    return false;
}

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
