/*
 * Overwrites the shared default settings with fixed values for as long as an FPinnedSettings
 * lives, and turns a built corridor into text that can be compared. The constructor first copies
 * out each value it is about to change, then writes the pinned ones; the destructor writes the
 * copies back. Generation parameters travel as one struct in both directions through ApplyParams.
 * Because the settings are global, nested pins must end in the reverse order of their creation, as
 * scoped objects do. DescribeParts only reads the pathway.
 */
#include "PathwayTestSupport.h"

#include "CorridorTestSupport.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/PrimitiveComponent.h"

#include "Object/Class.h"
#include "Object/DeveloperSettings.h"
#include "Object/Property.h"

#include <cstdio>

namespace
{
// Every parameter into the setting of the same name, recipes too.
void ApplyParams(const FVNGenerationParams& Params)
{
    // Fields are matched by name through reflection, so a new parameter is carried over without a
    // change here as long as the setting has the same name and type. A parameter with no such
    // setting is skipped silently.
    UVNGenerationSettings* Settings = GetMutableDefault<UVNGenerationSettings>();
    for (const FProperty& Field : FVNGenerationParams::StaticStruct().GetProperties())
    {
        if (const FProperty* Key = UVNGenerationSettings::StaticClass()->FindProperty(Field.GetName()))
        {
            Key->CopyValue(Key->ContainerPtrToValuePtr(static_cast<UObject*>(Settings)), Field.ContainerPtrToValuePtr(&Params));
        }
    }
}
} // namespace

namespace Vorna::PathwayTest
{
FPinnedSettings::FPinnedSettings()
{
    UVNPlayerSettings* Player = GetMutableDefault<UVNPlayerSettings>();
    UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    CameraDistance = Player->CameraDistance;
    SegmentLength = Pathway->SegmentLength;
    ExitReach = Pathway->ExitReach;
    Width = Pathway->Width;
    Height = Pathway->Height;
    bGenerate = Generation->bGenerate;
    bFixedExposure = Pathway->bFixedExposure;
    // The snapshot has to be taken before ApplyParams below overwrites the live settings. The
    // this-> is needed because the local settings pointer hides the member of the same name.
    this->Generation = Generation->MakeGenerationParams();
    // The expected numbers in the pathway tests follow from these values: a camera at 4 m gives a
    // start offset of 700 cm, and 3 m segments cut a 2500 cm corridor into 9.
    Player->CameraDistance = 4.0f;
    Pathway->SegmentLength = 3.0f;
    Pathway->ExitReach = 2.0f;
    Pathway->Width = 6.0f;
    Pathway->Height = 5.0f;
    Pathway->bFixedExposure = false;
    Generation->bGenerate = true;
    ApplyParams(Vorna::CorridorTest::MakeParams());
}

FPinnedSettings::~FPinnedSettings()
{
    GetMutableDefault<UVNPlayerSettings>()->CameraDistance = CameraDistance;
    GetMutableDefault<UVNPathwaySettings>()->SegmentLength = SegmentLength;
    GetMutableDefault<UVNPathwaySettings>()->ExitReach = ExitReach;
    GetMutableDefault<UVNPathwaySettings>()->Width = Width;
    GetMutableDefault<UVNPathwaySettings>()->Height = Height;
    GetMutableDefault<UVNPathwaySettings>()->bFixedExposure = bFixedExposure;
    GetMutableDefault<UVNGenerationSettings>()->bGenerate = bGenerate;
    ApplyParams(Generation);
}

// Lines follow the order of the part list, so two builds with the same parts in a different order
// also compare as different.
std::string DescribeParts(const AVNPathway& Pathway)
{
    std::string Text;
    char Line[512];
    for (const UActorComponent* Part : Pathway.GetParts())
    {
        const USceneComponent* Scene = Cast<USceneComponent>(Part);
        const FTransform Where = Scene ? Scene->GetRelativeTransform() : FTransform();
        const FVector L = Where.GetLocation();
        const FQuat Q = Where.GetRotation();
        const FVector S = Where.GetScale3D();
        const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Part);
        // A pivot's turn is the hazard's motion, which each machine takes from its own clock.
        const std::string& Name = Part->GetName();
        // rfind with position 0 matches only at the beginning of the name. "Blade0" does not begin
        // with "BladePivot", so the blade's own rotation is still written out.
        const bool bTurns = Name.rfind("BladePivot", 0) == 0 || Name.rfind("SpinPivot", 0) == 0;
        char Turn[160];
        std::snprintf(Turn, sizeof(Turn), "Q(%a %a %a %a)", Q.X, Q.Y, Q.Z, Q.W);
        // %a prints the exact binary value, where a decimal form could round two different numbers
        // to the same text. A part with no transform is written as identity, and one that is no
        // primitive gets collision -1 to keep it apart from a real collision setting.
        std::snprintf(Line, sizeof(Line), "%s %s L(%a %a %a) %s S(%a %a %a) C%d", Name.c_str(),
            Part->GetClass()->GetName().c_str(), L.X, L.Y, L.Z, bTurns ? "Q(turning)" : Turn, S.X, S.Y, S.Z,
            Primitive ? static_cast<int>(Primitive->GetCollisionEnabled()) : -1);
        Text += Line;
        for (const FName& Tag : Part->ComponentTags)
        {
            // Tags go straight into the string, so their number and length aren't limited by the
            // line buffer.
            Text += " #" + Tag.ToString();
        }
        Text += '\n';
    }
    return Text;
}
} // namespace Vorna::PathwayTest
