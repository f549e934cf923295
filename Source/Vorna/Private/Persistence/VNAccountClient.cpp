#include "Persistence/VNAccountClient.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNAccountClient)

namespace
{
void RefuseWithoutService(const UVNAccountClient::FDone& Done)
{
    if (Done)
    {
        Done(false, UVNAccountClient::NoServiceText);
    }
}
} // namespace

void UVNAccountClient::AdoptSession(const std::string& InToken, const std::string& InUsername)
{
    Token = InToken;
    Username = InUsername;
}

void UVNAccountClient::ForgetSession()
{
    Token.clear();
    Characters.clear();
}

void UVNAccountClient::SignIn(const std::string&, const std::string&, FDone Done)
{
    RefuseWithoutService(Done);
}

void UVNAccountClient::CreateAccount(const std::string&, const std::string&, FDone Done)
{
    RefuseWithoutService(Done);
}

void UVNAccountClient::CreateCharacter(const std::string&, FDone Done)
{
    RefuseWithoutService(Done);
}

void UVNAccountClient::RequestJoinTicket(const std::string&, FDone Done)
{
    RefuseWithoutService(Done);
}
