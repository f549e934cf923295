/*
 * Turns a JSON object into a character summary; anything that isn't an object gives a default
 * summary, and a field that can't be read doesn't stop the others.
 */
#include "Vorna/Persistence/VNCharacterSummary.h"

FVNCharacterSummary FVNCharacterSummary::FromJson(const FJson& Object)
{
    FVNCharacterSummary Summary;
    if (!Object.is_object())
    {
        return Summary;
    }
    VNJson::TryGetStringField(Object, "id", Summary.Id);
    VNJson::TryGetStringField(Object, "name", Summary.Name);
    VNJson::TryGetNumberField(Object, "level", Summary.Level);
    VNJson::TryGetStringField(Object, "zone", Summary.Zone);
    VNJson::TryGetStringField(Object, "lastPlayed", Summary.LastPlayed);
    return Summary;
}
