/*
 * Gives the routes their shared clock, their JSON answers and the splitting of paths. A clock
 * function in the settings replaces the system's, and error answers go through the same Json
 * function as the others.
 */
#include "ServiceRequest.h"

#include <ctime>

int64_t FServiceContext::Now() const
{
    return Settings.Now ? Settings.Now() : static_cast<int64_t>(std::time(nullptr));
}

FServiceReply VNServiceReply::Json(int Status, const FServiceJson& Body)
{
    return FServiceReply{Status, VNServiceJson::Text(Body), 0};
}

FServiceReply VNServiceReply::Error(int Status, const std::string& Text)
{
    return Json(Status, FServiceJson{{"error", Text}});
}

std::vector<std::string> SplitPath(const std::string& Path)
{
    std::vector<std::string> Segments;
    size_t Start = Path.starts_with("/") ? 1 : 0;
    // The comparison includes the end, so a trailing slash yields an empty last segment: "/me/"
    // gives "me" and "", and "/" gives one empty segment.
    while (Start <= Path.size())
    {
        const size_t End = Path.find('/', Start);
        Segments.push_back(Path.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos)
        {
            break;
        }
        Start = End + 1;
    }
    return Segments;
}
