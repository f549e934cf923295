// The settings corridor benchmarks build under, whatever the ini says: a fixed
// camera distance, segment length and exit reach, generation on, and the
// generation parameters' own defaults. Each benchmark then sets its recipes.
#pragma once
#include "Vorna/Settings/VNGenerationParams.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Object/Class.h"
#include "Object/DeveloperSettings.h"
#include "Object/Property.h"

inline UVNGenerationSettings* PinCorridorBenchSettings()
{
    GetMutableDefault<UVNPlayerSettings>()->CameraDistance = 4.0f;
    UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
    Pathway->SegmentLength = 20.0f;
    Pathway->ExitReach = 2.0f;
    UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
    Generation->bGenerate = true;
    const FVNGenerationParams Defaults;
    for (const FProperty& Field : FVNGenerationParams::StaticStruct().GetProperties())
    {
        if (const FProperty* Key = UVNGenerationSettings::StaticClass()->FindProperty(Field.GetName()))
        {
            Key->CopyValue(Key->ContainerPtrToValuePtr(static_cast<UObject*>(Generation)), Field.ContainerPtrToValuePtr(&Defaults));
        }
    }
    return Generation;
}
